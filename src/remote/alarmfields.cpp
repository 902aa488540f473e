/*
 * Converts between an alarm record and a dictionary of named fields, and between those fields'
 * text forms and the editor form's values. Going out, DescribeAlarm pushes each field through an
 * AlarmFieldSink: the type, sound and action helpers emit only what that type or setting uses,
 * MapSink collects the fields into a QVariantMap, and AlarmJson turns empty moments into JSON
 * null. Coming in, ApplyAlarmFields applies the type first, then hands each remaining key, in the
 * map's key order, to FieldReader, whose per-key handler checks the value's kind and range and
 * writes the AlarmFormValues form. Both directions share the same name tables (types, days, units,
 * window styles, power actions), so the text written out uses the forms the readers parse.
 */
#include "alarmfields.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonValue>
#include <QRegularExpression>
#include <QSet>
#include <climits>
#include <cstdlib>

namespace tikvane {

namespace {

// Read at type - 1 by AlarmTypeName and AlarmTypeFromName, so the order must follow the type
// values from atOnce to atRegular.
const char *const kTypeNames[] = {"once", "hourly", "daily", "monthly", "yearly", "regular"};
// Monday first; the index is the position in the seven-character day mask, so fri is position 4.
const char *const kDayNames[] = {"mon", "tue", "wed", "thu", "fri", "sat", "sun"};
// A letter's index is the unit value: ParseInterval maps 30m to unit 2, and IntervalText maps 2
// back to 'm'.
const char kUnitLetters[] = "smhdw";   // in RegularUnit order
// The index is the form's window style 0..2, used when describing and, through choice with first
// 0, when reading.
const char *const kWindowStyles[] = {"normal", "maximized", "minimized"};
// Power action codes 1..6, in order.
const char *const kPowerActions[] = {"shutdown", "restart", "standby", "hibernate", "logoff", "monitor_off"};

// The largest count the interval pattern's nine digits allow, so toInt in ParseInterval cannot
// overflow.
constexpr int kMaxRegularCount = 999999999;
// Inclusive upper bounds that numberInto checks for sound_times, sound_pause and fade_in.
constexpr int kMaxSoundRepeat = 255;
constexpr int kMaxSoundPause = 255;
constexpr int kMaxFadeIn = 60;

// Seconds are always written, e.g. 07:05:00, a form ParseTimeOfDay reads back.
QString TimeText(const QTime &t) { return t.toString(QStringLiteral("HH:mm:ss")); }

// Written as yyyy-MM-dd HH:mm:ss with a space, the form ParseLocalDateTime reads back.
QString DateTimeText(TDateTime t) {
    return ToQDate(t).toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') + TimeText(TimeOfDay(t));
}

// Empty when the active window is off; otherwise both ends as HH:mm joined by '-', e.g.
// 08:00-17:30, the form the reader's window handler parses.
QString WindowText(const TAlarmRecord &r) {
    if (!r.isEnableAfterBefore)
        return QString();
    return TimeOfDay(r.DateTimeAfter).toString(QStringLiteral("HH:mm")) + QLatin1Char('-') +
           TimeOfDay(r.DateTimeBefore).toString(QStringLiteral("HH:mm"));
}

// The alarm's next ringing: its snooze when it has one, else its due time.
TDateTime NextTime(const TAlarmRecord &r) {
    // A disabled alarm has no next ringing; 0 becomes an empty text or null through the sink's
    // moment.
    if (!r.isEnable)
        return 0;
    if (r.DateTimeAlarmRemind > 0)
        return r.DateTimeAlarmRemind;
    // A used alarm with no snooze has nothing pending, so 0.
    return r.isUsed ? 0 : r.DateTimeReal;
}

// Emits only the fields FieldFitsType assigns to the record's type; fields of other types are left
// out, not sent empty.
void DescribeTypeFields(const TAlarmRecord &r, AlarmFieldSink &out) {
    switch (r.TypeAlarm) {
    case atOnce: out.text("once", DateTimeText(r.DateTimeAlarm)); break;
    case atHourly: out.number("minute", r.tHourlyMin); break;
    case atDaily:
        out.text("at", TimeText(TimeOfDay(r.DateTimeAlarm)));
        out.text("days", DayNamesFromMask(r.tDaily));
        break;
    case atMonthly:
        out.number("day", r.tDayofMonth);
        out.text("at", TimeText(TimeOfDay(r.DateTimeAlarm)));
        break;
    case atAnnualy:
        // Month and day are zero-padded, e.g. month 3 and day 7 give 03-07, matching the MM-DD
        // pattern the date handler reads.
        out.text("date", QStringLiteral("%1-%2").arg(r.tAnnualyMonth, 2, 10, QLatin1Char('0'))
                             .arg(r.tAnnualyDay, 2, 10, QLatin1Char('0')));
        out.text("at", TimeText(TimeOfDay(r.DateTimeAlarm)));
        break;
    case atRegular:
        out.text("every", IntervalText(r.tRegular, r.tRegularUnits));
        out.text("from", DateTimeText(r.tRegualarFromTime));
        break;
    default: break;
    }
    // window is sent for hourly and regular alarms even when off, as an empty text, which the
    // window handler reads as switching the window off.
    if (r.TypeAlarm == atHourly || r.TypeAlarm == atRegular)
        out.text("window", WindowText(r));
}

// When sound is off only an empty sound is sent; repeat, times and pause follow only when it is
// on.
void DescribeSoundFields(const TAlarmRecord &r, AlarmFieldSink &out) {
    out.text("sound", r.isEnableSound ? r.SoundFileName : QString());
    if (!r.isEnableSound)
        return;
    // SoundSetting 1 is written as until_closed; any other value as times.
    out.text("sound_repeat", r.SoundSetting == 1 ? QStringLiteral("until_closed") : QStringLiteral("times"));
    out.number("sound_times", r.SoundTimes);
    out.number("sound_pause", r.SoundPause);
    // volume and fade_in appear only when a custom volume is set.
    if (r.isSoundVolume) {
        out.number("volume", r.SoundVolume);
        out.number("fade_in", r.SoundFade);
    }
}

// An alarm's action is either opening a file or a power action, chosen by isShutdown; open and
// power are always sent, empty when not in use.
void DescribeActionFields(const TAlarmRecord &r, AlarmFieldSink &out) {
    const bool opens = r.isActions && !r.isShutdown;
    // The 1..6 check keeps ShutdownAction - 1 inside kPowerActions.
    const bool powers = r.isActions && r.isShutdown && r.ShutdownAction >= 1 && r.ShutdownAction <= 6;
    out.text("open", opens ? r.FileForOpen : QString());
    if (opens) {
        out.text("open_args", r.FileParam);
        // The style is clamped to 0..2 before indexing kWindowStyles, so a negative stored value
        // shows as normal and one above 2 as minimized.
        out.text("open_window", QString::fromLatin1(kWindowStyles[qBound(0, int(r.FileWindowStyle), 2)]));
    }
    out.text("power", powers ? QString::fromLatin1(kPowerActions[r.ShutdownAction - 1]) : QString());
    if (powers)
        out.flag("power_force", r.isShutdownForce);
}

// The dictionary the bus carries; a moment that is not there is an empty text.
class MapSink final : public AlarmFieldSink {
public:
    void text(const char *key, const QString &value) override { m_fields.insert(QLatin1String(key), value); }
    void number(const char *key, uint value) override { m_fields.insert(QLatin1String(key), value); }
    void flag(const char *key, bool value) override { m_fields.insert(QLatin1String(key), value); }
    // A moment of 0 or less becomes an empty text, which AlarmJson later turns into null.
    void moment(const char *key, TDateTime value) override {
        m_fields.insert(QLatin1String(key), value > 0 ? IsoLocal(value) : QString());
    }
    // Leaves the sink's map moved-from, so take is called once per describe.
    QVariantMap take() { return std::move(m_fields); }

private:
    QVariantMap m_fields;
};

// The fields a type owns; the others of this list belong to other types.
bool FieldFitsType(const QString &key, int type) {
    static const QHash<QString, QSet<int>> owners = {
        {QStringLiteral("once"), {atOnce}},
        {QStringLiteral("minute"), {atHourly}},
        {QStringLiteral("at"), {atDaily, atMonthly, atAnnualy}},
        {QStringLiteral("days"), {atDaily}},
        {QStringLiteral("day"), {atMonthly}},
        {QStringLiteral("date"), {atAnnualy}},
        {QStringLiteral("every"), {atRegular}},
        {QStringLiteral("from"), {atRegular}},
        {QStringLiteral("window"), {atHourly, atRegular}},
    };
    const auto it = owners.constFind(key);
    return it == owners.constEnd() || it->contains(type);
}

// Reads one field into the form; the reason when it cannot.
class FieldReader {
public:
    FieldReader(const FieldsEnvironment &env, AlarmFormValues &form) : m_env(env), m_v(form) {}

