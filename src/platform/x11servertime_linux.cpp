#include "x11servertime.h"

#include <QGuiApplication>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace tikvane {

// The stamp of a property change on a window of our own, through a
// connection of our own: Qt's connection reads its own events.
std::optional<quint32> X11ServerTime() {
    // qGuiApp casts whatever application runs; a plain QCoreApplication is none.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())
        && QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return std::nullopt;
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return std::nullopt;
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return std::nullopt;
    const Window probe = XCreateSimpleWindow(display, DefaultRootWindow(display), -10, -10, 1, 1, 0, 0, 0);
    XSelectInput(display, probe, PropertyChangeMask);
    const Atom name = XInternAtom(display, "_TIKVANE_TIME", False);
    XChangeProperty(display, probe, name, XA_STRING, 8, PropModeAppend, nullptr, 0);
    XEvent event{};
    XWindowEvent(display, probe, PropertyChangeMask, &event);
    XDestroyWindow(display, probe);
    XCloseDisplay(display);
    return quint32(event.xproperty.time);
}

} // namespace tikvane
