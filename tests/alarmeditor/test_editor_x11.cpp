// The whole program as a user meets it, on a private X server with a
// window manager, a panel and a private sound server: "New Alarm" from the
// tray menu opens the editor, xdotool fills it in and confirms, the alarm
// is in alarms.ini, and after a clock step it fires with its popup and
// sound. With TIKVANE_SCREENSHOT_DIR set it keeps pictures of the editor
// and the popup.

#include "firing/soundpeer.h"
#include "shell/xsession.h"
#include "support/files.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>

namespace tikvane::test {
namespace {

const char kFakeTime[] = "/usr/lib/x86_64-linux-gnu/faketime/libfaketimeMT.so.1";

QString xdotool(const QStringList &args, int timeoutSeconds = 30) {
    return XSession::run(QStringList{QStringLiteral("xdotool")} + args, timeoutSeconds);
}

// The first visible window whose title matches, waited for. xdotool's own
// waiting gives up when a window vanishes while it looks (a menu closing),
// so each look is a search of its own.
QString windowNamed(const QString &pattern, int timeoutSeconds = 30) {
    QString found;
    waitFor([&] {
        found = xdotool({"search", "--onlyvisible", "--name", pattern}, 5).section('\n', 0, 0);
        return !found.isEmpty();
    }, timeoutSeconds * 1000);
    return found;
}

void clickIn(const QString &window, int x, int y, int button = 1) {
    xdotool({"mousemove", "--window", window, QString::number(x), QString::number(y)});
    QTest::qWait(150);
    xdotool({"click", QString::number(button)});
    QTest::qWait(250);
}

void screenshot(const QString &window, const QString &name) {
    const QString folder = qEnvironmentVariable("TIKVANE_SCREENSHOT_DIR");
    if (!folder.isEmpty())
        XSession::run({"import", "-frame", "-window", window, folder + QLatin1Char('/') + name});
}

class EditorOnX11 : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QFile::exists(QLatin1String(kFakeTime))) << "libfaketime is missing";
        ASSERT_TRUE(sound.ready) << "the private sound server did not start";
        ASSERT_TRUE(x.startServer(1280, 800)) << "Xvfb";
        ASSERT_TRUE(x.startWindowManager()) << "openbox";
        // The panel's first start can be slow on a loaded machine: once more.
        if (!x.startPanel()) {
            x.stopPanel();
            ASSERT_TRUE(x.startPanel()) << "trayer";
        }
        QDir(home.path()).mkpath(QStringLiteral("config/Tikvane 6"));
        QDir(home.path()).mkpath(QStringLiteral("common"));
        QDir(home.path()).mkpath(QStringLiteral("runtime"));
        QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        ASSERT_TRUE(WriteBytes(clockStep(), "+0"));
    }
    void TearDown() override {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(5000);
        }
    }
    QString clockStep() const { return home.filePath(QStringLiteral("faketime")); }
    QString store() const { return home.filePath(QStringLiteral("config/Tikvane 6/alarms.ini")); }

    void startProgram() {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), x.display());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("runtime")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("TIKVANE_COMMON_DIR"), home.filePath(QStringLiteral("common")));
        // Power requests must never reach the real system bus.
        env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent/tikvane-test-bus"));
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        env.insert(QStringLiteral("LD_PRELOAD"), QLatin1String(kFakeTime));
        env.insert(QStringLiteral("FAKETIME_TIMESTAMP_FILE"), clockStep());
        env.insert(QStringLiteral("FAKETIME_NO_CACHE"), QStringLiteral("1"));
        env.insert(QStringLiteral("DONT_FAKE_MONOTONIC"), QStringLiteral("1"));
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(QStringLiteral(TIKVANE_EXE), {});
        ASSERT_TRUE(program.waitForStarted(10000));
    }

    SoundServer sound;
    XSession x;
    QTemporaryDir home;
    QProcess program;
};

