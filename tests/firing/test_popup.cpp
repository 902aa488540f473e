// The popup as a real window (offscreen): its controls, the snooze menu,
// the slide-in, the answers and its own end.

#include "app/language.h"
#include "app/runtimestrings.h"
#include "firing/onalarm.h"
#include "resources/alarmicons.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include "support/contrast.h"
#include "support/manualtimers.h"
#include "waitfor.h"

namespace tikvane::test {
namespace {

// Records one call of FOnAlarmPressOk: the alarm id, the state of the delete box, the snooze in
// minutes, and an optional absolute time, which stays empty when a minute delay was chosen.
struct Answer {
    QString id;
    bool isDelete = false;
    int minutes = 0;
    std::optional<TDateTime> at;
};

// Each test starts with a popup on the default constructor and listeners already attached, so
// answers and edits hold every callback in the order it arrived.
class PopupTest : public ::testing::Test {
protected:
    // Only popups built through onManualTime run on these timers; their slide, fade, focus check
    // and end move only when advance is called.
    ManualTimers timers;
    // A QPointer becomes null once the popup destroys itself, which the fade test checks; deleting
    // its null data() then does nothing.
    QPointer<TfrmOnAlarm> popup = new TfrmOnAlarm();
    QList<Answer> answers;
    QStringList edits;

