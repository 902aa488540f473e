/*
 * Runs the skinned calendar as a frameless, translucent tool window whose shape follows its
 * picture. Menu entries, keys, the four skin button areas and a day-watch timer change curYear,
 * curMonth or ButtonsState and then call Draw_Calendar. Draw_Calendar renders the loaded skin into
 * BTOut, resizes the window, rebuilds its mask and repaints. CreateCalendar frees the old skin,
 * loads the named one, and on success places buttons, jumps to today, draws and shows;
 * HideCalendar stops the timer, frees the skin and hides. Choices and window position are written
 * straight into the shared TSettings as they change.
 */
#include "frmcalendar.h"

#include "app/displaylocale.h"
#include "app/runtimestrings.h"
#include "app/settings.h"
#include "calendarskin.h"
#include "monthgrid.h"
#include "platform/clockplacement.h"
#include "platform/systemlocale.h"
#include "platform/windowhints.h"
#include "skinbuttonarea.h"

#include <QActionGroup>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace tikvane {

namespace {

// The timer only polls for a change of day, so five seconds bounds how late the calendar follows
// midnight.
constexpr int kDayWatchMs = 5000;
// Transparency percentages offered in the menu; opacity() turns each into an alpha.
constexpr int kTransparencySteps[] = {0, 20, 40, 60, 80};
const char kBrokenSkinText[] = "Error in files of calendar.";
const char kFallbackSkin[] = "Black";

// Doubling '&' keeps a skin folder "A&B" from turning B into a shortcut letter: the caption
// becomes "A&&B" and shows as A&B.
QString MenuCaption(const QString &name) {
    // Captions show the folder name as it is: no accelerator characters.
    QString caption = name;
    return caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

int LocaleFirstDayOfWeek() {
    return DisplayFirstDayOfWeek();   // 1 Monday .. 7 Sunday, of the language shown
}

// Any environment hook left empty gets a default here, so the rest of the class can call clock,
// firstDayOfWeek, showError and screenSize unchecked.
TfrmCalendar::TfrmCalendar(TSettings &settings, QString calendarFolder, CalendarEnvironment env, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint),
      m_settings(settings), m_calendarFolder(std::move(calendarFolder)), m_env(std::move(env)) {
    setObjectName(QStringLiteral("TfrmCalendar"));
    if (!m_env.clock)
        m_env.clock = &SystemClock::instance();
    if (!m_env.firstDayOfWeek)
        m_env.firstDayOfWeek = LocaleFirstDayOfWeek;
    if (!m_env.showError)
        m_env.showError = [](const QString &caption, const QString &text) {
            QMessageBox::critical(nullptr, caption, text);
        };
    if (!m_env.screenSize)
        m_env.screenSize = [] {
            const QScreen *screen = QGuiApplication::primaryScreen();
            // Without a primary screen, placement works against a 1024 by 768 area.
            return screen ? screen->geometry().size() : QSize(1024, 768);
        };

    // With a translucent background, the per-pixel alpha of BTOut shows through instead of being
    // filled.
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::StrongFocus);
    QFont design(QStringLiteral("Tahoma"));
    design.setPointSize(8);
    setFont(design);

    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    Timer->setInterval(kDayWatchMs);
    connect(Timer, &QTimer::timeout, this, &TfrmCalendar::TimerTimer);

    // At this point no skin is loaded, so placeButtonAreas leaves all four areas hidden.
    buildButtonAreas();
    buildMenu();
    const QDate now = today();
    curYear = now.year();
    curMonth = now.month();
}

TfrmCalendar::~TfrmCalendar() = default;

// The date comes from the environment clock, so every date decision in the window follows whatever
// clock was given.
QDate TfrmCalendar::today() const {
    const DateTimeParts parts = DecodeDateTime(m_env.clock->now());
    return QDate(parts.year, parts.month, parts.day);
}

// ---- menu --------------------------------------------------------------

void TfrmCalendar::buildMenu() {
    pmCalendar = new QMenu(this);
    pmCalendar->setObjectName(QStringLiteral("pmCalendar"));

    auto command = [](QMenu *menu, const char *name, const QString &caption) {
        QAction *a = menu->addAction(caption);
        a->setObjectName(QLatin1String(name));
        return a;
    };
    auto addKeys = [this](QAction *a, QList<QKeySequence> keys) {
        // Also on the window, so the keys work while the calendar has focus.
        a->setShortcuts(keys);
        addAction(a);
    };

    QAction *today = command(pmCalendar, "mniToday", tr("Goto Today"));
    addKeys(today, {QKeySequence(Qt::Key_Enter), QKeySequence(Qt::Key_Return)});
    // Goto Today only moves the shown month; the redraw is a no-op while no skin is loaded.
    connect(today, &QAction::triggered, this, [this] { CalendarDate(0); Draw_Calendar(); });

    QAction *prevYear = command(pmCalendar, "pmiPreviousYear", tr("Previous Year"));
    addKeys(prevYear, {QKeySequence(Qt::Key_Down)});
    connect(prevYear, &QAction::triggered, this, [this] { StepYear(-1); Draw_Calendar(); });

    QAction *nextYear = command(pmCalendar, "pmiNextYear", tr("Next Year"));
    addKeys(nextYear, {QKeySequence(Qt::Key_Up)});
    connect(nextYear, &QAction::triggered, this, [this] { StepYear(+1); Draw_Calendar(); });

    pmCalendar->addSeparator()->setObjectName(QStringLiteral("N3"));

    imnSkins = pmCalendar->addMenu(tr("Skins"));
    imnSkins->setObjectName(QStringLiteral("imnSkins"));
    imnSkins->menuAction()->setObjectName(QStringLiteral("imnSkins"));
    m_skinGroup = new QActionGroup(this);
    m_skinGroup->setExclusive(true);

    QMenu *settingsMenu = pmCalendar->addMenu(tr("Settings"));
    settingsMenu->setObjectName(QStringLiteral("pmiSettings"));
    settingsMenu->menuAction()->setObjectName(QStringLiteral("pmiSettings"));

    QMenu *transparent = settingsMenu->addMenu(tr("Transparent"));
    transparent->setObjectName(QStringLiteral("imnTransparent"));
    transparent->menuAction()->setObjectName(QStringLiteral("imnTransparent"));
    m_transparentGroup = new QActionGroup(this);
    m_transparentGroup->setExclusive(true);
    // Each step gets the object name imn0, imn20 and so on, and keeps its percent in data(), which
    // applySettingsToMenu matches against.
    for (int percent : kTransparencySteps) {
        QAction *a = command(transparent, QStringLiteral("imn%1").arg(percent).toLatin1().constData(),
                             QStringLiteral("%1%").arg(percent));
        a->setCheckable(true);
        a->setData(percent);
        m_transparentGroup->addAction(a);
        connect(a, &QAction::triggered, this, [this, percent] { chooseTransparency(percent); });
    }

    mniCalOnTop = command(settingsMenu, "mniCalOnTop", tr("Always on top"));
    mniCalOnTop->setCheckable(true);
    // triggered passes the new checked state, which is stored before the stacking is reapplied.
    connect(mniCalOnTop, &QAction::triggered, this, [this](bool on) {
        m_settings.CalendarOnTop = on;
        applyStacking();
    });

    pmiShowWeekNumber = command(settingsMenu, "pmiShowWeekNumber", tr("Show week number"));
    pmiShowWeekNumber->setCheckable(true);
    connect(pmiShowWeekNumber, &QAction::triggered, this, [this](bool on) {
        m_settings.ShowWeekNumber = on;
        Draw_Calendar();
    });

    pmiDaysFromNextPrevMonth = command(settingsMenu, "pmiDaysFromNextPrevMonth",
                                       tr("Show days from the previous and next month"));
    pmiDaysFromNextPrevMonth->setCheckable(true);
    connect(pmiDaysFromNextPrevMonth, &QAction::triggered, this, [this](bool on) {
        m_settings.ShowDaysFromNextPrevMonth = on;
        Draw_Calendar();
    });

    pmCalendar->addSeparator()->setObjectName(QStringLiteral("N1"));
    QAction *close = command(pmCalendar, "imnClose", tr("Close"));
    connect(close, &QAction::triggered, this, &TfrmCalendar::HideCalendar);
}

// Called before any skin loads, so the menu shows the stored choices from the start.
void TfrmCalendar::applySettingsToMenu() {
    mniCalOnTop->setChecked(m_settings.CalendarOnTop);
    pmiShowWeekNumber->setChecked(m_settings.ShowWeekNumber);
    pmiDaysFromNextPrevMonth->setChecked(m_settings.ShowDaysFromNextPrevMonth);
    // Any value but the five steps checks "0%".
    int percent = 0;
    // A stored 30, for example, matches no step, becomes 0 and is written back to the settings.
    for (int step : kTransparencySteps)
        if (m_settings.CalendarTransparent == step)
            percent = step;
    m_settings.CalendarTransparent = percent;
    for (QAction *a : m_transparentGroup->actions())
        a->setChecked(a->data().toInt() == percent);
}

void TfrmCalendar::ListCalendarSkins(const QString &folder) {
    // Each entry keeps the bare folder name in data(), apart from its escaped caption, so
    // selection and marking compare real names.
    for (const QString &name : tikvane::ListCalendarSkins(folder)) {
        QAction *entry = imnSkins->addAction(MenuCaption(name));
        entry->setData(name);
        entry->setCheckable(true);
        m_skinGroup->addAction(entry);
        connect(entry, &QAction::triggered, this, [this, entry] { SelectCalendarSkin(entry); });
    }
}

// The group is exclusive, so checking one entry unchecks the rest. A name matching no entry leaves
// the current check as it is.
void TfrmCalendar::MarkCalendarSkin(const QString &name) {
    for (QAction *entry : m_skinGroup->actions())
        if (entry->data().toString() == name)
            entry->setChecked(true);
}

// The name is stored before loading; if the load fails, skinLoadFailed overwrites it with the
// fallback name.
void TfrmCalendar::SelectCalendarSkin(QAction *entry) {
    entry->setChecked(true);
    FreeSkin();
    m_settings.CalendarSkin = entry->data().toString();
    CreateCalendar(m_settings.CalendarSkin);
}

// A change of transparency reloads the current skin, and that reload draws and shows the window.
void TfrmCalendar::chooseTransparency(int percent) {
    m_settings.CalendarTransparent = percent;
    FreeSkin();
    CreateCalendar(m_settings.CalendarSkin);
}

// Alpha is 255 times the opaque share: 20% gives 204, 80% gives 51. Any other value is fully
// opaque.
int TfrmCalendar::opacity() const {
    switch (m_settings.CalendarTransparent) {
    case 20: return 204;
    case 40: return 153;
    case 60: return 102;
    case 80: return 51;
    default: return 255;
    }
}

// ---- skin buttons ------------------------------------------------------

void TfrmCalendar::buildButtonAreas() {
    imgBack = new TSkinButtonArea(QStringLiteral("imgBack"), this);
    imgCenter = new TSkinButtonArea(QStringLiteral("imgCenter"), this);
    imgForward = new TSkinButtonArea(QStringLiteral("imgForward"), this);
    imgClose = new TSkinButtonArea(QStringLiteral("imgClose"), this);
    // Back, center and forward share one wiring, each with its own ButtonsState member and step.
    wireButton(imgBack, &TButtonsState::bBack, [this] { CalendarDate(-1); });
    wireButton(imgCenter, &TButtonsState::bCenter, [this] { CalendarDate(0); });
    wireButton(imgForward, &TButtonsState::bForward, [this] { CalendarDate(+1); });

    // The close button hides on release; once released, leaving the area
    // must not redraw a calendar that has no skin any more.
    imgClose->onEnter = [this] { if (!isClosing) { ButtonsState.bClose = bsHover; Draw_Calendar(); } };
    imgClose->onLeave = [this] { if (!isClosing) { ButtonsState.bClose = bsNormal; Draw_Calendar(); } };
    imgClose->onPress = [this] { ButtonsState.bClose = bsDown; Draw_Calendar(); };
    // isClosing stays set until the next CreateCalendar resets it.
    imgClose->onRelease = [this] {
        isClosing = true;
        HideCalendar();
    };
    placeButtonAreas();
}

// The step runs on press, not on release, and the button is drawn down in the same redraw; release
// only returns it to hover.
void TfrmCalendar::wireButton(TSkinButtonArea *area, int TButtonsState::*state, std::function<void()> act) {
    area->onEnter = [this, state] { ButtonsState.*state = bsHover; Draw_Calendar(); };
    area->onLeave = [this, state] { ButtonsState.*state = bsNormal; Draw_Calendar(); };
    area->onPress = [this, state, act] {
        ButtonsState.*state = bsDown;
        act();
        Draw_Calendar();
    };
    area->onRelease = [this, state] { ButtonsState.*state = bsHover; Draw_Calendar(); };
}

// FreeSkin also calls this, so unloading hides every area. An empty rectangle keeps its area
// hidden even with a skin loaded.
void TfrmCalendar::placeButtonAreas() {
    const TButtonAreas &a = m_skin.areas;
    const std::pair<TSkinButtonArea *, QRect> places[] = {
        {imgBack, a.back}, {imgCenter, a.center}, {imgForward, a.forward}, {imgClose, a.close}};
    for (const auto &[area, rect] : places) {
        area->setGeometry(rect);
        area->setVisible(m_skin.isLoaded() && !rect.isEmpty());
    }
}

// ---- loading, drawing, showing -----------------------------------------

void TfrmCalendar::Init() {
    const QDate now = today();
    curYear = now.year();
    curMonth = now.month();
    ListCalendarSkins(m_calendarFolder);
    MarkCalendarSkin(m_settings.CalendarSkin);
    applySettingsToMenu();
    isVisibleAtStart = m_settings.isVisibleAtStart;
    // Either coordinate holding kNoSavedPosition means no saved place; the window is put beside
    // the clock when first shown.
    m_placeAtShow = m_settings.CalendarX == kNoSavedPosition || m_settings.CalendarY == kNoSavedPosition;
    if (!m_placeAtShow)
        move(m_settings.CalendarX, m_settings.CalendarY);

    // lower() runs only after a successful load, which has already shown the window.
    if (isVisibleAtStart && CreateCalendar(m_settings.CalendarSkin) && !m_settings.CalendarOnTop)
        lower();
    if (m_placeAtShow)
        return;

    // A position far off the screen (another monitor, a changed resolution)
    // comes back to the edge.
    const QSize screen = m_env.screenSize();
    // Example on a 1920-wide screen: a saved x of 2500 is above 1900 and a saved x of -30 is below
    // -20, so both become 0. The corrected point is saved back.
    QPoint p = pos();
    if (p.x() > screen.width() - 20 || p.x() < -20)
        p.setX(0);
    if (p.y() > screen.height() - 20 || p.y() < -20)
        p.setY(0);
    move(p);
    m_settings.CalendarX = p.x();
    m_settings.CalendarY = p.y();
}

// Every load resets the button states and jumps back to today's month. False means the error was
// already reported.
bool TfrmCalendar::CreateCalendar(const QString &skin) {
    FreeSkin();
    const bool loaded = LoadCalendarSkin(m_calendarFolder, skin, m_skin, m_env.locale);
    isClosing = false;
    ButtonsState = {};
    if (!loaded) {
        skinLoadFailed();
        return false;
    }
    placeButtonAreas();
    CalendarDate(0);
    Draw_Calendar();
    showCalendar();
    return true;
}

// Only the stored name changes to the fallback skin; nothing is loaded here, so the window stays
// empty until the next create.
void TfrmCalendar::skinLoadFailed() {
    FreeSkin();
    // Nothing is left to draw: a calendar that was open goes away.
    if (isVisible()) {
        Timer->stop();
        hide();
    }
    m_settings.CalendarSkin = QString::fromLatin1(kFallbackSkin);
    MarkCalendarSkin(m_settings.CalendarSkin);
    m_env.showError(RuntimeStrings::text(lng_Error), QString::fromLatin1(kBrokenSkinText));
}

// Dropping BTOut and the painter's state leaves nothing to paint. Draw_Calendar then returns early
// until a new skin is loaded.
void TfrmCalendar::FreeSkin() {
    m_skin.FreeSkin();
    BTOut = QImage();
    m_painter.clear();
    placeButtonAreas();
}

// The new locale is drawn at once if a skin is loaded; otherwise it is used at the next draw.
void TfrmCalendar::SetLocale(const QLocale &locale) {
    m_env.locale = locale;
    Draw_Calendar();
}

// A snapshot of everything the skin painter needs, so drawing depends only on the skin and this
// view.
TCalendarView TfrmCalendar::view() const {
    TCalendarView v;
    v.year = curYear;
    v.month = curMonth;
    v.today = today();
    v.mondayFirst = IsMondayFirst(m_env.firstDayOfWeek());
    v.showWeekNumber = m_settings.ShowWeekNumber;
    v.showDaysFromNextPrevMonth = m_settings.ShowDaysFromNextPrevMonth;
    v.buttons = ButtonsState;
    v.locale = m_env.locale;
    return v;
}

void TfrmCalendar::Draw_Calendar() {
    // Callers may redraw at any time: without a skin this does nothing.
    if (!m_skin.isLoaded())
        return;
    BTOut = m_painter.Draw_Calendar(m_skin, view());
    UpdateCalendarWindow(opacity());
}

void TfrmCalendar::UpdateCalendarWindow(int opacity) {
    // The window takes the picture's size, and the size is set only when it differs.
    if (size() != BTOut.size())
        setFixedSize(BTOut.size());
    updateMask();
    setWindowOpacity(opacity / 255.0);
    update();
}

// Example row with alphas 0, 0, 255, 255, 0, 255 gives the runs (2, y, 2, 1) and (5, y, 1, 1).
void TfrmCalendar::updateMask() {
    // See-through pixels take no mouse input: the window's shape is the
    // picture's non-transparent part, built from runs per row.
    QList<QRect> runs;
    for (int y = 0; y < BTOut.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(BTOut.constScanLine(y));
        for (int x = 0; x < BTOut.width();) {
            if (qAlpha(line[x]) == 0) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < BTOut.width() && qAlpha(line[x]) != 0)
                ++x;
            runs << QRect(start, y, x - start, 1);
        }
    }
    QRegion region;
    region.setRects(runs.constData(), int(runs.size()));
    // setMask runs only when the shape differs from the last one applied, not on every redraw.
    if (region != m_maskRegion) {
        m_maskRegion = region;
        setMask(region);
    }
}

