#pragma once
// The taskbar clock, its skins, the zone clocks and the hourly chime, put
// together and plugged into the start-up and exit order.
//
// The program's wiring sets, on the shell WireShell returns:
//   trayClock.showTrayIcon / hideTrayIcon   the plain tray icon
//   trayClock.clicks                        the three click handlers (menus, click action)
//   trayClock.mainWindow                    the main window (optional)
//   chime.PlayAlarmSound                    the firing subsystem's sound routine
//   pnSkins, pnTimeZone                     pages to put into the main window
//   RandomSkin()                            tray item "Random Skin" and click action 3
//   cbClickChange(index)                    the Customizations page's click action box
//   BuildSkinPreviews(true)                 each time the main window is shown

#include "app/appcore.h"
#include "hourlychime.h"
#include "skincatalog.h"
#include "trayclock.h"
#include "zonelist.h"

#include <QPointer>

namespace tikvane {

class TSkinsPage;
class TTimeZonesPage;

class TShell : public QObject {
    Q_OBJECT
public:
    explicit TShell(AppCore &core);
    ~TShell() override;

    // Start-up and exit steps.
    void FillTimeZoneLists();
    void ListSkins();
    void ShowSkinsPage();
    void StartChime();
    void StartTrayClock();
    void StopTrayClock();
    void ReleaseSkinPreviews();

    void BuildSkinPreviews(bool build);
    void RandomSkin();
    void pmiRandomSkinClick() { RandomSkin(); }
    void cbClickChange(int index);

    TZoneList zoneList;
    TSkinCatalog skins;
    TTrayClock trayClock;
    THourlyChime chime;
    QPointer<TSkinsPage> pnSkins;
    QPointer<TTimeZonesPage> pnTimeZone;
    std::function<int(int)> random;   // [0, n)
    // The system's zone; QTimeZone's when not set (tests set their own).
    std::function<QByteArray()> systemZoneId;

private:
    void DefaultZonesToSystemZone();
    AppCore &m_core;
};

// Makes the shell (a child of core) and plugs its steps into the start-up
// and exit order.
TShell &WireShell(AppCore &core);

} // namespace tikvane
