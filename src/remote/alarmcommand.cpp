/*
 * Turns the words of an alarm or sync command into a RemoteCommand, or into the reason they are
 * refused. The command word picks a verb. A QCommandLineParser built for that verb alone reads the
 * rest, so options meant for other verbs fail as unknown. For add, AddReader checks which options
 * may go together and writes alarm fields, making relative file paths absolute against the
 * caller's folder. InOptionWords turns field names in messages back into the options a user typed.
 */
#include "alarmcommand.h"

#include <QCommandLineParser>
#include <QDir>

namespace tikvane {

namespace {

using Verb = RemoteCommand::Verb;

// The command words and their verbs; on and off are separate verbs.
const QList<QPair<QString, Verb>> &verbs() {
    static const QList<QPair<QString, Verb>> all = {
        {QStringLiteral("list"), Verb::List},       {QStringLiteral("add"), Verb::Add},
        {QStringLiteral("remove"), Verb::Remove},   {QStringLiteral("on"), Verb::On},
        {QStringLiteral("off"), Verb::Off},         {QStringLiteral("snooze"), Verb::Snooze},
        {QStringLiteral("dismiss"), Verb::Dismiss},
    };
    return all;
}

// The options of `add` with a value, and the alarm field each one fills
// as text; those without a field are read by hand below.
struct ValueOption {
    const char *name;
    const char *field;
};
// Every value option of add is declared from this table. Those with a field are copied as text in
// read; for example, --daily 07:30 fills at with 07:30. Those with nullptr are checked and
// converted by readWhen, readSound or readActions.
const ValueOption kValueOptions[] = {
    {"message", "message"}, {"once", "once"},   {"daily", "at"},        {"days", "days"},
    {"yearly", "date"},     {"every", "every"}, {"from", "from"},       {"window", "window"},
    {"icon", "icon"},       {"open-args", "open_args"}, {"open-window", "open_window"}, {"power", "power"},
    {"hourly", nullptr},    {"monthly", nullptr}, {"at", nullptr},      {"sound", nullptr},
    {"repeat", nullptr},    {"pause", nullptr}, {"volume", nullptr},    {"fade-in", nullptr},
    {"open", nullptr},
};
// The options without a value; readWhen and readActions turn them into booleans.
const char *const kFlagOptions[] = {"wake", "delete-after", "off", "countdown", "no-popup", "force"};

// Accepts a whole number from 0 to max, written without a plus sign. For example, readNumber("60",
// 59, n) fails and leaves n unchanged, while readNumber("07", 59, n) sets n to 7.
bool readNumber(const QString &text, uint max, uint &out) {
    bool ok = false;
    const uint n = text.toUInt(&ok);
    if (!ok || n > max || text.startsWith(QLatin1Char('+')))
        return false;
    out = n;
    return true;
}

// A text without a slash is kept as it stands, as a name rather than a file. A relative path is
// joined to the working folder and cleaned; for example, ../a.ogg from /srv/x gives /srv/a.ogg.
QString absoluteIfPath(const QString &path, const QString &workingFolder) {
    if (!path.contains(QLatin1Char('/')) || QDir::isAbsolutePath(path))
        return path;
    return QDir::cleanPath(QDir(workingFolder).absoluteFilePath(path));
}

class AddReader {
public:
    AddReader(QCommandLineParser &p, const QString &workingFolder) : m_p(p), m_folder(workingFolder) {}

    // The checks run in order and the first failure is returned, so a missing --message is
    // reported before a missing time. An empty return means the fields are complete.
    QString read(QVariantMap &fields) {
        if (!m_p.positionalArguments().isEmpty())
            return QStringLiteral("unexpected argument \"%1\"").arg(m_p.positionalArguments().first());
        // QCommandLineParser's value keeps only the last of repeated values, so a repeat is
        // refused rather than silently narrowed.
        for (const ValueOption &o : kValueOptions)
            if (m_p.values(QLatin1String(o.name)).size() > 1)
                return QStringLiteral("--%1 is given more than once").arg(QLatin1String(o.name));
        if (!m_p.isSet(QStringLiteral("message")))
            return QStringLiteral("add needs --message TEXT");
        if (QString why = readWhen(fields); !why.isEmpty())
            return why;
        // This runs after readWhen. The --daily value lands in at here, while monthly and yearly
        // took at from --at.
        for (const ValueOption &o : kValueOptions)
            if (o.field && m_p.isSet(QLatin1String(o.name)))
                fields[QLatin1String(o.field)] = m_p.value(QLatin1String(o.name));
        if (QString why = readSound(fields); !why.isEmpty())
            return why;
        return readActions(fields);
    }

private:
    bool has(const char *name) const { return m_p.isSet(QLatin1String(name)); }
    QString value(const char *name) const { return m_p.value(QLatin1String(name)); }

