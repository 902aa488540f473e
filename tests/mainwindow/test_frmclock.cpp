// The main window: page switching, the one-time wizard offer, showing,
// hiding and closing, the keyboard and the wheel, the counters and the
// buttons of the alarm pages.

#include "app/language.h"
#include "mainwindowfixture.h"
#include "support/contrast.h"
#include "ui/picturebutton.h"
#include "ui/svgpicture.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QTest>
#include <QWheelEvent>

using namespace tikvane;
using namespace tikvane::test;

namespace {

// Adds two helpers: which fixed frame widgets are visible, and a wheel event sent to the window.
class FrmClockTest : public MainWindowTest {
protected:
    // A name the window lacks fails the test through EXPECT_NE; the order of the result follows
    // this loop, which the frame lists below must match.
    QStringList shownFrame() const {
        QStringList shown;
        for (const char *name : {"imgTop", "imgPanelOptions", "lbOptions", "imgAlarmTop", "lbViewAlarms", "imgAlarmDown",
                                 "imgNewAlarm", "imgEditAlarm", "imgRemoveAlarm", "pnAlarmLineLeft", "pnAlarmLineRight",
                                 "bAlarmWizard"}) {
            auto *w = window->findChild<QWidget *>(QLatin1String(name));
            EXPECT_NE(w, nullptr) << name;
            if (w && w->isVisibleTo(window.get()))
                shown << QLatin1String(name);
        }
        return shown;
    }
    // The event sits at local (50, 50) with a vertical angle delta; in the test below, wheel(-120)
    // is logged as "scroll 8" and wheel(120) as "scroll -8".
    void wheel(int delta) {
        QWheelEvent e(QPointF(50, 50), window->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(window.get(), &e);
    }
};

// The frame of the alarm pages 1 to 3 and of the settings pages 4 to 8, in shownFrame's order,
// since the lists are compared whole.
const QStringList kAlarmFrame = {"imgAlarmTop", "lbViewAlarms", "imgAlarmDown", "imgNewAlarm", "imgEditAlarm",
                                 "imgRemoveAlarm", "pnAlarmLineLeft", "pnAlarmLineRight", "bAlarmWizard"};
const QStringList kSettingsFrame = {"imgTop", "imgPanelOptions", "lbOptions"};

// All 64 pairs of the eight pages are tried, so no page leaves anything of its own shown on the
// next.
TEST_F(FrmClockTest, EachPageShowsItsOwnPartsAndNothingElse) {
    struct Case {
        int page;
        const char *shown;
        const char *text;      // the alarm header, or the settings page title
        const char *call;      // what the window asked on the way
    };
    const Case cases[] = {
        {1, "lvAlarmList", "ALL ALARMS", "view 0"},
        {2, "lvAlarmList", "ACTIVE ALARMS", "view 1"},
        {3, "lvAlarmList", "INACTIVE ALARMS", "view 2"},
        {4, "pnOptions", "Customizations", nullptr},
        {5, "pnSkins", "Skins", nullptr},
        {6, "pnTimeZone", "Time Zones", nullptr},
        {7, "pnAtom", "Atomic Clock", "atomic cleared"},
        {8, "pnAbout", "About", nullptr},
    };
    // Every order: from each page to each page.
    for (const Case &from : cases) {
        for (const Case &to : cases) {
            // The log is cleared between the two switches, so only the calls of the second count:
            // from 7 to 2 logs just "view 1".
            window->SwitchPanels(from.page);
            calls.clear();
            window->SwitchPanels(to.page);
            SCOPED_TRACE(testing::Message() << "from " << from.page << " to " << to.page);
            EXPECT_EQ(core->settings.ActivePage, to.page);
            EXPECT_EQ(shownPages(), QStringList{QLatin1String(to.shown)});
            const bool alarms = to.page <= 3;
            EXPECT_EQ(shownFrame(), alarms ? kAlarmFrame : kSettingsFrame);
            EXPECT_EQ((alarms ? window->lbViewAlarms : window->lbOptions)->text(), QLatin1String(to.text));
            EXPECT_EQ(calls.log, to.call ? QStringList{QLatin1String(to.call)} : QStringList{});
            // The marker sits one pixel above the item of the page.
            EXPECT_EQ(window->navigation()->imgSelected->y(), window->navigation()->item(to.page)->y() - 1);
            EXPECT_TRUE(window->navigation()->imgSelected->isVisibleTo(window.get()));
        }
    }
}

// Page 0, one past kPageCount, a negative and a large page each leave the time-zone page, the
// marker and the log as they were.
TEST_F(FrmClockTest, AnOutOfRangePageIsKeptAndChangesNothingElse) {
    window->SwitchPanels(6);
    const int marker = window->navigation()->imgSelected->y();
    for (int page : {0, TfrmClock::kPageCount + 1, -3, 100}) {
        calls.clear();
        window->SwitchPanels(page);
        EXPECT_EQ(core->settings.ActivePage, page);   // saved back unchanged
        EXPECT_EQ(shownPages(), QStringList{"pnTimeZone"});
        EXPECT_EQ(window->navigation()->imgSelected->y(), marker);
        EXPECT_TRUE(calls.log.isEmpty());
    }
}

// The window must be active for the clicks and keys to reach the items; each page is first left
// for another one (8 before page 1, otherwise 1) so the click is what opens it.
TEST_F(FrmClockTest, NavigationItemsOpenTheirPagesByMouseAndKeyboard) {
    window->ShowMainWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    for (int page = 1; page <= 8; ++page) {
        window->SwitchPanels(page == 1 ? 8 : 1);
        QTest::mouseClick(window->navigation()->item(page), Qt::LeftButton);
        EXPECT_EQ(core->settings.ActivePage, page);
    }
    NavigationItem *skins = window->navigation()->item(5);
    skins->setFocus();
    QTest::keyClick(skins, Qt::Key_Down);
    EXPECT_TRUE(window->navigation()->item(6)->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(core->settings.ActivePage, 6);
    // Up moves focus from 6 back to 5, and Space opens it like Return.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(core->settings.ActivePage, 5);
}

// Entering an item shows the hover shape one pixel above it; leaving hides it again.
TEST_F(FrmClockTest, HoverMarkerFollowsTheMouse) {
    window->show();
    NavigationItem *item = window->navigation()->item(3);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(item, &enter);
    EXPECT_TRUE(window->navigation()->ShapeSelect->isVisible());
    EXPECT_EQ(window->navigation()->ShapeSelect->y(), item->y() - 1);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(item, &leave);
    EXPECT_FALSE(window->navigation()->ShapeSelect->isVisible());
}

// The offer needs the window shown, page 1 or 2, and the setting still set; it is asked at most
// once.
TEST_F(FrmClockTest, WizardIsOfferedOnceOnlyOnPagesOneAndTwoWhileShown) {
    window->SwitchPanels(1);   // start-up switches while hidden: no offer
    window->SwitchPanels(2);
    EXPECT_TRUE(core->settings.isShowAlarmWizardMessage);
    EXPECT_EQ(calls.log.filter("ask").size(), 0);

    window->ShowMainWindow();
    window->SwitchPanels(3);
    EXPECT_EQ(calls.log.filter("ask").size(), 0) << "page 3 never offers";
    calls.clear();
    window->SwitchPanels(2);
    // The view change comes before the question, and the question's caption and text are recorded
    // whole.
    EXPECT_EQ(calls.log, (QStringList{"view 1", "ask Tikvane: Hello.\nCan I help you fill out the list of reminders?"}));
    EXPECT_FALSE(core->settings.isShowAlarmWizardMessage);   // cleared though the answer was No
    window->SwitchPanels(1);
    window->SwitchPanels(2);
    EXPECT_EQ(calls.log.filter("ask").size(), 1);
    EXPECT_EQ(calls.count("wizard"), 0);
}

// A Yes to the offer, made by showing the window and opening page 1, starts the wizard once.
TEST_F(FrmClockTest, YesToTheOfferOpensTheWizard) {
    answer = true;
    window->ShowMainWindow();
    window->SwitchPanels(1);
    EXPECT_EQ(calls.count("wizard"), 1);
}

// OK saves and hides; the close box and Escape hide without saving and refuse the close; only with
// an exit requested does close succeed.
TEST_F(FrmClockTest, OkSavesAndHidesTheCloseBoxOnlyHides) {
    int saves = 0;
    core->hooks.SaveSettings = [&] { ++saves; };
    window->ShowMainWindow();
    calls.clear();
    QTest::mouseClick(window->imgbuttonOk, Qt::LeftButton);
    EXPECT_EQ(saves, 1);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(calls.log, QStringList{"list hidden"});

    window->ShowMainWindow();
    // mid(1) skips the "list hidden" left from the OK click, which was not cleared.
    EXPECT_EQ(calls.log.mid(1), (QStringList{"list refreshed and sorted", "previews built", "list visible"}));
    calls.clear();
    // close() returns false because the close is refused and the window only hides.
    EXPECT_FALSE(window->close());   // the close box
    EXPECT_EQ(saves, 1);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(calls.log, (QStringList{"previews released", "list hidden"}));

    // Escape is the close box.
    window->ShowMainWindow();
    QTest::keyClick(window->imgbuttonOk, Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(saves, 1);

    // When the program ends the window really closes.
    window->ShowMainWindow();
    // The flag is reset in TearDown, so setting it here cannot reach other tests.
    isExitRequested = true;
    EXPECT_TRUE(window->close());
}

// OnTop is read only when the window is shown, so a change while shown waits until after a hide.
TEST_F(FrmClockTest, AlwaysOnTopTakesEffectAtTheNextShowing) {
    core->settings.OnTop = true;
    window->ShowMainWindow();
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    core->settings.OnTop = false;   // the check box changed while shown
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    window->hide();
    window->ShowMainWindow();
    EXPECT_FALSE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(FrmClockTest, DeleteActsOnlyOnAlarmPagesTheWheelScrollsOnAny) {
    for (int page = 1; page <= 8; ++page) {
        window->SwitchPanels(page);
        calls.clear();
        // A key release is sent, so the window reacts to Delete on release; it reaches the list
        // only on pages 1 to 3.
        QTest::keyRelease(window.get(), Qt::Key_Delete);
        EXPECT_EQ(calls.count("delete key"), page <= 3 ? 1 : 0) << page;
        wheel(-120);
        wheel(120);
        EXPECT_EQ(calls.log.filter("scroll"), (QStringList{"scroll 8", "scroll -8"})) << page;
    }
}

// Delete pressed and released in the list itself is left to the list; the same key on the New
// button reaches the window's delete handler once.
TEST_F(FrmClockTest, DeleteInTheListIsTheListsOwn) {
    window->ShowMainWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->SwitchPanels(1);
    list->setFocusPolicy(Qt::StrongFocus);
    list->setFocus();
    ASSERT_TRUE(list->hasFocus());
    calls.clear();
    QTest::keyClick(list, Qt::Key_Delete);   // press and release in the list
    EXPECT_EQ(calls.count("delete key"), 0);
    window->imgNewAlarm->setFocus();
    QTest::keyClick(window->imgNewAlarm, Qt::Key_Delete);
    EXPECT_EQ(calls.count("delete key"), 1);
}

// Each button and each entry of the extra menu reaches its own binding or hook; the export and
// import hooks count only when given the window as parent.
TEST_F(FrmClockTest, ButtonsAndTheExtraMenuReachTheList) {
    int exports = 0, imports = 0;
    window->hooks.pmiExportAlarmsClick = [&](QWidget *parent) { exports += parent == window.get(); };
    window->hooks.pmiImportAlarmsClick = [&](QWidget *parent) { imports += parent == window.get(); };
    window->ShowMainWindow();
    window->SwitchPanels(3);
    calls.clear();
    for (PictureButton *b : {window->imgNewAlarm, window->imgEditAlarm, window->imgRemoveAlarm})
        QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_EQ(calls.log, (QStringList{"new", "edit", "remove"}));

    QTest::mouseClick(window->bAlarmWizard, Qt::LeftButton);
    EXPECT_TRUE(window->pmAlarmExtra->isVisible());
    // The menu is closed before its actions are triggered directly.
    window->pmAlarmExtra->close();
    window->pmiWizardAlarms->trigger();
    window->pmiExportAlarms->trigger();
    window->pmiImportAlarms->trigger();
    EXPECT_EQ(calls.count("wizard"), 1);
    EXPECT_EQ(exports, 1);
    EXPECT_EQ(imports, 1);
}

// Counters show the three counts; a counter is at least 30 wide, grows for 12345 while keeping its
// right edge, and a count of 0 keeps the width of 30.
TEST_F(FrmClockTest, CountersShowTheListsCountsAndGrowForLongNumbers) {
    window->setCounts(12, 7, 5);
    NavigationPane *pane = window->navigation();
    EXPECT_EQ(pane->lbCount[0]->text(), "12");
    EXPECT_EQ(pane->lbCount[1]->text(), "7");
    EXPECT_EQ(pane->lbCount[2]->text(), "5");
    const int rightEnd = pane->imgCount[0]->geometry().right();
    window->setCounts(12345, 12345, 0);
    EXPECT_GT(pane->imgCount[0]->width(), 30);
    EXPECT_GE(pane->imgCount[0]->width(), pane->lbCount[0]->fontMetrics().horizontalAdvance("12345"));
    EXPECT_EQ(pane->imgCount[0]->geometry().right(), rightEnd);
    EXPECT_EQ(pane->imgCount[2]->width(), 30);
}

// The link is passed to the openUrl hook, which the fixture records as "open" and the address.
TEST_F(FrmClockTest, LikeUsOpensTheMakersPage) {
    window->lbLikeUsClick();
    EXPECT_EQ(calls.log, QStringList{"open " + QLatin1String(kMakersNewsPage)});
}

// LayoutWindows alone sets the window's size and the pages' places but shows no page, no frame and
// not the window itself.
TEST_F(FrmClockTest, StartUpLayoutHidesEveryPageUntilTheSavedOneIsShown) {
    window->LayoutWindows();
    EXPECT_TRUE(shownPages().isEmpty());
    EXPECT_TRUE(shownFrame().isEmpty());
    EXPECT_EQ(window->size(), QSize(663, 462));
    EXPECT_EQ(window->page(5)->geometry().topLeft(), QPoint(200, 70));
    EXPECT_FALSE(window->isVisible());
}

} // namespace

namespace {

// One version, the build's: the About page says what `tikvane --version`
// and the package say, even after a language file that names another.
TEST_F(FrmClockTest, AboutPageNamesTheBuildsVersionWhateverTheLanguageFileSays) {
    // The expected name is built at compile time from the build's version macro.
    const QString expected = QStringLiteral("Tikvane " TIKVANE_VERSION);
    auto *name = window->findChild<QLabel *>(QStringLiteral("lbTikvane"));
    auto *shadow = window->findChild<QLabel *>(QStringLiteral("lbTikvaneShadow"));
    ASSERT_NE(name, nullptr);
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(name->text(), expected);
    EXPECT_EQ(shadow->text(), expected);

    // The language file names another version for both labels; after loading it the labels must
    // still show the build's version.
    const QString file = dir.filePath(QStringLiteral("Old.lng"));
    writeBytes(file, markerFile("[TfrmClock]\r\nlbTikvane.Caption=Tikvane 5.9\r\nlbTikvaneShadow.Caption=Tikvane 5.9\r\n"));
    LoadLanguageFile(*core, file);
    EXPECT_EQ(name->text(), expected);
    EXPECT_EQ(shadow->text(), expected);
}

} // namespace

namespace {

// Every text of every page, the navigation and its counters reaches 4.5:1
// against what it is drawn on, measured on the window as drawn.
TEST_F(FrmClockTest, EveryTextOfEveryPageReachesAAContrast) {
    // The window is shown so grab draws it as the user would see it; events are processed after
    // each switch so the page is laid out first.
    window->show();
    int checked = 0;
    for (int page = 1; page <= TfrmClock::kPageCount; ++page) {
        window->SwitchPanels(page);
        QApplication::processEvents();
        for (QLabel *label : window->findChildren<QLabel *>()) {
            if (!label->isVisibleTo(window.get()) || label->text().isEmpty() || pages.contains(label))
                continue;
            // Measured on a fresh picture a few times: on a loaded machine a
            // picture taken while the page still settles can catch the text
            // on what lay there before; a colour that is too light fails
            // every time. Up to two seconds: a full test run loads both cores.
            TextContrast text;
            // The first attempt takes no wait; text keeps the last measurement, so a failure
            // reports the colours of the final picture.
            for (int attempt = 0; attempt < 40; ++attempt) {
                if (attempt > 0)
                    QTest::qWait(50);
                const QImage shot = window->grab().toImage();
                const qreal ratio = shot.devicePixelRatio();
                // The grab is in device pixels, so the label's rectangle in window coordinates is
                // scaled: at ratio 2, a 100×20 label at (10, 5) is measured as 200×40 at (20, 10).
                text = MeasureText(shot, QRect(label->mapTo(window.get(), QPoint(0, 0)) * ratio, label->size() * ratio));
                if (text.ratio >= kMinimumTextContrast)
                    break;
            }
            EXPECT_GE(text.ratio, kMinimumTextContrast)
                << "page " << page << ": " << label->objectName().toStdString() << " \""
                << label->text().toStdString() << "\" " << text.ink.name().toStdString() << " on "
                << text.background.name().toStdString();
            ++checked;
        }
    }
    // At least ten labels a page on average must have been measured, so a loop that skipped every
    // label cannot pass.
    EXPECT_GE(checked, 8 * 10) << "the labels were measured";
}

} // namespace
