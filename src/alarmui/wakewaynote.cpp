/*
 * Builds the texts that say the computer cannot be woken for a given WakeWay: a short note for the
 * editor's label and a longer start-up message. Both draw on the same reason and what-to-do
 * strings.
 */
#include "wakewaynote.h"

#include "app/runtimestrings.h"

#include <QDebug>
#include <QMessageBox>

namespace tikvane {

namespace {
QString whatToDo(WakeWay way) {
    // NoService gets the install hint; every other way, NotInGroup included, gets the group hint.
    return RuntimeStrings::text(way == WakeWay::NoService ? lng_Wake_How_Install : lng_Wake_How_Group);
}
} // namespace

QString NoWakeWayNote(WakeWay way) {
    switch (way) {
    case WakeWay::NoService:
        return RuntimeStrings::text(lng_Wake_No_Service);
    case WakeWay::NotInGroup:
        return RuntimeStrings::text(lng_Wake_Not_In_Group);
    case WakeWay::Direct:
    case WakeWay::Service:
        break;
    }
    return {};
}

QString NoWakeWayMessage(WakeWay way) {
    if (CanWake(way))
        return {};
    // Laid out as the at-start text, a blank line, the reason, and then what to do on a line of
    // its own.
    return RuntimeStrings::text(lng_Wake_At_Start) + QStringLiteral("\n\n") + NoWakeWayNote(way) + QStringLiteral("\n")
           + whatToDo(way);
}

WakeWayNote::WakeWayNote(QWidget *parent) : QLabel(parent) {
    setObjectName(QStringLiteral("lbWakeNote"));
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    hide();
}

void WakeWayNote::showFor(WakeWay way) {
    const QString note = NoWakeWayNote(way);
    setText(note);
    // The hint is set only when there is a note, so a hidden label keeps no stale tooltip; screen
    // readers get the same text as the tooltip.
    setToolTip(note.isEmpty() ? QString() : whatToDo(way));
    setAccessibleDescription(toolTip());
    setVisible(!note.isEmpty());
}

bool AnyEnabledAlarmWakes(const AlarmService &alarms) {
    for (int i = 0; i < alarms.Count(); ++i) {
        const TAlarmRecord &r = alarms.At(i);
        if (r.isEnable && r.isWakeUp)
            return true;
    }
    return false;
}

void ShowNoWakeWayMessage(WakeWay way, QWidget *parent) {
    const QString text = NoWakeWayMessage(way);
    if (text.isEmpty())
        return;
    // Also where the session's log keeps it, like the store's faults.
    qWarning().noquote() << text;
    auto *box = new QMessageBox(QMessageBox::Warning, QString(), text, QMessageBox::Ok, parent);
    box->setObjectName(QStringLiteral("NoWakeWayMessage"));
    // open() shows the box without a local event loop, and WA_DeleteOnClose frees it once the user
    // closes it.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

} // namespace tikvane
