#pragma once
// A refused alarm's reason in the user's language.

#include "alarms/alarmform.h"

#include <QString>

namespace tikvane {

QString RefusalCaption(const AlarmRefusal &refusal);
// The lines of the reason, joined by CR as the message boxes show them.
QString RefusalText(const AlarmRefusal &refusal);

} // namespace tikvane
