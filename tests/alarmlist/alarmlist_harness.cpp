// A window around the alarm list for trying it by hand and for screenshots,
// until the main window hosts it: the list with its controller on a real
// store, New/Edit/Remove buttons, a page switch, Export and Import, and the
// counters. The editor is stood in for by a line on standard output.
//
//   XDG_CONFIG_HOME=$(mktemp -d) build/bin/alarmlist_harness [--sample]

#include "alarmui/alarmlistcontroller.h"
#include "alarmui/alarmtransfer.h"
#include "app/appcore.h"
#include "app/language.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <cstdio>

using namespace tikvane;

namespace {

// Sets only the fields every alarm type shares. Callers fill in the fields for the type, such as
// the day mask or the day of the month.
std::unique_ptr<TAlarmRecord> Sample(const QString &id, quint8 type, TDateTime when, const QString &message,
                                     const QString &icon, bool on = true) {
    auto r = std::make_unique<TAlarmRecord>();
    r->id = id;
    r->TypeAlarm = type;
    r->DateTimeAlarm = when;
    r->MessageAlarm = message;
    r->MessageIcon = icon;
    r->isEnable = on;
    return r;
}

// Spreads the samples over all the types, over on and off, and over past, soon and far due times,
// all relative to the current clock.
void AddSamples(AlarmService &alarms) {
    const TDateTime now = SystemClock::instance().now();
    const TDateTime today = DateOf(now);
    auto daily = Sample("101", atDaily, 7 * kHour, "Wake up, stretch, and put the kettle on", "SUN");
    daily->tDaily = "1111100";
    alarms.AddAlarm(*daily);
    alarms.AddAlarm(*Sample("102", atOnce, now + 2 * kHour + 5 * kMinute, "Call the bank about the card", "PHONE"));
    // today + 1 is tomorrow's date. Adding 9.5 hours gives 09:30 tomorrow.
    alarms.AddAlarm(*Sample("103", atOnce, today + 1 + 9.5 * kHour, "Dentist at half past nine, bring the insurance card", "HEALTH"));
    auto monthly = Sample("104", atMonthly, 18 * kHour, "Pay the rent", "MONEY");
    monthly->tDayofMonth = 1;
    alarms.AddAlarm(*monthly);
    alarms.AddAlarm(*Sample("105", atOnce, now - 3 * kHour, "Water the plants", "HOME", false));
    auto hourly = Sample("106", atHourly, 0, "Stand up and walk for five minutes", "RUN");
    hourly->tHourlyMin = 30;
    alarms.AddAlarm(*hourly);
    auto gym = Sample("107", atDaily, 18.5 * kHour, "Gym", "GYM", false);
    gym->tDaily = "1010100";
    alarms.AddAlarm(*gym);
    auto birthday = Sample("108", atAnnualy, 10 * kHour, "Anna's birthday! Order the cake two days ahead", "CAKE");
    // The birthday's day and month come from the date 40 days after now, so the annual alarm falls
    // about 40 days ahead.
    const DateTimeParts p = DecodeDateTime(now + 40);
    birthday->tAnnualyDay = quint8(p.day);
    birthday->tAnnualyMonth = quint8(p.month);
    alarms.AddAlarm(*birthday);
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    AppCore core(QCoreApplication::applicationDirPath());
    core.hooks.ApplyLanguage = [&core] { ApplyLanguage(core); };
    // The Count() check means --sample only fills an empty collection, so repeated runs do not add
    // the samples twice.
    core.InitForControls();
    if (app.arguments().contains(QStringLiteral("--sample")) && core.alarms().Count() == 0)
        AddSamples(core.alarms());

    QWidget window;
    window.setWindowTitle(QStringLiteral("Alarm list"));
    auto *layout = new QVBoxLayout(&window);
    auto *top = new QHBoxLayout;
    auto *page = new QComboBox;
    // The item index is passed straight on as TViewMode(i) below, so these entries must stay in
    // the enum's order.
    page->addItems({QStringLiteral("All alarms"), QStringLiteral("Only active"), QStringLiteral("Only inactive")});
    auto *counters = new QLabel;
    auto *extra = new QToolButton;
    extra->setText(QStringLiteral("..."));
    extra->setPopupMode(QToolButton::InstantPopup);
    top->addWidget(page);
    top->addWidget(counters, 1);
    top->addWidget(extra);
    layout->addLayout(top);

    auto *view = new TmmAlarmListView;
    // The view is fixed at the design width and made tall enough for six items plus some margin.
    view->setFixedWidth(kDesignWidth);
    view->setMinimumHeight(6 * kItemHeight + 30);
    layout->addWidget(view, 1);
    AlarmListController controller(core, *view);
    AlarmTransfer transfer(core);

    auto *buttons = new QHBoxLayout;
    auto *bNew = new QPushButton(QStringLiteral("New"));
    auto *bEdit = new QPushButton(QStringLiteral("Edit"));
    auto *bRemove = new QPushButton(QStringLiteral("Remove"));
    buttons->addWidget(bNew);
    buttons->addWidget(bEdit);
    buttons->addWidget(bRemove);
    layout->addLayout(buttons);

    // Flushes after each line, so a script reading standard output sees each editor request as
    // soon as it happens.
    auto say = [](const QString &text) {
        std::printf("%s\n", qPrintable(text));
        std::fflush(stdout);
    };
    // The controller's editor callbacks are replaced by printed lines that name the request and
    // the alarm id.
    controller.NewAlarmShow = [say](bool modal) { say(QStringLiteral("editor: new alarm (modal %1)").arg(modal)); };
    controller.EditAlarmShow = [say](const QString &id) { say("editor: edit " + id); };
    controller.EditAlarmShowSwitchedOn = [say](const QString &id) { say("editor: edit " + id + " switched on"); };
    // The label shows all, active and inactive. All is the sum of active and inactive, as in the
    // initial text below.
    QObject::connect(&controller, &AlarmListController::countsChanged, counters, [counters](int all, int on, int off) {
        counters->setText(QStringLiteral("all %1 · active %2 · inactive %3").arg(all).arg(on).arg(off));
    });
    QObject::connect(page, &QComboBox::currentIndexChanged, &controller,
                     [&controller](int i) { controller.setViewMode(TViewMode(i)); });
    QObject::connect(bNew, &QPushButton::clicked, &controller, &AlarmListController::imgNewAlarmClick);
    QObject::connect(bEdit, &QPushButton::clicked, &controller, &AlarmListController::imgEditAlarmClick);
    QObject::connect(bRemove, &QPushButton::clicked, &controller, &AlarmListController::imgRemoveAlarmClick);
    auto *menu = new QMenu(extra);
    menu->addAction(QStringLiteral("Export alarms"), &transfer, [&] { transfer.pmiExportAlarmsClick(&window); });
    menu->addAction(QStringLiteral("Import alarms"), &transfer, [&] { transfer.pmiImportAlarmsClick(&window); });
    extra->setMenu(menu);

    // Fills the counters once at start, in the same format the countsChanged handler uses.
    const TItemCounts c = controller.counts();
    counters->setText(QStringLiteral("all %1 · active %2 · inactive %3")
                          .arg(c.ActiveItems + c.InactiveItems).arg(c.ActiveItems).arg(c.InactiveItems));
    window.show();
    // The controller is told the window is visible and shown only after window.show().
    controller.setWindowVisible(true);
    controller.windowShown();
    view->setFocus();
    return app.exec();
}
