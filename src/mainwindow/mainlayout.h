#pragma once
// Where the main window's parts sit, in its client coordinates. The
// window's outer size of 669 x 491 leaves this client area inside a
// standard frame; the window manager draws the frame on Linux.

#include <QRect>
#include <QSize>

namespace tikvane::mainlayout {

inline constexpr QSize kClientSize{663, 462};

// Navigation pane.
inline constexpr QRect kPane{0, 0, 182, 462};
inline constexpr QSize kItemSize{161, 27};
inline constexpr int kItemLeft = 10;
inline constexpr int kItemPitch = 28;
inline constexpr int kFirstAlarmItemTop = 80;
inline constexpr int kFirstSettingsItemTop = 204;
inline constexpr QRect kAlarmsHeading{16, 57, 150, 18};
inline constexpr QRect kSettingsHeading{16, 181, 150, 18};
inline constexpr QRect kLikeIcon{12, 15, 16, 16};
inline constexpr QRect kLikeText{34, 5, 140, 38};
inline constexpr QSize kMarkerSize{161, 29};
inline constexpr QSize kBadgeSize{30, 18};
inline constexpr int kBadgeRight = 6;   // gap between a badge and the item's right end

// Settings pages (4 to 8).
inline constexpr QRect kTop{182, 0, 481, 50};
inline constexpr QRect kPageTitle{195, 10, 450, 30};
inline constexpr QRect kPanelFrame{190, 50, 465, 356};
inline constexpr QRect kPage{200, 70, 445, 326};

// Alarm pages (1 to 3).
inline constexpr QRect kAlarmTop{196, 10, 455, 36};
inline constexpr QRect kAlarmHeader{212, 10, 380, 36};
inline constexpr QRect kWizardButton{619, 15, 26, 26};
inline constexpr QRect kAlarmList{197, 46, 453, 314};
inline constexpr QRect kAlarmLineLeft{196, 46, 1, 314};
inline constexpr QRect kAlarmLineRight{650, 46, 1, 314};
inline constexpr QRect kAlarmDown{196, 360, 455, 46};
inline constexpr QSize kAlarmButtonSize{110, 30};
inline constexpr int kAlarmButtonTop = 368;
inline constexpr int kAlarmButtonLefts[3] = {206, 324, 442};
inline constexpr int kAlarmButtonCaptionLeft = 32;

// Always there.
inline constexpr QRect kDown{165, 414, 498, 48};
inline constexpr QRect kOkButton{555, 423, 96, 30};

} // namespace tikvane::mainlayout
