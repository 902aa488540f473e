/*
 * Checks the login autostart entry under a private XDG config home: switching on writes the
 * program's own desktop entry and removes two stray ones, switching off removes only the own
 * entry, failures name the path and the reason, and the Exec line survives paths full of shell and
 * desktop-entry metacharacters. The fixture points XDG_CONFIG_HOME at its temporary folder, so
 * every ApplyAutostart call in a fixture test works under autostart/ there, and the variable is
 * put back when the test ends.
 */
#include "platform/autostart.h"
#include "settingsfixture.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

using namespace tikvane;
using namespace tikvane::test;

namespace {

class AutostartTest : public ::testing::Test {
protected:
    QTemporaryDir home;
    // Declared after home, so the folder exists when the variable is set and the variable is
    // restored before the folder is deleted.
    ScopedEnv config{"XDG_CONFIG_HOME", home.path().toUtf8()};
    QString entry(const char *name) const {
        return home.filePath(QStringLiteral("autostart/") + QLatin1String(name) + QStringLiteral(".desktop"));
    }
    // The default content names another program.
    void plant(const char *name, const QByteArray &data = "[Desktop Entry]\nExec=other\n") {
        QDir().mkpath(home.filePath(QStringLiteral("autostart")));
        writeFile(entry(name), data);
    }
};

const QString kProgram = QStringLiteral("/opt/Tikvane/tikvane");

TEST_F(AutostartTest, OnWritesEntryAndRemovesStrayOnes) {
    plant("Quorrel");
    plant("QuorrelLite");
    plant("Other");
    EXPECT_TRUE(ApplyAutostart(true, kProgram).done);
    EXPECT_EQ(ProgramOfDesktopEntry(readFile(entry("Tikvane6"))), kProgram);
    EXPECT_FALSE(QFileInfo::exists(entry("Quorrel")));
    EXPECT_FALSE(QFileInfo::exists(entry("QuorrelLite")));
    EXPECT_TRUE(QFileInfo::exists(entry("Other")));
}

TEST_F(AutostartTest, EntryNamingTheProgramIsNotRewritten) {
    // The own entry with extra keys and a quoted Exec path; because it already names kProgram,
    // switching on leaves it byte for byte.
    const QByteArray own = "[Desktop Entry]\nType=Application\nName=Mine\nX-Mine=kept\nExec=\"" + kProgram.toUtf8()
        + "\"\n";
    plant("Tikvane6", own);
    EXPECT_TRUE(ApplyAutostart(true, kProgram).done);
    EXPECT_EQ(readFile(entry("Tikvane6")), own);
    // Another program's path is replaced.
    EXPECT_TRUE(ApplyAutostart(true, kProgram + QStringLiteral("2")).done);
    EXPECT_EQ(ProgramOfDesktopEntry(readFile(entry("Tikvane6"))), kProgram + QStringLiteral("2"));
}

TEST_F(AutostartTest, OffRemovesOnlyTheProgramsEntry) {
    plant("Tikvane6");
    plant("Quorrel");
    plant("QuorrelLite");
    EXPECT_TRUE(ApplyAutostart(false, kProgram).done);
    EXPECT_FALSE(QFileInfo::exists(entry("Tikvane6")));
    EXPECT_TRUE(QFileInfo::exists(entry("Quorrel")));
    EXPECT_TRUE(QFileInfo::exists(entry("QuorrelLite")));
    // Nothing there is no failure either.
    EXPECT_TRUE(ApplyAutostart(false, kProgram).done);
}

// Each failure names what could not be changed and why.
TEST_F(AutostartTest, WriteFailuresAreReportedWithThePathAndTheReason) {
    QDir().mkpath(entry("Tikvane6"));   // a folder where the entry should be
    // With a folder at the entry's path the write fails and the result names that path.
    AutostartResult r = ApplyAutostart(true, kProgram);
    EXPECT_FALSE(r.done);
    EXPECT_EQ(r.path, entry("Tikvane6"));
    EXPECT_FALSE(r.reason.isEmpty());
    QDir(home.filePath(QStringLiteral("autostart"))).removeRecursively();
    // The autostart folder itself is now a file, so the failure names the folder, not the entry.
    writeFile(home.filePath(QStringLiteral("autostart")), "not a folder");
    r = ApplyAutostart(true, kProgram);
    EXPECT_FALSE(r.done);
    EXPECT_EQ(r.path, home.filePath(QStringLiteral("autostart")));
    EXPECT_FALSE(r.reason.isEmpty());
    // Removing through a folder that is a file fails too, and says so.
    QFile::remove(home.filePath(QStringLiteral("autostart")));
    // A non-empty folder named like the entry cannot be removed as a file.
    QDir().mkpath(entry("Tikvane6") + QStringLiteral("/inside"));
    r = ApplyAutostart(false, kProgram);
    EXPECT_FALSE(r.done);
    EXPECT_EQ(r.path, entry("Tikvane6"));
}

// Paths that a careless Exec line would split, expand or run.
const QString kNastyNames[] = {
    QStringLiteral("with space"),
    QStringLiteral("quote\"double"),
    QStringLiteral("quote'single"),
    QStringLiteral("dollar$HOME and $(touch PWNED)"),
    QStringLiteral("back`touch PWNED`tick"),
    QStringLiteral("back\\slash\\\\two"),
    QStringLiteral("percent%f%%u%"),
    QStringLiteral("semi;touch PWNED&amp|pipe>out<in"),
    QStringLiteral("star*question?#hash~tilde"),
    QStringLiteral("tab\tand\nnewline"),
    QStringLiteral("Ünïcødé ✓"),
};

TEST(DesktopEntry, OurParserReadsBackEveryPath) {
    for (const QString &name : kNastyNames) {
        // Each name sits as a folder inside the path, so the round trip through DesktopEntryFor
        // and ProgramOfDesktopEntry must keep every character.
        const QString path = QStringLiteral("/tmp/") + name + QStringLiteral("/prog");
        EXPECT_EQ(ProgramOfDesktopEntry(DesktopEntryFor(path)), path) << name.toStdString();
    }
}

// GLib's own desktop-entry launcher (the one desktops use) starts exactly
// the program, whatever its path holds.
TEST_F(AutostartTest, DesktopLauncherRunsExactlyTheProgram) {
    // Commands hidden in the names would create PWNED in the launcher's working folder, which is
    // the private home.
    const QString pwned = home.filePath(QStringLiteral("PWNED"));
    int n = 0;
    for (const QString &name : kNastyNames) {
        SCOPED_TRACE(name.toStdString());
        // GLib looks for the program before it turns "%%" into "%", so it
        // refuses such paths although the entry is right.
        if (name.contains(QLatin1Char('%')))
            continue;
        // n gives each program its own numbered folder; it is incremented here, so the marker
        // below uses the next number, still unique per name.
        const QString folder = home.filePath(QStringLiteral("progs/") + QString::number(n++) + QStringLiteral("/") + name);
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString program = folder + QStringLiteral("/run me.sh");
        const QString marker = home.filePath(QStringLiteral("ran-") + QString::number(n));
        // The script writes $0, the path it was started as, to its marker, so the marker proves
        // the launcher ran exactly this file.
        writeFile(program, "#!/bin/sh\nprintf '%s\\n' \"$0\" > '" + marker.toUtf8() + "'\n");
        QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        ASSERT_TRUE(ApplyAutostart(true, program).done);

        QProcess launcher;
        launcher.setWorkingDirectory(home.path());
        // python3 with GLib's introspection bindings must be present; exit code 3 means the entry
        // could not be loaded, 4 that the launch failed or started nothing.
        launcher.start(QStringLiteral("/usr/bin/python3"),
                       {QStringLiteral("-c"),
                        // Launched as desktops do; the child is waited for so that no
                        // orphan is left behind.
                        QStringLiteral("import os, sys\n"
                                       "from gi.repository import Gio, GLib\n"
                                       "info = Gio.DesktopAppInfo.new_from_filename(sys.argv[1])\n"
                                       "if not info: sys.exit(3)\n"
                                       "pids = []\n"
                                       "flags = GLib.SpawnFlags.SEARCH_PATH | GLib.SpawnFlags.DO_NOT_REAP_CHILD\n"
                                       "ok = info.launch_uris_as_manager([], None, flags, None, None,\n"
                                       "    lambda a, pid, d: pids.append(pid), None)\n"
                                       "for pid in pids: os.waitpid(pid, 0)\n"
                                       "sys.exit(0 if ok and pids else 4)\n"),
                        entry("Tikvane6")});
        ASSERT_TRUE(launcher.waitForFinished(30000));
        ASSERT_EQ(launcher.exitCode(), 0) << launcher.readAllStandardError().toStdString();
        EXPECT_EQ(readFile(marker), program.toUtf8() + "\n");
    }
    // No name's embedded command ran, under its plain name or any variant.
    EXPECT_FALSE(QFileInfo::exists(pwned));
    EXPECT_TRUE(QDir(home.path()).entryList({QStringLiteral("PWNED*")}).isEmpty());
}

} // namespace
