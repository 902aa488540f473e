#pragma once
// The main window: a navigation pane on the left and one of nine pages on
// the right, three views of the alarm list and six settings pages. It is
// made hidden at start-up and shown only from the tray, the clock or a
// second start; its close box hides it, and it closes for good only when
// the program ends. It holds no alarm logic: the list, the pages of the
// other subsystems and what they do arrive through the wiring.

#include "mainwindowhooks.h"

#include <QWidget>

class QAction;
class QFrame;
class QLabel;
class QMenu;

namespace tikvane {

class AboutPage;
class AppCore;
class NavigationPane;
class OptionsPage;
class SyncPage;
class PictureButton;
class SvgPicture;

class TfrmClock : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPageCount = 9;

    explicit TfrmClock(AppCore &core, QWidget *parent = nullptr);
    ~TfrmClock() override;

    MainWindowHooks hooks;

    // The pages the other subsystems make: Skins (5), Time Zones (6) and
    // Atomic Clock (7). The window takes them over.
    void setPages(QWidget *skins, QWidget *timeZones, QWidget *atom);
    // The list of pages 1 to 3 (the window takes the view over).
    void bindAlarmList(AlarmListBinding binding);

    // Start-up: the window's part of the loading sequence, once the
    // settings, the language and the skins are loaded.
    void LayoutWindows();
    void SwitchPanels(int iPanel);
    int iActivePage() const;

    // Shows the window in front (tray, clock, a second start).
    void ShowMainWindow();
    // The three counters of the navigation pane.
    void setCounts(int all, int active, int inactive);
    // Edit and Remove are enabled only while an alarm is selected.
    void updateAlarmButtons();

    void imgbuttonOkClick();
    void lbLikeUsClick();
    void bAlarmWizardClick();

    NavigationPane *navigation() const { return m_navigation; }
    OptionsPage *pnOptions() const { return m_options; }
    AboutPage *pnAbout() const { return m_about; }
    // Page 9; inert until the wiring binds it to the sync.
    SyncPage *pnSync() const { return m_syncPage; }
    QWidget *page(int number) const;

    // Alarm pages.
    SvgPicture *imgAlarmTop;
    QLabel *lbViewAlarms;
    PictureButton *bAlarmWizard;
    QMenu *pmAlarmExtra;
    QAction *pmiWizardAlarms;
    QAction *pmiExportAlarms;
    QAction *pmiImportAlarms;
    SvgPicture *imgAlarmDown;
    QFrame *pnAlarmLineLeft;
    QFrame *pnAlarmLineRight;
    PictureButton *imgNewAlarm;
    PictureButton *imgEditAlarm;
    PictureButton *imgRemoveAlarm;
    QLabel *lbNewAlarm;
    QLabel *lbEditAlarm;
    QLabel *lbRemoveAlarm;
    // Settings pages.
    SvgPicture *imgTop;
    SvgPicture *imgPanelOptions;
    QLabel *lbOptions;
    // Always there.
    SvgPicture *imgDown;
    PictureButton *imgbuttonOk;

signals:
    // The window was shown or hidden (the list refreshes only while shown).
    void visibilityChanged(bool visible);

protected:
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;

private:
    void buildAlarmPages();
    void buildSettingsFrame();
    void buildFooter();
    void placePage(QWidget *page);
    void hideAllPages();
    void showAlarmPage(int page);
    void newAlarmKey();
    void showSettingsPage(int page);
    void offerWizard();
    void FormShow();
    void applyOnTop();
    void languageApplied();

    AppCore &m_core;
    NavigationPane *m_navigation;
    OptionsPage *m_options;
    AboutPage *m_about;
    SyncPage *m_syncPage;
    QWidget *m_pages[kPageCount + 1] = {};   // 4 to 9 by number
    AlarmListBinding m_list;
};

} // namespace tikvane