    // Exactly one schedule option must be given, and it sets the type; --every is stored as type
    // regular.
    QString readWhen(QVariantMap &fields) {
        static const QList<QPair<const char *, const char *>> whens = {
            {"once", "once"}, {"hourly", "hourly"}, {"daily", "daily"},
            {"monthly", "monthly"}, {"yearly", "yearly"}, {"every", "regular"}};
        QString type;
        for (const auto &[option, name] : whens) {
            if (!has(option))
                continue;
            if (!type.isEmpty())
                return QStringLiteral("give only one of --once, --hourly, --daily, --monthly, --yearly, --every");
            type = QLatin1String(name);
        }
        if (type.isEmpty())
            return QStringLiteral("add needs a time: one of --once, --hourly, --daily, --monthly, --yearly, --every");
        fields[QStringLiteral("type")] = type;
        // Monthly and yearly name a day without a time, so they need --at, and no other type takes
        // it. For example, --monthly 15 --at 08:00 gives type monthly, day 15 and at 08:00.
        const bool needsAt = type == QLatin1String("monthly") || type == QLatin1String("yearly");
        if (needsAt != has("at"))
            return needsAt ? QStringLiteral("--%1 needs --at HH:MM").arg(type == QLatin1String("monthly") ? QStringLiteral("monthly") : QStringLiteral("yearly"))
                           : QStringLiteral("--at goes with --monthly or --yearly only");
        if (has("days") && type != QLatin1String("daily"))
            return QStringLiteral("--days goes with --daily only");
        if (has("from") && type != QLatin1String("regular"))
            return QStringLiteral("--from goes with --every only");
        if (has("window") && type != QLatin1String("hourly") && type != QLatin1String("regular"))
            return QStringLiteral("--window goes with --hourly or --every only");
        if (needsAt)
            fields[QStringLiteral("at")] = value("at");
        uint n = 0;
        if (has("hourly")) {
            // The minute must be 0 to 59; --hourly 60 is refused.
            if (!readNumber(value("hourly"), 59, n))
                return QStringLiteral("--hourly needs the minute of the hour, 0 to 59");
            fields[QStringLiteral("minute")] = n;
        }
        if (has("monthly")) {
            // readNumber lets 0 through, so the lower bound of 1 is checked here.
            if (!readNumber(value("monthly"), 31, n) || n < 1)
                return QStringLiteral("--monthly needs the day of the month, 1 to 31");
            fields[QStringLiteral("day")] = n;
        }
        // These five flags are always written, so every added alarm states them whether or not
        // they were given.
        fields[QStringLiteral("enabled")] = !has("off");
        fields[QStringLiteral("wake")] = has("wake");
        fields[QStringLiteral("delete_after")] = has("delete-after");
        fields[QStringLiteral("countdown")] = has("countdown");
        fields[QStringLiteral("message_shown")] = !has("no-popup");
        return {};
    }

