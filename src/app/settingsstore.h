#pragma once
// settings.ini, section "Options": reads the file into the settings record
// and writes the record back, key by key in the file's fixed order.

#include "settings.h"

#include <QString>
#include <QStringList>

namespace tikvane {

inline constexpr char kOptionsSection[] = "Options";

// Item counts of the fixed lists whose indexes the file stores.
inline constexpr int kTypeBackgroundChoices = 3;
inline constexpr int kClickChoices = 5;
inline constexpr int kEveryChoices = 7;

// Sizes of the lists whose indexes the file stores; -1 = not known here
// (the index is kept as read and the window that owns the list decides).
struct SettingsListSizes {
    int language = -1;
    int server = -1;
    int every = kEveryChoices;
    int click = kClickChoices;
    int typeBackground = kTypeBackgroundChoices;
    int timeZones = -1;
};

// An index outside 0..count-1 selects nothing (-1); unknown count keeps it.
int SelectableIndex(int index, int count);

// The items of the server list: the lines of servers.ini; nothing when the
// file does not exist or cannot be read (no regular file, too large).
std::optional<QStringList> ReadServerList(const QString &serversPath);
// Rewrites servers.ini whole: one host name per line, CR LF line ends.
bool WriteServerList(const QString &serversPath, const QStringList &servers);

// Reads every key; an absent file or key gives the default. `twelveHour`
// is the default of "EnglishTime". List indexes are checked against
// `sizes`. The server list is read first when servers.ini exists.
void LoadSettingsFile(TSettings &settings, const QString &settingsPath, const QString &serversPath,
                      const SettingsListSizes &sizes, bool twelveHour);

// Writes every key in the file's order; other lines of the file stay.
// "Click" without a selection becomes 0 in the record and the file.
// False when the file could not be written.
bool SaveSettingsFile(TSettings &settings, const QString &settingsPath, QString *error = nullptr);

// The integer rule of the settings file: decimal, or hexadecimal after
// "0x"/"0X" when longer than two characters; anything else gives nothing.
std::optional<qint32> ParseSettingInteger(QByteArrayView text);

} // namespace tikvane