TEST_F(EditorOnX11, NewAlarmFromTheTrayMenuIsSavedAndFires) {
    startProgram();
    const QString clock = windowNamed(QStringLiteral("^Tikvane clock$"), 60);
    ASSERT_FALSE(clock.isEmpty()) << "the taskbar clock never showed";

    // Right click on the clock opens the tray menu; its first item is "New
    // Alarm". A click that comes before the clock takes clicks is tried again.
    QString editor;
    for (int attempt = 0; attempt < 3 && editor.isEmpty(); ++attempt) {
        clickIn(clock, 20, 10, 3);
        QTest::qWait(700);
        xdotool({"key", "Down", "Return"});
        editor = windowNamed(QStringLiteral("^Alarm$"), 10);
        if (editor.isEmpty())
            xdotool({"key", "Escape"});
    }
    ASSERT_FALSE(editor.isEmpty()) << "the editor did not open";
    xdotool({"windowactivate", "--sync", editor}, 10);   // typing goes to it
    QTest::qWait(500);

    // The message, then a sound from the list on the Sound tab.
    clickIn(editor, 460, 180);
    xdotool({"key", "ctrl+a"});
    xdotool({"type", "--delay", "20", "Water the plants"});
    screenshot(editor, QStringLiteral("editor-x11-alarm.png"));
    clickIn(editor, 97, 19);    // "Sound"
    clickIn(editor, 36, 50);    // "Play the sound"
    clickIn(editor, 72, 144);   // the third sound
    screenshot(editor, QStringLiteral("editor-x11-sound.png"));
    clickIn(editor, 162, 19);   // "Actions", switched on for the picture only
    clickIn(editor, 36, 50);
    clickIn(editor, 20, 102);   // "Shut down computer"
    clickIn(editor, 300, 128);  // "Restart the computer"
    screenshot(editor, QStringLiteral("editor-x11-actions.png"));
    clickIn(editor, 36, 50);
    clickIn(editor, 40, 19);    // back to "Alarm"
    xdotool({"key", "ctrl+Return"});
    ASSERT_TRUE(waitFor([&] { return xdotool({"search", "--onlyvisible", "--name", "^Alarm$"}, 5).isEmpty(); }, 10000))
        << "OK did not close the editor";

    const QByteArray saved = ReadBytes(store());
    EXPECT_TRUE(saved.contains("MessageAlarm=Water the plants")) << saved.constData();
    EXPECT_TRUE(saved.contains("isEnableSound=1"));
    EXPECT_TRUE(saved.contains("SoundFileName=Cuckoo.wav"));
    EXPECT_TRUE(saved.contains("TypeAlarm=1"));
    EXPECT_TRUE(saved.contains("isUsed=0"));
    EXPECT_TRUE(saved.contains("isActions=0"));

    // The program's clock steps to two seconds before the alarm.
    const QRegularExpressionMatch due = QRegularExpression(QStringLiteral("DateTimeAlarm=([0-9.]+)")).match(QString::fromLatin1(saved));
    ASSERT_TRUE(due.hasMatch());
    const QDateTime dueAt = QDateTime(QDate(1899, 12, 30), QTime(0, 0)).addMSecs(qint64(due.captured(1).toDouble() * 86400000.0 + 0.5));
    const qint64 step = QDateTime::currentDateTime().secsTo(dueAt) - 2;
    ASSERT_GT(step, 0) << "the new alarm is in the future";
    sound.startRecording();
    ASSERT_TRUE(WriteBytes(clockStep(), "+" + QByteArray::number(step)));
    ASSERT_TRUE(waitFor([&] { return ReadBytes(store()).contains("isUsed=1"); }, 15000)) << "the alarm never fired";
    EXPECT_TRUE(ReadBytes(store()).contains("isMissed=0")) << "fired on time";
    ASSERT_TRUE(waitFor([&] { return !bursts(sound.recording()).empty(); }, 10000)) << "no sound on the sink";
    const QString popups = xdotool({"search", "--onlyvisible", "--classname", "tikvane"});
    EXPECT_FALSE(popups.isEmpty());
    if (!qEnvironmentVariableIsEmpty("TIKVANE_SCREENSHOT_DIR"))
        XSession::run({"import", "-window", "root", qEnvironmentVariable("TIKVANE_SCREENSHOT_DIR") + "/editor-x11-fired.png"});

    // A quick reminder opens the editor without blocking the menus; "Exit"
    // with the editor still open ends the program in order.
    QString reminder;
    for (int attempt = 0; attempt < 3 && reminder.isEmpty(); ++attempt) {
        clickIn(clock, 20, 10, 3);
        QTest::qWait(700);
        xdotool({"key", "Down", "Down", "Right", "Right", "Return"});   // Quick Reminder > In > 2 min
        reminder = windowNamed(QStringLiteral("^Alarm$"), 10);
        if (reminder.isEmpty())
            xdotool({"key", "Escape", "Escape", "Escape"});
    }
    ASSERT_FALSE(reminder.isEmpty()) << "the quick reminder did not open the editor";
    screenshot(reminder, QStringLiteral("editor-x11-quick-reminder.png"));
    clickIn(clock, 20, 10, 3);
    QTest::qWait(700);
    xdotool({"key", "Up", "Return"});   // "Exit", the last item
    const auto ended = [this] { return program.state() == QProcess::NotRunning || program.waitForFinished(100); };
    ASSERT_TRUE(waitFor(ended, 15000)) << "Exit did not end the program";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
}

} // namespace
} // namespace tikvane::test