    // Stores the key and value in members so each handler takes no arguments; returns the
    // handler's reason, or the unknown-field reason when no handler has that key.
    QString apply(const QString &key, const QVariant &value) {
        m_key = key;
        m_value = value;
        const auto it = handlers().constFind(key);
        if (it == handlers().constEnd())
            return QStringLiteral("Unknown alarm field \"%1\".").arg(key);
        return (this->*(*it))();
    }

private:
    using Handler = QString (FieldReader::*)();
    // Built once on first use, with one handler per accepted key.
    static const QHash<QString, Handler> &handlers() {
        static const QHash<QString, Handler> all = {
            {QStringLiteral("type"), &FieldReader::type},
            {QStringLiteral("enabled"), &FieldReader::enabled},
            {QStringLiteral("message"), &FieldReader::message},
            {QStringLiteral("message_shown"), &FieldReader::messageShown},
            {QStringLiteral("icon"), &FieldReader::icon},
            {QStringLiteral("wake"), &FieldReader::wake},
            {QStringLiteral("delete_after"), &FieldReader::deleteAfter},
            {QStringLiteral("countdown"), &FieldReader::countdown},
            {QStringLiteral("once"), &FieldReader::once},
            {QStringLiteral("at"), &FieldReader::at},
            {QStringLiteral("minute"), &FieldReader::minute},
            {QStringLiteral("days"), &FieldReader::days},
            {QStringLiteral("day"), &FieldReader::day},
            {QStringLiteral("date"), &FieldReader::date},
            {QStringLiteral("every"), &FieldReader::every},
            {QStringLiteral("from"), &FieldReader::from},
            {QStringLiteral("window"), &FieldReader::window},
            {QStringLiteral("sound"), &FieldReader::sound},
            {QStringLiteral("sound_repeat"), &FieldReader::soundRepeat},
            {QStringLiteral("sound_times"), &FieldReader::soundTimes},
            {QStringLiteral("sound_pause"), &FieldReader::soundPause},
            {QStringLiteral("volume"), &FieldReader::volume},
            {QStringLiteral("fade_in"), &FieldReader::fadeIn},
            {QStringLiteral("open"), &FieldReader::open},
            {QStringLiteral("open_args"), &FieldReader::openArgs},
            {QStringLiteral("open_window"), &FieldReader::openWindow},
            {QStringLiteral("power"), &FieldReader::power},
            {QStringLiteral("power_force"), &FieldReader::powerForce},
            // What the alarm's state tells: read, never set.
            {QStringLiteral("id"), &FieldReader::ignore},
            {QStringLiteral("next"), &FieldReader::ignore},
            {QStringLiteral("snoozed_until"), &FieldReader::ignore},
            {QStringLiteral("missed"), &FieldReader::ignore},
        };
        return all;
    }

