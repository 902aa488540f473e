// Quick reminders: the due time of each kind of item, the message, the
// window-less path and the editor path, and the two tray menus built by
// the one builder with their settings kept in step.

#include "alarmui/quickreminders.h"
#include "app/language.h"
#include "editorfixture.h"

#include <QCoreApplication>

#include <QAction>
#include <QListWidget>
#include <QMenu>

namespace tikvane::test {
namespace {

// Checks how quick reminders turn a menu item into an alarm. QuickReminderDue gives each kind of
// item its due time, and QuickReminderMessage builds the text from the caption in the current
// language. QuickReminders builds the main and middle tray menus; the middle menu copies the main
// menu's texts and ticks each time it opens. A triggered item either stores an alarm at once, when
// the don't-show-dialog setting is on, or opens the editor filled in. The fixture's clock reads
// 2024-06-10 10:57:30, as the expected due times show.
struct DueCase {
    QuickReminderKind kind;
    int tag;
    TDateTime now;
    TDateTime due;
};

TEST(QuickReminderDue, EachKindOfItem) {
    const TDateTime at1420 = EncodeDateTime(2024, 6, 10, 14, 20);
    // For At items, the tag is the hour; an hour not still ahead moves to the next day. At 14:20,
    // 14 gives tomorrow 14:00 and 15 gives today 15:00. 23:00 asked at 23:30 on 31 December gives
    // 1 January 23:00. Hours and Minutes add to the time and keep its seconds and milliseconds.
    // For example, 3 hours from 22:45:01 gives 01:45:01 the next day.
    const DueCase cases[] = {
        {QuickReminderKind::At, 14, at1420, EncodeDateTime(2024, 6, 11, 14, 0)},
        {QuickReminderKind::At, 15, at1420, EncodeDateTime(2024, 6, 10, 15, 0)},
        {QuickReminderKind::At, 1, at1420, EncodeDateTime(2024, 6, 11, 1, 0)},
        {QuickReminderKind::At, 0, at1420, EncodeDateTime(2024, 6, 11, 0, 0)},
        {QuickReminderKind::At, 23, EncodeDateTime(2024, 12, 31, 23, 30), EncodeDateTime(2025, 1, 1, 23, 0)},
        {QuickReminderKind::Hours, 24, EncodeDateTime(2024, 6, 10, 9, 30, 15), EncodeDateTime(2024, 6, 11, 9, 30, 15)},
        {QuickReminderKind::Hours, 3, EncodeDateTime(2024, 6, 10, 22, 45, 1), EncodeDateTime(2024, 6, 11, 1, 45, 1)},
        {QuickReminderKind::Minutes, 15, EncodeDateTime(2024, 6, 10, 9, 30, 15, 500), EncodeDateTime(2024, 6, 10, 9, 45, 15, 500)},
    };
    for (const DueCase &c : cases) {
        SCOPED_TRACE(c.tag);
        // Within a tenth of a second, so rounding in the encoded times does not fail an equal
        // match.
        EXPECT_NEAR(QuickReminderDue(c.kind, c.tag, c.now), c.due, 0.1 * kSecond);
    }
}

TEST(QuickReminderDue, MessagesUseTheCaptionAsShown) {
    EXPECT_EQ(QuickReminderMessage(QuickReminderKind::Minutes, QStringLiteral("15 min")),
              QStringLiteral("Quick Reminder in 15 min"));
    EXPECT_EQ(QuickReminderMessage(QuickReminderKind::Hours, QStringLiteral("2 Stunden")),
              QStringLiteral("Quick Reminder in 2 Stunden"));
    EXPECT_EQ(QuickReminderMessage(QuickReminderKind::At, QStringLiteral("01:00")),
              QStringLiteral("Quick Reminder at 01:00"));
    // The ampersand is dropped from the caption before it goes into the message.
    EXPECT_EQ(QuickReminderMessage(QuickReminderKind::Minutes, QStringLiteral("&5 min")),
              QStringLiteral("Quick Reminder in 5 min")) << "a desktop's keyboard marker is no part of it";
}

TEST(QuickReminderDue, MessagesFollowTheLanguagesWordOrder) {
    const auto language = [](const char *name) {
        // Reset before each load, so a phrase a file lacks is English, not left over from the
        // previous language.
        RuntimeStrings::resetToEnglish();
        LoadRuntimeStrings(QCoreApplication::applicationDirPath() + QStringLiteral("/Language/") + QLatin1String(name));
    };
    struct Case {
        const char *file;
        QuickReminderKind kind;
        const char *caption, *expected;
    };
    const Case cases[] = {
        {"English.lng", QuickReminderKind::Minutes, "15 min", "Quick Reminder in 15 min"},
        {"English.lng", QuickReminderKind::At, "01:00", "Quick Reminder at 01:00"},
        {"German.lng", QuickReminderKind::Hours, "2 Stunden", "Erinnerung in 2 Stunden"},
        {"German.lng", QuickReminderKind::At, "14:00", "Erinnerung um 14:00"},
        {"Russian.lng", QuickReminderKind::Minutes, "15 мин", "Напоминание через 15 мин"},
        {"Russian.lng", QuickReminderKind::At, "&14:00", "Напоминание в 14:00"},
    };
    for (const Case &c : cases) {
        language(c.file);
        EXPECT_EQ(QuickReminderMessage(c.kind, QString::fromUtf8(c.caption)), QString::fromUtf8(c.expected)) << c.file;
    }
    // The caption first; a template without its placeholder is not used.
    RuntimeStrings::resetToEnglish();
    // This template has its placeholder at the start, so the caption comes first.
    RuntimeStrings::setPhrase(lng_Quick_Reminder_In, QStringLiteral("%1 — erinnern"));
    // This template has no placeholder, so the English default is used instead, as the next line
    // expects.
    RuntimeStrings::setPhrase(lng_Quick_Reminder_At, QStringLiteral("Erinnerung"));
    EXPECT_EQ(QuickReminderMessage(QuickReminderKind::Minutes, QStringLiteral("5 Min.")), QStringLiteral("5 Min. — erinnern"));
    EXPECT_EQ(QuickReminderMessage(QuickReminderKind::At, QStringLiteral("09:00")), QStringLiteral("Quick Reminder at 09:00"));
    // Restores English for the tests that follow.
    RuntimeStrings::resetToEnglish();
}

class QuickReminderMenus : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        reminders = std::make_unique<QuickReminders>(*core, *editor);
        // The fixture's clock gives the due times the tests below expect.
        reminders->setClock(clock);
        // Set before building; the middle menu's disabled first item shows this title.
        main.setTitle(QStringLiteral("Quick Reminder"));
        reminders->BuildMenu(&main);
        reminders->BuildMiddleMenu(&middle);
    }
    void TearDown() override {
        reminders.reset();
        EditorTest::TearDown();
    }
    static QAction *item(QMenu *menu, const QString &caption) {
        // Returns the first action with exactly this text, or null if none has it.
        for (QAction *a : menu->actions())
            if (a->text() == caption)
                return a;
        return nullptr;
    }
    static QStringList captions(const QMenu *menu) {
        QStringList out;
        for (const QAction *a : menu->actions())
            out << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return out;
    }
    QMenu main, middle;
    std::unique_ptr<QuickReminders> reminders;
};

