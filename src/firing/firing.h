#pragma once
// The alarm firing of the running program.
//
//   WireFiring(core);                       // once, before InitForControls
//   FiringOwner()->PlayAlarmSound("Chime.mp3");

#include <QString>

namespace tikvane {

class AppCore;
class AlarmFiring;

// Makes the firing owner (a child of core) with the real audio player,
// logind power actions and the desktop opener; sets the alarm handler
// HandleAlarm and the start-up hooks InitAudio, AudioFailed and
// ReleaseAudio.
void WireFiring(AppCore &core);

// The owner made by WireFiring; null before it and after the core is gone.
// Other subsystems reach PlayAlarmSound, StopAlarmSound, EditAlarmShow and
// SoundEndedHook through it.
AlarmFiring *FiringOwner();

// The start-up message when no sound output can be reached (not modal:
// the program runs on).
void ShowAudioFailedMessage();

} // namespace tikvane