    // Gives e.g. Alarm field "minute" must be a whole number from 0 to 59.
    QString wrong(const char *what) const {
        return QStringLiteral("Alarm field \"%1\" must be %2.").arg(m_key, QLatin1String(what));
    }
    bool isText() const { return m_value.metaType().id() == QMetaType::QString; }
    bool isBool() const { return m_value.metaType().id() == QMetaType::Bool; }
    // Any integer kind the bus or JSON brings.
    bool number(qint64 &out) const {
        switch (m_value.metaType().id()) {
        case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
        case QMetaType::Short: case QMetaType::UShort: case QMetaType::UChar: case QMetaType::Long:
        case QMetaType::ULong:
            out = m_value.toLongLong();
            return m_value.metaType().id() != QMetaType::ULongLong || m_value.toULongLong() <= quint64(LLONG_MAX);
        case QMetaType::Double: {
            const double d = m_value.toDouble();
            out = qint64(d);
            return double(out) == d;
        }
        default: return false;
        }
    }
    QString boolInto(bool &field) {
        if (!isBool())
            return wrong("true or false");
        field = m_value.toBool();
        return {};
    }
    // The range is inclusive, and the value is checked as qint64 before it is narrowed to int, so
    // a large number is refused instead of wrapping.
    QString numberInto(int &field, int min, int max) {
        qint64 n = 0;
        if (!number(n) || n < min || n > max)
            return wrong(QStringLiteral("a whole number from %1 to %2").arg(min).arg(max).toLatin1().constData());
        field = int(n);
        return {};
    }

