/*
 * Builds and runs the alarm editor window: an alarm, a sound and an actions tab, then a row with
 * the wake-up and countdown boxes and OK and Cancel. All values pass through one AlarmFormValues:
 * formValues collects it from the boxes and the three tabs, and setFormValues writes it back.
 * Opening a new or an existing alarm reads the current values, resets them or loads the record
 * into them, and writes them back before showing. OK gives the values to the alarm service; a
 * refusal switches to the tab it names and shows the reason with the window still open.
 * InitForControls must run before the first showing, and each showing builds the icon picker that
 * hiding frees again.
 */
#include "alarmdialog.h"

#include "alarms/alarmids.h"
#include "app/appcore.h"
#include "app/refusaltext.h"
#include "app/runtimestrings.h"
#include "iconpicker.h"
#include "wakewaynote.h"
#include "resources/alarmicons.h"
#include "ui/named.h"
#include "ui/windowsystem.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace tikvane {

// Always on top with a fixed size; the environment starts as the default one and setEnvironment
// may replace it later.
TfrmAlarmDialog::TfrmAlarmDialog(AppCore &core, AlarmSoundPreview preview, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint
                          | Qt::MSWindowsFixedSizeDialogHint),
      m_core(core), m_env(DefaultEditorEnvironment()) {
    setObjectName(QStringLiteral("TfrmAlarmDialog"));
    setWindowTitle(QStringLiteral("Alarm"));
    setWindowIcon(AlarmIcon(QStringLiteral("CLOCK")));
    setFixedSize(kClientWidth, kClientHeight);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(6, 6, 6, 6);
    column->setSpacing(6);
    PageControl = Named(QStringLiteral("PageControl"), new QTabWidget(this));
    m_alarm = new AlarmTab(m_env, PageControl);
    m_sound = new SoundTab(m_env, std::move(preview), core.OldVolume, PageControl);
    m_actions = new ActionsTab(m_env, PageControl);
    PageControl->addTab(m_alarm, QStringLiteral("Alarm"));
    PageControl->addTab(m_sound, QStringLiteral("Sound"));
    PageControl->addTab(m_actions, QStringLiteral("Actions"));
    column->addWidget(PageControl, 1);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(4, 0, 0, 0);
    chbWakeUp = NamedCheckBox(QStringLiteral("chbWakeUp"), QStringLiteral("Wake PC up from Standby or Hibernate"), this);
    chbCountdown = NamedCheckBox(QStringLiteral("chbCountdown"), QStringLiteral("Show countdown on desktop"), this);
    chbCountdown->hide();   // kept and stored, nothing shows it yet
    bOK = NamedButton(QStringLiteral("bOK"), QStringLiteral("OK"), this);
    bCancel = NamedButton(QStringLiteral("bCancel"), QStringLiteral("Cancel"), this);
    bOK->setDefault(true);
    bOK->setMinimumWidth(84);
    bCancel->setMinimumWidth(84);
    buttons->addWidget(chbWakeUp);
    buttons->addWidget(chbCountdown);
    buttons->addStretch();
    buttons->addWidget(bOK);
    buttons->addWidget(bCancel);
    column->addLayout(buttons);
    // Under the box it is about: the row beside it is too narrow for a sentence.
    lbWakeNote = new WakeWayNote(this);
    lbWakeNote->setContentsMargins(4, 0, 0, 0);
    column->addWidget(lbWakeNote);

    connect(bOK, &QPushButton::clicked, this, &TfrmAlarmDialog::bOKClick);
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The two boxes below the tabs follow the alarm's on state; OK and Cancel always stay usable.
    connect(m_alarm, &AlarmTab::alarmEnabledChanged, this, [this](bool enabled) {
        chbWakeUp->setEnabled(enabled);
        chbCountdown->setEnabled(enabled);
    });
    // Ctrl+Enter confirms from anywhere, the message box included.
    for (const QKeySequence &keys : {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)})
        connect(new QShortcut(keys, this), &QShortcut::activated, this, &TfrmAlarmDialog::bOKClick);
    // The tabs from the keyboard, whichever control has the focus (the
    // time fields would take Ctrl+PgDn as a step of the hour).
    const auto stepTab = [this](int step) {
        const int count = PageControl->count();
        // Adding count keeps the left side of % from going negative, because in C++ a negative
        // operand gives a negative remainder: with 3 tabs on index 0, a step of -1 gives (0 - 1 +
        // 3) % 3 = 2, the last tab.
        PageControl->setCurrentIndex((PageControl->currentIndex() + step + count) % count);
    };
    for (const QKeySequence &keys : {QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown)})
        connect(new QShortcut(keys, this), &QShortcut::activated, this, [stepTab] { stepTab(+1); });
    for (const QKeySequence &keys : {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
                                     QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageUp)})
        connect(new QShortcut(keys, this), &QShortcut::activated, this, [stepTab] { stepTab(-1); });
    // Every language change recaptions all three tabs while the window is open or hidden.
    connect(&core, &AppCore::languageApplied, this, &TfrmAlarmDialog::UpdateCaptions);
}

