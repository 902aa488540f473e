// The desktop's own programs: found on the search path in the order of the
// running desktop first, then GNOME, KDE and Xfce, and started directly.

#include "platform/desktopprograms.h"
#include "support/files.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace tikvane;
using namespace tikvane::test;

namespace {

// A folder of fake programs put first on the search path; each writes its
// name and arguments into a file when it runs.
class FakePrograms : public ::testing::Test {
protected:
    // The fake folder goes first, so an installed fake is found before a program of the same name
    // in /usr/bin or /bin; the old PATH is kept for TearDown.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        oldPath = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(dir.path()) + ":/usr/bin:/bin");
    }
    void TearDown() override { qputenv("PATH", oldPath); }

    // Each fake is a shell script that appends "name|arguments" to the file $RAN_FILE names;
    // started with the argument datetime, gnome-control-center writes
    // "gnome-control-center|datetime". Owner execute permission lets findExecutable accept it.
    void install(const QStringList &names) {
        for (const QString &name : names) {
            const QString path = dir.filePath(name);
            ASSERT_TRUE(WriteBytes(path, "#!/bin/sh\nprintf '%s|%s\\n' \"$(basename \"$0\")\" \"$*\" >> \"$RAN_FILE\"\n"));
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
    }
    // A new DesktopPrograms for each call, looking programs up on the PATH set in SetUp; desktop
    // plays the part of $XDG_CURRENT_DESKTOP.
    std::optional<DesktopProgram> settingsFor(const QString &desktop) {
        DetachedProgramLauncher launcher;
        return DesktopPrograms(launcher, [](const QString &n) { return QStandardPaths::findExecutable(n); }, desktop)
            .dateTimeSettings();
    }

    QTemporaryDir dir;
    QByteArray oldPath;
};

TEST_F(FakePrograms, DateTimeSettingsAreFoundInTheirOrder) {
    struct Case {
        QStringList installed;
        const char *desktop;   // $XDG_CURRENT_DESKTOP
        const char *found;     // program and arguments; nullptr: none
    };
    // With no desktop the order is GNOME, KDE, Xfce, then time-admin: all three installed gives
    // gnome-control-center. "ubuntu:GNOME" is a colon-separated list still recognised as GNOME,
    // and "X-Cinnamon" falls back to the plain order.
    const Case cases[] = {
        {{}, "", nullptr},
        {{"gnome-control-center", "systemsettings", "xfce4-datetime-settings"}, "", "gnome-control-center datetime"},
        {{"systemsettings", "xfce4-datetime-settings"}, "", "systemsettings kcm_clock"},
        {{"kcmshell5", "time-admin"}, "", "kcmshell5 kcm_clock"},
        {{"systemsettings5"}, "", "systemsettings5 clock"},
        {{"xfce4-datetime-settings", "time-admin"}, "", "xfce4-datetime-settings"},
        {{"time-admin"}, "", "time-admin"},
        // The running desktop's own settings come first.
        {{"gnome-control-center", "kcmshell6"}, "KDE", "kcmshell6 kcm_clock"},
        {{"gnome-control-center", "xfce4-datetime-settings"}, "XFCE", "xfce4-datetime-settings"},
        {{"gnome-control-center", "systemsettings"}, "ubuntu:GNOME", "gnome-control-center datetime"},
        {{"systemsettings"}, "GNOME", "systemsettings kcm_clock"},   // its own missing: the order
        {{"gnome-control-center"}, "X-Cinnamon", "gnome-control-center datetime"},
    };
    for (const Case &c : cases) {
        // The folder is emptied and made again so no fake from an earlier case is still found.
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
        install(c.installed);
        const auto found = settingsFor(QLatin1String(c.desktop));
        SCOPED_TRACE(c.installed.join(", ").toStdString() + " on " + c.desktop);
        if (!c.found) {
            EXPECT_FALSE(found.has_value());
            continue;
        }
        ASSERT_TRUE(found.has_value());
        // Trimmed so a program found without arguments, such as time-admin, compares without a
        // trailing space.
        EXPECT_EQ((QFileInfo(found->program).fileName() + ' ' + found->arguments.join(' ')).trimmed(), c.found);
        EXPECT_TRUE(QFileInfo(found->program).isAbsolute());
    }
}

TEST_F(FakePrograms, CalendarApplicationsAreFoundByDesktop) {
    install({"gnome-calendar", "korganizer", "orage"});
    DetachedProgramLauncher launcher;
    auto find = [](const QString &n) { return QStandardPaths::findExecutable(n); };
    // The same three installed programs give a different calendar for each desktop.
    EXPECT_EQ(QFileInfo(DesktopPrograms(launcher, find, "").calendarApplication()->program).fileName(), "gnome-calendar");
    EXPECT_EQ(QFileInfo(DesktopPrograms(launcher, find, "KDE").calendarApplication()->program).fileName(), "korganizer");
    EXPECT_EQ(QFileInfo(DesktopPrograms(launcher, find, "XFCE").calendarApplication()->program).fileName(), "orage");
    EXPECT_EQ(DesktopPrograms(launcher, find, "KDE").calendarApplication()->desktop, "KDE");
    // A lookup that never finds anything leaves the optional empty.
    EXPECT_FALSE(DesktopPrograms(launcher, [](const QString &) { return QString(); }, "").calendarApplication());
}

TEST_F(FakePrograms, TheFoundProgramIsStartedDirectlyWithItsArguments) {
    install({"gnome-control-center"});
    const QString ran = dir.filePath(QStringLiteral("ran.txt"));
    // Set in this process's environment so the started program inherits it and knows where to
    // write.
    qputenv("RAN_FILE", QFile::encodeName(ran));
    DetachedProgramLauncher launcher;
    DesktopPrograms desktop(launcher, [](const QString &n) { return QStandardPaths::findExecutable(n); }, "");
    ASSERT_TRUE(desktop.openDateTimeSettings());
    QElapsedTimer t;
    t.start();
    // The program is started detached, so its file is polled for, for up to ten seconds.
    while (!QFile::exists(ran) && t.elapsed() < 10000)
        QThread::msleep(20);
    EXPECT_EQ(ReadBytes(ran), "gnome-control-center|datetime\n");
    // Only gnome-control-center is installed, so no calendar can be started.
    EXPECT_FALSE(desktop.openCalendarApplication()) << "none installed";
    // Unset so later tests do not inherit it.
    qunsetenv("RAN_FILE");
}

} // namespace
