/*
 * Gives command-line commands two back ends behind AlarmCalls, both answering with RemoteReply.
 * BusCalls forwards each command as a blocking method call to the running copy and maps its bus
 * errors back to RemoteError. StoreCalls opens the alarm store in this process and runs the same
 * AlarmRequests on it. After a change the caller calls Finish. Only StoreCalls writes anything
 * there, flushing its store.
 */
#include "alarmcalls.h"

#include "alarms/alarmengine.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusReply>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>

namespace tikvane {

namespace {

// reach polls for the running copy's bus name for up to 20 s. An ordinary call may take 25 s. Sync
// may take ten minutes, because the running copy answers it only when the synchronisation ends.
constexpr int kNameWaitMs = 20000;
constexpr int kCallTimeoutMs = 25000;
constexpr int kSyncTimeoutMs = 10 * 60 * 1000;

class BusCalls final : public AlarmCalls {
public:
    // Needed so that QDBusReply can read List's reply as QList<QVariantMap>.
    explicit BusCalls(QDBusConnection bus) : m_bus(std::move(bus)) { qDBusRegisterMetaType<QList<QVariantMap>>(); }

    RemoteReply List() override {
        if (RemoteReply r = reach(); !r.ok())
            return r;
        QDBusReply<QList<QVariantMap>> reply = m_bus.call(message(QStringLiteral("List"), {}), QDBus::Block, m_timeoutMs);
        // The reply is invalid both for an error reply and for an answer of the wrong type.
        if (!reply.isValid())
            return failure(reply.error());
        return RemoteReply::Done(QVariant::fromValue(reply.value()));
    }
    // The running copy writes the text: ten thousand dictionaries over the
    // bus cost ten times more than one string.
    RemoteReply ListJson() override {
        if (RemoteReply r = reach(); !r.ok())
            return r;
        QDBusReply<QString> reply = m_bus.call(message(QStringLiteral("ListJson"), {}), QDBus::Block, m_timeoutMs);
        if (!reply.isValid())
            return failure(reply.error());
        return RemoteReply::Done(reply.value().toUtf8());
    }
    RemoteReply Add(const QVariantMap &fields) override { return call(QStringLiteral("Add"), {fields}); }
    RemoteReply Remove(const QString &id) override { return call(QStringLiteral("Remove"), {id}); }
    RemoteReply SetEnabled(const QString &id, bool on) override { return call(QStringLiteral("SetEnabled"), {id, on}); }
    RemoteReply Snooze(const QString &id, uint minutes) override {
        return call(QStringLiteral("Snooze"), {id, minutes});
    }
    RemoteReply Dismiss(const QString &id) override { return call(QStringLiteral("Dismiss"), {id}); }
    RemoteReply Sync() override {
        if (RemoteReply r = reach(); !r.ok())
            return r;
        // The longer timeout is set only after the name is reached, and it stays for any later
        // call on this object.
        m_timeoutMs = kSyncTimeoutMs;
        return call(QStringLiteral("Sync"), {});
    }
    // The running copy writes its own store.
    RemoteReply Finish() override { return RemoteReply::Done(); }

private:
    static RemoteReply failure(const QDBusError &error) {
        // Errors named under the program's own bus name carry a RemoteError that the running copy
        // sent through Answer, and they are turned back into it with their message. Any other
        // error, such as a timeout, becomes Failed with the bus's message appended.
        if (error.name().startsWith(QLatin1String(kBusName) + QStringLiteral(".Error.")))
            return RemoteReply::Fail(RemoteErrorFromName(error.name()), error.message());
        return RemoteReply::Fail(RemoteError::Failed,
                                 QStringLiteral("The running Tikvane did not answer: %1").arg(error.message()));
    }
    // The lock says a copy runs; it takes its name on the bus early in
    // its start.
    RemoteReply reach() {
        // Once the name has been seen, later commands on this object skip the wait.
        if (m_reached)
            return RemoteReply::Done();
        if (!m_bus.isConnected())
            return RemoteReply::Fail(RemoteError::Failed,
                                     QStringLiteral("Tikvane is running, but there is no session bus to reach it: %1")
                                         .arg(m_bus.lastError().message()));
        const QDeadlineTimer deadline(kNameWaitMs);
        while (!m_bus.interface()->isServiceRegistered(QLatin1String(kBusName))) {
            if (deadline.hasExpired())
                return RemoteReply::Fail(RemoteError::Failed,
                                         QStringLiteral("Tikvane is running, but not on this session bus."));
            // The name is checked every 100 ms, so about 200 checks are made before the 20 s
            // deadline fails the command.
            QThread::msleep(100);
        }
        m_reached = true;
        return RemoteReply::Done();
    }
    // A plain call: an interface object would first ask the program to
    // describe itself, one more round trip for every command.
    static QDBusMessage message(const QString &method, const QVariantList &arguments) {
        QDBusMessage m = QDBusMessage::createMethodCall(QLatin1String(kBusName), QLatin1String(kBusPath),
                                                        QLatin1String(kBusInterface), method);
        m.setArguments(arguments);
        return m;
    }
    RemoteReply call(const QString &method, const QVariantList &arguments) {
        if (RemoteReply r = reach(); !r.ok())
            return r;
        const QDBusMessage reply = m_bus.call(message(method, arguments), QDBus::Block, m_timeoutMs);
        if (reply.type() == QDBusMessage::ErrorMessage)
            return failure(QDBusError(reply));
        // A method with no result, such as Remove, answers with no arguments, and value(0) then
        // gives an empty QVariant.
        return RemoteReply::Done(reply.arguments().value(0));
    }