    QString readSound(QVariantMap &fields) {
        const bool sound = has("sound");
        // Checked before any sound value is read, so a --volume without --sound is refused by
        // name.
        for (const char *option : {"repeat", "pause", "volume", "fade-in"})
            if (has(option) && !sound)
                return QStringLiteral("--%1 goes with --sound only").arg(QLatin1String(option));
        if (!sound)
            return {};
        fields[QStringLiteral("sound")] = absoluteIfPath(value("sound"), m_folder);
        uint n = 0;
        if (has("repeat")) {
            // until-closed is stored with an underscore. A count from 1 to 255 sets the repeat
            // mode to times and puts the count in sound_times.
            if (value("repeat") == QLatin1String("until-closed")) {
                fields[QStringLiteral("sound_repeat")] = QStringLiteral("until_closed");
            } else if (readNumber(value("repeat"), 255, n) && n >= 1) {
                fields[QStringLiteral("sound_repeat")] = QStringLiteral("times");
                fields[QStringLiteral("sound_times")] = n;
            } else {
                return QStringLiteral("--repeat needs a count from 1 to 255, or until-closed");
            }
        }
        const struct { const char *option; const char *field; uint max; } numbers[] = {
            {"pause", "sound_pause", 255}, {"volume", "volume", 100}, {"fade-in", "fade_in", 60}};
        // Each number given is checked against its own maximum: pause up to 255, volume up to 100,
        // fade-in up to 60.
        for (const auto &[option, field, max] : numbers) {
            if (!has(option))
                continue;
            if (!readNumber(value(option), max, n))
                return QStringLiteral("--%1 needs a whole number from 0 to %2").arg(QLatin1String(option)).arg(max);
            fields[QLatin1String(field)] = n;
        }
        // This runs after the numbers are read, so a bad --fade-in value is reported before the
        // missing --volume.
        if (has("fade-in") && !has("volume"))
            return QStringLiteral("--fade-in goes with --volume only");
        return {};
    }

    QString readActions(QVariantMap &fields) {
        // An alarm either opens a file or does a power action. The value of --power was already
        // copied by the field loop in read, and power_force is written only alongside it.
        if (has("open") && has("power"))
            return QStringLiteral("give --open or --power, not both");
        if ((has("open-args") || has("open-window")) && !has("open"))
            return QStringLiteral("--open-args and --open-window go with --open only");
        if (has("force") && !has("power"))
            return QStringLiteral("--force goes with --power only");
        if (has("open"))
            fields[QStringLiteral("open")] = absoluteIfPath(value("open"), m_folder);
        if (has("power"))
            fields[QStringLiteral("power_force")] = has("force");
        return {};
    }

