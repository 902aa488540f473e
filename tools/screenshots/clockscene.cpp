// On a real X server with a window manager and a panel: the taskbar clock
// in every shipped skin and with every option, with a bit of the panel,
// and the Skins and Time Zones pages as the main window holds them.

#include "app/settings.h"
#include "scenes.h"
#include "shell/skincatalog.h"
#include "shell/skinclock.h"
#include "shell/skinspage.h"
#include "shell/timezonespage.h"
#include "shell/trayclock.h"
#include "shell/xsession.h"
#include "shell/zonelist.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>
#include <cstdio>

namespace tikvane::shots {

namespace {

using test::XSession;

// The trailing slash lets a skin name be appended directly, as the ClockSkinPath assignment does.
QString SkinsFolder() { return QCoreApplication::applicationDirPath() + QStringLiteral("/Skins/"); }

// Takes the first visible window that xdotool finds under that title and returns its geometry, or
// an empty rectangle when there is none.
QRect ClockGeometry() {
    const QString id =
        XSession::run({"xdotool", "search", "--onlyvisible", "--name", "Tikvane clock"}).split('\n').value(0);
    return id.isEmpty() ? QRect() : XSession::geometryOf(id);
}

// Shows the page at a fixed 440x420 and waits up to 10 s for its window to be exposed, then 300 ms
// more for painting; if it never shows, nothing is grabbed and the result is false.
bool SaveExposed(Shots &shots, QWidget &page, const QString &name) {
    page.resize(440, 420);
    page.show();
    const bool shown = SettleUntil([&] { return page.isVisible() && page.windowHandle() && page.windowHandle()->isExposed(); },
                                   10000);
    Settle(300);
    return shown && shots.save(page.grab(), name);
}

} // namespace

bool ClockScene(Shots &shots) {
    // The shots are taken from the X root window with xdotool and import, which other platforms
    // cannot provide.
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        std::fprintf(stderr, "the clock pictures need a real X server (QT_QPA_PLATFORM=xcb)\n");
        return false;
    }
    TSettings settings;
    TTrayClock clock(settings, SkinsFolder());
    // The tray clock builds its component through this hook, here a skin clock with two fixed
    // zones, matching the count of 2 that zoneCount reports.
    clock.loadComponent = [] {
        return std::unique_ptr<IClockComponent>(
            std::make_unique<TSkinClock>(QList<QByteArray>{"Europe/London", "Asia/Tokyo"}));
    };
    clock.showMessage = [](const QString &m) { std::fprintf(stderr, "clock: %s\n", qPrintable(m)); };
    clock.isClockStarted = [] { return true; };
    clock.zoneCount = [] { return 2; };
    clock.ClockSkinPath = SkinsFolder() + settings.sCurrentSkinName;

    TSkinCatalog catalog(SkinsFolder());
    catalog.ScanSkins();
    settings.ShowZone1 = true;
    settings.Prefix1 = QStringLiteral("LONDON");
    settings.ShowZDate1 = false;
    // The clock must be running before any shot; if it fails to start, the scene ends at once with
    // no pictures.
    if (!clock.RunTrayClock(true))
        return false;
    bool ok = true;
    // Each shot pushes the current settings to the running clock, waits 700 ms, then polls up to 5
    // s for a clock window wider than 10 px; shots.saved then checks that import really produced
    // the file.
    auto shoot = [&](const QString &name) {
        clock.SendClockOptions();
        Settle(700);
        QRect g;
        SettleUntil([&] { g = ClockGeometry(); return g.width() > 10; }, 5000);
        // A clock at 1800,1050 sized 100x24 gives a crop of 160x76 at 1740,1030: 60 px to the
        // left, 20 px above and 32 px below.
        const QRect area = g.adjusted(-60, -20, 0, 32);   // with a bit of the panel
        // ImageMagick's import grabs the root window cropped to WxH+X+Y and writes straight into
        // the shot folder.
        XSession::run({"/usr/bin/import", "-window", "root", "-crop",
                       QStringLiteral("%1x%2+%3+%4").arg(area.width()).arg(area.height()).arg(area.x()).arg(area.y()),
                       shots.path(name)});
        ok = shots.saved(name) && ok;
    };
    for (const QString &skin : catalog.slSkins) {
        settings.sCurrentSkinName = skin;
        shoot(QStringLiteral("clock-%1.png").arg(skin));
    }
    // After one shot per skin, one skin is shown with every option turned on.
    settings.sCurrentSkinName = QStringLiteral("new10");
    settings.ShowSeconds = true;
    settings.EnglishTime = true;
    settings.UpTime = true;
    settings.ShowMem = true;
    settings.TypeBackground = 2;
    settings.BackgroundColor = 0x00803010;
    settings.BackgroundTransparent = 70;
    settings.ShowBorder = true;
    shoot(QStringLiteral("clock-new10-all-options.png"));
    // This shot changes only TypeBackground, so it differs from the previous one in that alone.
    settings.TypeBackground = 1;
    shoot(QStringLiteral("clock-new10-transparent.png"));
    // The tray clock is stopped before the settings pages are shown.
    clock.RunTrayClock(false);

    catalog.BuildSkinPreviews(true);
    // Defaults are restored so the pages show their normal values rather than the options set for
    // the clock shots.
    settings = TSettings{};
    TSkinsPage skinsPage(settings, catalog, clock);
    skinsPage.FillSkinList();
    skinsPage.LoadFromSettings();
    skinsPage.UpdateCaption();
    skinsPage.SelectCurrentSkin();
    // This is set after LoadFromSettings so that loading does not overwrite the chosen background
    // type.
    skinsPage.cbTypeBackground->setCurrentIndex(2);
    ok = SaveExposed(shots, skinsPage, QStringLiteral("page-skins.png")) && ok;
    TTimeZonesPage zonesPage(settings, clock);
    zonesPage.FillTimeZoneLists(TZoneList::Build().displayNames());
    zonesPage.LoadFromSettings();
    ok = SaveExposed(shots, zonesPage, QStringLiteral("page-timezones.png")) && ok;
    return ok;
}

} // namespace tikvane::shots
