/*
 * Builds every window and page the program has, wired as the program wires them, for tests that
 * walk their widget trees. The constructor makes each member in the order its dependencies need:
 * the editor before the wizard and quick reminders, the time sync before its page, the scanned
 * skin catalog and the tray clock before the skins and time-zone pages, and all pages and the list
 * before the main window takes them. Time queries, clock setting, privilege checks and launching
 * go through stubs that do nothing and report failure, and the tray clock loads a recording
 * component, so no test touches the real system.
 */
#pragma once
// Every window and page of the program, made the way the program makes
// them, with private folders, a fixed clock and no real clock component,
// time server, clock setter or program launcher.

#include "alarmui/alarmdialog.h"
#include "alarmui/alarmlistview.h"
#include "alarmui/alarmwizard.h"
#include "alarmui/quickreminders.h"
#include "app/appcore.h"
#include "app/settings.h"
#include "calendar/frmcalendar.h"
#include "firing/onalarm.h"
#include "mainwindow/frmclock.h"
#include "mainwindow/traymenus.h"
#include "platform/desktopprograms.h"
#include "platform/systemclock.h"
#include "shell/shellfixture.h"
#include "shell/skincatalog.h"
#include "shell/skinspage.h"
#include "shell/timezonespage.h"
#include "shell/trayclock.h"
#include "support/fakeclock.h"
#include "timesync/atomicclockpage.h"
#include "timesync/timesync.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace tikvane::test {

// start never calls its Done callback, so a sync started through it never completes and isRunning
// stays false.
class NoQuery final : public ITimeQuery {
public:
    void start(const QString &, Done) override {}
    void cancel() override {}
    bool isRunning() const override { return false; }
};
// Every attempt to set the system clock reports failure.
class NoSetter final : public IClockSetter {
public:
    bool setSystemTime(std::chrono::system_clock::time_point) override { return false; }
};
// No program is ever started; each start reports false.
class NoLauncher final : public IProgramLauncher {
public:
    bool start(const QString &, const QStringList &, const QString &) override { return false; }
};
class NoPrivilege final : public IClockPrivilege {
public:
    bool maySetClock() const override { return false; }
};