void TfrmCalendar::CalendarDate(int step) {
    // Step 0 means today's month; any other step is left to StepMonth.
    if (step == 0) {
        const QDate now = today();
        curYear = now.year();
        curMonth = now.month();
        return;
    }
    const TShownMonth next = StepMonth({curYear, curMonth}, step);
    curYear = next.year;
    curMonth = next.month;
}

// The month stays as it is and the year has no bound here.
void TfrmCalendar::StepYear(int step) {
    curYear += step;
}

void TfrmCalendar::applyStacking() {
    Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint;
    flags |= m_settings.CalendarOnTop ? Qt::WindowStaysOnTopHint : Qt::WindowStaysOnBottomHint;
    // When the flags already match, nothing is reapplied to the window.
    if (windowFlags() == flags)
        return;
    // Change the stacking of the window as it is: no new native window, no
    // move, and a shown calendar stays shown.
    overrideWindowFlags(flags);
    if (QWindow *native = windowHandle())
        native->setFlags(flags);
}

// Example: clock (1800,1050)-(1919,1079) on a 1920 by 1080 screen, available height 1040, window
// 200 by 180. x = 1720; the clock is low, so y = 1050 - 6 - 180 = 864, clamped to 1039 - 180 + 1 =
// 860. An invalid clock rectangle is left to DockedClockPosition.
QPoint PlaceBesideClock(const QRect &clock, const QRect &screen, const QRect &available, const QSize &size) {
    const QRect area = available.isValid() ? available : screen;
    if (!clock.isValid())
        return DockedClockPosition(screen, area, size);
    constexpr int kGap = 6;
    QPoint at(clock.right() - size.width() + 1, 0);
    const bool clockAtTop = clock.center().y() < screen.center().y();
    at.setY(clockAtTop ? clock.bottom() + 1 + kGap : clock.top() - kGap - size.height());
    // The max keeps the clamp range valid when the window is wider or taller than the area,
    // pinning it to the left or top edge.
    at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - size.width() + 1)));
    at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - size.height() + 1)));
    return at;
}