TEST_F(QuickReminderMenus, OneBuilderMakesBothMenus) {
    EXPECT_EQ(captions(&main), QStringList({"In", "At", "-", "Settings"}));
    EXPECT_EQ(captions(reminders->pmiIn),
              QStringList({"2 min", "5 min", "10 min", "15 min", "20 min", "30 min", "45 min", "55 min", "-", "1 hour",
                           "2 hours", "3 hours", "6 hours", "9 hours", "12 hours", "18 hours", "24 hours"}));
    const QStringList at = captions(reminders->pmiAt);
    // 24 hours plus one separator: 00:00 to 11:00 are indexes 0 to 11, the separator is 12, and
    // 23:00 is last at 24.
    EXPECT_EQ(at.size(), 25);
    EXPECT_EQ(at.first(), QStringLiteral("00:00"));
    EXPECT_EQ(at.value(12), QStringLiteral("-")) << "12:00 begins the second half";
    EXPECT_EQ(at.last(), QStringLiteral("23:00"));
    EXPECT_EQ(captions(reminders->pmiQRSettings),
              QStringList({"Enable sound for all Quick Reminders", "Don't show alarm dialog"}));
    EXPECT_EQ(main.findChild<QMenu *>(QStringLiteral("pmiIn")), reminders->pmiIn);
    EXPECT_NE(main.findChild<QAction *>(QStringLiteral("pmiQRSettingsSound")), nullptr);

    EXPECT_EQ(captions(&middle), QStringList({"Quick Reminder", "-", "In", "At", "-", "Settings"}));
    EXPECT_FALSE(middle.actions().first()->isEnabled());
    EXPECT_NE(middle.findChild<QAction *>(QStringLiteral("pmiQRSettingsDontShowAlarmDialog2")), nullptr);
}

