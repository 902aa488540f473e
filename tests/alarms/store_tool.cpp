// The alarm engine in a process of its own, for tests that kill it or run
// it as another user:
//   alarm_store_tool rewrite STORE   rewrites the store forever, alternating
//                                    between two whole versions ("ready"
//                                    once the first is written)
//   alarm_store_tool probe STORE     loads it, adds one alarm and ends,
//                                    printing each fault the collection
//                                    reports and what it loaded

#include "alarms/alarmengine.h"

#include <QCoreApplication>
#include <cstdio>

using namespace tikvane;

namespace {

[[noreturn]] void Rewrite(const QString &path) {
    const auto alarmsOwner = MakeAlarmService(path);
    AlarmService &alarms = *alarmsOwner;
    alarms.LoadAlarms();
    alarms.monitor().Timer()->stop();
    QStringList ids;
    for (int i = 0; i < alarms.Count(); ++i)
        ids << alarms.At(i).id;
    for (int round = 0;; ++round) {
        const QString text = round % 2 ? QStringLiteral("B") : QStringLiteral("A");
        for (const QString &id : ids) {
            TAlarmRecord copy = *alarms.ReadAlarm(id);
            copy.MessageAlarm = text.repeated(200);
            alarms.EditAlarm(copy);
        }
        if (round == 0) {
            std::puts("ready");
            std::fflush(stdout);
        }
    }
}

void Probe(const QString &path) {
    const auto alarmsOwner = MakeAlarmService(path);
    AlarmService &alarms = *alarmsOwner;
    QObject::connect(&alarms, &AlarmService::storeFault, [](StoreFault fault, const QString &reason) {
        std::printf("%s: %s\n", fault == StoreFault::Unreadable ? "unreadable" : "not saved", qPrintable(reason));
    });
    alarms.LoadAlarms();
    std::printf("loaded: %d\n", alarms.Count());
    auto r = std::make_unique<TAlarmRecord>();
    r->id = QStringLiteral("77");
    r->isEnable = true;
    r->DateTimeAlarm = 60000;
    alarms.AddAlarm(*r);
    std::printf("unsaved: %d\n", alarms.HasUnsavedChanges() ? 1 : 0);
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const QString path = QString::fromLocal8Bit(argv[2]);
    if (qstrcmp(argv[1], "rewrite") == 0)
        Rewrite(path);
    if (qstrcmp(argv[1], "probe") != 0)
        return 2;
    Probe(path);
    std::fflush(stdout);
    return 0;
}
