// The events that several windows listen to: every listener hears each
// change of the collection and each language switch, and listeners may
// connect before the collection exists.

#include "alarms/alarmfixture.h"
#include "app/appcore.h"
#include "app/language.h"
#include "language/languagefixture.h"

#include <QDir>
#include <QSignalSpy>

using namespace tikvane;
using namespace tikvane::test;

namespace {

// Builds a real AppCore over a temporary program folder and config folder, with a fake clock at
// 12:00 on 10 June and recording wake timers.
class CoreEvents : public LanguageTest {
protected:
    QTemporaryDir program, config;
    FakeClock clock{EncodeDateTime(2024, 6, 10, 12, 0)};
    RecordingWakeTimers wake;
    std::unique_ptr<AppCore> core;

    void SetUp() override {
        LanguageTest::SetUp();
        // The variables are set before the core is made, so its paths point into the temporary
        // folder and not into the user's own.
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        qputenv("TIKVANE_COMMON_DIR", config.path().toUtf8());
        QDir().mkpath(program.filePath(QStringLiteral("Language")));
        core = std::make_unique<AppCore>(program.path(), AlarmPlatform{&clock, &wake, nullptr});
    }
    void TearDown() override {
        // The core goes before the variables are unset and before the language fixture tears down.
        core.reset();
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("TIKVANE_COMMON_DIR");
        LanguageTest::TearDown();
    }
    std::unique_ptr<TAlarmRecord> onceAlarm(const QString &id) {
        auto r = std::make_unique<TAlarmRecord>();
        r->id = id;
        r->isEnable = true;
        // A time after the clock's now, so the alarm is still to come.
        r->DateTimeAlarm = clock.now() + 1.0;
        return r;
    }
};

// Two spies on each signal stand for two listeners; each must get its own copy of every event.
TEST_F(CoreEvents, TwoListenersBothHearAddedEditedAndDeletedAlarms) {
    // Both connect before start-up has made the collection.
    QSignalSpy listAdded(&core->alarms(), &AlarmService::alarmAdded), countersAdded(&core->alarms(), &AlarmService::alarmAdded);
    QSignalSpy listEdited(&core->alarms(), &AlarmService::alarmEdited), countersEdited(&core->alarms(), &AlarmService::alarmEdited);
    QSignalSpy listDeleted(&core->alarms(), &AlarmService::alarmDeleted), countersDeleted(&core->alarms(), &AlarmService::alarmDeleted);
    QSignalSpy loaded(&core->alarms(), &AlarmService::alarmsLoaded);
    // Loading an empty store still reports the load once.
    core->InitForControls();
    EXPECT_EQ(loaded.count(), 1);

    core->alarms().AddAlarm(*onceAlarm(QStringLiteral("7")));
    for (QSignalSpy *spy : {&listAdded, &countersAdded}) {
        ASSERT_EQ(spy->count(), 1);
        EXPECT_EQ(spy->at(0).at(0).value<AlarmEventData>().id, QStringLiteral("7"));
    }
    auto changed = onceAlarm(QStringLiteral("7"));
    changed->isEnable = false;
    core->alarms().EditAlarm(*changed);
    ASSERT_EQ(listEdited.count(), 1);
    ASSERT_EQ(countersEdited.count(), 1);
    // The edited event carries the new state, switched off.
    EXPECT_FALSE(countersEdited.at(0).at(0).value<AlarmEventData>().isOn);
    core->alarms().DeleteAlarm(QStringLiteral("7"));
    EXPECT_EQ(listDeleted.count(), 1);
    ASSERT_EQ(countersDeleted.count(), 1);
    // The deleted event carries only the id.
    EXPECT_EQ(countersDeleted.at(0).at(0).toString(), QStringLiteral("7"));
}

TEST_F(CoreEvents, StoredAlarmsReachEveryListenerBeforeTheLoadEnds) {
    ASSERT_TRUE(QDir().mkpath(core->paths.DataFolder));
    // Two stored sections, one of them switched off, with CRLF line ends: both still count as
    // added.
    ASSERT_TRUE(WriteBytes(core->paths.FileNameAlarms,
                           "[11]\r\nisUsed=1\r\nisEnable=1\r\n[12]\r\nisUsed=1\r\nisEnable=0\r\n"));
    QStringList first, second;
    QObject::connect(&core->alarms(), &AlarmService::alarmAdded, [&](const AlarmEventData &d) { first << d.id; });
    QObject::connect(&core->alarms(), &AlarmService::alarmAdded, [&](const AlarmEventData &d) { second << d.id; });
    int addedWhenLoaded = -1;
    // The count taken when the load is announced shows that every stored alarm was reported added
    // before the load ended.
    QObject::connect(&core->alarms(), &AlarmService::alarmsLoaded, [&] { addedWhenLoaded = int(first.size()); });
    core->InitForControls();
    EXPECT_EQ(first, QStringList({"11", "12"}));
    EXPECT_EQ(second, first);
    EXPECT_EQ(addedWhenLoaded, 2);
}

TEST_F(CoreEvents, TwoListenersBothHearALanguageSwitch) {
    writeBytes(program.filePath(QStringLiteral("Language/German.lng")), markerFile("[text]\nlng_Error=Fehler\n"));
    QStringList heard;
    QObject::connect(core.get(), &AppCore::languageApplied, [&] { heard << "title " + RuntimeStrings::text(lng_Error); });
    QObject::connect(core.get(), &AppCore::languageApplied, [&] { heard << "page " + RuntimeStrings::text(lng_Error); });
    LoadLanguageFile(*core, program.filePath(QStringLiteral("Language/German.lng")));
    // Listeners run in the order they connected, and each reads the new text, so the language must
    // be applied before the signal is emitted.
    EXPECT_EQ(heard, QStringList({"title Fehler", "page Fehler"})) << "listeners read the new texts";
}

} // namespace
