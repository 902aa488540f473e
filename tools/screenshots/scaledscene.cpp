// The whole program at twice the size (a high-density screen), its main
// window brought up by a second start as a user would, on an X server of
// its own large enough for it (with a window manager for the frame).

#include "scenes.h"
#include "shell/xsession.h"
#include "support/privateprogram.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

namespace tikvane::shots {

namespace {

using test::PrivateProgram;
using test::XSession;

constexpr int kMainWindowWidth = 663;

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
    PrivateProgram program(dir, "2");
    QFile seed(program.settingsFile);
    if (!seed.open(QIODevice::WriteOnly))
        return false;
    seed.write("[Options]\nisShowAlarmWizardMessage=0\nActivePage=4\nEnableTrayClock=0\n");
    seed.close();

    auto first = program.start();
    Settle(3000);
    auto second = program.start();   // shows the first one's window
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
