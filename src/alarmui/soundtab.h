#pragma once
// The editor's "Sound" tab: the sound list of the Sounds folder or an own
// file (the chosen source looks active, the other greyed), the preview
// through the program's one player, repetitions, pause, custom volume and
// fade-in.

#include "alarms/alarmform.h"
#include "editorenvironment.h"

#include <QWidget>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QSlider;
class QSpinBox;
class QToolButton;

namespace tikvane {

class CheckTitleBar;
class GradientTitleBar;

// The program's player as the preview uses it (the firing's PlayAlarmSound
// and StopAlarmSound); an unset function does nothing.
struct AlarmSoundPreview {
    std::function<void(const QString &fileName)> play;
    std::function<void()> stop;
    // Whether the player sounds now (a preview or an alarm).
    std::function<bool()> isPlaying;
};

class SoundTab : public QWidget {
    Q_OBJECT
public:
    // Repetitions and pause are one byte each in the store.
    static constexpr int kMaxRepeat = 255;
    static constexpr int kMaxPause = 255;

    SoundTab(const EditorEnvironment &env, AlarmSoundPreview preview, quint32 &oldVolume, QWidget *parent = nullptr);

    void FillSoundList(const QString &soundsFolder);
    void read(AlarmFormValues &v) const;
    void write(const AlarmFormValues &v);

    void SetSoundEnabled(bool b);
    void SetSoundSource(bool fromList);
    void SetCustomVolume(bool b);
    // Selects the list entry of that name; false (selection kept) when
    // the list has none.
    bool selectSound(const QString &name);
    // The play or the stop picture on the preview button.
    void showPlayPicture();
    void showStopPicture();
    bool showsStopPicture() const { return m_stopShown; }
    // The "Volume:" and "Fade in:" captions from the runtime strings.
    void UpdateCaptions();

    // Stops whatever the player sounds (the editor closes).
    void stopPreview();

    void bPlayClick();
    void lvSoundDblClick();
    void bOpenSoundClick();

    bool isSoundFromList = true;

    CheckTitleBar *grpnSound = nullptr;
    QCheckBox *chbSoundEnable = nullptr;
    QLabel *lbSelectSound = nullptr;
    QListWidget *lvSound = nullptr;
    QLabel *lbAlarmSound = nullptr;
    QLineEdit *edAlarmSound = nullptr;
    QToolButton *bOpenSound = nullptr;
    QToolButton *bPlay = nullptr;
    GradientTitleBar *grpnSoundSet = nullptr;
    QRadioButton *rbRepeatSpec = nullptr;
    QSpinBox *sedRepeat = nullptr;
    QRadioButton *rbRepeatUntilClose = nullptr;
    QLabel *lbPause = nullptr;
    QSpinBox *sedRepeatPause = nullptr;
    QLabel *lbSec = nullptr;
    QCheckBox *chbCustVol = nullptr;
    QLabel *lbVolume = nullptr;
    QSlider *trbVolume = nullptr;
    QLabel *lbFadeIn = nullptr;
    QSlider *trbFadeIn = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildSource();
    QWidget *buildSettings();
    void updateVolumeControls();
    void setStopPicture(bool stop);

    const EditorEnvironment &m_env;
    AlarmSoundPreview m_preview;
    quint32 &m_oldVolume;
    bool m_stopShown = false;
};

} // namespace tikvane
