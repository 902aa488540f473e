/*
 * Keeps the desktop ready for a ringing alarm over D-Bus. It holds a logind sleep and idle
 * inhibitor as a duplicated file descriptor, pauses MPRIS players and later resumes them, and
 * wakes the screen. Waking sends a simulated-activity call, then sets Mutter's power-save property
 * on Wayland or uses X11 DPMS. Every query goes through callAsync, so its answer arrives later on
 * the object's thread. The objects keep flags (wanted, asking, round, pausing) so that a late
 * answer is judged against what was asked since. One-way commands go through sendOnly.
 */
#include "ringingdesktop.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#include <QDBusVariant>

#include <X11/Xlib.h>
#include <X11/extensions/dpms.h>
#include <fcntl.h>
#include <unistd.h>

namespace tikvane {

namespace {
// Short: a peer that does not answer soon is not waited on.
constexpr int kCallTimeoutMs = 5000;

// Well-known bus names of MPRIS players start with this prefix, and pausePlaying matches the bus's
// name list against it.
const QString kMprisPrefix = QStringLiteral("org.mpris.MediaPlayer2.");
const QString kMprisPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kMprisPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

// Calls and hands the answer to `done` on the context's thread,
// unless `context` is gone by then.
void callAsync(QDBusConnection bus, const QDBusMessage &message, QObject *context,
               std::function<void(const QDBusMessage &)> done) {
    // The watcher is parented to `context`, so it is deleted along with the context, and a
    // connection with that context never fires once the context is gone.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(message, kCallTimeoutMs), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                     [watcher, done = std::move(done)] {
                         // deleteLater only defers deletion to the event loop, so reading reply()
                         // on the next line still uses a live watcher.
                         watcher->deleteLater();
                         done(watcher->reply());
                     });
}

// Sent without waiting for an answer, and never starting a service.
void sendOnly(QDBusConnection bus, QDBusMessage message) {
    message.setAutoStartService(false);
    if (bus.isConnected())
        bus.send(message);
}

// Builds Properties.Get(Player, PlaybackStatus) for one player. pauseIfPlaying and playIfPaused
// both check the status before acting, so a player the user has already paused or resumed is left
// alone.
QDBusMessage playbackStatusQuery(const QString &player) {
    QDBusMessage m = QDBusMessage::createMethodCall(player, kMprisPath, kProperties, QStringLiteral("Get"));
    m << kMprisPlayer << QStringLiteral("PlaybackStatus");
    return m;
}

// Gives an empty string for an error reply, a timeout or a reply without arguments, so callers
// comparing it with "Playing" or "Paused" simply do nothing. The property arrives wrapped in a
// D-Bus variant, which is unwrapped here.
QString playbackStatus(const QDBusMessage &reply) {
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return reply.arguments().at(0).value<QDBusVariant>().variant().toString();
}
} // namespace

LogindSleepInhibitor::LogindSleepInhibitor(QObject *parent) : QObject(parent) {}

LogindSleepInhibitor::~LogindSleepInhibitor() { closeHeld(); }

// logind keeps the inhibition for as long as the returned descriptor stays open. While a
// descriptor is held or a request is pending, a repeated call only sets m_wanted, so at most one
// Inhibit request is sent.
void LogindSleepInhibitor::hold(const QString &why) {
    m_wanted = true;
    if (m_fd >= 0 || m_asking)
        return;
    QDBusConnection bus = QDBusConnection::systemBus();
    // With no system bus nothing is requested and m_wanted stays true, so nothing is held until a
    // later hold() finds the bus.
    if (!bus.isConnected())
        return;
    QDBusMessage m = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.login1"),
                                                    QStringLiteral("/org/freedesktop/login1"),
                                                    QStringLiteral("org.freedesktop.login1.Manager"),
                                                    QStringLiteral("Inhibit"));
    m << QStringLiteral("sleep:idle") << QStringLiteral("Tikvane") << why << QStringLiteral("block");
    // Set before the call, so a second hold() before the answer does not send a second Inhibit.
    m_asking = true;
    callAsync(bus, m, this, [this](const QDBusMessage &reply) {
        // Cleared on any answer, including errors and timeouts, so a later hold() may ask again.
        m_asking = false;
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return;
        const auto handed = reply.arguments().at(0).value<QDBusUnixFileDescriptor>();
        if (!handed.isValid())
            return;
        // Our own copy: the reply's goes with the reply.
        m_fd = ::fcntl(handed.fileDescriptor(), F_DUPFD_CLOEXEC, 0);
        // Answered while the request was on its way.
        if (!m_wanted)
            closeHeld();
    });
}

// A release() while the Inhibit call is still pending closes nothing yet. Clearing m_wanted makes
// the answer handler close the descriptor as soon as it arrives.
void LogindSleepInhibitor::release() {
    m_wanted = false;
    closeHeld();
}

