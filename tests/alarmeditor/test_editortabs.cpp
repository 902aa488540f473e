// The editor's three tabs: which controls each alarm type shows, the
// enabling rules, the sound sources and the preview, the actions, the time
// picker's menu and the icon picker.

#include "alarmui/iconpicker.h"
#include "editorfixture.h"
#include "resources/alarmicons.h"
#include "ui/titlebar.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

namespace tikvane::test {
namespace {

// Fixture for the tab tests. It opens a new alarm and gives short accessors for the three tab
// pages.
class EditorTabs : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        editor->NewAlarmShow(false);
    }
    AlarmTab *alarm() const { return editor->alarmTab(); }
    SoundTab *sound() const { return editor->soundTab(); }
    ActionsTab *actions() const { return editor->actionsTab(); }
    // Visibility is checked relative to the widget's window, so a control counts as shown even
    // when the editor itself is not on screen.
    static bool shown(QWidget *w) { return w->isVisibleTo(w->window()); }
    // Where a user clicks a radio button or check box: on its mark.
    static void clickText(QAbstractButton *b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2)); }
};

// One row per alarm type: the names of the panels that type must show. All other panels in the
// list must be hidden.
struct TypePanels {
    int type;
    QStringList visible;
};

TEST_F(EditorTabs, EachTypeShowsItsOwnPanels) {
    const TypePanels table[] = {
        {atOnce, {"dtTime", "pnOnce", "chbAutoDelete"}},
        {atHourly, {"pnHourly", "pnHourlyRegular"}},
        {atDaily, {"dtTime", "pnDaily"}},
        {atMonthly, {"dtTime", "pnMonthly"}},
        {atAnnualy, {"dtTime", "pnAnnualy"}},
        {atRegular, {"pnRegular", "pnHourlyRegular"}},
    };
    const QStringList panels = {"dtTime", "pnOnce", "chbAutoDelete", "pnHourly", "pnDaily",
                                "pnMonthly", "pnAnnualy", "pnRegular", "pnHourlyRegular"};
    for (const TypePanels &row : table) {
        SCOPED_TRACE(row.type);
        editor->SwitchAlarmTypePanels(row.type);
        for (const QString &name : panels)
            EXPECT_EQ(shown(alarm()->findChild<QWidget *>(name)), row.visible.contains(name)) << name.toStdString();
        EXPECT_EQ(alarm()->alarmType(), row.type);
    }
    // Clicking a type button switches the panels too.
    QTest::mouseClick(alarm()->rbDaily, Qt::LeftButton);
    EXPECT_TRUE(shown(alarm()->pnDaily));
    EXPECT_FALSE(shown(alarm()->pnOnce));
}

// A monthly day that some months lack says that those months are skipped.
TEST_F(EditorTabs, AMonthlyDaySomeMonthsLackSaysTheyAreSkipped) {
    QLabel *note = alarm()->findChild<QLabel *>(QStringLiteral("lbMonthlySkip"));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(), QStringLiteral("Months without this day are skipped"));
    // The skip note is shown only for a monthly alarm on a day after the 28th. The same day 31 on
    // an annual or daily alarm, and day 1 on a monthly one, leave it hidden.
    const struct {
        int type;
        int day;
        bool shown;
    } table[] = {{atMonthly, 28, false}, {atMonthly, 29, true}, {atMonthly, 31, true},
                 {atAnnualy, 31, false}, {atDaily, 31, false},  {atMonthly, 1, false}};
    for (const auto &row : table) {
        SCOPED_TRACE(testing::Message() << row.type << " " << row.day);
        editor->SwitchAlarmTypePanels(row.type);
        alarm()->sedMonthly->setValue(row.day);
        EXPECT_EQ(shown(note), row.shown);
    }
}

