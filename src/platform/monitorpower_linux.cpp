// Display power: DPMS on X11, the desktop's D-Bus interface on Wayland.

#include "power.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

#include <X11/Xlib.h>
#include <X11/extensions/dpms.h>

namespace tikvane {

namespace {
// Opens its own connection from DISPLAY rather than using Qt's; DPMS is enabled first because
// forcing a level fails while DPMS is disabled, and XSync makes the request reach the server
// before the connection closes.
bool dpmsOff() {
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    int eventBase = 0, errorBase = 0;
    bool done = false;
    if (DPMSQueryExtension(display, &eventBase, &errorBase) && DPMSCapable(display)) {
        DPMSEnable(display);
        done = DPMSForceLevel(display, DPMSModeOff);
        XSync(display, False);
    }
    XCloseDisplay(display);
    return done;
}

bool sessionBusCall(QDBusMessage message) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    // Waits up to 3000 ms; an error reply or a timeout counts as failure.
    const QDBusMessage reply = bus.call(message, QDBus::Block, 3000);
    return reply.type() == QDBusMessage::ReplyMessage;
}

// GNOME's compositor first (3 = off), then the generic screen saver,
// which blanks the screen on every desktop that implements it.
bool waylandOff() {
    QDBusMessage mutter = QDBusMessage::createMethodCall(
        QStringLiteral("org.gnome.Mutter.DisplayConfig"), QStringLiteral("/org/gnome/Mutter/DisplayConfig"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
    mutter << QStringLiteral("org.gnome.Mutter.DisplayConfig") << QStringLiteral("PowerSaveMode")
           << QVariant::fromValue(QDBusVariant(3));
    // The screen saver is asked only when the Mutter call failed.
    if (sessionBusCall(mutter))
        return true;
    QDBusMessage saver = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
        QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("SetActive"));
    saver << true;
    return sessionBusCall(saver);
}
} // namespace

void MonitorPowerOff() {
    // A Wayland session is never sent to DPMS, even with DISPLAY set for XWayland; with neither
    // kind of display nothing is done, and the results are ignored.
    const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
                         qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland");
    if (wayland) {
        waylandOff();
        return;
    }
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        dpmsOff();
}

} // namespace tikvane
