#pragma once
// The hourly time announcement: a sound at the first tick after each full hour.

#include "app/settings.h"
#include "common/clock.h"

#include <QObject>
#include <QTimer>
#include <functional>

class QWidget;

namespace tikvane {

class THourlyChime : public QObject {
    Q_OBJECT
public:
    THourlyChime(TSettings &settings, const IClock &clock, QObject *parent = nullptr);

    void NextChimeTime();
    void TimerChimesTimer();
    void chbHourlyChimeClick(bool checked);
    // Start-up, after the settings are loaded.
    void Start();
    // Opens the file dialog in the sounds folder; true when a file was chosen.
    bool bOpenSoundClick(QWidget *parent);

    TDateTime dtChimeTime = 0;
    QTimer TimerChimes;                                       // 1000 ms while on
    std::function<void(const QString &fileName)> PlayAlarmSound;
    QString PathSounds;                                       // ends with a separator
    // The dialog; tests hand in their own. Empty result: cancelled.
    std::function<QString(QWidget *parent, const QString &folder)> chooseFile;

private:
    TSettings &m_settings;
    const IClock &m_clock;
};

// What the sound setting stores for a chosen file: its bare name when it
// lies directly in the sounds folder, its full path otherwise.
QString ChimeSoundSetting(const QString &chosenPath, const QString &pathSounds);

inline constexpr char kChimeSoundFilter[] =
    "Music (*.mp3,*. wma, *.wav) (*.mp3 *.wma *.wav);;All files (*)";

} // namespace tikvane