TEST_F(QuickReminderMenus, TheMiddleMenuCopiesTheMainMenuWhenItOpens) {
    // As a language file would have it.
    reminders->pmiIn->setTitle(QStringLiteral("In…"));
    item(reminders->pmiIn, QStringLiteral("15 min"))->setText(QStringLiteral("15 Min."));
    main.setTitle(QStringLiteral("Schnellerinnerung"));
    reminders->pmMiddleTrayPopup();
    EXPECT_EQ(reminders->pmiIn2->title(), QStringLiteral("In…"));
    EXPECT_EQ(captions(reminders->pmiIn2), captions(reminders->pmiIn));
    EXPECT_EQ(captions(reminders->pmiAt2), captions(reminders->pmiAt));
    EXPECT_EQ(middle.actions().first()->text(), QStringLiteral("Schnellerinnerung"));

    // Both menus make the same reminder.
    core->settings.QRSettingsDontShowAlarmDialog = true;
    // With the setting on, each trigger stores an alarm at once, so two triggers give two alarms
    // with the edited caption.
    item(reminders->pmiIn2, QStringLiteral("15 Min."))->trigger();
    item(reminders->pmiIn, QStringLiteral("15 Min."))->trigger();
    ASSERT_EQ(alarms().Count(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(alarms().At(i).MessageAlarm, QStringLiteral("Quick Reminder in 15 Min."));
        EXPECT_NEAR(alarms().At(i).DateTimeAlarm, clock.now() + 15 * kMinute, 0.1 * kSecond);
    }
}

TEST_F(QuickReminderMenus, SettingsStayInStepAcrossBothMenus) {
    // Triggering a checkable item flips it; the setting follows, and the other menu's tick is
    // refreshed from it when that menu opens.
    reminders->pmiQRSettingsDontShowAlarmDialog2->trigger();   // ticked in the middle menu
    EXPECT_TRUE(core->settings.QRSettingsDontShowAlarmDialog);
    reminders->pmTrayMenuPopup();
    EXPECT_TRUE(reminders->pmiQRSettingsDontShowAlarmDialog->isChecked());
    EXPECT_FALSE(reminders->pmiQRSettingsSound->isChecked());

    reminders->pmiQRSettingsSound->trigger();   // and the other way round
    reminders->pmMiddleTrayPopup();
    EXPECT_TRUE(reminders->pmiQRSettingsSound2->isChecked());
    EXPECT_TRUE(core->settings.QRSettingsSound);
    reminders->pmiQRSettingsSound2->trigger();
    EXPECT_FALSE(reminders->pmiQRSettingsSound->isChecked());
    EXPECT_FALSE(core->settings.QRSettingsSound);
}

TEST_F(QuickReminderMenus, WithoutTheWindowTheReminderIsAddedAtOnce) {
    core->settings.QRSettingsDontShowAlarmDialog = true;
    // At 10:57:30, 15:00 is still ahead, so the alarm is due today.
    item(reminders->pmiAt, QStringLiteral("15:00"))->trigger();
    EXPECT_FALSE(editor->isVisible());
    const TAlarmRecord *r = only();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->TypeAlarm, atOnce);
    EXPECT_EQ(r->DateTimeAlarm, EncodeDateTime(2024, 6, 10, 15, 0));
    EXPECT_EQ(r->MessageAlarm, QStringLiteral("Quick Reminder at 15:00"));
    EXPECT_EQ(r->MessageIcon, QStringLiteral("CLOCK"));
    EXPECT_TRUE(r->isEnable && r->isAutoDelete && r->MessageEnable);
    EXPECT_FALSE(r->isEnableSound);
    EXPECT_TRUE(r->SoundFileName.isEmpty());

    core->settings.QRSettingsSound = true;
    // 10:57:30 plus 24 hours gives the next day at the same second. With the sound setting on, the
    // stored alarm gets Beep.mp3 until the message is closed.
    item(reminders->pmiIn, QStringLiteral("24 hours"))->trigger();
    ASSERT_EQ(alarms().Count(), 2);
    const TAlarmRecord &s = alarms().At(1);
    EXPECT_TRUE(s.isEnableSound);
    EXPECT_EQ(s.SoundFileName, QStringLiteral("Beep.mp3"));
    EXPECT_EQ(s.SoundSetting, 1) << "until the message is closed";
    EXPECT_EQ(s.DateTimeAlarm, EncodeDateTime(2024, 6, 11, 10, 57, 30));
    // Already written to the store, not only held in the list.
    EXPECT_TRUE(store().contains("MessageAlarm=Quick Reminder in 24 hours"));
}

