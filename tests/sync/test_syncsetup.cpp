// The sync set-up: settings.ini's [Sync], the password's store, and the
// controller the program, the command line and the page call.

#include "alarms/alarmengine.h"
#include "support/files.h"
#include "sync/synccontroller.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace tikvane;
using namespace tikvane::test;

TEST(SyncSetup, SettingsLiveInTheirSectionAndOtherLinesStay) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    ASSERT_TRUE(WriteBytes(path, "[Options]\r\nSkinName=new10\r\n"));
    SyncSettings s;
    s.url = QUrl(QStringLiteral("https://bob:hunter2@cloud.example.org/dav/calendars/bob/alarms/"));
    s.user = QStringLiteral("bob");
    s.everyMinutes = 5;
    ASSERT_TRUE(SaveSyncSettings(path, s));
    const QByteArray text = ReadBytes(path);
    EXPECT_TRUE(text.contains("SkinName=new10"));
    EXPECT_TRUE(text.contains("[Sync]"));
    EXPECT_FALSE(text.contains("hunter2"));   // a password typed into the address is not kept
    const SyncSettings back = LoadSyncSettings(path);
    EXPECT_EQ(back.url.host(), QStringLiteral("cloud.example.org"));
    EXPECT_EQ(back.user, QStringLiteral("bob"));
    EXPECT_EQ(back.everyMinutes, 5);
    EXPECT_FALSE(back.allowOtherHost);

    for (const char *bad : {"", "cloud.example.org/dav", "ftp://host/x", "https://"})
        EXPECT_FALSE(SyncUrlProblem(QLatin1String(bad)).isEmpty()) << bad;
    ASSERT_TRUE(WriteBytes(path, "[Sync]\r\nUrl=file:///etc/passwd\r\nEvery=-4\r\n"));
    EXPECT_FALSE(LoadSyncSettings(path).isSet());
    EXPECT_EQ(LoadSyncSettings(path).everyMinutes, 0);
}

TEST(SyncSetup, WithoutASecretStoreThePasswordGoesToAFileOnlyTheUserReads) {
    QTemporaryDir dir;
    auto alarms = MakeAlarmService(dir.filePath(QStringLiteral("alarms.ini")));
    const QString settings = dir.filePath(QStringLiteral("settings.ini"));
    SyncController controller(*alarms, dir.path(), settings, false);
    SyncSettings s;
    s.url = QUrl(QStringLiteral("http://127.0.0.1:9/alice/alarms/"));
    s.user = QStringLiteral("alice");
    s.everyMinutes = 0;
    bool saved = false;
    QString said;
    controller.Apply(s, QStringLiteral("s3cret-pw"), [&](bool ok, const QString &text) {
        saved = ok;
        said = text;
    });
    ASSERT_TRUE(saved) << said.toStdString();
    const QString file = dir.filePath(QLatin1String(SyncPasswordStore::kFallbackFile));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_FALSE(ReadBytes(settings).contains("s3cret-pw"));
    SyncPasswordStore store(dir.path(), false);
    EXPECT_EQ(store.readFile(QStringLiteral("alice@127.0.0.1")), QStringLiteral("s3cret-pw"));

    // A file others may read is not trusted with it.
    ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
    EXPECT_TRUE(store.readFile(QStringLiteral("alice@127.0.0.1")).isEmpty());

    // The unreachable server is told in words, and neither the log nor the
    // state file holds the password.
    QSignalSpy spy(&controller, &SyncController::finished);
    controller.SyncNow();
    ASSERT_TRUE(!spy.isEmpty() || spy.wait(60000));
    EXPECT_FALSE(controller.StatusText().isEmpty());
    EXPECT_TRUE(controller.StatusText().startsWith(QStringLiteral("Not synchronised at"))) << controller.StatusText().toStdString();
    EXPECT_FALSE(ReadBytes(dir.filePath(QStringLiteral("sync.log"))).contains("s3cret-pw"));
    EXPECT_FALSE(ReadBytes(dir.filePath(QStringLiteral("sync-state.json"))).contains("s3cret-pw"));
}

TEST(SyncSetup, AskingToSyncWithoutASetUpAnswersAtOnceInWords) {
    QTemporaryDir dir;
    auto alarms = MakeAlarmService(dir.filePath(QStringLiteral("alarms.ini")));
    SyncController controller(*alarms, dir.path(), dir.filePath(QStringLiteral("settings.ini")), false);
    controller.Start();
    QSignalSpy spy(&controller, &SyncController::finished);
    controller.SyncNow();
    ASSERT_EQ(spy.size(), 1);
    EXPECT_FALSE(spy[0][0].toBool());
    EXPECT_EQ(spy[0][1].toString(), QStringLiteral("Synchronisation is not set up."));
    EXPECT_EQ(controller.StatusText(), QStringLiteral("Synchronisation is not set up."));
}