// Unticking the enable box disables the type buttons, time fields, type panels, window box,
// message switch and wake-up box, and prefixes the box text with "<<< ". The message, icon, the
// box itself and the other two tabs stay enabled.
TEST_F(EditorTabs, SwitchingTheAlarmOffGreysItsSettingsButNotTheMessage) {
    const QString on = QStringLiteral("Run this alarm");
    EXPECT_EQ(alarm()->chbEnableAlarm->text(), on);
    QTest::mouseClick(alarm()->chbEnableAlarm, Qt::LeftButton);
    EXPECT_FALSE(alarm()->chbEnableAlarm->isChecked());
    EXPECT_EQ(alarm()->chbEnableAlarm->text(), QStringLiteral("<<< ") + on);
    for (QWidget *w : {static_cast<QWidget *>(alarm()->rbOnce), static_cast<QWidget *>(alarm()->rbRegular),
                       static_cast<QWidget *>(alarm()->dtTime), static_cast<QWidget *>(alarm()->dtOnceCalendar),
                       static_cast<QWidget *>(alarm()->chbAutoDelete), static_cast<QWidget *>(alarm()->sedHourly),
                       static_cast<QWidget *>(alarm()->bRegularFromTime), static_cast<QWidget *>(alarm()->dayBoxes[0]),
                       static_cast<QWidget *>(alarm()->chbActiveTime), static_cast<QWidget *>(alarm()->chbMessageEnable),
                       static_cast<QWidget *>(editor->chbWakeUp)})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    for (QWidget *w : {static_cast<QWidget *>(alarm()->mmMessage), static_cast<QWidget *>(alarm()->imgIcon),
                       static_cast<QWidget *>(alarm()->chbEnableAlarm), static_cast<QWidget *>(sound()),
                       static_cast<QWidget *>(actions())})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();

    // A click on the title bar beside the box switches it back on.
    QTest::mouseClick(alarm()->grpnAlarm, Qt::LeftButton, {}, QPoint(alarm()->grpnAlarm->width() - 5, 8));
    EXPECT_TRUE(alarm()->chbEnableAlarm->isChecked());
    EXPECT_EQ(alarm()->chbEnableAlarm->text(), on);
    EXPECT_TRUE(alarm()->dtTime->isEnabled());
    EXPECT_TRUE(editor->chbWakeUp->isEnabled());

    // Saved switched off.
    alarm()->SetAlarmEnabled(false);
    editor->bOKClick();
    ASSERT_NE(only(), nullptr);
    EXPECT_FALSE(only()->isEnable);
}

// The regular alarm's active window (two labels and two times) follows the window box, but is
// disabled while the unit is days or weeks. The box keeps its tick and stays enabled through that,
// so switching back to hours restores the window with its default 09:00 to 22:00.
TEST_F(EditorTabs, TheActiveWindowFollowsItsBoxAndTheRegularUnit) {
    editor->SwitchAlarmTypePanels(atRegular);
    QWidget *window[] = {alarm()->lbAfter, alarm()->dtAfter, alarm()->lbBefore, alarm()->dtBefore};
    for (QWidget *w : window)
        EXPECT_FALSE(w->isEnabled()) << "off for a new alarm";
    QTest::mouseClick(alarm()->chbActiveTime, Qt::LeftButton);
    for (QWidget *w : window)
        EXPECT_TRUE(w->isEnabled());
    alarm()->cbRegularUnits->setCurrentIndex(ruDays);
    for (QWidget *w : window)
        EXPECT_FALSE(w->isEnabled()) << "day(s) ignore the window";
    EXPECT_TRUE(alarm()->chbActiveTime->isChecked());
    EXPECT_TRUE(alarm()->chbActiveTime->isEnabled());
    alarm()->cbRegularUnits->setCurrentIndex(ruWeeks);
    EXPECT_FALSE(alarm()->dtAfter->isEnabled());
    alarm()->cbRegularUnits->setCurrentIndex(ruHours);
    EXPECT_TRUE(alarm()->dtAfter->isEnabled());
    EXPECT_EQ(alarm()->dtAfter->time(), QTime(9, 0));
    EXPECT_EQ(alarm()->dtBefore->time(), QTime(22, 0));
}

