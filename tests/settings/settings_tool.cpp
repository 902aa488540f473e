// The options store in a process of its own, for the test that kills it:
//   settings_tool rewrite SETTINGS   saves two whole versions in turn,
//                                    forever ("ready" once the first is
//                                    written)

#include "app/settingsstore.h"
#include "settingsversions.h"

#include <QCoreApplication>
#include <cstdio>

using namespace tikvane;

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (argc < 3 || qstrcmp(argv[1], "rewrite") != 0)
        return 2;
    const QString path = QString::fromLocal8Bit(argv[2]);
    for (int round = 0;; ++round) {
        TSettings s = test::SettingsVersion(round);
        if (!SaveSettingsFile(s, path))
            return 1;
        if (round == 0) {
            std::puts("ready");
            std::fflush(stdout);
        }
    }
}
