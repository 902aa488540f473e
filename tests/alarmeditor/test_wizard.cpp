// The wizard's 34 presets, each applied to a new alarm in the editor as
// its row says, and the wizard window's categories.

#include "alarmui/alarmwizard.h"
#include "editorfixture.h"

#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <QTreeWidget>

namespace tikvane::test {
namespace {

// Holds the form values one preset should leave behind. The defaults are those of a new alarm, for
// the fields a preset does not set.
struct PresetRow {
    int code;
    const char *caption;
    int type;
    const char *icon;
    QTime time;             // the time picker afterwards
    int month = 1;          // January unless the row sets one
    int every = 30;         // regular count and unit
    int unit = ruMinutes;
    const char *days = "1111111";
    bool startConfirmed = false;
};

// A new alarm opens at 11:02 (the clock says 10:57:30).
const QTime kUnset(11, 2);

// Codes are grouped by hundreds: 0–9, 100–106, 200–208, 300–304 and 400–402. Regular presets keep
// kUnset because they leave the time picker alone. Only code 3 confirms a start time.
const PresetRow kRows[] = {
    {0, "Take a walk with the dog.", atDaily, "SMILE", QTime(19, 0)},
    {1, "Feed the pet.", atDaily, "HAMBURGER", QTime(9, 0)},
    {2, "Seasonal sales in the store.", atAnnualy, "STAR", QTime(12, 0), 4},
    {3, "Water the flowers.", atRegular, "HOME", kUnset, 1, 2, ruDays, "1111111", true},
    {4, "Do not miss the TV show/series.", atDaily, "KINO", QTime(12, 0)},
    {5, "Family holiday/anniversary.", atAnnualy, "SMILE", QTime(7, 0)},
    {6, "Birthdays.", atAnnualy, "SMILE", QTime(7, 0)},
    {7, "Periodically check the state of household equipment.", atMonthly, "HOME", QTime(9, 0)},
    {8, "Spring cleaning.", atMonthly, "HOME", QTime(12, 0)},
    {9, "Plant flowers/vegetables.", atAnnualy, "HOME", QTime(12, 0), 4},
    {100, "Periodic medications/vitamins.", atDaily, "HEALTH", QTime(9, 0)},
    {101, "Fitness and sports.", atDaily, "GYM", QTime(19, 0), 1, 30, ruMinutes, "1010100"},
    {102, "Do eye exercises.", atRegular, "HEALTH", kUnset, 1, 1, ruHours},
    {103, "Take a break from your computer.", atRegular, "HEALTH", kUnset, 1, 5, ruHours},
    {104, "Periodical medical examination.", atAnnualy, "HEALTH", QTime(9, 0)},
    {105, "Routine visit to the dentist.", atAnnualy, "HEALTH", QTime(9, 0)},
    {106, "Extend health insurance.", atAnnualy, "HEALTH", QTime(9, 0)},
    {200, "Lunch.", atDaily, "HAMBURGER", QTime(13, 0), 1, 30, ruMinutes, "1111100"},
    {201, "Time to go home.", atDaily, "HOME", QTime(19, 0), 1, 30, ruMinutes, "1111100"},
    {202, "Back up important data.", atMonthly, "WARNING", QTime(9, 0)},
    {203, "Periodic conferences.", atMonthly, "WORK", QTime(9, 0)},
    {204, "Calling customers.", atDaily, "PHONE2", QTime(10, 0), 1, 30, ruMinutes, "0010000"},
    {205, "Report on work.", atMonthly, "WORK", QTime(9, 0)},
    {206, "Salary.", atMonthly, "MONEY", QTime(16, 0)},
    {207, "Other periodical events.", atMonthly, "WORK", QTime(9, 0)},
    {208, "Renew domain name.", atAnnualy, "WARNING", QTime(9, 0)},
    {300, "Pay the rent.", atMonthly, "HOME", QTime(12, 0)},
    {301, "Pay for internet, TV, etc...", atMonthly, "MONEY", QTime(12, 0)},
    {302, "Tax on car.", atAnnualy, "CAR", QTime(9, 0)},
    {303, "Tax on home.", atAnnualy, "MONEY", QTime(9, 0)},
    {304, "Tax report.", atAnnualy, "WARNING", QTime(9, 0)},
    {400, "Car maintenance.", atAnnualy, "CAR", QTime(9, 0)},
    {401, "Extend insurance.", atAnnualy, "CAR", QTime(9, 0)},
    {402, "Renew a driver's license.", atOnce, "CAR", QTime(9, 0)},
};

// Builds the wizard over the fixture's editor. TearDown drops it before the base teardown, so the
// wizard never outlives the editor it was given.
class Wizard : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        wizard = std::make_unique<TfrmAlarmWizard>(*editor);
    }
    void TearDown() override {
        wizard.reset();
        EditorTest::TearDown();
    }
    // Calls the click slot directly with the preset's tree item, so no layout or mouse geometry is
    // needed.
    void click(int code) { wizard->CategoryButtonsButtonClicked(wizard->button(code)); }
    std::unique_ptr<TfrmAlarmWizard> wizard;
};

