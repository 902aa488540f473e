// Opening the editor on an existing alarm and saving it again: every field
// makes the round trip, the identifier stays, the snooze goes, a regular
// alarm keeps its start, and new identifiers never meet an existing alarm
// or section.

#include "alarms/alarmsection.h"
#include "editorfixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace tikvane::test {
namespace {

// Every key as the store writes it.
QMap<QByteArray, QByteArray> stored(const TAlarmRecord &r, const QString &scratch) {
    // Writes the record into a scratch INI file through the store's own writer. It then reads back
    // each store key from the section named after the record's id, so the comparison sees exactly
    // the text the store would hold.
    IniFile file(scratch);
    WriteAlarmSection(file, r);
    QMap<QByteArray, QByteArray> keys;
    for (const QByteArray &key : AlarmStoreKeys())
        keys.insert(key, file.readString(r.id.toUtf8(), key));
    return keys;
}

// Fixture for opening stored alarms in the editor and saving them again.
class EditorLoad : public EditorTest {
protected:
    QString ownSound;

    void SetUp() override {
        EditorTest::SetUp();
        // Creates a real sound file in the config folder, with a space in its name. An own-file
        // sound has to exist before OK accepts it, as the StoredSoundNames test shows for a
        // missing one.
        ownSound = config.filePath(QStringLiteral("my wake-up.wav"));
        ASSERT_TRUE(WriteBytes(ownSound, "RIFF"));
    }

    // A Once alarm with every field away from its default.
    std::unique_ptr<TAlarmRecord> onceWithEverything() const {
        auto r = std::make_unique<TAlarmRecord>();
        r->id = QStringLiteral("31337");
        r->isEnable = true;
        r->isAutoDelete = true;
        r->isWakeUp = true;
        r->DateTimeAlarm = EncodeDateTime(2024, 6, 12, 8, 15);
        // Only the time of day of these two values counts for the active window; the date part is
        // a fixed base.
        r->DateTimeAfter = DateAndTime(QDate(1899, 12, 30), QTime(8, 0));
        r->DateTimeBefore = DateAndTime(QDate(1899, 12, 30), QTime(18, 30));
        r->TypeAlarm = atOnce;
        r->tHourlyMin = 17;
        r->tDaily = QStringLiteral("1010100");
        r->tDayofMonth = 15;
        r->tAnnualyDay = 29;
        r->tAnnualyMonth = 2;
        r->tRegular = 45;
        r->tRegularUnits = ruHours;
        r->MessageEnable = true;
        r->MessageAlarm = QStringLiteral("Pack the bags\r\nand water the plants");
        r->MessageIcon = QStringLiteral("STAR");
        r->ShowCountdown = true;
        r->isEnableSound = true;
        r->SoundFileName = ownSound;
        r->SoundSetting = 0;
        r->SoundTimes = 7;
        r->SoundPause = 12;
        r->isSoundVolume = true;
        r->SoundVolume = 80;
        r->SoundFade = 5;
        r->isActions = true;
        r->isOpenFile = false;
        r->isShutdown = true;
        r->FileForOpen = QStringLiteral("/usr/bin/true");
        r->FileParam = QStringLiteral("--verbose");
        r->FileWindowStyle = 2;
        r->ShutdownAction = 2;
        r->isShutdownForce = true;
        return r;
    }

    // A regular alarm, switched off, with its window, a list sound and an
    // open action.
    std::unique_ptr<TAlarmRecord> regularWithEverything() const {
        auto r = std::make_unique<TAlarmRecord>();
        r->id = QStringLiteral("4711");
        r->isEnable = false;
        r->TypeAlarm = atRegular;
        r->tRegular = 45;
        r->tRegularUnits = ruMinutes;
        r->tRegualarFromTime = EncodeDateTime(2024, 6, 1, 6, 30);
        r->isEnableAfterBefore = true;
        r->DateTimeAfter = DateAndTime(QDate(1899, 12, 30), QTime(9, 0));
        r->DateTimeBefore = DateAndTime(QDate(1899, 12, 30), QTime(17, 0));
        r->tHourlyMin = 3;
        r->tDaily = QStringLiteral("0000011");
        r->tDayofMonth = 2;
        r->tAnnualyDay = 3;
        r->tAnnualyMonth = 12;
        r->MessageEnable = true;
        r->MessageAlarm = QStringLiteral("Stretch");
        r->MessageIcon = QStringLiteral("GYM");
        r->isEnableSound = true;
        r->SoundFileName = QStringLiteral("Marimba.wav");
        r->SoundSetting = 1;
        // 255 is the largest repetition count the store takes (see
        // RepetitionsAndPauseFitTheirByteInTheStore).
        r->SoundTimes = 255;
        r->SoundPause = 0;
        r->SoundVolume = 100;
        r->isActions = true;
        r->isOpenFile = true;
        r->FileForOpen = QStringLiteral("/usr/bin/xmessage");
        r->FileParam = QStringLiteral("hello");
        r->FileWindowStyle = 1;
        r->ShutdownAction = 4;
        return r;
    }

