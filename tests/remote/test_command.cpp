// The command line read into one request: what each command asks for,
// and every malformed one refused before anything is reached.

#include "remote/alarmcommand.h"

#include <gtest/gtest.h>

using namespace tikvane;
using Verb = RemoteCommand::Verb;

namespace {
// Splits a line at '|' into argument words, so an argument may hold spaces, as "Tea time" does. A
// trailing '|' yields a final empty argument.
QStringList Args(const char *line) { return QString::fromUtf8(line).split(QLatin1Char('|')); }
} // namespace

// Every add option is given once. Relative paths are resolved against the base "/home/me", so
// sub/bell.wav becomes /home/me/sub/bell.wav.
TEST(RemoteCommand, AddTurnsEveryOptionIntoAField) {
    const ParsedCommand p = ParseRemoteCommand(
        Args("alarm|add|--message|Tea time|--daily|16:30|--days|mon,fri|--sound|sub/bell.wav|--repeat|until-closed|"
             "--pause|5|--volume|70|--fade-in|10|--icon|CUP|--wake|--delete-after|--off|--open|docs/notes.txt|"
             "--open-args|-n|--open-window|maximized"),
        QStringLiteral("/home/me"));
    ASSERT_TRUE(p.error.isEmpty()) << p.error.toStdString();
    const QVariantMap &f = p.command.fields;
    EXPECT_EQ(p.command.verb, Verb::Add);
    EXPECT_EQ(f.value("type"), "daily");
    EXPECT_EQ(f.value("at"), "16:30");
    EXPECT_EQ(f.value("days"), "mon,fri");
    EXPECT_EQ(f.value("message"), "Tea time");
    EXPECT_EQ(f.value("sound"), "/home/me/sub/bell.wav");
    // The option value "until-closed" is stored as "until_closed".
    EXPECT_EQ(f.value("sound_repeat"), "until_closed");
    // Numbers are stored as unsigned ints (5u); a QVariant holding a plain int or a string would
    // not compare equal.
    EXPECT_EQ(f.value("sound_pause"), 5u);
    EXPECT_EQ(f.value("volume"), 70u);
    EXPECT_EQ(f.value("fade_in"), 10u);
    EXPECT_EQ(f.value("icon"), "CUP");
    EXPECT_EQ(f.value("wake"), true);
    EXPECT_EQ(f.value("delete_after"), true);
    // --off is stored as enabled false, not as a separate field.
    EXPECT_EQ(f.value("enabled"), false);
    EXPECT_EQ(f.value("open"), "/home/me/docs/notes.txt");   // a bare name may be a program or an address
    EXPECT_EQ(f.value("open_args"), "-n");
    EXPECT_EQ(f.value("open_window"), "maximized");
}

// Each case gives one when-option, the type it must set, and one key and value it must fill. For
// example, --hourly 15 gives type hourly with minute 15u, and --every gives type "regular".
TEST(RemoteCommand, EachWhenGivesItsType) {
    const struct {
        const char *line;
        const char *type;
        const char *key;
        QVariant value;
    } cases[] = {
        {"alarm|add|--message|m|--once|2026-05-01 10:00", "once", "once", "2026-05-01 10:00"},
        {"alarm|add|--message|m|--hourly|15", "hourly", "minute", 15u},
        {"alarm|add|--message|m|--monthly|31|--at|07:00", "monthly", "day", 31u},
        {"alarm|add|--message|m|--yearly|12-24|--at|18:00", "yearly", "date", "12-24"},
        {"alarm|add|--message|m|--every|2h|--from|2026-05-01 10:00|--window|09:00-17:00", "regular", "every", "2h"},
        {"alarm|add|--message|m|--once|2026-05-01 10:00|--power|restart|--force", "once", "power", "restart"},
    };
    for (const auto &c : cases) {
        const ParsedCommand p = ParseRemoteCommand(Args(c.line), QStringLiteral("/"));
        ASSERT_TRUE(p.error.isEmpty()) << c.line << ": " << p.error.toStdString();
        EXPECT_EQ(p.command.fields.value("type"), QString::fromLatin1(c.type)) << c.line;
        // QVariant equality also checks the held type, so 31u must arrive as a number, not as the
        // text "31".
        EXPECT_EQ(p.command.fields.value(QLatin1String(c.key)), c.value) << c.line;
    }
}

