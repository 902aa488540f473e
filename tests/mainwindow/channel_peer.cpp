// A careless peer of the instance channel in a process of its own, so a
// test can run it as another user: it checks nobody.
//   channel_peer ask SOCKET     sends a show request; exit 0 when answered
//   channel_peer serve SOCKET   answers every request (socket open to
//                               everyone), prints "ready" once listening

#include <QCoreApplication>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <cstdio>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const QString path = QString::fromLocal8Bit(argv[2]);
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
