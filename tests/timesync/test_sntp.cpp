// The SNTP client against a real chronyd on loopback and against a fake
// server for the replies that must be refused.

#include "common/clock.h"
#include "sntppeers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <cmath>

using namespace tikvane;
using namespace tikvane::test;
using namespace std::chrono;

namespace {
// Tests the SNTP code at three levels: the packet helpers (NTP timestamp conversion, the offset
// and delay arithmetic, the request bytes), an SntpClient querying a ChronyServer on loopback by
// address and by name, and an SntpClient against a FakeSntpServer whose Behaviour picks one
// unwanted reply per case. Every client test goes through RunQuery or start(), so answers arrive
// on the Qt event loop. The cancel tests run that loop themselves, so a cancelled query's late
// reply can arrive and be shown never to reach the callback. secondsBetween treats a TDateTime
// difference as days and turns it into unsigned seconds by multiplying by 86400.
double secondsBetween(TDateTime a, TDateTime b) { return std::fabs(a - b) * 86400.0; }
} // namespace

// The values include zero and values on both sides of the 2036 era change. The 123456 µs fraction
// checks that the 32-bit NTP fraction converts back to within 1 ns, not just the whole seconds.
TEST(SntpPacket, TimestampsRoundTripAcrossTheEraChange) {
    for (const auto unixSeconds : {0LL, 1457341500LL, 2085978495LL /* 2036 */, 2200000000LL /* 2039 */}) {
        const system_clock::time_point t{seconds(unixSeconds) + microseconds(123456)};
        const auto back = FromNtpTimestamp(ToNtpTimestamp(t));
        EXPECT_LE(std::abs(duration_cast<nanoseconds>(back - t).count()), 1) << unixSeconds;
    }
}

// Worked through the RFC formulas: offset = ((t2-t1)+(t3-t4))/2 = (10.040 + 9.960)/2 = 10.000 s,
// and delay = (t4-t1)-(t3-t2) = 0.082-0.002 = 0.080 s.
TEST(SntpPacket, OffsetAndDelayFollowTheRfc) {
    // Server 10 s ahead; 40 ms each way; 2 ms spent in the server.
    const system_clock::time_point t1{seconds(1700000000)};
    const auto t2 = t1 + milliseconds(10040);
    const auto t3 = t2 + milliseconds(2);
    const auto t4 = t1 + milliseconds(82);
    // Only the receive and transmit timestamps are filled in, because ComputeSntpTimes takes t1
    // and t4 from its own arguments.
    SntpReply reply;
    reply.receive = ToNtpTimestamp(t2);
    reply.transmit = ToNtpTimestamp(t3);
    const SntpTimes times = ComputeSntpTimes(reply, t1, t4);
    EXPECT_NEAR(duration<double>(times.offset).count(), 10.0, 1e-6);
    EXPECT_NEAR(duration<double>(times.delay).count(), 0.080, 1e-6);
}

// 0x23 is the first NTP header byte with leap indicator 0, version 4 and mode 3 (client). Bytes 40
// to 47 are the transmit timestamp, which must hold the given value in big-endian order so the
// reply's originate field can be matched against it.
TEST(SntpPacket, RequestIsAVersion4ClientPacketCarryingOurTime) {
    const QByteArray request = BuildSntpRequest(0x0102030405060708ULL);
    ASSERT_EQ(request.size(), 48);
    EXPECT_EQ(static_cast<quint8>(request[0]), 0x23);
    EXPECT_EQ(request.mid(40, 8), QByteArray::fromHex("0102030405060708"));
}

