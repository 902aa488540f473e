// Rewrites an alarm store forever, alternating between two whole versions,
// so a test can kill it at any moment and look at what is left.

#include "alarms/alarms.h"

#include <QCoreApplication>
#include <cstdio>

using namespace tikvane;

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString path = QString::fromLocal8Bit(argv[1]);
    TAlarms alarms(path);
    alarms.LoadAlarmsFromIniFile(path);
    alarms.Timer()->stop();
    QStringList ids;
    for (int i = 0; i < alarms.Count(); ++i)
        ids << alarms.At(i).id;
    for (int round = 0;; ++round) {
        const QString text = round % 2 ? QStringLiteral("B") : QStringLiteral("A");
        for (const QString &id : ids) {
            TAlarmRecord copy = *alarms.ReadAlarm(id);
            copy.MessageAlarm = text.repeated(200);
            alarms.EditAlarm(std::make_unique<TAlarmRecord>(copy));
        }
        if (round == 0) {
            std::puts("ready");
            std::fflush(stdout);
        }
    }
}
