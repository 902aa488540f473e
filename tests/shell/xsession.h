#pragma once
// A private X session for end-to-end runs: Xvfb on a free display, a
// window manager that turns panel struts into the work area, and a panel
// with a notification area. Every process is our child and is killed by
// PID at the end.

#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <sys/types.h>

namespace tikvane::test {

class XSession {
public:
    ~XSession();
    // Starts Xvfb and sets DISPLAY; false when it does not come up.
    bool startServer(int width = 1280, int height = 800);
    bool startWindowManager();
    // The panel along the bottom edge, reserving its height.
    bool startPanel();
    void stopPanel();
    bool startCompositor();

    pid_t panelPid() const { return m_panel; }
    QString display() const { return m_display; }

    // Runs a helper to its end; its standard output, trimmed.
    static QString run(const QStringList &command, int timeoutSeconds = 30, int *exitCode = nullptr);
    // A window's place on the screen as the X server has it.
    static QRect geometryOf(const QString &windowId);

private:
    static pid_t spawn(const QStringList &command, int keepFd = -1);
    static void stop(pid_t &pid);
    static bool waitUntil(int timeoutMs, const std::function<bool()> &done);

    pid_t m_server = 0, m_wm = 0, m_panel = 0, m_compositor = 0;
    QString m_display;
    int m_height = 0;
};

} // namespace tikvane::test