// Clearing the flag means only the first showing is placed automatically; after that, the saved
// position holds.
void TfrmCalendar::placeBesideClock() {
    m_placeAtShow = false;
    const QScreen *s = QGuiApplication::primaryScreen();
    const QRect screen = s ? s->geometry() : QRect(QPoint(0, 0), m_env.screenSize());
    const QRect available = s ? s->availableGeometry() : screen;
    // Without a clockArea hook an invalid rectangle is passed, which selects the docked position.
    move(PlaceBesideClock(m_env.clockArea ? m_env.clockArea() : QRect(), screen, available, size()));
}

void TfrmCalendar::present() {
    if (m_placeAtShow)
        placeBesideClock();
    // winId() creates the native window so the taskbar hint can be set before show().
    winId();   // the hint goes onto the native window before it is mapped
    KeepOutOfTaskbar(windowHandle());
    show();
    // Asked again of the window manager once shown: a change of stacking
    // can give the calendar a new native window that lost the first hint.
    KeepOutOfTaskbar(windowHandle());
}

void TfrmCalendar::showCalendar() {
    // Stacking is applied before the first show, so the window maps with its final on-top or
    // bottom hint.
    applyStacking();
    if (!isVisible())
        present();
    if (!m_settings.CalendarOnTop)
        lower();
}

