/*
 * Builds the main window the way the program does, over an AppCore whose settings, alarms and
 * servers files lie in a per-test temporary folder, with three labels standing in for the skins,
 * time-zone and atomic-clock pages. SetUp makes the core, points its paths at the folder, builds
 * the window, hands it the pages, then bindRecorders swaps every alarm-list binding and window
 * hook for a lambda that appends a line to calls. Tests read that log to check which requests the
 * window made and in what order. TearDown destroys the window before the core it was built over.
 */
#pragma once
// The main window made as the program makes it, with stand-in pages of the
// other subsystems and a recording alarm list, in private folders.

#include "app/appcore.h"
#include "language/languagefixture.h"
#include "mainwindow/frmclock.h"
#include "mainwindow/navigationpane.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Readable texts in failure messages.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace tikvane::test {

// What the window asked of the list and the other subsystems, in order.
struct Calls {
    // One string per request, oldest first; count matches whole strings only, so entries carrying
    // text, such as the ask lines, are found with filter instead.
    QStringList log;
    void operator()(const QString &call) { log << call; }
    int count(const QString &call) const { return int(log.count(call)); }
    void clear() { log.clear(); }
};

inline QString programFolder() { return QCoreApplication::applicationDirPath(); }

class MainWindowTest : public LanguageTest {
protected:
    void SetUp() override {
        LanguageTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        // Both flags are reset before the window exists so an exit request or language choice left
        // by an earlier test cannot reach this one.
        isExitRequested = false;
        isRussianUi = false;
        core = std::make_unique<AppCore>(programFolder());
        // The paths are replaced before the window is built, so anything it saves lands in this
        // test's own folder.
        core->paths.DataFolder = dir.path();
        core->paths.FileNameSettings = dir.filePath(QStringLiteral("settings.ini"));
        core->paths.FileNameAlarms = dir.filePath(QStringLiteral("alarms.ini"));
        core->paths.FileNameServers = dir.filePath(QStringLiteral("servers.ini"));
        window = std::make_unique<TfrmClock>(*core);
        for (const char *name : {"pnSkins", "pnTimeZone", "pnAtom"}) {
            pages << new QLabel(QLatin1String(name));
            pages.last()->setObjectName(QLatin1String(name));
        }
        window->setPages(pages[0], pages[1], pages[2]);
        bindRecorders();
    }
    void TearDown() override {
        // The window goes first because it was built over *core and must not outlive it.
        window.reset();
        core.reset();
        isExitRequested = false;
        isRussianUi = false;
        LanguageTest::TearDown();
    }

    void bindRecorders() {
        list = new QWidget;
        list->setObjectName(QStringLiteral("lvAlarmList"));
        AlarmListBinding b;
        b.view = list;
        b.setViewMode = [this](AlarmView v) { calls(QStringLiteral("view %1").arg(int(v))); };
        b.setWindowVisible = [this](bool v) { calls(v ? "list visible" : "list hidden"); };
        b.windowShown = [this] { calls("list refreshed and sorted"); };
        b.imgNewAlarmClick = [this] { calls("new"); };
        b.imgEditAlarmClick = [this] { calls("edit"); };
        b.imgRemoveAlarmClick = [this] { calls("remove"); };
        b.deleteKey = [this] { calls("delete key"); };
        b.hasSelection = [] { return true; };   // as if an alarm were selected: Edit and Remove act
        b.scrollBy = [this](int px) { calls(QStringLiteral("scroll %1").arg(px)); };
        window->bindAlarmList(std::move(b));
        // askYesNo returns answer, false unless a test sets it, so the wizard offer is declined by
        // default.
        MainWindowHooks &h = window->hooks;
        h.BuildSkinPreviews = [this](bool build) { calls(build ? "previews built" : "previews released"); };
        h.atomicPageOpened = [this] { calls("atomic cleared"); };
        h.showWizard = [this] { calls("wizard"); };
        h.openUrl = [this](const QUrl &url) { calls("open " + url.toString()); };
        h.askYesNo = [this](QWidget *, const QString &caption, const QString &text) {
            calls("ask " + caption + ": " + text);
            return answer;
        };
    }

    // The pages a user sees now, by object name.
    QStringList shownPages() const {
        QStringList shown;
        // A page with no widget is skipped, and visibility is judged against the window, so this
        // works while the window itself is hidden.
        for (int page : {1, 4, 5, 6, 7, 8})   // pages 1 to 3 share the list
            if (QWidget *w = window->page(page); w && w->isVisibleTo(window.get()))
                shown << w->objectName();
        return shown;
    }

    QTemporaryDir dir;
    std::unique_ptr<AppCore> core;
    std::unique_ptr<TfrmClock> window;
    QList<QWidget *> pages;
    QWidget *list = nullptr;
    Calls calls;
    // The reply every askYesNo call gives.
    bool answer = false;
};

} // namespace tikvane::test
