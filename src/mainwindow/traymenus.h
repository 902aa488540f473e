#pragma once
// The tray menu ("pmTrayMenu", the right button on the clock or the tray
// icon), the quick-reminder menu of the middle button ("pmMiddleTray"), and
// what a left click on the clock does (the click action chosen on the
// Customizations page, read at each click).

#include <QObject>
#include <functional>

class QAction;
class QMenu;
class QWidget;

namespace tikvane {

class DesktopPrograms;
struct TSettings;

class TrayMenus : public QObject {
    Q_OBJECT
public:
    // Click actions, the item indexes of "cbClick".
    enum ClickAction {
        kShowMainDialog = 0,
        kShowCalendar = 1,
        kDateTimeProperties = 2,
        kRandomSkin = 3,
        kShowSystemCalendar = 4,
    };

    // The menus are children of the main window, so its language section
    // translates them.
    TrayMenus(QWidget &mainWindow, const TSettings &settings, DesktopPrograms &desktop);
    ~TrayMenus() override;

    // Set by the wiring; an unset one does nothing.
    std::function<void()> showMainWindow;
    std::function<void(bool isModal)> NewAlarmShow;
    std::function<void()> showCalendar;     // opens it (tray "Calendar")
    std::function<void()> toggleCalendar;   // click action "Show calendar"
    std::function<void()> RandomSkin;
    std::function<void()> Exit;
    std::function<void(const QString &text)> showMessage;

    // The quick-reminder items of both menus, built by the alarm editor's
    // side: the "Quick Reminder" sub-menu, the middle menu, and their parts
    // of the two popup handlers.
    struct QuickReminderHooks {
        std::function<void(QMenu *quickReminder)> BuildMenu;
        std::function<void(QMenu *pmMiddleTray)> BuildMiddleMenu;
        std::function<void()> pmTrayMenuPopup;
        std::function<void()> pmMiddleTrayPopup;
    };
    void setQuickReminders(QuickReminderHooks hooks);

    // The clock's three buttons and the plain tray icon's left click.
    void TRAY_RIGHT_MOUSE_UP();
    void TRAY_LEFT_MOUSE_DOWN();
    void TRAY_MIDDLE_MOUSE_DOWN();
    void TrayIconClick();

    void pmTrayMenuPopup();
    void pmMiddleTrayPopup();
    void pmiDateTimeClick();
    // Click action 4: the desktop's calendar application, else ours.
    void ShowSystemCalendar();

    QMenu *pmTrayMenu;
    QAction *pmiMainDialog;
    QAction *pmiNewAlarm;
    QMenu *pmiQuickReminder;
    QAction *pmiCalendar;
    QAction *pmiRandomSkin;
    QAction *pmiDateTime;
    QAction *pmiExit;
    QMenu *pmMiddleTray;
    // Messages in the main window's language section.
    QAction *msgNoDateTimeSettings;

private:
    void buildTrayMenu(QWidget &mainWindow);

    const TSettings &m_settings;
    DesktopPrograms &m_desktop;
    QuickReminderHooks m_quick;
};

} // namespace tikvane