    QString ignore() { return {}; }
    // Only the exact lower-case names of kTypeNames are taken; AlarmTypeFromName's 0 for anything
    // else, non-text included, is the refusal.
    QString type() {
        const int t = isText() ? AlarmTypeFromName(m_value.toString()) : 0;
        if (t == 0)
            return wrong("once, hourly, daily, monthly, yearly or regular");
        m_v.type = t;
        return {};
    }
    QString enabled() { return boolInto(m_v.isEnable); }
    QString message() {
        if (!isText())
            return wrong("a text");
        m_v.message = m_value.toString();
        return {};
    }
    QString messageShown() { return boolInto(m_v.messageEnable); }
    QString icon() {
        // One to 64 letters, digits or underscores; an empty name is refused too.
        static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9_]{1,64}$"));
        if (!isText() || !name.match(m_value.toString()).hasMatch())
            return wrong("an icon name (letters, digits and _)");
        m_v.icon = m_value.toString();
        return {};
    }
    QString wake() { return boolInto(m_v.isWakeUp); }
    QString deleteAfter() { return boolInto(m_v.isAutoDelete); }
    QString countdown() { return boolInto(m_v.showCountdown); }
    // Sets both the day and the time of day of a one-time alarm.
    QString once() {
        const QDateTime at = isText() ? ParseLocalDateTime(m_value.toString()) : QDateTime();
        if (!at.isValid())
            return wrong("a date and time YYYY-MM-DD HH:MM[:SS]");
        m_v.onceDate = at.date();
        m_v.time = at.time();
        return {};
    }
    // Shared by daily, monthly and yearly alarms: only the form's time of day changes.
    QString at() {
        const QTime t = isText() ? ParseTimeOfDay(m_value.toString()) : QTime();
        if (!t.isValid())
            return wrong("a time of day HH:MM[:SS]");
        m_v.time = t;
        return {};
    }
    QString minute() { return numberInto(m_v.hourlyMin, 0, 59); }
    // A blank text gives the mask 0000000, which is not empty and is taken as no days; an unknown
    // name gives an empty mask and the refusal.
    QString days() {
        const QString mask = isText() ? DayMaskFromNames(m_value.toString()) : QString();
        if (mask.isEmpty())
            return wrong("week days such as mon,tue,fri");
        m_v.days = mask;
        return {};
    }
    QString day() { return numberInto(m_v.dayOfMonth, 1, 31); }
    QString date() {
        // Exactly two digits each, e.g. 02-29; QDate refuses 02-30 or 13-01 with an invalid date.
        static const QRegularExpression form(QStringLiteral("^(\\d\\d)-(\\d\\d)$"));
        const QRegularExpressionMatch m = isText() ? form.match(m_value.toString()) : QRegularExpressionMatch();
        // A leap year: 29 February is a day of the year.
        const QDate d = m.hasMatch() ? QDate(2000, m.captured(1).toInt(), m.captured(2).toInt()) : QDate();
        if (!d.isValid())
            return wrong("a day of the year MM-DD");
        m_v.annualMonth = d.month();
        m_v.annualDay = d.day();
        return {};
    }
    // Count and unit are stored only after ParseInterval accepts both.
    QString every() {
        int count = 0, unit = 0;
        if (!isText() || !ParseInterval(m_value.toString(), count, unit))
            return wrong("a count and a unit such as 90s, 30m, 2h, 1d or 1w");
        m_v.regularCount = count;
        m_v.regularUnit = unit;
        return {};
    }
    // Also marks the start as edited through isEditedFromTime.
    QString from() {
        const QDateTime at = isText() ? ParseLocalDateTime(m_value.toString()) : QDateTime();
        if (!at.isValid())
            return wrong("a date and time YYYY-MM-DD HH:MM[:SS]");
        m_v.regularFromDate = at.date();
        m_v.regularFromTime = at.time();
        m_v.isEditedFromTime = true;
        return {};
    }
    // An empty text switches the window off and keeps its old ends; otherwise exactly one '-'
    // between two HH:MM[:SS] times, e.g. 22:00-06:00.
    QString window() {
        if (!isText())
            return wrong("a span of the day HH:MM-HH:MM, or empty");
        const QString text = m_value.toString();
        if (text.isEmpty()) {
            m_v.activeTime = false;
            return {};
        }
        const QStringList ends = text.split(QLatin1Char('-'));
        const QTime after = ends.size() == 2 ? ParseTimeOfDay(ends[0]) : QTime();
        const QTime before = ends.size() == 2 ? ParseTimeOfDay(ends[1]) : QTime();
        if (!after.isValid() || !before.isValid())
            return wrong("a span of the day HH:MM-HH:MM, or empty");
        m_v.activeTime = true;
        m_v.after = after;
        m_v.before = before;
        return {};
    }
    // Empty turns sound off. A name IsOwnSoundFile accepts must be an absolute path and is stored
    // without a check that it exists; any other name must exist as soundsFolder + name, e.g.
    // soundsFolder + "bell.wav".
    QString sound() {
        if (!isText())
            return wrong("a sound name or a file's full path, or empty");
        const QString name = m_value.toString();
        m_v.soundEnable = !name.isEmpty();
        if (name.isEmpty())
            return {};
        if (IsOwnSoundFile(name)) {
            if (!QDir::isAbsolutePath(name))
                return wrong("a sound name or a file's full path, or empty");
            m_v.soundFromList = false;
            m_v.ownFile = name;   // the form's check says when it is missing
            return {};
        }
        if (!m_env.exists(m_env.soundsFolder + name))
            return QStringLiteral("There is no sound \"%1\" in the Sounds folder.").arg(name);
        m_v.soundFromList = true;
        m_v.listSound = name;
        return {};
    }
    // Case-sensitive: only times or until_closed.
    QString soundRepeat() {
        const QString text = isText() ? m_value.toString() : QString();
        if (text == QLatin1String("times"))
            m_v.repeat = SoundRepeat::SpecifiedTimes;
        else if (text == QLatin1String("until_closed"))
            m_v.repeat = SoundRepeat::UntilClosed;
        else
            return wrong("times or until_closed");
        return {};
    }
    QString soundTimes() { return numberInto(m_v.soundTimes, 1, kMaxSoundRepeat); }
    QString soundPause() { return numberInto(m_v.soundPause, 0, kMaxSoundPause); }
    // Giving a volume at all turns the custom volume on.
    QString volume() {
        m_v.customVolume = true;
        return numberInto(m_v.volume, 0, 100);
    }
    QString fadeIn() { return numberInto(m_v.fadeIn, 0, kMaxFadeIn); }
    // An empty text clears actions only when the form's action is opening a file, leaving a power
    // action alone; a file makes opening it the action and turns the power action off.
    QString open() {
        if (!isText())
            return wrong("a file, program or address, or empty");
        const QString file = m_value.toString();
        if (file.isEmpty()) {
            if (m_v.openFile)
                m_v.actions = false;
            return {};
        }
        m_v.actions = true;
        m_v.openFile = true;
        m_v.shutdown = false;
        m_v.fileForOpen = file;
        return {};
    }
    QString openArgs() {
        if (!isText())
            return wrong("a text");
        m_v.fileParam = m_value.toString();
        return {};
    }
    QString openWindow() { return choice(kWindowStyles, 3, m_v.windowStyle, 0, "normal, maximized or minimized"); }
    // An empty text clears actions only when the current action is a power one. A name is stored
    // as its code 1..6, shutdown 1 through monitor_off 6, the codes DescribeActionFields reads.
    QString power() {
        if (isText() && m_value.toString().isEmpty()) {
            if (m_v.shutdown)
                m_v.actions = false;
            return {};
        }
        const QString why = choice(kPowerActions, 6, m_v.shutdownAction, 1,
                                   "shutdown, restart, standby, hibernate, logoff, monitor_off, or empty");
        if (!why.isEmpty())
            return why;
        m_v.actions = true;
        m_v.shutdown = true;
        m_v.openFile = false;
        return {};
    }
    QString powerForce() { return boolInto(m_v.shutdownForce); }

