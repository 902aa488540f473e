/*
 * Builds the editor's Sound tab: a "Play the sound" check title over two columns, the sound source
 * on the left and the repeat and volume settings on the right. The source is either an entry of
 * the sound list or a music file path, and isSoundFromList records which; clicks and keys in
 * either part switch it and grey the other. read and write move the tab's state to and from
 * AlarmFormValues. Playback goes through the AlarmSoundPreview functions handed in, each of which
 * may be unset, and the shared oldVolume is reset whenever a preview starts.
 */
#include "soundtab.h"

#include "app/appcore.h"
#include "app/runtimestrings.h"
#include "resources/alarmicons.h"
#include "ui/named.h"
#include "ui/titlebar.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace tikvane {

namespace {

const QColor kSilver(192, 192, 192);

// The chosen source looks like an input, the other like a greyed panel.
void showAsSource(QWidget *w, bool active) {
    // Starts from the application palette each time, so a widget made active again loses the
    // greyed colours set earlier.
    QPalette pal = QApplication::palette(w);
    if (!active) {
        // Inactive: the input background takes the button colour and both text roles turn silver.
        pal.setColor(QPalette::Base, pal.color(QPalette::Button));
        pal.setColor(QPalette::Text, kSilver);
        pal.setColor(QPalette::WindowText, kSilver);
    }
    w->setPalette(pal);
}

QToolButton *pictureButton(const QString &name, const QString &picture, QWidget *parent) {
    auto *b = Named(name, new QToolButton(parent));
    b->setIcon(UiIcon(picture));
    b->setIconSize(QSize(16, 16));
    b->setFixedSize(28, 26);
    return b;
}

QSlider *trackBar(const QString &name, int max, int tick, QWidget *parent) {
    auto *bar = Named(name, new QSlider(Qt::Horizontal, parent));
    bar->setRange(0, max);
    bar->setTickInterval(tick);
    bar->setTickPosition(QSlider::TicksBelow);
    // The page step equals the tick interval, so PageUp and PageDown move one tick.
    bar->setPageStep(tick);
    return bar;
}

} // namespace

