/*
 * Builds the alarm editing tab and moves its values to and from an AlarmFormValues record. The
 * left column holds the alarm type buttons, a time picker followed by one per-type panel, the
 * daily day boxes and the active-time window; the right column holds the message and its icon.
 * read() copies every control into the record, and write() fills the controls, then calls the
 * state methods so visibility and enabled states follow the new values. Two floating panels, the
 * start-time panel and the icon picker, are unmanaged children of the tab that placeFloating keeps
 * inside it, and at most one shows at a time. InitForControls supplies the locale texts: the day
 * labels and the month list stay empty until it runs.
 */
#include "alarmtab.h"

#include "app/countedtexts.h"
#include "app/displaylocale.h"
#include "app/runtimestrings.h"
#include "common/clock.h"
#include "iconpicker.h"
#include "resources/alarmicons.h"
#include "ui/named.h"
#include "ui/titlebar.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tikvane {

namespace {

// Minimum width of the left column in pixels; fitLeftColumn widens it when a panel needs more.
constexpr int kLeftColumnWidth = 300;
constexpr int kStartPanelWidth = 330;   // at least; wider for a long date
// Preferred top-left corner of the start-time panel; placeFloating pulls it back when the tab is
// too small.
const QPoint kStartPanelAt(124, 56);
// Preferred top-left corner of the icon picker, clamped the same way.
const QPoint kIconPickerAt(24, 120);

// Wall-clock fields only: the pickers never shift a time across a
// daylight-saving change.
QDateTime wall(const QDate &date, const QTime &time) { return QDateTime(date, time, Qt::UTC); }

// The picker works in UTC, like wall(), so a value set through wall() reads back with the same
// fields.
QDateTimeEdit *timePicker(const QString &name, QWidget *parent) {
    auto *edit = Named(name, new QDateTimeEdit(parent));
    edit->setTimeSpec(Qt::UTC);
    edit->setDisplayFormat(DisplayTimeFormat());
    // Starts at midnight today; write() or the time menu replace it.
    edit->setDateTime(wall(QDate::currentDate(), QTime(0, 0)));
    return edit;
}

// Wide enough for the longest month name of the locale: "September 30,
// 2026" never loses its year.
void FitLongestDate(QDateEdit *edit) {
    // Day 28 exists in every month, so formatting it for each month measures every month name in
    // the display format.
    const QFontMetrics metrics(edit->font());
    int widest = 0;
    for (int month = 1; month <= 12; ++month)
        widest = std::max(widest, metrics.horizontalAdvance(
                                      edit->locale().toString(QDate(2000, month, 28), edit->displayFormat())));
    QStyleOptionSpinBox option;
    option.initFrom(edit);
    option.frame = true;
    option.buttonSymbols = edit->buttonSymbols();
    // The frame and both arrow buttons are included, so the style's size covers the whole spin box
    // and not just the text.
    option.subControls = QStyle::SC_SpinBoxFrame | QStyle::SC_SpinBoxEditField | QStyle::SC_SpinBoxUp |
                         QStyle::SC_SpinBoxDown;
    // The line edit's own margins (2 pixels a side) and the cursor.
    const QSize text(widest + 6, metrics.height());
    // Example: if the widest date is 150 pixels, a 156-pixel text area goes to the style, which
    // adds the frame and arrows.
    edit->setMinimumWidth(edit->style()->sizeFromContents(QStyle::CT_SpinBox, &option, text, edit).width());
}

// Fitted once here with the default locale; InitForControls sets the locale and format again and
// refits with fitLongestDate.
QDateEdit *datePicker(const QString &name, QWidget *parent) {
    auto *edit = Named(name, new QDateEdit(parent));
    edit->setDisplayFormat(LongDateFormat(QLocale()));
    edit->setCalendarPopup(true);
    FitLongestDate(edit);
    return edit;
}

// Wide enough for the longest date of the year in its language and format.
void fitLongestDate(QDateEdit *edit) {
    // Same measurement as FitLongestDate, but the frame flag comes from the widget and the padding
    // is one space plus 8 pixels.
    const QFontMetrics metrics(edit->font());
    int widest = 0;
    for (int month = 1; month <= 12; ++month)
        widest = qMax(widest, metrics.horizontalAdvance(
                                  edit->locale().toString(QDate(2026, month, 28), edit->displayFormat())));
    QStyleOptionSpinBox option;
    option.initFrom(edit);
    option.frame = edit->hasFrame();
    option.subControls =
        QStyle::SC_SpinBoxFrame | QStyle::SC_SpinBoxEditField | QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
    // Example: a widest date of 150 pixels and a 4-pixel space give a 162-pixel text area.
    const QSize text(widest + metrics.horizontalAdvance(QLatin1Char(' ')) + 8, metrics.height());
    edit->setMinimumWidth(edit->style()->sizeFromContents(QStyle::CT_SpinBox, &option, text, edit).width());
}

// Spin box named for lookup, limited to min..max inclusive.
QSpinBox *spin(const QString &name, int min, int max, QWidget *parent) {
    auto *box = Named(name, new QSpinBox(parent));
    box->setRange(min, max);
    return box;
}

// Installs a margin-free horizontal layout on owner, so nested rows line up with their parent's
// edges.
QHBoxLayout *row(QWidget *owner, int spacing = 6) {
    auto *layout = new QHBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

// Controls in a row as one panel, each with its share of the spare width.
QWidget *rowPanel(const QString &name, std::initializer_list<std::pair<QWidget *, int>> controls, int spacing = 6) {
    // The panel has no parent yet; the layout adopts the parentless controls, and the panel itself
    // is adopted when a caller adds it to a layout.
    auto *panel = Named(name, new QWidget);
    QHBoxLayout *layout = row(panel, spacing);
    for (const auto &[control, stretch] : controls)
        layout->addWidget(control, stretch);
    return panel;
}

// One entry of the Add and In menus: its caption and how many minutes it moves the time.
struct DelayItem {
    const char *caption;
    int minutes;
};
// Ascending order; the first seven entries are under an hour.
constexpr DelayItem kDelays[] = {
    {"5 min", 5},       {"10 min", 10},     {"15 min", 15},     {"20 min", 20},       {"30 min", 30},
    {"45 min", 45},     {"55 min", 55},     {"1 hour", 60},     {"2 hours", 120},     {"3 hours", 180},
    {"6 hours", 360},   {"9 hours", 540},   {"12 hours", 720},  {"18 hours", 1080},
};
// Index of "1 hour", the first entry of an hour or more; addTimeMenu puts a separator before it.
constexpr int kFirstHourItem = 7;

} // namespace

// At sets the time to value:00 and leaves both dates alone. Add moves the date and time being
// edited by value times kMinute, while In starts from now instead. The result goes to both dates,
// so crossing midnight moves the day as well; for example, an Add of 45 minutes from 23:30 gives
// 00:15 on the following day.
void ApplyTimeMenu(AlarmFormValues &v, TimeMenuKind kind, int value, TDateTime now) {
    if (kind == TimeMenuKind::At) {
        v.time = QTime(value, 0);
        return;
    }
    // A once alarm keeps its date in the calendar picker; the other types keep it in the time
    // picker's date.
    const QDate date = v.type == atOnce ? v.onceDate : v.timeDate;
    const TDateTime base = kind == TimeMenuKind::Add ? DateAndTime(date, v.time) : now;
    const TDateTime moved = base + value * kMinute;
    v.timeDate = ToQDate(moved);
    // Both date fields get the result so the time picker and the calendar agree afterwards.
    v.onceDate = v.timeDate;
    v.time = TimeOfDay(moved);
}

// Build order matters: the connects below use widgets the builders create, buildTimeMenu hooks
// dtTime from buildDateTimeRow, and fitLeftColumn measures every panel, so it must run last.
AlarmTab::AlarmTab(const EditorEnvironment &env, QWidget *parent) : QWidget(parent), m_env(env) {
    setObjectName(QStringLiteral("tsAlarm"));
    auto *columns = new QHBoxLayout(this);
    columns->setContentsMargins(8, 8, 8, 8);
    columns->setSpacing(10);

    auto *left = new QWidget(this);
    m_left = left;
    auto *leftColumn = new QVBoxLayout(left);
    leftColumn->setContentsMargins(0, 0, 0, 0);
    leftColumn->setSpacing(4);
    grpnAlarm = Named(QStringLiteral("grpnAlarm"),
                      new CheckTitleBar(QStringLiteral("chbEnableAlarm"), RuntimeStrings::text(lng_Run_This_Alarm), left));
    chbEnableAlarm = grpnAlarm->checkBox();
    leftColumn->addWidget(grpnAlarm);
    // Also creates m_types, which the idClicked connect below needs.
    leftColumn->addWidget(buildTypeButtons());
    grpnDateTime = Named(QStringLiteral("grpnDateTime"), new GradientTitleBar(QStringLiteral("Date / Time"), left));
    leftColumn->addSpacing(2);
    leftColumn->addWidget(grpnDateTime);
    leftColumn->addWidget(buildDateTimeRow());
    chbAutoDelete = NamedCheckBox(QStringLiteral("chbAutoDelete"), QStringLiteral("Removed after the alarm "), left);
    leftColumn->addWidget(chbAutoDelete);
    lbMonthlySkip = NamedLabel(QStringLiteral("lbMonthlySkip"), QStringLiteral("Months without this day are skipped"), left);
    lbMonthlySkip->setWordWrap(true);
    lbMonthlySkip->hide();
    leftColumn->addWidget(lbMonthlySkip);
    leftColumn->addWidget(buildDaily());
    leftColumn->addWidget(buildActiveTime());
    leftColumn->addStretch();
    columns->addWidget(left);   // as wide as its longest text
    // Stretch 1 gives the message column all spare width, since the left column gets a fixed
    // width.
    columns->addWidget(buildMessage(), 1);

    // The start panel and icon picker are children of the tab but in no layout, so they float over
    // the other controls.
    buildStartPanel();
    pnIcons = new IconPicker(this);
    // Choosing an icon stores it and hands focus back to the icon button.
    connect(pnIcons, &IconPicker::iconChosen, this, [this](const QString &name) {
        SetAlarmIcon(name);
        imgIcon->setFocus(Qt::OtherFocusReason);
    });
    buildTimeMenu();

    connect(chbEnableAlarm, &QCheckBox::clicked, this, &AlarmTab::SetAlarmEnabled);
    connect(chbActiveTime, &QCheckBox::clicked, this, &AlarmTab::SetActiveTimeEnabled);
    // Switching units between short and long periods changes whether the active-time window is
    // greyed.
    connect(cbRegularUnits, &QComboBox::currentIndexChanged, this, &AlarmTab::updateWindowControls);
    connect(sedHourly, &QSpinBox::valueChanged, this, &AlarmTab::UpdateCountedWords);
    connect(sedRegular, &QSpinBox::valueChanged, this, &AlarmTab::UpdateCountedWords);
    connect(sedMonthly, &QSpinBox::valueChanged, this, &AlarmTab::updateMonthlyNote);
    // The button ids set in buildTypeButtons go straight to SwitchAlarmTypePanels as the alarm
    // type.
    connect(m_types, &QButtonGroup::idClicked, this, &AlarmTab::SwitchAlarmTypePanels);
    connect(bRegularFromTime, &QPushButton::clicked, this, &AlarmTab::bRegularFromTimeClick);
    connect(bOKFromTime, &QPushButton::clicked, this, &AlarmTab::bOKFromTimeClick);
    connect(imgIcon, &QToolButton::clicked, this, &AlarmTab::showIconPicker);
    connect(SpeedButton1, &QToolButton::clicked, this, &AlarmTab::showIconPicker);
    // Shows whatever icon m_icon holds before write() runs.
    SetAlarmIcon(m_icon);
    fitLeftColumn();
}

// Lays the six types out in two rows of three. Each button's id and "tag" property are its table
// position plus one, and alarmType() returns that id, so Once is 1 and Regular is 6. Once starts
// checked, so alarmType() has a value before write() runs.
QWidget *AlarmTab::buildTypeButtons() {
    auto *box = new QWidget(this);
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(4, 0, 0, 0);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);
    m_types = new QButtonGroup(this);
    const struct {
        QRadioButton **button;
        const char *name;
        const char *caption;
    } types[] = {{&rbOnce, "rbOnce", "Once"},          {&rbHourly, "rbHourly", "Hourly"},
                 {&rbDaily, "rbDaily", "Daily"},       {&rbMonthly, "rbMonthly", "Monthly"},
                 {&rbAnnualy, "rbAnnualy", "Annualy"}, {&rbRegular, "rbRegular", "Regular"}};
    for (int i = 0; i < 6; ++i) {
        auto *b = Named(QLatin1String(types[i].name), new QRadioButton(QLatin1String(types[i].caption), box));
        b->setProperty("tag", i + 1);
        m_types->addButton(b, i + 1);
        // Row i / 3, column i % 3: index 4 (Annualy) lands in row 1, column 1.
        grid->addWidget(b, i / 3, i % 3);
        *types[i].button = b;
    }
    rbOnce->setChecked(true);
    return box;
}

