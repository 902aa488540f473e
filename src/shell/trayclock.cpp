/*
 * Runs the taskbar clock component: RunTrayClock(true) finds the skin folder, checks the clock
 * window can be placed, creates the component through loadComponent and hands it the options,
 * after which a one-second timer repaints it. RunTrayClock(false) undoes this and drops the
 * component. A panel layout change stops the clock and restarts it 500 ms later from a single-shot
 * timer.
 */
#include "trayclock.h"

#include "platform/clockplacement.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

namespace tikvane {

int OpacityArgument(int percent) {
    // 50 gives 127 (127.5 truncated); 0 gives 0.
    return int(double(percent) * 2.55);
}

TTrayClock::TTrayClock(TSettings &settings, QString pathSkins, QObject *parent)
    : QObject(parent), m_settings(settings), m_pathSkins(std::move(pathSkins)) {
    TimerClock.setInterval(1000);
    TimerRestartClock.setInterval(500);
    TimerRestartClock.setSingleShot(true);
    connect(&TimerClock, &QTimer::timeout, this, &TTrayClock::TimerClockTimer);
    connect(&TimerRestartClock, &QTimer::timeout, this, &TTrayClock::TimerRestartClockTimer);
    // Defaults for the hooks; the owner or a test can replace any of them after construction.
    findClockWindow = CanPlaceClockWindow;
    showMessage = [](const QString &text) { QMessageBox::information(nullptr, QStringLiteral("Tikvane"), text); };
}

TTrayClock::~TTrayClock() {
    if (m_component)
        RunTrayClock(false);
}

bool TTrayClock::RunTrayClock(bool start) {
    auto say = [this](const char *text) {
        if (showMessage)
            showMessage(QString::fromLatin1(text));
    };
    if (!start) {
        TimerClock.stop();
        if (m_component)
            m_component->KillHooks(mainWindow);
        // Cleared before the component goes, so SendClockOptions returns early until the next
        // start.
        isLoaded = false;
        m_component.reset();
        return false;
    }

    if (!QFileInfo(ClockSkinPath).isDir()) {
        // An unusable ClockSkinPath falls back to the "new10" skin under the skins folder and
        // records it as the current skin, so the folder SendClockOptions names is the same one.
        if (!QFileInfo::exists(m_pathSkins + QLatin1String("new10/settings.ini"))) {
            if (showTrayIcon)
                showTrayIcon();
            say("Skin not found.");
            return false;
        }
        ClockSkinPath = m_pathSkins + QLatin1String("new10");
        m_settings.sCurrentSkinName = QStringLiteral("new10");
    }
    if (!findClockWindow || !findClockWindow()) {
        say("TrayClockWClass not found");
        return false;
    }
    // A component left from an earlier start is reused; after a stop it is null and is loaded
    // again. The panel watcher is made only once.
    if (!m_component && loadComponent) {
        m_component = loadComponent();
        if (m_component) {
            m_component->clicks = clicks;
            connectPanelWatcher();
        }
    }
    if (!m_component) {
        say("ProcAddress not found");
        return false;
    }
    m_component->SetClockTray30(mainWindow, -1, ClockSkinPath);
    // isLoaded must be true before SendClockOptions, which does nothing otherwise.
    isLoaded = true;
    SendClockOptions();
    TimerClock.start();
    return true;
}

void TTrayClock::connectPanelWatcher() {
    // Registered once, like the taskbar's broadcast message.
    if (m_watcher)
        return;
    m_watcher = new PanelWatcher(this);
    connect(m_watcher, &PanelWatcher::layoutChanged, this, &TTrayClock::TaskbarCreated);
}

int TTrayClock::zoneArgument(int zone) const {
    const int index = zone == 1 ? m_settings.ItemZone1 : m_settings.ItemZone2;
    const int count = zoneCount ? zoneCount() : 0;
    // Without zoneCount the count is 0, so every index gives kNoZone.
    return index >= 0 && index < count ? index : kNoZone;
}

void TTrayClock::SendClockOptions() {
    if (!isLoaded || !m_component)
        return;
    const TSettings &s = m_settings;
    // The skin folder is m_pathSkins plus the current name; no separator is added because
    // m_pathSkins ends with one.
    m_component->Restart(mainWindow, m_pathSkins + s.sCurrentSkinName, s.EnglishTime, s.UpTime,
                         s.ShowSeconds, s.ShowDate, true, s.WeekShow, false, s.ShowMem,
                         s.ShowZone1, s.ShowZone2, s.ShowZDate1, s.ShowZDate2, s.TypeBackground,
                         s.BackgroundColor, OpacityArgument(s.BackgroundTransparent), s.ShowBorder,
                         s.Prefix1, s.Prefix2, zoneArgument(1), zoneArgument(2), s.Click,
                         s.Click == 4);
}

void TTrayClock::TimerClockTimer() {
    if (m_component)
        m_component->RepainClock();
}

void TTrayClock::TaskbarCreated() {
    // Only a clock that is enabled, and only once start-up has finished, is restarted.
    if (!m_settings.EnableTrayClock || !isClockStarted || !isClockStarted())
        return;
    RunTrayClock(false);
    TimerRestartClock.start();
}

void TTrayClock::TimerRestartClockTimer() {
    TimerRestartClock.stop();
    // If the restart fails, the tray icon is shown instead.
    if (!RunTrayClock(true) && showTrayIcon)
        showTrayIcon();
}

} // namespace tikvane
