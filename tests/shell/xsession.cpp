/*
 * Starts, watches and stops the helper processes of a private X session. spawn forks children with
 * their standard streams on /dev/null, and run captures one helper's standard output, bounded by
 * the timeout command. startServer has to come first: it reads Xvfb's display number back from a
 * pipe and sets DISPLAY, which every later child inherits. The other start methods poll xprop or
 * xdotool through run and waitUntil until the X server shows the helper is ready. The destructor
 * stops the children in the reverse order of starting, with the compositor first and the server
 * last.
 */
#include "xsession.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace tikvane::test {

namespace {
// An exec argument vector, built before fork: the child of a threaded
// process must not allocate.
class Argv {
public:
    // Data pointers are taken only after m_args is complete, so no later push_back can move the
    // arrays they point into. The trailing null is the terminator that execvp requires.
    explicit Argv(const QStringList &command) {
        for (const QString &a : command)
            m_args.push_back(a.toLocal8Bit());
        for (QByteArray &a : m_args)
            m_pointers.push_back(a.data());
        m_pointers.push_back(nullptr);
    }
    // The pointers stay valid only while this Argv lives.
    char *const *data() { return m_pointers.data(); }

private:
    std::vector<QByteArray> m_args;
    std::vector<char *> m_pointers;
};
} // namespace

pid_t XSession::spawn(const QStringList &command, int keepFd) {
    Argv argv(command);
    const pid_t pid = fork();
    // In the child: stdin, stdout and stderr go to /dev/null, and every descriptor from 3 to 1023
    // except keepFd is closed, so the helper does not keep the parent's pipe ends open. keepFd
    // stays open so that Xvfb can write its display number into it.
    if (pid == 0) {
        const int devnull = open("/dev/null", O_RDWR);
        dup2(devnull, 0);
        dup2(devnull, 1);
        dup2(devnull, 2);
        for (int fd = 3; fd < 1024; ++fd)
            if (fd != keepFd)
                close(fd);
        execvp(argv.data()[0], argv.data());
        // If exec fails, _exit leaves with 127 without flushing the parent's copied stdio buffers
        // or running its exit handlers.
        _exit(127);
    }
    // The parent receives the child's pid, or -1 when fork failed; stop ignores both -1 and 0.
    return pid;
}

// A pid of zero or below means the process never started or was already stopped. Otherwise the
// process gets SIGTERM and is polled every 20 ms; after 5 s it gets SIGKILL and a blocking wait.
// Either way it is reaped, and resetting pid makes a repeated stop do nothing.
void XSession::stop(pid_t &pid) {
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    QElapsedTimer t;
    t.start();
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (t.elapsed() > 5000) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        QThread::msleep(20);
    }
    pid = 0;
}

XSession::~XSession() {
    stop(m_compositor);
    stop(m_panel);
    stop(m_wm);
    stop(m_server);
}