    // Opens the alarm, presses OK, and compares every stored key.
    void roundTrip(std::unique_ptr<TAlarmRecord> original, const QMap<QByteArray, QByteArray> &changed) {
        const QString id = original->id;
        const auto before = stored(*original, config.filePath(QStringLiteral("before.ini")));
        alarms().AddAlarm(*original);
        QWidget mainWindow;
        // The main window is a local and lives only during this call, long enough for the modality
        // check.
        editor->setModalOver(&mainWindow);
        editor->EditAlarmShow(id);
        ASSERT_TRUE(editor->isVisible());
        EXPECT_EQ(editor->windowModality(), Qt::WindowModal) << "editing is modal over the main window";
        editor->bOKClick();
        // Any validation error would stop the save, so the messages are printed and the test stops
        // here.
        ASSERT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
        const TAlarmRecord *saved = only();
        ASSERT_NE(saved, nullptr);
        const auto after = stored(*saved, config.filePath(QStringLiteral("after.ini")));
        for (const QByteArray &key : AlarmStoreKeys()) {
            if (key == "DateTimeReal")
                continue;   // computed again by the collection
            // The expected value is either the override from changed or the value before the round
            // trip.
            const QByteArray expected = changed.value(key, before.value(key));
            EXPECT_EQ(after.value(key), expected) << key.constData();
        }
    }
};

TEST_F(EditorLoad, EveryFieldOfAOnceAlarmMakesTheRoundTrip) {
    // Saving a Once alarm writes its regular start as "0"; every other key keeps its text.
    roundTrip(onceWithEverything(), {{"tRegualarFromTime", "0"}});
}

TEST_F(EditorLoad, EveryFieldOfARegularAlarmMakesTheRoundTripAndItKeepsItsStart) {
    // The clock value is formatted the way the store writes doubles: 'g' with 15 significant
    // digits.
    const QByteArray now = QByteArray::number(clock.now(), 'g', 15);
    // A regular alarm's own date is the moment it was saved; its start stays.
    roundTrip(regularWithEverything(), {{"DateTimeAlarm", now}});
    EXPECT_EQ(only()->tRegualarFromTime, EncodeDateTime(2024, 6, 1, 6, 30));
}

// Opening the start panel, setting 07:00 on 2 June 2024 and pressing the panel's OK, then the
// editor's OK, stores that moment as the new start.
TEST_F(EditorLoad, TheStartPanelChangesARegularAlarmsStart) {
    alarms().AddAlarm(*regularWithEverything());
    editor->EditAlarmShow(QStringLiteral("4711"));
    AlarmTab *tab = editor->alarmTab();
    // The alarm loads switched off, and its settings stay disabled until it is switched on.
    tab->SetAlarmEnabled(true);
    tab->bRegularFromTime->click();
    EXPECT_TRUE(tab->pnFromTimeRegularAlarm->isVisible());
    tab->dtRegularFromTime->setTime(QTime(7, 0));
    tab->dtRegularFromDate->setDate(QDate(2024, 6, 2));
    tab->bOKFromTime->click();
    EXPECT_FALSE(tab->pnFromTimeRegularAlarm->isVisible());
    editor->bOKClick();
    ASSERT_NE(only(), nullptr);
    EXPECT_EQ(only()->tRegualarFromTime, EncodeDateTime(2024, 6, 2, 7, 0));
}

// Whatever the month, the start panel's date shows whole, year included.
TEST_F(EditorLoad, TheStartPanelShowsEveryMonthsDateWhole) {
    alarms().AddAlarm(*regularWithEverything());
    editor->EditAlarmShow(QStringLiteral("4711"));
    AlarmTab *tab = editor->alarmTab();
    tab->SetAlarmEnabled(true);
    tab->bRegularFromTime->click();
    ASSERT_TRUE(tab->pnFromTimeRegularAlarm->isVisible());
    // Flushes pending layout requests so the date field has its final width before it is measured.
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QLineEdit *field = tab->dtRegularFromDate->findChild<QLineEdit *>();
    ASSERT_NE(field, nullptr);
    for (int month = 1; month <= 12; ++month) {
        tab->dtRegularFromDate->setDate(QDate(2026, month, 28));
        const QString shown = field->text();
        ASSERT_TRUE(shown.endsWith(QStringLiteral("2026"))) << shown.toStdString();
        // The line edit keeps two pixels a side for itself.
        EXPECT_LE(field->fontMetrics().horizontalAdvance(shown) + 4, field->contentsRect().width())
            << shown.toStdString();
    }
    EXPECT_TRUE(tab->rect().contains(tab->pnFromTimeRegularAlarm->geometry())) << "the panel stays on the tab";
}

// Editing keeps id "31337" and clears the snooze set by RemindMeLater. It draws no new
// identifiers: the three queued draws are all still there afterwards. The store keeps exactly one
// section for the alarm, with a zero remind time.
TEST_F(EditorLoad, EditingKeepsTheIdentifierAndClearsTheSnooze) {
    auto r = onceWithEverything();
    // A bare name means the sound comes from the list, so OK does not refuse it as a missing own
    // file.
    r->SoundFileName = QStringLiteral("Beep.mp3");
    alarms().AddAlarm(*r);
    ASSERT_TRUE(alarms().RemindMeLater(QStringLiteral("31337"), 10, 0).done());
    ASSERT_NE(alarms().ReadAlarm(QStringLiteral("31337"))->DateTimeAlarmRemind, 0);
    draws = {1, 2, 3};

    editor->EditAlarmShow(QStringLiteral("31337"));
    edit([](AlarmFormValues &v) { v.message = QStringLiteral("Changed"); });
    editor->bOKClick();
    const TAlarmRecord *saved = only();
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->id, QStringLiteral("31337"));
    EXPECT_EQ(saved->DateTimeAlarmRemind, 0);
    EXPECT_EQ(saved->MessageAlarm, QStringLiteral("Changed"));
    EXPECT_EQ(draws.size(), 3) << "editing draws no identifier";
    EXPECT_EQ(store().count("[31337]"), 1);
    EXPECT_TRUE(store().contains("DateTimeAlarmRemind=0"));

