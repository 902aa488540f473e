#pragma once
// The calendar window: a frameless, translucent month calendar drawn
// entirely from a calendar skin, kept on top or at the bottom, moved by
// dragging and driven by its skin buttons, the keyboard and its menu.

#include "calendarpainter.h"
#include "common/clock.h"

#include <QImage>
#include <QRect>
#include <QWidget>
#include <functional>

class QAction;
class QActionGroup;
class QMenu;
class QTimer;

namespace tikvane {

struct TSettings;
class TSkinButtonArea;

// What the calendar needs from outside; tests hand in their own.
struct CalendarEnvironment {
    const IClock *clock = &SystemClock::instance();
    // 1 Monday .. 7 Sunday, 0 when the locale cannot tell.
    std::function<int()> firstDayOfWeek;
    // Message box with caption and text.
    std::function<void(const QString &caption, const QString &text)> showError;
    // Size of the screen the position rule checks against.
    std::function<QSize()> screenSize;
    // Where the taskbar clock is on screen (empty when it is not shown): a
    // calendar with no saved position opens beside it.
    std::function<QRect()> clockArea;
    QLocale locale;
};

// Where a window of `size` opens beside the taskbar clock: above it
// (below a clock at the top of the screen), right edges in line, within
// the work area. Without a clock: the corner of the work area by the panel.
QPoint PlaceBesideClock(const QRect &clock, const QRect &screen, const QRect &available, const QSize &size);

// First day of the week of the user's locale, 1 Monday .. 7 Sunday.
int LocaleFirstDayOfWeek();

class TfrmCalendar : public QWidget {
    Q_OBJECT
public:
    TfrmCalendar(TSettings &settings, QString calendarFolder, CalendarEnvironment env = {}, QWidget *parent = nullptr);
    ~TfrmCalendar() override;

    // Once at start, after the settings are loaded.
    void Init();
    // Loads the skin, shows the current month and shows the window; false
    // (window hidden, chosen skin back to "Black") when the skin is broken.
    bool CreateCalendar(const QString &skin);
    void FreeSkin();
    void Draw_Calendar();
    // Month and day names of this locale from now on (a language change).
    void SetLocale(const QLocale &locale);
    // -1 previous month, +1 next month, 0 the current month.
    void CalendarDate(int step);
    void StepYear(int step);
    void HideCalendar();

    void ListCalendarSkins(const QString &folder);
    void MarkCalendarSkin(const QString &name);
    void SelectCalendarSkin(QAction *entry);

    // Tray "Calendar": open with the chosen skin and take the keyboard.
    void pmiCalendarClick();
    // Taskbar clock "Show calendar": hide when visible, open otherwise.
    void ToggleFromClock();

    // The day watch, normally every 5 s while visible.
    void TimerTimer();

    // Whole-window opacity of the chosen "Transparent" entry.
    int opacity() const;
    const QImage &picture() const { return BTOut; }
    const TLoadedCalendarSkin &loadedSkin() const { return m_skin; }
    TCalendarView view() const;
    QMenu *menu() const { return pmCalendar; }
    QTimer *timer() const { return Timer; }

    int curYear = 2000;
    int curMonth = 1;
    int prevDay = 0;
    bool isClosing = false;
    bool isVisibleAtStart = false;
    TButtonsState ButtonsState;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void buildMenu();
    void buildButtonAreas();
    void wireButton(TSkinButtonArea *area, int TButtonsState::*state, std::function<void()> act);
    void placeButtonAreas();
    void applySettingsToMenu();
    void applyStacking();
    void showCalendar();
    void present();
    void placeBesideClock();
    void UpdateCalendarWindow(int opacity);
    void updateMask();
    void chooseTransparency(int percent);
    void skinLoadFailed();
    QDate today() const;

    TSettings &m_settings;
    QString m_calendarFolder;
    CalendarEnvironment m_env;
    TLoadedCalendarSkin m_skin;
    CalendarPainter m_painter;
    QImage BTOut;
    QRegion m_maskRegion;

    TSkinButtonArea *imgBack = nullptr;
    TSkinButtonArea *imgCenter = nullptr;
    TSkinButtonArea *imgForward = nullptr;
    TSkinButtonArea *imgClose = nullptr;
    QTimer *Timer = nullptr;

    QMenu *pmCalendar = nullptr;
    QMenu *imnSkins = nullptr;
    QActionGroup *m_skinGroup = nullptr;
    QActionGroup *m_transparentGroup = nullptr;
    QAction *mniCalOnTop = nullptr;
    QAction *pmiShowWeekNumber = nullptr;
    QAction *pmiDaysFromNextPrevMonth = nullptr;

    bool m_dragging = false;
    QPoint m_dragOffset;
    // No position was saved: the first showing places the window.
    bool m_placeAtShow = false;
};

} // namespace tikvane
