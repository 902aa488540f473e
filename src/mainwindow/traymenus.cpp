/*
 * Builds the main tray menu and the middle-button menu as children of the main window, and routes
 * their items and the clock's mouse buttons to std::function hooks set by the wiring. The
 * quick-reminder items are added later by setQuickReminders, which also supplies the extra work
 * done each time either menu opens. A left click reads the click action from the shared settings
 * at every press, so a change on the Customizations page applies at the next click.
 */
#include "traymenus.h"

#include "app/settings.h"
#include "platform/desktopprograms.h"
#include "ui/named.h"

#include <QCursor>
#include <QMenu>

namespace tikvane {

namespace {
// Calls a hook only when it is set, so the items of unset hooks do nothing.
void run(const std::function<void()> &hook) {
    if (hook)
        hook();
}
} // namespace

TrayMenus::TrayMenus(QWidget &mainWindow, const TSettings &settings, DesktopPrograms &desktop)
    : QObject(&mainWindow), m_settings(settings), m_desktop(desktop) {
    setObjectName(QStringLiteral("TrayMenus"));
    // pmTrayMenu is built first because the message action below is parented to it and is deleted
    // with it.
    buildTrayMenu(mainWindow);
    pmMiddleTray = Named(QStringLiteral("pmMiddleTray"), new QMenu(&mainWindow));
    connect(pmMiddleTray, &QMenu::aboutToShow, this, &TrayMenus::pmMiddleTrayPopup);
    msgNoDateTimeSettings = Named(
        QStringLiteral("msgNoDateTimeSettings"),
        new QAction(QStringLiteral("The date and time settings of your desktop were not found. Install the settings "
                                   "of GNOME, KDE or Xfce, or set the time with your system's own tools."),
                    pmTrayMenu));
}

// Deleting the menus here also takes them out of the main window's children.
TrayMenus::~TrayMenus() {
    delete pmTrayMenu;
    delete pmMiddleTray;
}

void TrayMenus::buildTrayMenu(QWidget &mainWindow) {
    pmTrayMenu = Named(QStringLiteral("pmTrayMenu"), new QMenu(&mainWindow));
    auto item = [this](const char *name, const char *caption) {
        return Named(QLatin1String(name), pmTrayMenu->addAction(QLatin1String(caption)));
    };
    pmiMainDialog = item("pmiMainDialog", "Main Dialog...");
    pmTrayMenu->setDefaultAction(pmiMainDialog);   // shown bold
    pmTrayMenu->addSeparator();
    pmiNewAlarm = item("pmiNewAlarm", "New Alarm");
    pmiQuickReminder = Named(QStringLiteral("pmiQuickReminder"), new QMenu(QStringLiteral("Quick Reminder"), pmTrayMenu));
    pmTrayMenu->addMenu(pmiQuickReminder);
    pmiQuickReminder->setEnabled(false);   // until the quick reminders are built into it
    pmiCalendar = item("pmiCalendar", "Calendar");
    pmiRandomSkin = item("pmiRandomSkin", "Random Skin");
    pmiDateTime = item("pmiDateTime", "Date/Time Properties");
    pmTrayMenu->addSeparator();
    pmiExit = item("pmiExit", "Exit");
    pmiExit->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    pmiExit->setShortcutContext(Qt::WidgetShortcut);   // the text only; the window's Alt+F4 stays its own

    connect(pmTrayMenu, &QMenu::aboutToShow, this, &TrayMenus::pmTrayMenuPopup);
    connect(pmiMainDialog, &QAction::triggered, this, [this] { run(showMainWindow); });
    connect(pmiNewAlarm, &QAction::triggered, this, [this] {
        // Passes false for isModal.
        if (NewAlarmShow)
            NewAlarmShow(false);
    });
    connect(pmiCalendar, &QAction::triggered, this, [this] { run(showCalendar); });
    connect(pmiRandomSkin, &QAction::triggered, this, [this] { run(RandomSkin); });
    connect(pmiDateTime, &QAction::triggered, this, &TrayMenus::pmiDateTimeClick);
    connect(pmiExit, &QAction::triggered, this, [this] { run(Exit); });
}

void TrayMenus::setQuickReminders(QuickReminderHooks hooks) {
    m_quick = std::move(hooks);
    // The sub-menu is enabled only when a builder for it was given; the middle menu is filled
    // whenever its builder is set.
    if (m_quick.BuildMenu) {
        m_quick.BuildMenu(pmiQuickReminder);
        pmiQuickReminder->setEnabled(true);
    }
    if (m_quick.BuildMiddleMenu)
        m_quick.BuildMiddleMenu(pmMiddleTray);
}

void TrayMenus::TRAY_RIGHT_MOUSE_UP() { pmTrayMenu->popup(QCursor::pos()); }

void TrayMenus::TRAY_MIDDLE_MOUSE_DOWN() { pmMiddleTray->popup(QCursor::pos()); }

void TrayMenus::TRAY_LEFT_MOUSE_DOWN() {
    // Click holds a cbClick index; -1, or any value outside the five actions, falls to default and
    // does nothing.
    switch (m_settings.Click) {
    case kShowMainDialog:
        run(showMainWindow);
        break;
    case kShowCalendar:
        run(toggleCalendar);
        break;
    case kDateTimeProperties:
        // The same path as the tray item, including the message shown when no settings tool opens.
        pmiDateTimeClick();
        break;
    case kRandomSkin:
        run(RandomSkin);
        break;
    case kShowSystemCalendar:
        ShowSystemCalendar();
        break;
    default:   // no selection
        break;
    }
}

void TrayMenus::TrayIconClick() { run(showMainWindow); }

void TrayMenus::pmTrayMenuPopup() { run(m_quick.pmTrayMenuPopup); }

void TrayMenus::pmMiddleTrayPopup() { run(m_quick.pmMiddleTrayPopup); }

void TrayMenus::pmiDateTimeClick() {
    // The message text is taken from the action so that it follows the main window's language;
    // without a showMessage hook nothing is shown.
    if (!m_desktop.openDateTimeSettings() && showMessage)
        showMessage(msgNoDateTimeSettings->text());
}

void TrayMenus::ShowSystemCalendar() {
    // When no desktop calendar application opens, the program's own calendar is toggled instead.
    if (!m_desktop.openCalendarApplication())
        run(toggleCalendar);
}

} // namespace tikvane
