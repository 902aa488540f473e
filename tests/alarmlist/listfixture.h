#pragma once
// Shared pieces of the alarm list tests: a fixed clock and locale, items
// made in one line, and a core with its collection on a private store.

#include "alarms/alarmfixture.h"
#include "alarmui/alarmlistview.h"
#include "app/appcore.h"
#include "app/localizer.h"
#include "app/runtimestrings.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tikvane::test {

// A Monday in June, before noon.
inline TDateTime ListNow() { return EncodeDateTime(2024, 6, 10, 9, 0); }

inline QLocale ListLocale() { return QLocale(QLocale::English, QLocale::UnitedKingdom); }

inline TItemData Item(const QString &id, TDateTime due, bool on = true, int type = atOnce,
                      const QString &message = QStringLiteral("Tea"), const QString &mask = QStringLiteral("0000000")) {
    TItemData d;
    d.id = id;
    d.dtTime = due;
    d.isOn = on;
    d.AlarmType = type;
    d.sInfo = message;
    d.sAlarmType = mask;
    d.IcoName = QStringLiteral("CLOCK");
    return d;
}

// A list on its own, 455 x 300, with the fixed clock and an English locale.
class ListViewTest : public ::testing::Test {
protected:
    FakeClock clock{ListNow()};
    TmmAlarmListView view;

    void SetUp() override {
        RuntimeStrings::resetToEnglish();
        view.setClock(clock);
        view.setFormatSettings(ListLocale(), 1);
        view.resize(455, 300);
    }
    // Ids in the order the list shows them.
    QStringList shown() const { return view.shownIds(); }
};

// The core with a collection on a private store and the given clock; the
// list view and whatever else a test adds bind to it.
class CoreTest : public ::testing::Test {
protected:
    QTemporaryDir program, config;
    FakeClock clock{ListNow()};
    RecordingWakeTimers wake;
    std::unique_ptr<AppCore> core;

    void SetUp() override {
        Localizer::instance().reset();
        RuntimeStrings::resetToEnglish();
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        qputenv("TIKVANE_COMMON_DIR", config.path().toUtf8());
        QDir().mkpath(program.filePath(QStringLiteral("Language")));
        core = std::make_unique<AppCore>(program.path(), AlarmPlatform{&clock, &wake, nullptr});
        QDir().mkpath(core->paths.DataFolder);
    }
    void TearDown() override {
        core.reset();
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("TIKVANE_COMMON_DIR");
        RuntimeStrings::resetToEnglish();
    }
    QString storePath() const { return core->paths.FileNameAlarms; }
    void writeStore(const QByteArray &bytes) { ASSERT_TRUE(WriteBytes(storePath(), bytes)); }

    static std::unique_ptr<TAlarmRecord> Once(const QString &id, TDateTime when, bool on = true) {
        auto r = std::make_unique<TAlarmRecord>();
        r->id = id;
        r->TypeAlarm = atOnce;
        r->isEnable = on;
        r->DateTimeAlarm = when;
        r->MessageAlarm = QStringLiteral("Alarm ") + id;
        return r;
    }
};

} // namespace tikvane::test
