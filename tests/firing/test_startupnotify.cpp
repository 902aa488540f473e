// A program an alarm starts comes to the front: the window manager hears of
// the launch (a startup notification) and the program gets its id.

#include "platform/servicecontrol.h"
#include "platform/startupnotify.h"
#include "shell/xsession.h"
#include "waitfor.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <X11/Xlib.h>

namespace tikvane::test {
namespace {

TEST(StartupNotification, TheMessageTravelsInNulTerminatedPiecesOfTwentyBytes) {
    const QByteArray message = StartupNewMessage("tikvane-1-host-gedit-1_TIME42", QStringLiteral("ge\"dit"), 0);
    EXPECT_EQ(message, "new: ID=\"tikvane-1-host-gedit-1_TIME42\" NAME=\"ge\\\"dit\" SCREEN=0 BIN=\"ge\\\"dit\" "
                       "DESCRIPTION=\"Starting ge\\\"dit\"");
    const QList<QByteArray> pieces = StartupMessagePieces(message);
    ASSERT_EQ(pieces.size(), (message.size() + 1 + 19) / 20);
    QByteArray joined;
    for (const QByteArray &piece : pieces) {
        EXPECT_EQ(piece.size(), 20);
        joined += piece;
    }
    EXPECT_EQ(joined.left(message.size()), message);
    EXPECT_EQ(joined.mid(message.size()), QByteArray(joined.size() - message.size(), '\0'));
    // A message of exactly twenty bytes still gets its NUL, in a piece of its own.
    EXPECT_EQ(StartupMessagePieces(QByteArray(20, 'x')).size(), 2);
}

TEST(StartupNotification, TheIdEndsInTheServerTimeAndHoldsNoSeparators) {
    const QByteArray id = StartupNotificationId(77, "box", QStringLiteral("my_tool -x"), 3, 123456);
    EXPECT_EQ(id, "tikvane-77-box-my.tool..x-3_TIME123456");
}

// What the started program saw, as "KEY=value" lines.
QString startedProgramSaw(const QTemporaryDir &dir) {
    const QString out = dir.filePath(QStringLiteral("env.txt"));
    const QString script = dir.filePath(QStringLiteral("env.sh"));
    QFile f(script);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("#!/bin/sh\necho \"ID=$DESKTOP_STARTUP_ID\" > '%1.part'\n"
                           "echo \"TOKEN=$XDG_ACTIVATION_TOKEN\" >> '%1.part'\nmv '%1.part' '%1'\n")
                .arg(out)
                .toUtf8());
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    DetachedProgramLauncher launcher;
    EXPECT_TRUE(launcher.start(script, {}, dir.path()));
    EXPECT_TRUE(waitFor([&] { return QFile::exists(out); }, 10000));
    QFile result(out);
    return result.open(QIODevice::ReadOnly) ? QString::fromUtf8(result.readAll()) : QString();
}

// Without a display nothing is announced, and the id and token this
// program was started with are not handed on (they are spent).
TEST(StartupNotification, WithoutADisplayTheStartedProgramGetsNoStaleId) {
    const QByteArray display = qgetenv("DISPLAY");
    qunsetenv("DISPLAY");
    qputenv("DESKTOP_STARTUP_ID", "stale_TIME1");
    qputenv("XDG_ACTIVATION_TOKEN", "stale-token");
    QTemporaryDir dir;
    EXPECT_EQ(startedProgramSaw(dir), "ID=\nTOKEN=\n");
    qunsetenv("DESKTOP_STARTUP_ID");
    qunsetenv("XDG_ACTIVATION_TOKEN");
    if (!display.isEmpty())
        qputenv("DISPLAY", display);
}

// On a real X server: the window manager's side of the protocol sees the
// "new:" message for the very id the program was handed.
TEST(StartupNotification, OnXTheLaunchIsAnnouncedWithTheIdTheProgramGets) {
    XSession session;
    if (!session.startServer())
        GTEST_SKIP() << "Xvfb did not start";
    Display *listener = XOpenDisplay(session.display().toLocal8Bit().constData());
    ASSERT_NE(listener, nullptr);
    XSelectInput(listener, DefaultRootWindow(listener), PropertyChangeMask);
    XSync(listener, False);

    QTemporaryDir dir;
    const QString saw = startedProgramSaw(dir);
    ASSERT_TRUE(saw.startsWith(QStringLiteral("ID=tikvane-"))) << saw.toStdString();
    const QByteArray id = saw.section(QLatin1Char('\n'), 0, 0).mid(3).toUtf8();
    EXPECT_TRUE(id.contains("-env.sh-"));
    EXPECT_GT(id.mid(id.lastIndexOf("_TIME") + 5).toULongLong(), 0u) << "the X server's time";

    const Atom begin = XInternAtom(listener, "_NET_STARTUP_INFO_BEGIN", False);
    const Atom more = XInternAtom(listener, "_NET_STARTUP_INFO", False);
    QByteArray message;
    bool complete = false;
    ASSERT_TRUE(waitFor(
        [&] {
            while (!complete && XPending(listener) > 0) {
                XEvent event;
                XNextEvent(listener, &event);
                if (event.type != ClientMessage)
                    continue;
                if (event.xclient.message_type == begin)
                    message.clear();
                else if (event.xclient.message_type != more)
                    continue;
                const QByteArray piece(event.xclient.data.b, 20);
                const qsizetype end = piece.indexOf('\0');
                message += piece.left(end < 0 ? piece.size() : end);
                complete = end >= 0;
            }
            return complete;
        },
        10000));
    EXPECT_TRUE(message.startsWith("new: ID=\"" + id + "\" NAME=\"env.sh\"")) << message.toStdString();
    XCloseDisplay(listener);
    qunsetenv("DISPLAY");
}

} // namespace
} // namespace tikvane::test
