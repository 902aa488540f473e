#pragma once
// The plain tray icon that stands in when the skinned clock cannot run.
// Its full menus come with the main window; until then it offers a new
// alarm, the quick reminders, the calendar and a way to quit.

#include <QObject>
#include <functional>

class QSystemTrayIcon;
class QMenu;

namespace tikvane {

class TrayIcon : public QObject {
    Q_OBJECT
public:
    explicit TrayIcon(QObject *parent = nullptr);
    ~TrayIcon() override;

    void show();
    void hide();
    // The same menu at the mouse pointer (right click on the clock).
    void popupMenu();

    std::function<void()> onNewAlarm;
    std::function<void()> onCalendar;
    std::function<void()> onExit;
    // Run each time the menu opens.
    std::function<void()> onMenuPopup;

    // The "Quick Reminder" sub-menu, filled by the quick reminders.
    QMenu *quickReminderMenu() const { return m_quickReminder; }

private:
    QSystemTrayIcon *m_icon = nullptr;
    QMenu *m_menu = nullptr;
    QMenu *m_quickReminder = nullptr;
};

} // namespace tikvane
