// The program as a user meets it, on a private X server with a window
// manager, a panel and a compositor: the clock's right button opens the
// tray menu at the pointer, "Main Dialog..." shows the window, its pages
// answer clicks, OK saves, the close box hides without saving, a second
// start shows the window and ends with 255, "Exit" saves and ends with 0.
// With TIKVANE_SCREENSHOT_DIR set it photographs every page.

#include "alarms/alarmsection.h"
#include "common/datetime.h"
#include "common/inifile.h"
#include "shell/xsession.h"
#include "support/privateprogram.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>

using namespace tikvane;
using namespace tikvane::test;

namespace {

XSession *session = nullptr;

QRect geometryOf(const QString &id) { return XSession::geometryOf(id); }

// A menu is a window the window manager does not manage.
bool isPopup(const QString &id) {
    return XSession::run({"xwininfo", "-id", id}).contains(QRegularExpression("Override Redirect State:\\s*yes")) &&
           !XSession::run({"xdotool", "getwindowname", id}).contains("clock");
}

QStringList visibleWindows(const QStringList &search) {
    QStringList command{"xdotool", "search", "--onlyvisible"};
    command += search;
    return XSession::run(command, 10).split('\n', Qt::SkipEmptyParts);
}

bool waitFor(const std::function<bool()> &condition, int ms = 15000) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        if (condition())
            return true;
        QThread::msleep(100);
    }
    return condition();
}

void click(const QPoint &p, int button = 1) {
    XSession::run({"xdotool", "mousemove", QString::number(p.x()), QString::number(p.y()), "click",
                   QString::number(button)});
}

// The program in its own folders.

// A few alarms of every kind, some of them off, as a user's list looks.
void seedAlarms(const QString &storePath) {
    const QDateTime now = QDateTime::currentDateTime();
    const QDate today = now.date();
    auto at = [](const QDate &d, int h, int m) { return EncodeDateTime(d.year(), d.month(), d.day(), h, m); };
    struct Seed {
        quint8 type;
        const char *message;
        const char *icon;
        TDateTime due;
        bool on;
    };
    const Seed seeds[] = {
        {atOnce, "Call the dentist", "PHONE", FromQDateTime(now.addSecs(2 * 3600 + 600)), true},
        {atDaily, "Wake up, a new day", "SUN", at(today.addDays(1), 7, 0), true},
        {atHourly, "Stretch your legs", "GYM", FromQDateTime(now.addSecs(1800)), true},
        {atMonthly, "Pay the rent", "MONEY", at(today.addDays(12), 9, 0), true},
        {atAnnualy, "Mum's birthday", "CAKE", at(today.addDays(40), 10, 0), true},
        {atRegular, "Water the plants", "HOME", at(today.addDays(2), 18, 30), true},
        {atOnce, "Send the quarterly report", "WORK", at(today.addDays(-3), 16, 0), false},
        {atDaily, "Evening run", "RUN", at(today.addDays(1), 19, 0), false},
    };
    IniFile store(storePath);
    int id = 482913001;
    for (const Seed &seed : seeds) {
        TAlarmRecord r;
        r.id = QString::number(id++);
        r.isEnable = seed.on;
        r.TypeAlarm = seed.type;
        r.tDaily = QStringLiteral("1111100");
        r.tHourlyMin = 50;
        r.tRegular = 3;
        r.tRegularUnits = 3;
        r.DateTimeAlarm = seed.due;
        r.DateTimeReal = seed.due;
        r.tRegualarFromTime = seed.due;
        const DateTimeParts due = DecodeDateTime(seed.due);
        r.tDayofMonth = quint8(due.day);
        r.tAnnualyDay = quint8(due.day);
        r.tAnnualyMonth = quint8(due.month);
        r.MessageEnable = true;
        r.MessageAlarm = QLatin1String(seed.message);
        r.MessageIcon = QLatin1String(seed.icon);
        WriteAlarmSection(store, r);
    }
    store.flush();
}

