// The channel between a second start and the running copy: where it
// lives, that a request shows the running copy's window, and that only the
// same user is heard and believed.

#include "platform/instancechannel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QScopeGuard>
#include <future>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/un.h>
#include <unistd.h>

using namespace tikvane;

namespace {

class ChannelTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        oldRuntime = qgetenv("XDG_RUNTIME_DIR");
        runtime = dir.filePath("run");
        QDir().mkpath(runtime);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        lock = dir.filePath("My_Unique_Tikvane");
    }
    void TearDown() override { qputenv("XDG_RUNTIME_DIR", oldRuntime); }

    // Asks from another thread while this one answers.
    bool askWhileServing(const QString &lockPath) {
        auto asked = std::async(std::launch::async, [lockPath] { return InstanceChannel::askToShow(lockPath, 5000); });
        while (asked.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return asked.get();
    }

    QTemporaryDir dir;
    QByteArray oldRuntime;
    QString runtime;
    QString lock;
};

TEST_F(ChannelTest, SitsBesideTheLockHoweverLongItsPath) {
    EXPECT_EQ(InstanceChannel::socketPath(lock), lock + ".socket");
    // Too long for a socket's address, and no runtime folder: the socket
    // still lies in the data folder, never in a shared one.
    qputenv("XDG_RUNTIME_DIR", "");
    const QString deep = dir.filePath(QString(60, 'a') + "/Tikvane 6/" + QString(60, 'b'));
    ASSERT_TRUE(QDir().mkpath(deep));
    const QString deepLock = deep + "/My_Unique_Tikvane";
    ASSERT_GT(QFile::encodeName(deepLock).size(), qsizetype(sizeof(sockaddr_un::sun_path)));
    const QStringList tmpBefore = QDir::temp().entryList({"tikvane-*"}, QDir::System | QDir::Files);
    InstanceChannel channel(deepLock);
    ASSERT_TRUE(channel.listen());
    EXPECT_TRUE(QFileInfo(deepLock + ".socket").exists());
    EXPECT_EQ(QDir::temp().entryList({"tikvane-*"}, QDir::System | QDir::Files), tmpBefore);
    QSignalSpy shown(&channel, &InstanceChannel::showRequested);
    EXPECT_TRUE(askWhileServing(deepLock));
    EXPECT_EQ(shown.count(), 1);
    // Another data folder, another channel.
    const QString other = dir.filePath(QString(60, 'a') + "/Tikvane 6/" + QString(60, 'c'));
    ASSERT_TRUE(QDir().mkpath(other));
    EXPECT_FALSE(InstanceChannel::askToShow(other + "/My_Unique_Tikvane", 1000));
}

// About a thousand connections that say nothing, from a process of this
// user, with the program short of descriptors: the channel keeps
// listening and answers a second start afterwards.
TEST_F(ChannelTest, AFloodOfConnectionsNeverClosesTheChannel) {
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &before), 0);
    rlimit tight = before;
    tight.rlim_cur = std::min<rlim_t>(before.rlim_cur, 256);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
    const auto restore = qScopeGuard([&] { ::setrlimit(RLIMIT_NOFILE, &before); });

    InstanceChannel channel(lock);
    ASSERT_TRUE(channel.listen());
    QProcess flood;
    flood.start(CHANNEL_PEER, {"flood", InstanceChannel::socketPath(lock), "1000"});
    ASSERT_TRUE(flood.waitForStarted(5000));
    QByteArray said;
    while (!said.contains('\n') && flood.state() == QProcess::Running) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        said += flood.readAllStandardOutput();
    }
    EXPECT_TRUE(said.startsWith("held ")) << said.constData();
    EXPECT_TRUE(channel.isListening());
    flood.closeWriteChannel();
    ASSERT_TRUE(flood.waitForFinished(10000));
    QSignalSpy shown(&channel, &InstanceChannel::showRequested);
    EXPECT_TRUE(askWhileServing(lock));
    EXPECT_EQ(shown.count(), 1);
}

TEST_F(ChannelTest, ASecondStartIsAnsweredAndTheRunningCopyShowsItsWindow) {
    InstanceChannel channel(lock);
    ASSERT_TRUE(channel.listen());
    QSignalSpy shown(&channel, &InstanceChannel::showRequested);
    EXPECT_TRUE(askWhileServing(lock));
    EXPECT_EQ(shown.count(), 1);
    EXPECT_TRUE(askWhileServing(lock));
    EXPECT_EQ(shown.count(), 2);
}

