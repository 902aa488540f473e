#include "app/appcore.h"
#include "app/languagefile.h"
#include "app/runtimestrings.h"
#include "app/settingsstore.h"
#include "platform/autostart.h"
#include "app/settingswiring.h"
#include "settingsfixture.h"

#include <QDir>

using namespace tikvane;
using namespace tikvane::test;

namespace {

class SettingsStoreTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString settingsPath() const { return dir.filePath(QStringLiteral("settings.ini")); }
    QString serversPath() const { return dir.filePath(QStringLiteral("servers.ini")); }

    TSettings load(const SettingsListSizes &sizes = {}, bool twelveHour = false) {
        TSettings s;
        s.sCurrentSkinName = QStringLiteral("left over");   // every key must be read, none kept
        s.ActivePage = 99;
        LoadSettingsFile(s, settingsPath(), serversPath(), sizes, twelveHour);
        return s;
    }
    void writeOptions(const QByteArray &lines) { writeFile(settingsPath(), "[Options]\n" + lines); }
    QByteArray option(const char *key) {
        IniFile ini(settingsPath());
        ini.refresh();
        return ini.readString("Options", key, "<absent>");
    }
};

// Every key of the file in the order a new file gets.
const QList<QByteArray> kKeyOrder = {
    "SkinName", "CalendarSkin", "CalendarOnTop", "CalendarX", "CalendarY", "CalendarShow", "ShowWeekNumber",
    "ShowDaysFromNextPrevMonth", "TypeBackground", "BackgroundColor", "BackgroundTransparent", "ShowBorder",
    "CalendarTransparent", "QRSettingsSound", "QRSettingsDontShowAlarmDialog", "ItemZone1", "GMT1", "ItemZone2",
    "GMT2", "Prefix1", "Prefix2", "ShowZone1", "ShowZone2", "ShowZDate1", "ShowZDate2", "EnableTrayClock",
    "ShowDate", "WeekShow", "ShowSeconds", "ShowMem", "EnglishTime", "Chimes", "HourlySound", "Startup", "OnTop",
    "Language", "Server", "Every", "isShowAlarmWizardMessage", "Click", "Mode", "ActivePage",
    "PauseMediaWhileRinging",
};

TEST_F(SettingsStoreTest, FreshFileGivesEveryDefault) {
    // Start-up writes the server list before the settings are read.
    writeFile(serversPath(), "pool.example\r\ntime.example\r\n");
    for (bool twelveHour : {false, true}) {
        const TSettings s = load({}, twelveHour);
        TSettings expected;
        expected.EnglishTime = twelveHour;
        expected.Servers = {QStringLiteral("pool.example"), QStringLiteral("time.example")};
        // Nothing saved: the calendar and the zone clocks choose (beside the
        // taskbar clock, the system's zone).
        expected.CalendarX = expected.CalendarY = kNoSavedPosition;
        expected.ItemZone1 = expected.ItemZone2 = -1;
        EXPECT_EQ(s, expected);
        EXPECT_EQ(s.sCurrentSkinName, "new10");
        EXPECT_EQ(s.CalendarSkin, "Black");
        EXPECT_TRUE(s.EnableTrayClock && s.ShowDate && s.WeekShow && s.Startup && s.OnTop);
        EXPECT_EQ(s.ActivePage, 5);
        EXPECT_EQ(s.Prefix1, "Clock1");
        EXPECT_EQ(s.Prefix2, "Clock2");
    }
}

TEST_F(SettingsStoreTest, NewFileHasEveryKeyInOrder) {
    TSettings s;
    ASSERT_TRUE(SaveSettingsFile(s, settingsPath()));
    EXPECT_EQ(optionKeys(settingsPath()), kKeyOrder);
    EXPECT_EQ(option("ShowDate"), "1");
    EXPECT_EQ(option("CalendarOnTop"), "0");
}

