/*
 * Sends X11 window-manager hints through Qt's own X display, and does nothing on any other
 * platform. KeepOutOfTaskbar sets the skip-taskbar and skip-pager states: by a message to the root
 * window when the window is shown, or by writing the property directly when it is hidden.
 * ActivateNow asks for activation, stamped with the time from X11ServerTime.
 */
#include "windowhints.h"

#include "x11servertime.h"

#include <QGuiApplication>
#include <QWindow>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace tikvane {

void KeepOutOfTaskbar(QWindow *window) {
    if (!window || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    Display *display = x11 ? x11->display() : nullptr;
    if (!display)
        return;
    // winId() creates the native window if there is none yet, so a hidden window still has an id
    // to write on.
    const Window id = Window(window->winId());
    const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    const Atom wanted[] = {XInternAtom(display, "_NET_WM_STATE_SKIP_TASKBAR", False),
                           XInternAtom(display, "_NET_WM_STATE_SKIP_PAGER", False)};

    if (window->isVisible()) {
        // A mapped window's state belongs to the window manager (EWMH).
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = id;
        event.xclient.message_type = state;
        event.xclient.format = 32;
        event.xclient.data.l[0] = 1;   // _NET_WM_STATE_ADD
        event.xclient.data.l[1] = long(wanted[0]);
        event.xclient.data.l[2] = long(wanted[1]);
        event.xclient.data.l[3] = 1;   // normal application
        // Requests to the window manager go to the root window with these masks, as EWMH
        // describes.
        XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
                   &event);
        XFlush(display);
        return;
    }
    // A hidden window starts from a clean state: whatever the desktop
    // left from the last time it was shown no longer holds.
    XChangeProperty(display, id, state, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(wanted), 2);
    XFlush(display);
}

void ActivateNow(QWindow *window) {
    if (!window || !window->isVisible() || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    Display *display = x11 ? x11->display() : nullptr;
    const std::optional<quint32> now = X11ServerTime();
    // With no display or no server time, nothing is sent.
    if (!display || !now)
        return;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = Window(window->winId());
    event.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 1;   // from an application
    event.xclient.data.l[1] = long(*now);
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
    XFlush(display);
}

} // namespace tikvane