TfrmAlarmDialog::~TfrmAlarmDialog() = default;

void TfrmAlarmDialog::setEnvironment(EditorEnvironment env) { m_env = std::move(env); }

// Time comes from the environment's clock, so every reset and load uses whatever clock was handed
// in.
TDateTime TfrmAlarmDialog::now() const { return m_env.clock->now(); }

void TfrmAlarmDialog::InitForControls() {
    // Drawn once, as soon as start-up is over, so that the first opening's
    // picker is quick without making the start wait for it.
    QTimer::singleShot(0, this, [] {
        for (const QString &name : AlarmIconNames())
            AlarmIcon(name);
    });
    // The environment may give no first-day function; 0 is used then.
    m_alarm->InitForControls(m_env.firstDayOfWeek ? m_env.firstDayOfWeek() : 0);
    m_sound->FillSoundList(m_core.paths.PathSounds);
    // Runs last, since the reset writes into lists that the two calls above have just filled.
    ResetControls();
}

AlarmFormValues TfrmAlarmDialog::formValues() const {
    AlarmFormValues v;
    // Each tab writes only its own fields into v; the two boxes below the tabs are read here
    // afterwards.
    m_alarm->read(v);
    m_sound->read(v);
    m_actions->read(v);
    v.isWakeUp = chbWakeUp->isChecked();
    v.showCountdown = chbCountdown->isChecked();
    return v;
}

void TfrmAlarmDialog::setFormValues(const AlarmFormValues &v) {
    // Only the ticks are set here; whether the boxes are enabled follows alarmEnabledChanged,
    // connected in the constructor.
    chbWakeUp->setChecked(v.isWakeUp);
    chbCountdown->setChecked(v.showCountdown);
    m_alarm->write(v);
    m_sound->write(v);
    m_actions->write(v);
}

void TfrmAlarmDialog::ResetControls() {
    PageControl->setCurrentIndex(0);
    // ResetForm starts from what the controls hold now, with the environment's time and the
    // default message in the current language.
    AlarmFormValues v = formValues();
    ResetForm(v, now(), RuntimeStrings::text(lng_Dont_Forget_About));
    setFormValues(v);
    m_alarm->hideFloatingPanels();
    m_sound->showPlayPicture();
}

bool TfrmAlarmDialog::NewAlarmShow(bool isModal) {
    if (isVisible()) {
        BringToFront(this);
        return false;
    }
    // Cleared so that CommitAlarm adds a new alarm instead of saving over idEditAlarm.
    isEditAlarm = false;
    ResetControls();
    showWindow(isModal);
    return true;
}

bool TfrmAlarmDialog::EditAlarmShow(const QString &id) { return openAlarm(id, false); }

bool TfrmAlarmDialog::EditAlarmShowSwitchedOn(const QString &id) { return openAlarm(id, true); }

void TfrmAlarmDialog::setModalOver(QWidget *window) { m_modalOver = window; }

bool TfrmAlarmDialog::openAlarm(const QString &id, bool switchOn) {
    if (isVisible()) {
        BringToFront(this);
        return false;
    }
    m_sound->showPlayPicture();
    // An unknown id returns false before idEditAlarm and isEditAlarm change, so a failed open
    // leaves the previous edit state as it was.
    const std::optional<TAlarmRecord> record = m_core.alarms().Find(id);
    if (!record)
        return false;
    PageControl->setCurrentIndex(0);
    idEditAlarm = id;
    isEditAlarm = true;
    AlarmFormValues v = formValues();
    LoadRecordIntoForm(*record, now(), v);
    // Changes only the form; the stored alarm is switched on only when OK saves it.
    if (switchOn)
        v.isEnable = true;
    setFormValues(v);
    // Editing always opens modal, unlike NewAlarmShow, which passes its caller's choice.
    showWindow(true);
    return true;
}

