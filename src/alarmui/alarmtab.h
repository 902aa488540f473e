#pragma once
// The editor's "Alarm" tab: type, date and time, the per-type panels, the
// active-time window, the start panel of regular alarms, the message with
// its icon and the icon picker, and the time picker's Add/In/At menu.

#include "alarms/alarmform.h"
#include "editorenvironment.h"

#include <QWidget>
#include <array>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QDateTimeEdit;
class QFrame;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QToolButton;

namespace tikvane {

class CheckTitleBar;
class GradientTitleBar;
class IconPicker;

// What the time picker's menu does with the minutes or the hour of an item.
enum class TimeMenuKind { Add, In, At };
// Moves the alarm time as the menu item says: "Add" adds to the picked
// date and time, "In" sets now plus the delay, "At" sets that full hour.
void ApplyTimeMenu(AlarmFormValues &v, TimeMenuKind kind, int value, TDateTime now);

class AlarmTab : public QWidget {
    Q_OBJECT
public:
    AlarmTab(const EditorEnvironment &env, QWidget *parent = nullptr);

    // Day names and order from the locale, month names.
    void InitForControls(int firstDayOfWeek);
    void FillMonthNames();
    // The hourly label and the regular units in the forms their numbers take.
    void UpdateCountedWords();

    void read(AlarmFormValues &v) const;
    void write(const AlarmFormValues &v);

    void SwitchAlarmTypePanels(int id);
    void SetAlarmEnabled(bool b);
    void SetActiveTimeEnabled(bool b);
    void SetAlarmIcon(const QString &resname);
    // The runtime-string captions, again after a language change.
    void UpdateCaptions();
    // The left column's width for the present texts.
    void fitLeftColumn();
    void hideFloatingPanels();
    // Hides an open floating panel; false when none was open.
    bool closeFloatingPanel();
    // Confirms the start panel when it is open; false when it is not.
    bool confirmStartPanel();

    int alarmType() const;
    QString alarmIcon() const { return m_icon; }

    // Controls, named as the language files address them.
    CheckTitleBar *grpnAlarm = nullptr;
    QCheckBox *chbEnableAlarm = nullptr;
    QRadioButton *rbOnce = nullptr;
    QRadioButton *rbHourly = nullptr;
    QRadioButton *rbDaily = nullptr;
    QRadioButton *rbMonthly = nullptr;
    QRadioButton *rbAnnualy = nullptr;
    QRadioButton *rbRegular = nullptr;
    GradientTitleBar *grpnDateTime = nullptr;
    QDateTimeEdit *dtTime = nullptr;
    QWidget *pnOnce = nullptr;
    QLabel *lbOn = nullptr;
    QDateEdit *dtOnceCalendar = nullptr;
    QCheckBox *chbAutoDelete = nullptr;
    QWidget *pnHourly = nullptr;
    QSpinBox *sedHourly = nullptr;
    QLabel *lbHourly = nullptr;
    QWidget *pnDaily = nullptr;
    QLabel *lbDaily = nullptr;
    std::array<QCheckBox *, 7> dayBoxes{};     // Monday first
    std::array<QLabel *, 7> dayLabels{};
    QWidget *pnMonthly = nullptr;
    QLabel *lbMonthlyOn = nullptr;
    QSpinBox *sedMonthly = nullptr;
    QLabel *lbMonthly = nullptr;
    QLabel *lbMonthlySkip = nullptr;   // shown for a day some months lack
    QWidget *pnAnnualy = nullptr;
    QLabel *lbAnnualyOn = nullptr;
    QSpinBox *sedAnnualy = nullptr;
    QComboBox *cbAnnualyMonth = nullptr;
    QWidget *pnRegular = nullptr;
    QLabel *lbRegular = nullptr;
    QSpinBox *sedRegular = nullptr;
    QComboBox *cbRegularUnits = nullptr;
    QPushButton *bRegularFromTime = nullptr;
    QWidget *pnHourlyRegular = nullptr;
    QCheckBox *chbActiveTime = nullptr;
    QLabel *lbAfter = nullptr;
    QDateTimeEdit *dtAfter = nullptr;
    QLabel *lbBefore = nullptr;
    QDateTimeEdit *dtBefore = nullptr;
    QFrame *pnFromTimeRegularAlarm = nullptr;
    GradientTitleBar *grpnFromTime = nullptr;
    QDateTimeEdit *dtRegularFromTime = nullptr;
    QDateEdit *dtRegularFromDate = nullptr;
    QPushButton *bOKFromTime = nullptr;
    CheckTitleBar *grpnMessage = nullptr;
    QCheckBox *chbMessageEnable = nullptr;
    QToolButton *imgIcon = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    QPlainTextEdit *mmMessage = nullptr;
    IconPicker *pnIcons = nullptr;
    QMenu *pmAt = nullptr;

    // The start of a regular alarm was confirmed in the start panel (or set
    // by the wizard, or kept from the alarm being edited).
    bool isEditedFromTime = false;

signals:
    // The controls of the window's bottom row that follow "Run this alarm".
    void alarmEnabledChanged(bool enabled);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildTypeButtons();
    QWidget *buildDateTimeRow();
    QWidget *buildDaily();
    QWidget *buildActiveTime();
    QWidget *buildMessage();
    void buildStartPanel();
    void buildTimeMenu();
    QMenu *addTimeMenu(const char *name, const QString &caption, TimeMenuKind kind);
    void placeDays(bool mondayFirst);
    void updateWindowControls();
    void updateMonthlyNote();
    void bRegularFromTimeClick();
    void bOKFromTimeClick();
    void showIconPicker();
    void placeFloating(QWidget *panel, QPoint at);
    void timeMenuChosen(TimeMenuKind kind, int value);

    const EditorEnvironment &m_env;
    QButtonGroup *m_types = nullptr;
    QWidget *m_left = nullptr;
    QWidget *m_dayRow = nullptr;
    std::array<QWidget *, 7> m_dayColumns{};
    QString m_icon = QStringLiteral("CLOCK");
};

} // namespace tikvane
