#pragma once
// The alarm popup: slides up in the bottom-right corner, shows the alarm's
// icon and message, and reports OK (with delete or snooze) or Edit.

#include "common/datetime.h"
#include "common/timers.h"

#include <QWidget>
#include <functional>
#include <optional>

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace tikvane {

class TfrmOnAlarm;

using TAlarmPressOkEvent = std::function<void(TfrmOnAlarm *Sender, const QString &id, bool isDelete,
                                              int RemindMin, std::optional<TDateTime> RemindTime)>;
using TAlarmPressEditEvent = std::function<void(TfrmOnAlarm *Sender, const QString &id)>;

class TfrmOnAlarm : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 377;
    static constexpr int kHeight = 250;
    static constexpr int kSlideStep = 10;         // pixels per tick
    static constexpr int kSlideIntervalMs = 10;
    static constexpr int kFadeOutMs = 500;
    static constexpr int kFadeStepMs = 20;
    static constexpr int kDestroyDelayMs = 100;

    explicit TfrmOnAlarm(QWidget *parent = nullptr);
    // With the timers its slide, fade and end run on.
    explicit TfrmOnAlarm(ITimerSource &timers, QWidget *parent = nullptr);
    ~TfrmOnAlarm() override;

    void ShowOnAlarm(const QString &id, const QString &sInfo, const QString &IconName, bool isDelete,
                     bool isMissed);
    // When the alarm was due: a missed alarm's band says so under "MISSED
    // ALARM!" (with the date when it was not today). Set before ShowOnAlarm.
    void setDueTime(TDateTime due, TDateTime now);

    // The popup takes the keyboard (Enter answers OK, Escape like the close
    // mark) once the user has not typed for this long, so that keys meant
    // for another window never land here.
    static constexpr int kQuietBeforeFocusMs = 1000;
    static constexpr int kFocusCheckMs = 200;
    // Milliseconds since the user's last input; the desktop's count where
    // it tells, else the program's own. Tests hand in their own.
    std::function<std::optional<qint64>()> inputIdleMs;
    // Asks the desktop for the keyboard (activation, OK focused); tests
    // hand in their own to see when it is asked.
    std::function<void()> takeKeyboard;
    void TakeKeyboardNow();
    // The alarm was answered somewhere else (another computer): the popup
    // fades out without an answer of its own.
    void CloseAnsweredElsewhere();

    TAlarmPressOkEvent FOnAlarmPressOk;
    TAlarmPressEditEvent FOnAlarmPressEdit;

    QString sID;
    int iRemindMin = 0;
    std::optional<TDateTime> dtRemindTime;

    // Where the slide-in comes to rest: the bottom-right corner of the
    // work area, clear of `avoid` (the taskbar clock) and moved up and left
    // by `cascade` steps, so that several popups show that they are
    // several. Set before ShowOnAlarm.
    void setPlacement(int cascade, const QRect &avoid);
    QPoint restingPosition() const;
    int cascadeStep() const { return m_cascade; }
    static constexpr int kCascadeOffset = 28;   // pixels per step, both ways
    bool isClosing() const { return m_closing; }
    // Answers as OK would, with the choices the popup shows now.
    void PressOk() { bOKClick(); }

protected:
    virtual void DoAlarmPressOk();
    virtual void DoAlarmPressEdit();

    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void buildRemindMenu();
    QAction *addDelayItem(const char *name, const QString &caption, int minutes);
    QAction *addClockItem(int hour);
    void chooseDelay(QAction *item, int minutes);
    void chooseClockTime(QAction *item, int hour);
    void chooseNone();

    void FormShow();
    void TimerShowTimer();
    void ShapeTopMouseDown(QMouseEvent *event);
    void bRemindLaterClick();
    void bOKClick();
    void imgCloseClick();
    void bEditClick();
    void closeWithFade();
    void fadeStep();
    void TimerDestroyTimer();
    void takeKeyboardWhenQuiet();

    QWidget *ShapeTop = nullptr;
    QLabel *imgIco = nullptr;
    QLabel *lbAlarmInfo = nullptr;
    QLabel *lbDueTime = nullptr;
    QLabel *imgClose = nullptr;
    QPlainTextEdit *mmMessage = nullptr;
    QToolButton *bEdit = nullptr;
    QCheckBox *chbDelete = nullptr;
    QPushButton *bRemindLater = nullptr;
    QPushButton *bOK = nullptr;
    QMenu *pmRemindLater = nullptr;
    ITimer *TimerShow = nullptr;
    ITimer *TimerDestroy = nullptr;
    ITimer *m_fade = nullptr;
    ITimer *m_focusWait = nullptr;
    std::optional<TDateTime> m_due;
    TDateTime m_now = 0;
    int m_fadedMs = 0;

    int m_cascade = 0;
    QRect m_avoid;
    QPoint m_dragOffset;
    bool m_dragging = false;
    bool m_closing = false;
};

} // namespace tikvane
