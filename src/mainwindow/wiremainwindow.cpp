/*
 * Builds the main window, its tray menus and the tray icon, and links their callbacks to the core
 * and to each other. The lambdas hold references to objects that MainWindow owns, so they stay
 * valid only while it lives.
 */
#include "wiremainwindow.h"

#include "app/appcore.h"
#include "frmclock.h"
#include "trayicon.h"
#include "traymenus.h"

namespace tikvane {

// Members are made in declaration order: the desktop needs the launcher before it, and the menus
// need the window.
MainWindow::MainWindow(AppCore &core)
    : QObject(&core), m_desktop(m_launcher), m_window(std::make_unique<TfrmClock>(core)),
      m_menus(new TrayMenus(*m_window, core.settings, m_desktop)), m_tray(new TrayIcon(m_menus->pmTrayMenu, this)) {}

MainWindow::~MainWindow() {
    delete m_tray;
    m_window.reset();
}

MainWindow &WireMainWindow(AppCore &core) {
    auto *main = new MainWindow(core);
    TfrmClock &window = main->frmClock();
    TrayMenus &menus = main->menus();
    TrayIcon &tray = main->tray();
    core.hooks.LayoutWindows = [&window] { window.LayoutWindows(); };
    // Nothing to remove on Linux: the desktop's calendar stands in for the system's.
    core.hooks.RemoveXpClickAction = nullptr;

    menus.showMainWindow = [&window] { window.ShowMainWindow(); };
    menus.Exit = [&core] { core.Exit(); };
    tray.TrayIconClick = [&menus] { menus.TrayIconClick(); };
    tray.middleClick = [&menus] { menus.TRAY_MIDDLE_MOUSE_DOWN(); };
    return *main;
}

} // namespace tikvane
