// `tikvane alarm ...` as a script runs it: on the store when no copy runs,
// over the bus to the running copy otherwise; the same answers and exit
// codes on both roads, and a bad argument changes nothing on either.

#include "remotepeers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace tikvane;
using namespace tikvane::test;

namespace {

// Splits at '|' into argument words, so an id can be joined onto a command with plain string
// concatenation.
QStringList Args(const QString &line) { return line.split(QLatin1Char('|')); }

// Local time m minutes ahead, to the minute, in the --once shape. The test also compares this
// value with the alarm's next time.
QString InMinutes(int m) {
    return QDateTime::currentDateTime().addSecs(60 * m).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

// Returns an empty object when no entry has the id, which is how removal is checked.
QJsonObject Find(const QJsonArray &list, const QString &id) {
    for (const QJsonValue &v : list)
        if (v.toObject().value(QStringLiteral("id")).toString() == id)
            return v.toObject();
    return {};
}

// Each road: false with no copy running, true with the program up.
class CommandLineTest : public ::testing::TestWithParam<bool> {
protected:
    // With parameter false no program is started, so commands go to the store directly. With true
    // the program is started, and commands go over the bus to it.
    void SetUp() override {
        ASSERT_TRUE(bus.started);
        if (GetParam()) {
            home.start();
            ASSERT_TRUE(home.running);
        }
    }
    // A successful add prints the new id on stdout; trimming drops the trailing newline.
    QString add(const QString &line) {
        const Finished r = home.cli(Args(QStringLiteral("alarm|add|") + line));
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        return r.out.trimmed();
    }
    // fromJson returns a null document on bad text, whose array() is empty, so bad output shows up
    // as a missing alarm.
    QJsonArray list() {
        const Finished r = home.cli({QStringLiteral("alarm"), QStringLiteral("list"), QStringLiteral("--json")});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        return QJsonDocument::fromJson(r.out.toUtf8()).array();
    }
    QTemporaryDir busFolder;
    PrivateSessionBus bus{busFolder.path()};
    ProgramHome home{bus.address};
};

} // namespace

TEST_P(CommandLineTest, CommandsWorkOnTheirAlarm) {
    const QString due = InMinutes(30);
    const QString id = add(QStringLiteral("--message|Call Mum|--once|%1|--sound|Beep.mp3|--wake").arg(due));
    ASSERT_FALSE(id.isEmpty());
    QJsonObject a = Find(list(), id);
    EXPECT_EQ(a.value("type").toString(), "once");
    EXPECT_EQ(a.value("message").toString(), "Call Mum");
    EXPECT_TRUE(a.value("enabled").toBool());
    EXPECT_TRUE(a.value("wake").toBool());
    EXPECT_TRUE(a.value("snoozed_until").isNull());
    // next is parsed as an ISO date and turned into local time before it is formatted. An offset
    // or UTC form still matches the minute given to --once.
    const QDateTime next = QDateTime::fromString(a.value("next").toString(), Qt::ISODate);
    EXPECT_EQ(next.toLocalTime().toString("yyyy-MM-dd HH:mm"), due) << a.value("next").toString().toStdString();

    EXPECT_EQ(home.cli(Args("alarm|off|" + id)).code, 0);
    // The default true makes a missing enabled field fail the check instead of passing it.
    EXPECT_FALSE(Find(list(), id).value("enabled").toBool(true));
    EXPECT_EQ(home.cli(Args("alarm|on|" + id)).code, 0);
    EXPECT_EQ(home.cli(Args("alarm|snooze|" + id + "|15")).code, 0);
    EXPECT_FALSE(Find(list(), id).value("snoozed_until").isNull());
    EXPECT_EQ(home.cli(Args("alarm|dismiss|" + id)).code, 0);
    // After dismiss, the plain list must still show the once alarm's id and message; it was not
    // added with --delete-after.
    const Finished plain = home.cli(Args("alarm|list"));
    EXPECT_TRUE(plain.out.contains(id) && plain.out.contains("Call Mum")) << plain.out.toStdString();
    EXPECT_EQ(home.cli(Args("alarm|remove|" + id)).code, 0);
    EXPECT_TRUE(Find(list(), id).isEmpty());
    // Removal is waited for in the store as well as the list, since on the running road the store
    // is written by the program.
    EXPECT_TRUE(WaitFor([&] { return !home.storeBytes().contains(id.toUtf8()); }, 5000));
}

// On both roads, a missing id and unconfigured sync must exit 1 with the reason. Each case must
// leave the store byte-identical.
TEST_P(CommandLineTest, MissingAlarmAndSyncFailWithTheirReasonAndChangeNothing) {
    ASSERT_FALSE(add(QStringLiteral("--message|Stay|--hourly|20")).isEmpty());
    const QByteArray before = home.storeBytes();
    const struct {
        const char *line;
        const char *reason;
    } cases[] = {
        {"alarm|remove|nothing-here", "There is no alarm \"nothing-here\""},
        {"alarm|on|nothing-here", "There is no alarm"},
        {"alarm|snooze|nothing-here|5", "There is no alarm"},
        {"alarm|dismiss|nothing-here", "There is no alarm"},
        {"sync", "Synchronisation is not set up."},
    };
    for (const auto &c : cases) {
        const Finished r = home.cli(Args(QLatin1String(c.line)));
        EXPECT_EQ(r.code, 1) << c.line;
        EXPECT_TRUE(r.err.contains(QLatin1String(c.reason))) << c.line << ": " << r.err.toStdString();
        EXPECT_EQ(home.storeBytes(), before) << c.line;
    }
}

// Each refusal must exit 2, print the usage line and leave the store unchanged. The existing alarm
// must keep its message afterwards.
TEST_P(CommandLineTest, BadArgumentsEndWithTwoAndLeaveTheStoreAlone) {
    const QString id = add(QStringLiteral("--message|Keep me|--daily|06:00|--days|mon,tue"));
    ASSERT_FALSE(id.isEmpty());
    const QByteArray before = home.storeBytes();
    ASSERT_TRUE(before.contains(id.toUtf8()));
    // The cases mix plain syntax errors with values refused only under the alarm rules, such as 30
    // February, a past date or a missing sound file.
    const QStringList cases = {
        "alarm|add|--message|Impossible|--once|2026-02-30 10:00",
        "alarm|add|--message|Past|--once|2001-01-01 10:00",
        "alarm|add|--message|No days|--daily|06:00|--days|",
        "alarm|add|--message|Bad day|--daily|06:00|--days|mon,someday",
        "alarm|add|--message|Window|--every|10m|--window|18:00-09:00",
        "alarm|add|--message|No sound|--daily|06:00|--sound|NoSuchSound.mp3",
        "alarm|add|--message|Gone file|--daily|06:00|--sound|/nonexistent/x.mp3",
        "alarm|add|--message|Two|--hourly|5|--daily|06:00",
        "alarm|add|--daily|06:00",
        "alarm|add|--message|Yearly|--yearly|02-30|--at|10:00",
        "alarm|list|--yaml",
        "alarm|remove",
        "alarm|on|" + id + "|extra",
        "alarm|off",
        "alarm|snooze|" + id + "|0",
        "alarm|snooze|" + id,
        "alarm|dismiss",
        "alarm|explode|" + id,
        "sync|--now",
    };
    for (const QString &line : cases) {
        const Finished r = home.cli(Args(line));
        EXPECT_EQ(r.code, 2) << line.toStdString() << ": " << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String("tikvane alarm add --message TEXT WHEN"))) << line.toStdString();
        EXPECT_EQ(home.storeBytes(), before) << line.toStdString();
    }
    EXPECT_EQ(Find(list(), id).value("message").toString(), "Keep me");
}

