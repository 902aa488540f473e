/*
 * Reads the uptime from sysinfo and the memory load from the kernel's /proc/meminfo.
 */
#include "systemstatus.h"

#include <sys/sysinfo.h>

#include <cstdio>
#include <cstring>

namespace tikvane {

qint64 SystemUpTimeSeconds() {
    struct sysinfo info {};
    if (sysinfo(&info) != 0)
        return -1;
    return info.uptime;
}

int MemoryLoadPercent() {
    // MemAvailable counts reclaimable caches as free, as a user expects.
    FILE *f = std::fopen("/proc/meminfo", "re");
    if (!f)
        return -1;
    long long total = -1, available = -1;
    char line[128];
    // Stops reading once both values are found; lines matching neither are skipped.
    while (std::fgets(line, sizeof line, f) && (total < 0 || available < 0)) {
        long long value = 0;
        if (std::sscanf(line, "MemTotal: %lld", &value) == 1)
            total = value;
        else if (std::sscanf(line, "MemAvailable: %lld", &value) == 1)
            available = value;
    }
    std::fclose(f);
    // A missing MemAvailable line leaves it at -1, so the load is unknown.
    if (total <= 0 || available < 0 || available > total)
        return -1;
    // Example: MemTotal 8000000 kB and MemAvailable 2000000 kB give 75. The division truncates.
    return int((total - available) * 100 / total);
}

} // namespace tikvane