void TfrmAlarmDialog::showWindow(bool isModal) {
    if (m_env.wakeWay)
        lbWakeNote->showFor(m_env.wakeWay());
    // Modal to the main window only: an application-modal editor would
    // leave a firing alarm's popup unanswerable until it closed.
    const bool overWindow = isModal && m_modalOver;
    setWindowModality(overWindow ? Qt::WindowModal : Qt::NonModal);
    // Makes the native window exist now, so windowHandle() below is not null on the first showing.
    winId();   // the native window, for its transient parent
    if (QWindow *own = windowHandle())
        own->setTransientParent(overWindow && m_modalOver->windowHandle() ? m_modalOver->windowHandle() : nullptr);
    show();
    BringToFront(this);
}

void TfrmAlarmDialog::AddQuickReminder(TDateTime dt, const QString &sMessage, bool isSound) {
    // Goes straight to the collection; the controls and the edit state are not touched.
    m_core.alarms().AddAlarm(QuickReminderRecord(QString(), dt, sMessage, isSound));
}

void TfrmAlarmDialog::SetAlarmIcon(const QString &resname) { m_alarm->SetAlarmIcon(resname); }

void TfrmAlarmDialog::SwitchAlarmTypePanels(int id) { m_alarm->SwitchAlarmTypePanels(id); }

void TfrmAlarmDialog::bOKClick() {
    // The Ctrl+Enter shortcuts call this too; nothing is committed while the window is hidden.
    if (!isVisible())
        return;
    if (CommitAlarm())
        accept();
}

// An alarm deleted while it was being edited (fired and removed itself,
// deleted from the list) comes back rather than losing the user's work.
bool TfrmAlarmDialog::CommitAlarm() {
    AlarmService &alarms = m_core.alarms();
    const AlarmFormValues values = formValues();
    // The environment's fileExists is passed on, so the service checks files the way the
    // environment says.
    const AlarmResult result = isEditAlarm ? alarms.SaveFromForm(idEditAlarm, values, m_env.fileExists)
                                           : alarms.AddFromForm(values, m_env.fileExists);
    // Every status other than Refused counts as saved, and OK then closes the window.
    if (result.status != AlarmStatus::Refused)
        return true;
    const AlarmRefusal &why = *result.refusal;
    // Relies on EditorTab values other than None matching the tab order added in the constructor:
    // 0 alarm, 1 sound, 2 actions.
    if (why.tab != EditorTab::None)
        PageControl->setCurrentIndex(int(why.tab));
    // Without a showError function a refusal is silent, but the window still stays open.
    if (m_env.showError)
        m_env.showError(this, RefusalCaption(why), RefusalText(why));
    return false;
}

void TfrmAlarmDialog::soundEnded() {
    if (isVisible())
        m_sound->showPlayPicture();
}

void TfrmAlarmDialog::UpdateCaptions() {
    m_alarm->InitForControls(m_env.firstDayOfWeek ? m_env.firstDayOfWeek() : 0);   // names and dates of the language
    m_alarm->UpdateCaptions();
    // Fitted after the captions, because the new texts change the width the left column needs.
    m_alarm->fitLeftColumn();
    m_sound->UpdateCaptions();
    m_actions->UpdateCaptions();
}

void TfrmAlarmDialog::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // A spontaneous show, one from the window system such as a restore, keeps the position and the
    // focus the user left.
    if (event->spontaneous())
        return;
    m_alarm->pnIcons->BuildIconPicker();
    m_alarm->fitLeftColumn();   // a language may have come with the showing
    if (QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    // The time field gets the focus only if it would be visible on its tab and is enabled;
    // otherwise the tab bar takes it, so the keyboard still has a place to start.
    if (m_alarm->dtTime->isVisibleTo(m_alarm) && m_alarm->dtTime->isEnabled())
        m_alarm->dtTime->setFocus(Qt::OtherFocusReason);
    else
        PageControl->tabBar()->setFocus(Qt::OtherFocusReason);
}

void TfrmAlarmDialog::hideEvent(QHideEvent *event) {
    QDialog::hideEvent(event);
    if (event->spontaneous())
        return;
    m_alarm->pnIcons->FreeIconPicker();
    // A preview still playing stops when the editor closes.
    m_sound->stopPreview();
}

void TfrmAlarmDialog::keyPressEvent(QKeyEvent *event) {
    const int key = event->key();
    // Escape first closes a floating panel of the alarm tab; only when none was open does QDialog
    // handle it and reject.
    if (key == Qt::Key_Escape && m_alarm->closeFloatingPanel())
        return;
    // Plain Enter may be taken by the alarm tab's start panel; with modifiers, or when the panel
    // declines, it goes on to QDialog, whose default button is OK.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier
        && m_alarm->confirmStartPanel())
        return;
    QDialog::keyPressEvent(event);
}

} // namespace tikvane
