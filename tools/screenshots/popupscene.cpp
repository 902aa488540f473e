// The alarm popup with a snooze time chosen, its snooze menu, and on a
// real X server the whole screen once it has slid in.

#include "app/runtimestrings.h"
#include "firing/onalarm.h"
#include "scenes.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QTimer>

namespace tikvane::shots {

bool PopupScene(Shots &shots) {
    RuntimeStrings::resetToEnglish();
    // The popup is held through a QPointer and deleted explicitly at the end of the scene.
    QPointer<TfrmOnAlarm> popup = new TfrmOnAlarm();
    popup->ShowOnAlarm(QStringLiteral("1"), QStringLiteral("Team meeting in the blue room.\nBring the slides!"),
                       QStringLiteral("BOSS"), false, true);
    // The snooze action, its menu and the slide-in timer are found by object name; if any is
    // missing the scene fails.
    auto *tenMinutes = popup->findChild<QAction *>(QStringLiteral("pmi10min"));
    auto *menu = popup->findChild<QMenu *>(QStringLiteral("pmRemindLater"));
    auto *slideIn = popup->findChild<QTimer *>(QStringLiteral("TimerShow"));
    if (!tenMinutes || !menu || !slideIn)
        return false;
    // Triggering the ten-minute action chooses a snooze time, so the grab shows a choice made.
    tenMinutes->trigger();
    Settle(50);
    bool ok = shots.save(popup->grab(), QStringLiteral("popup.png"));
    // Only on X does the popup slide in for real: the scene waits up to 10 s for the slide-in
    // timer to stop, then 300 ms more, before grabbing the whole primary screen.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        ok = SettleUntil([&] { return !slideIn->isActive(); }, 10000) && ok;
        Settle(300);
        ok = shots.save(QGuiApplication::primaryScreen()->grabWindow(0), QStringLiteral("popup-screen.png")) && ok;
    }
    // The menu opens at the popup's top-left corner in screen coordinates and gets 50 ms to appear
    // before it is grabbed.
    menu->popup(popup->mapToGlobal(QPoint(0, 0)));
    Settle(50);
    ok = shots.save(menu->grab(), QStringLiteral("popup-menu.png")) && ok;
    menu->close();
    delete popup.data();
    return ok;
}

} // namespace tikvane::shots
