// A careless peer of the instance channel in a process of its own, so a
// test can run it as another user: it checks nobody.
//   channel_peer ask SOCKET     sends a show request; exit 0 when answered
//   channel_peer serve SOCKET   answers every request (socket open to
//                               everyone), prints "ready" once listening
//   channel_peer flood SOCKET N tries N connections, keeps those that were
//                               taken without saying anything, prints
//                               "held K" and waits until its input ends

#include <QCoreApplication>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

int flood(const QByteArray &path, int attempts) {
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= qsizetype(sizeof address.sun_path))
        return 2;
    std::copy(path.begin(), path.end(), address.sun_path);
    std::vector<int> held;
    for (int i = 0; i < attempts; ++i) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0)
            break;
        if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0)
            held.push_back(fd);
        else
            ::close(fd);
        ::usleep(500);
    }
    std::printf("held %zu\n", held.size());
    std::fflush(stdout);
    char c;
    while (::read(0, &c, 1) > 0) {
    }
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const QString path = QString::fromLocal8Bit(argv[2]);
    if (mode == QLatin1String("flood"))
        return argc < 4 ? 2 : flood(QByteArray(argv[2]), std::atoi(argv[3]));
    if (mode == QLatin1String("ask")) {
        QLocalSocket s;
        s.connectToServer(path);
        if (!s.waitForConnected(3000))
            return 1;
        s.write("show\n");
        if (!s.waitForBytesWritten(3000))
            return 1;
        while (!s.canReadLine())
            if (!s.waitForReadyRead(3000))
                return 1;
        return s.readLine() == "ok\n" ? 0 : 1;
    }
    QLocalServer server;
    QLocalServer::removeServer(path);
    server.setSocketOptions(QLocalServer::WorldAccessOption);
    if (!server.listen(path))
        return 3;
    QObject::connect(&server, &QLocalServer::newConnection, [&server] {
        while (QLocalSocket *s = server.nextPendingConnection()) {
            QObject::connect(s, &QLocalSocket::readyRead, s, [s] {
                if (s->canReadLine()) {
                    s->readLine();
                    s->write("ok\n");
                    s->flush();
                }
            });
        }
    });
    std::puts("ready");
    std::fflush(stdout);
    QTimer::singleShot(20000, &app, &QCoreApplication::quit);
    return app.exec();
}
