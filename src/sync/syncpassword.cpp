/*
 * Stores and fetches the sync password for each account, trying the desktop secret store through
 * qtkeychain first and otherwise an owner-only JSON file in the data folder that maps account to
 * password. Read and write both answer through a callback, which runs at once when the secret
 * store is off and otherwise when the keychain job finishes. A successful keychain write also
 * removes the account from the file, so only one copy is kept.
 */
#include "syncpassword.h"

#include "common/regularfile.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryFile>
#include <qt6keychain/keychain.h>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace tikvane {

namespace {
const QString kService = QStringLiteral("Tikvane sync");
}

SyncPasswordStore::SyncPasswordStore(QString dataFolder, bool useSecretService, QObject *parent)
    : QObject(parent), m_dataFolder(std::move(dataFolder)), m_useSecretService(useSecretService) {}

QString SyncPasswordStore::filePath() const { return QDir(m_dataFolder).filePath(QLatin1String(kFallbackFile)); }

QString SyncPasswordStore::readFile(const QString &account) const {
    // One that others could read is no secret any more: not used.
    struct stat st {};
    const QByteArray path = QFile::encodeName(filePath());
    // lstat does not follow links, so a symlink, a non-regular file, any group or other permission
    // bit, or another owner makes the read return empty.
    if (::lstat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode) || (st.st_mode & 077) != 0 || st.st_uid != ::getuid())
        return {};
    const RegularFileRead read = ReadRegularFile(filePath(), 64 * 1024);
    if (read.status != RegularFileRead::Read)
        return {};
    // A file that does not parse and an account that is not in it both give an empty string.
    return QJsonDocument::fromJson(read.data).object().value(account).toString();
}

bool SyncPasswordStore::writeFile(const QString &account, const QString &password) const {
    // Other accounts' entries are kept: the current file is read, one key is changed and the whole
    // object is written back, and an empty password removes the key.
    QJsonObject all = QJsonDocument::fromJson(ReadRegularFile(filePath(), 64 * 1024).data).object();
    if (password.isEmpty())
        all.remove(account);
    else
        all.insert(account, password);
    // A temporary file is made for the owner alone, then renamed in place.
    QTemporaryFile temp(QDir(m_dataFolder).filePath(QStringLiteral(".sync-password-XXXXXX")));
    if (!temp.open() || !temp.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    const QByteArray data = QJsonDocument(all).toJson(QJsonDocument::Compact);
    if (temp.write(data) != data.size() || !temp.flush() || ::fsync(temp.handle()) != 0)
        return false;
    // rename replaces the old file in one step, so a reader sees either the old contents or the
    // new, never a partial write.
    if (std::rename(QFile::encodeName(temp.fileName()).constData(), QFile::encodeName(filePath()).constData()) != 0)
        return false;
    temp.setAutoRemove(false);
    return true;
}

void SyncPasswordStore::read(const QString &account, std::function<void(QString)> done) {
    if (!m_useSecretService) {
        done(readFile(account));
        return;
    }
    auto *job = new QKeychain::ReadPasswordJob(kService, this);
    job->setAutoDelete(true);
    job->setKey(account);
    connect(job, &QKeychain::Job::finished, this, [this, job, account, done](QKeychain::Job *) {
        // Any keychain error falls back to the file, so a password kept there earlier is still
        // found.
        done(job->error() == QKeychain::NoError ? job->textData() : readFile(account));
    });
    job->start();
}

void SyncPasswordStore::write(const QString &account, const QString &password, std::function<void(bool, QString)> done) {
    const auto toFile = [this, account, password, done] {
        if (writeFile(account, password))
            done(true, QStringLiteral("a file only you can read (%1)").arg(QDir::toNativeSeparators(filePath())));
        else
            done(false, QStringLiteral("the password could not be kept"));
    };
    if (!m_useSecretService) {
        toFile();
        return;
    }
    auto *job = new QKeychain::WritePasswordJob(kService, this);
    job->setAutoDelete(true);
    job->setKey(account);
    job->setTextData(password);
    connect(job, &QKeychain::Job::finished, this, [this, job, account, done, toFile](QKeychain::Job *) {
        if (job->error() != QKeychain::NoError) {
            // A failed keychain write falls back to the file, and the text given to done tells the
            // caller which place was used.
            toFile();
            return;
        }
        writeFile(account, QString());   // no copy left behind in the file
        done(true, QStringLiteral("the desktop's secret store"));
    });
    job->start();
}

} // namespace tikvane
