#pragma once
// `alarm list --json`: the alarms' fields as one JSON array, an object a
// line, written straight into UTF-8 text. Ten thousand alarms through
// QJsonObject cost more than the bus call that brought them.

#include <QByteArray>
#include <QList>
#include <QVariantMap>

namespace tikvane {

// The same objects AlarmJson() makes: `next` and `snoozed_until` are null
// when empty.
QByteArray AlarmListJson(const QList<QVariantMap> &alarms);

} // namespace tikvane