// The order stops day redraws first, then drops the skin so no later event can draw, then hides.
void TfrmCalendar::HideCalendar() {
    Timer->stop();
    FreeSkin();
    hide();
}

// Used when the window should take focus: after a successful load it is raised and activated so
// the keys reach it.
void TfrmCalendar::pmiCalendarClick() {
    if (!CreateCalendar(m_settings.CalendarSkin))
        return;
    raise();
    activateWindow();
    setFocus(Qt::ActiveWindowFocusReason);
}

void TfrmCalendar::ToggleFromClock() {
    // The calendar closes when visible and otherwise loads and shows the stored skin.
    if (isVisible())
        HideCalendar();
    else
        CreateCalendar(m_settings.CalendarSkin);
}

// Example: prevDay 31 and today 1 jump the view to today's month, which also ends any browsing.
// showEvent sets prevDay, so the first tick does not redraw.
void TfrmCalendar::TimerTimer() {
    const int day = today().day();
    if (day != prevDay) {
        CalendarDate(0);
        Draw_Calendar();
    }
    prevDay = day;
}

// ---- events ------------------------------------------------------------

void TfrmCalendar::paintEvent(QPaintEvent *) {
    QPainter p(this);
    // Source mode copies alpha as well, so pixels that turned transparent do not keep the previous
    // picture.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, BTOut);
}

