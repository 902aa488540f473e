// The editor without a mouse: Enter confirms outside the message box,
// Ctrl+Enter everywhere, Escape cancels (or closes an open floating panel
// first), and the Tab key reaches every control of every tab.

#include "alarmui/iconpicker.h"
#include "editorfixture.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace tikvane::test {
namespace {

// Fixture for the keyboard tests. It opens the editor on a new alarm and waits until that window
// is active, because QTest key clicks and setFocus only act as a user's keys would once the window
// holding the focus is active.
class EditorKeys : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        editor->NewAlarmShow(true);
        QApplication::setActiveWindow(editor.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));
    }
    // Moves the focus onto the target before the key goes in, so shortcuts that depend on the
    // focus widget see the same widget a user's key would.
    void press(QWidget *w, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        w->setFocus();
        QTest::keyClick(w, Qt::Key(key), modifiers);
    }
    AlarmTab *alarm() const { return editor->alarmTab(); }
};

// Return with the focus on the time field triggers the default OK button: the editor hides and a
// saved alarm can be read back.
TEST_F(EditorKeys, EnterConfirmsAndTheDefaultButtonIsOk) {
    EXPECT_TRUE(editor->bOK->isDefault());
    EXPECT_EQ(QApplication::focusWidget(), alarm()->dtTime) << "the editor opens on the time";
    press(alarm()->dtTime, Qt::Key_Return);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_NE(only(), nullptr);
}

// Return inside the message adds a line break instead of confirming. Typing "Tea", Return,
// "Biscuits" is stored as "Tea\r\nBiscuits", with CR LF between the lines. Only Ctrl+Return then
// closes the editor.
TEST_F(EditorKeys, EnterInTheMessageBreaksTheLineAndCtrlEnterConfirms) {
    QPlainTextEdit *message = alarm()->mmMessage;
    message->setFocus();
    message->selectAll();
    QTest::keyClicks(message, QStringLiteral("Tea"));
    QTest::keyClick(message, Qt::Key_Return);
    QTest::keyClicks(message, QStringLiteral("Biscuits"));
    EXPECT_TRUE(editor->isVisible());
    QTest::keyClick(message, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_FALSE(editor->isVisible());
    ASSERT_NE(only(), nullptr);
    EXPECT_EQ(only()->MessageAlarm, QStringLiteral("Tea\r\nBiscuits"));
}

// With every day box of a daily alarm cleared, Ctrl+Enter from the day-of-month spin box goes
// through the same checks as OK. The one recorded error blocks saving and the editor stays open.
TEST_F(EditorKeys, CtrlEnterRunsTheChecksLikeOk) {
    editor->SwitchAlarmTypePanels(atDaily);
    for (QCheckBox *day : alarm()->dayBoxes)
        day->setChecked(false);
    press(alarm()->sedMonthly, Qt::Key_Enter, Qt::ControlModifier);
    EXPECT_EQ(errors, QStringList{QStringLiteral("Error|Not selected day of week")});
    EXPECT_TRUE(editor->isVisible());
}

// Escape hides the editor, and neither the collection nor the store file gets anything.
TEST_F(EditorKeys, EscapeCancelsWithoutSaving) {
    press(alarm()->dtTime, Qt::Key_Escape);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(alarms().Count(), 0);
    EXPECT_TRUE(store().isEmpty());
}

// Escape has two meanings here. With the icon picker open, it closes only the picker and the
// editor stays. Space on the icon button opens the picker with the focus on the current icon,
// "CLOCK"; two Right keys move along the icon order to "EDUCATION", and Return takes that icon and
// closes the picker, still leaving the editor open.
TEST_F(EditorKeys, EscapeClosesTheIconPickerFirstAndEnterPicksAnIcon) {
    press(alarm()->imgIcon, Qt::Key_Space);
    IconPicker *picker = alarm()->pnIcons;
    ASSERT_TRUE(picker->isVisible());
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("CLOCK")) << "the keyboard is on the icon";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(picker->isVisible());
    EXPECT_TRUE(editor->isVisible());

    press(alarm()->imgIcon, Qt::Key_Space);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(picker->isVisible());
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(alarm()->alarmIcon(), QStringLiteral("EDUCATION"));
}

// Return in the start panel's time field confirms the panel alone: the panel hides,
// isEditedFromTime is set, and the editor itself stays open.
TEST_F(EditorKeys, EnterInTheStartPanelConfirmsTheStartOnly) {
    editor->SwitchAlarmTypePanels(atRegular);
    press(alarm()->bRegularFromTime, Qt::Key_Space);
    ASSERT_TRUE(alarm()->pnFromTimeRegularAlarm->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), alarm()->dtRegularFromTime);
    QTest::keyClick(alarm()->dtRegularFromTime, Qt::Key_Return);
    EXPECT_FALSE(alarm()->pnFromTimeRegularAlarm->isVisible());
    EXPECT_TRUE(alarm()->isEditedFromTime);
    EXPECT_TRUE(editor->isVisible());
}

