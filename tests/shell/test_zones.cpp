// The zone list and the Time Zones page.

#include "shellfixture.h"
#include "shell/timezonespage.h"
#include "shell/trayclock.h"
#include "shell/zonelist.h"

#include <QCheckBox>
#include <QCollator>
#include <QComboBox>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QTest>

using namespace tikvane;
using namespace tikvane::test;

namespace {

TEST(ZoneList, DisplayNamesShowTheStandardOffset) {
    // The offset in seconds becomes signed hours and minutes: 19800 s is 5 h 30 min, giving
    // UTC+05:30, and -12600 s gives UTC-03:30. Zero is shown with a plus sign.
    EXPECT_EQ(ZoneDisplayName("Europe/Berlin", 3600), "(UTC+01:00) Europe/Berlin");
    EXPECT_EQ(ZoneDisplayName("Asia/Kolkata", 19800), "(UTC+05:30) Asia/Kolkata");
    EXPECT_EQ(ZoneDisplayName("America/St_Johns", -12600), "(UTC-03:30) America/St_Johns");
    EXPECT_EQ(ZoneDisplayName("UTC", 0), "(UTC+00:00) UTC");
}

// The names differ only by case after a shared prefix. They must come out in descending order
// under a case-insensitive English collation, with each id following its own name.
TEST(ZoneList, SortedDescendingIgnoringCase) {
    const TZoneList list = TZoneList::FromEntries(
        {{"a", "(UTC+01:00) b"}, {"b", "(UTC+01:00) C"}, {"c", "(UTC+01:00) a"}, {"d", "(UTC+01:00) B2"}},
        QLocale(QLocale::English));
    EXPECT_EQ(list.displayNames(),
              (QStringList{"(UTC+01:00) C", "(UTC+01:00) B2", "(UTC+01:00) b", "(UTC+01:00) a"}));
    // ids() stays parallel to displayNames(): "b" carries "C" and "d" carries "B2". An index
    // picked in a box therefore maps to the matching id.
    EXPECT_EQ(list.ids(), (QList<QByteArray>{"b", "d", "a", "c"}));
}

TEST(ZoneList, SystemZonesUseTheirStandardOffsetAllYear) {
    // In July Berlin is on summer time; the name keeps the standard offset.
    const TZoneList list = TZoneList::Build(QDateTime(QDate(2024, 7, 1), QTime(12, 0), Qt::UTC),
                                            QLocale(QLocale::English));
    EXPECT_GT(list.count(), 100);
    EXPECT_TRUE(list.displayNames().contains("(UTC+01:00) Europe/Berlin"));
    EXPECT_TRUE(list.displayNames().contains("(UTC-05:00) America/New_York"));
    for (const QByteArray &id : list.ids())
        EXPECT_FALSE(id.startsWith("UTC+") || id.startsWith("UTC-")) << id.constData();
    const QStringList names = list.displayNames();
    QCollator collator(QLocale(QLocale::English));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Every neighbouring pair must compare greater than or equal, which is the same descending
    // order checked across the whole system list.
    for (int i = 1; i < names.size(); ++i)
        ASSERT_GE(collator.compare(names[i - 1], names[i]), 0) << names[i - 1].toStdString() << " before " << names[i].toStdString();
}

class ZonesPageTest : public ::testing::Test {
protected:
    // The clock's hooks are replaced: loadComponent hands out a RecordingClock that writes into
    // calls. Tests read what the clock was told through calls.last and calls.count.
    void SetUp() override {
        skins = dir.path() + "/";
        MakeSkin(skins, "new10");
        clock = std::make_unique<TTrayClock>(settings, skins);
        clock->loadComponent = [this] { return std::make_unique<RecordingClock>(calls); };
        clock->findClockWindow = [] { return true; };
        clock->showMessage = [](const QString &) {};
        // zoneCount reports three zones, matching the three names filled into the lists below.
        clock->zoneCount = [] { return 3; };
        clock->ClockSkinPath = skins + "new10";
        page = std::make_unique<TTimeZonesPage>(settings, *clock);
        // The names are given already in descending order, as a zone list would produce them.
        page->FillTimeZoneLists({"(UTC+02:00) Z", "(UTC+01:00) Y", "(UTC+00:00) X"});
    }
    QTemporaryDir dir;
    QString skins;
    TSettings settings;
    ClockCalls calls;
    std::unique_ptr<TTrayClock> clock;
    std::unique_ptr<TTimeZonesPage> page;
};

TEST_F(ZonesPageTest, FreshSettingsShowBothClocksOffOnTheFirstZone) {
    page->LoadFromSettings();
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(page->chbShowTimeZone[i]->isChecked());
        EXPECT_EQ(page->cbTimeZone[i]->currentIndex(), 0);
        EXPECT_TRUE(page->chbShowZDate[i]->isChecked());
        EXPECT_EQ(page->cbTimeZone[i]->count(), 3);
        EXPECT_EQ(page->cbTimeZone[i]->maxVisibleItems(), 16);
    }
    EXPECT_EQ(page->edPrefix[0]->text(), "Clock1");
    EXPECT_EQ(page->edPrefix[1]->text(), "Clock2");
    EXPECT_EQ(page->objectName(), "pnTimeZone");
    // The controls without a text of their own; the shipped language files
    // reach the others by name (tests/language).
    for (const char *name : {"gbTimeZone1", "cbTimeZone1", "gbTimeZone2", "cbTimeZone2"})
        EXPECT_NE(page->findChild<QWidget *>(name), nullptr) << name;
}

