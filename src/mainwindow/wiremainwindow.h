#pragma once
// Puts the main window, its tray menus and the plain tray icon into the
// program: made before the loading sequence runs, their start-up steps
// plugged into the core.

#include "platform/desktopprograms.h"

#include <QObject>
#include <memory>

namespace tikvane {

class AppCore;
class TfrmClock;
class TrayIcon;
class TrayMenus;

// Owns the main window for the program's lifetime.
class MainWindow : public QObject {
    Q_OBJECT
public:
    explicit MainWindow(AppCore &core);
    ~MainWindow() override;

    TfrmClock &frmClock() const { return *m_window; }
    TrayMenus &menus() const { return *m_menus; }
    TrayIcon &tray() const { return *m_tray; }
    DesktopPrograms &desktop() { return m_desktop; }

private:
    DetachedProgramLauncher m_launcher;
    DesktopPrograms m_desktop;
    std::unique_ptr<TfrmClock> m_window;
    TrayMenus *m_menus;
    TrayIcon *m_tray;
};

// Makes it (a child of core) and sets the hook LayoutWindows; the tray
// menu's Main Dialog, the plain icon's left click and Exit are bound here,
// the rest by the program's wiring.
MainWindow &WireMainWindow(AppCore &core);

} // namespace tikvane
