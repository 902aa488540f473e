#pragma once
// The user's options: one record the windows bind to. The settings store
// loads it from and saves it to "settings.ini" (section "Options").
// List choices are item indexes; -1 means "no selection".

#include <QString>
#include <climits>
#include <QStringList>

namespace tikvane {

// A window position the settings file does not hold (the window chooses one).
inline constexpr int kNoSavedPosition = INT_MIN;

struct TSettings {
    // Taskbar clock skin and calendar skin (folder names).
    QString sCurrentSkinName = QStringLiteral("new10");   // "SkinName"
    QString CalendarSkin = QStringLiteral("Black");       // "CalendarSkin"

    // Calendar window.
    bool CalendarOnTop = false;
    int CalendarX = 0;   // kNoSavedPosition until the calendar was first placed
    int CalendarY = 0;
    bool isVisibleAtStart = false;     // read from "CalendarShow"
    bool CalendarVisibleNow = false;   // written as "CalendarShow"
    bool ShowWeekNumber = false;
    bool ShowDaysFromNextPrevMonth = true;
    int CalendarTransparent = 0;       // 0, 20, 40, 60 or 80

    // Taskbar clock.
    int TypeBackground = 0;            // 0 default, 1 transparent, 2 colour
    quint32 BackgroundColor = 0;       // 0x00BBGGRR
    int BackgroundTransparent = 100;   // opacity percentage
    bool ShowBorder = true;
    bool EnableTrayClock = true;
    bool ShowDate = true;
    bool WeekShow = true;
    bool ShowSeconds = false;
    bool ShowMem = false;
    bool EnglishTime = false;          // default from LocaleUses12Hour()
    bool UpTime = false;               // "Mode" == 1

    // Quick reminders.
    bool QRSettingsSound = false;
    bool QRSettingsDontShowAlarmDialog = false;

    // Zone clocks: indexes into the time-zone list.
    int ItemZone1 = 0;
    int ItemZone2 = 0;
    QString Prefix1 = QStringLiteral("Clock1");
    QString Prefix2 = QStringLiteral("Clock2");
    bool ShowZone1 = false;
    bool ShowZone2 = false;
    bool ShowZDate1 = true;
    bool ShowZDate2 = true;

    // Hourly chime.
    bool Chimes = false;
    QString HourlySound = QStringLiteral("Chime.mp3");

    // Program.
    bool Startup = true;
    bool OnTop = true;
    int Language = 0;                  // 0 "Automatic"
    int Click = 0;
    int ActivePage = 5;
    bool isShowAlarmWizardMessage = true;
    // Players that are playing pause while an alarm rings, and play on.
    bool PauseMediaWhileRinging = true;

    // Internet time.
    QStringList Servers;               // items of the server list (servers.ini)

    // Items of the language list: "Automatic", then one name per ".lng"
    // file; "Language" is an index into it.
    QStringList Languages;
    int Server = 0;
    int Every = 0;

    bool operator==(const TSettings &) const = default;
};

} // namespace tikvane
