#pragma once
// `alarm list --json`: the alarms' fields as one JSON array, an object a
// line, written straight from the records into UTF-8 text. Ten thousand
// alarms through dictionaries or QJsonObject cost more than the bus call
// that brought them.
//
//   AlarmListJson json;
//   for (int i = 0; i < alarms.Count(); ++i)
//       json.append(alarms.At(i));
//   QByteArray text = json.finish();

#include "alarms/alarmrecord.h"

#include <QByteArray>

namespace tikvane {

// The same objects AlarmJson(AlarmFields(record)) makes, keys in the same
// order: `next` and `snoozed_until` are null when there is none.
class AlarmListJson {
public:
    void append(const TAlarmRecord &record);
    QByteArray finish();

private:
    QByteArray m_text;
    QByteArray m_values;   // one alarm's values, before its keys are sorted
};

} // namespace tikvane