TEST_F(SettingsStoreTest, EveryKeyRoundTrips) {
    TSettings s;
    s.sCurrentSkinName = QStringLiteral("Blue Glass");
    s.CalendarSkin = QStringLiteral("Белый");
    s.CalendarOnTop = true;
    s.CalendarX = -120;
    s.CalendarY = 2400;
    s.CalendarVisibleNow = true;
    s.ShowWeekNumber = true;
    s.ShowDaysFromNextPrevMonth = false;
    s.CalendarTransparent = 60;
    s.TypeBackground = 2;
    s.BackgroundColor = 0x00FF8040;
    s.BackgroundTransparent = 37;
    s.ShowBorder = false;
    s.EnableTrayClock = false;
    s.ShowDate = false;
    s.WeekShow = false;
    s.ShowSeconds = true;
    s.ShowMem = true;
    s.EnglishTime = true;
    s.UpTime = true;
    s.QRSettingsSound = true;
    s.QRSettingsDontShowAlarmDialog = true;
    s.ItemZone1 = 17;
    s.ItemZone2 = 3;
    s.Prefix1 = QStringLiteral("Tokyo");
    s.Prefix2 = QStringLiteral("New = York");
    s.ShowZone1 = true;
    s.ShowZone2 = true;
    s.ShowZDate1 = false;
    s.ShowZDate2 = false;
    s.Chimes = true;
    s.HourlySound = QStringLiteral("/home/me/sounds/gong.wav");
    s.Startup = false;
    s.OnTop = false;
    s.Language = 2;
    s.Click = 4;
    s.ActivePage = 8;
    s.isShowAlarmWizardMessage = false;
    s.Server = 1;
    s.Every = 6;
    ASSERT_TRUE(SaveSettingsFile(s, settingsPath()));
    writeFile(serversPath(), "a.example\r\nb.example\r\n");

    SettingsListSizes sizes;
    sizes.language = 3;
    sizes.timeZones = 20;
    TSettings back = load(sizes);
    // "CalendarShow" is written from the present visibility and read as the start-up wish.
    EXPECT_TRUE(back.isVisibleAtStart);
    back.isVisibleAtStart = false;
    back.CalendarVisibleNow = true;
    s.Servers = {QStringLiteral("a.example"), QStringLiteral("b.example")};
    EXPECT_EQ(back, s);
    EXPECT_EQ(option("GMT1"), "17");
    EXPECT_EQ(option("GMT2"), "3");
}

TEST_F(SettingsStoreTest, IntegersAreDecimalOrHexAfter0x) {
    struct Case {
        QByteArray text;
        int expected;
    } cases[] = {
        {"12", 12}, {"-3", -3}, {"0x1F", 31}, {"0X1f", 31}, {"0x", 5}, {"0", 0}, {" 7 ", 7},
        {"12abc", 5}, {"1.5", 5}, {"$10", 5}, {"", 5}, {"x", 5}, {"99999999999", 5},
    };
    for (const Case &c : cases) {
        writeOptions("ActivePage=" + c.text + "\n");
        EXPECT_EQ(load().ActivePage, c.expected) << c.text.constData();
    }
}

TEST_F(SettingsStoreTest, BooleansAreIntegersAndModeOnlyOne) {
    writeOptions("ShowDate=0\nShowSeconds=2\nOnTop=yes\nMode=2\n");
    TSettings s = load();
    EXPECT_FALSE(s.ShowDate);
    EXPECT_TRUE(s.ShowSeconds);   // any value other than 0
    EXPECT_TRUE(s.OnTop);         // not a number: the default
    EXPECT_FALSE(s.UpTime);       // only 1 is on
    writeOptions("Mode=1\n");
    EXPECT_TRUE(load().UpTime);
}

TEST_F(SettingsStoreTest, EmptySkinNameBecomesNew10) {
    writeOptions("SkinName=\nCalendarSkin=\n");
    const TSettings s = load();
    EXPECT_EQ(s.sCurrentSkinName, "new10");
    EXPECT_EQ(s.CalendarSkin, "");   // only the clock skin has that rule
}