// The type panels' controls are made without a parent; rowPanel's layouts adopt them, and this row
// adopts the panels.
QWidget *AlarmTab::buildDateTimeRow() {
    auto *box = new QWidget(this);
    QHBoxLayout *line = row(box);
    dtTime = timePicker(QStringLiteral("dtTime"), box);
    // A custom menu policy lets buildTimeMenu show pmAt in place of the line edit's standard menu.
    dtTime->setContextMenuPolicy(Qt::CustomContextMenu);
    line->addWidget(dtTime);

    lbOn = NamedLabel(QStringLiteral("lbOn"), QStringLiteral("on"), nullptr);
    dtOnceCalendar = datePicker(QStringLiteral("dtOnceCalendar"), nullptr);
    lbOn->setBuddy(dtOnceCalendar);
    pnOnce = rowPanel(QStringLiteral("pnOnce"), {{lbOn, 0}, {dtOnceCalendar, 1}});

    // Minute past each hour, 0 to 59.
    sedHourly = spin(QStringLiteral("sedHourly"), 0, 59, nullptr);
    lbHourly = NamedLabel(QStringLiteral("lbHourly"), QStringLiteral("minutes after the hour"), nullptr);
    pnHourly = rowPanel(QStringLiteral("pnHourly"), {{sedHourly, 0}, {lbHourly, 1}});

    lbMonthlyOn = NamedLabel(QStringLiteral("lbMonthlyOn"), QStringLiteral("on the"), nullptr);
    // Day 1 to 31; 29 and above bring up lbMonthlySkip through updateMonthlyNote.
    sedMonthly = spin(QStringLiteral("sedMonthly"), 1, 31, nullptr);
    lbMonthly = NamedLabel(QStringLiteral("lbMonthly"), QStringLiteral("day of the month"), nullptr);
    lbMonthlyOn->setBuddy(sedMonthly);
    pnMonthly = rowPanel(QStringLiteral("pnMonthly"), {{lbMonthlyOn, 0}, {sedMonthly, 0}, {lbMonthly, 1}});

    lbAnnualyOn = NamedLabel(QStringLiteral("lbAnnualyOn"), QStringLiteral("on the"), nullptr);
    sedAnnualy = spin(QStringLiteral("sedAnnualy"), 1, 31, nullptr);
    // Empty until FillMonthNames fills it; the month number is its index plus one.
    cbAnnualyMonth = Named(QStringLiteral("cbAnnualyMonth"), new QComboBox);
    lbAnnualyOn->setBuddy(sedAnnualy);
    pnAnnualy = rowPanel(QStringLiteral("pnAnnualy"), {{lbAnnualyOn, 0}, {sedAnnualy, 0}, {cbAnnualyMonth, 1}});

    lbRegular = NamedLabel(QStringLiteral("lbRegular"), QStringLiteral("Every:"), nullptr);
    sedRegular = spin(QStringLiteral("sedRegular"), 1, 999999999, nullptr);
    sedRegular->setMinimumWidth(74);
    cbRegularUnits = Named(QStringLiteral("cbRegularUnits"), new QComboBox);
    // The item index is the regularUnit stored by read(); updateWindowControls treats indexes from
    // ruDays upward as long periods.
    cbRegularUnits->addItems({QStringLiteral("secons(s)"), QStringLiteral("minute(s)"), QStringLiteral("hour(s)"),
                              QStringLiteral("day(s)"), QStringLiteral("week(s)")});
    bRegularFromTime = NamedButton(QStringLiteral("bRegularFromTime"), QStringLiteral("From..."), nullptr);
    lbRegular->setBuddy(sedRegular);
    pnRegular = rowPanel(QStringLiteral("pnRegular"),
                         {{lbRegular, 0}, {sedRegular, 1}, {cbRegularUnits, 1}, {bRegularFromTime, 0}}, 4);

    // One of these shows at a time, after the time picker or in its place.
    for (QWidget *panel : {pnOnce, pnHourly, pnMonthly, pnAnnualy, pnRegular})
        line->addWidget(panel, 1);
    return box;
}