    // A new alarm after it draws a fresh one.
    editor->NewAlarmShow(true);
    editor->bOKClick();
    // The new alarm takes the first queued draw, 1, as its identifier.
    EXPECT_EQ(alarms().Count(), 2);
    EXPECT_NE(alarms().IdToIndex(QStringLiteral("1")), -1);
}

// Each draw is checked against the collection and against the sections in the store file. For the
// new alarm, 31337 is taken by an alarm and 5 by a section appended after loading; 77 is free,
// because "[077]" is a different section name. For the quick reminder the same draws run again:
// 31337 and 5 are still taken, 77 now belongs to the new alarm, and 6 is used.
TEST_F(EditorLoad, NewIdentifiersMissEveryAlarmAndEverySectionOfTheStore) {
    alarms().AddAlarm(*onceWithEverything());   // "31337"
    // Sections the collection never loaded: written after the load, and one
    // it skips.
    QByteArray text = store();
    text += "\n[5]\nisEnable=1\n[077]\nMessageAlarm=kept\n";
    ASSERT_TRUE(WriteBytes(storePath(), text));
    draws = {31337, 5, 77, 6};

    editor->NewAlarmShow(true);
    editor->bOKClick();
    EXPECT_NE(alarms().IdToIndex(QStringLiteral("77")), -1) << "077 is a section of its own";
    draws = {31337, 5, 77, 6};
    editor->AddQuickReminder(clock.now() + kHour, QStringLiteral("Tea"), false);
    EXPECT_NE(alarms().IdToIndex(QStringLiteral("6")), -1);
    // The appended sections survive the saves: "[5]" appears once, and "[077]" keeps its key
    // unchanged.
    const QByteArray after = store();
    EXPECT_EQ(after.count("[5]"), 1);
    EXPECT_TRUE(after.contains("[077]\nMessageAlarm=kept")) << "untouched";
}

