/*
 * Turns the clock options and one moment's readings into what the clock shows, then draws it with
 * a skin. The time is drawn with the skin's glyph pictures and an optional AM or PM picture, and
 * every other line with the skin's font. ComputeClockFace does no drawing, so its result can be
 * compared with the previous one. TClockPainter measures the time line in sizeFor and places it in
 * paint with the same width rule, so the two agree.
 */
#include "clockface.h"

#include "app/countedtexts.h"

#include <QFontMetrics>
#include <QPainter>
#include <QHash>
#include <QTimeZone>

namespace tikvane {

namespace {

QString timeText(const QTime &t, bool hour12, bool seconds) {
    if (hour12) {
        // Hours 0 and 12 both show as 12, so 00:05 gives "12:05" and 13:05 gives "1:05"; only
        // minutes and seconds are zero-padded.
        const int h = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
        QString s = QString::number(h) + QLatin1Char(':') + QStringLiteral("%1").arg(t.minute(), 2, 10, QLatin1Char('0'));
        if (seconds)
            s += QStringLiteral(":%1").arg(t.second(), 2, 10, QLatin1Char('0'));
        return s;
    }
    return t.toString(seconds ? QStringLiteral("HH:mm:ss") : QStringLiteral("HH:mm"));
}

QString zoneLine(const QString &prefix, const QByteArray &zoneId, const QDateTime &now,
                 bool hour12, bool withDate, const QLocale &locale) {
    // Zones are looked up once; reading the rules every second is wasted work.
    static QHash<QByteArray, QTimeZone> zones;
    // Each distinct zone id is built into a QTimeZone on first use and found in the table after
    // that.
    auto it = zones.find(zoneId);
    if (it == zones.end())
        it = zones.insert(zoneId, QTimeZone(zoneId));
    const QDateTime there = now.toTimeZone(*it);
    QString text = timeText(there.time(), hour12, false);
    // Zone lines carry AM/PM as text, since only the main time has a mark picture.
    if (hour12)
        text += there.time().hour() < 12 ? QStringLiteral(" AM") : QStringLiteral(" PM");
    if (!prefix.isEmpty())
        text = prefix + QLatin1Char(' ') + text;
    if (withDate)
        text += QLatin1Char(' ') + locale.toString(there.date(), QLocale::ShortFormat);
    return text;
}

} // namespace

QColor ColorFromWinColor(quint32 value) {
    // The low byte is red, then green, then blue, so 0x0000FF00 becomes pure green; the top byte
    // is ignored.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

TClockFace ComputeClockFace(const TClockOptions &o, const TClockReadings &r,
                            const QList<QByteArray> &zoneIds, const QLocale &locale) {
    TClockFace face;
    const QTime t = r.now.time();
    face.time = timeText(t, o.hour12, o.seconds);
    if (o.hour12)
        face.half = t.hour() < 12 ? TDayHalf::Am : TDayHalf::Pm;
    if (o.date)
        face.lines << locale.toString(r.now.date(), QLocale::ShortFormat);
    if (o.week)
        face.lines << locale.dayName(r.now.date().dayOfWeek(), QLocale::LongFormat);
    if (o.upTime && r.upTimeSeconds >= 0)
        face.lines << UpTimeText(r.upTimeSeconds);
    if (o.memory && r.memoryLoad >= 0)
        face.lines << MemoryLoadText(r.memoryLoad);
    for (int i = 0; i < 2; ++i) {
        // A zone clock shows only when switched on and its index falls inside zoneIds, so kNoZone
        // (-1) and out-of-range indexes show nothing.
        if (o.showZone[i] && o.zone[i] >= 0 && o.zone[i] < zoneIds.size())
            face.lines << zoneLine(o.prefix[i], zoneIds[o.zone[i]], r.now, o.hour12,
                                   o.showZoneDate[i], locale);
    }
    return face;
}

TClockPainter::TClockPainter(const TClockSkin &skin, const TClockOptions &options)
    : m_skin(skin), m_options(options) {}

const QImage &TClockPainter::halfImage(TDayHalf half) const {
    // A face with no half gets a shared null image, so callers test isNull() rather than the enum.
    static const QImage none;
    switch (half) {
    case TDayHalf::Am: return m_skin.am;
    case TDayHalf::Pm: return m_skin.pm;
    default: return none;
    }
}

QSize TClockPainter::sizeFor(const TClockFace &face) const {
    const QImage &half = halfImage(face.half);
    // The time line's width is the glyph widths plus, when there is a mark, its width and a
    // 2-pixel gap; five 10-pixel glyphs and a 14-pixel mark give 66.
    int width = m_skin.glyphTextWidth(face.time) + (half.isNull() ? 0 : half.width() + 2);
    int height = m_skin.glyphHeight;
    const QFontMetrics fm(m_skin.font);
    for (const QString &line : face.lines) {
        width = qMax(width, fm.horizontalAdvance(line));
        // Each text line adds its font height plus lineSpacing; the widest line, time included,
        // sets the width, and padding is added on all four sides.
        height += fm.height() + m_skin.lineSpacing;
    }
    const int pad = m_skin.padding;
    return {width + 2 * pad, height + 2 * pad};
}

void TClockPainter::paintBackground(QPainter &p, const QRect &rect) const {
    switch (TClockBackground(m_options.background)) {
    case TClockBackground::Transparent:
        break;
    case TClockBackground::Color: {
        QColor c = ColorFromWinColor(m_options.color);
        // Opacity 0..254 scales to alpha 0..255: 254 gives 255, and 127 gives 127 (127*255/254 =
        // 127.5, truncated).
        c.setAlpha(qBound(0, m_options.opacity, 254) * 255 / 254);
        p.fillRect(rect, c);
        if (m_options.border) {
            p.setPen(m_skin.border);
            // The rectangle is shrunk by one pixel on the right and bottom so the outline's last
            // pixels fall inside it.
            p.drawRect(rect.adjusted(0, 0, -1, -1));
        }
        break;
    }
    default:
        p.fillRect(rect, m_skin.background);
        break;
    }
}

void TClockPainter::paint(QPainter &p, const QRect &rect, const TClockFace &face) const {
    // Source mode first clears the area to fully transparent, so a translucent background does not
    // blend over the previous frame.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(rect, Qt::transparent);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    paintBackground(p, rect);

    const QImage &half = halfImage(face.half);
    const int timeWidth = m_skin.glyphTextWidth(face.time) + (half.isNull() ? 0 : half.width() + 2);
    // Centres the time line with the same width sizeFor measured.
    int x = rect.left() + (rect.width() - timeWidth) / 2;
    const int top = rect.top() + m_skin.padding;
    for (QChar c : face.time) {
        const auto it = m_skin.glyphs.constFind(c);
        // Characters without a glyph are skipped here as in glyphTextWidth, so the drawn width
        // matches the measured one.
        if (it == m_skin.glyphs.constEnd())
            continue;
        p.drawImage(x, top, *it);
        x += it->width();
    }
    if (!half.isNull())
        p.drawImage(x + 2, top + m_skin.glyphHeight - half.height(), half);

    p.setFont(m_skin.font);
    p.setPen(m_skin.text);
    const QFontMetrics fm(m_skin.font);
    // Text lines start below the glyph row, and each is centred across the full width.
    int y = top + m_skin.glyphHeight + m_skin.lineSpacing;
    for (const QString &line : face.lines) {
        p.drawText(QRect(rect.left(), y, rect.width(), fm.height()), Qt::AlignHCenter | Qt::AlignTop, line);
        y += fm.height() + m_skin.lineSpacing;
    }
}

} // namespace tikvane
