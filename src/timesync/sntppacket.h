#pragma once
// The SNTP (RFC 4330) wire format: one 48-byte client request, and the
// checks a reply must pass before its times are believed.

#include <QByteArray>
#include <chrono>
#include <cstdint>
#include <optional>

namespace tikvane {

using SysTime = std::chrono::system_clock::time_point;

inline constexpr int kSntpPacketSize = 48;

// 64-bit NTP timestamp: seconds since 1900 in the high word, binary
// fraction in the low word.
using NtpTimestamp = std::uint64_t;

NtpTimestamp ToNtpTimestamp(SysTime t);
// Seconds with the high bit clear lie in the era that starts in 2036.
SysTime FromNtpTimestamp(NtpTimestamp t);

// Version 4, mode 3 (client), our transmit time in the last field.
QByteArray BuildSntpRequest(NtpTimestamp transmit);

struct SntpReply {
    int leap = 0;
    int version = 0;
    int mode = 0;
    int stratum = 0;
    NtpTimestamp originate = 0;
    NtpTimestamp receive = 0;
    NtpTimestamp transmit = 0;
};

// Reads the fields; nothing when the datagram is shorter than a packet.
std::optional<SntpReply> DecodeSntpReply(const QByteArray &datagram);

enum class SntpVerdict {
    Usable,
    Stray,          // not the answer to our request: wrong originate
    Unusable,       // our answer, but it carries no time we may trust
};

// A reply echoing our transmit time, in server mode, synchronised
// (leap indicator not 3, stratum 1..15) and with a transmit time.
SntpVerdict JudgeSntpReply(const SntpReply &reply, NtpTimestamp ourTransmit);

struct SntpTimes {
    SysTime serverTransmit;                 // T3
    std::chrono::nanoseconds offset{0};     // server minus local clock
    std::chrono::nanoseconds delay{0};      // round trip, less the server's time
};

// RFC 4330 offset and delay from T1 (our send), T2, T3 and T4 (our receive).
SntpTimes ComputeSntpTimes(const SntpReply &reply, SysTime sent, SysTime received);

} // namespace tikvane