int activePageSaved(const QString &settingsFile) {
    QFile f(settingsFile);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const auto m = QRegularExpression("ActivePage=(\\d+)").match(QString::fromUtf8(f.readAll()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

class MainWindowX11 : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = new QTemporaryDir;
        program = new PrivateProgram(*dir);
        // No wizard offer in the way of the clicks; the first run's page.
        QFile seed(program->settingsFile);
        ASSERT_TRUE(seed.open(QIODevice::WriteOnly));
        seed.write("[Options]\nisShowAlarmWizardMessage=0\nActivePage=5\nChimes=0\n");
        seed.close();
        seedAlarms(QFileInfo(program->settingsFile).absolutePath() + "/alarms.ini");
        running = program->start().release();
    }
    static void TearDownTestSuite() {
        if (running && running->state() != QProcess::NotRunning) {
            running->terminate();
            running->waitForFinished(10000);
        }
        delete running;
        delete program;
        delete dir;
    }

    static QRect clock() {
        QRect g;
        waitFor([&] {
            const QStringList ids = visibleWindows({"--name", "Tikvane clock"});
            g = ids.isEmpty() ? QRect() : geometryOf(ids.first());
            return g.width() > 10;
        }, 30000);
        return g;
    }
    static QString mainWindow() {
        for (const QString &id : visibleWindows({"--name", "^Tikvane$"}))
            if (geometryOf(id).size() == QSize(663, 462))
                return id;
        return {};
    }
    // The program's visible popup menu, near `near`, looked for up to `ms`.
    static QRect menuNear(const QPoint &near, int ms = 10000) {
        QRect found;
        waitFor([&] {
            for (const QString &id : visibleWindows({"--class", "tikvane"})) {
                const QRect g = geometryOf(id);
                if (g.adjusted(-2, -2, 2, 2).contains(near) && isPopup(id)) {
                    found = g;
                    return true;
                }
            }
            return false;
        }, ms);
        return found;
    }
    static QRect openTrayMenu() {
        const QPoint pointer = clock().center();
        click(pointer, 3);
        return menuNear(pointer);
    }
    static void showMainDialog() {
        const QRect menu = openTrayMenu();
        ASSERT_TRUE(menu.isValid()) << "no tray menu at the pointer";
        click(menu.topLeft() + QPoint(30, 14));   // "Main Dialog...", the first item
        ASSERT_TRUE(waitFor([] { return !mainWindow().isEmpty(); })) << "the main window did not show";
    }
    // Clicks the navigation item of a page (1 to 8).
    static void openPage(int page) {
        const QRect w = geometryOf(mainWindow());
        // On screen the sync page (9) comes before About (8), which stays last.
        const int row = page == 9 ? 8 : page == 8 ? 9 : page;
        const int y = row <= 3 ? 80 + (row - 1) * 28 : 204 + (row - 4) * 28;
        click(w.topLeft() + QPoint(80, y + 13));
        QThread::msleep(400);
    }
    static void shoot(const QString &name, const QRect &area) {
        const QString out = qEnvironmentVariable("TIKVANE_SCREENSHOT_DIR");
        if (out.isEmpty())
            return;
        QDir().mkpath(out);
        XSession::run({"/usr/bin/import", "-window", "root", "-crop",
                       QStringLiteral("%1x%2+%3+%4").arg(area.width()).arg(area.height()).arg(area.x()).arg(area.y()),
                       out + "/" + name + ".png"});
    }
    // The window with its frame.
    static QRect framed(const QRect &client) { return client.adjusted(-1, -20, 1, 1); }

    static QTemporaryDir *dir;
    static PrivateProgram *program;
    static QProcess *running;
};

QTemporaryDir *MainWindowX11::dir = nullptr;
PrivateProgram *MainWindowX11::program = nullptr;
QProcess *MainWindowX11::running = nullptr;

TEST_F(MainWindowX11, RightClickOnTheClockOpensTheTrayMenuAtThePointer) {
    ASSERT_TRUE(clock().isValid()) << "the clock never showed";
    const QPoint pointer = clock().center();
    click(pointer, 3);
    const QRect menu = menuNear(pointer);
    ASSERT_TRUE(menu.isValid());
    // Opened at the pointer: below or, this close to the screen's bottom,
    // above it, and moved sideways only as far as the screen's edge needs.
    const bool edgeAtPointer = std::abs(menu.top() - pointer.y()) <= 4 || std::abs(menu.bottom() - pointer.y()) <= 4;
    const bool besidePointer = menu.left() - 4 <= pointer.x() && pointer.x() <= menu.right() + 4;
    EXPECT_TRUE(edgeAtPointer && besidePointer)
        << "menu at " << menu.x() << "," << menu.y() << " " << menu.width() << "x" << menu.height() << " pointer at "
        << pointer.x() << "," << pointer.y();
    shoot("tray-menu", menu.united(clock()).adjusted(-20, -20, 20, 20));
    XSession::run({"xdotool", "key", "Escape"});
    EXPECT_TRUE(waitFor([&] { return !menuNear(pointer, 0).isValid(); }, 5000)) << "the menu stayed open: "
        << [&] { QString all; for (const QString &id : visibleWindows({"--class", "tikvane"})) { const QRect g = geometryOf(id); all += QStringLiteral("%1 %2,%3 %4x%5; ").arg(XSession::run({"xdotool", "getwindowname", id})).arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height()); } return all.toStdString(); }();
}

