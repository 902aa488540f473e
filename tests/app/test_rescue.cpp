// Alarms made while the store cannot be written: at the end they go into a
// rescue file (beside the store, else in the cache folder, for the user
// alone), the user is told, and the next start offers the file.

#include "alarms/alarmsection.h"
#include "app/alarmrescue.h"
#include "app/appcore.h"
#include "common/inifile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tikvane;

namespace {

class Rescue : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QStringList told;       // texts the user was shown at the end
    QStringList offered;    // files the start offered

    void SetUp() override {
        qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toLocal8Bit());
        qputenv("XDG_CACHE_HOME", dir.filePath(QStringLiteral("cache")).toLocal8Bit());
        ASSERT_TRUE(QDir().mkpath(dataFolder()));
        QFile::setPermissions(dataFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    void TearDown() override {
        QFile::setPermissions(dataFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("XDG_CACHE_HOME");
    }
    QString dataFolder() const { return dir.filePath(QStringLiteral("config/Tikvane 6")); }
    QString storePath() const { return dataFolder() + QStringLiteral("/alarms.ini"); }
    QString besideStore() const { return dataFolder() + QStringLiteral("/alarms-unsaved.ini"); }
    QString inCache() const { return dir.filePath(QStringLiteral("cache/Tikvane 6/alarms-unsaved.ini")); }

    std::unique_ptr<AppCore> start() {
        auto core = std::make_unique<AppCore>(dir.filePath(QStringLiteral("program")));
        core->hooks.TellUnsavedAlarms = [this](const QString &text) { told << text; };
        core->hooks.OfferRescuedAlarms = [this](const QStringList &files) { offered << files; };
        core->InitForControls();
        return core;
    }
    static AlarmFormValues daily(const QString &message) {
        AlarmFormValues v;
        v.type = atDaily;
        v.timeDate = QDate(2024, 6, 10);
        v.time = QTime(7, 30);
        v.message = message;
        v.actions = true;
        v.fileForOpen = QStringLiteral("/usr/bin/xmessage");
        return v;
    }
    static bool exists(const QString &) { return true; }
    static int modeOf(const QString &path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
    }
    static QStringList messagesIn(const QString &path) {
        IniFile file(path);
        EXPECT_TRUE(file.refresh());
        QStringList messages;
        for (const QByteArray &section : file.sectionNames())
            messages << ReadAlarmSection(file, section).MessageAlarm;
        return messages;
    }
};

} // namespace

// alarms.ini is a folder: nothing can be saved all session. The alarm made
// goes into a file beside the store, readable by the user alone; the user
// is told where; the next start, with the store mended, offers it.
TEST_F(Rescue, AnAlarmTheStoreNeverTookIsKeptBesideItAndOfferedAtTheNextStart) {
    ASSERT_TRUE(QDir().mkpath(storePath()));
    {
        auto core = start();
        ASSERT_TRUE(core->alarms().AddFromForm(daily(QStringLiteral("Water the plants")), exists).done());
        core->Exit();
    }
    ASSERT_TRUE(QFileInfo(besideStore()).isFile());
    EXPECT_EQ(messagesIn(besideStore()), QStringList{"Water the plants"});
    EXPECT_EQ(modeOf(besideStore()), 0600);
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(QStringLiteral("Water the plants"))) << told[0].toStdString();
    EXPECT_TRUE(told[0].contains(besideStore())) << told[0].toStdString();

    ASSERT_TRUE(QDir(storePath()).removeRecursively());
    auto next = start();
    EXPECT_EQ(offered, QStringList{besideStore()});
}

// An alarm deleted again, or one whose change was saved after all, is not
// rescued; a session whose store took every change leaves no file.
TEST_F(Rescue, OnlyWhatTheStoreDidNotTakeIsKept) {
    {
        auto core = start();
        ASSERT_TRUE(core->alarms().AddFromForm(daily(QStringLiteral("Saved")), exists).done());
        core->Exit();
    }
    EXPECT_TRUE(told.isEmpty());
    EXPECT_TRUE(WaitingRescueFiles(RescueFolders(ProgramPaths::Build(dir.path()))).isEmpty());

    ASSERT_TRUE(QFile::remove(storePath()));
    ASSERT_TRUE(QDir().mkpath(storePath()));
    {
        auto core = start();
        const QString gone = core->alarms().AddFromForm(daily(QStringLiteral("Gone again")), exists).id;
        ASSERT_TRUE(core->alarms().AddFromForm(daily(QStringLiteral("Kept")), exists).done());
        ASSERT_TRUE(core->alarms().DeleteAlarm(gone).done());
        core->Exit();
    }
    EXPECT_EQ(messagesIn(besideStore()), QStringList{"Kept"});
}

// The store's folder does not take the file either (a folder already has
// its name; for a user other than root, the folder made read-only while
// the program runs): it goes into the cache folder, made for the user alone.
TEST_F(Rescue, WhenTheStoresFolderRefusesTheFileItGoesToTheCacheFolder) {
    ASSERT_TRUE(QDir().mkpath(storePath()));
    ASSERT_TRUE(QDir().mkpath(besideStore()));
    {
        auto core = start();
        ASSERT_TRUE(core->alarms().AddFromForm(daily(QStringLiteral("Call mum")), exists).done());
        core->Exit();
    }
    ASSERT_TRUE(QFileInfo(inCache()).isFile());
    EXPECT_EQ(messagesIn(inCache()), QStringList{"Call mum"});
    EXPECT_EQ(modeOf(QFileInfo(inCache()).absolutePath()), 0700);
    EXPECT_EQ(modeOf(inCache()), 0600);
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(inCache()));
    auto next = start();
    EXPECT_EQ(offered, QStringList{inCache()});
}

TEST_F(Rescue, ADataFolderMadeReadOnlyWhileRunning) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into a read-only folder";
    {
        auto core = start();
        ASSERT_TRUE(core->alarms().AddFromForm(daily(QStringLiteral("Before")), exists).done());
        ASSERT_TRUE(QFile::setPermissions(dataFolder(), QFile::ReadOwner | QFile::ExeOwner));
        ASSERT_TRUE(core->alarms().AddFromForm(daily(QStringLiteral("After")), exists).done());
        core->Exit();
    }
    EXPECT_EQ(messagesIn(inCache()), QStringList{"After"});
    EXPECT_EQ(messagesIn(storePath()), QStringList{"Before"});
}

// Nowhere takes the file: the user is told the alarms are lost, by name.
TEST_F(Rescue, WhenNothingTakesTheFileTheUserIsToldTheyAreLost) {
    ASSERT_TRUE(QDir().mkpath(storePath()));
    ASSERT_TRUE(QDir().mkpath(besideStore()));
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("cache"))));
    ASSERT_TRUE(QFile(dir.filePath(QStringLiteral("cache/Tikvane 6"))).open(QIODevice::WriteOnly));
    {
        auto core = start();
        ASSERT_TRUE(core->alarms().AddFromForm(daily(QStringLiteral("Dentist")), exists).done());
        core->Exit();
    }
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(QStringLiteral("\"Dentist\"")));
    EXPECT_TRUE(told[0].contains(QStringLiteral("lost")));
}