// Each day is a 35-pixel cell holding its name above its checkbox. The cells and boxes are indexed
// Monday 0 to Sunday 6, the order read() uses for the days string, and placeDays decides only
// their visual order.
QWidget *AlarmTab::buildDaily() {
    pnDaily = Named(QStringLiteral("pnDaily"), new QWidget(this));
    auto *column = new QVBoxLayout(pnDaily);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    lbDaily = NamedLabel(QStringLiteral("lbDaily"), QStringLiteral("Select the days when you want the alarm to launch: "),
                         pnDaily);
    lbDaily->setWordWrap(true);
    column->addWidget(lbDaily);
    m_dayRow = Named(QStringLiteral("pnDays"), new QWidget(pnDaily));
    auto *days = row(m_dayRow, 0);
    days->setContentsMargins(8, 0, 0, 0);
    const char *const boxNames[] = {"chbMon", "chbTue", "chbWed", "chbThu", "chbFri", "chbSat", "chbSun"};
    const char *const labelNames[] = {"lbMon", "lbTue", "lbWed", "lbThu", "lbFri", "lbSat", "lbSun"};
    for (int i = 0; i < 7; ++i) {
        auto *cell = new QWidget(m_dayRow);
        // A fixed width keeps the columns even whatever the length of the day names.
        cell->setFixedWidth(35);
        auto *stack = new QVBoxLayout(cell);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(0);
        // No text yet: InitForControls writes the locale's short day names.
        dayLabels[size_t(i)] = NamedLabel(QLatin1String(labelNames[i]), QString(), cell);
        dayBoxes[size_t(i)] = NamedCheckBox(QLatin1String(boxNames[i]), QString(), cell);
        stack->addWidget(dayLabels[size_t(i)], 0, Qt::AlignHCenter);
        stack->addWidget(dayBoxes[size_t(i)], 0, Qt::AlignHCenter);
        m_dayColumns[size_t(i)] = cell;
    }
    column->addWidget(m_dayRow);
    // Monday first until InitForControls says otherwise.
    placeDays(true);
    return pnDaily;
}