TEST_F(SettingsStoreTest, CalendarTransparencyOnlyInSteps) {
    for (auto [text, expected] : {std::pair{"20", 20}, {"40", 40}, {"60", 60}, {"80", 80}, {"50", 0},
                                  {"100", 0}, {"-20", 0}, {"0x14", 20}}) {
        writeOptions(QByteArray("CalendarTransparent=") + text + "\n");
        TSettings s = load();
        EXPECT_EQ(s.CalendarTransparent, expected) << text;
        ASSERT_TRUE(SaveSettingsFile(s, settingsPath()));
        EXPECT_EQ(option("CalendarTransparent"), QByteArray::number(expected));
    }
}

TEST_F(SettingsStoreTest, ClickIsNeverSavedWithoutSelection) {
    writeOptions("Click=9\n");
    TSettings s = load();
    EXPECT_EQ(s.Click, -1);   // beyond the five choices: no selection
    ASSERT_TRUE(SaveSettingsFile(s, settingsPath()));
    EXPECT_EQ(option("Click"), "0");
    EXPECT_EQ(s.Click, 0);
    for (int click : {-1, 5, 4}) {
        s.Click = click;
        ASSERT_TRUE(SaveSettingsFile(s, settingsPath()));
        EXPECT_EQ(option("Click"), click == 4 ? "4" : "0");
    }
}

// A file without the calendar's position or the zone clocks' zones reads
// as "none saved" (the windows choose: beside the taskbar clock, the
// system's zone), and a save keeps them unsaved rather than inventing 0.
TEST_F(SettingsStoreTest, NoCalendarPositionAndNoZoneSavedReadAsNone) {
    writeOptions("ActivePage=2\n");
    TSettings s = load();
    EXPECT_EQ(s.CalendarX, kNoSavedPosition);
    EXPECT_EQ(s.CalendarY, kNoSavedPosition);
    EXPECT_EQ(s.ItemZone1, -1);
    EXPECT_EQ(s.ItemZone2, -1);
    ASSERT_TRUE(SaveSettingsFile(s, settingsPath()));
    for (const char *key : {"CalendarX", "CalendarY", "ItemZone1", "GMT1"})
        EXPECT_EQ(option(key), "<absent>") << key;
    // Saved ones, 0 included, are what they say.
    writeOptions("CalendarX=0\nCalendarY=0\nItemZone1=0\n");
    s = load();
    EXPECT_EQ(s.CalendarX, 0);
    EXPECT_EQ(s.CalendarY, 0);
    EXPECT_EQ(s.ItemZone1, 0);
}

TEST_F(SettingsStoreTest, ZoneLinesStayWhenNoZoneIsSelected) {
    writeOptions("ItemZone1=12\nGMT1=12\nItemZone2=4\nGMT2=4\n");
    TSettings s = load();
    s.ItemZone1 = -1;
    s.ItemZone2 = 7;
    ASSERT_TRUE(SaveSettingsFile(s, settingsPath()));
    EXPECT_EQ(option("ItemZone1"), "12");
    EXPECT_EQ(option("GMT1"), "12");
    EXPECT_EQ(option("ItemZone2"), "7");
    EXPECT_EQ(option("GMT2"), "7");
}

TEST_F(SettingsStoreTest, IndexesBeyondTheirListSelectNothingAndSaveAsMinusOne) {
    writeOptions("Language=4\nServer=2\nEvery=7\nTypeBackground=3\nItemZone1=30\n");
    writeFile(serversPath(), "one\r\ntwo\r\n");
    SettingsListSizes sizes;
    sizes.language = 3;
    sizes.timeZones = 30;
    TSettings s = load(sizes);
    EXPECT_EQ(s.Language, -1);
    EXPECT_EQ(s.Server, -1);
    EXPECT_EQ(s.Every, -1);
    EXPECT_EQ(s.TypeBackground, -1);
    EXPECT_EQ(s.ItemZone1, -1);
    ASSERT_TRUE(SaveSettingsFile(s, settingsPath()));
    EXPECT_EQ(option("Language"), "-1");
    EXPECT_EQ(option("Server"), "-1");
    EXPECT_EQ(option("Every"), "-1");
    EXPECT_EQ(option("ItemZone1"), "30");   // kept: no selection
    // From then on "Language" selects nothing at every start.
    EXPECT_EQ(load(sizes).Language, -1);
}

