/*
 * Builds the quick-reminder items of both tray menus and acts on their clicks. Each reminder
 * action carries its tag in data() and its kind in a dynamic property, which is all
 * reminderClicked needs to compute the due time and message. The middle menu's items are copied
 * from the main menu at each middle popup, so its captions follow the main menu's current texts.
 * The settings actions of both menus write straight into the core's settings record, and
 * showChecks mirrors the record back into every check mark.
 */
#include "quickreminders.h"

#include "alarmdialog.h"
#include "app/appcore.h"
#include "app/runtimestrings.h"

#include <QAction>
#include <QMenu>

namespace tikvane {

namespace {

// Dynamic property name holding the QuickReminderKind as an int.
const char kKindProperty[] = "quickReminderKind";

struct InItem {
    const char *caption;
    QuickReminderKind kind;
    int tag;
};
// Fixed items of the "In" menus: caption, kind and the number of minutes or hours.
constexpr InItem kInItems[] = {
    {"2 min", QuickReminderKind::Minutes, 2},     {"5 min", QuickReminderKind::Minutes, 5},
    {"10 min", QuickReminderKind::Minutes, 10},   {"15 min", QuickReminderKind::Minutes, 15},
    {"20 min", QuickReminderKind::Minutes, 20},   {"30 min", QuickReminderKind::Minutes, 30},
    {"45 min", QuickReminderKind::Minutes, 45},   {"55 min", QuickReminderKind::Minutes, 55},
    {"1 hour", QuickReminderKind::Hours, 1},      {"2 hours", QuickReminderKind::Hours, 2},
    {"3 hours", QuickReminderKind::Hours, 3},     {"6 hours", QuickReminderKind::Hours, 6},
    {"9 hours", QuickReminderKind::Hours, 9},     {"12 hours", QuickReminderKind::Hours, 12},
    {"18 hours", QuickReminderKind::Hours, 18},   {"24 hours", QuickReminderKind::Hours, 24},
};

// The caption as shown, without the keyboard markers a desktop may add.
QString plainCaption(QString text) {
    // A doubled ampersand stands for a literal one: it is parked as \x01 while single markers are
    // removed, so "&15 min" gives "15 min" and "R&&D" gives "R&D".
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text;
}

// An action without the property reads as 0, which is Minutes.
QuickReminderKind kindOf(const QAction *item) { return QuickReminderKind(item->property(kKindProperty).toInt()); }

} // namespace

TDateTime QuickReminderDue(QuickReminderKind kind, int tag, TDateTime now) {
    switch (kind) {
    // The seconds of now are kept: at 10:20:45, a tag of 15 gives 10:35:45.
    case QuickReminderKind::Minutes: return now + tag * 60 * kSecond;
    case QuickReminderKind::Hours: return now + tag * kHour;
    case QuickReminderKind::At: break;
    }
    // "At" takes today's date at the tag's hour; when that moment has passed, adding 1.0 day gives
    // the same hour tomorrow. At 14:30 a tag of 9 gives 09:00 tomorrow and a tag of 16 gives 16:00
    // today; at exactly 09:00:00 a tag of 9 stays today.
    const DateTimeParts today = DecodeDateTime(now);
    const TDateTime at = EncodeDateTime(today.year, today.month, today.day, tag);
    return now > at ? at + 1.0 : at;
}

QString QuickReminderMessage(QuickReminderKind kind, const QString &caption) {
    const bool at = kind == QuickReminderKind::At;
    const QString item = plainCaption(caption);
    const QString builtIn = (at ? QStringLiteral("Quick Reminder at ") : QStringLiteral("Quick Reminder in ")) + item;
    // The built-in English text is handed to RuntimeStrings::phraseOr as the alternative to the
    // translated phrase with the cleaned caption filled in.
    return RuntimeStrings::phraseOr(at ? lng_Quick_Reminder_At : lng_Quick_Reminder_In, {item}, builtIn);
}

QuickReminders::QuickReminders(AppCore &core, TfrmAlarmDialog &editor, QObject *parent)
    : QObject(parent), m_core(core), m_editor(editor) {}

QAction *QuickReminders::addReminderItem(QMenu *menu, const QString &caption, QuickReminderKind kind, int tag) {
    // The lambda captures the action itself, so one slot serves every item and reads the tag and
    // kind back from it.
    QAction *item = menu->addAction(caption);
    item->setData(tag);
    item->setProperty(kKindProperty, int(kind));
    connect(item, &QAction::triggered, this, [this, item] { reminderClicked(item); });
    return item;
}

void QuickReminders::fillIn(QMenu *menu) {
    for (const InItem &in : kInItems) {
        // The hours begin a column of their own in the menu's design.
        if (in.kind == QuickReminderKind::Hours && in.tag == 1)
            menu->addSeparator();
        addReminderItem(menu, QLatin1String(in.caption), in.kind, in.tag);
    }
}

void QuickReminders::fillAt(QMenu *menu) {
    // Twenty-four items, 00:00 to 23:00, with a separator before 12:00; the tag is the hour
    // itself.
    for (int hour = 0; hour < 24; ++hour) {
        if (hour == 12)
            menu->addSeparator();
        addReminderItem(menu, QStringLiteral("%1:00").arg(hour, 2, 10, QLatin1Char('0')), QuickReminderKind::At, hour);
    }
}

// The two checkable actions are handed back through the references, so the caller's member
// pointers are set and settingClicked can tell which action was clicked.
QMenu *QuickReminders::buildSettings(QMenu *parent, const char *menuName, const char *soundName, const char *dialogName,
                                     QAction *&sound, QAction *&dialog) {
    QMenu *settings = parent->addMenu(QStringLiteral("Settings"));
    settings->setObjectName(QLatin1String(menuName));
    sound = settings->addAction(QStringLiteral("Enable sound for all Quick Reminders"));
    sound->setObjectName(QLatin1String(soundName));
    sound->setCheckable(true);
    dialog = settings->addAction(QStringLiteral("Don't show alarm dialog"));
    dialog->setObjectName(QLatin1String(dialogName));
    dialog->setCheckable(true);
    for (QAction *item : {sound, dialog})
        connect(item, &QAction::triggered, this, [this, item] { settingClicked(item); });
    return settings;
}

void QuickReminders::BuildMenu(QMenu *quickReminder) {
    m_quickReminder = quickReminder;
    pmiIn = quickReminder->addMenu(QStringLiteral("In"));
    pmiIn->setObjectName(QStringLiteral("pmiIn"));
    fillIn(pmiIn);
    pmiAt = quickReminder->addMenu(QStringLiteral("At"));
    pmiAt->setObjectName(QStringLiteral("pmiAt"));
    fillAt(pmiAt);
    quickReminder->addSeparator();
    pmiQRSettings = buildSettings(quickReminder, "pmiQRSettings", "pmiQRSettingsSound", "pmiQRSettingsDontShowAlarmDialog",
                                  pmiQRSettingsSound, pmiQRSettingsDontShowAlarmDialog);
    showChecks();
}

void QuickReminders::BuildMiddleMenu(QMenu *pmMiddleTray) {
    pmiMiddleTitle = pmMiddleTray->addAction(QStringLiteral("Quick Reminder"));
    pmiMiddleTitle->setObjectName(QStringLiteral("pmiQuickReminderTitle"));
    pmiMiddleTitle->setEnabled(false);
    pmMiddleTray->addSeparator();
    pmiIn2 = pmMiddleTray->addMenu(QStringLiteral("In"));
    pmiIn2->setObjectName(QStringLiteral("pmiIn2"));
    fillIn(pmiIn2);
    pmiAt2 = pmMiddleTray->addMenu(QStringLiteral("At"));
    pmiAt2->setObjectName(QStringLiteral("pmiAt2"));
    fillAt(pmiAt2);
    pmMiddleTray->addSeparator();
    pmiQRSettings2 = buildSettings(pmMiddleTray, "pmiQRSettings2", "pmiQRSettingsSound2",
                                   "pmiQRSettingsDontShowAlarmDialog2", pmiQRSettingsSound2,
                                   pmiQRSettingsDontShowAlarmDialog2);
    showChecks();
}

void QuickReminders::copyItems(const QMenu *from, QMenu *to) {
    // clear drops the previous copies, so repeated popups do not pile up items; each copy gets its
    // own connection through addReminderItem.
    to->clear();
    for (const QAction *item : from->actions()) {
        if (item->isSeparator())
            to->addSeparator();
        else
            addReminderItem(to, item->text(), kindOf(item), item->data().toInt());
    }
}

void QuickReminders::pmMiddleTrayPopup() {
    // Does nothing until BuildMiddleMenu has run, and copies nothing until BuildMenu has run too.
    if (!pmiIn2)
        return;
    if (pmiIn) {
        // The middle menu speaks the main menu's language.
        if (m_quickReminder)
            pmiMiddleTitle->setText(m_quickReminder->title());
        pmiIn2->setTitle(pmiIn->title());
        pmiAt2->setTitle(pmiAt->title());
        pmiQRSettings2->setTitle(pmiQRSettings->title());
        pmiQRSettingsSound2->setText(pmiQRSettingsSound->text());
        pmiQRSettingsDontShowAlarmDialog2->setText(pmiQRSettingsDontShowAlarmDialog->text());
        copyItems(pmiIn, pmiIn2);
        copyItems(pmiAt, pmiAt2);
    }
    showChecks();
}

void QuickReminders::pmTrayMenuPopup() { showChecks(); }

// Each pointer is checked because either menu may not be built yet; both copies of a setting
// always show the record's value.
void QuickReminders::showChecks() {
    const TSettings &s = m_core.settings;
    for (QAction *sound : {pmiQRSettingsSound, pmiQRSettingsSound2})
        if (sound)
            sound->setChecked(s.QRSettingsSound);
    for (QAction *dialog : {pmiQRSettingsDontShowAlarmDialog, pmiQRSettingsDontShowAlarmDialog2})
        if (dialog)
            dialog->setChecked(s.QRSettingsDontShowAlarmDialog);
}

void QuickReminders::settingClicked(QAction *item) {
    // The record is written with the other settings, not at the click.
    TSettings &s = m_core.settings;
    // Any action other than the two sound actions is taken as the dialog setting; isChecked
    // already holds the toggled state when triggered fires.
    if (item == pmiQRSettingsSound || item == pmiQRSettingsSound2)
        s.QRSettingsSound = item->isChecked();
    else
        s.QRSettingsDontShowAlarmDialog = item->isChecked();
    showChecks();
}

// These need their menu built; trigger toggles the check and emits triggered, so they reach
// settingClicked just as a menu click does.
void QuickReminders::pmiQRSettingsSoundClick() { pmiQRSettingsSound->trigger(); }
void QuickReminders::pmiQRSettingsDontShowAlarmDialogClick() { pmiQRSettingsDontShowAlarmDialog->trigger(); }
void QuickReminders::pmiQRSettingsSound2Click() { pmiQRSettingsSound2->trigger(); }
void QuickReminders::pmiQRSettingsDontShowAlarmDialog2Click() { pmiQRSettingsDontShowAlarmDialog2->trigger(); }

// All three go through reminderClicked; the kind is read from the action, not from which handler
// was called.
void QuickReminders::pmiQuickReminderMinClick(QAction *item) { reminderClicked(item); }
void QuickReminders::pmiQuickReminderHoursClick(QAction *item) { reminderClicked(item); }
void QuickReminders::pmiQuickReminderTimeClick(QAction *item) { reminderClicked(item); }

void QuickReminders::reminderClicked(QAction *item) {
    const QuickReminderKind kind = kindOf(item);
    // The time comes from m_clock, so a clock set through setClock also decides the due time.
    const TDateTime due = QuickReminderDue(kind, item->data().toInt(), m_clock->now());
    const QString message = QuickReminderMessage(kind, item->text());
    const TSettings &s = m_core.settings;
    // With the dialog skipped, the reminder goes straight to AddQuickReminder with the sound
    // setting; the editor path below ignores that setting.
    if (s.QRSettingsDontShowAlarmDialog) {
        m_editor.AddQuickReminder(due, message, s.QRSettingsSound);
        return;
    }
    // The editor path always has the sound on; the user confirms or cancels.
    // An editor already open keeps what the user typed there.
    if (!m_editor.NewAlarmShow(false))
        return;
    // Starts from what the form already holds, so only the fields set below change.
    AlarmFormValues v = m_editor.formValues();
    v.timeDate = ToQDate(due);
    v.time = TimeOfDay(due);
    v.onceDate = v.timeDate;
    v.isAutoDelete = true;
    v.message = message;
    v.soundEnable = true;
    v.repeat = SoundRepeat::UntilClosed;
    v.soundFromList = true;
    v.listSound = QStringLiteral("Beep.mp3");   // selected when the list has it
    m_editor.setFormValues(v);
}

} // namespace tikvane
