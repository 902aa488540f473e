// The resident program's clock part, started like the program starts it
// (default settings, the start-up order), for measured runs of CPU time and
// memory. Runs for the given seconds, then prints its own figures.
//
//   shell_resident_run [seconds] [--seconds-shown]

#include "app/appcore.h"
#include "shell/shell.h"

#include <QApplication>
#include <QTimer>
#include <sys/resource.h>

#include <cstdio>
#include <cstring>

using namespace tikvane;

namespace {
long residentKiB() {
    FILE *f = std::fopen("/proc/self/status", "re");
    long kib = -1;
    char line[256];
    while (f && std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmRSS: %ld", &kib) == 1)
            break;
    if (f)
        std::fclose(f);
    return kib;
}
double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}
} // namespace

int main(int argc, char **argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    const bool showSeconds = argc > 2 && std::strcmp(argv[2], "--seconds-shown") == 0;
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    AppCore core(QCoreApplication::applicationDirPath());
    WireShell(core);
    core.hooks.LoadSettings = [&core, showSeconds] { core.settings.ShowSeconds = showSeconds; };
    core.InitForControls();
    if (!core.isLoaded) {
        std::fprintf(stderr, "the clock did not start\n");
        return 1;
    }
    const double cpuAtStart = cpuSeconds();
    std::printf("after start-up: RSS %ld KiB\n", residentKiB());
    QTimer::singleShot(seconds * 1000, &app, [&] {
        const double used = cpuSeconds() - cpuAtStart;
        std::printf("over %d s with seconds %s: CPU %.3f s = %.3f%% of one core; RSS %ld KiB\n", seconds,
                    showSeconds ? "shown" : "hidden", used, used * 100.0 / seconds, residentKiB());
        std::fflush(stdout);
        core.Exit();
    });
    return QApplication::exec();
}