    QDBusConnection m_bus;
    bool m_reached = false;
    int m_timeoutMs = kCallTimeoutMs;
};

class StoreCalls final : public AlarmCalls {
public:
    // m_service is declared before m_requests, so the service exists when m_requests is given
    // *m_service.
    StoreCalls(const QString &storePath, const QString &soundsFolder, OfflineSync offlineSync)
        : m_service(MakeAlarmService(storePath)), m_requests(*m_service, soundsFolder),
          m_sync(std::move(offlineSync)) {
        // Every store fault's reason lands in m_fault. The copy into m_loadFault right after
        // LoadAlarms keeps only the faults of loading, and those block every later read and
        // change.
        QObject::connect(m_service.get(), &AlarmService::storeFault, m_service.get(),
                         [this](StoreFault, const QString &reason) { m_fault = reason; });
        m_service->LoadAlarms();
        m_loadFault = m_fault;
    }
    // The service is shut down before m_requests and m_service are destroyed.
    ~StoreCalls() override { m_service->Shutdown(); }

    RemoteReply List() override {
        if (!m_loadFault.isEmpty())
            return storeFailure(m_loadFault);
        return RemoteReply::Done(QVariant::fromValue(m_requests.List()));
    }
    RemoteReply ListJson() override {
        if (!m_loadFault.isEmpty())
            return storeFailure(m_loadFault);
        return RemoteReply::Done(m_requests.ListJson());
    }
    RemoteReply Add(const QVariantMap &fields) override { return change([&] { return m_requests.Add(fields); }); }
    RemoteReply Remove(const QString &id) override { return change([&] { return m_requests.Remove(id); }); }
    RemoteReply SetEnabled(const QString &id, bool on) override {
        return change([&] { return m_requests.SetEnabled(id, on); });
    }
    RemoteReply Snooze(const QString &id, uint minutes) override {
        return change([&] { return m_requests.Snooze(id, minutes); });
    }
    RemoteReply Dismiss(const QString &id) override { return change([&] { return m_requests.Dismiss(id); }); }
    RemoteReply Sync() override {
        if (!m_sync)
            return RemoteReply::Fail(RemoteError::Failed, SyncNotSetUpText());
        // The sync callback may run before m_sync returns. In that case ended is already true and
        // exec is skipped, since the loop would otherwise wait for a quit that has already been
        // given. Otherwise the loop runs events until the callback quits it.
        QEventLoop loop;
        QString failure;
        bool ended = false;
        m_sync(*m_service, [&](const QString &why) {
            failure = why;
            ended = true;
            loop.quit();
        });
        if (!ended)
            loop.exec();
        // Empty failure text means the synchronisation ended well.
        return failure.isEmpty() ? RemoteReply::Done() : RemoteReply::Fail(RemoteError::Failed, failure);
    }
    RemoteReply Finish() override {
        // The reason given is the last store fault that was signalled; a general reason is used
        // when no fault was signalled.
        if (!m_service->FlushStore())
            return storeFailure(m_fault.isEmpty() ? QStringLiteral("it could not be written") : m_fault);
        return RemoteReply::Done();
    }

private:
    static RemoteReply storeFailure(const QString &reason) {
        return RemoteReply::Fail(RemoteError::Failed, QStringLiteral("The alarms cannot be used: %1").arg(reason));
    }
    // Nothing is changed in a store that could not be read: it would be
    // written over.
    template <typename Change> RemoteReply change(Change doIt) {
        if (!m_loadFault.isEmpty())
            return storeFailure(m_loadFault);
        return doIt();
    }

    std::shared_ptr<AlarmService> m_service;
    AlarmRequests m_requests;
    OfflineSync m_sync;
    QString m_fault;
    QString m_loadFault;
};

} // namespace

// Nothing is contacted here; the first command reaches for the running copy through reach.
std::unique_ptr<AlarmCalls> BusAlarmCalls(QDBusConnection bus) { return std::make_unique<BusCalls>(std::move(bus)); }

std::unique_ptr<AlarmCalls> StoreAlarmCalls(const QString &storePath, const QString &soundsFolder,
                                            OfflineSync offlineSync) {
    return std::make_unique<StoreCalls>(storePath, soundsFolder, std::move(offlineSync));
}

} // namespace tikvane
