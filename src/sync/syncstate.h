#pragma once
// What the synchroniser remembers between runs and across restarts, in
// one file of the data folder: the collection's sync token and, per
// alarm, where it lies on the server, its ETag and the values last agreed
// with the server. A local change is whatever differs from those values,
// so changes made while the server is away wait there until it is back.

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QString>

namespace tikvane {

struct TAlarmRecord;

struct SyncItem {
    QString href;
    QByteArray etag;
    QJsonObject base;          // the values the server has (see SyncValues)
    QDateTime acknowledged;    // the last answer known here (UTC)
    QDateTime localChange;     // when it last changed here (UTC)
};

struct SyncState {
    QString collection;                  // the address the items belong to
    QByteArray syncToken;
    QHash<QString, SyncItem> items;      // by UID
    QHash<QString, QByteArray> untouched;   // other programs' events left alone: href -> ETag

    const SyncItem *itemAt(const QString &href, QString *uid = nullptr) const;

    bool load(const QString &path, QString *error = nullptr);
    bool save(const QString &path) const;
};

// The values of an alarm that travel: every stored value but those that
// only this computer's clock moves (the next due time, "missed"), with
// the UID and the last answer.
QJsonObject SyncValues(const TAlarmRecord &record, const QDateTime &acknowledged);
// A record from such values (the local identifier given apart).
TAlarmRecord RecordFromSyncValues(const QString &id, const QJsonObject &values);
QDateTime AcknowledgedOf(const QJsonObject &values);

// Field by field: what changed on one side only is taken from it; what
// changed on both is taken from the later change. No field is lost.
QJsonObject MergeSyncValues(const QJsonObject &base, const QJsonObject &local, const QJsonObject &remote,
                            bool remoteIsLater);

} // namespace tikvane