TEST_F(MainWindowX11, MiddleClickOnTheClockOpensTheQuickReminderMenu) {
    const QPoint pointer = clock().center();
    click(pointer, 2);
    const QRect menu = menuNear(pointer);
    ASSERT_TRUE(menu.isValid()) << "no quick-reminder menu at the pointer";
    // Its "In" sub-menu holds the same times as the tray menu's.
    XSession::run({"xdotool", "key", "Down", "Right"});
    QThread::msleep(500);
    shoot("middle-menu", QRect(menu.x() - 240, menu.y() - 20, menu.width() + 260, menu.height() + 40));
    XSession::run({"xdotool", "key", "Escape", "Escape"});
    EXPECT_TRUE(waitFor([&] { return !menuNear(pointer, 0).isValid(); }, 5000)) << "the menu stayed open";
}

TEST_F(MainWindowX11, MainDialogShowsTheWindowItsPagesAnswerAndOkSaves) {
    showMainDialog();
    const QRect window = geometryOf(mainWindow());
    const char *names[9] = {"all-alarms", "active-alarms", "inactive-alarms", "customizations",
                            "skins", "timezones", "atomic-clock", "about", "calendar-sync"};
    for (int page = 1; page <= 9; ++page) {
        openPage(page);
        XSession::run({"xdotool", "mousemove", "5", "5"});   // no hover marker in the picture
        QThread::msleep(300);
        shoot(QStringLiteral("mainwindow-%1-%2").arg(page).arg(names[page - 1]), framed(window));
    }
    openPage(6);
    click(window.topLeft() + QPoint(555 + 48, 423 + 15));   // OK
    EXPECT_TRUE(waitFor([] { return mainWindow().isEmpty(); })) << "OK did not hide the window";
    EXPECT_TRUE(waitFor([] { return activePageSaved(program->settingsFile) == 6; }, 5000))
        << "OK did not save the page shown";
}

TEST_F(MainWindowX11, TheCloseBoxHidesWithoutSaving) {
    showMainDialog();
    const QString id = mainWindow();
    openPage(8);
    const QByteArray before = [] { QFile f(program->settingsFile); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    XSession::run({"xdotool", "windowactivate", "--sync", id});
    XSession::run({"xdotool", "key", "--clearmodifiers", "alt+F4"});   // the window manager's close
    EXPECT_TRUE(waitFor([] { return mainWindow().isEmpty(); })) << "the close box did not hide the window";
    // A save queued by the close would run before the program answers a
    // later click: the tray menu opening and closing is that answer.
    ASSERT_TRUE(openTrayMenu().isValid()) << "the program stopped answering after the close box";
    XSession::run({"xdotool", "key", "Escape"});
    EXPECT_TRUE(waitFor([] { return !menuNear(clock().center(), 0).isValid(); }, 5000)) << "the menu stayed open";
    QFile f(program->settingsFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    EXPECT_EQ(running->state(), QProcess::Running);
}

TEST_F(MainWindowX11, ASecondStartShowsTheRunningCopysWindowAndEndsWith255) {
    ASSERT_TRUE(mainWindow().isEmpty());
    auto second = program->start();
    ASSERT_TRUE(second->waitForFinished(30000));
    EXPECT_EQ(second->exitCode(), 255);
    EXPECT_TRUE(waitFor([] { return !mainWindow().isEmpty(); })) << "the running copy's window did not show";
    EXPECT_EQ(running->state(), QProcess::Running);
}

TEST_F(MainWindowX11, ExitSavesAndEndsWithZero) {
    // The window shows page 8 (chosen before the close box), not saved yet.
    ASSERT_NE(activePageSaved(program->settingsFile), 8);
    const QRect menu = openTrayMenu();
    ASSERT_TRUE(menu.isValid());
    click(menu.bottomLeft() + QPoint(30, -14));   // "Exit", the last item
    ASSERT_TRUE(running->waitForFinished(30000)) << "Exit did not end the program";
    EXPECT_EQ(running->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(running->exitCode(), 0);
    EXPECT_EQ(activePageSaved(program->settingsFile), 8);
}

} // namespace

int main(int argc, char **argv) {
    ::testing::InitGoogleTest(&argc, argv);
    XSession x;
    session = &x;
    if (!x.startServer(1600, 1000) || !x.startWindowManager() || !x.startPanel()) {
        fprintf(stderr, "cannot start the X session (Xvfb, openbox, trayer)\n");
        return 1;
    }
    x.startCompositor();
    return RUN_ALL_TESTS();
}
