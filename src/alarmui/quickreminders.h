#pragma once
// Quick reminders: one-time alarms in two clicks from the tray menus, in N
// minutes, in N hours or at a full hour. One builder makes the items of
// both tray menus (the main menu and the middle-click menu); the two
// settings ("Enable sound for all Quick Reminders", "Don't show alarm
// dialog") are kept in step across both and in the settings record.

#include "common/clock.h"

#include <QObject>
#include <QString>

class QAction;
class QMenu;

namespace tikvane {

class AppCore;
class TfrmAlarmDialog;

enum class QuickReminderKind { Minutes, Hours, At };

// When the clicked item's reminder is due: minutes and hours from now (the
// seconds stay), "At" today at that hour, or tomorrow when it has passed.
TDateTime QuickReminderDue(QuickReminderKind kind, int tag, TDateTime now);
// "Quick Reminder in 15 min", "Quick Reminder at 01:00": the leading words
// are fixed, the caption follows the menu's language.
QString QuickReminderMessage(QuickReminderKind kind, const QString &caption);

class QuickReminders : public QObject {
    Q_OBJECT
public:
    QuickReminders(AppCore &core, TfrmAlarmDialog &editor, QObject *parent = nullptr);

    // Tests hand in their own clock.
    void setClock(const IClock &clock) { m_clock = &clock; }

    // Fills the main menu's "Quick Reminder" sub-menu: "In", "At", a
    // separator and "Settings".
    void BuildMenu(QMenu *quickReminder);
    // Fills the middle-click menu: its title, "In", "At" and "Settings".
    void BuildMiddleMenu(QMenu *pmMiddleTray);
    // The quick-reminder part of each menu's popup handler.
    void pmTrayMenuPopup();
    void pmMiddleTrayPopup();

    void pmiQuickReminderMinClick(QAction *item);
    void pmiQuickReminderHoursClick(QAction *item);
    void pmiQuickReminderTimeClick(QAction *item);
    void pmiQRSettingsSoundClick();
    void pmiQRSettingsDontShowAlarmDialogClick();
    void pmiQRSettingsSound2Click();
    void pmiQRSettingsDontShowAlarmDialog2Click();

    QMenu *pmiIn = nullptr;
    QMenu *pmiAt = nullptr;
    QMenu *pmiQRSettings = nullptr;
    QAction *pmiQRSettingsSound = nullptr;
    QAction *pmiQRSettingsDontShowAlarmDialog = nullptr;
    QAction *pmiMiddleTitle = nullptr;
    QMenu *pmiIn2 = nullptr;
    QMenu *pmiAt2 = nullptr;
    QMenu *pmiQRSettings2 = nullptr;
    QAction *pmiQRSettingsSound2 = nullptr;
    QAction *pmiQRSettingsDontShowAlarmDialog2 = nullptr;

private:
    QAction *addReminderItem(QMenu *menu, const QString &caption, QuickReminderKind kind, int tag);
    void fillIn(QMenu *menu);
    void fillAt(QMenu *menu);
    void copyItems(const QMenu *from, QMenu *to);
    QMenu *buildSettings(QMenu *parent, const char *menuName, const char *soundName, const char *dialogName,
                         QAction *&sound, QAction *&dialog);
    void reminderClicked(QAction *item);
    void settingClicked(QAction *item);
    void showChecks();

    AppCore &m_core;
    TfrmAlarmDialog &m_editor;
    QMenu *m_quickReminder = nullptr;   // the main menu's "Quick Reminder"
    const IClock *m_clock = &SystemClock::instance();
};

} // namespace tikvane