// Each non-add command gives its verb, id, minutes and json flag; fields a command doesn't use
// must stay empty, 0 or false.
TEST(RemoteCommand, OtherCommandsTakeTheirArguments) {
    const struct {
        const char *line;
        Verb verb;
        const char *id;
        uint minutes;
        bool json;
    } cases[] = {
        {"alarm|list", Verb::List, "", 0, false},
        {"alarm|list|--json", Verb::List, "", 0, true},
        {"alarm|remove|123", Verb::Remove, "123", 0, false},
        {"alarm|on|123", Verb::On, "123", 0, false},
        {"alarm|off|123", Verb::Off, "123", 0, false},
        {"alarm|snooze|123|15", Verb::Snooze, "123", 15, false},
        {"alarm|dismiss|123", Verb::Dismiss, "123", 0, false},
        {"sync", Verb::Sync, "", 0, false},
        {"alarm|--help", Verb::Help, "", 0, false},
    };
    for (const auto &c : cases) {
        const ParsedCommand p = ParseRemoteCommand(Args(c.line), QStringLiteral("/"));
        ASSERT_TRUE(p.error.isEmpty()) << c.line << ": " << p.error.toStdString();
        EXPECT_EQ(p.command.verb, c.verb) << c.line;
        EXPECT_EQ(p.command.id, QString::fromLatin1(c.id)) << c.line;
        EXPECT_EQ(p.command.minutes, c.minutes) << c.line;
        EXPECT_EQ(p.command.json, c.json) << c.line;
    }
}

// Every line must leave a nonempty error. The cases cover missing or extra words, bad snooze
// minutes, an unknown verb, options that clash, and options that need another one.
TEST(RemoteCommand, MalformedCommandIsRefused) {
    const char *const cases[] = {
        "alarm",
        "alarm|ring",
        "alarm|list|--xml",
        "alarm|list|extra",
        "alarm|remove",
        "alarm|remove|1|2",
        "alarm|on",
        "alarm|off|",
        "alarm|snooze|1",
        "alarm|snooze|1|0",
        "alarm|snooze|1|ten",
        "alarm|snooze|1|-5",
        "alarm|dismiss",
        "sync|now",
        "alarm|add|--once|2026-05-01 10:00",                       // no message
        "alarm|add|--message|m",                                    // no time
        "alarm|add|--message|m|--once|2026-05-01 10:00|--daily|10:00",
        "alarm|add|--message|m|--hourly|60",
        "alarm|add|--message|m|--hourly|x",
        "alarm|add|--message|m|--monthly|0|--at|10:00",
        "alarm|add|--message|m|--monthly|5",                        // no --at
        "alarm|add|--message|m|--daily|10:00|--at|10:00",
        "alarm|add|--message|m|--once|2026-05-01 10:00|--days|mon",
        "alarm|add|--message|m|--daily|10:00|--from|2026-05-01 10:00",
        "alarm|add|--message|m|--daily|10:00|--window|09:00-10:00",
        "alarm|add|--message|m|--daily|10:00|--volume|50",          // no sound
        "alarm|add|--message|m|--daily|10:00|--sound|Beep.mp3|--volume|101",
        "alarm|add|--message|m|--daily|10:00|--sound|Beep.mp3|--repeat|0",
        "alarm|add|--message|m|--daily|10:00|--sound|Beep.mp3|--fade-in|5",   // fade needs a volume
        "alarm|add|--message|m|--daily|10:00|--open|x|--power|restart",
        "alarm|add|--message|m|--daily|10:00|--open-args|x",
        "alarm|add|--message|m|--daily|10:00|--force",
        "alarm|add|--message|m|--daily|10:00|--bogus",
        "alarm|add|--message|m|--daily|10:00|stray",
        "alarm|add|--message|a|--message|b|--daily|10:00",
    };
    // Only the error's presence is checked, not its wording.
    for (const char *line : cases) {
        const ParsedCommand p = ParseRemoteCommand(Args(line), QStringLiteral("/"));
        EXPECT_FALSE(p.error.isEmpty()) << line;
    }
}

// Only "alarm" or "sync" as the second word marks a command. A bare program name, a path or a
// dashed "--alarm" does not.
TEST(RemoteCommand, OnlyAlarmAndSyncAreCommands) {
    EXPECT_TRUE(IsRemoteCommand({"tikvane", "alarm"}));
    EXPECT_TRUE(IsRemoteCommand({"tikvane", "sync"}));
    EXPECT_FALSE(IsRemoteCommand({"tikvane"}));
    EXPECT_FALSE(IsRemoteCommand({"tikvane", "/INSTALL"}));
    EXPECT_FALSE(IsRemoteCommand({"tikvane", "--alarm"}));
}

// A refusal beginning Alarm field "X" is reworded to start with --X; "once" becomes "--once must
// be ...". A message without that opening passes through unchanged.
TEST(RemoteCommand, FieldRefusalsNameTheOption) {
    EXPECT_EQ(InOptionWords(QStringLiteral("Alarm field \"once\" must be a date and time YYYY-MM-DD HH:MM[:SS].")),
              QStringLiteral("--once must be a date and time YYYY-MM-DD HH:MM[:SS]."));
    EXPECT_EQ(InOptionWords(QStringLiteral("Alarm field \"days\" must be week days such as mon,tue,fri.")),
              QStringLiteral("--days must be week days such as mon,tue,fri."));
    EXPECT_EQ(InOptionWords(QStringLiteral("Incorrect time: in the past")), QStringLiteral("Incorrect time: in the past"));
}