// Shown for hourly and regular alarms; updateWindowControls enables the After/Before pickers only
// while chbActiveTime is checked.
QWidget *AlarmTab::buildActiveTime() {
    pnHourlyRegular = Named(QStringLiteral("pnHourlyRegular"), new QWidget(this));
    auto *column = new QVBoxLayout(pnHourlyRegular);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    chbActiveTime = NamedCheckBox(QStringLiteral("chbActiveTime"),
                                  QStringLiteral("The alarm should be active only during this time"), pnHourlyRegular);
    column->addWidget(chbActiveTime);
    auto *times = new QWidget(pnHourlyRegular);
    QHBoxLayout *line = row(times);
    // The 20-pixel indent sets the pickers under the checkbox text.
    line->setContentsMargins(20, 0, 0, 0);
    lbAfter = NamedLabel(QStringLiteral("lbAfter"), QStringLiteral("After:"), times);
    dtAfter = timePicker(QStringLiteral("dtAfter"), times);
    lbBefore = NamedLabel(QStringLiteral("lbBefore"), QStringLiteral("Before:"), times);
    dtBefore = timePicker(QStringLiteral("dtBefore"), times);
    lbAfter->setBuddy(dtAfter);
    lbBefore->setBuddy(dtBefore);
    line->addWidget(lbAfter);
    line->addWidget(dtAfter);
    line->addSpacing(8);
    line->addWidget(lbBefore);
    line->addWidget(dtBefore);
    line->addStretch();
    column->addWidget(times);
    return pnHourlyRegular;
}