TEST_F(QuickReminderMenus, ByDefaultTheEditorOpensFilledIn) {
    // Default settings open the editor instead; 10:57:30 plus 2 hours fills in 12:57:30 today.
    item(reminders->pmiIn, QStringLiteral("2 hours"))->trigger();
    ASSERT_TRUE(editor->isVisible());
    EXPECT_FALSE(editor->isModal());
    const AlarmFormValues v = editor->formValues();
    EXPECT_EQ(v.type, atOnce);
    EXPECT_EQ(v.time, QTime(12, 57, 30));
    EXPECT_EQ(v.onceDate, QDate(2024, 6, 10));
    EXPECT_TRUE(v.isAutoDelete);
    EXPECT_EQ(v.message, QStringLiteral("Quick Reminder in 2 hours"));
    EXPECT_EQ(v.icon, QStringLiteral("CLOCK"));
    EXPECT_TRUE(v.soundEnable) << "whatever the sound setting says";
    EXPECT_EQ(v.repeat, SoundRepeat::UntilClosed);
    EXPECT_EQ(v.listSound, QStringLiteral("Beep.mp3"));
    EXPECT_TRUE(editor->soundTab()->lvSound->isEnabled());
    EXPECT_EQ(alarms().Count(), 0) << "nothing is saved before OK";

    editor->bOKClick();
    const TAlarmRecord *r = only();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->DateTimeAlarm, EncodeDateTime(2024, 6, 10, 12, 57, 30));
    EXPECT_EQ(r->SoundFileName, QStringLiteral("Beep.mp3"));
    EXPECT_TRUE(r->isAutoDelete);
}

TEST_F(QuickReminderMenus, AtAnHourThatPassedGoesToTomorrowInTheEditorToo) {
    // 09:00 has passed at 10:57:30, so the date is 11 June; OK then saves without an error.
    item(reminders->pmiAt, QStringLiteral("09:00"))->trigger();
    const AlarmFormValues v = editor->formValues();
    EXPECT_EQ(v.onceDate, QDate(2024, 6, 11));
    EXPECT_EQ(v.time, QTime(9, 0));
    editor->bOKClick();
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_NE(only(), nullptr);
}

} // namespace
} // namespace tikvane::test