TEST_F(ZonesPageTest, StoredIndexBeyondTheListLeavesNoSelectionAndPassesNoZone) {
    // Index 7 lies beyond the three entries. The box shows no selection and the clock receives
    // kNoZone, while the in-range index 2 passes through unchanged.
    settings.ItemZone1 = 7;
    settings.ItemZone2 = 2;
    page->LoadFromSettings();
    EXPECT_EQ(page->cbTimeZone[0]->currentIndex(), -1);
    EXPECT_EQ(page->cbTimeZone[1]->currentIndex(), 2);
    ASSERT_TRUE(clock->RunTrayClock(true));
    EXPECT_EQ(calls.last.zone[0], kNoZone);
    EXPECT_EQ(calls.last.zone[1], 2);
    EXPECT_EQ(settings.ItemZone1, 7);   // kept until the user picks a zone
    // Picking a zone writes its index to the settings and passes it straight to the running clock.
    page->cbTimeZone[0]->setCurrentIndex(1);
    EXPECT_EQ(settings.ItemZone1, 1);
    EXPECT_EQ(calls.last.zone[0], 1);
}

TEST_F(ZonesPageTest, TypingADisplayNameUpdatesTheClockAtEveryKeystroke) {
    page->LoadFromSettings();
    ASSERT_TRUE(clock->RunTrayClock(true));
    page->edPrefix[0]->clear();
    // The count is taken after clear(), so it measures only the five keystrokes, each of which
    // must cause exactly one Restart.
    const int before = calls.count("Restart");
    QTest::keyClicks(page->edPrefix[0], "PARIS");
    EXPECT_EQ(calls.count("Restart"), before + 5);
    EXPECT_EQ(calls.last.prefix[0], "PARIS");
    EXPECT_EQ(settings.Prefix1, "PARIS");
}

TEST_F(ZonesPageTest, CheckBoxesReachTheClock) {
    page->LoadFromSettings();
    ASSERT_TRUE(clock->RunTrayClock(true));
    // A click flips the stored state: ShowZone2 starts off and turns on, ShowZDate1 starts on and
    // turns off. Both the setting and the last clock call must show the new value.
    page->chbShowTimeZone[1]->click();
    EXPECT_TRUE(calls.last.showZone[1]);
    EXPECT_TRUE(settings.ShowZone2);
    page->chbShowZDate[0]->click();
    EXPECT_FALSE(calls.last.showZoneDate[0]);
    EXPECT_FALSE(settings.ShowZDate1);
}

} // namespace