// The title bar's checkbox becomes chbMessageEnable; below it the icon button and its drop-down
// arrow stand beside the message edit.
QWidget *AlarmTab::buildMessage() {
    auto *box = new QWidget(this);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    grpnMessage = Named(QStringLiteral("grpnMessage"),
                        new CheckTitleBar(QStringLiteral("chbMessageEnable"), QStringLiteral("Display the message"), box));
    chbMessageEnable = grpnMessage->checkBox();
    column->addWidget(grpnMessage);
    auto *body = new QHBoxLayout;
    body->setSpacing(8);
    auto *iconColumn = new QVBoxLayout;
    iconColumn->setSpacing(0);
    imgIcon = Named(QStringLiteral("imgIcon"), new QToolButton(box));
    imgIcon->setIconSize(QSize(48, 48));
    imgIcon->setFixedSize(52, 52);
    imgIcon->setAutoRaise(true);
    imgIcon->setCursor(Qt::PointingHandCursor);
    SpeedButton1 = Named(QStringLiteral("SpeedButton1"), new QToolButton(box));
    SpeedButton1->setArrowType(Qt::DownArrow);
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setFixedSize(52, 14);
    SpeedButton1->setFocusPolicy(Qt::NoFocus);   // the icon box itself takes the keyboard
    SpeedButton1->setToolTip(QStringLiteral("Choose an icon"));
    iconColumn->addWidget(imgIcon);
    iconColumn->addWidget(SpeedButton1);
    iconColumn->addStretch();
    body->addLayout(iconColumn);
    mmMessage = Named(QStringLiteral("mmMessage"), new QPlainTextEdit(box));
    // Tab leaves the editor instead of typing a tab into the message.
    mmMessage->setTabChangesFocus(true);
    body->addWidget(mmMessage, 1);
    column->addLayout(body, 1);
    return box;
}

// A framed panel with a filled background, so it hides the controls it floats over. It stays
// hidden until bRegularFromTimeClick shows it.
void AlarmTab::buildStartPanel() {
    pnFromTimeRegularAlarm = Named(QStringLiteral("pnFromTimeRegularAlarm"), new QFrame(this));
    pnFromTimeRegularAlarm->setFrameShape(QFrame::Box);
    pnFromTimeRegularAlarm->setAutoFillBackground(true);
    auto *column = new QVBoxLayout(pnFromTimeRegularAlarm);
    column->setContentsMargins(1, 1, 1, 8);
    column->setSpacing(8);
    grpnFromTime = Named(QStringLiteral("grpnFromTime"),
                         new GradientTitleBar(QStringLiteral("Please, enter starting date and time"), pnFromTimeRegularAlarm));
    column->addWidget(grpnFromTime);
    auto *line = new QHBoxLayout;
    line->setContentsMargins(8, 0, 8, 0);
    dtRegularFromTime = timePicker(QStringLiteral("dtRegularFromTime"), pnFromTimeRegularAlarm);
    dtRegularFromDate = datePicker(QStringLiteral("dtRegularFromDate"), pnFromTimeRegularAlarm);
    bOKFromTime = NamedButton(QStringLiteral("bOKFromTime"), QStringLiteral("OK"), pnFromTimeRegularAlarm);
    line->addWidget(dtRegularFromTime);
    line->addWidget(dtRegularFromDate, 1);
    line->addWidget(bOKFromTime);
    column->addLayout(line);
    // Width is at least 330: a 360-pixel size hint gives 360, a 300-pixel one gives 330.
    pnFromTimeRegularAlarm->setFixedWidth(qMax(kStartPanelWidth, pnFromTimeRegularAlarm->sizeHint().width()));
    // Sets the height to fit the contents at that fixed width.
    pnFromTimeRegularAlarm->adjustSize();
    pnFromTimeRegularAlarm->hide();
}

// Adds a submenu to pmAt. At lists the hours 00:00 to 23:00 with a separator before 12:00; Add and
// In list kDelays. Each action captures its own hour or minute count for timeMenuChosen.
QMenu *AlarmTab::addTimeMenu(const char *name, const QString &caption, TimeMenuKind kind) {
    QMenu *menu = pmAt->addMenu(caption);
    menu->setObjectName(QLatin1String(name));
    if (kind == TimeMenuKind::At) {
        for (int hour = 0; hour < 24; ++hour) {
            if (hour == 12)
                menu->addSeparator();
            // Zero-padded to two digits: hour 7 shows as "07:00".
            QAction *item = menu->addAction(QStringLiteral("%1:00").arg(hour, 2, 10, QLatin1Char('0')));
            connect(item, &QAction::triggered, this, [this, hour] { timeMenuChosen(TimeMenuKind::At, hour); });
        }
        return menu;
    }
    for (int i = 0; i < int(std::size(kDelays)); ++i) {
        if (i == kFirstHourItem)
            menu->addSeparator();
        const int minutes = kDelays[i].minutes;
        QAction *item = menu->addAction(QLatin1String(kDelays[i].caption));
        connect(item, &QAction::triggered, this, [this, kind, minutes] { timeMenuChosen(kind, minutes); });
    }
    return menu;
}