TEST_F(EditorTabs, DayBoxesFollowTheLocalesFirstDayOfTheWeek) {
    editor->SwitchAlarmTypePanels(atDaily);
    // Sorts the day boxes by their x position in window coordinates, giving their left-to-right
    // order on screen.
    auto order = [this] {
        QList<QCheckBox *> boxes(alarm()->dayBoxes.begin(), alarm()->dayBoxes.end());
        std::sort(boxes.begin(), boxes.end(), [](QCheckBox *a, QCheckBox *b) {
            return a->mapTo(a->window(), QPoint()).x() < b->mapTo(b->window(), QPoint()).x();
        });
        QStringList names;
        for (QCheckBox *b : boxes)
            names << b->objectName();
        return names;
    };
    // Lets pending layout run so the positions are final before they are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(order(), QStringList({"chbMon", "chbTue", "chbWed", "chbThu", "chbFri", "chbSat", "chbSun"}));
    EXPECT_EQ(alarm()->dayLabels[0]->text(), QLocale().dayName(1, QLocale::ShortFormat));
    EXPECT_EQ(alarm()->dayLabels[6]->text(), QLocale().dayName(7, QLocale::ShortFormat));

    // Makes Sunday the first day, then rebuilds the controls and reopens the form so the boxes are
    // laid out again.
    firstDay = 7;
    editor->InitForControls();
    editor->NewAlarmShow(false);
    editor->SwitchAlarmTypePanels(atDaily);
    QCoreApplication::processEvents();
    EXPECT_EQ(order(), QStringList({"chbSun", "chbMon", "chbTue", "chbWed", "chbThu", "chbFri", "chbSat"}));
    // The order on screen changes nothing in the mask: Monday first.
    alarm()->dayBoxes[6]->setChecked(false);
    EXPECT_EQ(editor->formValues().days, QStringLiteral("1111110"));
}

TEST_F(EditorTabs, MonthsAreTheLocalesLongNames) {
    ASSERT_EQ(alarm()->cbAnnualyMonth->count(), 12);
    EXPECT_EQ(alarm()->cbAnnualyMonth->itemText(0), QLocale().monthName(1));
    EXPECT_EQ(alarm()->cbAnnualyMonth->currentIndex(), 0);
}

// The list must equal the sounds folder's .mp3, .wma and .wav files, sorted by name, with an icon
// on each entry.
TEST_F(EditorTabs, TheSoundListHoldsTheSoundsFolderSortedByName) {
    QStringList names;
    for (int i = 0; i < sound()->lvSound->count(); ++i)
        names << sound()->lvSound->item(i)->text();
    const QStringList expected = QDir(sounds()).entryList({"*.mp3", "*.wma", "*.wav"}, QDir::Files, QDir::Name);
    EXPECT_EQ(names, expected);
    EXPECT_TRUE(names.contains(QStringLiteral("Sunrise.wma")));
    EXPECT_FALSE(sound()->lvSound->item(0)->icon().isNull());
}

// The list and the custom-volume box depend on the sound being on. The volume and fade controls
// need both the sound and custom volume: ticking custom volume while the sound is off enables
// nothing, and switching the sound on then enables them.
TEST_F(EditorTabs, SoundControlsFollowPlayTheSoundAndCustomVolume) {
    editor->PageControl->setCurrentWidget(sound());
    QWidget *volume[] = {sound()->lbVolume, sound()->trbVolume, sound()->lbFadeIn, sound()->trbFadeIn};
    EXPECT_FALSE(sound()->lvSound->isEnabled());
    EXPECT_FALSE(sound()->chbCustVol->isEnabled());
    sound()->SetCustomVolume(true);   // ticked while the sound is off
    for (QWidget *w : volume)
        EXPECT_FALSE(w->isEnabled());
    QTest::mouseClick(sound()->chbSoundEnable, Qt::LeftButton);
    EXPECT_TRUE(sound()->lvSound->isEnabled());
    for (QWidget *w : volume)
        EXPECT_TRUE(w->isEnabled());
    QTest::mouseClick(sound()->chbCustVol, Qt::LeftButton);
    for (QWidget *w : volume)
        EXPECT_FALSE(w->isEnabled());
}

