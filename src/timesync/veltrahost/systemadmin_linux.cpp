/*
 * Creates the service's system group and user, adds users to groups and runs systemctl by starting
 * the standard account tools as child processes. Each ensure method first looks the name up in the
 * account database and runs a tool only when the name is absent. It then looks again, so success
 * means the name now resolves. A tool that cannot be found counts as a failure, like one that
 * exits badly.
 */
#include "serviceinstaller.h"

#include <QProcess>
#include <QStandardPaths>
#include <grp.h>
#include <pwd.h>

namespace tikvane {

namespace {
QString tool(const QString &name) {
    // Only these folders are searched, not PATH, so an empty result means none of them holds the
    // tool.
    return QStandardPaths::findExecutable(
        name, {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin"), QStringLiteral("/sbin"), QStringLiteral("/bin")});
}

bool run(const QString &name, const QStringList &arguments) {
    const QString program = tool(name);
    if (program.isEmpty())
        return false;
    QProcess process;
    // The tool's error messages reach the service's own stderr, while its ordinary output is
    // thrown away.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, arguments);
    // Success needs the tool to finish within two minutes, without crashing, with exit code 0; a
    // timeout counts as failure.
    return process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

std::optional<gid_t> groupId(const QString &group) {
    const struct group *g = ::getgrnam(group.toLocal8Bit().constData());
    return g ? std::optional<gid_t>(g->gr_gid) : std::nullopt;
}
} // namespace

std::optional<gid_t> LinuxSystemAdmin::ensureGroup(const QString &group) {
    if (const auto id = groupId(group))
        return id;
    // After groupadd succeeds, the group is looked up again so the caller gets the id the system
    // actually assigned.
    if (!run(QStringLiteral("groupadd"), {QStringLiteral("--system"), group}))
        return std::nullopt;
    return groupId(group);
}

bool LinuxSystemAdmin::ensureUser(const QString &user, const QString &group) {
    if (::getpwnam(user.toLocal8Bit().constData()))
        return true;
    // The "--" ends the options, so a user name beginning with a dash is still taken as the name.
    return run(QStringLiteral("useradd"), {QStringLiteral("--system"), QStringLiteral("--gid"), group,
                                           QStringLiteral("--no-create-home"), QStringLiteral("--home-dir"),
                                           QStringLiteral("/nonexistent"), QStringLiteral("--shell"),
                                           QStringLiteral("/usr/sbin/nologin"), QStringLiteral("--comment"),
                                           QStringLiteral("Tikvane time service"), QStringLiteral("--"), user})
           && ::getpwnam(user.toLocal8Bit().constData()) != nullptr;
}

bool LinuxSystemAdmin::addUserToGroup(const QString &user, const QString &group) {
    // Only a real account: the name comes from the environment.
    if (!::getpwnam(user.toLocal8Bit().constData()) || user.startsWith(QLatin1Char('-')))
        return false;
    return run(QStringLiteral("usermod"), {QStringLiteral("-a"), QStringLiteral("-G"), group, QStringLiteral("--"), user});
}

bool LinuxSystemAdmin::systemctl(const QStringList &arguments) { return run(QStringLiteral("systemctl"), arguments); }

} // namespace tikvane
