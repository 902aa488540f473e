#include "platform/systemclock.h"

#include <cstdio>

int main() {
    std::printf("%d\n", tikvane::SystemClockPrivilege().maySetClock() ? 1 : 0);
    return 0;
}
