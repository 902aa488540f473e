/*
 * Builds and announces X11 startup notifications. LaunchEnvironment asks for an id stamped with
 * the X server's time. announcedStartupId opens its own display connection and builds the "new:"
 * message, which announce sends to the root window in 20-byte client messages. Without a server
 * time or a display, the started program gets the cleaned environment and no id. The id, message
 * and piece builders depend only on their arguments.
 */
#include "startupnotify.h"

#include "x11servertime.h"

#include <QHostInfo>

#include <X11/Xlib.h>

#include <atomic>
#include <optional>
#include <unistd.h>

namespace tikvane {

namespace {

constexpr int kPieceSize = 20;

// The quoting of the protocol: a value in double quotes, with '"' and '\'
// escaped by a backslash.
QByteArray quoted(const QByteArray &value) {
    // Example: the value a"b becomes "a\"b", quotes included.
    QByteArray out = "\"";
    for (const char c : value) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + '"';
}

void announce(Display *display, const QByteArray &message) {
    const Window root = DefaultRootWindow(display);
    // A window of ours sends it, as the protocol asks.
    const Window sender = XCreateSimpleWindow(display, root, -10, -10, 1, 1, 0, 0, 0);
    const Atom begin = XInternAtom(display, "_NET_STARTUP_INFO_BEGIN", False);
    const Atom more = XInternAtom(display, "_NET_STARTUP_INFO", False);
    bool first = true;
    for (const QByteArray &piece : StartupMessagePieces(message)) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = sender;
        // The first piece goes as _NET_STARTUP_INFO_BEGIN and every later piece as
        // _NET_STARTUP_INFO; this is how receivers tell where a message starts.
        event.xclient.message_type = first ? begin : more;
        event.xclient.format = 8;
        std::copy(piece.begin(), piece.end(), event.xclient.data.b);
        XSendEvent(display, root, False, PropertyChangeMask, &event);
        first = false;
    }
    XDestroyWindow(display, sender);
    // The sender window is destroyed only after all pieces are queued, and XFlush pushes
    // everything out before the caller closes the display.
    XFlush(display);
}

std::optional<QByteArray> announcedStartupId(const QString &programName) {
    const std::optional<quint32> now = X11ServerTime();
    if (!now)
        return std::nullopt;
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return std::nullopt;
    // Shared by every call in the process, so two launches with the same server time still get
    // different ids.
    static std::atomic<int> serial{0};
    const QByteArray id =
        StartupNotificationId(::getpid(), QHostInfo::localHostName().toUtf8(), programName, ++serial, *now);
    announce(display, StartupNewMessage(id, programName, DefaultScreen(display)));
    XCloseDisplay(display);
    return id;
}

} // namespace

QByteArray StartupNotificationId(qint64 pid, const QByteArray &host, const QString &programName, int serial,
                                 quint32 serverTime) {
    QByteArray name = programName.toUtf8();
    // Blanks and the separators of the id stay out of it.
    for (char &c : name)
        if (c == ' ' || c == '_' || c == '"' || c == '\\' || c == '-')
            c = '.';
    // Example: pid 4242, host "box", program "my app", serial 3 and time 1000 give
    // "tikvane-4242-box-my.app-3_TIME1000".
    return "tikvane-" + QByteArray::number(pid) + '-' + host + '-' + name + '-' + QByteArray::number(serial) +
           "_TIME" + QByteArray::number(serverTime);
}

QByteArray StartupNewMessage(const QByteArray &id, const QString &programName, int screen) {
    const QByteArray name = programName.toUtf8();
    return "new: ID=" + quoted(id) + " NAME=" + quoted(name) + " SCREEN=" + QByteArray::number(screen) +
           " BIN=" + quoted(name) + " DESCRIPTION=" + quoted("Starting " + name);
}

QList<QByteArray> StartupMessagePieces(const QByteArray &message) {
    // Example: a 25-byte message plus its NUL is 26 bytes, padded to 40 and sent as two pieces. A
    // 19-byte message fits exactly one piece with its NUL.
    QByteArray text = message + '\0';
    while (text.size() % kPieceSize != 0)
        text += '\0';
    QList<QByteArray> pieces;
    for (qsizetype at = 0; at < text.size(); at += kPieceSize)
        pieces << text.mid(at, kPieceSize);
    return pieces;
}

QProcessEnvironment LaunchEnvironment(const QString &programName) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DESKTOP_STARTUP_ID"));
    env.remove(QStringLiteral("XDG_ACTIVATION_TOKEN"));
    if (const auto id = announcedStartupId(programName))
        env.insert(QStringLiteral("DESKTOP_STARTUP_ID"), QString::fromUtf8(*id));
    return env;
}

} // namespace tikvane