// Three submenus, Add, In and At; a right-click on the time picker opens the menu at the cursor.
void AlarmTab::buildTimeMenu() {
    pmAt = Named(QStringLiteral("pmAt"), new QMenu(this));
    addTimeMenu("pmiTimeAdd", QStringLiteral("Add"), TimeMenuKind::Add);
    addTimeMenu("pmiTimeIn", QStringLiteral("In"), TimeMenuKind::In);
    addTimeMenu("pmiTimeAt", QStringLiteral("At"), TimeMenuKind::At);
    connect(dtTime, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { pmAt->popup(dtTime->mapToGlobal(at)); });
}

// Reads the whole form because ApplyTimeMenu needs the type and both dates; only the time picker
// and the once calendar are written back.
void AlarmTab::timeMenuChosen(TimeMenuKind kind, int value) {
    AlarmFormValues v;
    read(v);
    ApplyTimeMenu(v, kind, value, m_env.clock->now());
    dtTime->setDateTime(wall(v.timeDate, v.time));
    dtOnceCalendar->setDate(v.onceDate);
}

// Sets the locale texts and formats. firstDayOfWeek 1 puts Monday first; any other value puts
// Sunday first.
void AlarmTab::InitForControls(int firstDayOfWeek) {
    const QLocale locale;
    for (int i = 0; i < 7; ++i)
        dayLabels[size_t(i)]->setText(locale.dayName(i + 1, QLocale::ShortFormat));
    placeDays(firstDayOfWeek == 1);
    FillMonthNames();
    // The pickers write dates and times as the language does, in the
    // system's 12- or 24-hour form.
    for (QDateEdit *date : {dtOnceCalendar, dtRegularFromDate}) {
        date->setLocale(locale);
        date->setDisplayFormat(LongDateFormat(locale));
        fitLongestDate(date);
    }
    // The date picker may have widened, so the start panel's width is worked out again with the
    // same 330 minimum.
    pnFromTimeRegularAlarm->setFixedWidth(qMax(kStartPanelWidth, pnFromTimeRegularAlarm->sizeHint().width()));
    for (QDateTimeEdit *picker : {dtTime, dtAfter, dtBefore, dtRegularFromTime}) {
        picker->setLocale(locale);
        picker->setDisplayFormat(DisplayTimeFormat());
    }
    // Rewrites the counted labels for the current values.
    UpdateCountedWords();
}

void AlarmTab::UpdateCountedWords() {
    // The words after the minutes and the units follow the number set.
    lbHourly->setText(HourlyMinutesText(sedHourly->value(), lbHourly->text()));
    for (int unit = 0; unit < cbRegularUnits->count(); ++unit)
        cbRegularUnits->setItemText(unit, RegularUnitText(unit, sedRegular->value(), cbRegularUnits->itemText(unit)));
}

// Removing the layout items keeps the cells, since they belong to m_dayRow; the cells are then
// added again in visual order. With Sunday first, position 0 maps to (0 + 6) % 7 = 6, Sunday, and
// position 1 maps to 0, Monday. Tab order then runs from lbDaily through the boxes in the order
// they show.
void AlarmTab::placeDays(bool mondayFirst) {
    auto *days = static_cast<QHBoxLayout *>(m_dayRow->layout());
    while (QLayoutItem *item = days->takeAt(0))
        delete item;   // the cells stay; their places and the stretch go
    // Monday first, or Sunday first then Monday to Saturday.
    for (int position = 0; position < 7; ++position) {
        const int day = mondayFirst ? position : (position + 6) % 7;
        days->addWidget(m_dayColumns[size_t(day)]);
    }
    days->addStretch();
    QWidget *previous = lbDaily;
    for (int position = 0; position < 7; ++position) {
        const int day = mondayFirst ? position : (position + 6) % 7;
        QWidget::setTabOrder(previous, dayBoxes[size_t(day)]);
        previous = dayBoxes[size_t(day)];
    }
}

// The selected index survives the refill; on the first fill the empty combo reports -1, which
// becomes January.
void AlarmTab::FillMonthNames() {
    const QLocale locale;
    const int selected = cbAnnualyMonth->currentIndex();
    cbAnnualyMonth->clear();
    // The form that follows a day number ("29 февраля" in Russian).
    for (int m = 1; m <= 12; ++m)
        cbAnnualyMonth->addItem(locale.monthName(m, QLocale::LongFormat));
    cbAnnualyMonth->setCurrentIndex(selected < 0 ? 0 : selected);
}

// The id of the checked type button, 1 to 6.
int AlarmTab::alarmType() const { return m_types->checkedId(); }

