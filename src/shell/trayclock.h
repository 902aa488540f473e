#pragma once
// The main window's side of the taskbar clock: starting and stopping the
// clock component, handing it the options, its one-second tick and the
// restart after the panel came back.

#include "app/settings.h"
#include "clockcomponent.h"
#include "clockoptions.h"

#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>

namespace tikvane {

class PanelWatcher;

class TTrayClock : public QObject {
    Q_OBJECT
public:
    // Makes the clock component ("loading the library"); null when it is missing.
    using ComponentLoader = std::function<std::unique_ptr<IClockComponent>()>;

    TTrayClock(TSettings &settings, QString pathSkins, QObject *parent = nullptr);
    ~TTrayClock() override;

    bool RunTrayClock(bool start);
    void SendClockOptions();
    void TimerClockTimer();
    void TimerRestartClockTimer();
    // "TaskbarCreated": the panel or the screen layout changed.
    void TaskbarCreated();

    // Full path of the skin folder handed to the clock at its start,
    // without a trailing separator.
    QString ClockSkinPath;
    bool isLoaded = false;

    QTimer TimerClock;          // 1000 ms while the clock runs
    QTimer TimerRestartClock;   // 500 ms, once

    // Wiring.
    QWidget *mainWindow = nullptr;
    ComponentLoader loadComponent;
    std::function<bool()> findClockWindow;                  // can the clock window live here
    std::function<void(const QString &)> showMessage;       // plain message box
    std::function<void()> showTrayIcon;
    std::function<void()> hideTrayIcon;
    std::function<bool()> isClockStarted;                   // start-up has finished
    std::function<int()> zoneCount;                         // entries of the zone list
    TClockClickHandlers clicks;                             // forwarded from the component

    IClockComponent *component() const { return m_component.get(); }
    // The part of the screen the running clock covers; empty when none.
    QRect clockArea() const { return m_component ? m_component->screenArea() : QRect(); }
    // Made with the first component, like registering "TaskbarCreated".
    PanelWatcher *panelWatcher() const { return m_watcher; }
    QString PathSkins() const { return m_pathSkins; }
    // The zone index passed for box `zone` (1 or 2).
    int zoneArgument(int zone) const;

private:
    void connectPanelWatcher();

    TSettings &m_settings;
    QString m_pathSkins;   // ends with a separator
    std::unique_ptr<IClockComponent> m_component;
    PanelWatcher *m_watcher = nullptr;
};

// Opacity argument: the percentage times 2.55, truncated (100 gives 254).
int OpacityArgument(int percent);

} // namespace tikvane
