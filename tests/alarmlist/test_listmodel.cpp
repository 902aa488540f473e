// The list's model with no window at all: order, filter, selection,
// counts and repeated identifiers.

#include "alarmui/alarmlistmodel.h"
#include "listfixture.h"

#include <QApplication>

using namespace tikvane;
using namespace tikvane::test;

namespace {

// Fixture with one model and no view. SetUp demands an application without widgets, so a widget
// left by an earlier test cannot be blamed on the model in TearDown.
class ListModelTest : public ::testing::Test {
protected:
    AlarmListModel model;
    // Taken once per test, so every offset below is measured from the same instant.
    const TDateTime now = ListNow();

    void SetUp() override { ASSERT_TRUE(QApplication::allWidgets().isEmpty()); }
    void TearDown() override { EXPECT_TRUE(QApplication::allWidgets().isEmpty()) << "the model made a widget"; }
    void add(const TItemData &d) { model.add(d); }
};

// Builds a normal item and sets dtRemind, the snooze time; the cases below pass 0 where there is
// no snooze.
TItemData Snoozed(const QString &id, TDateTime due, bool on, TDateTime remind, int type = atOnce) {
    TItemData d = Item(id, due, on, type);
    d.dtRemind = remind;
    return d;
}

TEST_F(ListModelTest, SortsFiltersAndKeepsTheSelectionShown) {
    add(Item("late", now + 0.5));
    add(Item("off", now + 0.3, false));
    add(Item("early", now + 0.1));
    // add only appends: nothing is ordered until sort(now) is called.
    EXPECT_EQ(model.shownIds(), QStringList({"late", "off", "early"})) << "unsorted until asked";
    // Ordered by time: early 0.1, off 0.3, late 0.5; the switched-off alarm keeps its place by
    // time.
    model.sort(now);
    EXPECT_EQ(model.shownIds(), QStringList({"early", "off", "late"}));
    EXPECT_EQ(model.indexOf("late"), 2);

    // select reports true only when the selection changes, so selecting the same id again gives
    // false.
    EXPECT_TRUE(model.select("off"));
    EXPECT_FALSE(model.select("off"));
    model.setViewMode(vmOnlyActive);
    // filter takes the moment, because whether an alarm is active depends on it.
    model.filter(now);
    EXPECT_EQ(model.shownIds(), QStringList({"early", "late"}));
    EXPECT_EQ(model.selectedId(), "") << "a selection out of sight goes";
    // An item the filter hides cannot be selected.
    EXPECT_FALSE(model.select("off"));
    EXPECT_TRUE(model.select("late"));
    // Removing the selected item also clears the selection; a second removal finds nothing and
    // returns false.
    ASSERT_TRUE(model.remove("late"));
    EXPECT_EQ(model.selectedId(), "");
    EXPECT_FALSE(model.remove("late"));
}

// Alarms due at the same moment keep the order they had, through every
// sort, also when another one moves past them.
TEST_F(ListModelTest, AlarmsDueTogetherKeepTheirOrder) {
    // c, a and b share the due time now + 0.2, so only a stable sort keeps them in the order they
    // were added.
    for (const char *id : {"c", "a", "b"})
        add(Item(id, now + 0.2));
    add(Item("moving", now + 0.1));
    add(Item("d", now + 0.2));
    model.sort(now);
    EXPECT_EQ(model.shownIds(), QStringList({"moving", "c", "a", "b", "d"}));
    // edit replaces the item by id; at now + 0.3 "moving" passes the whole group while the group
    // keeps its order.
    model.edit(Item("moving", now + 0.3));
    model.sort(now);
    EXPECT_EQ(model.shownIds(), QStringList({"c", "a", "b", "d", "moving"}));
    // "a" alone moves ahead to now + 0.1; c, b and d close up behind it in their old order.
    model.edit(Item("a", now + 0.1));
    model.sort(now);
    EXPECT_EQ(model.shownIds(), QStringList({"a", "c", "b", "d", "moving"}));
}

// A snooze still to come makes an alarm active, whatever its type and
// switch; one that has rung (or is due this moment) does not.
TEST_F(ListModelTest, APendingSnoozeCountsAsActiveForEveryType) {
    // Each case holds a trace label, the item and whether it counts as active at now.
    struct Case {
        const char *id;
        TItemData item;
        bool active;
    };
    const Case cases[] = {
        {"once off, snoozed", Snoozed("a", now - 0.1, false, now + 3 * kMinute), true},
        {"once on, due passed, snoozed", Snoozed("b", now - 0.1, true, now + 3 * kMinute), true},
        {"daily on, snoozed", Snoozed("c", now + 0.9, true, now + kMinute, atDaily), true},
        {"hourly off, snoozed", Snoozed("d", now + 0.01, false, now + kMinute, atHourly), true},
        {"regular off, snooze rang", Snoozed("e", now + 0.2, false, now - kMinute, atRegular), false},
        {"once off, snooze due now", Snoozed("f", now - 0.1, false, now), false},
        {"once off, no snooze", Snoozed("g", now + 0.1, false, 0), false},
        {"once on, no snooze", Snoozed("h", now + 0.1, true, 0), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        // A fresh model per case, so counts and filters see only this one item.
        AlarmListModel one;
        one.add(c.item);
        const TItemCounts counts = one.counts(now);
        EXPECT_EQ(counts.ActiveItems, c.active ? 1 : 0);
        EXPECT_EQ(counts.InactiveItems, c.active ? 0 : 1);
        // Both filters must agree with the counts: the item shows in exactly one of the two views.
        one.setViewMode(vmOnlyActive);
        one.filter(now);
        EXPECT_EQ(one.shownCount(), c.active ? 1 : 0);
        one.setViewMode(vmOnlyExpired);
        one.filter(now);
        EXPECT_EQ(one.shownCount(), c.active ? 0 : 1);
    }
}

// Repeated identifiers: every lookup, edit and removal takes the first in
// list order, also after a sort has changed which one that is.
TEST_F(ListModelTest, ARepeatedIdentifierIsTheFirstInListOrder) {
    // Two items share the id "x"; sInfo tells them apart in the checks.
    add(Item("x", now + 0.2, true, atOnce, "second"));
    add(Item("y", now + 0.3));
    add(Item("x", now + 0.1, true, atOnce, "first"));
    EXPECT_EQ(model.find("x")->sInfo, "second") << "before the sort, the one added first";
    // The sort puts the "first" x at now + 0.1 ahead of the other at now + 0.2, so lookups now
    // reach it.
    model.sort(now);
    EXPECT_EQ(model.find("x")->sInfo, "first");
    EXPECT_EQ(model.indexOf("x"), 0);

    // Only the first x changes. At now + 0.15 it still sorts ahead of the other, so row 0 holds
    // the edited item without a new sort.
    model.edit(Item("x", now + 0.15, true, atOnce, "first, edited"));
    EXPECT_EQ(model.item(0).sInfo, "first, edited");
    EXPECT_EQ(model.item(1).sInfo, "second");

    // remove drops only the first match, and the remaining x moves up to index 0.
    ASSERT_TRUE(model.remove("x"));
    ASSERT_NE(model.find("x"), nullptr);
    EXPECT_EQ(model.find("x")->sInfo, "second");
    EXPECT_EQ(model.indexOf("x"), 0);
    ASSERT_TRUE(model.remove("x"));
    EXPECT_EQ(model.find("x"), nullptr);
    EXPECT_EQ(model.shownIds(), QStringList({"y"}));
    model.clear();
    EXPECT_EQ(model.count(), 0);
    EXPECT_EQ(model.find("y"), nullptr);
}

} // namespace
