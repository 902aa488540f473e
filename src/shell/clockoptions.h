#pragma once
// What the taskbar clock shows: the display options handed to "Restart".

#include <QString>

namespace tikvane {

// Zone index passed for a zone box without a selection.
inline constexpr int kNoZone = -1;

enum class TClockBackground { Default = 0, Transparent = 1, Color = 2 };

struct TClockOptions {
    QString skinPath;
    bool hour12 = false;
    bool upTime = false;
    bool seconds = false;
    bool date = true;
    bool week = true;
    bool memory = false;
    bool showZone[2] = {false, false};
    bool showZoneDate[2] = {true, true};
    int background = 0;          // TClockBackground
    quint32 color = 0;           // 0x00BBGGRR
    int opacity = 254;           // 0..254
    bool border = false;
    QString prefix[2];
    int zone[2] = {kNoZone, kNoZone};
    int click = 0;
    bool clickShowsSystemCalendar = false;

    bool operator==(const TClockOptions &) const = default;
};

} // namespace tikvane
