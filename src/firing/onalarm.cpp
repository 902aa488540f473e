/*
 * Builds and runs the alarm popup: a frameless, always-on-top tool window that slides up from
 * below the screen to a resting corner, offers OK, Edit, Delete and a postpone menu, and fades out
 * before deleting itself. Callers set setDueTime and setPlacement, then call ShowOnAlarm; showing
 * starts the slide timer and a poll that takes the keyboard only once the user pauses typing. Menu
 * choices set iRemindMin or dtRemindTime, which OK hands to FOnAlarmPressOk together with the id
 * and the Delete box. Every answer sets m_closing, which stops the timers and makes later clicks
 * and closes do nothing.
 */
#include "onalarm.h"

#include "app/countedtexts.h"
#include "app/displaylocale.h"
#include "app/runtimestrings.h"
#include "platform/inputidle.h"
#include "platform/windowhints.h"
#include "resources/alarmicons.h"
#include "ui/windowsystem.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QWidgetAction>
#include <QWindow>

namespace tikvane {

namespace {
const QColor kBandColour(56, 53, 46);
const QColor kFrameColour(253, 6, 37);
constexpr int kFrameWidth = 2;
constexpr int kBandHeight = 34;

// The name becomes the action's object name, the caption its text, and the minutes the postpone
// that OK hands on.
struct DelayItem {
    const char *name;
    const char *caption;
    int minutes;
};
// Captions are copied letter for letter into the button, "4 daus" too.
constexpr DelayItem kDelayItems[] = {
    {"pmi3min", "3 min", 3},        {"pmi5min", "5 min", 5},         {"pmi10min", "10 min", 10},
    {"pmi20min", "20 min", 20},     {"pmi30min", "30 min", 30},      {"pmi45min", "45 min", 45},
    {"pmi1hour", "1 hour", 60},     {"pmi2hours", "2 hours", 120},   {"pmi3hours", "3 hours", 180},
    {"pmi4hours", "4 hours", 240},  {"pmi5hours", "5 hours", 300},   {"pmi6hours", "6 hours", 360},
    {"pmi7hours", "7 hours", 420},  {"pmi8hours", "8 hours", 480},   {"pmi9hours", "9 hours", 540},
    {"pmi10hours", "10 hours", 600}, {"pmi11hours", "11 hours", 660}, {"pmi12hours", "12 hours", 720},
    {"pmi1day", "1 day", 1440},     {"pmi2days", "2 days", 2880},    {"pmi3days", "3 days", 4320},
    {"pmi4days", "4 daus", 5760},   {"pmi5days", "5 days", 7200},
};
constexpr int kItemsPerColumn = 12;   // "6 hours" opens the second column

// Hour 0 reads "12:00am", 12 reads "12:00pm" and 13 reads "01:00pm": the 12-hour number is
// zero-padded to two digits.
QString clockCaption(int hour) {
    const int h12 = hour % 12 == 0 ? 12 : hour % 12;
    return QStringLiteral("%1:00%2").arg(h12, 2, 10, QLatin1Char('0')).arg(hour < 12 ? "am" : "pm");
}

// Each menu entry is a flat text button that triggers its action; it takes no focus and stretches
// across its grid cell.
QToolButton *menuButton(QAction *action, QWidget *parent) {
    auto *b = new QToolButton(parent);
    b->setDefaultAction(action);
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// The desktop's idle time where it tells; otherwise the time since the
// last key press in one of our windows, or none before any.
std::optional<qint64> DefaultInputIdle() {
    if (const auto idle = MillisecondsSinceLastInput())
        return idle;
    return MillisecondsSinceOwnKeyPress();
}

// A due time on the same date as now gives only the time, as "at 07:30" in the 24-hour form; on
// any other date the short date goes before the time.
QString DueText(TDateTime due, TDateTime now) {
    const QDateTime at = ToQDateTime(due);
    const QLocale locale;
    // In the 12- or 24-hour form of the list and the clock: the system's.
    QString when = locale.toString(at.time(), HoursAndMinutes(DisplayTimeFormat()));
    if (at.date() != ToQDateTime(now).date())
        when = locale.toString(at.date(), QLocale::ShortFormat) + QLatin1Char(' ') + when;
    return RuntimeStrings::text(lng_at) + QLatin1Char(' ') + when;
}

QFrame *columnBar(QWidget *parent) {
    auto *bar = new QFrame(parent);
    bar->setFrameShape(QFrame::VLine);
    bar->setFrameShadow(QFrame::Sunken);
    return bar;
}
} // namespace

// The plain constructor uses Qt's own timers; the other takes any timer source, so the slide,
// fade, focus and destroy timers can be driven from outside.
TfrmOnAlarm::TfrmOnAlarm(QWidget *parent) : TfrmOnAlarm(ITimerSource::qt(), parent) {}

TfrmOnAlarm::TfrmOnAlarm(ITimerSource &timers, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("TfrmOnAlarm"));
    setAttribute(Qt::WA_ShowWithoutActivating);   // the user's typing stays where it is
    setFixedSize(kWidth, kHeight);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    pal.setColor(QPalette::Text, Qt::black);
    setPalette(pal);
    buildControls();
    buildRemindMenu();
    WatchOwnKeyPresses();
    // Both hooks can be replaced; the defaults read the input idle time and activate the window at
    // once.
    inputIdleMs = DefaultInputIdle;
    takeKeyboard = [this] { TakeKeyboardNow(); };

