#pragma once
// The alarm editor: one window, made at start-up and reused for every
// alarm, in which a new alarm is made or an existing one changed. OK saves
// only an alarm that can work; a refused alarm keeps everything the user
// typed.
//
//   TfrmAlarmDialog editor(core, preview);
//   editor.InitForControls();         // once, at start-up
//   editor.NewAlarmShow(true);        // or EditAlarmShow(id)

#include "actionstab.h"
#include "alarms/alarmform.h"
#include "alarmtab.h"
#include "editorenvironment.h"
#include "soundtab.h"

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QPushButton;
class QTabWidget;

namespace tikvane {

class AppCore;
class WakeWayNote;

class TfrmAlarmDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 555;
    static constexpr int kClientHeight = 332;

    TfrmAlarmDialog(AppCore &core, AlarmSoundPreview preview, QWidget *parent = nullptr);
    ~TfrmAlarmDialog() override;

    // Tests hand in their own clock, boxes and dialogs (before InitForControls).
    void setEnvironment(EditorEnvironment env);
    const EditorEnvironment &environment() const { return m_env; }

    // Day names and order, month names, the sound list: once at start-up.
    void InitForControls();
    // An editor already open is only brought to the front, so that what
    // the user typed there is never lost: false then (and for an unknown
    // alarm), true when the window was opened afresh.
    bool NewAlarmShow(bool isModal);
    // Opens the editor on the alarm; nothing happens for an unknown one.
    bool EditAlarmShow(const QString &id);
    // The same with "Run this alarm" ticked whatever the alarm says (the
    // list switched a past alarm on): the alarm is on only after OK.
    bool EditAlarmShowSwitchedOn(const QString &id);
    // The window a modal editor blocks (the main window). Alarm popups and
    // the tray stay live while the editor is open.
    void setModalOver(QWidget *window);
    // Adds a one-time reminder at once, without the window.
    void AddQuickReminder(TDateTime dt, const QString &sMessage, bool isSound);

    void SetAlarmIcon(const QString &resname);
    void SwitchAlarmTypePanels(int id);

    // What the controls hold, and putting values into them with every
    // enabling rule applied (the wizard and the quick reminders fill the
    // editor this way).
    AlarmFormValues formValues() const;
    void setFormValues(const AlarmFormValues &v);

    void bOKClick();
    // Builds the record from the controls and hands it to the collection.
    // False when the alarm is refused (the reason is shown).
    bool CommitAlarm();

    AlarmTab *alarmTab() const { return m_alarm; }
    SoundTab *soundTab() const { return m_sound; }
    ActionsTab *actionsTab() const { return m_actions; }

    QString idEditAlarm;
    bool isEditAlarm = false;

    QTabWidget *PageControl = nullptr;
    QCheckBox *chbWakeUp = nullptr;
    WakeWayNote *lbWakeNote = nullptr;   // why the box cannot work, when it cannot
    QCheckBox *chbCountdown = nullptr;
    QPushButton *bOK = nullptr;
    QPushButton *bCancel = nullptr;

public slots:
    // The player finished a sound: the preview button shows "play" again.
    void soundEnded();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void ResetControls();
    bool openAlarm(const QString &id, bool switchOn);
    void showWindow(bool isModal);
    void UpdateCaptions();
    TDateTime now() const;

    AppCore &m_core;
    EditorEnvironment m_env;
    QPointer<QWidget> m_modalOver;
    AlarmTab *m_alarm = nullptr;
    SoundTab *m_sound = nullptr;
    ActionsTab *m_actions = nullptr;
};

} // namespace tikvane
