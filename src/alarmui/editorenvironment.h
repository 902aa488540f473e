#pragma once
// What the alarm editor, the wizard and the quick reminders need from
// outside the window: the clock, message boxes, file dialogs. The program
// uses the real ones; tests hand in their own so that nothing waits for a
// click.

#include "alarms/alarmform.h"
#include "common/clock.h"
#include "platform/wakeway.h"

#include <QString>
#include <functional>

class QWidget;

namespace tikvane {

struct EditorEnvironment {
    const IClock *clock = &SystemClock::instance();
    // 1 Monday .. 7 Sunday, 0 when the locale cannot tell.
    std::function<int()> firstDayOfWeek;
    // An error box with its caption; returns when the user closed it.
    std::function<void(QWidget *parent, const QString &caption, const QString &text)> showError;
    // An open-file dialog with a Qt name filter (empty: every file); the
    // chosen path, empty when cancelled.
    std::function<QString(QWidget *parent, const QString &filter)> openFile;
    FileExists fileExists;
    // Whether and how the computer can be woken; none: nothing is said.
    std::function<WakeWay()> wakeWay;
};

// The real clock, boxes, dialogs and random numbers.
EditorEnvironment DefaultEditorEnvironment();

// The Sound tab's filter of music files.
QString MusicFileFilter();

} // namespace tikvane