    TimerShow = timers.create(this, QStringLiteral("TimerShow"), [this] { TimerShowTimer(); });
    TimerShow->setInterval(kSlideIntervalMs);
    TimerDestroy = timers.create(this, QStringLiteral("TimerDestroy"), [this] { TimerDestroyTimer(); });
    TimerDestroy->setInterval(kDestroyDelayMs);
    // TimerDestroy fires once, after the fade has hidden the window.
    TimerDestroy->setSingleShot(true);
    m_fade = timers.create(this, QStringLiteral("TimerFade"), [this] { fadeStep(); });
    m_fade->setInterval(kFadeStepMs);
    m_focusWait = timers.create(this, QStringLiteral("TimerFocus"), [this] { takeKeyboardWhenQuiet(); });
    m_focusWait->setInterval(kFocusCheckMs);
}

TfrmOnAlarm::~TfrmOnAlarm() = default;

void TfrmOnAlarm::buildControls() {
    ShapeTop = new QWidget(this);
    ShapeTop->setObjectName(QStringLiteral("ShapeTop"));
    // The band is inset by the frame width so the frame drawn in paintEvent stays visible around
    // it; the filter on the band turns its mouse events into dragging.
    ShapeTop->setGeometry(kFrameWidth, kFrameWidth, kWidth - 2 * kFrameWidth, kBandHeight);
    ShapeTop->setAutoFillBackground(true);
    QPalette band = ShapeTop->palette();
    band.setColor(QPalette::Window, kBandColour);
    ShapeTop->setPalette(band);
    ShapeTop->setCursor(Qt::SizeAllCursor);
    ShapeTop->installEventFilter(this);

    lbAlarmInfo = new QLabel(ShapeTop);
    lbAlarmInfo->setObjectName(QStringLiteral("lbAlarmInfo"));
    lbAlarmInfo->setGeometry(76, 0, 260, kBandHeight);
    lbAlarmInfo->setStyleSheet(QStringLiteral("color: white; font-weight: bold; font-size: 13px;"));
    // Transparent to the mouse, so a press on the text reaches the band and starts a drag.
    lbAlarmInfo->setAttribute(Qt::WA_TransparentForMouseEvents);

    lbDueTime = new QLabel(ShapeTop);
    lbDueTime->setObjectName(QStringLiteral("lbDueTime"));
    // The lower half of the band; it shows only for a missed alarm with a known due time, when
    // lbAlarmInfo shrinks to the upper half.
    lbDueTime->setGeometry(76, kBandHeight / 2, 260, kBandHeight / 2);
    lbDueTime->setStyleSheet(QStringLiteral("color: white; font-size: 11px;"));
    lbDueTime->setAttribute(Qt::WA_TransparentForMouseEvents);
    lbDueTime->hide();

    imgClose = new QLabel(ShapeTop);
    imgClose->setObjectName(QStringLiteral("imgClose"));
    imgClose->setGeometry(ShapeTop->width() - 28, 7, 20, 20);
    imgClose->setPixmap(UiPicture(QStringLiteral("close")));
    imgClose->setAlignment(Qt::AlignCenter);
    imgClose->setCursor(Qt::PointingHandCursor);
    // The close mark is a label, so the event filter turns its mouse release into a click.
    imgClose->installEventFilter(this);

    imgIco = new QLabel(this);
    imgIco->setObjectName(QStringLiteral("imgIco"));
    imgIco->setGeometry(16, kBandHeight + 12, 48, 48);
    imgIco->setAttribute(Qt::WA_TranslucentBackground);

    mmMessage = new QPlainTextEdit(this);
    mmMessage->setObjectName(QStringLiteral("mmMessage"));
    mmMessage->setGeometry(76, kBandHeight + 10, kWidth - 76 - 12, 146);
    mmMessage->setReadOnly(true);
    mmMessage->setFrameShape(QFrame::NoFrame);
    // The message and the small buttons take no focus, so TakeKeyboardNow leaves the focus on bOK
    // alone.
    mmMessage->setFocusPolicy(Qt::NoFocus);
    mmMessage->setStyleSheet(QStringLiteral("background: white; color: black; font-weight: bold; font-size: 14px;"));
    mmMessage->setPlainText(RuntimeStrings::text(lng_Dont_Forget_About));

    const int row = kHeight - 44;
    bEdit = new QToolButton(this);
    bEdit->setObjectName(QStringLiteral("bEdit"));
    bEdit->setGeometry(14, row, 32, 30);
    bEdit->setAutoRaise(true);
    bEdit->setIcon(UiPicture(QStringLiteral("edit")));
    bEdit->setIconSize(QSize(24, 24));
    bEdit->setFocusPolicy(Qt::NoFocus);
    connect(bEdit, &QToolButton::clicked, this, &TfrmOnAlarm::bEditClick);

    chbDelete = new QCheckBox(this);
    chbDelete->setObjectName(QStringLiteral("chbDelete"));
    chbDelete->setGeometry(54, row + 4, 86, 22);
    chbDelete->setFocusPolicy(Qt::NoFocus);

    bRemindLater = new QPushButton(this);
    bRemindLater->setObjectName(QStringLiteral("bRemindLater"));
    bRemindLater->setGeometry(142, row, 132, 30);
    bRemindLater->setFlat(true);
    bRemindLater->setFocusPolicy(Qt::NoFocus);
    bRemindLater->setStyleSheet(QStringLiteral(
        "QPushButton { color: #1c5fb0; text-decoration: underline; border: none; }"
        "QPushButton:hover { color: #d0062a; }"));
    bRemindLater->setCursor(Qt::PointingHandCursor);
    connect(bRemindLater, &QPushButton::clicked, this, &TfrmOnAlarm::bRemindLaterClick);

    bOK = new QPushButton(QStringLiteral("OK"), this);
    bOK->setObjectName(QStringLiteral("bOK"));
    bOK->setGeometry(kWidth - 98, row, 84, 30);
    // As the default button, bOK is the one a press of Return triggers.
    bOK->setDefault(true);
    connect(bOK, &QPushButton::clicked, this, &TfrmOnAlarm::bOKClick);

    chbDelete->setText(RuntimeStrings::text(lng_Delete));
    bRemindLater->setText(RuntimeStrings::text(lng_Remind_Me_Later));
}

void TfrmOnAlarm::buildRemindMenu() {
    pmRemindLater = new QMenu(this);
    pmRemindLater->setObjectName(QStringLiteral("pmRemindLater"));
    auto *panel = new QWidget(pmRemindLater);
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setHorizontalSpacing(2);
    grid->setVerticalSpacing(0);

    // The first entry takes back any postpone and restores the plain OK.
    auto *none = new QAction(QStringLiteral("none"), pmRemindLater);
    none->setObjectName(QStringLiteral("pmiNone"));
    connect(none, &QAction::triggered, this, &TfrmOnAlarm::chooseNone);
    QToolButton *noneButton = menuButton(none, panel);
    QFont bold = noneButton->font();
    bold.setBold(true);   // the default item
    noneButton->setFont(bold);
    grid->addWidget(noneButton, 0, 0);

    // Slot 0 holds "none", so delay i sits in slot i+1, at row slot % 12 and column slot / 12: "2
    // days" (index 19) is slot 20, row 8 of column 1.
    int slot = 1;
    for (const DelayItem &d : kDelayItems) {
        QAction *item = addDelayItem(d.name, QString::fromUtf8(d.caption), d.minutes);
        grid->addWidget(menuButton(item, panel), slot % kItemsPerColumn, slot / kItemsPerColumn);
        ++slot;
    }
    // The bar spans all 12 rows of column 2; the clock hours fill columns 3 and 4, hour % 12
    // giving the row, so 13 lands in row 1 of column 4.
    grid->addWidget(columnBar(panel), 0, 2, kItemsPerColumn, 1);
    for (int hour = 0; hour < 24; ++hour)
        grid->addWidget(menuButton(addClockItem(hour), panel), hour % 12, 3 + hour / 12);

    // The whole grid sits in the menu as a single widget action; each choice closes the menu
    // itself.
    auto *host = new QWidgetAction(pmRemindLater);
    host->setDefaultWidget(panel);
    pmRemindLater->addAction(host);
    pmRemindLater->setStyleSheet(QStringLiteral(
        "QToolButton { text-align: left; padding: 2px 10px; border: none; }"
        "QToolButton:hover { background: #cfe3fa; }"));
}

QAction *TfrmOnAlarm::addDelayItem(const char *name, const QString &caption, int minutes) {
    auto *item = new QAction(caption, pmRemindLater);
    item->setObjectName(QString::fromLatin1(name));
    connect(item, &QAction::triggered, this, [this, item, minutes] { chooseDelay(item, minutes); });
    return item;
}

QAction *TfrmOnAlarm::addClockItem(int hour) {
    const int h12 = hour % 12 == 0 ? 12 : hour % 12;
    auto *item = new QAction(clockCaption(hour), pmRemindLater);
    // The object name is the caption without its colon and minutes: hour 0 gives "pmi12am", hour
    // 15 gives "pmi03pm".
    item->setObjectName(QStringLiteral("pmi%1%2").arg(h12, 2, 10, QLatin1Char('0')).arg(hour < 12 ? "am" : "pm"));
    connect(item, &QAction::triggered, this, [this, item, hour] { chooseClockTime(item, hour); });
    return item;
}

// A delay and a clock time exclude each other: choosing one clears the other, unticks Delete and
// relabels OK as Postpone, and bRemindLater shows the choice.
void TfrmOnAlarm::chooseDelay(QAction *item, int minutes) {
    iRemindMin = minutes;
    dtRemindTime.reset();
    chbDelete->setChecked(false);
    bRemindLater->setText(PostponeText(minutes, item->text()));
    bOK->setText(RuntimeStrings::text(lng_Postpone));
    pmRemindLater->close();
}

void TfrmOnAlarm::chooseClockTime(QAction *item, int hour) {
    // The time is kept as a fraction of a day: hour 18 gives 0.75 and hour 0 gives 0.
    dtRemindTime = double(hour) / 24.0;
    iRemindMin = 0;
    chbDelete->setChecked(false);
    bRemindLater->setText(RuntimeStrings::text(lng_at) + QLatin1Char(' ') + item->text());
    bOK->setText(RuntimeStrings::text(lng_Postpone));
    pmRemindLater->close();
}

// Clears both kinds of postpone but leaves the Delete box as it is.
void TfrmOnAlarm::chooseNone() {
    iRemindMin = 0;
    dtRemindTime.reset();
    bRemindLater->setText(RuntimeStrings::text(lng_Remind_Me_Later));
    bOK->setText(QStringLiteral("OK"));
    pmRemindLater->close();
}

// setDueTime and setPlacement must come first: the due line reads m_due and m_now, and the start
// position reads m_cascade and m_avoid. The band's text is set only for a missed alarm, from the
// translated phrase or "MISSED ALARM!".
void TfrmOnAlarm::ShowOnAlarm(const QString &id, const QString &sInfo, const QString &IconName, bool isDelete,
                              bool isMissed) {
    sID = id;
    mmMessage->setPlainText(sInfo);
    chbDelete->setChecked(isDelete);
    lbAlarmInfo->setText(isMissed ? RuntimeStrings::phraseOr(lng_Missed_Alarm, {}, QStringLiteral("MISSED ALARM!"))
                                  : QString());
    const bool showDue = isMissed && m_due;
    // Two lines in the band when the due time is told.
    lbAlarmInfo->setGeometry(76, 0, 260, showDue ? kBandHeight / 2 : kBandHeight);
    lbAlarmInfo->setAlignment(showDue ? Qt::AlignLeft | Qt::AlignBottom : Qt::AlignLeft | Qt::AlignVCenter);
    lbDueTime->setText(showDue ? DueText(*m_due, m_now) : QString());
    lbDueTime->setVisible(showDue);
    imgIco->setPixmap(AlarmIconPixmap(IconName));
    // Start just below the visible screen; the slide-in lifts it.
    const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect work = s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
    const QRect desk = s ? s->geometry() : work;
    // x is already the resting one and y the bottom edge of the whole screen, not just of the work
    // area, so the window starts out of sight and the slide changes only its height; show() leads
    // to FormShow, which starts the slide.
    move(restingPosition().x(), desk.y() + desk.height());
    show();
}

void TfrmOnAlarm::setDueTime(TDateTime due, TDateTime now) {
    m_due = due;
    m_now = now;
}

void TfrmOnAlarm::setPlacement(int cascade, const QRect &avoid) {
    m_cascade = cascade;
    m_avoid = avoid;
}

// Starts in the work area's bottom-right corner, one pixel in from the right edge and one slide
// step above the bottom.
QPoint TfrmOnAlarm::restingPosition() const {
    const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect work = s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
    QRect rest(work.x() + work.width() - width() - 1, work.y() + work.height() - height() - kSlideStep, width(),
               height());
    // Above the clock when there is room for it there, else beside it.
    if (rest.intersects(m_avoid)) {
        if (m_avoid.top() - kSlideStep - height() >= work.top())
            rest.moveBottom(m_avoid.top() - kSlideStep - 1);
        else
            rest.moveRight(m_avoid.left() - kSlideStep - 1);
    }
    // Each cascade step moves the popup up and to the left by kCascadeOffset, so popup 2 sits two
    // offsets from popup 0.
    rest.translate(-m_cascade * kCascadeOffset, -m_cascade * kCascadeOffset);
    // Never off the work area, however many steps.
    rest.moveTop(std::max(rest.top(), work.top()));
    rest.moveLeft(std::max(rest.left(), work.left()));
    return rest.topLeft();
}

void TfrmOnAlarm::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    FormShow();
}