// Controls a user works with: composite controls count once.
bool isControl(QWidget *w, QWidget *window) {
    // Skips widgets that Tab cannot reach, is disabled or is hidden within the editor window. The
    // later checks drop the inner widgets of composite controls.
    if (!(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled() || !w->isVisibleTo(window))
        return false;
    if (qobject_cast<QTabWidget *>(w))
        return false;   // its tab bar takes the keyboard
    // Walks up to the window. A widget inside a spin box, combo box or scroll area is that
    // control's own line edit, list or viewport, so it does not count separately from its owner.
    for (QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<QAbstractSpinBox *>(p) || qobject_cast<QComboBox *>(p) || qobject_cast<QAbstractScrollArea *>(p))
            return false;
    return true;
}

// A radio button is reached when its group is: the arrow keys move on.
QWidget *groupOf(QWidget *w) {
    return qobject_cast<QRadioButton *>(w) ? w->parentWidget() : w;
}

// Presses Tab 120 times from the tab bar on each of the three tabs and records every widget that
// held the focus. It then demands that every widget isControl accepts was among them. Radio
// buttons are compared through groupOf, so reaching one button of a group covers the whole group.
TEST_F(EditorKeys, TabReachesEveryControlOfEveryTab) {
    // Everything switched on, so that nothing is greyed.
    edit([](AlarmFormValues &v) {
        v.soundEnable = true;
        v.customVolume = true;
        v.actions = true;
    });
    for (int tab = 0; tab < 3; ++tab) {
        SCOPED_TRACE(tab);
        editor->PageControl->setCurrentIndex(tab);
        if (tab == 0)
            editor->SwitchAlarmTypePanels(atRegular);   // the most controls
        QSet<QWidget *> reached;
        // Starting each walk on the tab bar gives every tab the same starting point.
        editor->PageControl->tabBar()->setFocus();
        // 120 presses is the fixed budget for each tab. Any control not reached within it fails
        // the check below.
        for (int i = 0; i < 120; ++i) {
            QWidget *now = QApplication::focusWidget();
            // A null focus widget would mean the focus had left the editor.
            ASSERT_NE(now, nullptr);
            reached.insert(groupOf(now));
            QTest::keyClick(now, Qt::Key_Tab);
        }
        for (QWidget *w : editor->findChildren<QWidget *>()) {
            if (isControl(w, editor.get())) {
                EXPECT_TRUE(reached.contains(groupOf(w))) << w->objectName().toStdString() << " "
                                                          << w->metaObject()->className();
            }
        }
    }
}

// On a Once alarm, Tab from the enable box must visit the first eight controls in the order
// listed.
TEST_F(EditorKeys, TheTabOrderFollowsTheLayout) {
    editor->SwitchAlarmTypePanels(atOnce);
    QStringList order;
    alarm()->chbEnableAlarm->setFocus();
    // A date or time picker moves through its fields first.
    for (int i = 0; i < 40 && order.size() < 8; ++i) {
        const QString name = QApplication::focusWidget()->objectName();
        // Repeated names are collapsed, because a date or time picker keeps the focus for several
        // presses while it moves through its fields.
        if (order.isEmpty() || order.last() != name)
            order << name;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(order, QStringList({"chbEnableAlarm", "rbOnce", "dtTime", "dtOnceCalendar", "chbAutoDelete",
                                  "chbMessageEnable", "imgIcon", "mmMessage"}));
}

} // namespace
// Ctrl+Tab and Ctrl+PgDn go to the next tab, Ctrl+Shift+Tab and Ctrl+PgUp
// to the one before, whichever control has the focus; the time the focus
// was on stays as it was.
TEST_F(EditorKeys, CtrlTabAndCtrlPageKeysSwitchTabsFromAnyControl) {
    // Each case gives a key with its modifiers, the tab it starts on, and the tab it must end on.
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int from, to;
    };
    // The second and third cases wrap around: Ctrl+PgDn from the last tab (2) goes to 0, and
    // Ctrl+PgUp from tab 0 goes to 2.
    const Case cases[] = {
        {Qt::Key_PageDown, Qt::ControlModifier, 0, 1},
        {Qt::Key_PageDown, Qt::ControlModifier, 2, 0},
        {Qt::Key_PageUp, Qt::ControlModifier, 0, 2},
        {Qt::Key_Tab, Qt::ControlModifier, 1, 2},
        {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QKeySequence(c.key | c.modifiers).toString().toStdString());
        editor->PageControl->setCurrentIndex(c.from);
        // On tab 0 the focus sits in the time field, where PgUp and PgDn would otherwise step the
        // time. The time check below shows that the tab switch took the key instead. On the other
        // tabs the tab bar holds the focus.
        QWidget *focus = c.from == 0 ? static_cast<QWidget *>(alarm()->dtTime) : editor->PageControl->tabBar();
        const QTime before = alarm()->dtTime->time();
        press(focus, c.key, c.modifiers);
        EXPECT_EQ(editor->PageControl->currentIndex(), c.to);
        EXPECT_EQ(alarm()->dtTime->time(), before);
        EXPECT_TRUE(editor->isVisible());
    }
}

} // namespace tikvane::test