// Resets m_fd to -1 whether or not a descriptor was open, so release() followed by the destructor
// closes it only once. A failed fcntl also leaves -1, which is treated as nothing held.
void LogindSleepInhibitor::closeHeld() {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

MprisMediaPlayers::MprisMediaPlayers(QObject *parent) : QObject(parent) {}

// Each call starts a new round: it asks for ListNames, and every MPRIS name in the answer gets its
// own status query.
void MprisMediaPlayers::pausePlaying() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // Example: pausePlaying (round 1), then resumePaused, then pausePlaying (round 2). A late
    // status answer tagged with round 1 fails the round check and pauses nothing, even though
    // m_pausing is true again.
    const quint64 round = ++m_round;
    m_pausing = true;
    const QDBusMessage list = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ListNames"));
    callAsync(bus, list, this, [this, round](const QDBusMessage &reply) {
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return;
        for (const QString &name : reply.arguments().at(0).toStringList())
            if (name.startsWith(kMprisPrefix))
                pauseIfPlaying(name, round);
    });
}

// Only players reported as "Playing" are paused and remembered in m_paused. A player the user had
// already paused is not recorded, so resumePaused() will not start it.
void MprisMediaPlayers::pauseIfPlaying(const QString &player, quint64 round) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    callAsync(bus, playbackStatusQuery(player), this, [this, player, round](const QDBusMessage &reply) {
        if (round != m_round || !m_pausing || playbackStatus(reply) != QLatin1String("Playing"))
            return;
        sendOnly(QDBusConnection::sessionBus(),
                 QDBusMessage::createMethodCall(player, kMprisPath, kMprisPlayer, QStringLiteral("Pause")));
        // Recorded as soon as Pause is sent, without waiting for the player's answer.
        m_paused.insert(player);
    });
}

// m_pausing is cleared first so that status answers still pending from pausePlaying pause nothing
// more. m_paused is swapped out for an empty set, so the next round starts its own set.
void MprisMediaPlayers::resumePaused() {
    m_pausing = false;
    const QSet<QString> paused = std::exchange(m_paused, {});
    for (const QString &player : paused)
        playIfPaused(player);
}

// Play is sent only if the player still reports "Paused", so a player the user has meanwhile
// stopped or restarted is not touched. The lambda captures no `this`, so it uses no member state.
void MprisMediaPlayers::playIfPaused(const QString &player) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    callAsync(bus, playbackStatusQuery(player), this, [player](const QDBusMessage &reply) {
        if (playbackStatus(reply) == QLatin1String("Paused"))
            sendOnly(QDBusConnection::sessionBus(),
                     QDBusMessage::createMethodCall(player, kMprisPath, kMprisPlayer, QStringLiteral("Play")));
    });
}

namespace {
// Opens its own connection to the display named by DISPLAY and resets the screensaver timer. When
// the server has DPMS, it also forces the monitor on. XSync makes sure the requests have reached
// the server before the connection closes.
void x11Wake() {
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return;
    XResetScreenSaver(display);
    int eventBase = 0, errorBase = 0;
    if (DPMSQueryExtension(display, &eventBase, &errorBase) && DPMSCapable(display))
        DPMSForceLevel(display, DPMSModeOn);
    XSync(display, False);
    XCloseDisplay(display);
}
} // namespace

// SimulateUserActivity is sent in every session, and one more step is added by session type.
// Wayland is assumed when WAYLAND_DISPLAY is set or XDG_SESSION_TYPE says so, even if DISPLAY is
// set too.
void DesktopScreenWaker::wakeScreen() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    sendOnly(bus, QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.ScreenSaver"),
                                                 QStringLiteral("/org/freedesktop/ScreenSaver"),
                                                 QStringLiteral("org.freedesktop.ScreenSaver"),
                                                 QStringLiteral("SimulateUserActivity")));
    const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
                         || qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland");
    if (wayland) {
        // GNOME's compositor: 0 = on.
        QDBusMessage mutter = QDBusMessage::createMethodCall(
            QStringLiteral("org.gnome.Mutter.DisplayConfig"), QStringLiteral("/org/gnome/Mutter/DisplayConfig"),
            kProperties, QStringLiteral("Set"));
        // Properties.Set takes the interface, the property and the new value wrapped in a variant.
        mutter << QStringLiteral("org.gnome.Mutter.DisplayConfig") << QStringLiteral("PowerSaveMode")
               << QVariant::fromValue(QDBusVariant(0));
        sendOnly(bus, mutter);
    } else if (!qEnvironmentVariableIsEmpty("DISPLAY")) {
        x11Wake();
    }
}

} // namespace tikvane