void TfrmOnAlarm::FormShow() {
    // The caption is reset only while no postpone is chosen, so a choice survives a re-show.
    if (iRemindMin == 0 && !dtRemindTime)
        bRemindLater->setText(RuntimeStrings::text(lng_Remind_Me_Later));
    chbDelete->setText(RuntimeStrings::text(lng_Delete));
    if (WindowSystemIsReal())
        raise();
    // Once closing, a re-show starts neither the slide nor the focus poll again.
    if (!m_closing) {
        TimerShow->start();
        m_focusWait->start();
    }
}

// Shown without taking the keyboard; taken once the user has paused.
void TfrmOnAlarm::takeKeyboardWhenQuiet() {
    if (m_closing || !isVisible()) {
        m_focusWait->stop();
        return;
    }
    // Without a hook, or when the idle time is unknown, the keyboard is taken at once; otherwise
    // the poll runs again every kFocusCheckMs until the user has been idle for
    // kQuietBeforeFocusMs.
    const std::optional<qint64> idle = inputIdleMs ? inputIdleMs() : std::nullopt;
    if (idle && *idle < kQuietBeforeFocusMs)
        return;
    m_focusWait->stop();
    if (takeKeyboard)
        takeKeyboard();
}

void TfrmOnAlarm::TakeKeyboardNow() {
    activateWindow();
    // Qt's request carries the time of our last event, which the window
    // manager may find too old to let us take the keyboard.
    ActivateNow(windowHandle());
    // Focus goes to OK, so a following Return answers the alarm.
    bOK->setFocus(Qt::OtherFocusReason);
}

