/*
 * RecordingClock stands in for the clock component: each call appends its name to a shared
 * ClockCalls and copies its arguments there, so a test keeps the ClockCalls, hands the clock to
 * the code under test, and afterwards checks the order of ops and the arguments of the last
 * Restart. The ClockCalls is held by reference, so it must outlive the RecordingClock. MakeSkin
 * builds a skin folder on disk with a small ini and plain white images.
 */
#pragma once
// A clock component that records the calls it gets, and a skins folder
// laid out in a temporary directory.

#include "shell/clockcomponent.h"
#include "shell/clockoptions.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

namespace tikvane::test {

struct ClockCalls {
    // One entry per call, in the order the calls arrived; count matches the exact string, so a
    // misspelt op counts zero.
    std::vector<QString> ops;          // "SetClockTray30", "Restart", "RepainClock", "KillHooks"
    QString startPath;
    int startMode = 0;
    // Overwritten whole by each Restart; until the first Restart it keeps the TClockOptions
    // defaults.
    TClockOptions last;                // arguments of the last "Restart"
    // These two Restart arguments have no field in TClockOptions, so they are kept here; each
    // default is the opposite of its name, so a test can see whether a Restart delivered them.
    bool alwaysTrue = false, unusedFlag = true;
    int count(const QString &op) const { return int(std::count(ops.begin(), ops.end(), op)); }
};

class RecordingClock final : public IClockComponent {
public:
    explicit RecordingClock(ClockCalls &calls) : m_calls(calls) {}
    void SetClockTray30(QWidget *, int mode, const QString &skinPath) override {
        m_calls.ops.push_back(QStringLiteral("SetClockTray30"));
        m_calls.startMode = mode;
        m_calls.startPath = skinPath;
    }
    // Positional arguments map onto options: z1 and z2 go to showZone, zd1 and zd2 go to
    // showZoneDate, type goes to background and clickCal goes to clickShowsSystemCalendar.
    void Restart(QWidget *, const QString &skinPath, bool hour12, bool upTime, bool seconds, bool date,
                 bool alwaysTrue, bool week, bool unusedFlag, bool memory, bool z1, bool z2, bool zd1,
                 bool zd2, int type, quint32 color, int opacity, bool border, const QString &p1,
                 const QString &p2, int zone1, int zone2, int click, bool clickCal) override {
        m_calls.ops.push_back(QStringLiteral("Restart"));
        TClockOptions &o = m_calls.last;
        o.skinPath = skinPath; o.hour12 = hour12; o.upTime = upTime; o.seconds = seconds; o.date = date;
        o.week = week; o.memory = memory; o.showZone[0] = z1; o.showZone[1] = z2;
        o.showZoneDate[0] = zd1; o.showZoneDate[1] = zd2; o.background = type; o.color = color;
        o.opacity = opacity; o.border = border; o.prefix[0] = p1; o.prefix[1] = p2;
        o.zone[0] = zone1; o.zone[1] = zone2; o.click = click; o.clickShowsSystemCalendar = clickCal;
        m_calls.alwaysTrue = alwaysTrue;
        m_calls.unusedFlag = unusedFlag;
    }
    void RepainClock() override { m_calls.ops.push_back(QStringLiteral("RepainClock")); }
    void KillHooks(QWidget *) override { m_calls.ops.push_back(QStringLiteral("KillHooks")); }

private:
    ClockCalls &m_calls;
};

// Skins/<name>/ with the given files (each a tiny valid picture or ini).
inline void MakeSkin(const QString &skinsPath, const QString &name,
                     const QStringList &files = {"settings.ini", "symbols.bmp", "am.bmp", "pm.bmp"}) {
    // The path at 97 is built by plain concatenation, so skinsPath must end with a separator, e.g.
    // "/tmp/Skins/" + "new" + "/" + "am.bmp".
    QDir(skinsPath).mkpath(name);
    for (const QString &f : files) {
        const QString path = skinsPath + name + QLatin1Char('/') + f;
        if (f.endsWith(QLatin1String(".ini"))) {
            QFile ini(path);
            // ASSERT_TRUE inside a void helper returns from MakeSkin only, not from the calling
            // test.
            ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
            ini.write("[Skin]\nName=" + name.toUtf8() + "\n[Symbols]\nChars=0123456789:\n");
        } else {
            // symbols.bmp is 110 wide, ten pixels for each of the eleven Chars written in the ini;
            // preview.png is 200x40 and any other picture is 12x10. QImage::save picks the format
            // from the extension.
            QImage img(f == QLatin1String("symbols.bmp") ? 110 : (f == QLatin1String("preview.png") ? 200 : 12),
                       f == QLatin1String("preview.png") ? 40 : 10, QImage::Format_RGB32);
            img.fill(Qt::white);
            ASSERT_TRUE(img.save(path));
        }
    }
}

} // namespace tikvane::test
