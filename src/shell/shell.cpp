/*
 * Puts the clock parts together over the core's settings and paths. The catalog, the tray clock
 * and the chime are members. The tray clock is given callbacks for the start flag and the zone
 * count, and a factory that makes a TSkinClock from the zone list's ids when it is called. The two
 * pages are made without a parent, and the destructor frees any page that no window took.
 * WireShell makes the shell a child of the core and hands each start-up and exit step to the
 * core's hooks as a lambda over the shell pointer.
 */
#include "shell.h"

#include "skinclock.h"
#include "skinspage.h"
#include "timezonespage.h"

#include <QListWidget>
#include <QRandomGenerator>

namespace tikvane {

TShell::TShell(AppCore &core)
    : QObject(&core), skins(core.paths.PathSkins), trayClock(core.settings, core.paths.PathSkins, this),
      chime(core.settings, SystemClock::instance(), this), m_core(core) {
    // The callers RandomSkinIndex and PickRandomSkin only call this with n of 1 or more, because a
    // list of zero or one skins returns before any draw.
    random = [](int n) { return int(QRandomGenerator::global()->bounded(n)); };
    chime.PathSounds = core.paths.PathSounds;
    trayClock.isClockStarted = [&core] { return core.isClockStarted; };
    trayClock.zoneCount = [this] { return zoneList.count(); };
    trayClock.loadComponent = [this]() -> std::unique_ptr<IClockComponent> {
        // The ids are read when the component is made, so a zone list rebuilt later does not reach
        // a component that is already running.
        return std::make_unique<TSkinClock>(zoneList.ids());
    };
    pnSkins = new TSkinsPage(core.settings, skins, trayClock);
    pnTimeZone = new TTimeZonesPage(core.settings, trayClock);
    // The title bar's caption names the chosen skin in the present language.
    connect(&core, &AppCore::languageApplied, pnSkins, &TSkinsPage::UpdateCaption);
}

TShell::~TShell() {
    // Pages not taken into a window are ours to free.
    if (pnSkins && !pnSkins->parent())
        delete pnSkins.data();
    if (pnTimeZone && !pnTimeZone->parent())
        delete pnTimeZone.data();
}

void TShell::FillTimeZoneLists() {
    zoneList = TZoneList::Build();
    pnTimeZone->FillTimeZoneLists(zoneList.displayNames());
}

void TShell::ListSkins() {
    skins.ScanSkins();
    pnSkins->FillSkinList();
    trayClock.ClockSkinPath = m_core.paths.PathSkins + m_core.settings.sCurrentSkinName;
}

// A clock whose zone was never chosen shows the system's own zone rather
// than the first of the list. (A stored zone beyond the list stays as it
// is: the box shows no selection and the file keeps the number.)
void TShell::DefaultZonesToSystemZone() {
    // A negative zone means the zone was never chosen. Both clocks then take the index the list
    // gives for the system's zone; zones that were already chosen are left alone.
    const int system = zoneList.indexOfZoneLike(systemZoneId ? systemZoneId() : SystemZoneId());
    for (int *item : {&m_core.settings.ItemZone1, &m_core.settings.ItemZone2})
        if (*item < 0)
            *item = system;
}

void TShell::ShowSkinsPage() {
    // The zones are defaulted before the pages read the settings, so the zone boxes show the
    // defaults. The caption and the row selection come last, when the list is already filled.
    DefaultZonesToSystemZone();
    pnSkins->LoadFromSettings();
    pnTimeZone->LoadFromSettings();
    pnSkins->UpdateCaption();
    pnSkins->SelectCurrentSkin();
}

void TShell::StartChime() {
    chime.Start();
}

void TShell::StartTrayClock() {
    // This relies on short-circuit evaluation: when the tray clock is disabled, RunTrayClock is
    // never called, running is false and the plain tray icon is shown instead.
    const bool running = m_core.settings.EnableTrayClock && trayClock.RunTrayClock(true);
    m_core.isLoaded = trayClock.isLoaded;
    if (!running && trayClock.showTrayIcon)
        trayClock.showTrayIcon();
}

void TShell::StopTrayClock() {
    trayClock.TimerClock.stop();
    trayClock.RunTrayClock(false);
    m_core.isLoaded = false;
}

void TShell::ReleaseSkinPreviews() {
    BuildSkinPreviews(false);
}

void TShell::BuildSkinPreviews(bool build) {
    skins.BuildSkinPreviews(build);
    pnSkins->ListBoxSkins->viewport()->update();
}

void TShell::RandomSkin() {
    // The options are sent only when a skin was picked; with an empty skin list the setting stays
    // as it is.
    if (PickRandomSkin(skins, m_core.settings, random))
        trayClock.SendClockOptions();
}

void TShell::cbClickChange(int index) {
    m_core.settings.Click = index;
    trayClock.SendClockOptions();
}

TShell &WireShell(AppCore &core) {
    // The core owns the shell as its parent. The hook lambdas keep the raw pointer, so each call
    // to a hook needs the core, and with it the shell, to still exist.
    auto *shell = new TShell(core);
    StartupHooks &h = core.hooks;
    h.FillTimeZoneLists = [shell] { shell->FillTimeZoneLists(); };
    h.ListSkins = [shell] { shell->ListSkins(); };
    h.ShowSkinsPage = [shell] { shell->ShowSkinsPage(); };
    h.StartChime = [shell] { shell->StartChime(); };
    h.StartTrayClock = [shell] { shell->StartTrayClock(); };
    h.StopTrayClock = [shell] { shell->StopTrayClock(); };
    h.ReleaseSkinPreviews = [shell] { shell->ReleaseSkinPreviews(); };
    return *shell;
}

} // namespace tikvane