// Each slider's label shows its current value with its unit. Fade-in tops out at 60 seconds; tick
// marks are every 6 on volume and every 4 on fade-in.
TEST_F(EditorTabs, TrackBarsNameTheirValues) {
    EXPECT_EQ(sound()->lbVolume->text(), QStringLiteral("Volume: 100%"));
    EXPECT_EQ(sound()->lbFadeIn->text(), QStringLiteral("Fade in: 0 sec."));
    sound()->trbVolume->setValue(42);
    sound()->trbFadeIn->setValue(60);
    EXPECT_EQ(sound()->lbVolume->text(), QStringLiteral("Volume: 42%"));
    EXPECT_EQ(sound()->lbFadeIn->text(), QStringLiteral("Fade in: 60 sec."));
    EXPECT_EQ(sound()->trbFadeIn->maximum(), 60);
    EXPECT_EQ(sound()->trbVolume->tickInterval(), 6);
    EXPECT_EQ(sound()->trbFadeIn->tickInterval(), 4);
}

// Both spin boxes clamp to 255 (300 and 1000 become 255). Repetitions clamp at the bottom to 1 (0
// becomes 1). The saved record keeps 255 for both.
TEST_F(EditorTabs, RepetitionsAndPauseFitTheirByteInTheStore) {
    sound()->SetSoundEnabled(true);
    sound()->selectSound(QStringLiteral("Beep.mp3"));
    sound()->sedRepeat->setValue(300);
    sound()->sedRepeatPause->setValue(1000);
    EXPECT_EQ(sound()->sedRepeat->value(), 255);
    EXPECT_EQ(sound()->sedRepeatPause->value(), 255);
    sound()->sedRepeat->setValue(0);
    EXPECT_EQ(sound()->sedRepeat->value(), 1) << "never a silent alarm";
    sound()->sedRepeat->setValue(255);
    editor->bOKClick();
    ASSERT_NE(only(), nullptr);
    EXPECT_EQ(only()->SoundTimes, 255);
    EXPECT_EQ(only()->SoundPause, 255);
}

// Silver text (192,192,192) marks whichever sound source is not in use. A click in the file field
// makes the own file the source, and a click on list item 2 makes the list the source again and
// selects that item.
TEST_F(EditorTabs, TheChosenSourceLooksActiveAndTheOtherGreyed) {
    editor->PageControl->setCurrentWidget(sound());
    sound()->SetSoundEnabled(true);
    const QColor silver(192, 192, 192);
    EXPECT_TRUE(sound()->isSoundFromList);
    EXPECT_NE(sound()->lvSound->palette().color(QPalette::Text), silver);
    EXPECT_EQ(sound()->edAlarmSound->palette().color(QPalette::Text), silver);
    EXPECT_EQ(sound()->lbAlarmSound->palette().color(QPalette::WindowText), silver);

    QTest::mouseClick(sound()->edAlarmSound, Qt::LeftButton);
    EXPECT_FALSE(sound()->isSoundFromList);
    EXPECT_EQ(sound()->lvSound->palette().color(QPalette::Text), silver);
    EXPECT_EQ(sound()->lbSelectSound->palette().color(QPalette::WindowText), silver);
    EXPECT_NE(sound()->edAlarmSound->palette().color(QPalette::Text), silver);

    QListWidget *list = sound()->lvSound;
    // The click goes to the centre of item 2's rectangle in the list viewport, where a user's
    // click lands.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
    EXPECT_TRUE(sound()->isSoundFromList);
    EXPECT_EQ(list->selectedItems().value(0), list->item(2));
}

