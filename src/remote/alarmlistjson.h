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

// The same, an alarm and a field at a time, for fields read straight off
// the bus without a dictionary per alarm.
class AlarmListJsonWriter {
public:
    void beginAlarm();
    void field(const QString &key, const QVariant &value);
    void endAlarm();
    // The whole text; the writer is spent.
    QByteArray finish();

private:
    QByteArray m_text;
    qsizetype m_alarms = 0;
    int m_fields = 0;
};

} // namespace tikvane