// Copies every control into v. days is seven '0' or '1' characters, Monday first, and annualMonth
// is the combo index plus one, so January is 1.
void AlarmTab::read(AlarmFormValues &v) const {
    v.isEnable = chbEnableAlarm->isChecked();
    v.type = alarmType();
    const QDateTime time = dtTime->dateTime();
    v.timeDate = time.date();
    v.time = time.time();
    v.onceDate = dtOnceCalendar->date();
    v.isAutoDelete = chbAutoDelete->isChecked();
    v.hourlyMin = sedHourly->value();
    QString days(7, QLatin1Char('0'));
    for (int i = 0; i < 7; ++i)
        if (dayBoxes[size_t(i)]->isChecked())
            days[i] = QLatin1Char('1');
    v.days = days;
    v.dayOfMonth = sedMonthly->value();
    v.annualDay = sedAnnualy->value();
    v.annualMonth = cbAnnualyMonth->currentIndex() + 1;
    v.regularCount = sedRegular->value();
    v.regularUnit = cbRegularUnits->currentIndex();
    v.activeTime = chbActiveTime->isChecked();
    v.after = dtAfter->time();
    v.before = dtBefore->time();
    // Set only by the start panel's OK or by write().
    v.isEditedFromTime = isEditedFromTime;
    v.regularFromDate = dtRegularFromDate->date();
    v.regularFromTime = dtRegularFromTime->time();
    v.messageEnable = chbMessageEnable->isChecked();
    // Alarm messages break lines with CR LF.
    v.message = mmMessage->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    v.icon = m_icon;
}