// A list sound is saved as its bare name; an own file is saved as its full path. A picked path
// whose file does not exist leaves the field empty. The open dialog offers the music filter.
TEST_F(EditorTabs, TheListSavesABareNameAndAnOwnFileItsPath) {
    sound()->SetSoundEnabled(true);
    sound()->selectSound(QStringLiteral("Sonar.mp3"));
    editor->bOKClick();
    ASSERT_NE(only(), nullptr);
    EXPECT_EQ(only()->SoundFileName, QStringLiteral("Sonar.mp3"));

    editor->NewAlarmShow(false);
    sound()->SetSoundEnabled(true);
    pickedFile = config.filePath(QStringLiteral("gone.mp3"));   // not there: not taken
    sound()->bOpenSound->click();
    EXPECT_TRUE(sound()->edAlarmSound->text().isEmpty());
    EXPECT_FALSE(sound()->isSoundFromList);
    pickedFile = sounds() + QStringLiteral("Harp.mp3");
    sound()->bOpenSound->click();
    EXPECT_EQ(filters.value(0), QStringLiteral("Music (*.mp3 *.wma *.wav);;All files (*)"));
    EXPECT_EQ(sound()->edAlarmSound->text(), pickedFile);
    editor->bOKClick();
    ASSERT_EQ(alarms().Count(), 2);
    // The second save is a new alarm, so it is the second entry in the collection.
    EXPECT_EQ(alarms().At(1).SoundFileName, pickedFile);
}

// A double-click on a list entry plays its bare name, resets the saved volume, and keeps the play
// picture. Pressing the button while the player sounds counts one stop and moves the source off
// the list. An own file started from the button shows the stop picture until soundEnded. Space on
// the list previews the current row, and closing the editor stops the player once more.
TEST_F(EditorTabs, PreviewPlaysThroughThePlayerAndTheButtonStopsIt) {
    editor->PageControl->setCurrentWidget(sound());
    core->OldVolume = 1234;
    sound()->SetSoundEnabled(true);
    sound()->selectSound(QStringLiteral("Beep.mp3"));
    emit sound()->lvSound->itemDoubleClicked(sound()->lvSound->currentItem());
    EXPECT_EQ(played, QStringList{QStringLiteral("Beep.mp3")});
    EXPECT_EQ(core->OldVolume, kNoSavedVolume) << "a preview restores no volume";
    EXPECT_FALSE(sound()->showsStopPicture()) << "a list preview leaves the play picture";

    sound()->bPlay->click();   // the player sounds: the button stops it
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(sound()->showsStopPicture());
    EXPECT_FALSE(sound()->isSoundFromList);

    // An own file plays from the button, which then shows "stop".
    sound()->edAlarmSound->setText(sounds() + QStringLiteral("Cuckoo.wav"));
    sound()->bPlay->click();
    EXPECT_EQ(played.last(), sounds() + QStringLiteral("Cuckoo.wav"));
    EXPECT_TRUE(sound()->showsStopPicture());
    // The player is marked as no longer sounding before the end notice arrives, as when a file
    // plays to its end.
    playing = false;
    editor->soundEnded();
    EXPECT_FALSE(sound()->showsStopPicture());

    // Space on the list previews the entry under the keyboard.
    sound()->lvSound->setFocus();
    sound()->lvSound->setCurrentRow(0);
    QTest::keyClick(sound()->lvSound, Qt::Key_Space);
    EXPECT_EQ(played.last(), sound()->lvSound->item(0)->text());

    const int before = stops;
    editor->reject();
    EXPECT_EQ(stops, before + 1) << "closing the editor stops the player";
}