TEST_F(Wizard, ThirtyFourPresetsEachOpenANewAlarmAsTheirRowSays) {
    EXPECT_EQ(std::size(kRows), 34u);
    int buttons = 0;
    // Counts the preset items under all categories. Together with a non-null button for each of
    // the 34 distinct codes, this ties every button to a row.
    for (int c = 0; c < wizard->CategoryButtons->topLevelItemCount(); ++c)
        buttons += wizard->CategoryButtons->topLevelItem(c)->childCount();
    EXPECT_EQ(buttons, 34);

    for (const PresetRow &row : kRows) {
        SCOPED_TRACE(row.code);
        // Whatever the last preset left, each starts from a new alarm.
        edit([](AlarmFormValues &v) {
            v.annualMonth = 7;
            v.days = QStringLiteral("0000001");
        });
        ASSERT_NE(wizard->button(row.code), nullptr);
        EXPECT_EQ(wizard->button(row.code)->text(0), QLatin1String(row.caption));
        click(row.code);
        EXPECT_TRUE(editor->isVisible());
        EXPECT_FALSE(editor->isModal());
        // Every preset opens a new alarm, not an edit, in a window that does not block.
        EXPECT_FALSE(editor->isEditAlarm);
        const AlarmFormValues v = editor->formValues();
        EXPECT_EQ(v.type, row.type);
        EXPECT_EQ(editor->alarmTab()->alarmType(), row.type) << "its panels are shown";
        EXPECT_EQ(v.icon, QLatin1String(row.icon));
        EXPECT_EQ(v.message, QLatin1String(row.caption));
        EXPECT_EQ(v.time, row.time);
        EXPECT_EQ(v.annualMonth, row.month);
        EXPECT_EQ(v.regularCount, row.every);
        EXPECT_EQ(v.regularUnit, row.unit);
        EXPECT_EQ(v.days, QLatin1String(row.days));
        // Only code 3 marks its start as confirmed, with a start at 12:00.
        EXPECT_EQ(v.isEditedFromTime, row.startConfirmed);
        if (row.startConfirmed) {
            EXPECT_EQ(v.regularFromTime, QTime(12, 0));
        }
        EXPECT_FALSE(v.soundEnable);
        // Rejecting closes the editor without saving, so no alarm is stored while the rows are
        // checked.
        editor->reject();
    }
}

// Worked example: the clock says 10:57:30 on 10 June, so noon today has not passed yet. The first
// due time is therefore the start time itself, 12:00, with a repeat every 2 days.
TEST_F(Wizard, WaterTheFlowersStartsTodayAtNoon) {
    click(3);
    editor->bOKClick();
    ASSERT_NE(only(), nullptr);
    EXPECT_EQ(only()->tRegualarFromTime, EncodeDateTime(2024, 6, 10, 12, 0));
    EXPECT_EQ(only()->tRegular, 2);
    EXPECT_EQ(only()->tRegularUnits, ruDays);
    EXPECT_EQ(only()->DateTimeReal, EncodeDateTime(2024, 6, 10, 12, 0));
}

// At 10:57:30, 9:00 today is already past, so OK is refused with one "Incorrect time" error.
// Moving the date to 11 June makes 9:00 valid.
TEST_F(Wizard, ADriversLicenseAtNineIsInThePastAfterNine) {
    click(402);
    editor->bOKClick();
    EXPECT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.value(0).startsWith(QStringLiteral("Incorrect time|")));
    edit([](AlarmFormValues &v) { v.onceDate = QDate(2024, 6, 11); });
    editor->bOKClick();
    ASSERT_NE(only(), nullptr);
    EXPECT_EQ(only()->DateTimeAlarm, EncodeDateTime(2024, 6, 11, 9, 0));
}

TEST_F(Wizard, CategoriesStartWithHomeFamilyOpen) {
    QTreeWidget *list = wizard->CategoryButtons;
    ASSERT_EQ(list->topLevelItemCount(), 5);
    const QStringList names = {"Home/Family", "Health", "Work/Business", "Taxes/Bills", "Car"};
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(list->topLevelItem(c)->text(0), names[c]);
        // Only the first category, Home/Family, starts expanded.
        EXPECT_EQ(list->topLevelItem(c)->isExpanded(), c == 0);
    }
    EXPECT_EQ(wizard->size(), QSize(707, 422));
    EXPECT_EQ(wizard->windowTitle(), QStringLiteral("Wizard alarms"));
    EXPECT_TRUE(wizard->windowFlags() & Qt::WindowStaysOnTopHint);

    // A click on a category opens or closes it; the state outlives hiding.
    wizard->showWizard();
    const QRect health = list->visualItemRect(list->topLevelItem(1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, health.center());
    EXPECT_TRUE(list->topLevelItem(1)->isExpanded());
    // Closing only hides the wizard. The test then checks that expanded categories stay expanded
    // when it is shown again.
    wizard->close();
    wizard->showWizard();
    EXPECT_TRUE(list->topLevelItem(1)->isExpanded());
    EXPECT_TRUE(list->topLevelItem(0)->isExpanded());

    // A click on a preset button applies it; the wizard stays.
    const QRect tv = list->visualItemRect(wizard->button(4));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, tv.center());
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(wizard->isVisible());
    EXPECT_EQ(editor->formValues().message, QStringLiteral("Do not miss the TV show/series."));
}

TEST_F(Wizard, TheMessageIsTheCaptionAsShown) {
    // Replaces the caption of item 1 in category 0, which is preset code 1. The message must
    // follow the caption as shown, not the English text.
    ASSERT_TRUE(Localizer::instance().loadData(
        markerFile("[TfrmAlarmWizard]\nCategoryButtons.Categories(0).Items(1).Caption=Das Haustier füttern.\n")));
    Localizer::instance().localizeWindow(wizard.get());
    click(1);
    EXPECT_EQ(editor->formValues().message, QStringLiteral("Das Haustier füttern."));
}

} // namespace
} // namespace tikvane::test
