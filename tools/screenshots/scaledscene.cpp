// The whole program at twice the size (a high-density screen), its main
// window brought up by a second start as a user would, on an X server of
// its own large enough for it (with a window manager for the frame).

#include "scenes.h"
#include "shell/xsession.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

namespace tikvane::shots {

namespace {

using test::XSession;

constexpr int kMainWindowWidth = 663;

std::unique_ptr<QProcess> StartProgram(const QProcessEnvironment &env) {
    auto p = std::make_unique<QProcess>();
    p->setProcessEnvironment(env);
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->start(QStringLiteral(TIKVANE_EXE), {});
    p->waitForStarted(10000);
    return p;
}

} // namespace

bool ScaledScene(Shots &shots) {
    const QByteArray ownDisplay = qgetenv("DISPLAY");
    XSession x;   // sets DISPLAY for the program and the X helpers
    if (!x.startServer(1600, 1000) || !x.startWindowManager()) {
        std::fprintf(stderr, "cannot start an X server of 1600 x 1000 with a window manager\n");
        qputenv("DISPLAY", ownDisplay);
        return false;
    }
    QTemporaryDir dir;
    for (const char *sub : {"config/Tikvane 6", "run", "common", "home"})
        QDir(dir.path()).mkpath(QLatin1String(sub));
    QFile::setPermissions(dir.filePath(QStringLiteral("run")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile seed(dir.filePath(QStringLiteral("config/Tikvane 6/settings.ini")));
    if (!seed.open(QIODevice::WriteOnly))
        return false;
    seed.write("[Options]\nisShowAlarmWizardMessage=0\nActivePage=4\nEnableTrayClock=0\n");
    seed.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.filePath(QStringLiteral("run")));
    env.insert(QStringLiteral("TIKVANE_COMMON_DIR"), dir.filePath(QStringLiteral("common")));
    env.insert(QStringLiteral("HOME"), dir.filePath(QStringLiteral("home")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));

    auto first = StartProgram(env);
    Settle(3000);
    auto second = StartProgram(env);   // shows the first one's window
    const bool secondEnded = second->waitForFinished(30000) && second->exitCode() == 255;
    QString id;
    SettleUntil([&] {
        const QStringList ids = XSession::run({"xdotool", "search", "--onlyvisible", "--name", "^Tikvane$"}, 10)
                                    .split('\n', Qt::SkipEmptyParts);
        for (const QString &w : ids)
            if (XSession::geometryOf(w).width() == 2 * kMainWindowWidth)
                id = w;
        return !id.isEmpty();
    }, 15000);
    bool ok = secondEnded && !id.isEmpty();
    if (ok) {
        Settle(800);
        // The window with its frame and a bit above it.
        const QRect area = XSession::geometryOf(id).adjusted(-1, -40, 1, 1);
        XSession::run({"/usr/bin/import", "-window", "root", "-crop",
                       QStringLiteral("%1x%2+%3+%4").arg(area.width()).arg(area.height()).arg(area.x()).arg(area.y()),
                       shots.path(QStringLiteral("mainwindow-scale2.png"))});
        ok = shots.saved(QStringLiteral("mainwindow-scale2.png"));
    } else {
        std::fprintf(stderr, "the main window at twice the size never showed\n");
    }
    first->terminate();
    first->waitForFinished(10000);
    qputenv("DISPLAY", ownDisplay);
    return ok;
}

} // namespace tikvane::shots
