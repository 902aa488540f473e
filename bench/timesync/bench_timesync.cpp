// The per-packet and per-file work of internet time: judging an SNTP reply,
// formatting the difference, and the service's strict reading of time.tmp.

#include "timefile.h"
#include "timesync/sntppacket.h"
#include "timesync/timesync.h"

#include <benchmark/benchmark.h>

using namespace tikvane;

static void BM_JudgeSntpReply(benchmark::State &state) {
    // The timestamp is written most significant byte first into the three 8-byte fields at offsets
    // 24, 32 and 40, so the reply carries the same value JudgeSntpReply receives.
    const NtpTimestamp ours = ToNtpTimestamp(std::chrono::system_clock::now());
    QByteArray reply(kSntpPacketSize, '\0');
    reply[0] = 0x24;
    reply[1] = 2;
    for (int i = 0; i < 8; ++i)
        reply[24 + i] = reply[32 + i] = reply[40 + i] = static_cast<char>(ours >> (56 - 8 * i));
    const auto now = std::chrono::system_clock::now();
    for (auto _ : state) {
        // Decoding runs inside the loop, so each iteration times decode, judgement and
        // ComputeSntpTimes together.
        const auto decoded = DecodeSntpReply(reply);
        benchmark::DoNotOptimize(JudgeSntpReply(*decoded, ours));
        benchmark::DoNotOptimize(ComputeSntpTimes(*decoded, now, now));
    }
}
BENCHMARK(BM_JudgeSntpReply);

static void BM_DifferenceText(benchmark::State &state) {
    double diff = 0.001;
    for (auto _ : state) {
        benchmark::DoNotOptimize(TimeSync::DifferenceText(diff));
        // The difference grows by 1e-7 each iteration, so successive calls never format one
        // identical value.
        diff += 1e-7;
    }
}
BENCHMARK(BM_DifferenceText);

static void BM_ParseTimeFile(benchmark::State &state) {
    // A well-formed file: seven CRLF-terminated numeric lines.
    const QByteArray valid = "2016\r\n3\r\n7\r\n9\r\n5\r\n0\r\n42\r\n";
    for (auto _ : state)
        benchmark::DoNotOptimize(ParseTimeFile(valid));
}
BENCHMARK(BM_ParseTimeFile);

