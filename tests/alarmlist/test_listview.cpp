// The list on its own: order, filters, counts, selection, mouse, keys,
// accessibility, and that only what is on screen is drawn.

#include "listfixture.h"

#include <QAccessible>
#include <QMenu>
#include <QPaintEvent>
#include <QSignalSpy>
#include <QTest>

using namespace tikvane;
using namespace tikvane::test;

namespace {

// Row centre and switch of a shown row, in viewport coordinates.
QPoint Body(const TmmAlarmListView &view, int row) { return view.rowRect(row).topLeft() + QPoint(120, 26); }
// Both offsets are measured from the row's top-left corner, so they follow scrolling. The
// mouse-down test reads Body's offset (120, 26) back as item coordinates.
QPoint Switch(const TmmAlarmListView &view, int row) { return view.rowRect(row).topLeft() + QPoint(22, 27); }

TEST_F(ListViewTest, SortsByTheEarlierOfDueTimeAndSnooze) {
    // The second argument of AddItem chooses whether the list is sorted right after the add; with
    // false the item waits unsorted.
    view.AddItem(Item("late", ListNow() + 0.5), true);
    view.AddItem(Item("early", ListNow() + 0.1), true);
    TItemData snoozed = Item("snoozed", EncodeDateTime(2024, 6, 11, 10, 0));
    snoozed.dtRemind = EncodeDateTime(2024, 6, 10, 10, 5);
    // The remind time lies almost a day before this alarm's own due time, and that earlier time is
    // what puts it first.
    view.AddItem(snoozed, true);
    EXPECT_EQ(shown(), QStringList({"snoozed", "early", "late"}));
    EXPECT_EQ(view.IdToIndex("early"), 1);
    // IdToIndex gives -1 for an id that is not in the list.
    EXPECT_EQ(view.IdToIndex("missing"), -1);
}

TEST_F(ListViewTest, EqualKeysKeepTheirOrderThroughEverySort) {
    // Five equal keys added out of alphabetical order; a stable sort must leave them in the order
    // they were added.
    for (const char *id : {"c", "a", "d", "b", "e"})
        view.AddItem(Item(id, ListNow() + 0.25), false);
    view.AddItem(Item("first", ListNow() + 0.1), false);
    // Sorting five times checks that repeated sorts keep the order, not just the first one.
    for (int i = 0; i < 5; ++i) {
        view.SortAlarmItems();
        EXPECT_EQ(shown(), QStringList({"first", "c", "a", "d", "b", "e"}));
    }
}

TEST_F(ListViewTest, AnItemAddedWithoutSortingWaitsAtTheEnd) {
    view.AddItem(Item("b", ListNow() + 0.2), true);
    // Added without a sort, "a" sits behind "b" although it is due earlier.
    view.AddItem(Item("a", ListNow() + 0.1), false);
    EXPECT_EQ(shown(), QStringList({"b", "a"}));
    // The delete removes nothing, but the sort it runs brings "a" ahead, as the next check shows.
    view.DeleteItem("no such alarm");   // still lays the list out
    EXPECT_EQ(shown(), QStringList({"a", "b"}));
}

// Four alarms, on and off, due and not due; offFuture is daily. They are added unsorted and then
// sorted once.
class Filters : public ListViewTest {
protected:
    void SetUp() override {
        ListViewTest::SetUp();
        view.AddItem(Item("onFuture", ListNow() + 0.1, true), false);
        view.AddItem(Item("onPast", ListNow() - 0.1, true), false);
        view.AddItem(Item("offFuture", ListNow() + 0.2, false, atDaily), false);
        view.AddItem(Item("offPast", ListNow() - 0.2, false), false);
        view.SortAlarmItems();
    }
};

TEST_F(Filters, EachModeShowsItsAlarmsAndCountsCoverAll) {
    // Time order: offPast -0.2, onPast -0.1, onFuture +0.1, offFuture +0.2.
    EXPECT_EQ(shown(), QStringList({"offPast", "onPast", "onFuture", "offFuture"}));
    view.setViewMode(vmOnlyActive);
    // Active needs the switch on and a time still to come: onPast has passed, and offFuture is off
    // although it is daily.
    EXPECT_EQ(shown(), QStringList({"onFuture"}));
    view.setViewMode(vmOnlyExpired);
    // Expired is the rest, so the two modes split the four alarms between them.
    EXPECT_EQ(shown(), QStringList({"offPast", "onPast", "offFuture"}));
    // Counts ignore the filter.
    const TItemCounts counts = view.GetItemCounts();
    EXPECT_EQ(counts.ActiveItems, 1);
    EXPECT_EQ(counts.InactiveItems, 3);
    view.setViewMode(vmAll);
    // vmAll shows every alarm again.
    EXPECT_EQ(view.shownCount(), 4);
}

// An alarm due exactly at ListNow(). Either answer is accepted, but it must show in one filter and
// not in both or neither.
TEST_F(Filters, AnAlarmDueThisVeryMomentIsInExactlyOneList) {
    view.AddItem(Item("now", ListNow(), true), true);
    view.setViewMode(vmOnlyActive);
    const bool active = view.isShown("now");
    view.setViewMode(vmOnlyExpired);
    EXPECT_NE(view.isShown("now"), active);
    const TItemCounts counts = view.GetItemCounts();
    // The four fixture alarms plus "now" make 5, whichever side "now" falls on.
    EXPECT_EQ(counts.ActiveItems + counts.InactiveItems, 5);
}

TEST_F(Filters, TheSelectionGoesWhenItsItemIsFilteredOutClearedOrDeleted) {
    view.setSelectedId("onPast");
    EXPECT_EQ(view.SelectedId(), "onPast");
    // onPast is not active, so the filter hides it and the selection goes with it.
    view.setViewMode(vmOnlyActive);
    EXPECT_EQ(view.SelectedId(), "");
    view.setViewMode(vmAll);
    EXPECT_EQ(view.SelectedId(), "");   // does not come back by itself

    view.setSelectedId("offFuture");
    // Deleting the selected item clears the selection.
    view.DeleteItem("offFuture");
    EXPECT_EQ(view.SelectedId(), "");

    view.setSelectedId("onFuture");
    // Clear empties the list, the shown rows and the selection together.
    view.Clear();
    EXPECT_EQ(view.SelectedId(), "");
    EXPECT_EQ(view.count(), 0);
    EXPECT_EQ(view.shownCount(), 0);
}

TEST_F(Filters, OnlyAShownItemCanBeSelected) {
    view.setViewMode(vmOnlyActive);
    // offPast is hidden under vmOnlyActive, so the request is ignored and nothing is selected.
    view.setSelectedId("offPast");
    EXPECT_EQ(view.SelectedId(), "");
    view.setSelectedId("onFuture");
    EXPECT_EQ(view.SelectedId(), "onFuture");
}

TEST_F(ListViewTest, EditingAnItemChangesItAndKeepsItsSelection) {
    view.AddItem(Item("1", ListNow() + 0.1), true);
    view.AddItem(Item("2", ListNow() + 0.2), true);
    view.setSelectedId("1");
    TItemData later = Item("1", ListNow() + 0.3, true, atOnce, QStringLiteral("Coffee"));
    // With sorting on, "1" moves to now + 0.3 behind "2". The selection follows the id to its new
    // row and is drawn there as selected.
    view.EditItem(later, true);
    EXPECT_EQ(shown(), QStringList({"2", "1"}));
    EXPECT_EQ(view.SelectedId(), "1");
    EXPECT_EQ(view.lookOf(view.shownItem(1)).background, ItemBackground::Selected);
    EXPECT_EQ(view.shownItem(1).sInfo, "Coffee");

    // Editing an id that is not in the list adds nothing.
    view.EditItem(Item("nobody", ListNow()), false);
    EXPECT_EQ(view.count(), 2);
}

TEST_F(ListViewTest, AnIdentifierUsedTwiceIsFoundInListOrder) {
    view.AddItem(Item("x", ListNow() + 0.2, true, atOnce, QStringLiteral("second")), true);
    // The second "x" is due earlier, so after its sort it is the first match at index 0.
    view.AddItem(Item("x", ListNow() + 0.1, true, atOnce, QStringLiteral("first")), true);
    EXPECT_EQ(view.IdToIndex("x"), 0);
    // Only the first match in list order is deleted, so the "second" item stays.
    view.DeleteItem("x");
    ASSERT_EQ(view.count(), 1);
    EXPECT_EQ(view.item(0).sInfo, "second");
    // The edit reaches the remaining "x" and switches it off.
    view.EditItem(Item("x", ListNow() + 0.3, false), true);
    EXPECT_FALSE(view.item(0).isOn);
}

// "a" is on, "b" is off. The view is shown so that clicks reach the viewport.
class Mouse : public ListViewTest {
protected:
    void SetUp() override {
        ListViewTest::SetUp();
        view.AddItem(Item("a", ListNow() + 0.1), true);
        view.AddItem(Item("b", ListNow() + 0.2, false), true);
        view.show();
    }
};

TEST_F(Mouse, ClickingTheSwitchTogglesWithoutSelecting) {
    QSignalSpy switched(&view, &TmmAlarmListView::OnChangeSwitchItem);
    QSignalSpy clicked(&view, &TmmAlarmListView::OnClickAlarmItem);
    // Clicking b's switch turns it from off to on.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, Switch(view, 1));
    ASSERT_EQ(switched.count(), 1);
    // The signal carries the id first and the new switch state second.
    EXPECT_EQ(switched.at(0).at(0).toString(), "b");
    EXPECT_TRUE(switched.at(0).at(1).toBool());
    EXPECT_TRUE(view.shownItem(1).isOn);
    // A switch click neither selects the row nor sends the click signal.
    EXPECT_EQ(view.SelectedId(), "");
    EXPECT_EQ(clicked.count(), 0);
}

TEST_F(Mouse, ClickingElsewhereSelectsAndDoubleClickingAsksForTheEditor) {
    QSignalSpy clicked(&view, &TmmAlarmListView::OnClickAlarmItem);
    QSignalSpy down(&view, &TmmAlarmListView::OnMouseDownAlarmItem);
    QSignalSpy doubled(&view, &TmmAlarmListView::OnDblClickAlarmItem);
    // A click on a row's body selects it and sends both the mouse-down and the click signal.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, Body(view, 1));
    EXPECT_EQ(view.SelectedId(), "b");
    ASSERT_EQ(clicked.count(), 1);
    ASSERT_EQ(down.count(), 1);
    EXPECT_EQ(down.at(0).at(3).toInt(), 120);   // item coordinates
    EXPECT_EQ(down.at(0).at(4).toInt(), 26);
    // A double click also selects its row and asks for the editor for that id.
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, Body(view, 0));
    ASSERT_EQ(doubled.count(), 1);
    EXPECT_EQ(doubled.at(0).at(0).toString(), "a");
    EXPECT_EQ(view.SelectedId(), "a");
}

