/*
 * Checks the hand-off file strictly, turns its local reading into an instant on the system clock,
 * and sets the clock. processOnce reads the file through ServiceRequestFile and refuses it when
 * the read reports a problem, when ParseTimeFile rejects its bytes, or when LocalPartsToInstant
 * finds no single instant. Otherwise it consumes the file before asking the IClockSetter. The zone
 * and the present time are asked afresh for each request, so a change of zone applies to the next
 * file.
 */
#include "timefile.h"

#include "platform/systemclock.h"

#include <QDateTime>
#include <QList>
#include <algorithm>
#include <cstdlib>
#include <cerrno>
#include <cstring>

namespace tikvane {

namespace {
// A decimal number of at most `maxDigits` digits without sign or leading
// zero.
std::optional<int> strictNumber(QByteArrayView text, int maxDigits) {
    // The width check comes first, and callers pass at most 4 digits, so the value stays far
    // inside int's range.
    if (text.isEmpty() || text.size() > maxDigits)
        return std::nullopt;
    // A lone "0" passes, so minute, second or millisecond may be zero, but "05" is refused.
    if (text.size() > 1 && text[0] == '0')
        return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}
} // namespace

std::optional<DateTimeParts> ParseTimeFile(const QByteArray &content) {
    // At most 64 bytes, and the last line must end in CR LF like the others.
    if (content.size() > kTimeFileMaxBytes || !content.endsWith("\r\n"))
        return std::nullopt;
    // Example: "2024\r\n3\r\n31\r\n2\r\n30\r\n0\r\n0\r\n" loses its final CR LF and splits into
    // seven pieces; an extra or missing line changes the count.
    QList<QByteArray> lines = content.chopped(2).split('\n');
    if (lines.size() != 7)
        return std::nullopt;
    // Every line but the last kept its CR; the last lost it with chopped().
    for (int i = 0; i < 6; ++i) {
        if (!lines[i].endsWith('\r'))
            return std::nullopt;
        lines[i].chop(1);
    }
    // Maximum widths, in order: year, month, day, hour, minute, second, millisecond.
    static constexpr int kDigits[7] = {4, 2, 2, 2, 2, 2, 3};
    int v[7];
    for (int i = 0; i < 7; ++i) {
        const auto n = strictNumber(lines[i], kDigits[i]);
        if (!n)
            return std::nullopt;
        v[i] = *n;
    }
    if (lines[0].size() != 4 || v[0] < kTimeFileMinimumYear)
        return std::nullopt;
    // The day is checked against the real month length, so 2023-02-29 fails while 2024-02-29
    // passes; strictNumber already excluded negatives.
    if (v[1] < 1 || v[1] > 12 || v[2] < 1 || v[2] > DaysInMonth(v[0], v[1]) || v[3] > 23 || v[4] > 59
        || v[5] > 59 || v[6] > 999)
        return std::nullopt;
    return DateTimeParts{v[0], v[1], v[2], v[3], v[4], v[5], v[6]};
}

std::optional<SysTime> LocalPartsToInstant(const DateTimeParts &p, const QTimeZone &zone, SysTime now, QString *why) {
    using namespace std::chrono;
    // Stores the reason only when the caller asked for one, and yields no instant.
    auto fail = [why](const QString &text) -> std::optional<SysTime> {
        if (why)
            *why = text;
        return std::nullopt;
    };
    const QDate date(p.year, p.month, p.day);
    const QTime time(p.hour, p.minute, p.second, p.msec);
    if (!date.isValid() || !time.isValid() || !zone.isValid())
        return fail(QStringLiteral("no such date and time"));
    // The reading taken as UTC, less each offset the zone uses around it,
    // is an occurrence when the zone uses that offset at that instant.
    const qint64 wall = QDateTime(date, time, Qt::UTC).toMSecsSinceEpoch();
    // The candidates are the offset in force two days before the reading plus every transition
    // within two days either side of it.
    constexpr qint64 kTwoDaysMs = 2 * 86400000LL;
    const QDateTime from = QDateTime::fromMSecsSinceEpoch(wall - kTwoDaysMs, Qt::UTC);
    const QDateTime to = QDateTime::fromMSecsSinceEpoch(wall + kTwoDaysMs, Qt::UTC);
    QList<int> offsets{zone.offsetFromUtc(from)};
    for (const QTimeZone::OffsetData &change : zone.transitions(from, to))
        offsets << change.offsetFromUtc;
    QList<qint64> occurrences;
    for (int offset : offsets) {
        // Example: 02:30 read as UTC with a candidate of +3600 s gives 01:30 UTC, which is kept
        // only if the zone really is at +1 h at that instant; an instant already found is not
        // added twice.
        const qint64 instant = wall - qint64(offset) * 1000;
        if (zone.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(instant, Qt::UTC)) == offset
            && !occurrences.contains(instant))
            occurrences << instant;
    }
    // Inside a spring gap no candidate offset matches.
    if (occurrences.isEmpty())
        return fail(QStringLiteral("a local time that does not exist"));
    const qint64 present = duration_cast<milliseconds>(now.time_since_epoch()).count();
    // Sorts the occurrences so that the one nearest the present comes first.
    std::sort(occurrences.begin(), occurrences.end(),
              [present](qint64 a, qint64 b) { return std::llabs(a - present) < std::llabs(b - present); });
    // With two occurrences 3600 s apart, the nearer must lie within 1800 s of now: 1000 s away
    // passes, 2000 s fails.
    if (occurrences.size() > 1 && 2 * std::llabs(occurrences[0] - present) > std::llabs(occurrences[1] - occurrences[0]))
        return fail(QStringLiteral("a local time that occurs twice, too far from the present clock to tell which"));
    // The clock counts nanoseconds in 64 bits: beyond 2262 a time would
    // wrap round to another one.
    constexpr qint64 kLatestMs = duration_cast<milliseconds>(SysTime::duration::max()).count();
    constexpr qint64 kEarliestMs = duration_cast<milliseconds>(SysTime::duration::min()).count();
    if (occurrences[0] > kLatestMs || occurrences[0] < kEarliestMs)
        return fail(QStringLiteral("a time the system clock cannot hold (it reaches %1 at most)")
                        .arg(QDateTime::fromMSecsSinceEpoch(kLatestMs, Qt::UTC).toString(Qt::ISODate)));
    // Milliseconds are widened to the clock's own unit, which the range check above keeps from
    // overflowing.
    return SysTime(duration_cast<SysTime::duration>(milliseconds(occurrences[0])));
}

