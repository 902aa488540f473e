// Two computers and a phone sharing alarms through a real CalDAV server
// (Radicale on loopback), and the faults a server can show.

#include "alarms/alarmengine.h"
#include "davpeers.h"
#include "fakedav.h"
#include "support/fakeclock.h"
#include "sync/syncstate.h"
#include "sync/synchroniser.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace tikvane;
using namespace tikvane::test;

namespace {

// One computer: its own data folder, engine and synchroniser.
struct Computer {
    QTemporaryDir folder;
    std::shared_ptr<AlarmService> alarms;
    std::unique_ptr<Synchroniser> sync;
    QStringList dismissed;

    Computer(const IClock &clock, const CalDavAccount &account) {
        alarms = MakeAlarmService(folder.filePath(QStringLiteral("alarms.ini")), AlarmPlatform{&clock, nullptr, nullptr});
        alarms->LoadAlarms();
        QObject::connect(alarms.get(), &AlarmService::alarmDismissed, [this](const QString &id) { dismissed << id; });
        restart(account);
    }
    // The program ends and starts again: only the files remain.
    void restart(const CalDavAccount &account) {
        sync.reset();
        sync = std::make_unique<Synchroniser>(*alarms, folder.path());
        sync->setChangeDelayMs(0);
        sync->setAccount(account);
    }
    // One synchronisation to its end; whether it went well.
    bool syncNow() {
        QSignalSpy spy(sync.get(), &Synchroniser::finished);
        sync->SyncNow();
        if (spy.isEmpty() && !spy.wait(120000))
            return false;
        return spy.first().at(0).toBool();
    }
    std::optional<TAlarmRecord> byMessage(const QString &message) const {
        for (const TAlarmRecord &r : alarms->List())
            if (r.MessageAlarm == message)
                return r;
        return std::nullopt;
    }
    QString log() const { return sync->log().lines().join(QLatin1Char('\n')); }
};

TAlarmRecord Weekdays(const QString &message) {
    TAlarmRecord r;
    r.TypeAlarm = atDaily;
    r.isEnable = true;
    r.tDaily = QStringLiteral("1111100");
    r.DateTimeAlarm = EncodeDateTime(2026, 6, 1, 7, 0);
    r.MessageAlarm = message;
    r.isEnableSound = true;
    r.SoundFileName = QStringLiteral("Beep.mp3");
    r.SoundVolume = 40;
    return r;
}

QJsonObject Shared(const TAlarmRecord &r) { return SyncValues(r, {}); }

class SharedAlarms : public ::testing::Test {
protected:
    QTemporaryDir serverFolder;
    std::unique_ptr<Radicale> server;
    FakeClock clock{EncodeDateTime(2026, 6, 10, 12, 0)};
    std::unique_ptr<Computer> a, b;
    QTemporaryDir scratch;