// Each showing restarts the day watch from today and marks the calendar visible in the settings.
void TfrmCalendar::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    prevDay = today().day();
    Timer->start();
    m_settings.CalendarVisibleNow = true;
}

void TfrmCalendar::hideEvent(QHideEvent *event) {
    QWidget::hideEvent(event);
    m_settings.CalendarVisibleNow = false;
}

// Every move, including those made by code, is saved at once as the calendar's position.
void TfrmCalendar::moveEvent(QMoveEvent *event) {
    QWidget::moveEvent(event);
    m_settings.CalendarX = x();
    m_settings.CalendarY = y();
}

void TfrmCalendar::keyPressEvent(QKeyEvent *event) {
    switch (event->key()) {
    // Escape returns without the redraw at the end, since the skin is already freed.
    case Qt::Key_Escape: HideCalendar(); return;   // as its menu's Close
    case Qt::Key_Right: CalendarDate(+1); break;
    case Qt::Key_Left: CalendarDate(-1); break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter: CalendarDate(0); break;
    case Qt::Key_Up:
    case Qt::Key_PageUp: StepYear(+1); break;
    case Qt::Key_Down:
    case Qt::Key_PageDown: StepYear(-1); break;
    // Other keys go to the base class and do not redraw.
    default: QWidget::keyPressEvent(event); return;
    }
    Draw_Calendar();
}

void TfrmCalendar::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Dragging anywhere outside the buttons moves the window; the window
    // manager does it where it can, otherwise we follow the mouse.
    if (windowHandle() && windowHandle()->startSystemMove())
        return;
    m_dragging = true;
    // The offset keeps the grabbed point under the mouse: a press at (500, 300) on a window at
    // (450, 280) keeps the window 50 by 20 up-left of the cursor.
    m_dragOffset = event->globalPosition().toPoint() - pos();
}

void TfrmCalendar::mouseMoveEvent(QMouseEvent *event) {
    if (m_dragging)
        move(event->globalPosition().toPoint() - m_dragOffset);
}

void TfrmCalendar::mouseReleaseEvent(QMouseEvent *event) {
    // Ends a manual drag; a system move never sets m_dragging.
    m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}

void TfrmCalendar::contextMenuEvent(QContextMenuEvent *event) {
    // The menu opens at the pointer for any context-menu request, whether by mouse or keyboard.
    pmCalendar->popup(event->globalPos());
}

} // namespace tikvane
