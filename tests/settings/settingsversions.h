#pragma once
// Two whole versions of the options that differ in every kind of key, for
// the writer that is killed while it saves them in turn.

#include "app/settings.h"

namespace tikvane::test {

inline TSettings SettingsVersion(int which) {
    TSettings s;
    const bool b = which % 2 != 0;
    const QChar letter = QLatin1Char(b ? 'B' : 'A');
    s.sCurrentSkinName = QString(200, letter);
    s.Prefix1 = QString(200, letter);
    s.Prefix2 = QString(200, letter);
    s.HourlySound = QString(200, letter);
    s.ActivePage = b ? 3 : 2;
    s.CalendarX = b ? -400 : 1200;
    s.ShowSeconds = b;
    s.ShowDate = !b;
    s.CalendarTransparent = b ? 60 : 20;
    return s;
}

} // namespace tikvane::test