    void SetUp() override {
        server = std::make_unique<Radicale>(serverFolder.path());
        ASSERT_TRUE(server->start()) << "Radicale (python3-radicale) did not start";
        Phone({server->home().toString(), QStringLiteral("make-calendar"), QStringLiteral("alarms")});
        a = std::make_unique<Computer>(clock, account());
        b = std::make_unique<Computer>(clock, account());
    }
    CalDavAccount account() const { return CalDavAccount{server->calendar(), {}, {}, false}; }
    QString serverText() { return Phone({server->calendar().toString(), QStringLiteral("dump")}); }
    void phonePuts(const QByteArray &ics) {
        const QString path = scratch.filePath(QStringLiteral("phone.ics"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(ics);
        f.close();
        Phone({server->calendar().toString(), QStringLiteral("put"), path});
    }
};

} // namespace

TEST_F(SharedAlarms, TwoComputersAndAPhoneShareRingAndAnswerOnce) {
    const QString madeOnA = a->alarms->AddAlarm(Weekdays(QStringLiteral("Stand-up"))).id;
    ASSERT_TRUE(a->syncNow()) << a->sync->lastOutcome().text.toStdString();
    const QString onServer = serverText();
    EXPECT_TRUE(onServer.contains(QStringLiteral("RRULE:FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR"))) << onServer.toStdString();
    EXPECT_TRUE(onServer.contains(QStringLiteral("BEGIN:VALARM")));

    ASSERT_TRUE(b->syncNow()) << b->sync->lastOutcome().text.toStdString();
    const auto onB = b->byMessage(QStringLiteral("Stand-up"));
    ASSERT_TRUE(onB);
    EXPECT_EQ(Shared(*onB), Shared(*a->alarms->Find(madeOnA)));

    // The phone adds one event with a reminder and one without.
    phonePuts("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//phone//EN\r\nBEGIN:VEVENT\r\nUID:phone-1\r\n"
              "DTSTAMP:20260601T080000Z\r\nDTSTART:20260612T183000\r\nRRULE:FREQ=WEEKLY;BYDAY=FR\r\nSUMMARY:Choir\r\n"
              "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:Choir\r\nTRIGGER:-PT30M\r\nEND:VALARM\r\nEND:VEVENT\r\n"
              "END:VCALENDAR\r\n");
    phonePuts("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//phone//EN\r\nBEGIN:VEVENT\r\nUID:phone-2\r\n"
              "DTSTAMP:20260601T080000Z\r\nDTSTART:20260612T120000\r\nSUMMARY:Lunch\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    ASSERT_TRUE(a->syncNow());
    ASSERT_TRUE(b->syncNow());
    for (Computer *c : {a.get(), b.get()}) {
        EXPECT_EQ(c->alarms->Count(), 2);
        const auto choir = c->byMessage(QStringLiteral("Choir"));
        ASSERT_TRUE(choir);
        EXPECT_EQ(choir->TypeAlarm, atDaily);
        EXPECT_EQ(choir->tDaily, QStringLiteral("0000100"));
        EXPECT_EQ(DecodeDateTime(choir->DateTimeAlarm).hour, 18);
        EXPECT_EQ(DecodeDateTime(choir->DateTimeAlarm).minute, 0);
        EXPECT_TRUE(c->log().contains(QStringLiteral("Left untouched on the server: \"Lunch\""))) << c->log().toStdString();
    }
    EXPECT_TRUE(serverText().contains(QStringLiteral("SUMMARY:Lunch")));

    // Answered on B: acknowledged on the server, and A's popup is closed.
    const QString standUpOnB = b->byMessage(QStringLiteral("Stand-up"))->id;
    ASSERT_TRUE(b->alarms->Dismiss(standUpOnB).done());
    ASSERT_TRUE(b->syncNow());
    EXPECT_TRUE(serverText().contains(QStringLiteral("ACKNOWLEDGED:")));
    a->dismissed.clear();
    ASSERT_TRUE(a->syncNow());
    EXPECT_EQ(a->dismissed, QStringList{madeOnA});
    // Told once: the next run answers nothing again, and B does not hear its own answer back.
    ASSERT_TRUE(a->syncNow());
    b->dismissed.clear();
    ASSERT_TRUE(b->syncNow());
    EXPECT_EQ(a->dismissed, QStringList{madeOnA});
    EXPECT_TRUE(b->dismissed.isEmpty());
    EXPECT_EQ(a->alarms->Count(), 2);
    EXPECT_EQ(b->alarms->Count(), 2);
}

TEST_F(SharedAlarms, ChangesMadeWhileTheServerIsDownGoUpAfterARestart) {
    const QString id = a->alarms->AddAlarm(Weekdays(QStringLiteral("Before"))).id;
    ASSERT_TRUE(a->syncNow());
    ASSERT_TRUE(b->syncNow());
    server->stop();

    TAlarmRecord changed = *a->alarms->Find(id);
    changed.MessageAlarm = QStringLiteral("Changed offline");
    a->alarms->EditAlarm(changed);
    const QString added = a->alarms->AddAlarm(Weekdays(QStringLiteral("Made offline"))).id;
    EXPECT_FALSE(a->syncNow());
    EXPECT_TRUE(a->sync->lastOutcome().text.contains(QStringLiteral("cannot be reached"))) << a->sync->lastOutcome().text.toStdString();
    a->alarms->FlushStore();
    a->restart(account());

    ASSERT_TRUE(server->start());
    ASSERT_TRUE(a->syncNow()) << a->sync->lastOutcome().text.toStdString();
    ASSERT_TRUE(b->syncNow());
    EXPECT_TRUE(b->byMessage(QStringLiteral("Changed offline")));
    EXPECT_TRUE(b->byMessage(QStringLiteral("Made offline")));
    EXPECT_EQ(b->alarms->Count(), 2);
    EXPECT_TRUE(a->alarms->Find(added));
}

TEST_F(SharedAlarms, ChangesOnBothSidesAreMergedFieldByField) {
    const QString id = a->alarms->AddAlarm(Weekdays(QStringLiteral("Pills"))).id;
    ASSERT_TRUE(a->syncNow());
    ASSERT_TRUE(b->syncNow());
    const QString idOnB = b->byMessage(QStringLiteral("Pills"))->id;

    TAlarmRecord onA = *a->alarms->Find(id);
    onA.MessageAlarm = QStringLiteral("Pills, with water");
    a->alarms->EditAlarm(onA);
    TAlarmRecord onB = *b->alarms->Find(idOnB);
    onB.SoundVolume = 90;
    onB.tDaily = QStringLiteral("1111111");
    b->alarms->EditAlarm(onB);

    ASSERT_TRUE(a->syncNow());
    ASSERT_TRUE(b->syncNow()) << b->sync->lastOutcome().text.toStdString();   // its write meets A's: 412, merged
    EXPECT_TRUE(b->log().contains(QStringLiteral("merged")));
    ASSERT_TRUE(a->syncNow());
    for (Computer *c : {a.get(), b.get()}) {
        const auto r = c->byMessage(QStringLiteral("Pills, with water"));
        ASSERT_TRUE(r) << c->log().toStdString();
        EXPECT_EQ(r->SoundVolume, 90);
        EXPECT_EQ(r->tDaily, QStringLiteral("1111111"));
        EXPECT_EQ(c->alarms->Count(), 1);
    }

    // The same field on both: the later change wins.
    onA = *a->alarms->Find(id);
    onA.MessageAlarm = QStringLiteral("earlier");
    a->alarms->EditAlarm(onA);
    ASSERT_TRUE(a->syncNow());
    onB = *b->alarms->Find(idOnB);
    onB.MessageAlarm = QStringLiteral("later");
    b->alarms->EditAlarm(onB);
    ASSERT_TRUE(b->syncNow());
    ASSERT_TRUE(a->syncNow());
    EXPECT_EQ(a->alarms->Find(id)->MessageAlarm, QStringLiteral("later"));
    EXPECT_EQ(b->alarms->Find(idOnB)->MessageAlarm, QStringLiteral("later"));
}

TEST_F(SharedAlarms, ARemovalTravelsButNeverTakesAnAlarmChangedElsewhere) {
    const QString gone = a->alarms->AddAlarm(Weekdays(QStringLiteral("Gone"))).id;
    const QString kept = a->alarms->AddAlarm(Weekdays(QStringLiteral("Kept"))).id;
    ASSERT_TRUE(a->syncNow());
    ASSERT_TRUE(b->syncNow());
    ASSERT_EQ(b->alarms->Count(), 2);

    a->alarms->DeleteAlarm(gone);
    a->alarms->DeleteAlarm(kept);
    TAlarmRecord changed = *b->byMessage(QStringLiteral("Kept"));
    changed.SoundVolume = 77;
    b->alarms->EditAlarm(changed);
    ASSERT_TRUE(a->syncNow());
    ASSERT_TRUE(b->syncNow());
    EXPECT_FALSE(b->byMessage(QStringLiteral("Gone")));
    ASSERT_TRUE(b->byMessage(QStringLiteral("Kept")));
    ASSERT_TRUE(a->syncNow());
    const auto back = a->byMessage(QStringLiteral("Kept"));
    ASSERT_TRUE(back) << a->log().toStdString();
    EXPECT_EQ(back->SoundVolume, 77);
    EXPECT_FALSE(serverText().contains(QStringLiteral("SUMMARY:Gone")));
}

namespace {

class ServerFaults : public ::testing::Test {
protected:
    FakeClock clock{EncodeDateTime(2026, 6, 10, 12, 0)};
    FakeDav dav;
    std::unique_ptr<Computer> computer;

    QUrl calendar(const QString &host = QStringLiteral("127.0.0.1")) const {
        return QUrl(QStringLiteral("http://%1:%2/alice/alarms/").arg(host).arg(dav.port()));
    }
    void SetUp() override { computer = std::make_unique<Computer>(clock, CalDavAccount{calendar(), {}, {}, false}); }
};

QByteArray Listing(int count, const QByteArray &token = "t1") {
    QByteArray xml = "<?xml version=\"1.0\"?><d:multistatus xmlns:d=\"DAV:\">";
    for (int i = 0; i < count; ++i)
        xml += "<d:response><d:href>/alice/alarms/e" + QByteArray::number(i) +
               ".ics</d:href><d:propstat><d:prop><d:getetag>\"1\"</d:getetag></d:prop>"
               "<d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response>";
    return xml + "<d:sync-token>" + token + "</d:sync-token></d:multistatus>";
}

} // namespace

TEST_F(ServerFaults, AServerErrorIsToldInWordsAndNothingIsLost) {
    dav.answer = [](const DavRequest &) { return DavAnswer{503, "busy", {}}; };
    computer->alarms->AddAlarm(Weekdays(QStringLiteral("Mine")));
    EXPECT_FALSE(computer->syncNow());
    EXPECT_TRUE(computer->sync->lastOutcome().text.contains(QStringLiteral("(503)"))) << computer->sync->lastOutcome().text.toStdString();
    EXPECT_TRUE(computer->log().contains(QStringLiteral("Not synchronised")));
    EXPECT_EQ(computer->alarms->Count(), 1);
}

TEST_F(ServerFaults, AMalformedEventIsLeftAloneAndLogged) {
    dav.answer = [](const DavRequest &r) {
        if (r.body.contains("sync-collection"))
            return DavAnswer{207, Listing(1), {}};
        if (r.body.contains("calendar-multiget"))
            return DavAnswer{207, "<d:multistatus xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:caldav\"><d:response>"
                                  "<d:href>/alice/alarms/e0.ics</d:href><d:propstat><d:prop><d:getetag>\"1\"</d:getetag>"
                                  "<c:calendar-data>BEGIN:VCALENDAR\nBEGIN:VEVENT\nthis is not iCalendar\n</c:calendar-data>"
                                  "</d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response></d:multistatus>", {}};
        return DavAnswer{201, {}, {{"ETag", "\"2\""}}};
    };
    ASSERT_TRUE(computer->syncNow()) << computer->sync->lastOutcome().text.toStdString();
    EXPECT_EQ(computer->alarms->Count(), 0);
    EXPECT_TRUE(computer->log().contains(QStringLiteral("Left untouched on the server: /alice/alarms/e0.ics"))) << computer->log().toStdString();
    // Known now: not fetched again while it stays as it is.
    dav.requests.clear();
    ASSERT_TRUE(computer->syncNow());
    for (const DavRequest &r : dav.requests)
        EXPECT_FALSE(r.body.contains("calendar-multiget"));
}

TEST_F(ServerFaults, ARedirectToAnotherHostIsRefusedUnlessAllowed) {
    const QUrl elsewhere = calendar(QStringLiteral("localhost"));
    dav.answer = [&](const DavRequest &r) {
        if (r.path.startsWith("/alice/"))
            return DavAnswer{301, {}, {{"Location", elsewhere.toString().replace(QStringLiteral("/alice/"), QStringLiteral("/moved/")).toUtf8()}}};
        if (r.body.contains("sync-collection"))
            return DavAnswer{207, Listing(0), {}};
        return DavAnswer{201, {}, {{"ETag", "\"2\""}}};
    };
    EXPECT_FALSE(computer->syncNow());
    EXPECT_TRUE(computer->sync->lastOutcome().text.contains(QStringLiteral("another host (localhost)")))
        << computer->sync->lastOutcome().text.toStdString();
    for (const DavRequest &r : dav.requests)
        EXPECT_FALSE(r.path.startsWith("/moved/"));

    computer->sync->setAccount(CalDavAccount{calendar(), {}, {}, true});
    EXPECT_TRUE(computer->syncNow()) << computer->sync->lastOutcome().text.toStdString();
}

TEST_F(ServerFaults, AHugeCalendarIsReadOnlyUpToItsBound) {
    dav.answer = [](const DavRequest &r) {
        if (r.body.contains("sync-collection"))
            return DavAnswer{207, Listing(CalDavClient::kMaxItems + 500), {}};
        if (r.body.contains("calendar-multiget"))
            return DavAnswer{207, "<d:multistatus xmlns:d=\"DAV:\"/>", {}};
        return DavAnswer{201, {}, {}};
    };
    ASSERT_TRUE(computer->syncNow()) << computer->sync->lastOutcome().text.toStdString();
    EXPECT_TRUE(computer->log().contains(QStringLiteral("more than %1 events").arg(CalDavClient::kMaxItems)));
    int asked = 0;
    for (const DavRequest &r : dav.requests)
        asked += int(r.body.count("<d:href>"));
    EXPECT_EQ(asked, CalDavClient::kMaxItems);
}

TEST_F(ServerFaults, AServerThatNeverAnswersDoesNotHoldTheCaller) {
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    computer->sync->setAccount(CalDavAccount{QUrl(QStringLiteral("http://127.0.0.1:%1/cal/").arg(silent.serverPort())), {}, {}, false});
    computer->sync->SyncNow();
    EXPECT_TRUE(computer->sync->isRunning());   // returned at once, still waiting
    computer->sync.reset();                      // the program may end meanwhile
}

TEST_F(ServerFaults, APasswordIsNeverSentOverPlainHttpToAnotherMachine) {
    computer->sync->setAccount(CalDavAccount{QUrl(QStringLiteral("http://192.0.2.1/cal/")), QStringLiteral("alice"),
                                             QStringLiteral("secret"), false});
    EXPECT_FALSE(computer->syncNow());
    EXPECT_TRUE(computer->sync->lastOutcome().text.contains(QStringLiteral("https"))) << computer->sync->lastOutcome().text.toStdString();
    EXPECT_FALSE(computer->log().contains(QStringLiteral("secret")));
}

TEST(SyncMerge, FieldsChangedOnOneSideAreTakenFromItAndBothSidesFromTheLater) {
    const QJsonObject base{{"a", "1"}, {"b", "1"}, {"c", "1"}};
    const QJsonObject local{{"a", "2"}, {"b", "1"}, {"c", "3"}};
    const QJsonObject remote{{"a", "1"}, {"b", "4"}, {"c", "5"}};
    EXPECT_EQ(MergeSyncValues(base, local, remote, true), (QJsonObject{{"a", "2"}, {"b", "4"}, {"c", "5"}}));
    EXPECT_EQ(MergeSyncValues(base, local, remote, false), (QJsonObject{{"a", "2"}, {"b", "4"}, {"c", "3"}}));
    // Two answers: the later one, whichever side is later otherwise.
    const QJsonObject l{{"ACKNOWLEDGED", "2026-06-10T10:00:00Z"}}, r{{"ACKNOWLEDGED", "2026-06-10T09:00:00Z"}};
    EXPECT_EQ(MergeSyncValues({}, l, r, true), l);
}
