#include "app/settingsstore.h"
#include "settingsfixture.h"
#include "settingsversions.h"
#include "support/killedwriter.h"

#include <QDir>

using namespace tikvane;
using namespace tikvane::test;

namespace {

TSettings Load(const QString &settings, const QString &servers) {
    TSettings s;
    LoadSettingsFile(s, settings, servers, {}, false);
    return s;
}

} // namespace

// A writer killed in the middle of its saves leaves a whole options file:
// every key read back as one of the two versions, none torn, and no
// temporary files piling up beside it.
TEST(SettingsCrash, KilledWriterLeavesAWholeFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    const QString servers = dir.filePath(QStringLiteral("servers.ini"));
    // The two versions as a load reads them back.
    TSettings expected[2];
    for (int which : {0, 1}) {
        QTemporaryDir own;
        const QString file = own.filePath(QStringLiteral("settings.ini"));
        TSettings s = SettingsVersion(which);
        ASSERT_TRUE(SaveSettingsFile(s, file));
        expected[which] = Load(file, servers);
    }
    ASSERT_NE(expected[0], expected[1]);

    for (int run = 0; run < 8; ++run) {
        ASSERT_NO_FATAL_FAILURE(KillWriterMidWrite(QStringLiteral(SETTINGS_TOOL), {QStringLiteral("rewrite"), path}));
        const TSettings back = Load(path, servers);
        const int which = back == expected[0] ? 0 : back == expected[1] ? 1 : -1;
        ASSERT_NE(which, -1) << "run " << run << ": a torn file\n" << readFile(path).left(2000).toStdString();
        // The killed write's temporary file may lie there until the next
        // save; they never pile up.
        const QStringList files = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        EXPECT_LE(files.size(), 2) << "run " << run << ": " << files.join(QLatin1Char(' ')).toStdString();
    }
    TSettings last = expected[0];
    ASSERT_TRUE(SaveSettingsFile(last, path));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).join(QLatin1Char(' ')), "settings.ini");
}