TEST_F(SettingsStoreTest, ServerListComesFromServersFileWhenItExists) {
    TSettings s;
    s.Servers = {QStringLiteral("design.example")};
    LoadSettingsFile(s, settingsPath(), serversPath(), {}, false);
    EXPECT_EQ(s.Servers, QStringList{QStringLiteral("design.example")});
    writeFile(serversPath(), "pool.example\r\n\r\ntime.example");
    LoadSettingsFile(s, settingsPath(), serversPath(), {}, false);
    EXPECT_EQ(s.Servers, (QStringList{"pool.example", "", "time.example"}));
}

TEST_F(SettingsStoreTest, SavingKeepsOtherLinesAndOrder) {
    writeFile(settingsPath(), "; mine\r\n[Options]\r\nActivePage=3\r\nLastSync=01.02.2026 10:00:00\r\n"
                              "[Other]\r\nKey=1\r\n");
    TSettings s = load();
    ASSERT_TRUE(SaveSettingsFile(s, settingsPath()));
    const QByteArray data = readFile(settingsPath());
    EXPECT_TRUE(data.startsWith("; mine\r\n[Options]\r\nActivePage=3\r\nLastSync=01.02.2026 10:00:00\r\n"));
    EXPECT_TRUE(data.contains("[Other]\r\nKey=1\r\n"));
    EXPECT_EQ(load().ActivePage, 3);
}

TEST_F(SettingsStoreTest, LineBreaksInTextsCannotMakeNewKeys) {
    TSettings s;
    s.Prefix1 = QStringLiteral("a\nActivePage=1");
    ASSERT_TRUE(SaveSettingsFile(s, settingsPath()));
    const TSettings back = load();
    EXPECT_EQ(back.ActivePage, 5);
    EXPECT_EQ(back.Prefix1, "a ActivePage=1");
}

TEST_F(SettingsStoreTest, HostileFileGivesDefaultsAndSavesCleanly) {
    const QByteArray files[] = {
        "[Options]\nSkinName=" + QByteArray(1024 * 1024, 'x') + "\nActivePage=3\n",
        QByteArray("[Options]\nActivePage=\0" "7\nPrefix1=a\0b\n", 33),
        "[Options]\nPrefix1=\xE2\x82\nCalendarSkin=\xFF\xFE\nActivePage='2\n",
        "\xEF\xBB\xBF[Options\n=\n==\n[\n]ActivePage=1\nActivePage=4\n",
    };
    for (const QByteArray &data : files) {
        writeFile(settingsPath(), data);
        TSettings s = load();
        EXPECT_GE(s.ActivePage, 1);
        ASSERT_TRUE(SaveSettingsFile(s, settingsPath()));
        TSettings back = load();
        back.isVisibleAtStart = s.isVisibleAtStart;
        EXPECT_EQ(back, s);   // whatever came in, what is saved reads back the same
    }
    writeFile(settingsPath(), "[Options]\nSkinName=" + QByteArray(10 * 1024 * 1024, 'x') + "\nActivePage=3\n");
    const TSettings big = load();
    EXPECT_EQ(big.sCurrentSkinName.size(), 10 * 1024 * 1024);
    EXPECT_EQ(big.ActivePage, 3);
}

TEST_F(SettingsStoreTest, UnwritableFileReportsFailure) {
    QDir(dir.path()).mkdir(QStringLiteral("settings.ini"));   // a folder in the way
    TSettings s;
    EXPECT_FALSE(SaveSettingsFile(s, settingsPath()));
}

// Through the start-up hooks, with the data folder of a private home.
class SettingsWiringTest : public ::testing::Test {
protected:
    QTemporaryDir home;
    ScopedEnv config{"XDG_CONFIG_HOME", home.path().toUtf8()};
};