// Each window and page that exists, made the way the program makes it,
// with private folders, a fixed clock and no real clock component.
class BuiltWindows {
public:
    // The editor hears the language changes of `languageCore` when given.
    explicit BuiltWindows(AppCore *languageCore = nullptr) {
        EXPECT_TRUE(dir.isValid());
        clock.set(2026, 3, 7, 9, 5, 0);

        // ownCore is made in dir even when languageCore is given; the editor, quick reminders and
        // main window then use the given core, which must outlive this object.
        ownCore = std::make_unique<AppCore>(dir.path());
        AppCore &core = languageCore ? *languageCore : *ownCore;
        // Sounds come from the folder beside the test program, not from dir.
        core.paths.PathSounds = QCoreApplication::applicationDirPath() + QStringLiteral("/Sounds/");
        editor = std::make_unique<TfrmAlarmDialog>(core, AlarmSoundPreview{});
        EditorEnvironment editing;
        editing.clock = &clock;
        editing.firstDayOfWeek = [] { return 1; };
        editor->setEnvironment(editing);
        editor->InitForControls();
        // The wizard works on the editor, so it is made only after the editor's environment and
        // controls are set up.
        wizard = std::make_unique<TfrmAlarmWizard>(*editor);

        popup = std::make_unique<TfrmOnAlarm>();

        CalendarEnvironment env;
        env.clock = &clock;
        env.firstDayOfWeek = [] { return 1; };
        env.showError = [](const QString &, const QString &) {};
        env.screenSize = [] { return QSize(1920, 1080); };
        // Calendar skins come from beside the test program; errors are swallowed and the screen
        // size is fixed, so the layout does not depend on the machine.
        calendar = std::make_unique<TfrmCalendar>(settings, QCoreApplication::applicationDirPath() + QStringLiteral("/Calendars"), env);
        calendar->Init();

        paths.FileNameSettings = dir.filePath(QStringLiteral("settings.ini"));
        paths.FileNameServers = dir.filePath(QStringLiteral("servers.ini"));
        paths.FileNameSyncTime = dir.filePath(QStringLiteral("time.tmp"));
        // One server name gives the sync something to ask; NoQuery never answers.
        settings.Servers = {QStringLiteral("pool.example")};
        // TimeSyncDeps holds pointers to clock, query, setter and privilege, all declared before
        // sync and so destroyed after it.
        sync = std::make_unique<TimeSync>(settings, paths, TimeSyncDeps{&clock, &query, &setter, &privilege});
        atom = std::make_unique<AtomicClockPage>(*sync);

        skinsPath = dir.path() + QStringLiteral("/Skins/");
        // The skin is written into dir before the catalog scans, so the scan finds it.
        MakeSkin(skinsPath, QStringLiteral("new10"));
        catalog = std::make_unique<TSkinCatalog>(skinsPath);
        catalog->ScanSkins();
        trayClock = std::make_unique<TTrayClock>(settings, skinsPath);
        // Each load of the clock component gets a RecordingClock that logs into calls instead of a
        // real component.
        trayClock->loadComponent = [this] { return std::make_unique<RecordingClock>(calls); };
        trayClock->findClockWindow = [] { return true; };
        trayClock->showMessage = [](const QString &) {};
        skins = std::make_unique<TSkinsPage>(settings, *catalog, *trayClock);
        // The list is filled from the catalog scanned above.
        skins->FillSkinList();
        zones = std::make_unique<TTimeZonesPage>(settings, *trayClock);
        zones->FillTimeZoneLists({QStringLiteral("(UTC+01:00) Europe/Berlin"), QStringLiteral("(UTC+00:00) Europe/London")});
        alarmList = std::make_unique<TmmAlarmListView>();

        // The main window hosts the three pages and the list, and its tray
        // menus the quick reminders, as the program's wiring puts them.
        core.settings.Languages = {QStringLiteral("Automatic"), QStringLiteral("English")};
        // Languages is set on the core just before the main window is made from it.
        frmClock = std::make_unique<TfrmClock>(core);
        // The window hosts the pages, but their unique_ptrs here still own them, which is why the
        // destructor detaches them.
        frmClock->setPages(skins.get(), zones.get(), atom.get());
        AlarmListBinding list;
        list.view = alarmList.get();
        frmClock->bindAlarmList(std::move(list));
        desktop = std::make_unique<DesktopPrograms>(launcher, [](const QString &) { return QString(); }, QString());
        menus = new TrayMenus(*frmClock, core.settings, *desktop);
        quickReminders = std::make_unique<QuickReminders>(core, *editor);
        QuickReminders *quick = quickReminders.get();
        // The four callbacks capture a raw pointer; quickReminders is declared before frmClock and
        // so is destroyed after it.
        menus->setQuickReminders({[quick](QMenu *m) { quick->BuildMenu(m); }, [quick](QMenu *m) { quick->BuildMiddleMenu(m); },
                                  [quick] { quick->pmTrayMenuPopup(); }, [quick] { quick->pmMiddleTrayPopup(); }});
        // Layout runs last, once the pages, the list and the menus are in place.
        frmClock->LayoutWindows();
    }
    // Detaching the four pages first keeps the window, as their Qt parent, from deleting widgets
    // the unique_ptrs also delete; the window is then destroyed before any other member.
    ~BuiltWindows() {
        // The window's pages and list are owned here.
        for (QWidget *page : {static_cast<QWidget *>(atom.get()), static_cast<QWidget *>(skins.get()),
                              static_cast<QWidget *>(zones.get()), static_cast<QWidget *>(alarmList.get())})
            page->setParent(nullptr);
        frmClock.reset();
    }

    // The top-level widgets to walk; the pages and the alarm list are reached through frmClock.
    QList<QWidget *> trees() const {
        return {popup.get(), calendar.get(), frmClock.get(), editor.get(), wizard.get()};
    }

    // Declared first, so it is destroyed last and the folder exists while everything using its
    // files is torn down.
    QTemporaryDir dir;
    FakeClock clock;
    TSettings settings;
    ProgramPaths paths;
    NoQuery query;
    NoSetter setter;
    NoPrivilege privilege;
    ClockCalls calls;
    QString skinsPath;
    std::unique_ptr<TfrmOnAlarm> popup;
    std::unique_ptr<TfrmCalendar> calendar;
    std::unique_ptr<TimeSync> sync;
    std::unique_ptr<AtomicClockPage> atom;
    std::unique_ptr<TSkinCatalog> catalog;
    std::unique_ptr<TTrayClock> trayClock;
    std::unique_ptr<TSkinsPage> skins;
    std::unique_ptr<TTimeZonesPage> zones;
    std::unique_ptr<TmmAlarmListView> alarmList;
    // Declared before editor and the later members, so everything built on it is destroyed first.
    std::unique_ptr<AppCore> ownCore;
    std::unique_ptr<TfrmAlarmDialog> editor;
    std::unique_ptr<TfrmAlarmWizard> wizard;
    NoLauncher launcher;
    std::unique_ptr<DesktopPrograms> desktop;
    std::unique_ptr<QuickReminders> quickReminders;
    std::unique_ptr<TfrmClock> frmClock;
    TrayMenus *menus = nullptr;   // the window's
};

} // namespace tikvane::test
