#pragma once
// The alarm firing of the running program.
//
//   AlarmFiring &firing = WireFiring(core);   // once, before InitForControls
//   firing.PlayAlarmSound("Chime.mp3");

#include <QString>

namespace tikvane {

class AppCore;
class AlarmFiring;

// Makes the firing (alive as long as core) with the real audio player,
// logind power actions and the desktop opener; sets the alarm handler
// HandleAlarm and the start-up hooks InitAudio, AudioFailed and
// ReleaseAudio. The wiring hands the firing on to whoever plays sounds or
// answers the popup's Edit.
AlarmFiring &WireFiring(AppCore &core);

// The start-up message when no sound output can be reached (not modal:
// the program runs on).
void ShowAudioFailedMessage();

} // namespace tikvane
