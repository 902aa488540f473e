#pragma once
// "veltrahost /INSTALL": makes the program's group, the service's own
// system user (in that group), the all-users folder that only root and
// that group may write, a root-owned copy of this program, the systemd
// unit "tikvane.service", and enables and starts it.
// Everything happens below a root folder and through an admin interface
// so that tests install into a temporary folder.

#include "timefile.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace tikvane {

inline constexpr char kTimeServiceUnit[] = "tikvane.service";
inline constexpr char kCommonFolder[] = "/var/lib/tikvane";
inline constexpr char kInstalledProgram[] = "/usr/local/libexec/tikvane/veltrahost";
inline constexpr char kUnitFolder[] = "/etc/systemd/system";
// The service runs as this system user, with the right to set the clock.
inline constexpr char kTimeServiceUser[] = "tikvane";

class ISystemAdmin {
public:
    virtual ~ISystemAdmin() = default;
    // The group's id, created as a system group when missing.
    virtual std::optional<gid_t> ensureGroup(const QString &group) = 0;
    // A system user without login or home, in `group`, made when missing.
    virtual bool ensureUser(const QString &user, const QString &group) = 0;
    virtual bool addUserToGroup(const QString &user, const QString &group) = 0;
    virtual bool systemctl(const QStringList &arguments) = 0;
};

// groupadd, useradd, usermod and systemctl, each started directly.
class LinuxSystemAdmin final : public ISystemAdmin {
public:
    std::optional<gid_t> ensureGroup(const QString &group) override;
    bool ensureUser(const QString &user, const QString &group) override;
    bool addUserToGroup(const QString &user, const QString &group) override;
    bool systemctl(const QStringList &arguments) override;
};

class TimeServiceInstaller {
public:
    TimeServiceInstaller(QString rootFolder, ISystemAdmin &admin, ServiceLog log);

    // `programFile` is copied into place; `invokingUser` (may be empty) is
    // added to the program's group so that its Adjust can hand off.
    bool install(const QString &programFile, const QString &invokingUser);

    // What install() made, as absolute paths below the root folder.
    QString unitFile() const;
    QString commonFolder() const;
    QString installedProgram() const;

    static QByteArray unitText();

private:
    bool makeCommonFolder(gid_t group);
    bool copyProgram(const QString &programFile);
    bool writeUnit();
    bool fail(const QString &why);

    QString m_root;
    ISystemAdmin &m_admin;
    ServiceLog m_log;
};

} // namespace tikvane
