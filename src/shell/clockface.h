#pragma once
// What the taskbar clock shows at one moment, and how it is drawn with a
// skin. Kept apart from the window so the drawing can be measured and the
// window can skip repaints when nothing visible changed.

#include "clockoptions.h"
#include "clockskin.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QStringList>

class QPainter;

namespace tikvane {

enum class TDayHalf { None, Am, Pm };

struct TClockFace {
    QString time;          // drawn with the skin's glyphs
    TDayHalf half = TDayHalf::None;
    QStringList lines;     // date, day of the week, up-time, memory, zone clocks

    bool operator==(const TClockFace &) const = default;
};

struct TClockReadings {
    QDateTime now;              // local time
    qint64 upTimeSeconds = -1;
    int memoryLoad = -1;
};

// `zoneIds` is the zone list in list order; an index outside it shows no zone clock.
TClockFace ComputeClockFace(const TClockOptions &options, const TClockReadings &readings,
                            const QList<QByteArray> &zoneIds, const QLocale &locale = QLocale());

// Windows colour value (0x00BBGGRR) to a colour.
QColor ColorFromWinColor(quint32 value);

class TClockPainter {
public:
    TClockPainter(const TClockSkin &skin, const TClockOptions &options);

    QSize sizeFor(const TClockFace &face) const;
    void paint(QPainter &p, const QRect &rect, const TClockFace &face) const;

private:
    void paintBackground(QPainter &p, const QRect &rect) const;
    const QImage &halfImage(TDayHalf half) const;

    const TClockSkin &m_skin;
    const TClockOptions &m_options;
};

} // namespace tikvane
