// The shell plugged into the start-up order: the default settings give the
// skinned clock with date and day of the week.

#include "app/appcore.h"
#include "shell/shell.h"
#include "shell/skinclock.h"
#include "shell/skinspage.h"
#include "shell/timezonespage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QListWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tikvane;

namespace {

// Builds the whole application core over a temporary folder, plugs the shell in with WireShell,
// and checks what InitForControls starts from default and altered settings. Environment variables
// point the config and common folders into that temporary folder, and each test gets its own copy
// of the shipped skins. Only the tray clock's message and tray icon hooks are replaced; the
// skinned clock, zone list and Skins page are real. Tests can override core hooks such as
// LoadSettings before calling InitForControls.
class WireShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        qputenv("XDG_CONFIG_HOME", dir.filePath("config").toUtf8());
        qputenv("TIKVANE_COMMON_DIR", dir.filePath("common").toUtf8());
        const QString program = dir.filePath("program");
        QDir().mkpath(program);
        // execute returns the exit code of cp, so 0 means the skins were copied.
        ASSERT_EQ(QProcess::execute("cp", {"-r", QCoreApplication::applicationDirPath() + "/Skins", program}), 0);
        QDir().mkpath(program + "/Sounds");
        core = std::make_unique<AppCore>(program);
        // WireShell returns a reference, which is kept here as a pointer.
        shell = &WireShell(*core);
        shell->trayClock.showMessage = [this](const QString &m) { messages << m; };
        shell->trayClock.showTrayIcon = [this] { ++trayShown; };
    }
    void TearDown() override {
        // The core is destroyed while the variables still point into the temporary folder.
        core.reset();
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("TIKVANE_COMMON_DIR");
    }
    QTemporaryDir dir;
    std::unique_ptr<AppCore> core;
    TShell *shell = nullptr;
    QStringList messages;
    int trayShown = 0;
};

TEST_F(WireShellTest, DefaultStartShowsTheSkinnedClockWithDateAndWeekDay) {
    // WireShell must have set all seven hooks before start-up uses them.
    for (auto *hook : {&core->hooks.FillTimeZoneLists, &core->hooks.ListSkins, &core->hooks.ShowSkinsPage,
                       &core->hooks.StartChime, &core->hooks.StartTrayClock, &core->hooks.StopTrayClock,
                       &core->hooks.ReleaseSkinPreviews})
        EXPECT_TRUE(bool(*hook));
    core->InitForControls();
    EXPECT_TRUE(messages.isEmpty()) << messages.join("; ").toStdString();
    EXPECT_EQ(trayShown, 0);
    EXPECT_TRUE(core->isLoaded);
    EXPECT_TRUE(shell->trayClock.TimerClock.isActive());
    auto *component = dynamic_cast<TSkinClock *>(shell->trayClock.component());
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(component->skin().name, "New 10");
    ASSERT_NE(component->window(), nullptr);
    EXPECT_TRUE(component->window()->isVisible());
    const TClockFace &face = component->window()->face();
    EXPECT_EQ(face.lines.size(), 2);
    // The second face line is today's weekday name in the current locale.
    EXPECT_EQ(face.lines.value(1), QLocale().dayName(QDate::currentDate().dayOfWeek()));
    // Zone boxes were filled before the settings were applied.
    EXPECT_GT(shell->pnTimeZone->cbTimeZone[0]->count(), 100);
    EXPECT_EQ(shell->pnTimeZone->cbTimeZone[0]->currentIndex(), 0);
    EXPECT_EQ(shell->pnSkins->ListBoxSkins->currentItem()->text(), "new10");
    EXPECT_FALSE(shell->chime.TimerChimes.isActive());

    core->Exit();
    EXPECT_FALSE(core->isLoaded);
    EXPECT_EQ(shell->trayClock.component(), nullptr);
}

// A zone clock with no zone saved shows the system's own zone, in its box
// and on the clock; a saved one stays.
TEST_F(WireShellTest, AZoneClockWithNoZoneSavedShowsTheSystemsZone) {
    core->hooks.LoadSettings = [this] {
        // Overriding LoadSettings replaces reading the settings file with these two values.
        core->settings.ItemZone1 = -1;   // as a settings file without the key reads
        core->settings.ItemZone2 = 5;
    };
    shell->systemZoneId = [] { return QByteArray("Asia/Kolkata"); };
    core->InitForControls();
    const int kolkata = shell->zoneList.indexOf("Asia/Kolkata");
    // Greater than 0 proves the system zone was found and is not just the first entry.
    ASSERT_GT(kolkata, 0);
    EXPECT_EQ(core->settings.ItemZone1, kolkata);
    EXPECT_EQ(shell->pnTimeZone->cbTimeZone[0]->currentIndex(), kolkata);
    EXPECT_EQ(shell->pnTimeZone->cbTimeZone[0]->currentText(), shell->zoneList.displayNames()[kolkata]);
    EXPECT_EQ(core->settings.ItemZone2, 5);
    EXPECT_EQ(shell->pnTimeZone->cbTimeZone[1]->currentIndex(), 5);
    core->Exit();
}

TEST_F(WireShellTest, DisabledClockShowsTheTrayIconInstead) {
    core->hooks.LoadSettings = [this] { core->settings.EnableTrayClock = false; core->settings.Chimes = true; };
    core->InitForControls();
    EXPECT_EQ(trayShown, 1);
    EXPECT_FALSE(core->isLoaded);
    // Chimes were switched on in the loaded settings, so their timer runs even with the clock off.
    EXPECT_TRUE(shell->chime.TimerChimes.isActive());
    EXPECT_FALSE(shell->pnSkins->chbEnableTrayClock->isChecked());
}

TEST_F(WireShellTest, RandomSkinAndClickActionReachTheRunningClock) {
    core->InitForControls();
    QStringList seen;
    // A draw of n - 1 always picks the last remaining skin, so the shown skin is sure to change.
    shell->random = [](int n) { return n - 1; };
    const QString before = core->settings.sCurrentSkinName;
    shell->RandomSkin();
    auto *component = dynamic_cast<TSkinClock *>(shell->trayClock.component());
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(component->options().skinPath, core->paths.PathSkins + core->settings.sCurrentSkinName);
    EXPECT_NE(core->settings.sCurrentSkinName, before);
    shell->cbClickChange(4);
    EXPECT_EQ(component->options().click, 4);
    EXPECT_TRUE(component->options().clickShowsSystemCalendar);
}

} // namespace