TEST_F(Mouse, ThePointerIsAHandOnlyOverTheSwitch) {
    QTest::mouseMove(view.viewport(), Switch(view, 0));
    // The cursor is set while the pointer moves: it is a hand over the switch and an arrow
    // elsewhere on the row.
    EXPECT_EQ(view.viewport()->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseMove(view.viewport(), Body(view, 0));
    EXPECT_EQ(view.viewport()->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(Mouse, TheContextMenuActsOnTheRowUnderThePointer) {
    QSignalSpy edit(&view, &TmmAlarmListView::editRequested);
    QSignalSpy remove(&view, &TmmAlarmListView::removeRequested);
    QSignalSpy create(&view, &TmmAlarmListView::createRequested);
    // "a" is selected first, so the right press below must move the selection to "b".
    view.setSelectedId("a");
    // A right press picks the row, even on its switch, and never toggles it.
    QTest::mousePress(view.viewport(), Qt::RightButton, {}, Switch(view, 1));
    QTest::mouseRelease(view.viewport(), Qt::RightButton, {}, Switch(view, 1));
    EXPECT_EQ(view.SelectedId(), "b");
    EXPECT_FALSE(view.shownItem(1).isOn);
    // The context menu event goes straight to the viewport at b's switch.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, Switch(view, 1), view.viewport()->mapToGlobal(Switch(view, 1)));
    QCoreApplication::sendEvent(view.viewport(), &menu);
    EXPECT_TRUE(view.pmAlarms->isVisible());
    // The menu is already visible when sendEvent returns; it is hidden before the actions are
    // triggered.
    view.pmAlarms->hide();
    EXPECT_EQ(view.pmAlarms->objectName(), "pmAlarms");
    QStringList captions;
    for (QAction *a : view.pmAlarms->actions())
        captions << a->objectName() + "=" + a->text();
    // Exactly three actions, in this order, with these object names and captions.
    EXPECT_EQ(captions, QStringList({"pmiCreateAlarm=New alarm", "pmiEditAlarm=Edit", "pmiRemoveAlarm=Remove"}));
    // Edit and Remove carry the id of the row picked by the right press, "b"; the check for create
    // only counts it.
    view.pmiEditAlarm->trigger();
    view.pmiRemoveAlarm->trigger();
    view.pmiCreateAlarm->trigger();
    ASSERT_EQ(edit.count(), 1);
    EXPECT_EQ(edit.at(0).at(0).toString(), "b");
    ASSERT_EQ(remove.count(), 1);
    EXPECT_EQ(remove.at(0).at(0).toString(), "b");
    EXPECT_EQ(create.count(), 1);
}

TEST_F(Mouse, WithNothingSelectedTheMenuOffersOnlyNew) {
    // No row is selected here, so the menu disables Edit and Remove.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(100, 250), view.viewport()->mapToGlobal(QPoint(100, 250)));
    QCoreApplication::sendEvent(view.viewport(), &menu);
    view.pmAlarms->hide();
    EXPECT_TRUE(view.pmiCreateAlarm->isEnabled());
    EXPECT_FALSE(view.pmiEditAlarm->isEnabled());
    EXPECT_FALSE(view.pmiRemoveAlarm->isEnabled());
    QSignalSpy edit(&view, &TmmAlarmListView::editRequested);
    view.pmiEditAlarm->trigger();   // even if it were reached
    EXPECT_EQ(edit.count(), 0);
}

TEST_F(ListViewTest, KeysMoveTheSelectionAndKeepItInView) {
    // Twenty alarms due at increasing times, so after the sort row i holds id i.
    for (int i = 0; i < 20; ++i)
        view.AddItem(Item(QString::number(i), ListNow() + 0.01 * (i + 1)), false);
    view.SortAlarmItems();
    view.show();
    QSignalSpy edit(&view, &TmmAlarmListView::editRequested);
    QSignalSpy remove(&view, &TmmAlarmListView::removeRequested);
    QSignalSpy switched(&view, &TmmAlarmListView::OnChangeSwitchItem);

    // With nothing selected, Down selects the first row.
    QTest::keyClick(&view, Qt::Key_Down);
    EXPECT_EQ(view.SelectedId(), "0");
    QTest::keyClick(&view, Qt::Key_Down);
    EXPECT_EQ(view.SelectedId(), "1");
    QTest::keyClick(&view, Qt::Key_Up);
    EXPECT_EQ(view.SelectedId(), "0");
    // End selects the last row and scrolls until the whole row fits in the viewport.
    QTest::keyClick(&view, Qt::Key_End);
    EXPECT_EQ(view.SelectedId(), "19");
    const QRect last = view.rowRect(19);
    EXPECT_GE(last.top(), 0);
    EXPECT_LE(last.bottom(), view.viewport()->height());
    // Home goes back to row 0 and to scroll position 0.
    QTest::keyClick(&view, Qt::Key_Home);
    EXPECT_EQ(view.scrollPosition(), 0);
    for (int i = 0; i < 8; ++i)
        QTest::keyClick(&view, Qt::Key_Down);
    EXPECT_EQ(view.SelectedId(), "8");
    EXPECT_LE(view.rowRect(8).bottom(), view.viewport()->height());
    // Row 8 lies below the first screen, so reaching it with Down has scrolled the list while the
    // row stays in view.
    EXPECT_GT(view.scrollPosition(), 0);

    // Return asks for the editor, Space toggles the switch and Delete asks for removal, each for
    // the selected row 8.
    QTest::keyClick(&view, Qt::Key_Return);
    QTest::keyClick(&view, Qt::Key_Space);
    QTest::keyClick(&view, Qt::Key_Delete);
    ASSERT_EQ(edit.count(), 1);
    EXPECT_EQ(edit.at(0).at(0).toString(), "8");
    ASSERT_EQ(switched.count(), 1);
    // The items were added switched on, so Space reports the new state false.
    EXPECT_FALSE(switched.at(0).at(1).toBool());
    ASSERT_EQ(remove.count(), 1);
    EXPECT_EQ(remove.at(0).at(0).toString(), "8");
}

TEST_F(ListViewTest, KeysWithNothingSelectedDoNothingButMove) {
    // Adding does not select, so none of these keys has a row to act on.
    view.AddItem(Item("1", ListNow() + 0.1), true);
    QSignalSpy edit(&view, &TmmAlarmListView::editRequested);
    QSignalSpy remove(&view, &TmmAlarmListView::removeRequested);
    QSignalSpy switched(&view, &TmmAlarmListView::OnChangeSwitchItem);
    QTest::keyClick(&view, Qt::Key_Return);
    QTest::keyClick(&view, Qt::Key_Space);
    QTest::keyClick(&view, Qt::Key_Delete);
    EXPECT_EQ(edit.count() + remove.count() + switched.count(), 0);
}

TEST_F(ListViewTest, WheelAndScrollMoveByPixels) {
    for (int i = 0; i < 30; ++i)
        view.AddItem(Item(QString::number(i), ListNow() + 0.01 * (i + 1)), false);
    view.SortAlarmItems();
    // scrollBy counts pixels, not rows.
    view.scrollBy(8);
    EXPECT_EQ(view.scrollPosition(), 8);
    // One wheel notch down, delta -120, scrolls 8 pixels: the position goes from 8 to 16.
    QWheelEvent down(QPointF(50, 50), view.mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view.viewport(), &down);
    EXPECT_EQ(view.scrollPosition(), 16);
    // Scrolling past the top stops at 0.
    view.scrollBy(-100);
    EXPECT_EQ(view.scrollPosition(), 0);
    // The position survives a sort.
    view.scrollBy(60);
    // A sort keeps the pixel position and does not jump back to the top.
    view.SortAlarmItems();
    EXPECT_EQ(view.scrollPosition(), 60);
}

TEST_F(ListViewTest, ScreenReadersHearEachRowsTexts) {
    // Row 1 is on and due once; row 2 is a daily alarm, switched off, with a day mask.
    view.AddItem(Item("1", EncodeDateTime(2024, 6, 10, 11, 0), true, atOnce, QStringLiteral("Call the bank")), true);
    view.AddItem(Item("2", EncodeDateTime(2024, 6, 12, 8, 0), false, atDaily, QStringLiteral("Gym"), "1010100"), true);
    view.show();
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(&view);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::List);
    ASSERT_EQ(list->childCount(), 2);
    QAccessibleInterface *first = list->child(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->role(), QAccessible::ListItem);
    // The name joins the row's texts with commas, up to the message at the end.
    EXPECT_EQ(first->text(QAccessible::Name), "11:00, today!, left 2 hours, Call the bank");
    EXPECT_TRUE(first->state().checked);
    EXPECT_EQ(list->indexOfChild(first), 0);
    QAccessibleInterface *second = list->child(1);
    // For the daily alarm the name shows its days and "Off" where a countdown would stand.
    EXPECT_EQ(second->text(QAccessible::Name), "Mon, Wed, Fri., Off, Gym");
    EXPECT_FALSE(second->state().checked);
    // The list hands out the same interface for a row each time it is asked.
    EXPECT_EQ(list->child(0), first);   // the same interface each time

    view.setSelectedId("2");
    EXPECT_TRUE(second->state().selected);
    // Selecting a row also moves accessibility focus to it.
    EXPECT_EQ(list->focusChild(), second);
    // The toggle action flips the switch as a click on it would.
    second->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(view.shownItem(1).isOn);

    view.DeleteItem("1");
    EXPECT_EQ(list->childCount(), 1);
    // After the delete, the interface of the row that remains reports its new index 0.
    EXPECT_EQ(list->indexOfChild(second), 0);
}

// Counts the parts of the viewport that are painted.
class PaintWatch : public QObject {
public:
    QRegion painted;
    int events = 0;
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Paint) {
            painted += static_cast<QPaintEvent *>(event)->region();
            ++events;
        }
        return false;
    }
};

