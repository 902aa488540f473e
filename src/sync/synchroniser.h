#pragma once
// Two-way synchronisation of the alarms with a CalDAV calendar: what
// changed on the server comes in through the alarm service, what changed
// here goes up with If-Match on the ETag, a change made on both sides is
// merged field by field, and nothing is dropped. Runs on the event loop
// and never waits for the network; an unreachable server leaves the
// changes waiting (in the sync state file) for the next run.
//
//   Synchroniser sync(alarms, dataFolder);
//   sync.setAccount({url, user, password});
//   QObject::connect(&sync, &Synchroniser::finished, ...);
//   sync.SyncNow();

#include "caldavclient.h"
#include "synclog.h"
#include "syncstate.h"

#include <QDateTime>
#include <QNetworkAccessManager>
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>

namespace tikvane {

class AlarmService;
struct EventReading;

struct SyncOutcome {
    bool ran = false;          // a synchronisation has ended since the start
    bool ok = false;
    QDateTime at;              // when it ended
    QString text;              // in words: what was done, or the server's answer
};

class Synchroniser : public QObject {
    Q_OBJECT
public:
    static constexpr char kStateFile[] = "sync-state.json";
    static constexpr char kLogFile[] = "sync.log";

    Synchroniser(AlarmService &alarms, const QString &dataFolder, QObject *parent = nullptr);
    ~Synchroniser() override;

    // A new address forgets what was known of the old collection.
    void setAccount(const CalDavAccount &account);
    const CalDavAccount &account() const { return m_account; }
    bool isConfigured() const { return m_account.url.isValid() && !m_account.url.host().isEmpty(); }
    // A synchronisation every so many minutes; 0 for none.
    void setEveryMinutes(int minutes);
    // After a change here, a synchronisation follows this much later; 0: none.
    void setChangeDelayMs(int ms) { m_changeDelayMs = ms; }

    // One synchronisation now; asked for while one runs, another follows it.
    void SyncNow();
    bool isRunning() const { return m_running; }
    const SyncOutcome &lastOutcome() const { return m_outcome; }
    const SyncLog &log() const { return m_log; }

signals:
    void started();
    void finished(bool ok, const QString &text);

private:
    struct Run;
    void onListed(const CalDavListing &listing);
    void applyRemote(const CalDavItem &item);
    void applyRemoteRemoval(const QString &href);
    void takeRemote(const QString &uid, const EventReading &event, const CalDavItem &item);
    void localPass();
    void nextOp();
    void put(const QString &uid, bool retried);
    void removeRemote(const QString &uid);
    void onConflict(const QString &uid, const QString &href, std::function<void()> then);
    void fail(const QString &text);
    void finish(bool ok, const QString &text);
    void noteLocalChange(const QString &id);
    void onDismissed(const QString &id);
    void answerHere(const QString &id);
    void scheduleSoon();
    void saveState();
    QString idOf(const QString &uid) const;
    void indexAlarms();
    void withAlarmsApplying(const std::function<void()> &change);

    AlarmService &m_alarms;
    QString m_statePath;
    SyncState m_state;
    SyncLog m_log;
    CalDavAccount m_account;
    QNetworkAccessManager m_network;
    std::unique_ptr<CalDavClient> m_client;
    std::unique_ptr<Run> m_run;
    SyncOutcome m_outcome;
    QTimer m_every;
    QTimer m_soon;
    int m_changeDelayMs = 3000;
    bool m_running = false;
    bool m_again = false;
    bool m_applying = false;
    bool m_waitingForAlarms = false;   // asked before the alarms were loaded
};

} // namespace tikvane
