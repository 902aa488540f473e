// The program's side of waking the computer, run as another user:
//   wake_probe way UNITFILE FOLDER GROUP    prints the WakeWay found (0-3)
//   wake_probe ask FOLDER SECONDS           asks the service for a timer
//                                           that many seconds ahead; prints
//                                           the handle (0 when it could not)
//   wake_probe withdraw FOLDER SECONDS      asks, then withdraws it

#include "platform/waketimer.h"
#include "platform/wakeway.h"

#include <QDateTime>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace tikvane;

int main(int argc, char **argv) {
    if (argc == 5 && std::strcmp(argv[1], "way") == 0) {
        WakeServicePlaces places{QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                                 QString::fromLocal8Bit(argv[4])};
        std::printf("%d\n", int(FindWakeWay(ProcessWakePrivilege(), places)));
        return 0;
    }
    if (argc == 4 && (std::strcmp(argv[1], "ask") == 0 || std::strcmp(argv[1], "withdraw") == 0)) {
        ServiceWakeTimers timers(QString::fromLocal8Bit(argv[2]));
        const quint32 handle = timers.create(QDateTime::currentDateTimeUtc().addSecs(std::atoll(argv[3])));
        if (std::strcmp(argv[1], "withdraw") == 0)
            timers.cancel(handle);
        std::printf("%u\n", handle);
        return 0;
    }
    return 2;
}