    QCommandLineParser &m_p;
    QString m_folder;
};

void addAddOptions(QCommandLineParser &p) {
    for (const ValueOption &o : kValueOptions)
        p.addOption(QCommandLineOption(QLatin1String(o.name), QString(), QStringLiteral("value")));
    for (const char *flag : kFlagOptions)
        p.addOption(QCommandLineOption(QLatin1String(flag)));
}

// An empty command together with the reason it was refused.
ParsedCommand fail(const QString &why) { return ParsedCommand{{}, why}; }

bool isHelp(const QStringList &arguments) {
    // --help or -h anywhere in the words asks for help, even when it stands as another option's
    // value.
    return arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h"));
}

} // namespace

bool IsRemoteCommand(const QStringList &arguments) {
    // The first word is the program's name, so index 1 holds the command word.
    return arguments.size() > 1 && (arguments[1] == QLatin1String("alarm") || arguments[1] == QLatin1String("sync"));
}

ParsedCommand ParseRemoteCommand(const QStringList &arguments, const QString &workingFolder) {
    ParsedCommand parsed;
    RemoteCommand &c = parsed.command;
    // Help is checked before anything else, and the default command in parsed is returned for it.
    if (isHelp(arguments))
        return parsed;   // Help
    if (arguments.value(0) == QLatin1String("sync")) {
        if (arguments.size() > 1)
            return fail(QStringLiteral("sync takes no arguments"));
        c.verb = Verb::Sync;
        return parsed;
    }
    // Here the words start at the command word. For alarm snooze abc 10, verbName is snooze and
    // the parser below reads abc 10.
    const QString verbName = arguments.value(1);
    bool known = false;
    for (const auto &[name, verb] : verbs())
        if (name == verbName) {
            c.verb = verb;
            known = true;
        }
    if (!known)
        return fail(verbName.isEmpty() ? QStringLiteral("alarm needs a command")
                                       : QStringLiteral("unknown alarm command \"%1\"").arg(verbName));

    QCommandLineParser p;
    // A single dash works like a double one, so -json is --json. Options that come after the ID
    // are still read as options.
    p.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    p.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    // Only list has --json and only add has the add options. Any option on remove, on, off, snooze
    // or dismiss is unknown and fails the parse.
    if (c.verb == Verb::List)
        p.addOption(QCommandLineOption(QStringLiteral("json")));
    if (c.verb == Verb::Add)
        addAddOptions(p);
    // The parser skips its first argument, the program's name.
    if (!p.parse(QStringList{QStringLiteral("tikvane")} + arguments.mid(2)))
        return fail(p.errorText());
    const QStringList rest = p.positionalArguments();
    switch (c.verb) {
    case Verb::List:
        if (!rest.isEmpty())
            return fail(QStringLiteral("unexpected argument \"%1\"").arg(rest.first()));
        c.json = p.isSet(QStringLiteral("json"));
        return parsed;
    case Verb::Add: {
        AddReader reader(p, workingFolder);
        if (QString why = reader.read(c.fields); !why.isEmpty())
            return fail(why);
        return parsed;
    }
    case Verb::Snooze:
        if (rest.size() != 2)
            return fail(QStringLiteral("snooze needs an alarm's ID and the minutes"));
        // The minutes run from 1 to 366 days' worth, which is 527040.
        if (!readNumber(rest[1], 366u * 24u * 60u, c.minutes) || c.minutes < 1)
            return fail(QStringLiteral("snooze needs the minutes, 1 to %1").arg(366 * 24 * 60));
        break;
    default:
        // remove, on, off and dismiss each take exactly one ID and nothing else.
        if (rest.size() != 1)
            return fail(QStringLiteral("%1 needs one alarm's ID").arg(verbName));
        break;
    }
    // Only snooze and the one-ID verbs reach this line, and each has at least one positional word.
    c.id = rest[0];
    if (c.id.isEmpty())
        return fail(QStringLiteral("an alarm's ID cannot be empty"));
    return parsed;
}

QString InOptionWords(const QString &fieldMessage) {
    static const QList<QPair<const char *, const char *>> options = {
        {"once", "--once"},          {"at", "--daily or --at"}, {"minute", "--hourly"},    {"days", "--days"},
        {"day", "--monthly"},        {"date", "--yearly"},      {"every", "--every"},      {"from", "--from"},
        {"window", "--window"},      {"icon", "--icon"},        {"sound", "--sound"},      {"sound_times", "--repeat"},
        {"sound_pause", "--pause"},  {"volume", "--volume"},    {"fade_in", "--fade-in"},  {"open", "--open"},
        {"open_window", "--open-window"}, {"power", "--power"}, {"message", "--message"},
    };
    QString text = fieldMessage;
    // The quotes in the pattern keep day from matching inside days. For example, text starting
    // Alarm field "sound_times" comes out starting --repeat.
    for (const auto &[field, option] : options)
        text.replace(QStringLiteral("Alarm field \"%1\"").arg(QLatin1String(field)), QLatin1String(option));
    return text;
}

QString RemoteUsage() {
    return QStringLiteral(
        "Alarms from the command line (to the running copy, or on the store when none runs):\n"
        "  tikvane alarm list [--json]\n"
        "  tikvane alarm add --message TEXT WHEN [OPTION...]\n"
        "      WHEN is one of\n"
        "        --once 'YYYY-MM-DD HH:MM[:SS]'\n"
        "        --hourly MM [--window HH:MM-HH:MM]\n"
        "        --daily HH:MM [--days mon,tue,wed,thu,fri,sat,sun]\n"
        "        --monthly DAY --at HH:MM\n"
        "        --yearly MM-DD --at HH:MM\n"
        "        --every N{s,m,h,d,w} [--from 'YYYY-MM-DD HH:MM'] [--window HH:MM-HH:MM]\n"
        "      OPTION is any of\n"
        "        --sound NAME|FILE [--repeat N|until-closed] [--pause SECONDS]\n"
        "                          [--volume PERCENT [--fade-in SECONDS]]\n"
        "        --icon NAME  --wake  --delete-after  --off  --countdown  --no-popup\n"
        "        --open FILE [--open-args ARGS] [--open-window normal|maximized|minimized]\n"
        "        --power shutdown|restart|standby|hibernate|logoff|monitor_off [--force]\n"
        "  tikvane alarm remove ID | on ID | off ID | snooze ID MINUTES | dismiss ID\n"
        "  tikvane sync              one synchronisation now (when sync is set up)\n"
        "Times are local wall-clock times. add prints the new alarm's ID.\n"
        "Exit status: 0 done, 1 failed (reason on stderr), 2 bad arguments; nothing changes on 1 or 2.\n");
}

} // namespace tikvane
