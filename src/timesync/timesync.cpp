/*
 * Runs the logic behind the time page. GetTime and Adjust both pass through beginQuery, ask the
 * injected query object for the current server's time, and end in endQuery, which emits the
 * signals the page listens to. Adjust either sets the clock itself, when the privilege object
 * allows it, or hands the time to a service through m_handOff and then judges the outcome by the
 * clock. A timer started by startSchedule repeats Adjust at the chosen interval. The last and next
 * sync times are kept as locale text in the settings file's Options section.
 */
#include "timesync.h"

#include "app/settingsstore.h"

#include "app/runtimestrings.h"
#include "common/inifile.h"
#include "localedatetime.h"
#include "platform/systemclock.h"
#include "platform/systemtimezone.h"

#include <QElapsedTimer>
#include <cmath>

namespace tikvane {

namespace {
constexpr char kOptions[] = "Options";
constexpr char kLastSync[] = "LastSync";
constexpr char kNextSync[] = "NextSync";
constexpr int kHandOffMinimumYear = 2013;
// TDateTime counts days here, as ScheduleInterval's 1 for one day shows. A NextSync more than
// eight days ahead is taken to mean the clock was set back.
constexpr double kClockSetBackLimitDays = 8;
// How far the clock may be from the server after the hand-off, beyond
// the time the hand-off took.
constexpr double kHandOffToleranceSeconds = 2;
} // namespace

TimeSync::TimeSync(TSettings &settings, const ProgramPaths &paths, TimeSyncDeps deps, QObject *parent)
    : QObject(parent), m_settings(settings), m_paths(paths), m_deps(deps) {
    Q_ASSERT(m_deps.clock && m_deps.query && m_deps.clockSetter && m_deps.privilege);
    m_timer.setInterval(kScheduleTickMs);
    connect(&m_timer, &QTimer::timeout, this, &TimeSync::TimerSyncTimer);
}

QString TimeSync::currentServer() const {
    const int index = m_settings.Server;
    // Out-of-range selections, including -1, give an empty name, which the query then receives as
    // the host.
    if (index < 0 || index >= m_settings.Servers.size())
        return {};
    return m_settings.Servers.at(index);
}

bool TimeSync::isBusy() const { return m_busy; }

void TimeSync::startSchedule() { m_timer.start(); }

// Get Time and Adjust start the same way: the server's name shows in the
// server-time label while the query runs.
bool TimeSync::beginQuery() {
    if (m_busy)
        return false;
    // m_busy stays true until endQuery, so a second Get Time, Adjust or scheduled tick cannot
    // overlap.
    m_busy = true;
    m_serverTime = currentServer();
    m_diff.clear();
    emit textsChanged();
    emit busyChanged(true);
    return true;
}

void TimeSync::endQuery(bool ok) {
    m_busy = false;
    emit textsChanged();
    emit busyChanged(false);
    emit finished(ok);
}

void TimeSync::showFailure() {
    m_serverTime.clear();
    m_diff = RuntimeStrings::text(lng_Failed);
}

bool TimeSync::GetTime() {
    if (!beginQuery())
        return false;
    m_deps.query->start(currentServer(), [this](const SntpResult &result) { showGetTime(result); });
    return true;
}

void TimeSync::showGetTime(const SntpResult &result) {
    // A zero server time counts as a failed query, the same as a reported failure.
    if (!result.ok || result.serverTime == 0) {
        showFailure();
        endQuery(false);
        return;
    }
    ServerTime = result.serverTime;
    m_localTime = DateTimeToDisplayText(m_deps.clock->now());
    m_serverTime = DateTimeToDisplayText(ServerTime);
    // Positive when this computer is ahead of the server; both sides are local wall-clock
    // TDateTime values.
    DiffTime = m_deps.clock->now() - ServerTime;
    m_diff = DifferenceText(DiffTime);
    endQuery(true);
}

bool TimeSync::Adjust() {
    if (!beginQuery())
        return false;
    // The privilege is read when the query starts, not when it answers.
    const bool direct = m_deps.privilege->maySetClock();
    m_deps.query->start(currentServer(),
                        [this, direct](const SntpResult &result) { finishAdjust(result, direct); });
    return true;
}

void TimeSync::finishAdjust(const SntpResult &result, bool direct) {
    if (direct) {
        // The server's present time as the RFC estimates it.
        showAdjusted(result.ok && m_deps.clockSetter->setSystemTime(std::chrono::system_clock::now() + result.offset));
        return;
    }
    const TDateTime handed = SystemZoneDateTime(result.serverInstant);
    // The hand-off needs a successful result, a year of at least kHandOffMinimumYear, and a file
    // still in place after writing. Otherwise Adjust fails at once.
    if (result.ok && DecodeDateTime(handed).year >= kHandOffMinimumYear && SaveSyncTimeFile(handed))
        awaitService(result);
    else
        showAdjusted(false);
}

// The service answers by taking the file. Taken, the clock must then
// agree with the server, give or take the time the hand-off took: a
// request the service refused leaves a wrong clock wrong.
void TimeSync::awaitService(const SntpResult &result) {
    QElapsedTimer since;
    since.start();
    m_handOff.waitTaken([this, result, since](bool taken) {
        const double elapsed = double(since.elapsed()) / 1000.0;
        // Example: a hand-off that took 1.5 s passes when the clock is within 3.5 s of the server
        // time plus 1.5 s.
        const double expected = result.serverTime + elapsed * kSecond;
        const double off = std::fabs(m_deps.clock->now() - expected) / kSecond;
        showAdjusted(taken && off <= elapsed + kHandOffToleranceSeconds);
    }, m_handOffWaitMs);
}

void TimeSync::showAdjusted(bool ok) {
    if (ok) {
        m_diff = RuntimeStrings::text(lng_Time_Was_Adjusted);
        m_serverTime.clear();
        SaveLastSync();
    } else {
        showFailure();
    }
    endQuery(ok);
}

void TimeSync::TimerSyncTimer() {
    const double interval = ScheduleInterval(m_settings.Every);
    if (interval <= 0)
        return;
    // A query still running keeps its point; the next tick tries again.
    if (m_busy)
        return;
    const TDateTime now = m_deps.clock->now();
    // After this reset NextSync equals now, so the check below returns and the sync runs on the
    // following tick.
    if (NextSync > now + kClockSetBackLimitDays)
        NextSync = now;   // the clock was set back
    if (!(now > NextSync))
        return;
    NextSync = now + interval;
    // NextSync is advanced and saved before Adjust runs, so a failed Adjust also waits a full
    // interval.
    SaveNextSync(NextSync);
    Adjust();
}

void TimeSync::ClearResults() {
    m_localTime.clear();
    m_serverTime.clear();
    m_diff.clear();
    emit textsChanged();
}

void TimeSync::SettingsLoaded() {
    emit serversChanged();
    emit everyChanged();
    ShowLastSync();
}

void TimeSync::ShowLastSync() {
    IniFile ini(m_paths.FileNameSettings);
    ini.refresh();
    // Parsed with the system locale, the same one SaveLastSync writes with.
    const TDateTime last = LocaleTextToDateTime(ini.readText(kOptions, kLastSync)).value_or(0);
    // Never adjusted (or a value that does not read): no date of the zero day.
    m_lastSync = last == 0 ? QString() : LastSyncLine(last);
    emit textsChanged();
}

void TimeSync::SaveLastSync() {
    const TDateTime now = m_deps.clock->now();
    // Stored as system-locale text so it can be read back, while the label uses
    // DateTimeToDisplayText.
    writeOption(kLastSync, DateTimeToLocaleText(now));
    m_lastSync = LastSyncLine(now);
    emit textsChanged();
}

QString TimeSync::LastSyncLine(TDateTime when) {
    return RuntimeStrings::text(lng_Time_Was_Adjusted) + QStringLiteral(": ") + DateTimeToDisplayText(when);
}

void TimeSync::SaveNextSync(TDateTime value) { writeOption(kNextSync, DateTimeToLocaleText(value)); }

void TimeSync::writeOption(const char *key, const QString &value) const {
    IniFile ini(m_paths.FileNameSettings);
    ini.refresh();
    ini.setText(kOptions, key, value);
    ini.flush();
}

QByteArray TimeSync::SyncTimeFileText(TDateTime value) {
    const DateTimeParts p = DecodeDateTime(value);
    QByteArray text;
    // Seven decimal numbers without padding, each followed by CRLF: year, month, day, hour,
    // minute, second and millisecond.
    for (int part : {p.year, p.month, p.day, p.hour, p.minute, p.second, p.msec})
        text += QByteArray::number(part) + "\r\n";
    return text;
}

bool TimeSync::SaveSyncTimeFile(TDateTime value) {
    return m_handOff.write(m_paths.FileNameSyncTime, SyncTimeFileText(value));
}

TDateTime TimeSync::SystemZoneDateTime(std::chrono::system_clock::time_point instant) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(instant.time_since_epoch()).count();
    const QDateTime there = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toTimeZone(SystemTimeZone());
    TDateTime value = 0;
    const QDate d = there.date();
    const QTime t = there.time();
    // When encoding fails, the value stays 0.
    TryEncodeDateTime(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec(), value);
    return value;
}

