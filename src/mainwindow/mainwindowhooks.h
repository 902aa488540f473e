#pragma once
// What the main window asks of the other subsystems. The program's wiring
// sets these; an unset hook does nothing.

#include <QString>
#include <QUrl>
#include <functional>

class QWidget;

namespace tikvane {

// View modes of the alarm list, by page: 1 all, 2 only active, 3 only
// expired (inactive).
enum class AlarmView { All, OnlyActive, OnlyExpired };

// The alarm list on pages 1 to 3 and its controller.
struct AlarmListBinding {
    QWidget *view = nullptr;   // "lvAlarmList"
    std::function<void(AlarmView)> setViewMode;
    // The list refreshes itself every second only while the window is shown.
    std::function<void(bool visible)> setWindowVisible;
    // Each showing: every item refreshed, then sorted.
    std::function<void()> windowShown;
    std::function<void()> imgNewAlarmClick;
    std::function<void()> imgEditAlarmClick;
    std::function<void()> imgRemoveAlarmClick;
    // The Delete key on an alarm page: the selected alarm goes at once.
    std::function<void()> deleteKey;
    // Whether an alarm is selected: Edit and Remove act only then.
    std::function<bool()> hasSelection;
    std::function<void(int pixels)> scrollBy;
};

struct MainWindowHooks {
    // Skins page: previews held only while the window is shown.
    std::function<void(bool build)> BuildSkinPreviews;
    // Atomic Clock page opened: its three time labels are cleared.
    std::function<void()> atomicPageOpened;
    // Customizations page.
    std::function<void(int index)> cbClickChange;      // the clock gets the new click action
    std::function<void(bool on)> chbHourlyChimeClick;
    std::function<bool(QWidget *parent)> bOpenSoundClick;   // true when a sound was chosen
    // The alarm pages' extra menu.
    std::function<void()> showWizard;
    std::function<void(QWidget *parent)> pmiExportAlarmsClick;
    std::function<void(QWidget *parent)> pmiImportAlarmsClick;
    // Outside the program: links and folders in the desktop's opener,
    // questions in a message box. Tests replace them.
    std::function<void(const QUrl &)> openUrl;
    std::function<bool(QWidget *parent, const QString &caption, const QString &text)> askYesNo;
};

// The program makers' page of news and updates ("Like us").
inline constexpr char kMakersNewsPage[] = "https://tikvane.org/news";

} // namespace tikvane
