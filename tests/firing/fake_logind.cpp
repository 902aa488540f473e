// A stand-in for systemd-logind (and the desktop's display-power service)
// on a private bus: answers like the real one and records every call, one
// line each, to the file named by its argument. A file "<record>.block"
// holding "shutdown" or "sleep" makes it report a blocking inhibitor.
// Suspend and Hibernate "sleep" for no time at all: PrepareForSleep(true),
// then PrepareForSleep(false), as logind signals around a real sleep.
// Inhibit hands out a descriptor, as logind does, lists the inhibitor
// with the caller's process while it is held, and records
// "Inhibitor.Released(WHAT,WHY)" once every copy of it is closed.
//   fake_logind RECORD      (bus address from DBUS_SYSTEM_BUS_ADDRESS)

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QDBusUnixFileDescriptor>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QMap>
#include <QSocketNotifier>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

struct Inhibitor {
    QString what, who, why, mode;
    uint uid = 0, pid = 0;
};
Q_DECLARE_METATYPE(Inhibitor)

QDBusArgument &operator<<(QDBusArgument &a, const Inhibitor &i) {
    a.beginStructure();
    a << i.what << i.who << i.why << i.mode << i.uid << i.pid;
    a.endStructure();
    return a;
}
const QDBusArgument &operator>>(const QDBusArgument &a, Inhibitor &i) {
    a.beginStructure();
    a >> i.what >> i.who >> i.why >> i.mode >> i.uid >> i.pid;
    a.endStructure();
    return a;
}

namespace {
QString describe(const QVariant &v) {
    if (v.metaType() == QMetaType::fromType<bool>())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (v.canConvert<QDBusVariant>())
        return describe(v.value<QDBusVariant>().variant());
    return v.toString();
}

class FakeLogind final : public QDBusVirtualObject {
public:
    explicit FakeLogind(QString record) : m_record(std::move(record)) {}
    QString introspect(const QString &) const override { return {}; }

    bool handleMessage(const QDBusMessage &m, const QDBusConnection &bus) override {
        QStringList args;
        for (const QVariant &v : m.arguments())
            args << describe(v);
        const QString iface = m.interface().section(QLatin1Char('.'), -1);
        append(QStringLiteral("%1.%2(%3)").arg(iface, m.member(), args.join(QLatin1Char(','))));

        QDBusMessage reply = m.createReply();
        if (m.member() == QLatin1String("ListInhibitors")) {
            QList<Inhibitor> list{{QStringLiteral("handle-lid-switch"), QStringLiteral("desk"), QStringLiteral("lid"),
                                   QStringLiteral("block"), 0, 1}};
            list.append(m_held.values());
            QFile block(m_record + QStringLiteral(".block"));
            if (block.open(QIODevice::ReadOnly))
                list.append({QString::fromUtf8(block.readAll().trimmed()) + QStringLiteral(":idle"),
                             QStringLiteral("Burner"), QStringLiteral("Writing a disc"), QStringLiteral("block"), 0, 2});
            reply << QVariant::fromValue(list);
        } else if (m.member() == QLatin1String("Inhibit")) {
            const uint pid = bus.interface()->servicePid(m.service());
            reply << QVariant::fromValue(inhibitor({args.value(0), args.value(1), args.value(2), args.value(3), 0, pid}));
        } else if (m.member() == QLatin1String("GetSessionByPID")) {
            reply << QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/freedesktop/login1/session/_31")));
        }
        bus.send(reply);
        // Both signals before the next call is taken: a test that sends a
        // call after the request knows, once it is answered, that the whole
        // sleep has been told (and a later test hears none of it).
        if (m.member() == QLatin1String("Suspend") || m.member() == QLatin1String("Hibernate")) {
            prepareForSleep(bus, true);
            prepareForSleep(bus, false);
        }
        return true;
    }

private:
    // The write end goes to the caller; the read end hears it closed.
    QDBusUnixFileDescriptor inhibitor(const Inhibitor &held) {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0)
            return {};
        QDBusUnixFileDescriptor handed(ends[1]);
        ::close(ends[1]);
        auto *closed = new QSocketNotifier(ends[0], QSocketNotifier::Read);
        m_held.insert(ends[0], held);
        QObject::connect(closed, &QSocketNotifier::activated, closed, [this, closed, fd = ends[0]] {
            char byte;
            if (::read(fd, &byte, 1) > 0)
                return;
            const Inhibitor gone = m_held.take(fd);
            append(QStringLiteral("Inhibitor.Released(%1,%2)").arg(gone.what, gone.why));
            closed->setEnabled(false);
            closed->deleteLater();
            ::close(fd);
        });
        return handed;
    }
    static void prepareForSleep(QDBusConnection bus, bool start) {
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/login1"),
                                                         QStringLiteral("org.freedesktop.login1.Manager"),
                                                         QStringLiteral("PrepareForSleep"));
        signal << start;
        bus.send(signal);
    }
    void append(const QString &line) {
        QFile f(m_record);
        if (f.open(QIODevice::Append))
            f.write(line.toUtf8() + '\n');
    }
    QString m_record;
    // Handed out and not yet closed, by the descriptor that hears it.
    QMap<int, Inhibitor> m_held;
};
} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    qDBusRegisterMetaType<Inhibitor>();
    qDBusRegisterMetaType<QList<Inhibitor>>();
    QDBusConnection bus = QDBusConnection::systemBus();
    FakeLogind fake(QString::fromLocal8Bit(argv[1]));
    if (!bus.registerVirtualObject(QStringLiteral("/org/freedesktop/login1"), &fake, QDBusConnection::SubPath) ||
        !bus.registerVirtualObject(QStringLiteral("/org/gnome/Mutter/DisplayConfig"), &fake) ||
        !bus.registerService(QStringLiteral("org.gnome.Mutter.DisplayConfig")) ||
        // Last: the tests wait for this name.
        !bus.registerService(QStringLiteral("org.freedesktop.login1"))) {
        std::fprintf(stderr, "fake_logind: cannot register on the bus\n");
        return 1;
    }
    return app.exec();
}