TEST_F(ChannelTest, WithNobodyListeningTheAskEndsUnanswered) {
    EXPECT_FALSE(InstanceChannel::askToShow(lock, 2000));
    // A socket file a crashed copy left behind: no one answers on it, and
    // the next running copy takes its place.
    {
        InstanceChannel crashed(lock);
        ASSERT_TRUE(crashed.listen());
    }
    QFile stale(InstanceChannel::socketPath(lock));
    if (!stale.exists()) {
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    }
    EXPECT_FALSE(InstanceChannel::askToShow(lock, 2000));
    InstanceChannel next(lock);
    ASSERT_TRUE(next.listen());
    EXPECT_TRUE(askWhileServing(lock));
}

TEST_F(ChannelTest, OnlyAShowRequestIsHeard) {
    InstanceChannel channel(lock);
    ASSERT_TRUE(channel.listen());
    QSignalSpy shown(&channel, &InstanceChannel::showRequested);
    const QByteArray requests[] = {QByteArray("hide\n"), QByteArray(200, 'x'), QByteArray("show"), QByteArray("show\n")};
    std::vector<std::unique_ptr<QLocalSocket>> sockets;
    for (const QByteArray &request : requests) {
        auto &s = *sockets.emplace_back(std::make_unique<QLocalSocket>());
        s.connectToServer(InstanceChannel::socketPath(lock));
        ASSERT_TRUE(s.waitForConnected(2000));
        s.write(request);
        s.flush();
    }
    // The last, whole request is heard, after the others came in; the
    // channel ends the talks it understood.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.count() > 0; }, 10000));
    for (size_t i : {size_t(0), size_t(1), size_t(3)})
        EXPECT_TRUE(QTest::qWaitFor([&] { return sockets[i]->state() == QLocalSocket::UnconnectedState; }, 10000))
            << requests[i].left(10).constData();
    EXPECT_EQ(shown.count(), 1);
}

// Another user: neither heard by the running copy nor believed by a second start.
class OtherUserTest : public ChannelTest {
protected:
    void SetUp() override {
        ChannelTest::SetUp();
        if (::getuid() != 0)
            GTEST_SKIP() << "needs root to act as another user";
        // A folder everyone may use, as a shared temporary folder would be.
        for (const QString &d : {dir.path(), runtime})
            QFile::setPermissions(d, QFileDevice::Permissions(0x7777));
    }
    static QStringList asNobody(const QStringList &command) {
        return QStringList{"--reuid=nobody", "--regid=nogroup", "--clear-groups"} + command;
    }
};

TEST_F(OtherUserTest, AnotherUsersRequestIsNotHeard) {
    InstanceChannel channel(lock);
    ASSERT_TRUE(channel.listen());
    const QString socket = InstanceChannel::socketPath(lock);
    QSignalSpy shown(&channel, &InstanceChannel::showRequested);
    auto askAs = [&](bool nobody) {
        QProcess ask;
        const QStringList command{CHANNEL_PEER, "ask", socket};
        if (nobody)
            ask.start("setpriv", asNobody(command));
        else
            ask.start(command[0], command.mid(1));
        EXPECT_TRUE(ask.waitForStarted(5000));
        while (ask.state() != QProcess::NotRunning)
            QTest::qWait(20);
        return ask.exitCode();
    };
    EXPECT_EQ(askAs(false), 0) << "the careless peer is heard when it is this user";
    EXPECT_EQ(shown.count(), 1);
    // Even with the socket open to everyone.
    QFile::setPermissions(socket, QFileDevice::Permissions(0x7777));
    EXPECT_EQ(askAs(true), 1);
    EXPECT_EQ(shown.count(), 1);
}

TEST_F(OtherUserTest, AnotherUsersChannelIsNotBelieved) {
    const QString socket = InstanceChannel::socketPath(lock);
    auto serveAs = [&](QProcess &serve, bool nobody) {
        const QStringList command{CHANNEL_PEER, "serve", socket};
        if (nobody)
            serve.start("setpriv", asNobody(command));
        else
            serve.start(command[0], command.mid(1));
        EXPECT_TRUE(serve.waitForReadyRead(10000));
        EXPECT_EQ(serve.readLine().trimmed(), "ready");
    };
    {
        QProcess mine;
        serveAs(mine, false);
        EXPECT_TRUE(InstanceChannel::askToShow(lock, 3000)) << "the careless server answers this user";
        mine.kill();
        mine.waitForFinished();
    }
    QProcess planted;
    serveAs(planted, true);
    EXPECT_FALSE(InstanceChannel::askToShow(lock, 3000));
    planted.kill();
    planted.waitForFinished();
}

} // namespace
