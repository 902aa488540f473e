/*
 * Moves the user's options between the settings record and the Options section of settings.ini,
 * and the server list between a string list and servers.ini. Loading reads servers.ini first, then
 * each key through OptionsReader, which falls back to the default for a missing or unparsable
 * value, with list indexes checked by SelectableIndex against the caller's sizes. Saving hands
 * WriteOptions to UpdateIniFile, which edits the existing file so lines of keys not written here
 * remain. The server list is written whole in one atomic write.
 */
#include "settingsstore.h"

#include "common/atomicfile.h"
#include "common/inifile.h"
#include "common/iniupdate.h"
#include "common/regularfile.h"
#include "common/valuetext.h"

namespace tikvane {

namespace {

// Typed reads from the Options section; LoadSettingsFile makes it only after file.refresh(), so it
// sees the file's present contents.
class OptionsReader {
public:
    explicit OptionsReader(const IniFile &file) : m_section(file.section(kOptionsSection)) {}

    // A missing key and a value ParseSettingInteger rejects both give the fallback; for example
    // "12" gives 12, while "$0C" or "abc" give the fallback.
    int integer(const char *key, int fallback) const {
        const auto v = m_section.value(key);
        return v ? ParseSettingInteger(*v).value_or(fallback) : fallback;
    }
    // Any nonzero integer is true, so "2" reads as true; a non-numeric value falls back to the
    // default, passed in as 1 or 0.
    bool boolean(const char *key, bool fallback) const { return integer(key, fallback ? 1 : 0) != 0; }
    QString text(const char *key, const QString &fallback) const { return m_section.readText(key, fallback); }

private:
    IniFile::SectionReader m_section;
};

class OptionsWriter {
public:
    explicit OptionsWriter(IniFile &file) : m_file(file) {}
    void integer(const char *key, qint64 value) { m_file.setInteger(kOptionsSection, key, value); }
    void boolean(const char *key, bool value) { m_file.setBool(kOptionsSection, key, value); }
    // A line break would end the value and start a stray line.
    void text(const char *key, QString value) {
        // For example "a\r\nb" is stored as "a  b", so multi-line text comes back on one line
        // after a reload.
        value.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        m_file.setText(kOptionsSection, key, value);
    }

private:
    IniFile &m_file;
};

// Snaps the calendar transparency to its steps: 20, 40, 60 and 80 pass through, and anything else,
// such as 50 or -20, becomes 0.
int transparencyStep(int value) {
    switch (value) {
    case 20: case 40: case 60: case 80: return value;
    default: return 0;
    }
}

} // namespace

std::optional<qint32> ParseSettingInteger(QByteArrayView text) {
    // The reader of the common layer also takes "$" for hexadecimal; this
    // file never had that.
    if (text.contains('$'))
        return std::nullopt;
    // Everything without a "$" goes to the common layer's parser unchanged.
    return ParseInteger(text);
}

// A negative count means the size is unknown, so even -5 passes unchanged. With count 5, index 4
// stays 4 while 5 and -1 give -1; a count of 0 turns every index into -1.
int SelectableIndex(int index, int count) {
    if (count < 0)
        return index;
    return index >= 0 && index < count ? index : -1;
}

// Every server gets a CR LF ending, the last one too; an empty list writes an empty file.
bool WriteServerList(const QString &serversPath, const QStringList &servers) {
    QByteArray text;
    for (const QString &server : servers)
        text += server.toUtf8() + "\r\n";
    return WriteFileAtomically(serversPath, text);
}

std::optional<QStringList> ReadServerList(const QString &serversPath) {
    // A list of host names; anything near this size is no server list.
    constexpr qint64 kMaxServerListBytes = 1 << 20;
    RegularFileRead read = ReadRegularFile(serversPath, kMaxServerListBytes);
    // Any status other than Read gives nothing, so LoadSettingsFile keeps the servers the record
    // already had.
    if (read.status != RegularFileRead::Read)
        return std::nullopt;
    QByteArray data = std::move(read.data);
    QStringList lines;
    // An empty file is an empty list, not a list with one empty line.
    if (data.isEmpty())
        return lines;
    // Dropping one final LF stops the last line ending from adding an empty item: "a\r\nb\r\n"
    // gives {"a", "b"}; a blank line inside the file stays as an empty item.
    if (data.endsWith('\n'))
        data.chop(1);
    for (QByteArray line : data.split('\n')) {
        // With CR removed per line, LF-only and CR LF files read alike.
        if (line.endsWith('\r'))
            line.chop(1);
        lines.append(QString::fromUtf8(line));
    }
    return lines;
}

void LoadSettingsFile(TSettings &s, const QString &settingsPath, const QString &serversPath,
                      const SettingsListSizes &sizes, bool twelveHour) {
    if (auto servers = ReadServerList(serversPath))
        s.Servers = *servers;

    IniFile file(settingsPath);
    file.refresh();
    const OptionsReader r(file);

    // An empty SkinName also falls back to "new10", while CalendarSkin may stay empty.
    s.sCurrentSkinName = r.text("SkinName", QStringLiteral("new10"));
    if (s.sCurrentSkinName.isEmpty())
        s.sCurrentSkinName = QStringLiteral("new10");
    s.CalendarSkin = r.text("CalendarSkin", QStringLiteral("Black"));

    s.CalendarOnTop = r.boolean("CalendarOnTop", false);
    // None saved: the calendar opens beside the taskbar clock.
    s.CalendarX = r.integer("CalendarX", kNoSavedPosition);
    s.CalendarY = r.integer("CalendarY", kNoSavedPosition);
    s.isVisibleAtStart = r.boolean("CalendarShow", false);
    s.ShowWeekNumber = r.boolean("ShowWeekNumber", false);
    s.ShowDaysFromNextPrevMonth = r.boolean("ShowDaysFromNextPrevMonth", true);
    s.CalendarTransparent = transparencyStep(r.integer("CalendarTransparent", 0));

    s.QRSettingsSound = r.boolean("QRSettingsSound", false);
    s.QRSettingsDontShowAlarmDialog = r.boolean("QRSettingsDontShowAlarmDialog", false);

    // None saved: -1, the system's own zone (the zone clocks choose it).
    s.ItemZone1 = SelectableIndex(r.integer("ItemZone1", -1), sizes.timeZones);
    s.ItemZone2 = SelectableIndex(r.integer("ItemZone2", -1), sizes.timeZones);
    s.Prefix1 = r.text("Prefix1", QStringLiteral("Clock1"));
    s.Prefix2 = r.text("Prefix2", QStringLiteral("Clock2"));

    s.EnableTrayClock = r.boolean("EnableTrayClock", true);
    s.ShowDate = r.boolean("ShowDate", true);
    s.WeekShow = r.boolean("WeekShow", true);
    s.ShowSeconds = r.boolean("ShowSeconds", false);
    s.ShowMem = r.boolean("ShowMem", false);
    s.EnglishTime = r.boolean("EnglishTime", twelveHour);
    s.TypeBackground = SelectableIndex(r.integer("TypeBackground", 0), sizes.typeBackground);
    // Read as a signed 32-bit value and reinterpreted, so -1 in the file becomes 0xFFFFFFFF,
    // matching the qint32 cast on save.
    s.BackgroundColor = quint32(r.integer("BackgroundColor", 0));
    s.BackgroundTransparent = r.integer("BackgroundTransparent", 100);
    s.ShowBorder = r.boolean("ShowBorder", true);

    s.Chimes = r.boolean("Chimes", false);
    s.HourlySound = r.text("HourlySound", QStringLiteral("Chime.mp3"));
    s.Startup = r.boolean("Startup", true);
    s.OnTop = r.boolean("OnTop", true);
    s.Click = SelectableIndex(r.integer("Click", 0), sizes.click);
    s.Language = SelectableIndex(r.integer("Language", 0), sizes.language);

    s.ShowZone1 = r.boolean("ShowZone1", false);
    s.ShowZone2 = r.boolean("ShowZone2", false);
    s.ShowZDate1 = r.boolean("ShowZDate1", true);
    s.ShowZDate2 = r.boolean("ShowZDate2", true);
    s.isShowAlarmWizardMessage = r.boolean("isShowAlarmWizardMessage", true);
    s.PauseMediaWhileRinging = r.boolean("PauseMediaWhileRinging", true);
    // Without a known server count, the list just read from servers.ini is the bound; if that list
    // is empty, any Server index becomes -1.
    const int serverCount = sizes.server >= 0 ? sizes.server : int(s.Servers.size());
    s.Server = SelectableIndex(r.integer("Server", 0), serverCount);
    s.Every = SelectableIndex(r.integer("Every", 0), sizes.every);
    s.ActivePage = r.integer("ActivePage", 5);

    // Only a Mode of exactly 1 means up-time; 0, 2 or a missing key give false.
    s.UpTime = r.integer("Mode", 0) == 1;
}

namespace {

// Takes the record by non-const reference because it may reset Click before writing it; keys are
// set in this order.
void WriteOptions(IniFile &file, TSettings &s) {
    OptionsWriter w(file);

    w.text("SkinName", s.sCurrentSkinName);
    w.text("CalendarSkin", s.CalendarSkin);
    w.boolean("CalendarOnTop", s.CalendarOnTop);
    // A calendar never placed leaves the file without a position.
    if (s.CalendarX != kNoSavedPosition && s.CalendarY != kNoSavedPosition) {
        w.integer("CalendarX", s.CalendarX);
        w.integer("CalendarY", s.CalendarY);
    }
    // The calendar's visibility at save time is written, not isVisibleAtStart, so the next load
    // opens the calendar as it was left.
    w.boolean("CalendarShow", s.CalendarVisibleNow);
    w.boolean("ShowWeekNumber", s.ShowWeekNumber);
    w.boolean("ShowDaysFromNextPrevMonth", s.ShowDaysFromNextPrevMonth);
    w.integer("TypeBackground", s.TypeBackground);
    w.integer("BackgroundColor", qint32(s.BackgroundColor));
    w.integer("BackgroundTransparent", s.BackgroundTransparent);
    w.boolean("ShowBorder", s.ShowBorder);
    // Snapped again so an out-of-step value in the record never reaches the file.
    w.integer("CalendarTransparent", transparencyStep(s.CalendarTransparent));
    w.boolean("QRSettingsSound", s.QRSettingsSound);
    w.boolean("QRSettingsDontShowAlarmDialog", s.QRSettingsDontShowAlarmDialog);
    // Without a selection the zone lines already in the file stay.
    if (s.ItemZone1 >= 0) {
        w.integer("ItemZone1", s.ItemZone1);
        // Each zone index goes under two keys; only ItemZone1 and ItemZone2 are read back by
        // LoadSettingsFile.
        w.integer("GMT1", s.ItemZone1);
    }
    if (s.ItemZone2 >= 0) {
        w.integer("ItemZone2", s.ItemZone2);
        w.integer("GMT2", s.ItemZone2);
    }
    w.text("Prefix1", s.Prefix1);
    w.text("Prefix2", s.Prefix2);
    w.boolean("ShowZone1", s.ShowZone1);
    w.boolean("ShowZone2", s.ShowZone2);
    w.boolean("ShowZDate1", s.ShowZDate1);
    w.boolean("ShowZDate2", s.ShowZDate2);
    w.boolean("EnableTrayClock", s.EnableTrayClock);
    w.boolean("ShowDate", s.ShowDate);
    w.boolean("WeekShow", s.WeekShow);
    w.boolean("ShowSeconds", s.ShowSeconds);
    w.boolean("ShowMem", s.ShowMem);
    w.boolean("EnglishTime", s.EnglishTime);
    w.boolean("Chimes", s.Chimes);
    w.text("HourlySound", s.HourlySound);
    w.boolean("Startup", s.Startup);
    w.boolean("OnTop", s.OnTop);
    w.integer("Language", s.Language);
    w.integer("Server", s.Server);
    w.integer("Every", s.Every);
    w.boolean("isShowAlarmWizardMessage", s.isShowAlarmWizardMessage);
    // Click is checked against its fixed size here too, and the reset changes the caller's record
    // as well as the file.
    if (SelectableIndex(s.Click, kClickChoices) < 0)
        s.Click = 0;   // a list without a selection is set to its first item first
    w.integer("Click", s.Click);
    w.integer("Mode", s.UpTime ? 1 : 0);
    w.integer("ActivePage", s.ActivePage);
    w.boolean("PauseMediaWhileRinging", s.PauseMediaWhileRinging);
}

} // namespace

// The lambda captures the record by reference, so a Click reset lands in the caller's record;
// error receives UpdateIniFile's reason when given.
bool SaveSettingsFile(TSettings &s, const QString &settingsPath, QString *error) {
    // Lines of other versions survive a save: a file that is there but
    // cannot be read is never written over.
    return UpdateIniFile(settingsPath, [&](IniFile &file) { WriteOptions(file, s); }, error);
}

} // namespace tikvane
