// Fuzz target: a taskbar clock skin, "settings.ini" and the three
// bitmaps, loaded and drawn the way the clock does. Built and run by
// scripts/fuzz.sh.

#include "fuzzfiles.h"
#include "shell/clockface.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <fuzzer/FuzzedDataProvider.h>

using fuzz::ReadFile;
using fuzz::WriteFile;

namespace {
QByteArray shipped[3];   // symbols.bmp, am.bmp, pm.bmp of the "new10" skin
const char *const kPictures[3] = {"symbols.bmp", "am.bmp", "pm.bmp"};
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QGuiApplication(*argc, *argv);
    const QString skins = qEnvironmentVariable("FUZZ_SKINS");
    for (int i = 0; i < 3; ++i)
        shipped[i] = ReadFile(skins + QStringLiteral("/new10/") + QLatin1String(kPictures[i]));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzedDataProvider input(data, size);
    const QString skin = fuzz::Folder().path();
    const std::string settings = input.ConsumeRandomLengthString(4096);
    WriteFile(skin + QStringLiteral("/settings.ini"), QByteArray(settings.data(), qsizetype(settings.size())));
    // Each picture is the shipped one or fuzzed bytes.
    for (int i = 0; i < 3; ++i) {
        QByteArray bytes = shipped[i];
        if (input.ConsumeBool()) {
            const std::string fuzzed = input.ConsumeRandomLengthString(size);
            bytes = QByteArray(fuzzed.data(), qsizetype(fuzzed.size()));
        }
        WriteFile(skin + QLatin1Char('/') + QLatin1String(kPictures[i]), bytes);
    }

    const auto loaded = tikvane::LoadClockSkin(skin);
    if (!loaded)
        return 0;
    tikvane::TClockOptions options;
    options.hour12 = true;
    options.seconds = true;
    options.date = true;
    options.week = true;
    tikvane::TClockReadings readings;
    readings.now = QDateTime(QDate(2016, 3, 7), QTime(21, 5, 42));
    const tikvane::TClockFace face = tikvane::ComputeClockFace(options, readings, {});
    const tikvane::TClockPainter painter(*loaded, options);
    const QSize window = painter.sizeFor(face);
    if (window.width() <= 0 || window.height() <= 0 || qint64(window.width()) * window.height() > (qint64(1) << 24))
        std::abort();   // a face the window could not show
    QImage canvas(window, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&canvas);
    painter.paint(p, canvas.rect(), face);
    return 0;
}
