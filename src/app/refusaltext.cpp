/*
 * Turns a refused alarm's caption key and its text keys into present-language strings through the
 * general string table.
 */
#include "refusaltext.h"

#include "runtimestrings.h"

#include <QStringList>

namespace tikvane {

QString RefusalCaption(const AlarmRefusal &refusal) { return RuntimeStrings::text(refusal.caption); }

QString RefusalText(const AlarmRefusal &refusal) {
    QStringList lines;
    for (const char *key : refusal.text)
        lines << RuntimeStrings::text(key);
    return lines.join(QLatin1Char('\r'));
}

} // namespace tikvane