TEST_F(ListViewTest, TheRefreshRedrawsOnlyRowsOnScreenWhoseTextChanged) {
    // Row 0 counts minutes; the others are off: a minute later only row 0 changes.
    view.AddItem(Item("soon", ListNow() + 10 * kMinute), false);
    for (int i = 0; i < 200; ++i)
        view.AddItem(Item(QString::number(i), ListNow() + 3 + i, false), false);
    view.SortAlarmItems();
    view.show();
    // The first paints are drained before the watch is installed, so only paints caused by the
    // refresh are counted.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QCoreApplication::processEvents();
    PaintWatch watch;
    view.viewport()->installEventFilter(&watch);

    // A refresh with no time passed must change no text and so paint nothing.
    view.UpdateAllItems();
    QCoreApplication::processEvents();
    EXPECT_EQ(watch.events, 0);

    // The fixture's clock moves one minute. Only row 0's text changes, so exactly its rectangle is
    // painted; rows off screen are never painted.
    clock.advanceSeconds(60);
    view.UpdateAllItems();
    QCoreApplication::processEvents();
    EXPECT_EQ(watch.painted, QRegion(view.rowRect(0)));
}

TEST_F(ListViewTest, PicturesAreKeptOnlyForRowsShownLately) {
    for (int i = 0; i < 2000; ++i)
        view.AddItem(Item(QString::number(i), ListNow() + 0.001 * i, i % 3 != 0, atOnce, QString(120, 'm')), false);
    view.SortAlarmItems();
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // Scrolls through the whole list in 300-pixel steps and repaints each time, so every row is
    // drawn at least once.
    for (int step = 0; step < 2000 * kItemHeight; step += 300) {
        view.scrollBy(300);
        view.viewport()->repaint();
    }
    // About three screens of rows, however many alarms were shown.
    const int rowsOnScreen = view.viewport()->height() / kItemHeight + 2;
    // However many rows were drawn, the cache keeps at most three screens of rows and at least
    // about one screen.
    EXPECT_LE(view.cachedPictures(), 3 * rowsOnScreen);
    EXPECT_GE(view.cachedPictures(), rowsOnScreen - 2);
    // The byte size is bounded by the same three-screen count times a fixed size per picture.
    EXPECT_LE(view.cachedPictureBytes(), qint64(3 * rowsOnScreen) * 455 * kItemHeight * 4);
}

TEST_F(ListViewTest, ALanguageChangeReachesTheTexts) {
    view.AddItem(Item("1", ListNow() - 0.1, false, atHourly), true);
    // Replaces one phrase at run time; ApplyLanguageStrings rebuilds the row texts from it.
    RuntimeStrings::setListPhrase(lng_sOff, QStringLiteral("Aus"));
    view.ApplyLanguageStrings();
    // An alarm that is off shows that phrase as its third line.
    EXPECT_EQ(view.lookOf(view.shownItem(0)).line3, "Aus");
    // The phrases are held by RuntimeStrings itself, not by the view, so they are reset for the
    // tests that follow.
    RuntimeStrings::resetToEnglish();
}

} // namespace
