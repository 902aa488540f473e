/*
 * Keeps the alarms in step with one CalDAV calendar. A run goes from SyncNow to list and onListed,
 * then one fetch of the changed hrefs, with takeRemote or applyRemoteRemoval for each item.
 * localPass then queues puts and removals, and nextOp sends them one at a time, each reply
 * starting the next. finish ends every run, successful or not. m_state is saved to disk and holds,
 * per UID, the href, the ETag and the values last agreed with the server (base); every
 * changed-here or changed-there decision rests on them. m_run lives only during a run, and
 * m_applying marks alarm edits the synchroniser makes itself, so its own signal handlers ignore
 * them.
 */
#include "synchroniser.h"

#include "alarmcalendar.h"
#include "alarms/alarmsection.h"
#include "alarms/alarmservice.h"

#include <QDir>
#include <QSet>
#include <deque>
#include <utility>

namespace tikvane {

namespace {

QDateTime NowUtc() { return QDateTime::currentDateTimeUtc(); }

// For example, the summary "Call\nlater" gives "Call" in quotes, and a first line over 60
// characters is cut to 60 and followed by "...".
QString Named(const QString &summary) {
    const QString line = summary.section(QLatin1Char('\n'), 0, 0).remove(QLatin1Char('\r')).trimmed();
    return QStringLiteral("\"%1\"").arg(line.size() > 60 ? line.left(60) + QStringLiteral("...") : line);
}

} // namespace

// Per-run data, reset in finish, so none of it outlives a run; localPass fills ops, and nextOp
// takes from the front.
struct Synchroniser::Run {
    struct Op {
        enum Kind { Put, Remove } kind;
        QString uid;
    };
    QByteArray newToken;
    std::deque<Op> ops;
    // indexAlarms fills it at the start, and it is kept current as alarms are added or removed
    // during the run, so idOf needs no scan.
    QHash<QString, QString> ids;   // local identifier by UID
    int received = 0;
    int sent = 0;
    int merged = 0;
    int problems = 0;
};

Synchroniser::Synchroniser(AlarmService &alarms, const QString &dataFolder, QObject *parent)
    : QObject(parent), m_alarms(alarms), m_statePath(QDir(dataFolder).filePath(QLatin1String(kStateFile))),
      m_log(QDir(dataFolder).filePath(QLatin1String(kLogFile))) {
    QString error;
    // A state that cannot be read leaves m_state empty, so the next run treats every local alarm
    // as unsent and every server item as unknown.
    if (!m_state.load(m_statePath, &error))
        m_log.add(error + QStringLiteral("; everything is compared with the server afresh."));
    // m_every repeats. m_soon fires once and is only started when not already pending, so a burst
    // of local changes gives one sync.
    m_every.setTimerType(Qt::VeryCoarseTimer);
    connect(&m_every, &QTimer::timeout, this, &Synchroniser::SyncNow);
    m_soon.setSingleShot(true);
    connect(&m_soon, &QTimer::timeout, this, &Synchroniser::SyncNow);
    connect(&m_alarms, &AlarmService::alarmAdded, this, [this](const AlarmEventData &d) { noteLocalChange(d.id); });
    connect(&m_alarms, &AlarmService::alarmEdited, this, [this](const AlarmEventData &d) { noteLocalChange(d.id); });
    // A deleted alarm can no longer be looked up, so a deletion only schedules a sync; localPass
    // then finds its UID missing.
    connect(&m_alarms, &AlarmService::alarmDeleted, this, [this](const QString &) {
        if (!m_applying)
            scheduleSoon();
    });
    connect(&m_alarms, &AlarmService::alarmDismissed, this, &Synchroniser::onDismissed);
    // This only fires the deferred sync when SyncNow refused for want of loaded alarms.
    connect(&m_alarms, &AlarmService::alarmsLoaded, this, [this] {
        if (m_waitingForAlarms && m_alarms.isLoaded()) {
            m_waitingForAlarms = false;
            SyncNow();
        }
    });
}

Synchroniser::~Synchroniser() = default;

void Synchroniser::setAccount(const CalDavAccount &account) {
    m_account = account;
    // The client is rebuilt on each call, since it holds its own copy of the account.
    m_client = std::make_unique<CalDavClient>(m_network, m_account);
    // User info is removed, so the same calendar under another login keeps its state.
    const QString collection = m_client->account().url.toString(QUrl::RemoveUserInfo);
    if (m_state.collection != collection) {
        // Another calendar: nothing known of it; every alarm goes up as new.
        m_state = {};
        m_state.collection = collection;
    }
}

void Synchroniser::setEveryMinutes(int minutes) {
    if (minutes > 0)
        m_every.start(std::chrono::minutes(minutes));
    else
        m_every.stop();
}

void Synchroniser::scheduleSoon() {
    // An m_changeDelayMs of zero turns the delayed sync off.
    if (m_changeDelayMs > 0 && isConfigured() && !m_soon.isActive())
        m_soon.start(m_changeDelayMs);
}

QString Synchroniser::idOf(const QString &uid) const {
    // During a run the index answers, since this lookup happens for every item; outside a run the
    // store is scanned. The result is empty when no alarm has the UID.
    if (m_run)
        return m_run->ids.value(uid);
    for (const TAlarmRecord &r : m_alarms.List())
        if (r.UID == uid)
            return r.id;
    return {};
}

void Synchroniser::indexAlarms() {
    m_run->ids.clear();
    for (const TAlarmRecord &r : m_alarms.List())
        if (!r.UID.isEmpty())
            m_run->ids.insert(r.UID, r.id);
}

void Synchroniser::withAlarmsApplying(const std::function<void()> &change) {
    m_applying = true;
    change();
    m_applying = false;
}

void Synchroniser::noteLocalChange(const QString &id) {
    if (m_applying)
        return;
    // Read in place: a load tells every alarm of a large store as added.
    const TAlarmRecord *r = m_state.items.isEmpty() ? nullptr : m_alarms.ReadAlarm(id);
    // Alarms that are unknown or have no UID only schedule a sync; localPass decides what to send.
    if (!r || r->UID.isEmpty() || !m_state.items.contains(r->UID)) {
        scheduleSoon();
        return;
    }
    SyncItem &item = m_state.items[r->UID];
    // A new due time after a ring is no change worth sending.
    if (SyncValues(*r, item.acknowledged) != item.base) {
        item.localChange = NowUtc();
        scheduleSoon();
    }
}

void Synchroniser::onDismissed(const QString &id) {
    if (m_applying)
        return;
    // EnsureUid may give the alarm a UID so the answer can be tied to it, and operator[] creates a
    // state entry for a UID not yet known.
    const QString uid = m_alarms.EnsureUid(id);
    if (uid.isEmpty())
        return;
    SyncItem &item = m_state.items[uid];
    item.acknowledged = NowUtc();
    // The same time is stamped as localChange so a later merge sees this side as changed then; the
    // state is saved at once so the answer survives a restart before the next sync.
    item.localChange = item.acknowledged;
    saveState();
    scheduleSoon();
}

// Answered elsewhere: the popup here closes and the alarm does not ring on.
void Synchroniser::answerHere(const QString &id) {
    // m_applying keeps onDismissed from taking this for a local answer and sending it back.
    withAlarmsApplying([&] { m_alarms.Dismiss(id); });
}

void Synchroniser::saveState() {
    if (!m_state.save(m_statePath))
        m_log.add(QStringLiteral("The sync state could not be written to %1.").arg(QDir::toNativeSeparators(m_statePath)));
}

void Synchroniser::SyncNow() {
    if (!isConfigured()) {
        finish(false, QStringLiteral("Synchronisation is not set up."));
        return;
    }
    // However many requests arrive during a run, m_again gives only one further run after finish.
    if (m_running) {
        m_again = true;
        return;
    }
    // Before the alarms are in (or when their store could not be read),
    // every alarm would look removed here.
    if (!m_alarms.isLoaded()) {
        m_waitingForAlarms = true;
        finish(false, QStringLiteral("The alarms are not loaded; nothing is synchronised until they are."));
        return;
    }
    m_running = true;
    // indexAlarms writes into m_run, so m_run has to exist first.
    m_run = std::make_unique<Run>();
    indexAlarms();
    emit started();
    m_client->list(m_state.syncToken, [this](CalDavListing listing, CalDavError error) {
        if (!error.ok())
            fail(error.text);
        else
            onListed(listing);
    });
}

void Synchroniser::onListed(const CalDavListing &listing) {
    QStringList toFetch;
    QSet<QString> present;
    for (const CalDavItem &item : listing.items) {
        present.insert(item.href);
        // An item whose ETag matches the known one, or the one recorded as left untouched, is not
        // fetched again; an item with an empty ETag is always fetched.
        const SyncItem *known = m_state.itemAt(item.href);
        if (known && !item.etag.isEmpty() && known->etag == item.etag)
            continue;
        if (!item.etag.isEmpty() && m_state.untouched.value(item.href) == item.etag)
            continue;
        toFetch << item.href;
    }
    QStringList removed = listing.removed;
    // Only a full, uncut listing proves absence. Known items with an ETag that are not listed
    // count as removed, and untouched entries no longer listed are forgotten. Items with an empty
    // ETag were never confirmed on the server and are left to localPass.
    if (!listing.incremental && !listing.truncated) {
        for (auto it = m_state.items.cbegin(); it != m_state.items.cend(); ++it)
            if (!it->etag.isEmpty() && !present.contains(it->href))
                removed << it->href;
        for (auto it = m_state.untouched.begin(); it != m_state.untouched.end();)
            it = present.contains(it.key()) ? std::next(it) : m_state.untouched.erase(it);
    }
    if (listing.truncated) {
        m_log.add(QStringLiteral("The calendar holds more than %1 events; only that many were read.").arg(CalDavClient::kMaxItems));
        ++m_run->problems;
    }
    // A cut listing is read in full next time.
    m_run->newToken = listing.truncated ? QByteArray() : listing.syncToken;
    // newToken reaches m_state only in nextOp, once every op is done, so a failed run repeats the
    // same listing. Fetched items are applied before removals, and both before localPass, so local
    // decisions see the server's state first.
    m_client->fetch(toFetch, [this, removed](QList<CalDavItem> items, CalDavError error) {
        if (!error.ok()) {
            fail(error.text);
            return;
        }
        for (const CalDavItem &item : items)
            applyRemote(item);
        for (const QString &href : removed)
            applyRemoteRemoval(href);
        localPass();
    });
}

void Synchroniser::applyRemote(const CalDavItem &item) {
    // Anything not taken in is stored with its ETag in untouched, so onListed skips it until that
    // ETag changes; only the cases with a reason are logged.
    const CalendarReading reading = ReadAlarmsCalendar(item.data);
    const auto leave = [&](const QString &what, const QString &why) {
        m_state.untouched.insert(item.href, item.etag);
        m_log.add(QStringLiteral("Left untouched on the server: %1 (%2).").arg(what, why));
    };
    if (!reading.error.isEmpty()) {
        leave(item.href, QStringLiteral("it cannot be read: ") + reading.error);
        return;
    }
    if (reading.events.isEmpty()) {
        m_state.untouched.insert(item.href, item.etag);   // tasks, journal entries: no alarms
        return;
    }
    const EventReading &event = reading.events.first();
    if (reading.events.size() > 1) {
        leave(Named(event.summary), QStringLiteral("it changes single times of a repeating event"));
        return;
    }
    if (!event.record) {
        leave(Named(event.summary), event.problem);
        return;
    }
    m_state.untouched.remove(item.href);
    takeRemote(event.uid, event, item);
}

void Synchroniser::takeRemote(const QString &uid, const EventReading &event, const CalDavItem &item) {
    // known means values were once agreed for this UID. An entry with an empty base (never sent,
    // or reset after a removal) counts as new.
    const bool known = m_state.items.contains(uid) && !m_state.items.value(uid).base.isEmpty();
    SyncItem &state = m_state.items[uid];
    const QJsonObject remote = SyncValues(*event.record, event.marks.acknowledged);
    const QString id = idOf(uid);
    const std::optional<TAlarmRecord> local = m_alarms.Find(id);
    if (!event.problem.isEmpty())
        m_log.add(QStringLiteral("%1: %2.").arg(Named(event.summary), event.problem));
    if (local) {
        const QJsonObject mine = SyncValues(*local, state.acknowledged);
        QJsonObject wanted = remote;
        // Merging happens only when both sides moved away from base and differ from each other.
        // remoteLater is true when no local change time is recorded, or when the server's last
        // modification is later; for example, localChange at 10:00 and LAST-MODIFIED at 10:05 give
        // true.
        if (known && mine != state.base && mine != remote) {
            const bool remoteLater = !state.localChange.isValid() ||
                                     (event.lastModified.isValid() && event.lastModified > state.localChange);
            wanted = MergeSyncValues(state.base, mine, remote, remoteLater);
            ++m_run->merged;
            m_log.add(QStringLiteral("%1 was changed here and elsewhere; the changes were merged.").arg(Named(event.summary)));
        }
        // When the wanted values equal what is here, no edit is made and nothing is counted as
        // received.
        if (wanted != mine) {
            withAlarmsApplying([&] { m_alarms.EditAlarm(RecordFromSyncValues(id, wanted)); });
            ++m_run->received;
            m_log.add(QStringLiteral("%1 was changed elsewhere.").arg(Named(event.summary)));
        }
    } else {
        TAlarmRecord record = *event.record;
        // The identifier it has elsewhere, when it is free here.
        if (!IsAlarmSectionName(record.id.toUtf8()) || m_alarms.Find(record.id))
            record.id.clear();
        // The new local identifier goes into the run's index so the later steps of this run find
        // it.
        withAlarmsApplying([&] { m_run->ids.insert(uid, m_alarms.AddAlarm(record).id); });
        ++m_run->received;
        m_log.add(known ? QStringLiteral("%1 was changed elsewhere after it was removed here: it is kept.").arg(Named(event.summary))
                        : QStringLiteral("%1 came from the server.").arg(Named(event.summary)));
    }
    // The server's version becomes base even after a merge, so a merged result that differs from
    // it is seen by localPass and put.
    state.href = item.href;
    state.etag = item.etag;
    state.base = remote;
    // Answered elsewhere after the last answer known here.
    const QDateTime ack = event.marks.acknowledged;
    // Only a newer acknowledgement counts, and an alarm just added from the server is not
    // dismissed here.
    if (ack.isValid() && (!state.acknowledged.isValid() || ack > state.acknowledged)) {
        state.acknowledged = ack;
        if (local)
            answerHere(id);
    }
}

void Synchroniser::applyRemoteRemoval(const QString &href) {
    QString uid;
    // An href with no known UID only clears its untouched record.
    if (!m_state.itemAt(href, &uid)) {
        m_state.untouched.remove(href);
        return;
    }
    SyncItem &state = m_state.items[uid];
    const QString id = idOf(uid);
    const std::optional<TAlarmRecord> local = m_alarms.Find(id);
    if (!local) {
        m_state.items.remove(uid);
        return;
    }
    const QString name = Named(local->MessageAlarm);
    // Unchanged since the last agreement, so the removal elsewhere is followed here.
    if (SyncValues(*local, state.acknowledged) == state.base) {
        withAlarmsApplying([&] { m_alarms.DeleteAlarm(id); });
        m_run->ids.remove(uid);
        m_state.items.remove(uid);
        ++m_run->received;
        m_log.add(QStringLiteral("%1 was removed elsewhere.").arg(name));
        return;
    }
    // Changed here since: it stays, and goes up again as new.
    state.etag.clear();
    // With base empty, localPass queues a put, and put sends it without an ETag, as a new object.
    state.base = {};
    m_log.add(QStringLiteral("%1 was removed elsewhere but changed here: it is kept and sent again.").arg(name));
}

void Synchroniser::localPass() {
    QSet<QString> localUids;
    // Taken by value, so the UID that EnsureUid fills in is used in this copy.
    for (TAlarmRecord listed : m_alarms.List()) {
        if (listed.UID.isEmpty())
            listed.UID = m_alarms.EnsureUid(listed.id);
        const QString uid = listed.UID;
        localUids.insert(uid);
        m_run->ids.insert(uid, listed.id);
        const auto it = m_state.items.constFind(uid);
        // A put is queued when the UID is unknown, was never agreed, or differs from base.
        if (it == m_state.items.cend() || it->base.isEmpty() || SyncValues(listed, it->acknowledged) != it->base)
            m_run->ops.push_back({Run::Op::Put, uid});
    }
    // A state UID with no local alarm was deleted here; removeRemote drops entries that were never
    // sent without making a request.
    for (auto it = m_state.items.cbegin(); it != m_state.items.cend(); ++it)
        if (!localUids.contains(it.key()))
            m_run->ops.push_back({Run::Op::Remove, it.key()});
    nextOp();
}

void Synchroniser::nextOp() {
    // Only a run that empties its queue stores the new token; fail leaves the old one. The text
    // reads, for example, "3 received, 1 sent, 1 merged".
    if (m_run->ops.empty()) {
        m_state.syncToken = m_run->newToken;
        QString text = QStringLiteral("%1 received, %2 sent").arg(m_run->received).arg(m_run->sent);
        if (m_run->merged)
            text += QStringLiteral(", %1 merged").arg(m_run->merged);
        if (m_run->problems)
            text += QStringLiteral(", %1 not sent (see the log)").arg(m_run->problems);
        finish(true, text);
        return;
    }
    const Run::Op op = m_run->ops.front();
    m_run->ops.pop_front();
    if (op.kind == Run::Op::Put)
        put(op.uid, false);
    else
        removeRemote(op.uid);
}

void Synchroniser::put(const QString &uid, bool retried) {
    const QString id = idOf(uid);
    const std::optional<TAlarmRecord> record = m_alarms.Find(id);
    // The alarm may have been deleted since localPass queued it; then it is skipped.
    if (!record) {
        nextOp();
        return;
    }
    SyncItem &state = m_state.items[uid];
    if (state.href.isEmpty())
        state.href = m_client->hrefFor(uid);
    // No base means no agreed server version, so the write is a create.
    const QByteArray etag = state.base.isEmpty() ? QByteArray() : state.etag;
    const QJsonObject values = SyncValues(*record, state.acknowledged);
    const QByteArray data = EventCalendar(AlarmEvent(*record, NowUtc(), {state.acknowledged}));
    const QString href = state.href;
    // values is captured as sent, so base matches what the server got even if the alarm changes
    // meanwhile.
    m_client->put(href, data, etag, [this, uid, href, values, retried, name = Named(record->MessageAlarm)](QByteArray newEtag, CalDavError error) {
        if (error.ok()) {
            SyncItem &done = m_state.items[uid];
            done.etag = newEtag;
            done.base = values;
            ++m_run->sent;
            m_log.add(QStringLiteral("%1 was sent to the server.").arg(name));
            nextOp();
        } else if (error.status == 412 && !retried) {
            onConflict(uid, href, [this, uid] { put(uid, true); });
        } else if (error.status == 0) {
            fail(error.text);
        } else {
            ++m_run->problems;
            m_log.add(QStringLiteral("%1 could not be sent: %2.").arg(name, error.text));
            nextOp();
        }
    });
}

void Synchroniser::removeRemote(const QString &uid) {
    // A copy, since the entry may change before the callback runs.
    const SyncItem state = m_state.items.value(uid);
    // Never sent or never agreed means there is nothing on the server to remove; only the entry
    // goes.
    if (state.base.isEmpty() || state.href.isEmpty()) {
        m_state.items.remove(uid);
        nextOp();
        return;
    }
    m_client->remove(state.href, state.etag, [this, uid, href = state.href](CalDavError error) {
        if (error.ok()) {
            m_state.items.remove(uid);
            ++m_run->sent;
            m_log.add(QStringLiteral("An alarm removed here was removed from the server (%1).").arg(href));
            nextOp();
        } else if (error.status == 412) {
            // Changed elsewhere since: it comes back rather than being lost.
            onConflict(uid, href, [this] { nextOp(); });
        } else if (error.status == 0) {
            fail(error.text);
        } else {
            ++m_run->problems;
            m_log.add(QStringLiteral("The alarm at %1 could not be removed from the server: %2.").arg(href, error.text));
            nextOp();
        }
    });
}

// Someone else wrote first: their version is read and merged, then `then`.
void Synchroniser::onConflict(const QString &uid, const QString &href, std::function<void()> then) {
    // A fetch that returns no item means the object is gone.
    m_client->fetch({href}, [this, uid, then](QList<CalDavItem> items, CalDavError error) {
        if (!error.ok()) {
            fail(error.text);
            return;
        }
        if (items.isEmpty()) {
            // Gone meanwhile: written again as new.
            m_state.items[uid].base = {};
            m_state.items[uid].etag.clear();
        } else {
            // applyRemote stores the new ETag and base, so a retried put writes over the current
            // version. For a refused removal, where no local alarm is found, takeRemote adds the
            // alarm back here.
            applyRemote(items.first());
        }
        then();
    });
}

void Synchroniser::fail(const QString &text) {
    // For example, "connection refused" becomes "Connection refused.".
    finish(false, text.left(1).toUpper() + text.mid(1) + QLatin1Char('.'));
}

void Synchroniser::finish(bool ok, const QString &text) {
    // finish is also reached from SyncNow's refusals when no run is going; the outcome and the
    // signal still happen, but there is no log line and no state save.
    const bool wasRunning = m_running;
    m_running = false;
    m_run.reset();
    m_outcome = {true, ok, QDateTime::currentDateTime(), text};
    if (wasRunning) {
        m_log.add(ok ? QStringLiteral("Synchronised: %1.").arg(text) : QStringLiteral("Not synchronised: %1").arg(text));
        saveState();
        m_log.save();
    }
    emit finished(ok, text);
    // The new run is deferred through the event loop, so it does not start inside the old run's
    // callbacks.
    if (std::exchange(m_again, false))
        QTimer::singleShot(0, this, &Synchroniser::SyncNow);
}

} // namespace tikvane
