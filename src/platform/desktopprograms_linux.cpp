/*
 * Finds the desktop's date and time settings and its calendar program. It walks a fixed candidate
 * table, desktop by desktop, and asks the search-path lookup for each program name. The first
 * installed candidate is returned with its arguments and started through the launcher.
 */
#include "desktopprograms.h"

#include <QDir>
#include <QStandardPaths>

namespace tikvane {

namespace {

// The desktops in the order they are tried when the running one has none.
const char *const kDesktopOrder[] = {"GNOME", "KDE", "Xfce"};

// "ubuntu:GNOME" -> "GNOME"; names as $XDG_CURRENT_DESKTOP writes them.
QString knownDesktop(const QString &current) {
    // The first part that names a known desktop wins, compared without case, and comes back in the
    // table's spelling: "XFCE" gives "Xfce". No match gives an empty string, so only the fixed
    // order is used.
    for (const QString &part : current.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        for (const char *desktop : kDesktopOrder)
            if (part.compare(QLatin1String(desktop), Qt::CaseInsensitive) == 0)
                return QLatin1String(desktop);
    return {};
}

} // namespace

DesktopPrograms::DesktopPrograms(IProgramLauncher &launcher)
    : DesktopPrograms(
          launcher, [](const QString &name) { return QStandardPaths::findExecutable(name); },
          qEnvironmentVariable("XDG_CURRENT_DESKTOP")) {}

DesktopPrograms::DesktopPrograms(IProgramLauncher &launcher, FindExecutable findExecutable, QString currentDesktop)
    : m_launcher(launcher), m_find(std::move(findExecutable)), m_currentDesktop(knownDesktop(currentDesktop)) {}

std::optional<DesktopProgram> DesktopPrograms::dateTimeSettings() const {
    const QString kcm = QStringLiteral("kcm_clock");
    return first({
        {"GNOME", "gnome-control-center", {QStringLiteral("datetime")}},
        {"KDE", "systemsettings", {kcm}},
        {"KDE", "kcmshell6", {kcm}},
        {"KDE", "kcmshell5", {kcm}},
        {"KDE", "systemsettings5", {QStringLiteral("clock")}},
        {"Xfce", "xfce4-datetime-settings", {}},
        {"Xfce", "time-admin", {}},
    });
}

std::optional<DesktopProgram> DesktopPrograms::calendarApplication() const {
    return first({
        {"GNOME", "gnome-calendar", {}},
        {"KDE", "korganizer", {}},
        {"KDE", "merkuro-calendar", {}},
        {"KDE", "kalendar", {}},
        {"Xfce", "orage", {}},
    });
}

// With KDE as the current desktop the order is KDE, GNOME, Xfce. Within one desktop the candidates
// are tried in list order, so on KDE systemsettings comes before kcmshell6.
std::optional<DesktopProgram> DesktopPrograms::first(const QList<Candidate> &candidates) const {
    QStringList order;
    if (!m_currentDesktop.isEmpty())
        order << m_currentDesktop;
    for (const char *desktop : kDesktopOrder)
        if (!order.contains(QLatin1String(desktop)))
            order << QLatin1String(desktop);
    for (const QString &desktop : order) {
        for (const Candidate &c : candidates) {
            if (desktop != QLatin1String(c.desktop))
                continue;
            // Without a lookup function no program counts as installed.
            const QString path = m_find ? m_find(QLatin1String(c.program)) : QString();
            if (!path.isEmpty())
                return DesktopProgram{desktop, path, c.arguments};
        }
    }
    return std::nullopt;
}

bool DesktopPrograms::start(const std::optional<DesktopProgram> &program) {
    // When nothing is found the result is false and the launcher is not called; programs start in
    // the home folder.
    return program && m_launcher.start(program->program, program->arguments, QDir::homePath());
}

bool DesktopPrograms::openDateTimeSettings() { return start(dateTimeSettings()); }

bool DesktopPrograms::openCalendarApplication() { return start(calendarApplication()); }

} // namespace tikvane
