/*
 * Persists SyncState as one compact JSON file, converts alarm records to and from the JSON values
 * that travel to the server, and merges three versions of those values field by field when both
 * sides changed. Times are stored as UTC ISO strings, and an invalid time is left out, so save and
 * load carry it back as invalid. SyncValues and RecordFromSyncValues undo each other except for
 * the fields that only the local clock moves, and MergeSyncValues works on those same value
 * objects.
 */
#include "syncstate.h"

#include "alarms/alarmsection.h"
#include "common/atomicfile.h"
#include "common/regularfile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

namespace tikvane {

namespace {

constexpr qint64 kMaxStateBytes = 64 * 1024 * 1024;
const QString kAck = QStringLiteral("ACKNOWLEDGED");
const QString kUid = QStringLiteral("UID");

// FromIso converts any offset in the text to UTC, so times written in different zones still
// compare correctly.
QString IsoUtc(const QDateTime &t) { return t.isValid() ? t.toUTC().toString(Qt::ISODate) : QString(); }
QDateTime FromIso(const QString &s) {
    QDateTime t = QDateTime::fromString(s, Qt::ISODate);
    return t.isValid() ? t.toUTC() : QDateTime();
}

} // namespace

const SyncItem *SyncState::itemAt(const QString &href, QString *uid) const {
    // This is a linear scan because items are keyed by UID, not by href; if two entries share an
    // href, the first one found wins.
    for (auto it = items.cbegin(); it != items.cend(); ++it)
        if (it->href == href) {
            if (uid)
                *uid = it.key();
            return &it.value();
        }
    return nullptr;
}

bool SyncState::load(const QString &path, QString *error) {
    *this = {};
    const RegularFileRead read = ReadRegularFile(path, kMaxStateBytes);
    if (read.status == RegularFileRead::Missing)
        return true;
    if (read.status != RegularFileRead::Read) {
        if (error)
            *error = QStringLiteral("the sync state cannot be read");
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(read.data, &parseError);
    if (!doc.isObject()) {
        if (error)
            *error = QStringLiteral("the sync state is damaged: %1").arg(parseError.errorString());
        return false;
    }
    const QJsonObject root = doc.object();
    collection = root.value(QStringLiteral("collection")).toString();
    syncToken = root.value(QStringLiteral("syncToken")).toString().toUtf8();
    const QJsonObject all = root.value(QStringLiteral("items")).toObject();
    for (auto it = all.begin(); it != all.end(); ++it) {
        // Fields missing from an entry come back empty or invalid instead of failing the load.
        const QJsonObject o = it.value().toObject();
        SyncItem item;
        item.href = o.value(QStringLiteral("href")).toString();
        item.etag = o.value(QStringLiteral("etag")).toString().toUtf8();
        item.base = o.value(QStringLiteral("base")).toObject();
        item.acknowledged = FromIso(o.value(QStringLiteral("acknowledged")).toString());
        item.localChange = FromIso(o.value(QStringLiteral("localChange")).toString());
        items.insert(it.key(), item);
    }
    const QJsonObject others = root.value(QStringLiteral("untouched")).toObject();
    for (auto it = others.begin(); it != others.end(); ++it)
        untouched.insert(it.key(), it.value().toString().toUtf8());
    return true;
}

bool SyncState::save(const QString &path) const {
    QJsonObject all;
    for (auto it = items.cbegin(); it != items.cend(); ++it) {
        QJsonObject o;
        o.insert(QStringLiteral("href"), it->href);
        o.insert(QStringLiteral("etag"), QString::fromUtf8(it->etag));
        o.insert(QStringLiteral("base"), it->base);
        if (it->acknowledged.isValid())
            o.insert(QStringLiteral("acknowledged"), IsoUtc(it->acknowledged));
        if (it->localChange.isValid())
            o.insert(QStringLiteral("localChange"), IsoUtc(it->localChange));
        all.insert(it.key(), o);
    }
    QJsonObject others;
    for (auto it = untouched.cbegin(); it != untouched.cend(); ++it)
        others.insert(it.key(), QString::fromUtf8(it.value()));
    QJsonObject root;
    root.insert(QStringLiteral("collection"), collection);
    root.insert(QStringLiteral("syncToken"), QString::fromUtf8(syncToken));
    root.insert(QStringLiteral("items"), all);
    root.insert(QStringLiteral("untouched"), others);
    return WriteFileAtomically(path, QJsonDocument(root).toJson(QJsonDocument::Compact));
}

QJsonObject SyncValues(const TAlarmRecord &record, const QDateTime &acknowledged) {
    QJsonObject values;
    // The two clock-driven fields are left out so that a different next due time on each machine
    // is never taken for a change.
    for (const auto &[key, value] : AlarmSectionValues(record))
        if (key != "DateTimeReal" && key != "isMissed")
            values.insert(QString::fromLatin1(key), value);
    values.insert(kUid, record.UID);
    if (acknowledged.isValid())
        values.insert(kAck, IsoUtc(acknowledged));
    return values;
}

TAlarmRecord RecordFromSyncValues(const QString &id, const QJsonObject &values) {
    QList<std::pair<QByteArray, QString>> pairs;
    for (auto it = values.begin(); it != values.end(); ++it)
        if (it.key() != kUid && it.key() != kAck)
            pairs.append({it.key().toLatin1(), it.value().toString()});
    TAlarmRecord r = AlarmFromSectionValues(id, pairs);
    r.UID = values.value(kUid).toString();
    return r;
}

QDateTime AcknowledgedOf(const QJsonObject &values) { return FromIso(values.value(kAck).toString()); }

QJsonObject MergeSyncValues(const QJsonObject &base, const QJsonObject &local, const QJsonObject &remote,
                            bool remoteIsLater) {
    QJsonObject merged;
    QSet<QString> keys;
    for (const QJsonObject *o : {&base, &local, &remote})
        for (auto it = o->begin(); it != o->end(); ++it)
            keys.insert(it.key());
    for (const QString &key : keys) {
        const QJsonValue b = base.value(key), l = local.value(key), r = remote.value(key);
        QJsonValue chosen;
        // Example: base Text "a", local "b", remote "a" takes local "b"; local "a", remote "c"
        // takes "c"; local "b", remote "c" takes the later side. A key missing on one side counts
        // as a change, so a removal made on one side only is kept.
        if (l == r || r == b)
            chosen = l;
        else if (l == b)
            chosen = r;
        else if (key == kAck)   // both answered: the later answer
            chosen = FromIso(l.toString()) > FromIso(r.toString()) ? l : r;
        else
            chosen = remoteIsLater ? r : l;
        if (!chosen.isUndefined())
            merged.insert(key, chosen);
    }
    return merged;
}

} // namespace tikvane