    // Exact, case-sensitive match against the first count names; the stored value is first plus
    // the index, so openWindow stores 0..2 and power 1..6. Non-text compares as an empty text and
    // is refused.
    QString choice(const char *const *names, int count, int &field, int first, const char *what) {
        const QString text = isText() ? m_value.toString() : QString();
        for (int i = 0; i < count; ++i) {
            if (text == QLatin1String(names[i])) {
                field = first + i;
                return {};
            }
        }
        return wrong(what);
    }

    // Both are borrowed: the environment and the form must outlive the reader.
    const FieldsEnvironment &m_env;
    AlarmFormValues &m_v;
    // Set by apply for the handler it calls.
    QString m_key;
    QVariant m_value;
};

} // namespace

// Empty for a value outside atOnce..atRegular.
QString AlarmTypeName(int type) {
    return type >= atOnce && type <= atRegular ? QString::fromLatin1(kTypeNames[type - 1]) : QString();
}

// Case-sensitive; 0 when nothing matches.
int AlarmTypeFromName(const QString &name) {
    for (int t = atOnce; t <= atRegular; ++t)
        if (name == QLatin1String(kTypeNames[t - 1]))
            return t;
    return 0;
}

// Example: "Mon, fri" is split at commas, trimmed and lower-cased to mon and fri, giving 1000100.
// A repeated name sets the same position again, one unknown name makes the whole result empty, and
// a blank text gives 0000000.
QString DayMaskFromNames(const QString &names) {
    QString mask = QStringLiteral("0000000");
    if (names.trimmed().isEmpty())
        return mask;
    for (const QString &part : names.split(QLatin1Char(','))) {
        const QString name = part.trimmed().toLower();
        int found = -1;
        for (int d = 0; d < 7; ++d)
            if (name == QLatin1String(kDayNames[d]))
                found = d;
        if (found < 0)
            return QString();
        mask[found] = QLatin1Char('1');
    }
    return mask;
}

