// veltrahost: Tikvane's time service. Run by systemd as tikvane.service, it
// sets the clock from the hand-off file that an unprivileged Tikvane
// writes, and holds the wake timers such a Tikvane asks for. "/INSTALL [/SILENT]" installs and starts the service.

#include "platform/specialfolders.h"
#include "platform/systemclock.h"
#include "serviceinstaller.h"
#include "timefile.h"
#include "timefilewatcher.h"
#include "wakerequests.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>
#include <grp.h>
#include <pwd.h>
#include <syslog.h>
#include <unistd.h>

using namespace tikvane;

namespace {
// Under systemd the journal takes standard error, with the level as a
// "<n>" prefix; the service's sandbox need not reach the syslog socket.
// Run by hand, the log goes to syslog and (`echo`) the terminal.
ServiceLog systemLog(bool underJournal, bool echo) {
    return [underJournal, echo](LogLevel level, const QString &text) {
        const QByteArray line = text.toLocal8Bit();
        const int priority = level == LogLevel::Warning ? LOG_WARNING : LOG_INFO;
        if (underJournal) {
            std::fprintf(stderr, "<%d>%s\n", priority, line.constData());
            std::fflush(stderr);
            return;
        }
        syslog(priority, "%s", line.constData());
        if (echo) {
            std::FILE *out = level == LogLevel::Warning ? stderr : stdout;
            std::fprintf(out, "veltrahost: %s\n", line.constData());
            std::fflush(out);
        }
    };
}

QString programFile(const char *argv0) {
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    return self.isEmpty() ? QFileInfo(QString::fromLocal8Bit(argv0)).absoluteFilePath() : self;
}

// Whoever ran the installer through sudo or pkexec.
QString invokingUser() {
    const QString sudoUser = qEnvironmentVariable("SUDO_USER");
    if (!sudoUser.isEmpty())
        return sudoUser;
    bool ok = false;
    const uint uid = qEnvironmentVariable("PKEXEC_UID").toUInt(&ok);
    if (ok) {
        if (const passwd *pw = ::getpwuid(uid))
            return QString::fromLocal8Bit(pw->pw_name);
    }
    return {};
}

int install(const char *argv0, bool silent) {
    LinuxSystemAdmin admin;
    TimeServiceInstaller installer(QStringLiteral("/"), admin, systemLog(false, !silent));
    return installer.install(programFile(argv0), invokingUser()) ? 0 : 1;
}

int serve(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const bool underJournal = !qEnvironmentVariableIsEmpty("JOURNAL_STREAM");
    const ServiceLog log = systemLog(underJournal, !underJournal);
    // Another group only where whoever starts the service says so (tests).
    const QByteArray groupName = qEnvironmentVariableIsEmpty("TIKVANE_SERVICE_GROUP")
                                     ? QByteArray(kTimeServiceGroup)
                                     : qgetenv("TIKVANE_SERVICE_GROUP");
    const group *g = ::getgrnam(groupName.constData());
    const gid_t programGroup = g ? g->gr_gid : static_cast<gid_t>(-1);
    const QString folder = GetSpecialFolder(kFolderCommonAppData);
    SystemClockSetter setter;
    TimeFileProcessor processor(folder, programGroup, setter, log);
    TimeFileWatcher watcher(folder, processor);
    WakeTimerTable wakeTimers;
    WakeRequestProcessor wakeRequests(folder, programGroup, wakeTimers, log, MembersOf(programGroup));
    watcher.watchAlso([&wakeRequests] { return wakeRequests.processOnce() != WakeRequestProcessor::Outcome::NoFile; });
    watcher.start();
    log(LogLevel::Info, QStringLiteral("watching %1").arg(processor.filePath()));
    return QCoreApplication::exec();
}
} // namespace

int main(int argc, char **argv) {
    openlog("veltrahost", LOG_PID, LOG_DAEMON);
    if (argc > 1 && qstrcmp(argv[1], "/INSTALL") == 0) {
        const bool silent = argc > 2 && qstrcmp(argv[2], "/SILENT") == 0;
        return install(argv[0], silent);
    }
    return serve(argc, argv);
}