// Values are set first and the state methods run last, because they read them:
// SwitchAlarmTypePanels checks sedMonthly for the note, and updateWindowControls checks the units
// and chbActiveTime. A days string shorter than 7 leaves the missing days unchecked. Out-of-range
// month and unit indexes are clamped, so annualMonth 13 selects December.
void AlarmTab::write(const AlarmFormValues &v) {
    dtTime->setDateTime(wall(v.timeDate, v.time));
    dtOnceCalendar->setDate(v.onceDate);
    chbAutoDelete->setChecked(v.isAutoDelete);
    sedHourly->setValue(v.hourlyMin);
    for (int i = 0; i < 7; ++i)
        dayBoxes[size_t(i)]->setChecked((i < v.days.size() && v.days.at(i) == QLatin1Char('1')));
    sedMonthly->setValue(v.dayOfMonth);
    sedAnnualy->setValue(v.annualDay);
    cbAnnualyMonth->setCurrentIndex(qBound(0, v.annualMonth - 1, cbAnnualyMonth->count() - 1));
    sedRegular->setValue(v.regularCount);
    cbRegularUnits->setCurrentIndex(qBound(0, v.regularUnit, cbRegularUnits->count() - 1));
    dtAfter->setTime(v.after);
    dtBefore->setTime(v.before);
    isEditedFromTime = v.isEditedFromTime;
    dtRegularFromDate->setDate(v.regularFromDate);
    dtRegularFromTime->setTime(v.regularFromTime);
    chbMessageEnable->setChecked(v.messageEnable);
    QString message = v.message;
    // CR LF is replaced first so it becomes one line break, not two; any lone CR left then becomes
    // a line break too.
    mmMessage->setPlainText(message.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    SetAlarmIcon(v.icon);
    SetAlarmEnabled(v.isEnable);
    // An id with no button hides every type panel and leaves the checked button unchanged.
    SwitchAlarmTypePanels(v.type);
    SetActiveTimeEnabled(v.activeTime);
}

// Hides every type panel, then shows only the ones for this type; the auto-delete box belongs to
// once alarms alone.
void AlarmTab::SwitchAlarmTypePanels(int id) {
    for (QWidget *w : {pnOnce, pnDaily, pnMonthly, pnAnnualy, pnRegular, pnHourly, pnHourlyRegular,
                       static_cast<QWidget *>(chbAutoDelete)})
        w->hide();
    // The hourly and regular panels take the time picker's place.
    dtTime->setVisible(id != atHourly && id != atRegular);
    if (QAbstractButton *button = m_types->button(id))
        button->setChecked(true);
    switch (id) {
    case atOnce:
        pnOnce->show();
        chbAutoDelete->show();
        break;
    case atHourly:
        pnHourly->show();
        pnHourlyRegular->show();
        break;
    case atDaily: pnDaily->show(); break;
    case atMonthly: pnMonthly->show(); break;
    case atAnnualy: pnAnnualy->show(); break;
    case atRegular:
        pnRegular->show();
        pnHourlyRegular->show();
        break;
    default: break;
    }
    updateMonthlyNote();
    updateWindowControls();
}

// Only a day some months lack (29 to 31) needs the word that those
// months pass without the alarm.
void AlarmTab::updateMonthlyNote() {
    lbMonthlySkip->setVisible(alarmType() == atMonthly && sedMonthly->value() >= 29);
}

// Also runs from chbEnableAlarm's click; setChecked on a box already in that state changes
// nothing. The message editor and icon buttons are outside the list and stay enabled.
void AlarmTab::SetAlarmEnabled(bool b) {
    chbEnableAlarm->setChecked(b);
    for (QAbstractButton *type : m_types->buttons())
        type->setEnabled(b);
    for (QWidget *w : {static_cast<QWidget *>(dtTime), pnOnce, static_cast<QWidget *>(chbAutoDelete), pnHourly,
                       pnMonthly, pnAnnualy, pnRegular, pnDaily, static_cast<QWidget *>(chbActiveTime),
                       static_cast<QWidget *>(chbMessageEnable)})
        w->setEnabled(b);
    UpdateCaptions();
    updateWindowControls();
    emit alarmEnabledChanged(b);
}

void AlarmTab::SetActiveTimeEnabled(bool b) {
    chbActiveTime->setChecked(b);
    updateWindowControls();
}

// Example: a regular alarm every 2 days greys out After and Before even when chbActiveTime is
// checked.
void AlarmTab::updateWindowControls() {
    // Day and week periods ignore the window: it is shown greyed.
    const bool longPeriod = alarmType() == atRegular && cbRegularUnits->currentIndex() >= ruDays;
    const bool on = chbEnableAlarm->isChecked() && chbActiveTime->isChecked() && !longPeriod;
    for (QWidget *w : {static_cast<QWidget *>(lbAfter), static_cast<QWidget *>(dtAfter),
                       static_cast<QWidget *>(lbBefore), static_cast<QWidget *>(dtBefore)})
        w->setEnabled(on);
}

// Panels that stand beside the time picker add its width plus the row's 6-pixel spacing; the
// others are measured alone. The type buttons are measured through their shared parent box.
void AlarmTab::fitLeftColumn() {
    // As wide as the widest type's controls, whichever shows now: the
    // message beside it keeps its place when the type changes.
    const int timeWidth = dtTime->sizeHint().width() + 6;
    int width = kLeftColumnWidth;
    for (QWidget *w : {pnOnce, pnMonthly, pnAnnualy})
        width = qMax(width, timeWidth + w->sizeHint().width());
    for (QWidget *w : {pnHourly, pnRegular, pnHourlyRegular, pnDaily, static_cast<QWidget *>(chbAutoDelete),
                       m_types->buttons().first()->parentWidget()})
        width = qMax(width, w->sizeHint().width());
    m_left->setFixedWidth(width);
}

// An unchecked alarm gets a "<<< " prefix on its caption.
void AlarmTab::UpdateCaptions() {
    const QString caption = RuntimeStrings::text(lng_Run_This_Alarm);
    chbEnableAlarm->setText(chbEnableAlarm->isChecked() ? caption : QStringLiteral("<<< ") + caption);
}

// Stores the name for read() and shows it as the icon and its tooltip.
void AlarmTab::SetAlarmIcon(const QString &resname) {
    m_icon = resname;
    imgIcon->setIcon(AlarmIcon(resname));
    imgIcon->setToolTip(resname);
}

// Clamps both axes: with a 400-pixel tab and a 330-pixel panel, x 124 becomes 70; a panel wider
// than the tab goes to 0.
void AlarmTab::placeFloating(QWidget *panel, QPoint at) {
    // The floating panels stay inside the tab whatever its size.
    at.setX(qMax(0, qMin(at.x(), width() - panel->width())));
    at.setY(qMax(0, qMin(at.y(), height() - panel->height())));
    panel->move(at);
}

void AlarmTab::showIconPicker() {
    // Hiding the start panel first keeps only one floating panel showing.
    pnFromTimeRegularAlarm->hide();
    placeFloating(pnIcons, kIconPickerAt);
    pnIcons->popup(m_icon);
}

void AlarmTab::bRegularFromTimeClick() {
    pnIcons->hide();
    placeFloating(pnFromTimeRegularAlarm, kStartPanelAt);
    pnFromTimeRegularAlarm->show();
    pnFromTimeRegularAlarm->raise();
    // Focus goes to the time field so typing starts there.
    dtRegularFromTime->setFocus(Qt::OtherFocusReason);
}

void AlarmTab::bOKFromTimeClick() {
    // Marks the start time as entered; read() reports it through isEditedFromTime.
    isEditedFromTime = true;
    pnFromTimeRegularAlarm->hide();
    bRegularFromTime->setFocus(Qt::OtherFocusReason);
}

void AlarmTab::hideFloatingPanels() {
    pnFromTimeRegularAlarm->hide();
    pnIcons->hide();
}

// Closes the icon picker first, otherwise the start panel, and returns focus to the button that
// opened it. Returns false when neither is showing.
bool AlarmTab::closeFloatingPanel() {
    if (pnIcons->isVisible()) {
        pnIcons->hide();
        imgIcon->setFocus(Qt::OtherFocusReason);
        return true;
    }
    if (pnFromTimeRegularAlarm->isVisible()) {
        pnFromTimeRegularAlarm->hide();
        bRegularFromTime->setFocus(Qt::OtherFocusReason);
        return true;
    }
    return false;
}

bool AlarmTab::confirmStartPanel() {
    if (!pnFromTimeRegularAlarm->isVisible())
        return false;
    // Goes through the OK button so the outcome matches a mouse click.
    bOKFromTime->click();
    return true;
}

void AlarmTab::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // Clamps both floating panels again after a resize, whether or not they are showing.
    placeFloating(pnFromTimeRegularAlarm, kStartPanelAt);
    placeFloating(pnIcons, kIconPickerAt);
}

} // namespace tikvane