namespace {

// Part of a zone's name, typed in any case, offers the zones containing it;
// picking one sets the clock's zone. Text that names no zone never does.
TEST_F(ZonesPageTest, TypingPartOfAZoneNameFindsIt) {
    // Sorted descending, Kolkata is entry 0, Berlin entry 1 and Pago_Pago entry 2.
    page->FillTimeZoneLists({"(UTC+05:30) Asia/Kolkata", "(UTC+01:00) Europe/Berlin", "(UTC-11:00) Pacific/Pago_Pago"});
    page->LoadFromSettings();
    page->show();
    QComboBox *box = page->cbTimeZone[0];
    box->setFocus();
    ASSERT_TRUE(box->isEditable());
    box->lineEdit()->clear();
    // The lowercase "berl" must match only the Berlin entry, regardless of case.
    QTest::keyClicks(box->lineEdit(), "berl");
    QAbstractItemView *offered = box->completer()->popup();
    ASSERT_TRUE(offered->isVisible());
    ASSERT_EQ(box->completer()->completionCount(), 1);
    EXPECT_EQ(box->completer()->currentCompletion(), "(UTC+01:00) Europe/Berlin");
    // Down highlights the single completion and Return accepts it, selecting entry 1 and storing
    // it as ItemZone1.
    QTest::keyClick(offered, Qt::Key_Down);
    QTest::keyClick(offered, Qt::Key_Return);
    EXPECT_EQ(box->currentIndex(), 1);
    EXPECT_EQ(settings.ItemZone1, 1);

    // Nonsense typed and confirmed: the chosen zone stays and its name
    // comes back.
    box->lineEdit()->clear();
    QTest::keyClicks(box->lineEdit(), "xyzzy");
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    // Processing events lets any queued handling of the confirmed text run before the checks.
    QApplication::processEvents();
    EXPECT_EQ(box->currentIndex(), 1);
    EXPECT_EQ(box->lineEdit()->text(), "(UTC+01:00) Europe/Berlin");
    EXPECT_EQ(box->count(), 3) << "nothing typed becomes a zone";
}

TEST(ZoneList, FindsAZoneByItsId) {
    const TZoneList list = TZoneList::FromEntries({{"Europe/Berlin", "(UTC+01:00) Europe/Berlin"},
                                                   {"Asia/Kolkata", "(UTC+05:30) Asia/Kolkata"}},
                                                  QLocale(QLocale::English));
    // indexOf looks up the id in the sorted order: "(UTC+05:30)" sorts above "(UTC+01:00)"
    // descending, so Kolkata is 0 and Berlin is 1. An unknown id gives -1.
    EXPECT_EQ(list.indexOf("Europe/Berlin"), 1);
    EXPECT_EQ(list.indexOf("Asia/Kolkata"), 0);
    EXPECT_EQ(list.indexOf("Mars/Olympus"), -1);
}

// The system may name its zone by an alias the list lacks.
TEST(ZoneList, FindsTheSystemsZoneByAnAliasToo) {
    const TZoneList list = TZoneList::FromEntries({{"Europe/Berlin", "(UTC+01:00) Europe/Berlin"},
                                                   {"UTC", "(UTC+00:00) UTC"},
                                                   {"Asia/Kolkata", "(UTC+05:30) Asia/Kolkata"}},
                                                  QLocale(QLocale::English));
    // An id present in the list must give the same index as indexOf. The aliases Etc/UTC and
    // Asia/Calcutta must land on UTC and Asia/Kolkata, and an unknown zone must give -1.
    EXPECT_EQ(list.indexOfZoneLike("Europe/Berlin"), list.indexOf("Europe/Berlin"));
    EXPECT_EQ(list.indexOfZoneLike("Etc/UTC"), list.indexOf("UTC"));
    EXPECT_EQ(list.indexOfZoneLike("Asia/Calcutta"), list.indexOf("Asia/Kolkata")) << "same offsets all year";
    EXPECT_EQ(list.indexOfZoneLike("Mars/Olympus"), -1);
}

} // namespace
