/*
 * Tracks one ringing period with a flag. The first popupShown holds the inhibitor and may pause
 * players, and allAnswered undoes both once. Each desktop interface may be null and is then
 * skipped.
 */
#include "ringingsession.h"

#include "platform/ringingdesktop.h"

namespace tikvane {

RingingSession::RingingSession(RingingDesktop desktop, std::function<bool()> pausePlayers,
                               std::function<QString()> reason)
    : m_desktop(desktop), m_pausePlayers(std::move(pausePlayers)), m_reason(std::move(reason)) {}

RingingSession::~RingingSession() { allAnswered(); }

void RingingSession::popupShown() {
    // Done before the early return, so every later popup also wakes the screen.
    if (m_desktop.screen)
        m_desktop.screen->wakeScreen();
    if (m_ringing)
        return;
    m_ringing = true;
    if (m_desktop.inhibitor)
        m_desktop.inhibitor->hold(m_reason ? m_reason() : QString());
    // The outcome is remembered, so resumePaused is asked only when this session paused the
    // players.
    m_pausedPlayers = m_desktop.players && m_pausePlayers && m_pausePlayers();
    if (m_pausedPlayers)
        m_desktop.players->pausePlaying();
}

void RingingSession::allAnswered() {
    if (!m_ringing)
        return;
    m_ringing = false;
    if (m_desktop.inhibitor)
        m_desktop.inhibitor->release();
    // exchange clears the flag, so a second allAnswered never resumes again.
    if (std::exchange(m_pausedPlayers, false))
        m_desktop.players->resumePaused();
}

} // namespace tikvane
