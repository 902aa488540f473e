// Reads one hostile file the way the program does and says what came of
// it: "loaded ..." or "refused: why". The hostile tests run it under a
// memory limit, so that a reader that would take gigabytes fails the
// test with an allocation failure instead of slowing the machine.
//
//   hostile_probe calendar <calendar folder> <skin>   (also draws a month)
//   hostile_probe clock <skin folder>
//   hostile_probe preview <skin folder>
//   hostile_probe ini <file>

#include "calendar/calendarpainter.h"
#include "common/inifile.h"
#include "shell/clockskin.h"

#include <QGuiApplication>
#include <cstdio>

using namespace tikvane;

namespace {

int Say(const QString &text) {
    std::printf("%s\n", text.toUtf8().constData());
    return 0;
}

int Calendar(const QString &folder, const QString &name) {
    TLoadedCalendarSkin skin;
    if (!LoadCalendarSkin(folder, name, skin))
        return Say(QStringLiteral("refused"));
    TCalendarView view;
    view.year = 2016;
    view.month = 9;
    view.today = QDate(2016, 9, 15);
    const QImage picture = CalendarPainter().Draw_Calendar(skin, view);
    return Say(QStringLiteral("loaded %1x%2").arg(picture.width()).arg(picture.height()));
}

int Clock(const QString &folder) {
    QString error;
    const auto skin = LoadClockSkin(folder, &error);
    return Say(skin ? QStringLiteral("loaded %1 glyphs").arg(skin->glyphs.size()) : QStringLiteral("refused: ") + error);
}

int Preview(const QString &folder) {
    const QImage preview = LoadSkinPreview(folder);
    return Say(preview.isNull() ? QStringLiteral("refused")
                                : QStringLiteral("loaded %1x%2").arg(preview.width()).arg(preview.height()));
}

int Ini(const QString &path) {
    IniFile ini(path);
    // Refused: beyond the bounds, or no regular file at all (a device).
    if (!ini.refresh())
        return Say(QStringLiteral("refused: ") + ini.errorString());
    return Say(QStringLiteral("loaded %1 sections").arg(ini.sectionNames().size()));
}

} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == QLatin1String("calendar"))
        return Calendar(args[2], args[3]);
    if (args.size() == 3 && args[1] == QLatin1String("clock"))
        return Clock(args[2]);
    if (args.size() == 3 && args[1] == QLatin1String("preview"))
        return Preview(args[2]);
    if (args.size() == 3 && args[1] == QLatin1String("ini"))
        return Ini(args[2]);
    std::fprintf(stderr, "usage: hostile_probe calendar|clock|preview|ini ...\n");
    return 2;
}