    // Strings are reset before the popup shows any caption, so a language loaded by an earlier
    // test cannot leak into this one.
    void SetUp() override {
        RuntimeStrings::resetToEnglish();
        listen();
    }
    // A popup whose slide, fade and end run on time moved on by hand.
    void onManualTime() {
        // The old popup goes first, and listen runs again because the callbacks belonged to the
        // deleted object.
        delete popup.data();
        popup = new TfrmOnAlarm(timers);
        listen();
    }
    void listen() {
        popup->FOnAlarmPressOk = [this](TfrmOnAlarm *, const QString &id, bool del, int min,
                                        std::optional<TDateTime> at) { answers << Answer{id, del, min, at}; };
        popup->FOnAlarmPressEdit = [this](TfrmOnAlarm *, const QString &id) { edits << id; };
    }
    // After a popup has ended itself, popup.data() is null here and the delete does nothing.
    void TearDown() override {
        delete popup.data();
        RuntimeStrings::resetToEnglish();
    }
    // The id "4711" and the message text are fixed; the tests compare answers and the message box
    // against them.
    void show(bool isDelete = false, bool isMissed = false, const QString &icon = QStringLiteral("CLOCK")) {
        popup->ShowOnAlarm(QStringLiteral("4711"), QStringLiteral("Take the cake out"), icon, isDelete, isMissed);
    }
    // Looks a child up by object name and records a failure naming it when it is absent.
    template <typename T>
    T *control(const char *name) {
        T *c = popup->findChild<T *>(QLatin1String(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    QString text(const char *button) { return control<QPushButton>(button)->text(); }
    // Triggering the action stands in for a click on that item of the snooze menu.
    void choose(const char *item) { control<QAction>(item)->trigger(); }
};

TEST_F(PopupTest, IsASmallBorderlessTopmostWindowThatDoesNotTakeTheKeyboard) {
    show();
    EXPECT_EQ(popup->objectName(), "TfrmOnAlarm");
    // The slide test computes its resting point from this same 377 by 250 size.
    EXPECT_EQ(popup->size(), QSize(377, 250));
    EXPECT_TRUE(popup->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(popup->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(popup->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_EQ(popup->parentWidget(), nullptr);
    for (const char *name : {"ShapeTop", "imgIco", "lbAlarmInfo", "imgClose", "mmMessage", "bEdit", "chbDelete",
                             "bRemindLater", "bOK", "pmRemindLater", "TimerShow", "TimerDestroy"})
        EXPECT_NE(popup->findChild<QObject *>(QLatin1String(name)), nullptr) << name;
    EXPECT_EQ(control<QPlainTextEdit>("mmMessage")->toPlainText(), "Take the cake out");
    EXPECT_TRUE(control<QPlainTextEdit>("mmMessage")->isReadOnly());
    EXPECT_EQ(text("bRemindLater"), "Remind me later");
    EXPECT_EQ(control<QCheckBox>("chbDelete")->text(), "Delete");
    EXPECT_EQ(text("bOK"), "OK");
}

TEST_F(PopupTest, MissedAlarmIsMarkedInTheBand) {
    show(false, true);
    EXPECT_EQ(control<QLabel>("lbAlarmInfo")->text(), "MISSED ALARM!");
    // The replacement popup has no listeners attached; this test reads only its band and the
    // delete box.
    delete popup.data();
    popup = new TfrmOnAlarm();
    show(true, false);
    EXPECT_EQ(control<QLabel>("lbAlarmInfo")->text(), "");
    // With isDelete true, the box starts checked, and the band stays empty because the alarm is
    // not missed.
    EXPECT_TRUE(control<QCheckBox>("chbDelete")->isChecked());
}

TEST_F(PopupTest, MissedAlarmBandIsTranslatable) {
    // Language files are read from the Language folder beside the test executable.
    LoadRuntimeStrings(QCoreApplication::applicationDirPath() + QStringLiteral("/Language/German.lng"));
    show(false, true);
    EXPECT_EQ(control<QLabel>("lbAlarmInfo")->text(), "VERPASSTER WECKER!");
    // Every shipped wording fits the band's label in the label's own font.
    QLabel *band = control<QLabel>("lbAlarmInfo");
    // Polishing first makes the style's font apply, so the measured widths use the font the band
    // is really drawn in.
    band->ensurePolished();
    for (const char *file : {"English.lng", "German.lng", "Russian.lng"}) {
        LoadRuntimeStrings(QCoreApplication::applicationDirPath() + QStringLiteral("/Language/") + QLatin1String(file));
        // When a file lacks the phrase, the English wording is measured instead.
        const QString text = RuntimeStrings::phraseOr(lng_Missed_Alarm, {}, QStringLiteral("MISSED ALARM!"));
        EXPECT_LE(band->fontMetrics().horizontalAdvance(text), band->contentsRect().width()) << file;
    }
    // Strings are reset and English is loaded again, and a new popup is built, because the band
    // text is fixed when the popup is shown.
    RuntimeStrings::resetToEnglish();
    LoadRuntimeStrings(QCoreApplication::applicationDirPath() + QStringLiteral("/Language/English.lng"));
    delete popup.data();
    popup = new TfrmOnAlarm();
    show(false, true);
    EXPECT_EQ(control<QLabel>("lbAlarmInfo")->text(), "MISSED ALARM!");
    RuntimeStrings::resetToEnglish();
}

// Shown without the keyboard; taken once the user has not typed for a
// second, never while typing goes on. Then Enter answers OK and Escape the
// close mark.
TEST_F(PopupTest, TakesTheKeyboardOnlyAfterASecondWithoutInputThenEnterAnswers) {
    // On manual time, the focus check fires only when the test advances the timers.
    onManualTime();
    qint64 idle = 0;
    int asked = 0;
    popup->inputIdleMs = [&idle] { return std::optional<qint64>(idle); };
    // The hook counts each request and then really takes the keyboard, so the popup can become
    // active below.
    popup->takeKeyboard = [&] {
        ++asked;
        popup->TakeKeyboardNow();
    };
    show();
    // Each idle value is below 1000 ms, and 999 is just under it: a tick at any of them must not
    // ask.
    for (qint64 typing : {0, 150, 600, 999}) {
        idle = typing;
        timers.advance(TfrmOnAlarm::kFocusCheckMs);
        EXPECT_EQ(asked, 0) << "idle " << typing << " ms";
    }
    // An idle time of exactly 1000 ms is enough, so the one-second threshold is inclusive.
    idle = 1000;
    timers.advance(TfrmOnAlarm::kFocusCheckMs);
    EXPECT_EQ(asked, 1);
    // Ten more checks with the same idle time show that the request is made only once.
    timers.advance(10 * TfrmOnAlarm::kFocusCheckMs);
    EXPECT_EQ(asked, 1) << "asked once";
    // Activation passes through the window system, so the test waits instead of checking at once.
    ASSERT_TRUE(waitFor([&] { return popup->isActiveWindow(); }, 5000));
    EXPECT_EQ(QApplication::focusWidget(), control<QPushButton>("bOK"));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(answers.size(), 1);
    EXPECT_EQ(answers[0].id, "4711");
    EXPECT_TRUE(popup->isClosing());
}

// However long the user types, an answered popup asks for nothing.
TEST_F(PopupTest, AnAnsweredPopupNeverAsksForTheKeyboard) {
    // The first check would otherwise qualify at 5000 ms idle, but OK has already answered the
    // popup by then.
    onManualTime();
    int asked = 0;
    popup->inputIdleMs = [] { return std::optional<qint64>(0); };
    popup->takeKeyboard = [&] { ++asked; };
    show();
    control<QPushButton>("bOK")->click();
    popup->inputIdleMs = [] { return std::optional<qint64>(5000); };
    timers.advance(TfrmOnAlarm::kFocusCheckMs);
    EXPECT_EQ(asked, 0);
}

TEST_F(PopupTest, EscapeAnswersLikeTheCloseMark) {
    onManualTime();
    // At 5000 ms idle the first check takes the keyboard; the popup's own takeKeyboard hook is
    // left in place.
    popup->inputIdleMs = [] { return std::optional<qint64>(5000); };
    // The delete box starts checked, so the answer shows whether Escape carries the box's choice.
    show(true);
    timers.advance(TfrmOnAlarm::kFocusCheckMs);
    ASSERT_TRUE(waitFor([&] { return popup->isActiveWindow(); }, 5000));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_EQ(answers.size(), 1);
    EXPECT_TRUE(answers[0].isDelete) << "the box's choice holds, as with OK";
    EXPECT_TRUE(popup->isClosing());
}

// The band of a missed alarm gives its due time on a second line; one on
// time shows neither.
TEST_F(PopupTest, MissedAlarmBandTellsTheDueTime) {
    // Shown in the system's 12- or 24-hour form, as the list and the clock
    // show times, whatever form the language shown would take.
    const QLocale shown;
    // The default locale changes only around the show and is restored after it. Due at 19:30 and
    // shown at 21:00, the alarm is 90 minutes late.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    popup->setDueTime(EncodeDateTime(2024, 6, 10, 19, 30), EncodeDateTime(2024, 6, 10, 21, 0));
    show(false, true);
    QLocale::setDefault(shown);
    QLabel *due = control<QLabel>("lbDueTime");
    EXPECT_TRUE(due->isVisible());
    // A short time format that contains "ap" means the system uses the 12-hour form.
    const bool twelveHours = QLocale::system().timeFormat(QLocale::ShortFormat).contains(QLatin1String("ap"), Qt::CaseInsensitive);
    EXPECT_EQ(due->text().contains(QLatin1String("PM")), twelveHours) << due->text().toStdString();
    EXPECT_TRUE(due->text().startsWith(QLatin1String("at "))) << due->text().toStdString();
    EXPECT_FALSE(due->text().contains(QLatin1String(":00"))) << "no seconds";
    EXPECT_EQ(control<QLabel>("lbAlarmInfo")->text(), "MISSED ALARM!");
    EXPECT_LE(due->fontMetrics().horizontalAdvance(due->text()), due->contentsRect().width());
    EXPECT_FALSE(due->geometry().intersects(control<QLabel>("lbAlarmInfo")->geometry()));

    delete popup.data();
    popup = new TfrmOnAlarm();
    // Due and shown times are only two seconds apart and the alarm is not missed, so the due-time
    // label stays hidden.
    popup->setDueTime(EncodeDateTime(2024, 6, 10, 19, 30), EncodeDateTime(2024, 6, 10, 19, 30, 2));
    show(false, false);
    EXPECT_FALSE(control<QLabel>("lbDueTime")->isVisible());
}

// Every text of the popup reaches 4.5:1 against what it is drawn on.
TEST_F(PopupTest, EveryTextReachesAAContrast) {
    // Giving a due time makes lbDueTime visible, so its colours are measured as well.
    popup->setDueTime(EncodeDateTime(2024, 6, 10, 7, 30), EncodeDateTime(2024, 6, 10, 9, 0));
    show(false, true);
    QApplication::processEvents();
    const QImage shot = popup->grab().toImage();
    // Widget rectangles are in logical pixels; scaling them by the image's pixel ratio makes them
    // match the grabbed image.
    const qreal ratio = shot.devicePixelRatio();
    for (const char *name : {"lbAlarmInfo", "lbDueTime", "mmMessage", "chbDelete", "bRemindLater", "bOK"}) {
        QWidget *w = control<QWidget>(name);
        // mapTo gives each control's top-left corner inside the popup, which is also its place in
        // the grabbed image.
        const TextContrast text = MeasureText(shot, QRect(w->mapTo(popup.data(), QPoint(0, 0)) * ratio, w->size() * ratio));
        EXPECT_GE(text.ratio, kMinimumTextContrast)
            << name << ": " << text.ink.name().toStdString() << " on " << text.background.name().toStdString();
    }
}

TEST_F(PopupTest, MenuHasEveryItemWithItsCaption) {
    // Each caption pairs with the action name at the same index in names below.
    const QStringList delays = {"none",    "3 min",    "5 min",    "10 min",   "20 min",   "30 min",   "45 min",
                                "1 hour",  "2 hours",  "3 hours",  "4 hours",  "5 hours",  "6 hours",  "7 hours",
                                "8 hours", "9 hours",  "10 hours", "11 hours", "12 hours", "1 day",    "2 days",
                                "3 days",  "4 daus",   "5 days"};
    const QStringList names = {"pmiNone",    "pmi3min",    "pmi5min",    "pmi10min",   "pmi20min",  "pmi30min",
                               "pmi45min",   "pmi1hour",   "pmi2hours",  "pmi3hours",  "pmi4hours", "pmi5hours",
                               "pmi6hours",  "pmi7hours",  "pmi8hours",  "pmi9hours",  "pmi10hours", "pmi11hours",
                               "pmi12hours", "pmi1day",    "pmi2days",   "pmi3days",   "pmi4days",  "pmi5days"};
    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ(control<QAction>(qPrintable(names[i]))->text(), delays[i]);
    // The clock items are checked at both ends of each half of the day.
    EXPECT_EQ(control<QAction>("pmi12am")->text(), "12:00am");
    EXPECT_EQ(control<QAction>("pmi01am")->text(), "01:00am");
    EXPECT_EQ(control<QAction>("pmi11am")->text(), "11:00am");
    EXPECT_EQ(control<QAction>("pmi12pm")->text(), "12:00pm");
    EXPECT_EQ(control<QAction>("pmi11pm")->text(), "11:00pm");
}

TEST_F(PopupTest, CloseMarkAnswersExactlyLikeOk) {
    show();
    // A 20-minute delay is picked first so the answer can show that the close mark carries it.
    choose("pmi20min");
    QTest::mouseClick(control<QLabel>("imgClose"), Qt::LeftButton);
    ASSERT_EQ(answers.size(), 1);
    EXPECT_EQ(answers[0].id, "4711");
    EXPECT_EQ(answers[0].minutes, 20);
    EXPECT_FALSE(answers[0].at.has_value());
    EXPECT_FALSE(answers[0].isDelete);
    // A second answer on the same popup is ignored.
    QTest::mouseClick(control<QPushButton>("bOK"), Qt::LeftButton);
    EXPECT_EQ(answers.size(), 1) << "one answer per popup";
}

TEST_F(PopupTest, EditAnswersWithTheIdAndLeavesTheTopLayer) {
    show();
    // Edit reports only through FOnAlarmPressEdit and never adds an OK answer.
    control<QToolButton>("bEdit")->click();
    EXPECT_EQ(edits, QStringList{"4711"});
    EXPECT_TRUE(answers.isEmpty());
    EXPECT_TRUE(popup->isClosing());
}

TEST_F(PopupTest, SlidesUpTenPixelsPerTickToRestAboveTheWorkArea) {
    onManualTime();
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    // The resting point is 1 pixel in from the right edge and 10 above the bottom of the work
    // area; for a 1920 by 1040 work area at 0,0 it is (1542, 780).
    const QPoint rest(work.x() + work.width() - 377 - 1, work.y() + work.height() - 250 - 10);
    show();
    // The popup starts on the first row just below the whole screen, out of sight.
    const int start = QGuiApplication::primaryScreen()->geometry().bottom() + 1;
    EXPECT_EQ(popup->pos(), QPoint(rest.x(), start));
    // At 9 ms, less than one 10 ms tick has passed, so it has not moved.
    timers.advance(9);
    EXPECT_EQ(popup->y(), start) << "no step before the first tick";
    int ticks = 0;
    while (popup->y() != rest.y() && ticks < 1000) {
        const int before = popup->y();
        timers.advance(10);
        ++ticks;
        // Every tick rises 10 pixels except the last, which rises only the remainder; a 305-pixel
        // climb ends with a 5-pixel step.
        EXPECT_EQ(before - popup->y(), std::min(10, before - rest.y())) << "tick " << ticks;
    }
    EXPECT_EQ(popup->pos(), rest);
    // This rounds up: 300 pixels take 30 ticks, and 305 pixels take 31.
    EXPECT_EQ(ticks, (start - rest.y() + 9) / 10);
    timers.advance(10000);
    EXPECT_EQ(popup->pos(), rest) << "it stays where it came to rest";
}

TEST_F(PopupTest, FadesOutForHalfASecondThenDestroysItself) {
    onManualTime();
    show();
    control<QPushButton>("bOK")->click();
    // At 499 ms the popup is still visible and at 500 ms it is hidden, which pins the fade to
    // exactly half a second.
    timers.advance(499);
    EXPECT_TRUE(popup->isVisible()) << "the fade takes half a second";
    timers.advance(1);
    EXPECT_FALSE(popup->isVisible());
    timers.advance(99);
    // Pending deferred deletions are flushed by hand, so a deleteLater that has already been
    // posted takes effect now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(popup.isNull()) << "it ends a tenth of a second after the fade";
    // The popup ends 600 ms after OK: 500 ms of fade and then 100 ms more.
    timers.advance(1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(popup.isNull());
}

TEST_F(PopupTest, RuntimeStringsGiveTheCaptions) {
    // setText replaces individual phrases; the remind button then joins the After phrase to the
    // caption of the chosen delay.
    RuntimeStrings::setText(lng_Delete, QStringLiteral("Löschen"));
    RuntimeStrings::setText(lng_After, QStringLiteral("Nach"));
    RuntimeStrings::setText(lng_Postpone, QStringLiteral("Verschieben"));
    show();
    EXPECT_EQ(control<QCheckBox>("chbDelete")->text(), "Löschen");
    choose("pmi10min");
    EXPECT_EQ(text("bRemindLater"), "Nach 10 min");
    EXPECT_EQ(text("bOK"), "Verschieben");
}

TEST_F(PopupTest, UnknownIconShowsTheNeutralPictureAndStaysUsable) {
    show(false, false, QStringLiteral("NO_SUCH_ICON"));
    const QPixmap shown = control<QLabel>("imgIco")->pixmap();
    ASSERT_FALSE(shown.isNull());
    // Any name outside the set shows the same fallback picture that UiPicture provides.
    EXPECT_EQ(shown.toImage(), UiPicture("fallback").toImage());
    control<QPushButton>("bOK")->click();
    EXPECT_EQ(answers.size(), 1);
}

TEST(AlarmIcons, TheSetHas28DistinctPicturesOf48Pixels) {
    ASSERT_EQ(AlarmIconNames().size(), 28);
    const QImage fallback = UiPicture("fallback").toImage();
    QSet<QByteArray> seen;
    for (const QString &name : AlarmIconNames()) {
        const QImage image = AlarmIconPixmap(name).toImage();
        EXPECT_EQ(image.size(), QSize(48, 48)) << name.toStdString();
        EXPECT_NE(image, fallback) << name.toStdString();
        // The raw pixel bytes serve as the set key, so identical pictures collapse into one entry
        // and the final count proves all 28 differ.
        seen.insert(QByteArray(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes()));
    }
    EXPECT_EQ(seen.size(), 28);
    // Looking up an icon ignores case.
    EXPECT_EQ(AlarmIconPixmap("clock").toImage(), AlarmIconPixmap("CLOCK").toImage());
    // A name shaped like a path falls back instead of reaching another picture.
    EXPECT_EQ(AlarmIconPixmap("../CLOCK").toImage(), fallback);
}

} // namespace
} // namespace tikvane::test
