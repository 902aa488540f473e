#pragma once
// Where the sync password is kept: the desktop's secret store (Secret
// Service, through qtkeychain) when there is one, otherwise the file
// "sync-password" in the data folder, readable and writable by the user
// alone. Never settings.ini, never a log. Asynchronous: the secret store
// may ask the user to unlock it.

#include <QObject>
#include <QString>
#include <functional>

namespace tikvane {

class SyncPasswordStore : public QObject {
    Q_OBJECT
public:
    static constexpr char kFallbackFile[] = "sync-password";

    // `useSecretService` false: the file only (tests, machines without a bus).
    SyncPasswordStore(QString dataFolder, bool useSecretService = true, QObject *parent = nullptr);

    // The password of this user at this address; empty when none is kept.
    void read(const QString &account, std::function<void(QString password)> done);
    // Keeps it; `where` says in words where it went, or why it could not be kept.
    void write(const QString &account, const QString &password, std::function<void(bool ok, QString where)> done);

    // The fallback file, owner-only; false when it could not be written.
    bool writeFile(const QString &account, const QString &password) const;
    QString readFile(const QString &account) const;

private:
    QString filePath() const;

    QString m_dataFolder;
    bool m_useSecretService;
};

} // namespace tikvane