QString XSession::run(const QStringList &command, int timeoutSeconds, int *exitCode) {
    int out[2];
    if (pipe(out) != 0)
        return {};
    // Running under timeout kills a hung helper after timeoutSeconds, so the read loop below
    // always ends.
    QStringList full = {QStringLiteral("timeout"), QString::number(timeoutSeconds)};
    full += command;
    Argv argv(full);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        const int devnull = open("/dev/null", O_RDWR);
        dup2(devnull, 0);
        dup2(devnull, 2);
        close(out[0]);
        execvp(argv.data()[0], argv.data());
        _exit(127);
    }
    // The parent must close its write end; otherwise read would never see end of file once the
    // child exits.
    close(out[1]);
    QByteArray text;
    char buf[4096];
    ssize_t n;
    // A read interrupted by a signal (EINTR) is retried; end of file or any other error ends the
    // loop.
    while ((n = read(out[0], buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0)
            text.append(buf, n);
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (exitCode)
        *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return QString::fromLocal8Bit(text).trimmed();
}

bool XSession::startServer(int width, int height) {
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    m_server = spawn({QStringLiteral("Xvfb"), QStringLiteral("-displayfd"), QString::number(fds[1]),
                      QStringLiteral("-screen"), QStringLiteral("0"),
                      QStringLiteral("%1x%2x24").arg(width).arg(height), QStringLiteral("-nolisten"),
                      QStringLiteral("tcp"), QStringLiteral("+extension"), QStringLiteral("Composite")},
                     fds[1]);
    close(fds[1]);
    QByteArray number;
    pollfd p{fds[0], POLLIN, 0};
    char c;
    // Xvfb writes its display number and then a newline. Each byte waits up to 30 s, and the loop
    // ends at the newline, on end of file or on a timeout.
    while (poll(&p, 1, 30000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
        number.append(c);
    close(fds[0]);
    // With no number read, the call fails. m_server may still hold a pid, which the destructor
    // stops.
    if (number.isEmpty())
        return false;
    // For example, the bytes "1\n" give ":1".
    m_display = QStringLiteral(":") + QString::fromLatin1(number);
    m_height = height;
    setenv("DISPLAY", m_display.toLocal8Bit().constData(), 1);
    return true;
}

bool XSession::startWindowManager() {
    // Generous: on a loaded two-core machine openbox can take long to
    // start; one that never announces itself is started once more.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        m_wm = spawn({QStringLiteral("openbox"), QStringLiteral("--sm-disable")});
        // waitUntil repeats the xprop check every 100 ms for up to 60 s.
        if (waitUntil(60000, [] {
                // The manager announces itself on the root window.
                int code = 0;
                const QString out = run({QStringLiteral("xprop"), QStringLiteral("-root"),
                                         QStringLiteral("_NET_SUPPORTING_WM_CHECK")}, 5, &code);
                return code == 0 && out.contains(QLatin1String("window id"));
            }))
            return true;
        fprintf(stderr, "openbox did not announce itself (attempt %d)\n", attempt);
        stop(m_wm);
    }
    return false;
}

bool XSession::startPanel() {
    // The panel's own window is named "panel"; then the window manager must
    // take its strut into the work area. Both can take long on a loaded
    // machine; a panel that shows neither is started once more.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        m_panel = spawn({QStringLiteral("trayer"), QStringLiteral("--edge"), QStringLiteral("bottom"),
                         QStringLiteral("--align"), QStringLiteral("right"), QStringLiteral("--widthtype"),
                         QStringLiteral("pixel"), QStringLiteral("--width"), QStringLiteral("200"),
                         QStringLiteral("--height"), QStringLiteral("32"), QStringLiteral("--SetDockType"),
                         QStringLiteral("true"), QStringLiteral("--SetPartialStrut"), QStringLiteral("true"),
                         QStringLiteral("--tint"), QStringLiteral("0x304050"), QStringLiteral("--transparent"),
                         QStringLiteral("true"), QStringLiteral("--alpha"), QStringLiteral("0")});
        int code = 0;
        // --sync makes xdotool wait until a window with class name "panel" exists, bounded here to
        // 60 s. A nonzero exit code means no such window appeared.
        run({QStringLiteral("xdotool"), QStringLiteral("search"), QStringLiteral("--sync"),
             QStringLiteral("--classname"), QStringLiteral("panel")}, 60, &code);
        if (code != 0) {
            fprintf(stderr, "the panel's window did not appear (attempt %d)\n", attempt);
            stop(m_panel);
            continue;
        }
        const int height = m_height;
        if (waitUntil(60000, [height] {
                // "_NET_WORKAREA(CARDINAL) = 0, 0, 1280, 768, ..."
                const QStringList v = run({QStringLiteral("xprop"), QStringLiteral("-root"),
                                           QStringLiteral("_NET_WORKAREA")}, 5)
                                          .section(QLatin1Char('='), 1)
                                          .split(QLatin1Char(','));
                // The fourth value is the work-area height, which must lie strictly between zero
                // and the screen height. With an 800-pixel screen and the 32-pixel panel, it would
                // be 768.
                return v.size() >= 4 && v[3].trimmed().toInt() > 0 && v[3].trimmed().toInt() < height;
            }))
            return true;
        fprintf(stderr, "the work area never left room for the panel (attempt %d)\n", attempt);
        stop(m_panel);
    }
    return false;
}

// done is checked before each 100 ms sleep, so a condition that already holds returns at once.
bool XSession::waitUntil(int timeoutMs, const std::function<bool()> &done) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < timeoutMs) {
        if (done())
            return true;
        QThread::msleep(100);
    }
    return false;
}

void XSession::stopPanel() {
    stop(m_panel);
}

bool XSession::startCompositor() {
    m_compositor = spawn({QStringLiteral("xcompmgr")});
    // This only confirms that fork succeeded, not that xcompmgr is running.
    return m_compositor > 0;
}

QRect XSession::geometryOf(const QString &windowId) {
    QRect r;
    // Each "Name: value" line is split at the first colon; "Width: 200" gives 200. Fields xwininfo
    // does not print keep QRect's zero defaults.
    for (const QString &line : run({"xwininfo", "-id", windowId}).split('\n')) {
        const QString t = line.trimmed();
        const int v = t.section(':', 1).trimmed().toInt();
        if (t.startsWith("Absolute upper-left X")) r.moveLeft(v);
        else if (t.startsWith("Absolute upper-left Y")) r.moveTop(v);
        else if (t.startsWith("Width")) r.setWidth(v);
        else if (t.startsWith("Height")) r.setHeight(v);
    }
    return r;
}

} // namespace tikvane::test