// Reads at most seven characters, and any character other than '1' counts as off; 0010100 gives
// wed,fri.
QString DayNamesFromMask(const QString &mask) {
    QStringList names;
    for (int d = 0; d < 7 && d < mask.size(); ++d)
        if (mask[d] == QLatin1Char('1'))
            names << QString::fromLatin1(kDayNames[d]);
    return names.join(QLatin1Char(','));
}

// Example: 90s gives count 90 and unit 0. A leading zero, a zero count, a capital letter or a
// space fails the pattern, and on failure count and unit are left as they were.
bool ParseInterval(const QString &text, int &count, int &unit) {
    static const QRegularExpression form(QStringLiteral("^([1-9][0-9]{0,8})([smhdw])$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return false;
    count = m.captured(1).toInt();
    unit = int(QByteArray(kUnitLetters).indexOf(m.captured(2).at(0).toLatin1()));
    return count >= 1 && count <= kMaxRegularCount;
}

// The unit is clamped to 0..4 before indexing kUnitLetters, so unit 7 is written as w.
QString IntervalText(int count, int unit) {
    const int u = qBound(0, unit, 4);
    return QString::number(count) + QLatin1Char(kUnitLetters[u]);
}

// Two digits each: 7:30 fails the pattern, while 25:00 matches it but QTime refuses it, so both
// give an invalid time; missing seconds are 0.
QTime ParseTimeOfDay(const QString &text) {
    static const QRegularExpression form(QStringLiteral("^(\\d\\d):(\\d\\d)(?::(\\d\\d))?$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return QTime();
    return QTime(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).isEmpty() ? 0 : m.captured(3).toInt());
}

// Date and time are separated by a space or T; the date must be a real day and its year at least
// 1900. The result is in local time.
QDateTime ParseLocalDateTime(const QString &text) {
    static const QRegularExpression form(QStringLiteral("^(\\d{4})-(\\d\\d)-(\\d\\d)[ T](.*)$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return QDateTime();
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QTime time = ParseTimeOfDay(m.captured(4));
    if (!date.isValid() || !time.isValid() || date.year() < 1900)
        return QDateTime();
    return QDateTime(date, time);
}

// Always a numeric offset, "+00:00" for UTC too: every ISO 8601 reader takes it.
QString IsoLocal(TDateTime t) {
    // The offset is the local zone's at t: an offset of -12600 seconds is 210 minutes and is
    // written -03:30, and 0 is written +00:00.
    const QDateTime local = ToQDateTime(t);
    const int offset = local.offsetFromUtc();
    const int minutes = std::abs(offset) / 60;
    return local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + (offset < 0 ? QLatin1Char('-') : QLatin1Char('+')) +
           QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

// Sends the fields every alarm has, then those of its type, sound and action; each key is a string
// literal, which JsonSink keeps by pointer.
void DescribeAlarm(const TAlarmRecord &r, AlarmFieldSink &out) {
    out.text("id", r.id);
    out.text("type", AlarmTypeName(r.TypeAlarm));
    out.flag("enabled", r.isEnable);
    out.text("message", r.MessageAlarm);
    out.flag("message_shown", r.MessageEnable);
    out.text("icon", r.MessageIcon);
    out.moment("next", NextTime(r));
    out.moment("snoozed_until", r.DateTimeAlarmRemind);
    out.flag("missed", r.isMissed);
    out.flag("wake", r.isWakeUp);
    out.flag("delete_after", r.isAutoDelete);
    out.flag("countdown", r.ShowCountdown);
    DescribeTypeFields(r, out);
    DescribeSoundFields(r, out);
    DescribeActionFields(r, out);
}

QVariantMap AlarmFields(const TAlarmRecord &r) {
    MapSink fields;
    DescribeAlarm(r, fields);
    return fields.take();
}

// next and snoozed_until become null when empty, and are added as null when the map lacks them,
// since a missing key reads here as an empty string.
QJsonObject AlarmJson(const QVariantMap &fields) {
    QJsonObject o = QJsonObject::fromVariantMap(fields);
    for (const char *key : {"next", "snoozed_until"})
        if (o.value(QLatin1String(key)).toString().isEmpty())
            o[QLatin1String(key)] = QJsonValue::Null;
    return o;
}

// On a refusal the fields applied before it stay in the form, and only the reason is returned.
// With no type given, the form's current type decides which fields fit.
QString ApplyAlarmFields(const QVariantMap &fields, const FieldsEnvironment &env, AlarmFormValues &form) {
    FieldReader reader(env, form);
    // The type first: the other fields are checked against it.
    if (const auto it = fields.constFind(QStringLiteral("type")); it != fields.constEnd())
        if (QString why = reader.apply(it.key(), it.value()); !why.isEmpty())
            return why;
    // Checked before any field but type is applied, so at most one of open and power is a
    // non-empty text below.
    if (!fields.value(QStringLiteral("open")).toString().isEmpty() &&
        !fields.value(QStringLiteral("power")).toString().isEmpty())
        return QStringLiteral("An alarm either opens a file or acts on the computer's power, not both.");
    // A QVariantMap iterates in key order, so open is applied before power and sound before
    // sound_repeat.
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it) {
        if (it.key() == QLatin1String("type"))
            continue;
        if (!FieldFitsType(it.key(), form.type))
            return QStringLiteral("Alarm field \"%1\" does not belong to a %2 alarm.")
                .arg(it.key(), AlarmTypeName(form.type));
        if (QString why = reader.apply(it.key(), it.value()); !why.isEmpty())
            return why;
    }
    return {};
}

// ResetForm fills the fresh form from now and the default message.
AlarmFormValues NewAlarmForm(TDateTime now, const QString &defaultMessage) {
    AlarmFormValues v;
    ResetForm(v, now, defaultMessage);
    return v;
}

} // namespace tikvane
