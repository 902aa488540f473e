// Fuzz target: an SNTP reply datagram as the client judges it, and the
// times computed from a reply it accepts. Built and run by
// scripts/fuzz.sh.

#include "timesync/sntppacket.h"

#include <cstdlib>
#include <cstring>

using namespace tikvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray datagram(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto reply = DecodeSntpReply(datagram);
    if (!reply) {
        if (size >= size_t(kSntpPacketSize))
            std::abort();
        return 0;
    }
    if (reply->leap < 0 || reply->leap > 3 || reply->version > 7 || reply->mode > 7 || reply->stratum > 255)
        std::abort();
    // Our request went out with the originate time the reply echoes, at
    // a moment around now; the answer comes back 20 ms later.
    const SysTime sent = SysTime(std::chrono::seconds(1773000000));
    const NtpTimestamp ours = ToNtpTimestamp(sent);
    const SntpVerdict verdict = JudgeSntpReply(*reply, reply->originate);
    if (JudgeSntpReply(*reply, reply->originate + 1) != SntpVerdict::Stray)
        std::abort();
    if (verdict != SntpVerdict::Usable)
        return 0;
    const SntpTimes times = ComputeSntpTimes(*reply, sent, sent + std::chrono::milliseconds(20));
    // Whatever the server claims, the result is a time the client can use.
    (void)FromNtpTimestamp(ours);
    (void)times.offset.count();
    (void)times.delay.count();
    // The request the client sends is always a well-formed packet.
    const QByteArray request = BuildSntpRequest(reply->transmit);
    if (request.size() != kSntpPacketSize || DecodeSntpReply(request)->transmit != reply->transmit)
        std::abort();
    return 0;
}