void TfrmOnAlarm::keyPressEvent(QKeyEvent *event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        bOK->click();
        return;
    case Qt::Key_Escape:
        // Escape answers exactly as OK does, carrying any postpone or Delete choice.
        imgCloseClick();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void TfrmOnAlarm::TimerShowTimer() {
    // The resting point is worked out anew on each tick, so a change of screen or work area is
    // followed.
    const QPoint rest = restingPosition();
    int top = y();
    // Each tick lifts the window by kSlideStep; once the top is no more than one step below rest,
    // it is set to exactly one step below, so the last move lands on rest. With a step of 10 and
    // rest at 700, a top of 715 moves to 705; the next tick sets 710, moves to 700 and stops the
    // timer.
    if (!(top > rest.y() + kSlideStep)) {
        top = rest.y() + kSlideStep;
        TimerShow->stop();
    }
    move(x(), top - kSlideStep);
}

bool TfrmOnAlarm::eventFilter(QObject *watched, QEvent *event) {
    if (watched == imgClose && event->type() == QEvent::MouseButtonRelease) {
        imgCloseClick();
        return true;
    }
    if (watched == ShapeTop) {
        // Only the mouse cases below read it: any other event is no QMouseEvent.
        auto *mouse = dynamic_cast<QMouseEvent *>(event);
        if (!mouse)
            return QWidget::eventFilter(watched, event);
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            ShapeTopMouseDown(mouse);
            return true;
        case QEvent::MouseMove:
            // Follows the mouse at the offset taken on the press; a move is consumed only while a
            // drag is under way.
            if (m_dragging)
                move(mouse->globalPosition().toPoint() - m_dragOffset);
            return m_dragging;
        // A release always ends a drag of our own, even when none was started.
        case QEvent::MouseButtonRelease:
            m_dragging = false;
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmOnAlarm::ShapeTopMouseDown(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton)
        return;
    TimerShow->stop();   // a drag during the slide-in wins
    // The window manager moves the window where it can; otherwise follow
    // the mouse ourselves.
    if (windowHandle() && windowHandle()->startSystemMove())
        return;
    m_dragging = true;
    // The distance from the window's corner to the press point, kept through the whole drag.
    m_dragOffset = event->globalPosition().toPoint() - pos();
}

void TfrmOnAlarm::bRemindLaterClick() {
    pmRemindLater->popup(QCursor::pos());
}

void TfrmOnAlarm::bOKClick() {
    // m_closing makes an answer count once: a second click or Enter during the fade is ignored.
    if (m_closing)
        return;
    DoAlarmPressOk();
    closeWithFade();
}

void TfrmOnAlarm::imgCloseClick() {
    bOKClick();
}

void TfrmOnAlarm::bEditClick() {
    if (m_closing)
        return;
    // The editor opens above us.
    if (QWindow *w = windowHandle())
        w->setFlags(w->flags() & ~Qt::WindowStaysOnTopHint);
    DoAlarmPressEdit();
    closeWithFade();
}

void TfrmOnAlarm::DoAlarmPressOk() {
    if (FOnAlarmPressOk)
        FOnAlarmPressOk(this, sID, chbDelete->isChecked(), iRemindMin, dtRemindTime);
}

void TfrmOnAlarm::DoAlarmPressEdit() {
    if (FOnAlarmPressEdit)
        FOnAlarmPressEdit(this, sID);
}

// Closes without calling either handler, since the alarm has already been answered.
void TfrmOnAlarm::CloseAnsweredElsewhere() {
    if (!m_closing)
        closeWithFade();
}

void TfrmOnAlarm::closeWithFade() {
    // m_closing is never cleared again: after the fade the popup is deleted.
    m_closing = true;
    TimerShow->stop();
    m_focusWait->stop();
    pmRemindLater->close();
    m_fadedMs = 0;
    m_fade->start();
}

void TfrmOnAlarm::fadeStep() {
    // The elapsed time grows by the timer's interval, and opacity falls in step with it: halfway
    // through kFadeOutMs the opacity is 0.5.
    m_fadedMs += m_fade->interval();
    if (m_fadedMs < kFadeOutMs) {
        if (WindowSystemIsReal())
            setWindowOpacity(1.0 - double(m_fadedMs) / kFadeOutMs);
        return;
    }
    m_fade->stop();
    // Hidden at the end of the fade; TimerDestroy deletes the window after kDestroyDelayMs.
    hide();
    TimerDestroy->start();
}

void TfrmOnAlarm::closeEvent(QCloseEvent *event) {
    // The window manager's close (there is no title bar, but a shortcut
    // can still ask) answers like the close mark, so no sound is left
    // running without a popup.
    event->ignore();
    // A close during the fade is ignored too, so the fade runs to its end.
    if (!m_closing)
        imgCloseClick();
}

void TfrmOnAlarm::TimerDestroyTimer() {
    deleteLater();
}

void TfrmOnAlarm::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    QPen pen(kFrameColour, kFrameWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // The pen is centred on the rectangle's edge, so an inset of half the frame width keeps all 2
    // pixels inside the window: the rectangle shrinks by 1 pixel on each side.
    p.drawRect(QRectF(rect()).adjusted(kFrameWidth / 2.0, kFrameWidth / 2.0, -kFrameWidth / 2.0, -kFrameWidth / 2.0));
}

} // namespace tikvane
