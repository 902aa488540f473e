// Stand-ins for what an alarm asks of the desktop session, on a private
// session bus: media players (MPRIS) and the screen saver. Every call is
// recorded, one line each, to the file named by the first argument.
//   fake_session_peers RECORD NAME=STATUS...
// Each NAME becomes the player "org.mpris.MediaPlayer2.NAME" on a
// connection of its own, starting in STATUS (Playing, Paused, Stopped);
// Play, Pause, PlayPause and Stop change it as a player would. The screen
// saver "org.freedesktop.ScreenSaver" comes last: tests wait for it.

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QFile>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

void Append(const QString &record, const QString &line) {
    QFile f(record);
    if (f.open(QIODevice::Append))
        f.write(line.toUtf8() + '\n');
}

class FakePlayer final : public QDBusVirtualObject {
public:
    FakePlayer(QString record, QString name, QString status)
        : m_record(std::move(record)), m_name(std::move(name)), m_status(std::move(status)) {}
    QString introspect(const QString &) const override { return {}; }

    bool handleMessage(const QDBusMessage &m, const QDBusConnection &bus) override {
        QDBusMessage reply = m.createReply();
        const QString member = m.member();
        if (member == QLatin1String("Get")) {
            reply << QVariant::fromValue(QDBusVariant(m_status));
        } else {
            Append(m_record, QStringLiteral("%1.%2()").arg(m_name, member));
            if (member == QLatin1String("Play"))
                m_status = QStringLiteral("Playing");
            else if (member == QLatin1String("Pause"))
                m_status = QStringLiteral("Paused");
            else if (member == QLatin1String("Stop"))
                m_status = QStringLiteral("Stopped");
            else if (member == QLatin1String("PlayPause"))
                m_status = m_status == QLatin1String("Playing") ? QStringLiteral("Paused") : QStringLiteral("Playing");
        }
        bus.send(reply);
        return true;
    }

private:
    QString m_record, m_name, m_status;
};

class FakeScreenSaver final : public QDBusVirtualObject {
public:
    explicit FakeScreenSaver(QString record) : m_record(std::move(record)) {}
    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &m, const QDBusConnection &bus) override {
        Append(m_record, QStringLiteral("ScreenSaver.%1()").arg(m.member()));
        bus.send(m.createReply());
        return true;
    }

private:
    QString m_record;
};

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString record = QString::fromLocal8Bit(argv[1]);
    std::vector<std::unique_ptr<FakePlayer>> players;
    for (int i = 2; i < argc; ++i) {
        const QString player = QString::fromLocal8Bit(argv[i]);   // "name=status"
        const QString name = player.section(QLatin1Char('='), 0, 0);
        players.push_back(std::make_unique<FakePlayer>(record, name, player.section(QLatin1Char('='), 1)));
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("player%1").arg(i));
        if (!bus.registerVirtualObject(QStringLiteral("/org/mpris/MediaPlayer2"), players.back().get())
            || !bus.registerService(QStringLiteral("org.mpris.MediaPlayer2.") + name)) {
            std::fprintf(stderr, "fake_session_peers: cannot register %s\n", qPrintable(name));
            return 1;
        }
    }
    FakeScreenSaver saver(record);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerVirtualObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &saver)
        || !bus.registerService(QStringLiteral("org.freedesktop.ScreenSaver"))) {
        std::fprintf(stderr, "fake_session_peers: cannot register the screen saver\n");
        return 1;
    }
    return app.exec();
}
