// Loads an alarm store, adds one alarm and ends, printing every fault the
// collection reports ("unreadable: <reason>" or "not saved: <reason>") and
// the number of alarms it loaded. Run as another user by the tests.
//   alarm_store_probe STORE

#include "alarms/alarms.h"

#include <QCoreApplication>
#include <cstdio>

using namespace tikvane;

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString path = QString::fromLocal8Bit(argv[1]);
    {
        TAlarms alarms(path);
        QObject::connect(&alarms, &TAlarms::storeFault, [](StoreFault fault, const QString &reason) {
            std::printf("%s: %s\n", fault == StoreFault::Unreadable ? "unreadable" : "not saved", qPrintable(reason));
        });
        alarms.LoadAlarmsFromIniFile(path);
        std::printf("loaded: %d\n", alarms.Count());
        auto r = std::make_unique<TAlarmRecord>();
        r->id = QStringLiteral("77");
        r->isEnable = true;
        r->DateTimeAlarm = 60000;
        alarms.AddAlarm(std::move(r));
        std::printf("unsaved: %d\n", alarms.HasUnsavedChanges() ? 1 : 0);
    }
    std::fflush(stdout);
    return 0;
}
