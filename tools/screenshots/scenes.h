#pragma once
// The scenes of the screenshot maker, each from the program's own code.

#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>

class QPixmap;

namespace tikvane::shots {

// Where the pictures go, and which were written.
class Shots {
public:
    explicit Shots(QString folder) : m_folder(std::move(folder)) {}
    const QString &folder() const { return m_folder; }
    QString path(const QString &name) const { return m_folder + QLatin1Char('/') + name; }
    bool save(const QImage &image, const QString &name);
    bool save(const QPixmap &picture, const QString &name);
    // A file another program wrote.
    bool saved(const QString &name);
    const QStringList &written() const { return m_written; }

private:
    QString m_folder;
    QStringList m_written;
};

// Lets the event loop run for `ms` milliseconds.
void Settle(int ms);
// Runs the event loop until `done` holds or `ms` milliseconds passed.
bool SettleUntil(const std::function<bool()> &done, int ms);

bool PopupScene(Shots &shots);
bool EditorScene(Shots &shots);
bool CalendarScene(Shots &shots);
bool ClockScene(Shots &shots);
bool ScaledScene(Shots &shots);

} // namespace tikvane::shots