// If the alarm is deleted from the collection while its editor is open, OK writes it back under
// the same id with the edited message.
TEST_F(EditorLoad, AnAlarmDeletedWhileBeingEditedIsNotLost) {
    alarms().AddAlarm(*onceWithEverything());
    editor->EditAlarmShow(QStringLiteral("31337"));
    edit([](AlarmFormValues &v) { v.message = QStringLiteral("Still wanted"); });
    ASSERT_TRUE(alarms().DeleteAlarm(QStringLiteral("31337")).done());   // e.g. fired and removed itself
    editor->bOKClick();
    ASSERT_NE(only(), nullptr);
    EXPECT_EQ(only()->id, QStringLiteral("31337"));
    EXPECT_EQ(only()->MessageAlarm, QStringLiteral("Still wanted"));
}

// Opening an alarm "switched on" from the list ticks the enable box in the form only. The stored
// alarm stays off until OK. After reject it is still off; after a second open with a new date and
// OK, it is on.
TEST_F(EditorLoad, SwitchedOnFromTheListTheAlarmIsOnOnlyAfterOk) {
    auto r = onceWithEverything();
    r->isEnable = false;
    // The date is in the past, so the second open sets a new Once date before OK.
    r->DateTimeAlarm = EncodeDateTime(2024, 6, 9, 8, 0);   // past
    alarms().AddAlarm(*r);
    editor->EditAlarmShowSwitchedOn(QStringLiteral("31337"));
    ASSERT_TRUE(editor->isVisible());
    EXPECT_TRUE(editor->alarmTab()->chbEnableAlarm->isChecked());
    EXPECT_TRUE(editor->alarmTab()->dtTime->isEnabled());
    EXPECT_FALSE(alarms().ReadAlarm(QStringLiteral("31337"))->isEnable) << "untouched until OK";
    editor->reject();
    EXPECT_FALSE(alarms().ReadAlarm(QStringLiteral("31337"))->isEnable);

    editor->EditAlarmShowSwitchedOn(QStringLiteral("31337"));
    edit([](AlarmFormValues &v) { v.onceDate = QDate(2024, 6, 12); });
    editor->bOKClick();
    ASSERT_TRUE(errors.isEmpty());
    EXPECT_TRUE(alarms().ReadAlarm(QStringLiteral("31337"))->isEnable);
}

// An id not in the collection leaves the editor hidden and not in edit mode.
TEST_F(EditorLoad, AnUnknownAlarmOpensNothing) {
    editor->EditAlarmShow(QStringLiteral("404"));
    EXPECT_FALSE(editor->isVisible());
    EXPECT_FALSE(editor->isEditAlarm);
}

// stored is the sound name as held in the record; ownFile is whether the editor should treat it as
// a file path rather than a list entry.
struct SoundName {
    const char *stored;
    bool ownFile;
};
// Names the case in test lists: the default would dump its bytes, pointers included.
void PrintTo(const SoundName &c, std::ostream *os) { *os << c.stored; }

class StoredSoundNames : public EditorLoad, public ::testing::WithParamInterface<SoundName> {};

// A stored name containing a slash or backslash is shown as an own file. OK refuses it, since the
// file does not exist, and switches to tab 1. A bare name selects the list entry, matched
// regardless of case ("harp.MP3" selects "Harp.mp3"), and the list's spelling is what is saved.
TEST_P(StoredSoundNames, ANameWithADirectorySeparatorIsAnOwnFile) {
    const SoundName &c = GetParam();
    auto r = onceWithEverything();
    r->SoundFileName = QLatin1String(c.stored);
    alarms().AddAlarm(*r);
    editor->EditAlarmShow(QStringLiteral("31337"));
    SoundTab *tab = editor->soundTab();
    EXPECT_EQ(tab->isSoundFromList, !c.ownFile);
    if (c.ownFile) {
        EXPECT_EQ(tab->edAlarmSound->text(), QLatin1String(c.stored));
        // The file is not there: OK refuses while the sound is on.
        editor->bOKClick();
        EXPECT_EQ(errors, QStringList{QStringLiteral("Error|Music file for alarm not exists")});
        EXPECT_EQ(currentTab(), 1);
    } else {
        ASSERT_EQ(tab->lvSound->selectedItems().size(), 1);
        EXPECT_EQ(tab->lvSound->selectedItems().first()->text(), QStringLiteral("Harp.mp3"));
        editor->bOKClick();
        EXPECT_EQ(only()->SoundFileName, QStringLiteral("Harp.mp3"));
    }
}

INSTANTIATE_TEST_SUITE_P(Editor, StoredSoundNames,
                         ::testing::Values(SoundName{"C:\\Music\\wake.mp3", true}, SoundName{"/home/u/gone.mp3", true},
                                           SoundName{"Harp.mp3", false}, SoundName{"harp.MP3", false}));

} // namespace
} // namespace tikvane::test
