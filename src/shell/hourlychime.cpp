/*
 * Plays the hourly sound. A one-second timer compares the clock's time with the next full hour;
 * once that hour has passed, it plays the setting's sound and moves the target on. NextChimeTime
 * has to set the target before the timer starts, and both Start and the check box handler do this.
 * The stored sound keeps only a bare file name for a file in the sounds folder.
 */
#include "hourlychime.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace tikvane {

THourlyChime::THourlyChime(TSettings &settings, const IClock &clock, QObject *parent)
    : QObject(parent), m_settings(settings), m_clock(clock) {
    TimerChimes.setInterval(1000);
    connect(&TimerChimes, &QTimer::timeout, this, &THourlyChime::TimerChimesTimer);
    chooseFile = [](QWidget *owner, const QString &folder) {
        return QFileDialog::getOpenFileName(owner, QString(), folder,
                                            QString::fromLatin1(kChimeSoundFilter));
    };
}

void THourlyChime::NextChimeTime() {
    const DateTimeParts p = DecodeDateTime(m_clock.now());
    // The time is cut down to its hour and one hour is added, so at 14:37 the next chime is at
    // 15:00.
    dtChimeTime = EncodeDateTime(p.year, p.month, p.day, p.hour) + kHour;
}

void THourlyChime::TimerChimesTimer() {
    // The comparison is strict, so the first tick after the hour fires. Several missed hours still
    // fire only once, because the target is then worked out again from the present time.
    if (m_clock.now() > dtChimeTime) {
        if (PlayAlarmSound)
            PlayAlarmSound(m_settings.HourlySound);
        NextChimeTime();
    }
}

void THourlyChime::chbHourlyChimeClick(bool checked) {
    m_settings.Chimes = checked;
    NextChimeTime();
    if (checked)
        TimerChimes.start();
    else
        TimerChimes.stop();
}

void THourlyChime::Start() {
    if (!m_settings.Chimes)
        return;
    NextChimeTime();
    TimerChimes.start();
}

bool THourlyChime::bOpenSoundClick(QWidget *parent) {
    const QString chosen = chooseFile ? chooseFile(parent, PathSounds) : QString();
    if (chosen.isEmpty() || !QFileInfo(chosen).isFile())
        return false;
    m_settings.HourlySound = ChimeSoundSetting(chosen, PathSounds);
    return true;
}

QString ChimeSoundSetting(const QString &chosenPath, const QString &pathSounds) {
    const QFileInfo info(chosenPath);
    const QString folder = QDir::toNativeSeparators(info.absolutePath()) + QDir::separator();
    // The comparison only matches when pathSounds ends with a separator, as the folder built on
    // the line above does.
    if (folder == QDir::toNativeSeparators(pathSounds))
        return info.fileName();
    return QDir::toNativeSeparators(info.absoluteFilePath());
}

} // namespace tikvane