// Runs every TEST_P of the suite twice, naming the instances NoCopy for false and RunningCopy for
// true.
INSTANTIATE_TEST_SUITE_P(Roads, CommandLineTest, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "RunningCopy" : "NoCopy"; });

TEST(CommandLineHelp, HelpListsTheCommands) {
    QProcess p;
    // Runs the built executable directly, with no bus or home, since help needs neither.
    p.start(QStringLiteral(TIKVANE_EXE), {QStringLiteral("--help")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
    EXPECT_EQ(p.exitCode(), 0);
    // Each fragment must appear in the help output, covering list, the --once format, the per-id
    // commands and sync.
    for (const char *command : {"tikvane alarm list [--json]", "--once 'YYYY-MM-DD HH:MM[:SS]'",
                                "remove ID | on ID | off ID | snooze ID MINUTES | dismiss ID", "tikvane sync"})
        EXPECT_TRUE(out.contains(QLatin1String(command))) << command;
}

// A command loads none of the window, sound or X11 libraries: loading them
// was most of a command's time.
TEST(CommandLineStart, CommandsLoadNoWindowLibrary) {
    // LD_DEBUG=files below makes the glibc loader report each library it opens on stderr as a
    // "file=" line.
    ProgramHome home(QStringLiteral("unix:path=/nonexistent/bus"));   // no copy runs: on the store
    home.env.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
    for (const QString &line : {QStringLiteral("alarm|add|--message|Light|--hourly|5"), QStringLiteral("alarm|list|--json")}) {
        const Finished r = home.cli(Args(line));
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        // The Qt Core entry shows the loader report is present, so the missing entries for the
        // other libraries are meaningful.
        ASSERT_TRUE(r.err.contains(QLatin1String("file=libQt6Core.so"))) << "no loader report";
        for (const char *library : {"libQt6Gui.so", "libQt6Widgets.so", "libQt6Multimedia.so", "libX11.so"})
            EXPECT_FALSE(r.err.contains(QLatin1String("file=") + QLatin1String(library))) << line.toStdString() << ": " << library;
    }
}

// With a running copy, an alarm added by the command must appear in List called over the bus under
// the id the command printed.
TEST(CommandLineRunningCopy, AddedAlarmIsSeenOverTheBus) {
    QTemporaryDir busFolder;
    PrivateSessionBus bus(busFolder.path());
    ProgramHome home(bus.address);
    home.start();
    ASSERT_TRUE(home.running);
    const Finished added = home.cli(Args("alarm|add|--message|Seen|--monthly|15|--at|09:00"));
    ASSERT_EQ(added.code, 0) << added.err.toStdString();
    const Finished listed = home.gdbus(QStringLiteral("List"));
    EXPECT_TRUE(listed.out.contains(QStringLiteral("'id': <'%1'>").arg(added.out.trimmed()))) << listed.out.toStdString();
}
