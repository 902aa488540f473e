#pragma once
// The language file format: a fixed signature line, option lines, window
// sections of "path=value" lines and the "[RESOURCESTRINGS]" section.
// Parsing is separate from applying: a file is applied only when all of it
// was read without a fatal error.
//
//   ; Tikvane language file 1
//   Humanize=1
//   [TfrmClock]
//   Caption=Tikvane
//   lbLanguage.Caption=Language:
//   cbClick.Items=Show Main Dialog\Show calendar
//   [RESOURCESTRINGS]
//   1000_OK=OK

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace tikvane {

// The first line of every language file, compared exactly.
inline constexpr char kLanguageFileSignature[] = "; Tikvane language file 1";

struct LanguageValueLine {
    QStringList path;   // names joined by "." in the file, the remark removed
    QString value;      // decoded; line breaks are CR (window sections)
};

struct LanguageResourceString {
    int id;
    QString value;      // decoded; line breaks are CR LF
};

struct LanguageFileData {
    // Window sections by their exact name, lines in file order.
    QHash<QString, std::vector<LanguageValueLine>> windows;
    // Sorted by identifier; the first of equal identifiers wins.
    std::vector<LanguageResourceString> resourceStrings;

    std::optional<QString> resourceString(int id) const;
};

struct LanguageParseResult {
    std::optional<LanguageFileData> data;   // nothing on a fatal error
    QString error;                          // why the file was abandoned
};

LanguageParseResult ParseLanguageFile(const QByteArray &bytes);

// Value notations, exposed for tests. The quoted notation gives nothing on
// an unterminated quote or a "#" without digits.
std::optional<QString> DecodeQuotedValue(QStringView value);

struct LanguageMarkers {
    QString cr = QStringLiteral("\\");
    QString crlf = QStringLiteral("\\");
    QString lf = QStringLiteral("\\");
};
QString DecodeMarkerValue(QString value, const LanguageMarkers &markers, bool resourceSection);

} // namespace tikvane
