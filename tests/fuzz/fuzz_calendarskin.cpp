// Fuzz target: a calendar skin, its "settings.ini" and its background
// picture, loaded and drawn the way the calendar window does. Built and
// run by scripts/fuzz.sh.

#include "calendar/calendarpainter.h"
#include "fuzzfiles.h"
#include "../support/pictures.h"

#include <QDir>
#include <QGuiApplication>
#include <fuzzer/FuzzedDataProvider.h>

using fuzz::WriteFile;

namespace {
QByteArray Png(int w, int h) { return tikvane::test::PngOf(tikvane::test::Filled(w, h, QColor(20, 40, 60, 180))); }
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QGuiApplication(*argc, *argv);
    const QString skin = fuzz::Folder().filePath(QStringLiteral("S"));
    QDir().mkpath(skin);
    for (const char *button : {"back", "forward", "center", "close"})
        for (const char *state : {"normal", "hover", "down"})
            WriteFile(skin + QStringLiteral("/%1_%2.png").arg(QLatin1String(button), QLatin1String(state)), Png(12, 12));
    WriteFile(skin + QStringLiteral("/today.png"), Png(20, 16));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzedDataProvider input(data, size);
    const QString skin = fuzz::Folder().filePath(QStringLiteral("S"));
    const std::string settings = input.ConsumeRandomLengthString(size);
    WriteFile(skin + QStringLiteral("/settings.ini"), QByteArray(settings.data(), qsizetype(settings.size())));
    // The rest, when there is any, is the background picture.
    const std::vector<uint8_t> picture = input.ConsumeRemainingBytes<uint8_t>();
    WriteFile(skin + QStringLiteral("/calendar.png"),
              picture.empty() ? Png(180, 150)
                              : QByteArray(reinterpret_cast<const char *>(picture.data()), qsizetype(picture.size())));

    tikvane::TLoadedCalendarSkin loaded;
    if (!tikvane::LoadCalendarSkin(fuzz::Folder().path(), QStringLiteral("S"), loaded, QLocale(QLocale::German)))
        return 0;
    tikvane::TCalendarView view;
    view.year = 2016;
    view.month = 2;
    view.today = QDate(2016, 2, 29);
    view.showWeekNumber = true;
    view.locale = QLocale(QLocale::German);
    // Kept between inputs as the window keeps it: most inputs share looks.
    static tikvane::CalendarPainter painter;
    const QImage picture1 = painter.Draw_Calendar(loaded, view);
    if (picture1.size() != loaded.BT.size())
        std::abort();
    return 0;
}
