#pragma once
// The sync log a user reads on the sync page: one line per event worth
// telling (what went up, what came down, what was left alone and why),
// newest last, kept to a bounded length in a file of the data folder.
// Never holds a password.

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace tikvane {

class SyncLog {
public:
    static constexpr int kMaxLines = 500;

    explicit SyncLog(QString path);
    void add(const QString &line, const QDateTime &at = QDateTime::currentDateTime());
    const QStringList &lines() const { return m_lines; }
    bool save();

private:
    QString m_path;
    QStringList m_lines;
    bool m_dirty = false;
};

} // namespace tikvane