SoundTab::SoundTab(const EditorEnvironment &env, AlarmSoundPreview preview, quint32 &oldVolume, QWidget *parent)
    : QWidget(parent), m_env(env), m_preview(std::move(preview)), m_oldVolume(oldVolume) {
    setObjectName(QStringLiteral("tsSound"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(6);
    grpnSound = Named(QStringLiteral("grpnSound"),
                      new CheckTitleBar(QStringLiteral("chbSoundEnable"), QStringLiteral("Play the sound"), this));
    chbSoundEnable = grpnSound->checkBox();
    column->addWidget(grpnSound);
    auto *columns = new QHBoxLayout;
    columns->setSpacing(12);
    columns->addWidget(buildSource(), 1);
    columns->addWidget(buildSettings(), 1);
    column->addLayout(columns, 1);

    // clicked comes only from the user, so the setChecked calls inside SetSoundEnabled and
    // SetCustomVolume do not call back into them.
    connect(chbSoundEnable, &QCheckBox::clicked, this, &SoundTab::SetSoundEnabled);
    connect(chbCustVol, &QCheckBox::clicked, this, &SoundTab::SetCustomVolume);
    // valueChanged also fires on setValue, so write keeps the captions current.
    connect(trbVolume, &QSlider::valueChanged, this, &SoundTab::UpdateCaptions);
    connect(trbFadeIn, &QSlider::valueChanged, this, &SoundTab::UpdateCaptions);
    connect(lvSound, &QListWidget::itemDoubleClicked, this, &SoundTab::lvSoundDblClick);
    connect(bOpenSound, &QToolButton::clicked, this, &SoundTab::bOpenSoundClick);
    connect(bPlay, &QToolButton::clicked, this, &SoundTab::bPlayClick);
    // Mouse presses on the list arrive at its viewport and keys at the list itself; eventFilter
    // switches the source on both.
    lvSound->viewport()->installEventFilter(this);
    lvSound->installEventFilter(this);
    edAlarmSound->installEventFilter(this);
    showPlayPicture();
    // The list is the source at first, and UpdateCaptions fills the volume and fade-in labels,
    // which start empty.
    SetSoundSource(true);
    UpdateCaptions();
}

QWidget *SoundTab::buildSource() {
    auto *box = new QWidget(this);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    lbSelectSound = NamedLabel(QStringLiteral("lbSelectSound"), QStringLiteral("Please, select sound (Double click to preview)"), box);
    lbSelectSound->setWordWrap(true);
    lvSound = Named(QStringLiteral("lvSound"), new QListWidget(box));
    // With sorting on, entries end up in alphabetical order whichever mask found them.
    lvSound->setSortingEnabled(true);
    lvSound->setSelectionMode(QAbstractItemView::SingleSelection);
    lvSound->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvSound->setIconSize(QSize(16, 16));
    lbSelectSound->setBuddy(lvSound);
    column->addWidget(lbSelectSound);
    column->addWidget(lvSound, 1);
    lbAlarmSound = NamedLabel(QStringLiteral("lbAlarmSound"), QStringLiteral("Or select music file for alarm"), box);
    column->addWidget(lbAlarmSound);
    auto *line = new QHBoxLayout;
    line->setSpacing(3);
    edAlarmSound = Named(QStringLiteral("edAlarmSound"), new QLineEdit(box));
    edAlarmSound->setReadOnly(true);
    bOpenSound = pictureButton(QStringLiteral("bOpenSound"), QStringLiteral("open"), box);
    bPlay = pictureButton(QStringLiteral("bPlay"), QStringLiteral("play"), box);
    bPlay->setIconSize(QSize(14, 13));
    bOpenSound->setToolTip(QStringLiteral("Choose a music file"));
    bPlay->setToolTip(QStringLiteral("Play or stop the music file"));
    lbAlarmSound->setBuddy(edAlarmSound);
    line->addWidget(edAlarmSound, 1);
    line->addWidget(bOpenSound);
    line->addWidget(bPlay);
    column->addLayout(line);
    return box;
}

QWidget *SoundTab::buildSettings() {
    auto *box = new QWidget(this);
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(5);
    grpnSoundSet = Named(QStringLiteral("grpnSoundSet"), new GradientTitleBar(QStringLiteral("Sound settings"), box));
    grid->addWidget(grpnSoundSet, 0, 0, 1, 3);
    rbRepeatSpec = Named(QStringLiteral("rbRepeatSpec"), new QRadioButton(QStringLiteral("Specified times"), box));
    sedRepeat = Named(QStringLiteral("sedRepeat"), new QSpinBox(box));
    sedRepeat->setRange(1, kMaxRepeat);
    rbRepeatUntilClose =
        Named(QStringLiteral("rbRepeatUntilClose"), new QRadioButton(QStringLiteral("Until alarm message is closed"), box));
    auto *repeat = new QButtonGroup(box);
    repeat->addButton(rbRepeatSpec);
    repeat->addButton(rbRepeatUntilClose);
    // The button group keeps the two repeat choices exclusive; "Specified times" is the default.
    rbRepeatSpec->setChecked(true);
    grid->addWidget(rbRepeatSpec, 1, 0, 1, 2);
    grid->addWidget(sedRepeat, 1, 2);
    grid->addWidget(rbRepeatUntilClose, 2, 0, 1, 3);
    lbPause = NamedLabel(QStringLiteral("lbPause"), QStringLiteral("Pause between sounds:"), box);
    sedRepeatPause = Named(QStringLiteral("sedRepeatPause"), new QSpinBox(box));
    sedRepeatPause->setRange(0, kMaxPause);
    lbSec = NamedLabel(QStringLiteral("lbSec"), QStringLiteral("sec."), box);
    lbPause->setBuddy(sedRepeatPause);
    auto *pause = new QHBoxLayout;
    pause->addWidget(sedRepeatPause);
    pause->addWidget(lbSec);
    grid->addWidget(lbPause, 3, 0, 1, 2);
    grid->addLayout(pause, 3, 2);
    chbCustVol = NamedCheckBox(QStringLiteral("chbCustVol"), QStringLiteral("Use custom volume settings"), box);
    grid->addWidget(chbCustVol, 4, 0, 1, 3);
    lbVolume = NamedLabel(QStringLiteral("lbVolume"), QString(), box);
    // Volume runs 0 to 100 with a tick every 6; fade-in runs 0 to 60 with a tick every 4.
    trbVolume = trackBar(QStringLiteral("trbVolume"), 100, 6, box);
    lbFadeIn = NamedLabel(QStringLiteral("lbFadeIn"), QString(), box);
    trbFadeIn = trackBar(QStringLiteral("trbFadeIn"), 60, 4, box);
    lbVolume->setBuddy(trbVolume);
    lbFadeIn->setBuddy(trbFadeIn);
    grid->addWidget(lbVolume, 5, 0);
    grid->addWidget(trbVolume, 5, 1, 1, 2);
    grid->addWidget(lbFadeIn, 6, 0);
    grid->addWidget(trbFadeIn, 6, 1, 1, 2);
    grid->setColumnStretch(1, 1);
    // The empty row below the last one takes the spare height, keeping the controls at the top.
    grid->setRowStretch(7, 1);
    return box;
}

void SoundTab::FillSoundList(const QString &soundsFolder) {
    // Earlier entries are dropped first; a missing folder gives an empty list, and hidden files
    // are listed too.
    lvSound->clear();
    const QDir folder(soundsFolder);
    const QIcon icon = UiIcon(QStringLiteral("sound"));
    for (const char *mask : {"*.mp3", "*.wma", "*.wav"}) {
        for (const QString &name : folder.entryList({QLatin1String(mask)}, QDir::Files | QDir::Hidden))
            new QListWidgetItem(icon, name, lvSound);
    }
}

void SoundTab::read(AlarmFormValues &v) const {
    v.soundEnable = chbSoundEnable->isChecked();
    v.soundFromList = isSoundFromList;
    const QList<QListWidgetItem *> selected = lvSound->selectedItems();
    // Only the first selected entry is read, an empty name when none is selected; the list name
    // and the file path are both kept whatever the source.
    v.listSound = selected.isEmpty() ? QString() : selected.first()->text();
    v.ownFile = edAlarmSound->text();
    v.repeat = rbRepeatUntilClose->isChecked() ? SoundRepeat::UntilClosed : SoundRepeat::SpecifiedTimes;
    v.soundTimes = sedRepeat->value();
    v.soundPause = sedRepeatPause->value();
    v.customVolume = chbCustVol->isChecked();
    v.volume = trbVolume->value();
    v.fadeIn = trbFadeIn->value();
}

void SoundTab::write(const AlarmFormValues &v) {
    // For a file-sourced alarm the list selection stays as it was.
    if (v.soundFromList)
        selectSound(v.listSound);
    edAlarmSound->setText(v.ownFile);
    (v.repeat == SoundRepeat::UntilClosed ? rbRepeatUntilClose : rbRepeatSpec)->setChecked(true);
    sedRepeat->setValue(v.soundTimes);
    sedRepeatPause->setValue(v.soundPause);
    trbVolume->setValue(v.volume);
    trbFadeIn->setValue(v.fadeIn);
    // The Set calls come after the values so the palette and enabled states follow them;
    // SetSoundEnabled runs last, so its updateVolumeControls sees both check boxes already set.
    SetSoundSource(v.soundFromList);
    SetCustomVolume(v.customVolume);
    SetSoundEnabled(v.soundEnable);
}

bool SoundTab::selectSound(const QString &name) {
    if (name.isEmpty())
        return false;
    // File names of a store written on Windows may differ in case.
    const QList<QListWidgetItem *> found = lvSound->findItems(name, Qt::MatchFixedString);
    if (found.isEmpty())
        return false;
    lvSound->setCurrentItem(found.first());
    found.first()->setSelected(true);
    lvSound->scrollToItem(found.first());
    return true;
}

void SoundTab::SetSoundEnabled(bool b) {
    chbSoundEnable->setChecked(b);
    // chbSoundEnable itself stays enabled so the sound can be switched back on; the volume widgets
    // are left to updateVolumeControls.
    for (QWidget *w : {static_cast<QWidget *>(edAlarmSound), static_cast<QWidget *>(bOpenSound),
                       static_cast<QWidget *>(lbSelectSound), static_cast<QWidget *>(lvSound),
                       static_cast<QWidget *>(lbAlarmSound), static_cast<QWidget *>(bPlay),
                       static_cast<QWidget *>(rbRepeatSpec), static_cast<QWidget *>(sedRepeat),
                       static_cast<QWidget *>(rbRepeatUntilClose), static_cast<QWidget *>(lbPause),
                       static_cast<QWidget *>(sedRepeatPause), static_cast<QWidget *>(lbSec),
                       static_cast<QWidget *>(chbCustVol)})
        w->setEnabled(b);
    updateVolumeControls();
}

void SoundTab::SetCustomVolume(bool b) {
    chbCustVol->setChecked(b);
    updateVolumeControls();
}

void SoundTab::updateVolumeControls() {
    // Volume and fade-in are usable only while both the sound and the custom volume are checked.
    const bool on = chbSoundEnable->isChecked() && chbCustVol->isChecked();
    for (QWidget *w : {static_cast<QWidget *>(lbVolume), static_cast<QWidget *>(lbFadeIn),
                       static_cast<QWidget *>(trbVolume), static_cast<QWidget *>(trbFadeIn)})
        w->setEnabled(on);
}

void SoundTab::SetSoundSource(bool fromList) {
    isSoundFromList = fromList;
    showAsSource(lvSound, fromList);
    showAsSource(lbSelectSound, fromList);
    showAsSource(edAlarmSound, !fromList);
    showAsSource(lbAlarmSound, !fromList);
}

void SoundTab::UpdateCaptions() {
    // With the volume at 75 the label reads the lng_Volume text, a space and "75%".
    lbVolume->setText(RuntimeStrings::text(lng_Volume) + QLatin1Char(' ') + QString::number(trbVolume->value())
                      + QLatin1Char('%'));
    lbFadeIn->setText(RuntimeStrings::text(lng_FadeIn) + QLatin1Char(' ') + QString::number(trbFadeIn->value())
                      + QLatin1Char(' ') + RuntimeStrings::text(lng_Sec));
}

void SoundTab::setStopPicture(bool stop) {
    m_stopShown = stop;
    bPlay->setIcon(UiIcon(stop ? QStringLiteral("stop") : QStringLiteral("play")));
}

void SoundTab::showPlayPicture() { setStopPicture(false); }
void SoundTab::showStopPicture() { setStopPicture(true); }

// Either preview function may be unset; the button returns to its play picture in every case.
void SoundTab::stopPreview() {
    if (m_preview.stop)
        m_preview.stop();
    showPlayPicture();
}

void SoundTab::bPlayClick() {
    // Pressing the button makes the file the source even when nothing is played afterwards.
    SetSoundSource(false);
    // While a preview plays, the button stops it, whichever source started it.
    if (m_preview.isPlaying && m_preview.isPlaying()) {
        if (m_preview.stop)
            m_preview.stop();
        showPlayPicture();
        return;
    }
    const QString file = edAlarmSound->text();
    // An empty or missing path plays nothing and leaves the play picture shown.
    if (file.isEmpty() || !m_env.fileExists(file))
        return;
    // A preview changes no volume: nothing is to be restored at its end.
    m_oldVolume = kNoSavedVolume;
    showStopPicture();
    if (m_preview.play)
        m_preview.play(file);
}

void SoundTab::lvSoundDblClick() {
    const QList<QListWidgetItem *> selected = lvSound->selectedItems();
    if (selected.isEmpty())
        return;
    m_oldVolume = kNoSavedVolume;
    showPlayPicture();
    if (m_preview.play)
        m_preview.play(selected.first()->text());
}

void SoundTab::bOpenSoundClick() {
    SetSoundSource(false);
    // With no dialog function or a cancelled dialog the path stays as it was; a chosen path is
    // taken only if it exists as a file.
    const QString file = m_env.openFile ? m_env.openFile(this, MusicFileFilter()) : QString();
    if (!file.isEmpty() && m_env.fileExists(file))
        edAlarmSound->setText(file);
}

bool SoundTab::eventFilter(QObject *watched, QEvent *event) {
    const bool press = event->type() == QEvent::MouseButtonPress;
    if (watched == lvSound->viewport() && press)
        SetSoundSource(true);
    if (watched == lvSound && event->type() == QEvent::KeyPress) {
        // Choosing an entry with the keyboard chooses the list too; Space
        // previews it as a double click does (Enter stays OK's).
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Space is consumed only when there is a current entry; otherwise it falls through like
        // other keys.
        if (key == Qt::Key_Space && lvSound->currentItem()) {
            SetSoundSource(true);
            lvSound->currentItem()->setSelected(true);
            lvSoundDblClick();
            return true;
        }
        // Keys that leave the list or belong to the dialog keep the source as it is; any other
        // key, arrows included, makes the list the source.
        if (key != Qt::Key_Tab && key != Qt::Key_Backtab && key != Qt::Key_Escape && key != Qt::Key_Return
            && key != Qt::Key_Enter)
            SetSoundSource(true);
    }
    if (watched == edAlarmSound && press)
        SetSoundSource(false);
    // Except for the consumed Space, every event goes on to the widget it was sent to.
    return QWidget::eventFilter(watched, event);
}

} // namespace tikvane
