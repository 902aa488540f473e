/*
 * Installs the time service in a fixed order: group, system user, common folder, program copy,
 * unit file, the invoking user's group membership, then systemctl daemon-reload, enable and
 * restart. The steps run in sequence and stop at the first failure. Each failure goes through
 * fail(), which logs a warning and returns false. Only the group-membership step merely warns.
 * Every path is the root folder followed by an absolute constant. Account and systemctl work goes
 * through ISystemAdmin, so a test root and a test admin keep the real system untouched.
 */
#include "serviceinstaller.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace tikvane {

namespace {
// Reads errno, so it must be called straight after the failing system call. After "chown || chmod"
// it reports whichever call failed.
QString systemError() { return QString::fromLocal8Bit(std::strerror(errno)); }
} // namespace

// A root of "/" becomes empty so paths do not start with "//". A root of "/tmp/r/" is cleaned to
// "/tmp/r", giving the unit file "/tmp/r/etc/systemd/system/tikvane.service".
TimeServiceInstaller::TimeServiceInstaller(QString rootFolder, ISystemAdmin &admin, ServiceLog log)
    : m_root(QDir::cleanPath(rootFolder)), m_admin(admin), m_log(std::move(log)) {
    if (m_root == QLatin1String("/"))
        m_root.clear();
}

QString TimeServiceInstaller::unitFile() const {
    return m_root + QLatin1String(kUnitFolder) + QLatin1Char('/') + QLatin1String(kTimeServiceUnit);
}
QString TimeServiceInstaller::commonFolder() const { return m_root + QLatin1String(kCommonFolder); }
QString TimeServiceInstaller::installedProgram() const { return m_root + QLatin1String(kInstalledProgram); }

// Static and independent of the root folder: ExecStart and ReadWritePaths always name the system
// paths, even when install() writes below a test root.
QByteArray TimeServiceInstaller::unitText() {
    // Its own system user with two rights, setting the clock and arming
    // timers that wake the computer; read-only everywhere but the hand-off
    // folder, no network, no devices, and only the system calls an
    // ordinary service makes plus clock_settime. Members of the group may
    // set the clock and wake the computer through it.
    return QByteArray(
        "[Unit]\n"
        "Description=Tikvane time service: sets the clock from time.tmp, holds wake timers from wake.tmp\n"
        "After=local-fs.target\n"
        "\n"
        "[Service]\n"
        "Type=simple\n"
        "ExecStart=") + kInstalledProgram + "\n"
        "Restart=on-failure\n"
        "RestartSec=5\n"
        "User=" + kTimeServiceUser + "\n"
        "Group=" + kTimeServiceGroup + "\n"
        "AmbientCapabilities=CAP_SYS_TIME CAP_WAKE_ALARM\n"
        "CapabilityBoundingSet=CAP_SYS_TIME CAP_WAKE_ALARM\n"
        "NoNewPrivileges=yes\n"
        "UMask=0077\n"
        "ProtectSystem=strict\n"
        "ReadWritePaths=" + kCommonFolder + "\n"
        "ProtectHome=yes\n"
        "PrivateTmp=yes\n"
        "PrivateDevices=yes\n"
        "DevicePolicy=closed\n"
        "PrivateNetwork=yes\n"
        "IPAddressDeny=any\n"
        "PrivateIPC=yes\n"
        "PrivateMounts=yes\n"
        "ProtectHostname=yes\n"
        "ProtectKernelTunables=yes\n"
        "ProtectKernelModules=yes\n"
        "ProtectKernelLogs=yes\n"
        "ProtectControlGroups=yes\n"
        "ProtectProc=invisible\n"
        "ProcSubset=pid\n"
        // Local sockets only: the user database (nss-systemd, nscd) speaks over them.
        "RestrictAddressFamilies=AF_UNIX\n"
        "RestrictNamespaces=yes\n"
        "RestrictRealtime=yes\n"
        "RestrictSUIDSGID=yes\n"
        "LockPersonality=yes\n"
        "MemoryDenyWriteExecute=yes\n"
        "RemoveIPC=yes\n"
        "KeyringMode=private\n"
        "SystemCallArchitectures=native\n"
        "SystemCallFilter=@system-service clock_settime\n"
        "SystemCallFilter=~@chown @cpu-emulation @debug @module @mount @obsolete @raw-io @reboot @resources "
        "@setuid @swap\n"
        // A call outside the list fails rather than killing the service.
        "SystemCallErrorNumber=EPERM\n"
        "\n"
        "[Install]\n"
        "WantedBy=multi-user.target\n";
}

// Always returns false, so each step can end with "return fail(...)".
bool TimeServiceInstaller::fail(const QString &why) {
    m_log(LogLevel::Warning, QStringLiteral("install failed: ") + why);
    return false;
}

