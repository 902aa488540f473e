#pragma once
// What the desktop is asked while an alarm rings: not to suspend, to let
// the alarm be heard over other players, and to show the screen. Each is
// a small interface with a D-Bus implementation; none of the calls waits
// for an answer, so a slow or hung peer never freezes a window.

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

namespace tikvane {

class ISleepInhibitor {
public:
    virtual ~ISleepInhibitor() = default;
    // Asks that neither idleness nor a sleep request suspends the
    // computer until release(). `why` is shown by the desktop.
    virtual void hold(const QString &why) = 0;
    virtual void release() = 0;
};

class IMediaPlayers {
public:
    virtual ~IMediaPlayers() = default;
    // Pauses every player that is playing now.
    virtual void pausePlaying() = 0;
    // Plays again those that pausePlaying() paused and that are still
    // paused (a player the user stopped or started meanwhile is left).
    virtual void resumePaused() = 0;
};

class IScreenWaker {
public:
    virtual ~IScreenWaker() = default;
    // Ends the screen saver's blanking and switches the display on; a
    // locked session stays locked.
    virtual void wakeScreen() = 0;
};

// systemd-logind's "sleep:idle" inhibitor in "block" mode on the system
// bus: held while logind keeps the descriptor it handed out open. A sleep
// the user asks for is not blocked (logind lets a user overrule their
// own inhibitors), nor is closing a laptop's lid.
class LogindSleepInhibitor final : public QObject, public ISleepInhibitor {
    Q_OBJECT
public:
    explicit LogindSleepInhibitor(QObject *parent = nullptr);
    ~LogindSleepInhibitor() override;
    void hold(const QString &why) override;
    void release() override;
    bool isHeld() const { return m_fd >= 0; }

private:
    void closeHeld();

    int m_fd = -1;
    // An answer to the last request is still awaited.
    bool m_asking = false;
    bool m_wanted = false;
};

// MPRIS players on the session bus ("org.mpris.MediaPlayer2.*").
class MprisMediaPlayers final : public QObject, public IMediaPlayers {
    Q_OBJECT
public:
    explicit MprisMediaPlayers(QObject *parent = nullptr);
    void pausePlaying() override;
    void resumePaused() override;
    // The players paused and not yet resumed (tests).
    QStringList pausedPlayers() const { return m_paused.values(); }

private:
    void pauseIfPlaying(const QString &player, quint64 round);
    void playIfPaused(const QString &player);

    QSet<QString> m_paused;
    // Pauses answered after the alarm was answered are undone at once.
    quint64 m_round = 0;
    bool m_pausing = false;
};

// The screen saver interface (org.freedesktop.ScreenSaver), GNOME's
// display power on Wayland, DPMS and the X screen saver on X11.
class DesktopScreenWaker final : public IScreenWaker {
public:
    void wakeScreen() override;
};

} // namespace tikvane
