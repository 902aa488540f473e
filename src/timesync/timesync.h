#pragma once
// The logic of the Atomic Clock page: Get Time, Adjust (directly or through
// the time service's hand-off file), the synchronisation schedule, the
// server list and the "LastSync"/"NextSync" records. Knows nothing of
// widgets: the page shows the texts below and calls the operations.

#include "app/programpaths.h"
#include "app/settings.h"
#include "common/clock.h"
#include "timehandoff.h"
#include "timequery.h"

#include <QObject>
#include <QTimer>
#include <optional>

namespace tikvane {

class IClockSetter;
class IClockPrivilege;

struct TimeSyncDeps {
    const IClock *clock = nullptr;            // "now" for texts and the schedule
    ITimeQuery *query = nullptr;              // the SNTP client
    IClockSetter *clockSetter = nullptr;      // the direct road
    const IClockPrivilege *privilege = nullptr;
};

class TimeSync final : public QObject {
    Q_OBJECT
public:
    static constexpr int kScheduleTickMs = 65000;

    TimeSync(TSettings &settings, const ProgramPaths &paths, TimeSyncDeps deps, QObject *parent = nullptr);

    // Texts of the page's value labels.
    const QString &localTimeText() const { return m_localTime; }
    const QString &serverTimeText() const { return m_serverTime; }
    const QString &diffText() const { return m_diff; }
    // The last-synchronisation line: nothing before the settings are read
    // (the page keeps its design caption), empty for a clock never adjusted.
    const std::optional<QString> &lastSyncText() const { return m_lastSync; }

    TDateTime ServerTime = 0;   // the last server time read by Get Time
    TDateTime DiffTime = 0;     // local minus server, in days
    TDateTime NextSync = 0;     // next schedule point; 0 at start

    // The selected server's name; empty without a valid selection.
    QString currentServer() const;
    const QStringList &servers() const { return m_settings.Servers; }
    int selectedServer() const { return m_settings.Server; }
    int every() const { return m_settings.Every; }
    // A query is running; Get Time, Adjust and the schedule wait for it.
    bool isBusy() const;

    // Get Time: reads and shows; never changes the clock. False when a
    // query is already running (nothing is started then).
    bool GetTime();
    // Adjust: reads, then sets the clock directly when this process may,
    // otherwise writes the hand-off file for the time service.
    bool Adjust();
    // One tick of the schedule.
    void TimerSyncTimer();
    void startSchedule();

    // Page opened: the three value labels are cleared.
    void ClearResults();
    // Settings were (re)loaded: the page refreshes its lists, the last
    // synchronisation is shown again.
    void SettingsLoaded();

    void ShowLastSync();
    void SaveLastSync();
    void SaveNextSync(TDateTime value);
    // Writes the hand-off file (a fresh file renamed into place); true
    // when it exists afterwards. `value` is a reading of the system's
    // clock in the system's zone, which the time service uses too.
    bool SaveSyncTimeFile(TDateTime value);
    // `instant` as the system zone's wall clock reads it (not the zone
    // of this process, which the user may have changed).
    static TDateTime SystemZoneDateTime(std::chrono::system_clock::time_point instant);
    // How long Adjust waits for the time service to take the hand-off.
    void setHandOffWaitMs(int ms) { m_handOffWaitMs = ms; }

    // The server list; every change rewrites servers.ini.
    bool AddServer(const QString &host);
    bool DeleteSelectedServer();
    void SelectServer(int index);
    void SelectEvery(int index);
    bool WriteServersFile() const;

    // "+ hh:mm:ss" when the computer is ahead of the server or equal, "- "
    // when behind; the difference rounded to milliseconds, modulo one day.
    static QString DifferenceText(TDateTime diff);
    // "Time was successfully adjusted: " and the locale's date-time text.
    static QString LastSyncLine(TDateTime when);
    // Days between schedule points for a "Every" index; 0 for "Never".
    static double ScheduleInterval(int every);
    // The seven CR LF lines of the hand-off file.
    static QByteArray SyncTimeFileText(TDateTime value);

signals:
    void textsChanged();
    void serversChanged();
    void everyChanged();
    void busyChanged(bool busy);
    // After every Get Time or Adjust, with its outcome.
    void finished(bool ok);

private:
    bool beginQuery();
    void showGetTime(const SntpResult &result);
    void finishAdjust(const SntpResult &result, bool direct);
    void awaitService(const SntpResult &result);
    void showAdjusted(bool ok);
    void showFailure();
    void endQuery(bool ok);
    void writeOption(const char *key, const QString &value) const;

    TSettings &m_settings;
    const ProgramPaths &m_paths;
    TimeSyncDeps m_deps;
    QString m_localTime, m_serverTime, m_diff;
    std::optional<QString> m_lastSync;
    bool m_busy = false;
    QTimer m_timer;
    TimeHandOff m_handOff;
    int m_handOffWaitMs = TimeHandOff::kDefaultWaitMs;
};

} // namespace tikvane