TEST(SntpClientChrony, ReadsTheTimeChronyServes) {
    ChronyServer chrony;
    ASSERT_TRUE(chrony.start()) << qPrintable(chrony.log());
    SntpClient client;
    client.setPort(chrony.port());
    const SntpResult result = RunQuery(client, QStringLiteral("127.0.0.1"));
    // The chrony server serves this machine's own clock, so offset and serverTime must both be
    // within a second of the local clock.
    ASSERT_TRUE(result.ok) << qPrintable(result.error);
    // chronyd -x serves this machine's own clock.
    EXPECT_LT(secondsBetween(result.serverTime, SystemClock::instance().now()), 1.0);
    EXPECT_LT(std::abs(duration<double>(result.offset).count()), 1.0);
    // A delay slightly below zero is allowed, but anything under -10 ms fails.
    EXPECT_GE(duration<double>(result.delay).count(), -0.01);
    EXPECT_LT(duration<double>(result.delay).count(), 1.0);
}

// Covers the name-lookup path that the address-based test skips.
TEST(SntpClientChrony, ReachesTheServerByName) {
    ChronyServer chrony;
    ASSERT_TRUE(chrony.start()) << qPrintable(chrony.log());
    SntpClient client;
    client.setPort(chrony.port());
    const SntpResult result = RunQuery(client, QStringLiteral("localhost"));
    EXPECT_TRUE(result.ok) << qPrintable(result.error);
}

struct BadReplyCase {
    const char *name;
    FakeSntpServer::Behaviour behaviour;
};

void PrintTo(const BadReplyCase &c, std::ostream *os) { *os << c.name; }

class SntpClientBadReply : public ::testing::TestWithParam<BadReplyCase> {};

// With lateMs at 2500 and a 1000 ms receive timeout, a Late reply arrives well after the client
// gives up. The requests() check holds for every case, so a refused reply must not trigger a
// second request.
TEST_P(SntpClientBadReply, IsAFailure) {
    FakeSntpServer server(GetParam().behaviour);
    server.lateMs = 2500;
    SntpClient client;
    client.setPort(server.port());
    client.setReceiveTimeout(1000);
    const SntpResult result = RunQuery(client, QStringLiteral("127.0.0.1"));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(server.requests(), 1) << "one request per query";
}

