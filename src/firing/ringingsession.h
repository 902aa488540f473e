#pragma once
// While alarms ring (from the first popup shown until the last one is
// answered) the desktop is asked to respect them: the computer does not
// suspend for idleness, players that were playing pause (when the user
// wants that) and play on afterwards, and the screen wakes for every
// popup.

#include <QString>
#include <functional>

namespace tikvane {

class ISleepInhibitor;
class IMediaPlayers;
class IScreenWaker;

struct RingingDesktop {
    ISleepInhibitor *inhibitor = nullptr;
    IMediaPlayers *players = nullptr;
    IScreenWaker *screen = nullptr;
};

class RingingSession {
public:
    // `pausePlayers` is asked at every start (the user's setting);
    // `reason` gives the text the desktop shows for the inhibitor.
    RingingSession(RingingDesktop desktop, std::function<bool()> pausePlayers, std::function<QString()> reason);
    // Undoes what a session still running did.
    ~RingingSession();
    RingingSession(const RingingSession &) = delete;
    RingingSession &operator=(const RingingSession &) = delete;

    // A popup came up: the screen wakes; the first one starts the session.
    void popupShown();
    // The last ringing popup was answered.
    void allAnswered();
    bool isRinging() const { return m_ringing; }

private:
    RingingDesktop m_desktop;
    std::function<bool()> m_pausePlayers;
    std::function<QString()> m_reason;
    bool m_ringing = false;
    bool m_pausedPlayers = false;
};

} // namespace tikvane