bool TimeSync::AddServer(const QString &host) {
    if (host.isEmpty())
        return false;
    // Duplicates are not checked; the new server becomes the selection.
    m_settings.Servers.append(host);
    m_settings.Server = static_cast<int>(m_settings.Servers.size()) - 1;
    WriteServersFile();
    emit serversChanged();
    return true;
}

bool TimeSync::DeleteSelectedServer() {
    const int index = m_settings.Server;
    if (index < 0 || index >= m_settings.Servers.size())
        return false;
    m_settings.Servers.removeAt(index);
    // After a deletion the selection goes to the first server, or to -1 when none are left.
    m_settings.Server = m_settings.Servers.isEmpty() ? -1 : 0;
    WriteServersFile();
    emit serversChanged();
    return true;
}

// Stored without a range check; currentServer and the page's show methods handle bad indexes.
void TimeSync::SelectServer(int index) { m_settings.Server = index; }

void TimeSync::SelectEvery(int index) { m_settings.Every = index; }

bool TimeSync::WriteServersFile() const {
    return WriteServerList(m_paths.FileNameServers, m_settings.Servers);
}

QString TimeSync::DifferenceText(TDateTime diff) {
    constexpr qint64 kDayMs = 86400000;
    // Whole days are dropped and the rest is rounded to milliseconds. 90.5 s ahead gives "+
    // 00:01:30", and 26 hours gives "+ 02:00:00".
    const qint64 ms = std::llround(std::fabs(diff) * kDayMs) % kDayMs;
    const qint64 seconds = ms / 1000;
    return QString::asprintf("%s%02lld:%02lld:%02lld", diff < 0 ? "- " : "+ ", seconds / 3600, seconds / 60 % 60,
                             seconds % 60);
}

double TimeSync::ScheduleInterval(int every) {
    // The index is the position in the page's schedule list. The result is in days, and 0 for
    // Never or any unknown index turns the schedule off.
    switch (every) {
    case 1: return 1.0 / 24;
    case 2: return 0.125;
    case 3: return 0.5;
    case 4: return 1;
    case 5: return 3;
    case 6: return 7;
    default: return 0;
    }
}

} // namespace tikvane
