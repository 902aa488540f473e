// Saying so when nothing can wake the computer: the editor's note and the
// message at start, in the language loaded.

#include "alarmui/wakewaynote.h"
#include "app/language.h"
#include "app/runtimestrings.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <gtest/gtest.h>

namespace tikvane::test {
namespace {

class WakeNoteTest : public ::testing::Test {
protected:
    // Restores the English strings after every test, because load() replaces strings for the whole
    // process and later tests compare English text.
    void TearDown() override { RuntimeStrings::resetToEnglish(); }
    // Reads the .lng file from a Language folder beside the test binary, so the language files
    // must be copied there.
    static void load(const char *file) {
        LoadRuntimeStrings(QCoreApplication::applicationDirPath() + QStringLiteral("/Language/") + QLatin1String(file));
    }
};

TEST_F(WakeNoteTest, ShownOnlyWhenNothingCanWakeAndSaysWhy) {
    QWidget editor;
    // The note belongs to the editor, which deletes it. The editor must be shown, because
    // isVisible() is only true when every ancestor is visible too.
    auto *note = new WakeWayNote(&editor);
    editor.show();
    EXPECT_EQ(note->objectName(), "lbWakeNote");
    // Direct and Service are ways the computer can wake, so the note stays hidden. Their empty
    // says and hint strings are found in any text, so those checks always pass.
    struct Case {
        WakeWay way;
        bool shown;
        const char *says;
        const char *hint;
    } const cases[] = {
        {WakeWay::Direct, false, "", ""},
        {WakeWay::Service, false, "", ""},
        {WakeWay::NoService, true, "not installed", "sudo tikvane /INSTALL"},
        {WakeWay::NotInGroup, true, "not in the group tikvane", "log out and in again"},
    };
    for (const Case &c : cases) {
        note->showFor(c.way);
        EXPECT_EQ(note->isVisible(), c.shown) << int(c.way);
        EXPECT_TRUE(note->text().contains(QLatin1String(c.says))) << qPrintable(note->text());
        EXPECT_TRUE(note->toolTip().contains(QLatin1String(c.hint))) << qPrintable(note->toolTip());
        // The start-up message is empty exactly when the note is hidden, so both say the same
        // thing about a wake way.
        EXPECT_EQ(NoWakeWayMessage(c.way).isEmpty(), !c.shown);
    }
}

TEST_F(WakeNoteTest, InTheLanguageLoaded) {
    load("German.lng");
    // Checks only a word or phrase of each translation, so rewording the rest of the German or
    // Russian text does not break the test.
    EXPECT_TRUE(NoWakeWayNote(WakeWay::NoService).contains(QStringLiteral("Zeitdienst")));
    const QString message = NoWakeWayMessage(WakeWay::NotInGroup);
    EXPECT_TRUE(message.startsWith(QStringLiteral("Wecker, die den PC aufwecken sollen"))) << qPrintable(message);
    EXPECT_TRUE(message.contains(QStringLiteral("Gruppe tikvane")));
    load("Russian.lng");
    EXPECT_TRUE(NoWakeWayNote(WakeWay::NotInGroup).contains(QStringLiteral("группе tikvane")));
    load("English.lng");
    // The English message is a headline, a blank line, the note's reason, then a line with the
    // command that fixes it.
    EXPECT_EQ(NoWakeWayMessage(WakeWay::NoService),
              "Alarms set to wake the PC up will not wake it.\n\n"
              "Cannot wake this PC: the time service is not installed\n"
              "Install the time service once with: sudo tikvane /INSTALL");
}

// Looks up the message box by its object name among the visible top-level widgets. It returns null
// if there is none, or if the widget is not a QMessageBox.
QMessageBox *ShownMessage() {
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("NoWakeWayMessage") && w->isVisible())
            return qobject_cast<QMessageBox *>(w);
    return nullptr;
}

TEST_F(WakeNoteTest, TheMessageDoesNotBlockAndComesOnlyWhenNeeded) {
    // With the service running, a wake is possible, so no box may appear.
    ShowNoWakeWayMessage(WakeWay::Service);
    EXPECT_EQ(ShownMessage(), nullptr);
    ShowNoWakeWayMessage(WakeWay::NoService);   // returns at once: not modal
    QMessageBox *box = ShownMessage();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->text().contains(QStringLiteral("not installed")));
    // The box is closed so that it does not stay open into later tests.
    box->close();
}

} // namespace
} // namespace tikvane::test
