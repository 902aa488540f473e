#pragma once
// Saying so when nothing can wake the computer: the note beside "Wake PC
// up" in the editor and the message once at start, in the window's
// language (runtime strings).
//
//   auto *note = new WakeWayNote(this);   // beside chbWakeUp
//   note->showFor(FindWakeWay());         // each time the editor opens
//   if (anEnabledAlarmWakes) ShowNoWakeWayMessage(FindWakeWay());

#include "alarms/alarmservice.h"
#include "platform/wakeway.h"

#include <QLabel>
#include <QString>

class QWidget;

namespace tikvane {

// The note's text: why the computer cannot be woken; empty when it can.
QString NoWakeWayNote(WakeWay way);
// The message's text: what will not happen, why, and what to do.
QString NoWakeWayMessage(WakeWay way);

// Shown only while the computer cannot be woken; its hint says what to do.
class WakeWayNote final : public QLabel {
public:
    explicit WakeWayNote(QWidget *parent = nullptr);
    void showFor(WakeWay way);
};

// Whether an alarm that is on is set to wake the computer.
bool AnyEnabledAlarmWakes(const AlarmService &alarms);

// A message box that does not block (the program runs on); nothing when
// the computer can be woken.
void ShowNoWakeWayMessage(WakeWay way, QWidget *parent = nullptr);

} // namespace tikvane
