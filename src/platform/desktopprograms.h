#pragma once
// The desktop's own programs the program hands over to: the date and time
// settings and the calendar application. Found among the installed
// programs, the running desktop's first, then GNOME, KDE and Xfce in that
// order; started directly, never through a shell.

#include "servicecontrol.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace tikvane {

struct DesktopProgram {
    QString desktop;        // "GNOME", "KDE" or "Xfce"
    QString program;        // full path
    QStringList arguments;

    bool operator==(const DesktopProgram &) const = default;
};

class DesktopPrograms {
public:
    // `findExecutable` looks a program name up on the search path (empty:
    // not installed); `currentDesktop` is $XDG_CURRENT_DESKTOP's form
    // ("ubuntu:GNOME", "KDE", "XFCE").
    using FindExecutable = std::function<QString(const QString &name)>;

    // The real search path and the running desktop.
    explicit DesktopPrograms(IProgramLauncher &launcher);
    DesktopPrograms(IProgramLauncher &launcher, FindExecutable findExecutable, QString currentDesktop);

    std::optional<DesktopProgram> dateTimeSettings() const;
    std::optional<DesktopProgram> calendarApplication() const;

    // Starts it; false when it is not installed or does not start.
    bool openDateTimeSettings();
    bool openCalendarApplication();

private:
    struct Candidate {
        const char *desktop;
        const char *program;
        QStringList arguments;
    };
    std::optional<DesktopProgram> first(const QList<Candidate> &candidates) const;
    bool start(const std::optional<DesktopProgram> &program);

    IProgramLauncher &m_launcher;
    FindExecutable m_find;
    QString m_currentDesktop;
};

} // namespace tikvane
