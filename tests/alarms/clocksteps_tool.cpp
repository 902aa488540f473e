// The real clock-step watch in a process of its own, whose wall clock
// libfaketime moves:  clocksteps_tool FAKETIME_FILE
// looks once, sets the faked clock 70 s forward through the file, looks
// again and prints "stepped SECONDS resumed 0|1".

#include "platform/clocksteps.h"

#include <chrono>
#include <cstdio>
#include <thread>

using namespace tikvane;

int main(int argc, char **argv) {
    if (argc < 2)
        return 2;
    LinuxClockSteps steps;
    steps.sinceLastLook();
    std::FILE *file = std::fopen(argv[1], "w");
    if (!file)
        return 1;
    std::fputs("+70\n", file);
    std::fclose(file);
    // The monotonic clock is real: a short real pause.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
    while (std::chrono::steady_clock::now() < until)
        std::this_thread::yield();
    const ClockChange change = steps.sinceLastLook();
    std::printf("stepped %.1f resumed %d\n", change.steppedSeconds, change.resumed ? 1 : 0);
    return 0;
}
