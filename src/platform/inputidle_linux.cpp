/*
 * Tracks two kinds of idle time: key presses in this program's own windows, caught by an event
 * filter on the application object, and input anywhere on an X11 desktop, read from the X screen
 * saver extension. WatchOwnKeyPresses must run once a QCoreApplication exists; until then
 * MillisecondsSinceOwnKeyPress gives none.
 */
#include "inputidle.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>

namespace tikvane {

namespace {

class KeyPressWatch final : public QObject {
public:
    std::optional<qint64> sinceLast() const {
        return m_last.isValid() ? std::optional<qint64>(m_last.elapsed()) : std::nullopt;
    }

protected:
    // Every key press delivered to any object of the application restarts the timer; the event is
    // passed on, never swallowed.
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::KeyPress)
            m_last.start();
        return QObject::eventFilter(watched, event);
    }

private:
    QElapsedTimer m_last;
};

KeyPressWatch *ownWatch = nullptr;

} // namespace

void WatchOwnKeyPresses() {
    // A second call, or a call before the application exists, does nothing.
    if (ownWatch || !QCoreApplication::instance())
        return;
    ownWatch = new KeyPressWatch;
    // Parented to the application so it is deleted along with it.
    ownWatch->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(ownWatch);
}

std::optional<qint64> MillisecondsSinceOwnKeyPress() { return ownWatch ? ownWatch->sinceLast() : std::nullopt; }

} // namespace tikvane

// Last: Xlib's macros (KeyPress, ...) clash with Qt's names.
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace tikvane {

std::optional<qint64> MillisecondsSinceLastInput() {
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return std::nullopt;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    Display *display = x11 ? x11->display() : nullptr;
    int eventBase = 0, errorBase = 0;
    if (!display || !XScreenSaverQueryExtension(display, &eventBase, &errorBase))
        return std::nullopt;
    XScreenSaverInfo *info = XScreenSaverAllocInfo();
    if (!info)
        return std::nullopt;
    std::optional<qint64> idle;
    // The extension reports idle time in milliseconds; a failed query leaves none, and the info is
    // freed either way.
    if (XScreenSaverQueryInfo(display, DefaultRootWindow(display), info))
        idle = qint64(info->idle);
    XFree(info);
    return idle;
}

} // namespace tikvane
