/*
 * Encodes and decodes the 48-byte SNTP packet and converts between NTP timestamps and system_clock
 * instants. Requests carry our transmit time at byte 40. Replies are read for their header bits
 * and three timestamps, judged against that transmit time, and turned into offset and delay.
 */
#include "sntppacket.h"

namespace tikvane {

namespace {
using namespace std::chrono;

// 1900-01-01 to 1970-01-01.
constexpr std::int64_t kNtpToUnixSeconds = 2208988800LL;
constexpr std::int64_t kEraSeconds = 1LL << 32;

// Big-endian: the first of the eight bytes ends up as the highest byte.
std::uint64_t readU64(const QByteArray &d, int at) {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v = (v << 8) | static_cast<std::uint8_t>(d[at + i]);
    return v;
}

void writeU64(QByteArray &d, int at, std::uint64_t v) {
    for (int i = 7; i >= 0; --i) {
        d[at + i] = static_cast<char>(v & 0xFF);
        v >>= 8;
    }
}
} // namespace

NtpTimestamp ToNtpTimestamp(SysTime t) {
    const auto ns = duration_cast<nanoseconds>(t.time_since_epoch()).count();
    std::int64_t seconds = ns / 1000000000;
    // Floor division: an instant before 1970 keeps a non-negative remainder and one second less.
    std::int64_t rest = ns % 1000000000;
    if (rest < 0) {
        rest += 1000000000;
        --seconds;
    }
    const auto ntpSeconds = static_cast<std::uint64_t>(seconds + kNtpToUnixSeconds) & 0xFFFFFFFFu;
    // Half a second, 500000000 ns, gives a fraction of 2^31, that is 0x80000000.
    const auto fraction = ((static_cast<std::uint64_t>(rest) << 32) / 1000000000u);  // rest < 2^30: fits
    return (ntpSeconds << 32) | fraction;
}

SysTime FromNtpTimestamp(NtpTimestamp t) {
    std::int64_t seconds = static_cast<std::int64_t>(t >> 32);
    // Seconds with the high bit set stay in the first era; the rest move into the next era by
    // adding 2^32 seconds.
    if ((seconds & 0x80000000LL) == 0)
        seconds += kEraSeconds;   // 2036 and later
    const std::uint64_t fraction = t & 0xFFFFFFFFu;
    const auto ns = static_cast<std::int64_t>((fraction * 1000000000u) >> 32);  // < 2^62: fits
    return SysTime(duration_cast<SysTime::duration>(std::chrono::seconds(seconds - kNtpToUnixSeconds) + nanoseconds(ns)));
}

QByteArray BuildSntpRequest(NtpTimestamp transmit) {
    QByteArray packet(kSntpPacketSize, '\0');
    packet[0] = static_cast<char>((0 << 6) | (4 << 3) | 3);
    writeU64(packet, 40, transmit);
    return packet;
}

std::optional<SntpReply> DecodeSntpReply(const QByteArray &datagram) {
    if (datagram.size() < kSntpPacketSize)
        return std::nullopt;
    const auto first = static_cast<std::uint8_t>(datagram[0]);
    SntpReply r;
    r.leap = first >> 6;
    r.version = (first >> 3) & 7;
    r.mode = first & 7;
    r.stratum = static_cast<std::uint8_t>(datagram[1]);
    r.originate = readU64(datagram, 24);
    r.receive = readU64(datagram, 32);
    r.transmit = readU64(datagram, 40);
    return r;
}

SntpVerdict JudgeSntpReply(const SntpReply &reply, NtpTimestamp ourTransmit) {
    // The originate check comes first, so a stranger's packet only ever counts as Stray and never
    // ends the wait.
    if (reply.originate != ourTransmit)
        return SntpVerdict::Stray;
    if (reply.mode != 4 || reply.leap == 3 || reply.stratum < 1 || reply.stratum > 15 || reply.transmit == 0)
        return SntpVerdict::Unusable;
    return SntpVerdict::Usable;
}

SntpTimes ComputeSntpTimes(const SntpReply &reply, SysTime sent, SysTime received) {
    const SysTime t3 = FromNtpTimestamp(reply.transmit);
    // A server that leaves its receive time out answered at once.
    const SysTime t2 = reply.receive != 0 ? FromNtpTimestamp(reply.receive) : t3;
    SntpTimes times;
    times.serverTransmit = t3;
    // Example: sent at 0 s, t2 1.05 s, t3 1.06 s and received at 0.20 s give an offset of (1.05 +
    // 0.86) / 2 = 0.955 s and a delay of 0.20 - 0.01 = 0.19 s.
    times.offset = duration_cast<nanoseconds>(((t2 - sent) + (t3 - received)) / 2);
    times.delay = duration_cast<nanoseconds>((received - sent) - (t3 - t2));
    return times;
}

} // namespace tikvane