bool TimeServiceInstaller::install(const QString &programFile, const QString &invokingUser) {
    // The group comes first: ensureUser puts the service user in it, and makeCommonFolder needs
    // its id.
    const auto group = m_admin.ensureGroup(QLatin1String(kTimeServiceGroup));
    if (!group)
        return fail(QStringLiteral("cannot create the group %1").arg(QLatin1String(kTimeServiceGroup)));
    if (!m_admin.ensureUser(QLatin1String(kTimeServiceUser), QLatin1String(kTimeServiceGroup)))
        return fail(QStringLiteral("cannot create the system user %1").arg(QLatin1String(kTimeServiceUser)));
    // Short-circuit evaluation skips the later steps once one fails. Each of these logs its own
    // reason.
    if (!makeCommonFolder(*group) || !copyProgram(programFile) || !writeUnit())
        return false;
    // Root needs no membership, and an empty name means the invoker could not be found. Neither
    // case stops the install.
    if (!invokingUser.isEmpty() && invokingUser != QLatin1String("root")) {
        if (m_admin.addUserToGroup(invokingUser, QLatin1String(kTimeServiceGroup)))
            m_log(LogLevel::Info, QStringLiteral("added %1 to the group %2 (takes effect at the next login)")
                                      .arg(invokingUser, QLatin1String(kTimeServiceGroup)));
        else
            m_log(LogLevel::Warning, QStringLiteral("could not add %1 to the group %2")
                                         .arg(invokingUser, QLatin1String(kTimeServiceGroup)));
    }
    const QString unit = QLatin1String(kTimeServiceUnit);
    // The reload must come before enable and restart so systemd reads the unit file just written.
    if (!m_admin.systemctl({QStringLiteral("daemon-reload")}))
        return fail(QStringLiteral("systemctl daemon-reload"));
    if (!m_admin.systemctl({QStringLiteral("enable"), unit}))
        return fail(QStringLiteral("systemctl enable ") + unit);
    // restart, not start: a service left running picks up the new copy.
    if (!m_admin.systemctl({QStringLiteral("restart"), unit}))
        return fail(QStringLiteral("systemctl restart ") + unit);
    m_log(LogLevel::Info, QStringLiteral("installed and started %1").arg(unit));
    return true;
}

// Only the parent is made with mkpath. The folder itself is created 0700 and then opened to the
// group by chmod, so it never exists with wider rights than intended.
bool TimeServiceInstaller::makeCommonFolder(gid_t group) {
    const QString folder = commonFolder();
    const QByteArray path = QFile::encodeName(folder);
    if (!QDir().mkpath(QFileInfo(folder).absolutePath()))
        return fail(QStringLiteral("cannot create the parent of ") + folder);
    struct stat st {};
    // lstat does not follow links, so a symbolic link at this path is refused as "not a folder". A
    // folder that already exists gets its owner and mode reset anyway.
    if (::lstat(path.constData(), &st) == 0) {
        if (!S_ISDIR(st.st_mode))
            return fail(folder + QStringLiteral(" exists and is not a folder"));
    } else if (::mkdir(path.constData(), 0700) != 0) {
        return fail(QStringLiteral("cannot create %1: %2").arg(folder, systemError()));
    }
    // Owned by root; the group may create the hand-off file, nobody else
    // may even look. New files inherit the group (set-group-ID).
    if (::chown(path.constData(), 0, group) != 0 || ::chmod(path.constData(), 02770) != 0)
        return fail(QStringLiteral("cannot set the owner and rights of %1: %2").arg(folder, systemError()));
    m_log(LogLevel::Info, QStringLiteral("folder %1 (root:%2, 2770)").arg(folder, QLatin1String(kTimeServiceGroup)));
    return true;
}

// QSaveFile writes a temporary file and renames it on commit(), so the old program stays whole
// until the new copy is complete.
bool TimeServiceInstaller::copyProgram(const QString &programFile) {
    // The service runs as root, so it must run a copy nobody else can
    // replace, not the program file wherever the user keeps it.
    const QString target = installedProgram();
    if (!QDir().mkpath(QFileInfo(target).absolutePath()))
        return fail(QStringLiteral("cannot create the folder of ") + target);
    QFile source(programFile);
    if (!source.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read ") + programFile);
    QSaveFile copy(target);
    if (!copy.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("cannot write ") + target);
    copy.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                        | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                        | QFileDevice::ExeOther);
    while (!source.atEnd()) {
        const QByteArray block = source.read(1 << 20);
        // An empty block before atEnd() means the read failed. A short write means the copy is
        // incomplete. Either way, returning without commit() leaves the target unchanged.
        if (block.isEmpty() || copy.write(block) != block.size())
            return fail(QStringLiteral("cannot copy the program to ") + target);
    }
    if (!copy.commit())
        return fail(QStringLiteral("cannot write ") + target);
    const QByteArray path = QFile::encodeName(target);
    // After commit() the file belongs to the installing process. It is set to root:root 0755
    // explicitly instead of relying on who ran the installer.
    if (::chown(path.constData(), 0, 0) != 0 || ::chmod(path.constData(), 0755) != 0)
        return fail(QStringLiteral("cannot set the owner and rights of %1: %2").arg(target, systemError()));
    m_log(LogLevel::Info, QStringLiteral("program %1 (root:root, 0755)").arg(target));
    return true;
}

// The unit is replaced atomically through QSaveFile with mode 0644, the same way as the program
// copy.
bool TimeServiceInstaller::writeUnit() {
    const QString target = unitFile();
    if (!QDir().mkpath(QFileInfo(target).absolutePath()))
        return fail(QStringLiteral("cannot create the folder of ") + target);
    QSaveFile unit(target);
    if (!unit.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("cannot write ") + target);
    unit.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                        | QFileDevice::ReadOther);
    const QByteArray text = unitText();
    // If the write is short, commit() is never called and the temporary file is discarded, so an
    // old unit stays unchanged.
    if (unit.write(text) != text.size() || !unit.commit())
        return fail(QStringLiteral("cannot write ") + target);
    m_log(LogLevel::Info, QStringLiteral("unit %1 (0644)").arg(target));
    return true;
}

} // namespace tikvane