TimeFileProcessor::TimeFileProcessor(QString folder, gid_t programGroup, IClockSetter &setter, ServiceLog log,
                                     Zone zone, Now now)
    : m_file(folder + QLatin1Char('/') + QLatin1String(kTimeFileName), programGroup, kTimeFileMaxBytes, log),
      m_setter(setter), m_log(std::move(log)), m_zone(std::move(zone)), m_now(std::move(now)) {}

QString TimeFileProcessor::filePath() const { return m_file.path(); }

TimeFileProcessor::Outcome TimeFileProcessor::processOnce() {
    // The present time is passed to read() once per look.
    const ServiceRequestFile::Read read = m_file.read(m_now());
    if (!read.found)
        return Outcome::NoFile;
    auto refuse = [&](const QString &why) {
        m_file.refuse(why, read);
        return Outcome::Refused;
    };
    // A problem reported by the read is refused before the content is looked at.
    if (!read.problem.isEmpty())
        return refuse(read.problem);
    const auto parts = ParseTimeFile(read.content);
    if (!parts)
        return refuse(QStringLiteral("not seven lines of a valid date and time from %1 on").arg(kTimeFileMinimumYear));
    QString why;
    // The zone is fetched once, so the conversion and any refusal text name the same zone.
    const QTimeZone zone = m_zone();
    const auto instant = LocalPartsToInstant(*parts, zone, m_now(), &why);
    if (!instant)
        return refuse(why + QStringLiteral(" in %1").arg(QString::fromLatin1(zone.id())));
    // Consumed whether or not the clock takes it: a request is answered once.
    m_file.consume(read);
    // The requested local reading, padded, for example 2024-03-31 02:30:00.000.
    const QString asText = QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d.%03d", parts->year, parts->month,
                                             parts->day, parts->hour, parts->minute, parts->second, parts->msec);
    // errno is read right after the failed call, so the log carries its reason; the file is
    // already consumed, so the request is not retried.
    if (!m_setter.setSystemTime(*instant)) {
        m_log(LogLevel::Warning, QStringLiteral("could not set the clock to %1: %2")
                                     .arg(asText, QString::fromLocal8Bit(std::strerror(errno))));
        return Outcome::ClockRefused;
    }
    m_log(LogLevel::Info, QStringLiteral("clock set to %1 local time (%2)").arg(asText, QString::fromLatin1(zone.id())));
    return Outcome::Applied;
}

} // namespace tikvane
