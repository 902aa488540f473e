/*
 * Holds the set-up, the password store and the synchroniser together. Start loads settings.ini
 * and, when a user is set, reads the password asynchronously before setUp hands both to the
 * synchroniser. A SyncNow that arrives while that read is pending is remembered in m_syncWhenReady
 * and run from setUp. The synchroniser's started and finished signals are passed on as
 * statusChanged and finished.
 */
#include "synccontroller.h"

#include "common/runtimekeys.h"

#include <QLocale>
#include <utility>

namespace tikvane {

SyncController::SyncController(AlarmService &alarms, QString dataFolder, QString settingsPath, bool useSecretService,
                               QObject *parent)
    : QObject(parent), m_settingsPath(std::move(settingsPath)), m_passwords(dataFolder, useSecretService),
      m_sync(alarms, dataFolder) {
    connect(&m_sync, &Synchroniser::finished, this, [this](bool ok, const QString &text) {
        emit finished(ok, text);
        emit statusChanged();
    });
    connect(&m_sync, &Synchroniser::started, this, &SyncController::statusChanged);
}

void SyncController::Start() {
    m_settings = LoadSyncSettings(m_settingsPath);
    // m_ready drops until setUp runs, so SyncNow waits for the password instead of syncing with
    // the previous account.
    m_ready = false;
    // With no set-up or no user there is no password to read, so setUp runs at once with an empty
    // one; the timer is stopped when nothing is set up.
    if (!m_settings.isSet()) {
        setUp(QString());
        return;
    }
    if (m_settings.user.isEmpty()) {
        setUp(QString());
        return;
    }
    m_passwords.read(AccountKey(m_settings), [this](const QString &password) { setUp(password); });
}

void SyncController::setUp(const QString &password) {
    m_sync.setAccount(CalDavAccount{m_settings.url, m_settings.user, password, m_settings.allowOtherHost});
    m_sync.setEveryMinutes(m_settings.isSet() ? m_settings.everyMinutes : 0);
    m_ready = true;
    emit statusChanged();
    // The flag is cleared even when the settings alone start the sync, so a pending request never
    // causes a second run.
    if (std::exchange(m_syncWhenReady, false) || m_settings.isSet())
        m_sync.SyncNow();
}

void SyncController::SyncNow() {
    // When sync is not set up, the request passes straight through and the synchroniser answers
    // with its refusal.
    if (!m_ready && m_settings.isSet()) {
        m_syncWhenReady = true;   // once the password is read
        return;
    }
    m_sync.SyncNow();
}

QString SyncController::StatusText() const {
    if (!m_settings.isSet())
        return say(lng_Sync_Not_Set_Up, {}, QStringLiteral("Synchronisation is not set up."));
    if (m_sync.isRunning())
        return say(lng_Sync_Running, {}, QStringLiteral("Synchronising…"));
    const SyncOutcome &o = m_sync.lastOutcome();
    if (!o.ran)
        return say(lng_Sync_Not_Yet, {}, QStringLiteral("Not synchronised yet."));
    const QString when = QLocale().toString(o.at, QLocale::ShortFormat);
    return o.ok ? say(lng_Sync_Done_At, {when, o.text}, QStringLiteral("Last synchronised at %1: %2.").arg(when, o.text))
                : say(lng_Sync_Failed_At, {when, o.text}, QStringLiteral("Not synchronised at %1: %2").arg(when, o.text));
}

void SyncController::Apply(const SyncSettings &settings, const QString &password,
                           std::function<void(bool, QString)> done) {
    QString error;
    if (!SaveSyncSettings(m_settingsPath, settings, &error)) {
        done(false, say(lng_Sync_Not_Written, {error}, QStringLiteral("The settings could not be written: %1").arg(error)));
        return;
    }
    // Start runs before done, so the caller is answered after the new settings are loaded and a
    // fresh password read has begun.
    const auto restart = [this, done](bool ok, const QString &text) {
        Start();
        done(ok, text);
    };
    // An empty password keeps the stored one, and with no user nothing is stored.
    if (password.isEmpty() || settings.user.isEmpty()) {
        restart(true, say(lng_Sync_Saved, {}, QStringLiteral("Saved.")));
        return;
    }
    m_passwords.write(AccountKey(settings), password, [this, restart](bool ok, const QString &where) {
        restart(ok, ok ? say(lng_Sync_Saved_Password, {where}, QStringLiteral("Saved; the password is kept in %1.").arg(where))
                       : say(lng_Sync_Saved_But, {where}, QStringLiteral("Saved, but %1.").arg(where)));
    });
}

SyncController &WireSync(AlarmService &alarms, const QString &dataFolder, const QString &settingsPath, QObject &owner) {
    // The controller is parented to owner and deleted with it; true selects the secret service for
    // the password store.
    auto *controller = new SyncController(alarms, dataFolder, settingsPath, true, &owner);
    controller->Start();
    return *controller;
}

} // namespace tikvane
