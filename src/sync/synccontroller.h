#pragma once
// The sync as the rest of the program meets it: reads the set-up from
// settings.ini and the password from its store, runs the synchroniser
// every so many minutes, and is the one entry point for a synchronisation
// asked for by the command line, the bus or the sync page.
//
//   SyncController &sync = WireSync(alarms, paths.DataFolder, paths.FileNameSettings, app);
//   QObject::connect(&sync, &SyncController::finished, ...);   // ok, the result in words
//   sync.SyncNow();

#include "synchroniser.h"
#include "syncpassword.h"
#include "syncsettings.h"

#include <QObject>
#include <QStringList>
#include <functional>

namespace tikvane {

class AlarmService;

class SyncController : public QObject {
    Q_OBJECT
public:
    SyncController(AlarmService &alarms, QString dataFolder, QString settingsPath, bool useSecretService = true,
                   QObject *parent = nullptr);

    // Reads the set-up and the password; from then on it synchronises
    // every `Every` minutes, and a few seconds after a change here.
    void Start();
    // One synchronisation now. Always answers with `finished`: at once when
    // sync is not set up, when the server answers otherwise.
    void SyncNow();
    bool isConfigured() const { return m_settings.isSet(); }
    bool isRunning() const { return m_sync.isRunning(); }

    // "Last synchronised at …", or what went wrong in words.
    QString StatusText() const;
    const SyncSettings &settings() const { return m_settings; }
    const SyncLog &log() const { return m_sync.log(); }

    // The sync page's new set-up: the settings into settings.ini, the
    // password (unless empty: kept as it is) into its store.
    void Apply(const SyncSettings &settings, const QString &password, std::function<void(bool ok, QString text)> done);

    Synchroniser &synchroniser() { return m_sync; }

    // The words of the status and of Apply's answers in the user's
    // language: (key, the parts for %1 and %2, the English text with them
    // filled in). English when unset.
    std::function<QString(const char *key, const QStringList &parts, const QString &english)> phrase;

signals:
    void finished(bool ok, const QString &text);
    void statusChanged();

private:
    void setUp(const QString &password);
    QString say(const char *key, const QStringList &parts, const QString &english) const {
        return phrase ? phrase(key, parts, english) : english;
    }
    static QString AccountKey(const SyncSettings &s) { return s.user + QLatin1Char('@') + s.url.host(); }

    QString m_settingsPath;
    SyncSettings m_settings;
    SyncPasswordStore m_passwords;
    Synchroniser m_sync;
    bool m_ready = false;         // the password has been read
    bool m_syncWhenReady = false;
};

// The one call the program's wiring makes: the controller, alive as long
// as `owner`, started.
SyncController &WireSync(AlarmService &alarms, const QString &dataFolder, const QString &settingsPath, QObject &owner);

} // namespace tikvane