TEST_F(SettingsWiringTest, SaveWritesFileThenReportsAutostartFailureOnce) {
    AppCore core(home.filePath(QStringLiteral("prog")));
    QDir().mkpath(core.paths.DataFolder);
    writeFile(home.filePath(QStringLiteral("autostart")), "a file where the folder should be");
    int shown = 0;
    SettingsWiringOptions options;
    options.programPath = QStringLiteral("/opt/tikvane/tikvane");
    options.showError = [&](const QString &caption, const QString &text) {
        ++shown;
        EXPECT_EQ(caption, "Error");
        // What failed on this system, in its words: the path and the reason.
        EXPECT_TRUE(text.contains(home.filePath(QStringLiteral("autostart")))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("in the way"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Windows"))) << text.toStdString();
        // The settings file is written before the message shows.
        EXPECT_EQ(optionKeys(core.paths.FileNameSettings), kKeyOrder);
    };
    WireSettings(core, options);
    core.settings.ActivePage = 2;
    core.hooks.SaveSettings();
    EXPECT_EQ(shown, 1);

    // Start-up reads it back.
    core.settings = TSettings{};
    core.hooks.FillLanguageList();
    core.hooks.LoadSettings();
    EXPECT_EQ(core.settings.ActivePage, 2);
}

} // namespace

namespace {

// The whole start and end of the program with the settings and language
// hooks in place: defaults, server list, automatic language, save and
// autostart entry at exit.
TEST_F(SettingsWiringTest, StartUpAndExitThroughTheCore) {
    const QString programFolder = home.filePath(QStringLiteral("program"));
    QDir().mkpath(programFolder + QStringLiteral("/Language"));
    writeFile(programFolder + QStringLiteral("/Language/German.lng"),
              QByteArray(kLanguageFileSignature) + "\nHumanize=1\n[text]\nlng_Error=Fehler\n");
    ScopedEnv language("LANGUAGE", QByteArray());
    ScopedEnv all("LC_ALL", "de_CH.UTF-8");
    AppCore core(programFolder);
    SettingsWiringOptions options;
    options.programPath = programFolder + QStringLiteral("/tikvane");
    options.showError = [](const QString &, const QString &text) { ADD_FAILURE() << text.toStdString(); };
    WireSettings(core, options);
    core.InitForControls();

    EXPECT_EQ(core.settings.Languages, (QStringList{"Automatic", "German"}));
    EXPECT_EQ(core.settings.Servers.size(), 4);   // the default server list written at start
    EXPECT_EQ(core.settings.Server, 0);
    EXPECT_EQ(core.settings.sCurrentSkinName, "new10");
    EXPECT_EQ(RuntimeStrings::text(lng_Error), "Fehler");

    core.settings.ShowSeconds = true;
    core.Exit();
    // No calendar placed and no zone chosen here (their windows are not in
    // this test): the file holds no position and no zone for them.
    QList<QByteArray> written = kKeyOrder;
    for (const char *key : {"CalendarX", "CalendarY", "ItemZone1", "GMT1", "ItemZone2", "GMT2"})
        written.removeAll(QByteArray(key));
    EXPECT_EQ(optionKeys(core.paths.FileNameSettings), written);
    IniFile saved(core.paths.FileNameSettings);
    saved.refresh();
    EXPECT_EQ(saved.readString("Options", "ShowSeconds"), "1");
    EXPECT_EQ(ProgramOfDesktopEntry(readFile(home.filePath(QStringLiteral("autostart/Tikvane6.desktop")))),
              options.programPath);
    RuntimeStrings::resetToEnglish();
}

} // namespace

namespace {

class SettingsSaveTest : public SettingsWiringTest {
protected:
    void plantEntry() {
        QDir().mkpath(home.filePath(QStringLiteral("autostart")));
        writeFile(entry(), DesktopEntryFor(options.programPath));
    }
    void SetUp() override {
        QDir().mkpath(core.paths.DataFolder);
        options.programPath = QStringLiteral("/opt/tikvane/tikvane");
        options.showError = [this](const QString &caption, const QString &text) { errors << caption + ": " + text; };
        options.reportSaveFault = [this](const QString &text) { faults << text; };
        WireSettings(core, options);
    }
    QString entry() const { return home.filePath(QStringLiteral("autostart/Tikvane6.desktop")); }
    void start() {
        core.settings = TSettings{};
        core.hooks.FillLanguageList();
        core.hooks.LoadSettings();
    }
    AppCore core{home.filePath(QStringLiteral("prog"))};
    SettingsWiringOptions options;
    QStringList errors, faults;
};

// A failed save of settings.ini is told once, with the file and the
// reason, until a save succeeds again.
TEST_F(SettingsSaveTest, AFailedSaveOfTheFileIsToldOncePerTrouble) {
    QDir().mkdir(core.paths.FileNameSettings);   // a folder in the way
    core.hooks.SaveSettings();
    core.hooks.SaveSettings();
    ASSERT_EQ(faults.size(), 1);
    EXPECT_TRUE(faults[0].contains(core.paths.FileNameSettings)) << faults[0].toStdString();
    EXPECT_TRUE(faults[0].startsWith(QStringLiteral("Tikvane could not save your settings"))) << faults[0].toStdString();

    QDir().rmdir(core.paths.FileNameSettings);
    core.hooks.SaveSettings();
    EXPECT_EQ(faults.size(), 1);
    EXPECT_TRUE(QFileInfo(core.paths.FileNameSettings).isFile());
    // A new trouble after a good save is told again.
    QFile::remove(core.paths.FileNameSettings);
    QDir().mkdir(core.paths.FileNameSettings);
    core.hooks.SaveSettings();
    EXPECT_EQ(faults.size(), 2);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// The entry follows the box only when the box changed, or on the very
// first save with the box on (its default).
TEST_F(SettingsSaveTest, TheAutostartEntryIsWrittenOnlyWhenTheBoxChangedOrOnTheFirstSave) {
    start();
    ASSERT_TRUE(core.settings.Startup);
    core.hooks.SaveSettings();
    EXPECT_EQ(ProgramOfDesktopEntry(readFile(entry())), options.programPath) << "first save, box on";

    // The user removed the entry with the desktop's own tool: an OK that
    // leaves the box alone does not bring it back, at this run or the next.
    QFile::remove(entry());
    core.hooks.SaveSettings();
    EXPECT_FALSE(QFileInfo::exists(entry()));
    start();
    core.hooks.SaveSettings();
    EXPECT_FALSE(QFileInfo::exists(entry()));

    // The box changed: off removes, on writes.
    core.settings.Startup = false;
    plantEntry();
    core.hooks.SaveSettings();
    EXPECT_FALSE(QFileInfo::exists(entry()));
    start();
    EXPECT_FALSE(core.settings.Startup);
    core.settings.Startup = true;
    core.hooks.SaveSettings();
    EXPECT_EQ(ProgramOfDesktopEntry(readFile(entry())), options.programPath);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(SettingsSaveTest, AFirstSaveWithTheBoxOffLeavesTheAutostartFolderAlone) {
    start();
    core.settings.Startup = false;
    plantEntry();
    core.hooks.SaveSettings();
    EXPECT_TRUE(QFileInfo::exists(entry())) << "nobody asked for a change";
}

// A failed entry is tried again at the next OK, and told each time.
TEST_F(SettingsSaveTest, AFailedAutostartEntryIsTriedAgain) {
    writeFile(home.filePath(QStringLiteral("autostart")), "a file where the folder should be");
    start();
    core.hooks.SaveSettings();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("Error: "))) << errors[0].toStdString();
    QFile::remove(home.filePath(QStringLiteral("autostart")));
    core.hooks.SaveSettings();
    EXPECT_EQ(errors.size(), 1);
    EXPECT_EQ(ProgramOfDesktopEntry(readFile(entry())), options.programPath);
}

} // namespace