// Each value names one kind of reply the client must refuse. The name generator makes gtest show
// the case name instead of an index.
INSTANTIATE_TEST_SUITE_P(
    Replies, SntpClientBadReply,
    ::testing::Values(BadReplyCase{"Late", FakeSntpServer::Behaviour::Late},
                      BadReplyCase{"Leap3", FakeSntpServer::Behaviour::Leap3},
                      BadReplyCase{"Stratum0", FakeSntpServer::Behaviour::Stratum0},
                      BadReplyCase{"Stratum16", FakeSntpServer::Behaviour::Stratum16},
                      BadReplyCase{"ZeroTransmit", FakeSntpServer::Behaviour::ZeroTransmit},
                      BadReplyCase{"WrongOriginate", FakeSntpServer::Behaviour::WrongOriginate},
                      BadReplyCase{"Truncated", FakeSntpServer::Behaviour::Truncated},
                      BadReplyCase{"OtherPort", FakeSntpServer::Behaviour::OtherPort},
                      BadReplyCase{"ClientMode", FakeSntpServer::Behaviour::ClientMode}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SntpClientFake, AGoodReplyIsAccepted) {
    FakeSntpServer server(FakeSntpServer::Behaviour::Good);
    SntpClient client;
    client.setPort(server.port());
    const SntpResult result = RunQuery(client, QStringLiteral("127.0.0.1"));
    ASSERT_TRUE(result.ok) << qPrintable(result.error);
    EXPECT_LT(secondsBetween(result.serverTime, SystemClock::instance().now()), 1.0);
}

// The server sends an unrelated packet before the real answer, and the client must keep waiting
// rather than fail on the first datagram.
TEST(SntpClientFake, AStrayPacketIsIgnoredAndTheAnswerStillCounts) {
    FakeSntpServer server(FakeSntpServer::Behaviour::StrayThenGood);
    SntpClient client;
    client.setPort(server.port());
    const SntpResult result = RunQuery(client, QStringLiteral("127.0.0.1"));
    EXPECT_TRUE(result.ok) << qPrintable(result.error);
}

// The port comes from FreeUdpPort, so even the loopback address gets no answer. Blank names, an
// unresolvable name under the reserved .invalid domain and a silent address must all fail within
// the 1000 ms timeout.
TEST(SntpClientFake, UnreachableNamesAndEmptyNamesFail) {
    SntpClient client;
    client.setReceiveTimeout(1000);
    client.setPort(FreeUdpPort());
    for (const QString &host : {QString(), QStringLiteral("   "), QStringLiteral("no-such-host.invalid"),
                               QStringLiteral("127.0.0.1")}) {
        const SntpResult result = RunQuery(client, host);
        EXPECT_FALSE(result.ok) << qPrintable(host);
    }
}

// The reply comes 600 ms late and is still expected to succeed, so the client's default receive
// timeout must be longer than that. Over at least 600 ms a 50 ms ticker should fire many times,
// and the test asks for only two ticks as proof that the loop was not blocked.
TEST(SntpClientFake, StartReturnsAtOnceAndTheEventLoopKeepsRunning) {
    FakeSntpServer server(FakeSntpServer::Behaviour::Late);
    server.lateMs = 600;
    SntpClient client;
    client.setPort(server.port());
    bool done = false;
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(50);
    QEventLoop loop;
    client.start(QStringLiteral("127.0.0.1"), [&](const SntpResult &r) {
        done = r.ok;
        loop.quit();
    });
    EXPECT_FALSE(done) << "the answer comes from the event loop, never from start()";
    // A safety quit, so a lost callback fails the test instead of hanging it.
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_TRUE(done);
    EXPECT_GE(ticks, 2) << "other timers ran while the query waited";
}

// Cancelled before the name is looked up, and again once the query is on
// its way: the server's answer then arrives and is never passed on.
TEST(SntpClientFake, ACancelledQueryNeverAnswers) {
    FakeSntpServer server(FakeSntpServer::Behaviour::Late);
    server.lateMs = 200;
    SntpClient client;
    client.setPort(server.port());
    bool called = false;
    // This first query is cancelled before the event loop runs, so it never reaches the server.
    // That is why requests() is still 1 at the end.
    client.start(QStringLiteral("127.0.0.1"), [&](const SntpResult &) { called = true; });
    client.cancel();
    EXPECT_FALSE(client.isRunning());

    client.start(QStringLiteral("127.0.0.1"), [&](const SntpResult &) { called = true; });
    QElapsedTimer waited;
    waited.start();
    // Events are processed until the second query's datagram arrives, so the cancel below hits a
    // query that is really waiting for its answer.
    while (server.requests() == 0 && waited.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    ASSERT_EQ(server.requests(), 1) << "the query reached the server before it was cancelled";
    client.cancel();
    EXPECT_FALSE(client.isRunning());
    // Long enough for the late answer to arrive and be read.
    QEventLoop loop;
    // Waits lateMs + 800 = 1000 ms, past the 200 ms delay of the late answer.
    QTimer::singleShot(server.lateMs + 800, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_FALSE(called);
    EXPECT_EQ(server.requests(), 1);
}

// The same client answers a query started after a cancelled one (a fresh
// start is not left cancelled), so the test above sees a real cancel.
TEST(SntpClientFake, AQueryAfterACancelledOneIsAnswered) {
    FakeSntpServer server(FakeSntpServer::Behaviour::Good);
    SntpClient client;
    client.setPort(server.port());
    // Cancelled straight away, like the first query in the test above.
    client.start(QStringLiteral("127.0.0.1"), [](const SntpResult &) {});
    client.cancel();
    QEventLoop loop;
    bool ok = false;
    // The second start on the same client must deliver its result; otherwise the test above could
    // pass just because the client stays cancelled.
    client.start(QStringLiteral("127.0.0.1"), [&](const SntpResult &r) {
        ok = r.ok;
        loop.quit();
    });
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_TRUE(ok);
}