// Choosing shutdown switches the stacked page and the group title. Force-close is enabled for shut
// down and restart but not for stand-by, and unticking actions disables every choice. After
// switching to opening a document, the saved record keeps the earlier power action and force-close
// alongside the file, its parameters and its window style.
TEST_F(EditorTabs, PowerActionsAndForceClose) {
    editor->PageControl->setCurrentWidget(actions());
    QTest::mouseClick(actions()->chbActions, Qt::LeftButton);
    EXPECT_EQ(actions()->pnActionKind->currentWidget(), actions()->pnOpenApp);
    EXPECT_EQ(actions()->grpnAppDoc->text(), QStringLiteral("Open application or document"));
    clickText(actions()->rbShutdown);
    // The page just shown is laid out before it is checked.
    QCoreApplication::processEvents();   // the page just shown is laid out
    EXPECT_EQ(actions()->pnActionKind->currentWidget(), actions()->pnShutdown);
    EXPECT_EQ(actions()->grpnAppDoc->text(), QStringLiteral("Shut down computer"));
    EXPECT_TRUE(actions()->chbForceClose->isEnabled()) << "shut down is chosen";
    clickText(actions()->powerActions[2]);   // stand by
    EXPECT_FALSE(actions()->chbForceClose->isEnabled());
    clickText(actions()->powerActions[1]);   // restart
    EXPECT_TRUE(actions()->chbForceClose->isEnabled());
    QTest::mouseClick(actions()->chbForceClose, Qt::LeftButton);
    QTest::mouseClick(actions()->chbActions, Qt::LeftButton);
    EXPECT_FALSE(actions()->chbForceClose->isEnabled());
    EXPECT_FALSE(actions()->powerActions[0]->isEnabled());
    QTest::mouseClick(actions()->chbActions, Qt::LeftButton);

    pickedFile = QStringLiteral("/usr/bin/xterm");
    clickText(actions()->rbOpenDoc);
    actions()->bOpenFile->click();
    EXPECT_EQ(actions()->edFileName->text(), pickedFile);
    // The file dialog gets no filter here, unlike the sound picker's music filter.
    EXPECT_TRUE(filters.value(0).isEmpty()) << "no filter for programs and documents";
    actions()->edParam->setText(QStringLiteral("-e top"));
    actions()->cbWinStyle->setCurrentIndex(1);
    editor->bOKClick();
    const TAlarmRecord *r = only();
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->isActions);
    EXPECT_TRUE(r->isOpenFile);
    EXPECT_FALSE(r->isShutdown);
    EXPECT_EQ(r->FileForOpen, pickedFile);
    EXPECT_EQ(r->FileParam, QStringLiteral("-e top"));
    EXPECT_EQ(r->FileWindowStyle, 1);
    EXPECT_EQ(r->ShutdownAction, 2);
    EXPECT_TRUE(r->isShutdownForce);
}

// Finds the submenu of pmAt by object name, then the action in it whose text equals the caption.
// Returns null when either is missing.
QAction *menuItem(QMenu *pmAt, const char *menu, const QString &caption) {
    QMenu *sub = pmAt->findChild<QMenu *>(QLatin1String(menu));
    if (!sub)
        return nullptr;
    for (QAction *a : sub->actions())
        if (a->text() == caption)
            return a;
    return nullptr;
}

// "Add" moves the shown time: 11:02 plus 10 min is 11:12. "In" counts from the clock rather than
// from the shown time, giving 12:57:30 instead of 13:12. "At" sets an hour, 15:00. Adding 12 hours
// to 15:00 gives 03:00 and moves the Once date a day forward, to 11 June, and both are saved
// together.
TEST_F(EditorTabs, TheTimePickersMenuAddsSetsInAndSetsAnHour) {
    QMenu *pmAt = alarm()->pmAt;
    EXPECT_EQ(alarm()->dtTime->time(), QTime(11, 2));
    menuItem(pmAt, "pmiTimeAdd", QStringLiteral("10 min"))->trigger();
    EXPECT_EQ(alarm()->dtTime->time(), QTime(11, 12));
    menuItem(pmAt, "pmiTimeIn", QStringLiteral("2 hours"))->trigger();
    EXPECT_EQ(alarm()->dtTime->time(), QTime(12, 57, 30));
    menuItem(pmAt, "pmiTimeAt", QStringLiteral("15:00"))->trigger();
    EXPECT_EQ(alarm()->dtTime->time(), QTime(15, 0));
    // Past midnight the date goes along.
    menuItem(pmAt, "pmiTimeAdd", QStringLiteral("12 hours"))->trigger();
    EXPECT_EQ(alarm()->dtTime->time(), QTime(3, 0));
    EXPECT_EQ(alarm()->dtOnceCalendar->date(), QDate(2024, 6, 11));
    editor->bOKClick();
    ASSERT_NE(only(), nullptr);
    EXPECT_EQ(only()->DateTimeAlarm, EncodeDateTime(2024, 6, 11, 3, 0));
}

