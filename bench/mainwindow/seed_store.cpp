// Writes a store of varied alarms for measured runs of the program.
//   mainwindow_seed_store PATH/alarms.ini COUNT

#include "storeseed.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: mainwindow_seed_store alarms.ini COUNT\n");
        return 2;
    }
    tikvane::bench::WriteStore(QString::fromLocal8Bit(argv[1]), std::atoi(argv[2]));
    return 0;
}
