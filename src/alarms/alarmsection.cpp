/*
 * Maps alarm records to and from INI sections through one table that pairs each key name with the
 * record member it holds; a variant of member-pointer types lets one visit choose parsing or
 * formatting by the member's type. Reading accepts keys in any case and order, keeps the first of
 * repeated keys, and leaves absent keys at the record's defaults. Writing emits every table key in
 * table order, then UID when it is set. The message keeps its line breaks as an escaped sequence,
 * while other texts have them turned into spaces. AlarmSectionReader remembers the last text per
 * key, so equal values in consecutive sections share one QString.
 */
#include "alarmsection.h"

#include "common/valuetext.h"

#include <cstring>
#include <variant>

namespace tikvane {

namespace {

using Field = std::variant<bool TAlarmRecord::*, quint8 TAlarmRecord::*, qint32 TAlarmRecord::*,
                           TDateTime TAlarmRecord::*, QString TAlarmRecord::*>;

// One format entry: the key as spelled in the file, and the record member it is read into and
// written from.
struct StoreKey {
    QByteArrayView name;
    Field field;
};

// The order is the file format: do not sort.
const StoreKey kKeys[] = {
    {"isEnable", &TAlarmRecord::isEnable},
    {"isUsed", &TAlarmRecord::isUsed},
    {"isAutoDelete", &TAlarmRecord::isAutoDelete},
    {"isWakeUp", &TAlarmRecord::isWakeUp},
    {"isMissed", &TAlarmRecord::isMissed},
    {"DateTimeAlarm", &TAlarmRecord::DateTimeAlarm},
    {"DateTimeReal", &TAlarmRecord::DateTimeReal},
    {"DateTimeAlarmRemind", &TAlarmRecord::DateTimeAlarmRemind},
    {"isEnableAfterBefore", &TAlarmRecord::isEnableAfterBefore},
    {"DateTimeAfter", &TAlarmRecord::DateTimeAfter},
    {"DateTimeBefore", &TAlarmRecord::DateTimeBefore},
    {"TypeAlarm", &TAlarmRecord::TypeAlarm},
    {"tHourlyMin", &TAlarmRecord::tHourlyMin},
    {"tDaily", &TAlarmRecord::tDaily},
    {"tDayofMonth", &TAlarmRecord::tDayofMonth},
    {"tAnnualyDay", &TAlarmRecord::tAnnualyDay},
    {"tAnnualyMonth", &TAlarmRecord::tAnnualyMonth},
    {"tRegular", &TAlarmRecord::tRegular},
    {"tRegualarFromTime", &TAlarmRecord::tRegualarFromTime},
    {"tRegularUnits", &TAlarmRecord::tRegularUnits},
    {"MessageEnable", &TAlarmRecord::MessageEnable},
    {"MessageAlarm", &TAlarmRecord::MessageAlarm},
    {"MessageIcon", &TAlarmRecord::MessageIcon},
    {"ShowCountdown", &TAlarmRecord::ShowCountdown},
    {"CountdownX", &TAlarmRecord::CountdownX},
    {"CountdownY", &TAlarmRecord::CountdownY},
    {"CountdownL", &TAlarmRecord::CountdownL},
    {"CountdownR", &TAlarmRecord::CountdownR},
    {"isEnableSound", &TAlarmRecord::isEnableSound},
    {"SoundFileName", &TAlarmRecord::SoundFileName},
    {"SoundTimes", &TAlarmRecord::SoundTimes},
    {"SoundPause", &TAlarmRecord::SoundPause},
    {"SoundSetting", &TAlarmRecord::SoundSetting},
    {"isSoundVolume", &TAlarmRecord::isSoundVolume},
    {"SoundVolume", &TAlarmRecord::SoundVolume},
    {"SoundFade", &TAlarmRecord::SoundFade},
    {"isActions", &TAlarmRecord::isActions},
    {"isOpenFile", &TAlarmRecord::isOpenFile},
    {"FileForOpen", &TAlarmRecord::FileForOpen},
    {"FileParam", &TAlarmRecord::FileParam},
    {"FileWindowStyle", &TAlarmRecord::FileWindowStyle},
    {"isShutdown", &TAlarmRecord::isShutdown},
    {"ShutdownAction", &TAlarmRecord::ShutdownAction},
    {"isShutdownForce", &TAlarmRecord::isShutdownForce},
};
// This count also sizes AlarmSectionReader's per-key cache, which has 44 slots indexed by table
// position, so the two must change together.
static_assert(std::size(kKeys) == 44);

// UID is kept out of the table, so it is read and written apart from the 44 fixed keys.
constexpr QByteArrayView kUidKey = "UID";

// Four characters (backslash, r, backslash, n) that stand for one CR LF pair in a stored message.
const QString kEscapedBreak = QStringLiteral("\\r\\n");

// A line break inside any other text would split the INI line.
QString singleLine(const QString &text) {
    QString out = text;
    // CR and LF are replaced one by one, so a CR LF pair becomes two spaces.
    out.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return out;
}

} // namespace

QByteArrayList AlarmStoreKeys() {
    QByteArrayList keys;
    for (const StoreKey &k : kKeys)
        keys.append(k.name.toByteArray());
    return keys;
}

// Any name that parses as an integer names an alarm, except -1; a name that does not parse does
// not.
bool IsAlarmSectionName(QByteArrayView name) {
    const auto number = ParseInteger(name);
    return number && *number != -1;
}

QString UnescapeMessage(const QString &stored) {
    // Most messages hold no escaped break and are returned unchanged, without the replace.
    if (!stored.contains(kEscapedBreak))
        return stored;
    QString out = stored;
    return out.replace(kEscapedBreak, QStringLiteral("\r\n"));
}

QString EscapeMessage(const QString &message) {
    // Lone CR or LF (from editors of this platform) are line breaks too.
    QString out = message;
    // CR LF is folded to LF first so it does not become two breaks; then lone CRs become LF, and
    // each LF is escaped. Example: "a" CR LF "b" CR "c" is stored as a\r\nb\r\nc, and reads back
    // with CR LF in both places.
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out.replace(QLatin1Char('\n'), kEscapedBreak);
}

namespace {

// Stores write the keys as the table spells them: the exact match is
// tried first, any other case after.
inline bool SameKey(QByteArrayView a, QByteArrayView b) {
    const qsizetype n = a.size();
    if (n != b.size())
        return false;
    // A byte-for-byte match covers the usual case; the loop below folds only ASCII letters, so
    // other bytes must match exactly.
    if (std::memcmp(a.data(), b.data(), size_t(n)) == 0)
        return true;
    for (qsizetype i = 0; i < n; ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

// Position of a key in the format table, or -1. Stores list the keys in
// the table's order, so the one after the last match is tried first.
int KeyIndex(QByteArrayView key, int expected) {
    constexpr int count = int(std::size(kKeys));
    // Starts at the expected position and wraps around, trying each entry once. After the last key
    // (index 43) the expected value is 44, so the search starts again at 0; for a section in table
    // order, every key matches on the first try.
    int i = expected < count ? expected : 0;
    for (int k = 0; k < count; ++k, i = i + 1 < count ? i + 1 : 0)
        if (SameKey(key, kKeys[i].name))
            return i;
    return -1;
}

void ReadValue(TAlarmRecord &record, const StoreKey &key, QByteArrayView value) {
    // Built once; its members give the value for any text a parser cannot read.
    static const TAlarmRecord defaults;
    std::visit([&](auto member) {
        using T = std::remove_cvref_t<decltype(record.*member)>;
        // Booleans are read as integers, and any non-zero value is true.
        if constexpr (std::is_same_v<T, bool>)
            record.*member = ParseIntegerOr(value, defaults.*member ? 1 : 0) != 0;
        else if constexpr (std::is_same_v<T, quint8>)
            record.*member = quint8(ParseIntegerOr(value, defaults.*member) & 0xFF);
        else if constexpr (std::is_same_v<T, qint32>)
            record.*member = ParseIntegerOr(value, defaults.*member);
        else if constexpr (std::is_same_v<T, TDateTime>)
            record.*member = ParseFloat(value).value_or(defaults.*member);
        else
            record.*member = QString::fromUtf8(value);
    }, key.field);
}

} // namespace

TAlarmRecord ReadAlarmSection(const IniFile &file, const QByteArray &id) {
    // A fresh reader each call, so nothing is shared with other reads.
    return AlarmSectionReader().read(file.section(id), id);
}

TAlarmRecord AlarmSectionReader::read(const IniFile::SectionReader &section, QByteArrayView id) {
    TAlarmRecord record;   // every key that is absent keeps its default
    record.id = QString::fromUtf8(id);
    // Marks table keys already taken, so later repeats are ignored.
    bool seen[std::size(kKeys)] = {};
    bool uidSeen = false;
    int expected = 0;
    // One pass over the section's lines; the first of repeated keys wins.
    section.forEachValue([&](QByteArrayView key, QByteArrayView value) {
        const int i = KeyIndex(key, expected);
        if (i < 0) {
            // Only the first UID line counts; every other key outside the table is dropped.
            if (!uidSeen && SameKey(key, kUidKey)) {
                uidSeen = true;
                record.UID = QString::fromUtf8(value);
            }
            return;
        }
        // Set before the repeat check, so the next search starts after this key even when the key
        // is ignored.
        expected = i + 1;
        if (seen[i])
            return;
        seen[i] = true;
        // The message seldom repeats; the other texts often do.
        const auto text = std::get_if<QString TAlarmRecord::*>(&kKeys[i].field);
        // Table texts other than the message go through the per-key cache.
        if (text && *text != &TAlarmRecord::MessageAlarm)
            record.**text = shared(size_t(i), value);
        else
            ReadValue(record, kKeys[i], value);
    });
    // The message is read raw and unescaped only once all lines are in.
    record.MessageAlarm = UnescapeMessage(record.MessageAlarm);
    // Cuts texts to their length limit, as AddAlarm and EditAlarm also do.
    record.LimitTexts();
    return record;
}

QString AlarmSectionReader::shared(size_t key, QByteArrayView value) {
    Recent &recent = m_recent[key];
    // A null slot marks a key not seen yet, so the first call for each key always fills it. When
    // the bytes equal the previous section's value, the cached QString is returned without
    // decoding again.
    if (recent.bytes.isNull() || QByteArrayView(recent.bytes) != value) {
        recent.bytes = value.toByteArray();
        recent.text = QString::fromUtf8(value);
    }
    return recent.text;
}

void WriteAlarmSection(IniFile &file, const TAlarmRecord &record) {
    // The section is named by the record's identifier in UTF-8.
    const QByteArray section = record.id.toUtf8();
    for (const StoreKey &key : kKeys) {
        std::visit([&](auto member) {
            using T = std::remove_cvref_t<decltype(record.*member)>;
            if constexpr (std::is_same_v<T, bool>)
                file.setBool(section, key.name, record.*member);
            else if constexpr (std::is_same_v<T, quint8> || std::is_same_v<T, qint32>)
                file.setInteger(section, key.name, record.*member);
            else if constexpr (std::is_same_v<T, TDateTime>)
                file.setValue(section, key.name, FormatFloatGeneral(record.*member));
            else if constexpr (!std::is_same_v<T, QString>)
                static_assert(sizeof(T) == 0, "unhandled field type");
            else if (member == &TAlarmRecord::MessageAlarm)
                file.setText(section, key.name, EscapeMessage(record.*member));
            else
                file.setText(section, key.name, singleLine(record.*member));
        }, key.field);
    }
    // After the fixed keys, and only when there is one: stores without it
    // read as before.
    if (!record.UID.isEmpty())
        file.setText(section, kUidKey, singleLine(record.UID));
}

// Same order as the store, but texts are given as they are: no escaping, and line breaks are kept.
QList<std::pair<QByteArray, QString>> AlarmSectionValues(const TAlarmRecord &record) {
    QList<std::pair<QByteArray, QString>> values;
    values.reserve(qsizetype(std::size(kKeys)));
    for (const StoreKey &key : kKeys) {
        std::visit([&](auto member) {
            using T = std::remove_cvref_t<decltype(record.*member)>;
            QString text;
            if constexpr (std::is_same_v<T, bool>)
                text = record.*member ? QStringLiteral("1") : QStringLiteral("0");
            else if constexpr (std::is_same_v<T, quint8> || std::is_same_v<T, qint32>)
                text = QString::number(record.*member);
            else if constexpr (std::is_same_v<T, TDateTime>)
                text = QString::fromLatin1(FormatFloatGeneral(record.*member));
            else
                text = record.*member;
            values.append({key.name.toByteArray(), text});
        }, key.field);
    }
    return values;
}

// Texts are taken as given, with no unescaping and no shared cache. UID is not a table key, so a
// pair named UID is skipped and the record keeps the default UID.
TAlarmRecord AlarmFromSectionValues(const QString &id, const QList<std::pair<QByteArray, QString>> &values) {
    TAlarmRecord record;
    record.id = id;
    bool seen[std::size(kKeys)] = {};
    int expected = 0;
    for (const auto &[key, value] : values) {
        const int i = KeyIndex(key, expected);
        if (i < 0 || seen[i])
            continue;
        // Unlike the section reader, the expected position moves only on a new key, because
        // repeats are skipped before this line.
        expected = i + 1;
        seen[i] = true;
        if (std::holds_alternative<QString TAlarmRecord::*>(kKeys[i].field))
            record.*std::get<QString TAlarmRecord::*>(kKeys[i].field) = value;
        else
            ReadValue(record, kKeys[i], value.toUtf8());
    }
    record.LimitTexts();
    return record;
}

void TAlarmRecord::LimitTexts() {
    // Each listed text is cut to kShortTextLimit; UID is not among them.
    for (QString *text : {&id, &tDaily, &MessageAlarm, &MessageIcon, &SoundFileName, &FileForOpen, &FileParam})
        *text = CutToLength(*text, kShortTextLimit);
}

} // namespace tikvane