// A context-menu event on the time field's inner line edit opens pmAt, seen through its
// aboutToShow signal. The menu is hidden again so the open popup does not outlast the test.
TEST_F(EditorTabs, TheTimePickersContextMenuIsTheAddInAtMenu) {
    QSignalSpy shown(alarm()->pmAt, &QMenu::aboutToShow);
    QWidget *target = alarm()->dtTime->findChild<QLineEdit *>();
    ASSERT_NE(target, nullptr);
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), target->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(target, &event);
    EXPECT_EQ(shown.count(), 1);
    alarm()->pmAt->hide();
}

// The picker holds 28 pictures in AlarmIconNames order. Each is 48 by 48 and they sit 60 pixels
// apart from x = 1, so picture 3 starts at 181. The hover frame is 50 by 50 at x = 180, one pixel
// around the picture.
TEST_F(EditorTabs, TheIconPickerLivesWhileTheEditorIsShown) {
    IconPicker *picker = alarm()->pnIcons;
    const QList<QToolButton *> pictures = picker->pictures();
    ASSERT_EQ(pictures.size(), 28);
    for (int i = 0; i < pictures.size(); ++i) {
        EXPECT_EQ(pictures[i]->objectName(), AlarmIconNames()[i]);
        EXPECT_EQ(pictures[i]->geometry(), QRect(i * 60 + 1, 1, 48, 48));
    }
    // Sharp on a dense screen: the picture for a ratio of 2 has 96 pixels.
    const QPixmap dense = pictures[0]->icon().pixmap(QSize(48, 48), 2.0);
    EXPECT_EQ(dense.width(), 96);

    QTest::mouseClick(alarm()->imgIcon, Qt::LeftButton);
    EXPECT_TRUE(picker->isVisible());
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(pictures[3], &enter);
    EXPECT_TRUE(picker->shIconMouseMove->isVisible());
    EXPECT_EQ(picker->shIconMouseMove->geometry(), QRect(3 * 60, 0, 50, 50));

    // An angle delta of -240 is two wheel notches of 120. The picker turns each notch down into 16
    // pixels of horizontal scroll to the right, so the position goes from 0 to 32.
    QWheelEvent down(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -240), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    picker->scboxIcons->horizontalScrollBar()->setValue(0);
    QApplication::sendEvent(picker->scboxIcons->viewport(), &down);
    EXPECT_EQ(picker->scrollPosition(), 32) << "two notches down, 16 pixels each to the right";

    QTest::mouseClick(pictures[24], Qt::LeftButton);   // "STAR"
    EXPECT_FALSE(picker->isVisible());
    EXPECT_EQ(alarm()->alarmIcon(), QStringLiteral("STAR"));
    EXPECT_EQ(alarm()->imgIcon->toolTip(), QStringLiteral("STAR"));

    // Closing the editor frees the pictures and resets the scroll. A new alarm rebuilds all 28 and
    // starts on the clock icon.
    editor->reject();
    EXPECT_TRUE(picker->pictures().isEmpty()) << "freed when the editor closes";
    EXPECT_EQ(picker->scrollPosition(), 0);
    editor->NewAlarmShow(false);
    EXPECT_EQ(picker->pictures().size(), 28);
    EXPECT_EQ(alarm()->alarmIcon(), QStringLiteral("CLOCK")) << "a new alarm starts with the clock";
}

} // namespace
} // namespace tikvane::test
