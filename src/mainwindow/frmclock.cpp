/*
 * The main window: a navigation pane switches between pages numbered 1 to kPageCount. Pages 1 to 3
 * share one alarm list view, bound from outside and shown through three filters; pages 4 and up
 * are panels held in m_pages by number. SwitchPanels stores the choice in the settings, hides
 * every part, then shows only what that page uses. The list's actions come through
 * AlarmListBinding callbacks, and dialogs and links come through hooks; each callback is checked
 * before use, so an unset one does nothing. Closing only hides the window unless an exit was
 * requested.
 */
#include "frmclock.h"

#include "aboutpage.h"
#include "app/appcore.h"
#include "app/runtimestrings.h"
#include "mainlayout.h"
#include "mainlook.h"
#include "navigationpane.h"
#include "optionspage.h"
#include "syncpage.h"
#include "ui/named.h"
#include "ui/picturebutton.h"
#include "ui/svgpicture.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QShortcut>
#include <QWheelEvent>

namespace tikvane {

using namespace mainlayout;
using namespace mainlook;

namespace {

// Pixels the list scrolls for each wheel event that has a vertical delta, whatever the delta's
// size.
constexpr int kWheelStep = 8;

struct AlarmPageLook {
    const char *header;
    AlarmView view;
};
// Indexed by page number minus one: page 1 shows all alarms, page 2 active ones, page 3 the
// inactive ones through the OnlyExpired view.
const AlarmPageLook kAlarmPages[3] = {
    {lng_All_Alarms, AlarmView::All},
    {lng_Active_Alarms, AlarmView::OnlyActive},
    {lng_Inactive_Alarms, AlarmView::OnlyExpired},
};

// A plain frame filled with the list line color, used for the thin borders at the list's sides.
QFrame *listLine(const char *name, const QRect &where, QWidget *parent) {
    auto *line = Named(QLatin1String(name), new QFrame(parent));
    line->setGeometry(where);
    line->setAutoFillBackground(true);
    QPalette pal = line->palette();
    pal.setColor(QPalette::Window, kListLine);
    line->setPalette(pal);
    return line;
}

// Each of the three states gets its own picture list, rendered at the button's size.
PictureButton *pictureButton(const char *name, const QStringList &normal, const QStringList &hover,
                             const QStringList &pressed, const QRect &where, QWidget *parent) {
    auto *b = Named(QLatin1String(name), new PictureButton(parent));
    b->setPictureSize(where.size());
    b->setPictures(SvgIcon(normal, where.size()), SvgIcon(hover, where.size()), SvgIcon(pressed, where.size()));
    b->setGeometry(where);
    return b;
}

// New, Edit and Remove: the icon over the button's picture, the caption
// label beside the icon.
PictureButton *alarmButton(const char *name, const char *icon, QLabel *caption, int left, QWidget *parent) {
    const QString glyph = Picture(icon);
    auto *b = pictureButton(name, {Picture("button-normal"), glyph}, {Picture("button-hover"), glyph},
                            {Picture("button-pressed"), glyph},
                            QRect(QPoint(left, kAlarmButtonTop), kAlarmButtonSize), parent);
    // Made a child of the button so it moves with it, and transparent to the mouse so clicks on
    // the text reach the button.
    caption->setParent(b);
    caption->setGeometry(kAlarmButtonCaptionLeft, 0, kAlarmButtonSize.width() - kAlarmButtonCaptionLeft - 6,
                         kAlarmButtonSize.height() - 1);
    caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    caption->setFont(ItemFont(12, true));
    QPalette pal = caption->palette();
    pal.setColor(QPalette::WindowText, kItemColor);
    caption->setPalette(pal);
    // Set from the caption as it is at build time; languageApplied sets it again after a language
    // file changes the caption.
    b->setAccessibleName(caption->text());
    return b;
}

// CRLF is replaced first, so it becomes one line break rather than two.
QString lineBreaks(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

} // namespace

TfrmClock::TfrmClock(AppCore &core, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_core(core) {
    setObjectName(QStringLiteral("TfrmClock"));
    setWindowTitle(QStringLiteral("Tikvane"));
    setWindowIcon(SvgIcon(Picture("logo"), QSize(48, 48)));
    setFixedSize(kClientSize);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kClientColor);
    setPalette(pal);

    m_navigation = new NavigationPane(this);
    connect(m_navigation, &NavigationPane::pageClicked, this, &TfrmClock::SwitchPanels);
    connect(m_navigation, &NavigationPane::likeUsClicked, this, &TfrmClock::lbLikeUsClick);

    // Build order gives the stacking order: frame pictures first, the pages above them, and the
    // alarm parts and footer on top.
    buildSettingsFrame();
    m_options = new OptionsPage(core, hooks, this);
    m_about = new AboutPage(this);
    m_syncPage = new SyncPage(this);
    placePage(m_options);
    placePage(m_about);
    placePage(m_syncPage);
    // Slots 4, 8 and 9 are fixed here; slots 5 to 7 are filled by setPages.
    m_pages[4] = m_options;
    m_pages[8] = m_about;
    m_pages[9] = m_syncPage;
    buildAlarmPages();
    buildFooter();

    hooks.openUrl = [](const QUrl &url) { QDesktopServices::openUrl(url); };
    hooks.askYesNo = [](QWidget *owner, const QString &caption, const QString &text) {
        return QMessageBox::question(owner, caption, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    };
    connect(&core, &AppCore::languageApplied, this, &TfrmClock::languageApplied);
    // Nothing shows until SwitchPanels picks a page.
    hideAllPages();
}

TfrmClock::~TfrmClock() = default;

void TfrmClock::buildSettingsFrame() {
    imgTop = Named(QStringLiteral("imgTop"), new SvgPicture(Picture("page-top"), this));
    imgTop->setGeometry(kTop);
    imgPanelOptions = Named(QStringLiteral("imgPanelOptions"), new SvgPicture(Picture("page-panel"), this));
    imgPanelOptions->setGeometry(kPanelFrame);
    lbOptions = NamedLabel(QStringLiteral("lbOptions"), QString(), this);
    lbOptions->setGeometry(kPageTitle);
    lbOptions->setFont(HeadingFont(18));
    QPalette pal = lbOptions->palette();
    pal.setColor(QPalette::WindowText, kTitleColor);
    lbOptions->setPalette(pal);
}

void TfrmClock::buildAlarmPages() {
    imgAlarmTop = Named(QStringLiteral("imgAlarmTop"), new SvgPicture(Picture("alarm-top"), this));
    imgAlarmTop->setGeometry(kAlarmTop);
    lbViewAlarms = NamedLabel(QStringLiteral("lbViewAlarms"), QString(), this);
    lbViewAlarms->setGeometry(kAlarmHeader);
    lbViewAlarms->setFont(ItemFont(13, true));
    QPalette light = lbViewAlarms->palette();
    light.setColor(QPalette::WindowText, QColor(246, 249, 253));
    lbViewAlarms->setPalette(light);

    const QString glyph = Picture("wizard-glyph");
    bAlarmWizard = pictureButton("bAlarmWizard", {Picture("wizard-normal"), glyph}, {Picture("wizard-hover"), glyph},
                                 {Picture("wizard-pressed"), glyph}, kWizardButton, this);
    bAlarmWizard->setToolTip(QStringLiteral("Wizard, export and import"));
    pmAlarmExtra = Named(QStringLiteral("pmAlarmExtra"), new QMenu(this));
    pmiWizardAlarms = Named(QStringLiteral("pmiWizardAlarms"), pmAlarmExtra->addAction(QStringLiteral("Wizard alarms")));
    pmAlarmExtra->addSeparator();
    pmiExportAlarms = Named(QStringLiteral("pmiExportAlarms"), pmAlarmExtra->addAction(QStringLiteral("Export alarms")));
    pmiImportAlarms = Named(QStringLiteral("pmiImportAlarms"), pmAlarmExtra->addAction(QStringLiteral("Import alarms")));
    connect(bAlarmWizard, &PictureButton::clicked, this, &TfrmClock::bAlarmWizardClick);
    connect(pmiWizardAlarms, &QAction::triggered, this, [this] { if (hooks.showWizard) hooks.showWizard(); });
    connect(pmiExportAlarms, &QAction::triggered, this, [this] { if (hooks.pmiExportAlarmsClick) hooks.pmiExportAlarmsClick(this); });
    connect(pmiImportAlarms, &QAction::triggered, this, [this] { if (hooks.pmiImportAlarmsClick) hooks.pmiImportAlarmsClick(this); });

    pnAlarmLineLeft = listLine("pnAlarmLineLeft", kAlarmLineLeft, this);
    pnAlarmLineRight = listLine("pnAlarmLineRight", kAlarmLineRight, this);
    imgAlarmDown = Named(QStringLiteral("imgAlarmDown"), new SvgPicture(Picture("alarm-down"), this));
    imgAlarmDown->setGeometry(kAlarmDown);

    // Made without a parent; alarmButton reparents each caption to its button.
    lbNewAlarm = NamedLabel(QStringLiteral("lbNewAlarm"), QStringLiteral("New"), nullptr);
    lbEditAlarm = NamedLabel(QStringLiteral("lbEditAlarm"), QStringLiteral("Edit"), nullptr);
    lbRemoveAlarm = NamedLabel(QStringLiteral("lbRemoveAlarm"), QStringLiteral("Remove"), nullptr);
    imgNewAlarm = alarmButton("imgNewAlarm", "icon-new", lbNewAlarm, kAlarmButtonLefts[0], this);
    imgEditAlarm = alarmButton("imgEditAlarm", "icon-edit", lbEditAlarm, kAlarmButtonLefts[1], this);
    imgRemoveAlarm = alarmButton("imgRemoveAlarm", "icon-remove", lbRemoveAlarm, kAlarmButtonLefts[2], this);
    connect(imgNewAlarm, &PictureButton::clicked, this, [this] { if (m_list.imgNewAlarmClick) m_list.imgNewAlarmClick(); });
    connect(imgEditAlarm, &PictureButton::clicked, this, [this] { if (m_list.imgEditAlarmClick) m_list.imgEditAlarmClick(); });
    connect(imgRemoveAlarm, &PictureButton::clicked, this, [this] { if (m_list.imgRemoveAlarmClick) m_list.imgRemoveAlarmClick(); });
    // Insert and the platform's New shortcut both go to newAlarmKey, which acts only on an alarm
    // page.
    for (const QKeySequence &keys : {QKeySequence(Qt::Key_Insert), QKeySequence(QKeySequence::New)})
        connect(new QShortcut(keys, this), &QShortcut::activated, this, &TfrmClock::newAlarmKey);
    // Before any binding, hasSelection is unset, so Edit and Remove start disabled.
    updateAlarmButtons();
}

void TfrmClock::newAlarmKey() {
    const int page = iActivePage();
    if (page >= 1 && page <= 3 && m_list.imgNewAlarmClick)
        m_list.imgNewAlarmClick();
}

void TfrmClock::updateAlarmButtons() {
    // An unset hasSelection counts as no selection.
    const bool selected = m_list.hasSelection && m_list.hasSelection();
    imgEditAlarm->setEnabled(selected);
    imgRemoveAlarm->setEnabled(selected);
}

void TfrmClock::buildFooter() {
    imgDown = Named(QStringLiteral("imgDown"), new SvgPicture(Picture("footer"), this));
    imgDown->setGeometry(kDown);
    imgbuttonOk = pictureButton("imgbuttonOk", {Picture("ok-normal")}, {Picture("ok-hover")}, {Picture("ok-pressed")},
                                kOkButton, this);
    imgbuttonOk->setAccessibleName(QStringLiteral("OK"));
    connect(imgbuttonOk, &PictureButton::clicked, this, &TfrmClock::imgbuttonOkClick);
}

void TfrmClock::placePage(QWidget *page) {
    page->setParent(this);
    page->setGeometry(kPage);
    page->hide();
}

void TfrmClock::setPages(QWidget *skins, QWidget *timeZones, QWidget *atom) {
    QWidget *pages[3] = {skins, timeZones, atom};
    for (int i = 0; i < 3; ++i) {
        // Slots 5, 6 and 7 get skins, time zones and atomic time in that order. A null page leaves
        // its slot empty, and that page then shows only the frame.
        m_pages[5 + i] = pages[i];
        if (pages[i])
            placePage(pages[i]);
    }
    // Above the frames, below the footer.
    imgDown->raise();
    imgbuttonOk->raise();
}

void TfrmClock::bindAlarmList(AlarmListBinding binding) {
    m_list = std::move(binding);
    if (m_list.view) {
        // Moved into this window at the list's geometry, and visible only when an alarm page is
        // active right now.
        m_list.view->setParent(this);
        m_list.view->setGeometry(kAlarmList);
        m_list.view->setVisible(iActivePage() >= 1 && iActivePage() <= 3);
    }
    updateAlarmButtons();
}

QWidget *TfrmClock::page(int number) const {
    if (number >= 1 && number <= 3)
        return m_list.view;
    // Pages 1 to 3 all give the shared list view; numbers outside 1 to kPageCount give null.
    return number >= 4 && number <= kPageCount ? m_pages[number] : nullptr;
}

// Read from the settings on every call and never cached here, so SwitchPanels' store is the only
// state.
int TfrmClock::iActivePage() const { return m_core.settings.ActivePage; }

void TfrmClock::LayoutWindows() {
    setFixedSize(kClientSize);
    hideAllPages();
    // The options controls are loaded again from the current settings at each layout.
    m_options->LoadFromSettings();
    // First shown in the middle of the screen.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TfrmClock::hideAllPages() {
    // Null entries are skipped, since the list view may not be bound yet.
    for (QWidget *w : std::initializer_list<QWidget *>{imgTop, imgAlarmTop, lbViewAlarms, imgAlarmDown, imgPanelOptions,
                                                       lbOptions, imgNewAlarm, imgEditAlarm, imgRemoveAlarm,
                                                       pnAlarmLineLeft, pnAlarmLineRight, bAlarmWizard, m_list.view})
        if (w)
            w->hide();
    for (int i = 4; i <= kPageCount; ++i)
        if (m_pages[i])
            m_pages[i]->hide();
}

void TfrmClock::SwitchPanels(int iPanel) {
    // Stored even when out of range; nothing is then hidden or shown, so the earlier page stays on
    // screen.
    m_core.settings.ActivePage = iPanel;
    if (iPanel < 1 || iPanel > kPageCount)
        return;
    hideAllPages();
    m_navigation->markPage(iPanel);
    if (iPanel <= 3)
        showAlarmPage(iPanel);
    else
        showSettingsPage(iPanel);
}

void TfrmClock::showAlarmPage(int page) {
    // page - 1 picks the look: page 2 gives the active alarms header and the OnlyActive view.
    const AlarmPageLook &look = kAlarmPages[page - 1];
    lbViewAlarms->setText(RuntimeStrings::text(look.header));
    if (m_list.setViewMode)
        m_list.setViewMode(look.view);
    for (QWidget *w : std::initializer_list<QWidget *>{imgAlarmTop, m_list.view, imgAlarmDown, lbViewAlarms, imgNewAlarm,
                                                       imgEditAlarm, imgRemoveAlarm, pnAlarmLineLeft, pnAlarmLineRight,
                                                       bAlarmWizard})
        if (w)
            w->show();
    // The wizard is offered from the all and active pages, never from the inactive one.
    if (page <= 2)
        offerWizard();
}

void TfrmClock::offerWizard() {
    TSettings &s = m_core.settings;
    // Skipped while hidden, so a page switch on a hidden window (at layout or in languageApplied)
    // keeps the offer for a later showing.
    if (!s.isShowAlarmWizardMessage || !isVisible())
        return;
    // Cleared before asking: the offer is made once, whatever the answer.
    s.isShowAlarmWizardMessage = false;
    const QString text = lineBreaks(RuntimeStrings::text(lng_Can_I_Help_Fill_List_Reminders));
    // The wizard opens only on a yes; an unset askYesNo counts as no.
    if (hooks.askYesNo && hooks.askYesNo(this, QStringLiteral("Tikvane"), text) && hooks.showWizard)
        hooks.showWizard();
}

void TfrmClock::showSettingsPage(int page) {
    imgTop->show();
    imgPanelOptions->show();
    if (QWidget *panel = m_pages[page])
        panel->show();
    // The title is copied from the navigation item's caption, so it follows the language.
    lbOptions->setText(m_navigation->item(page)->caption()->text());
    lbOptions->show();
    // Page 7 is the slot setPages fills with the atomic time page.
    if (page == 7 && hooks.atomicPageOpened)
        hooks.atomicPageOpened();
}

void TfrmClock::setCounts(int all, int active, int inactive) { m_navigation->setCounts(all, active, inactive); }

void TfrmClock::ShowMainWindow() {
    // Called before show, since applyOnTop does nothing once the window is visible.
    applyOnTop();
    show();
    raise();
    // Raised and activated so the window comes to the front even when it was already shown.
    activateWindow();
}

void TfrmClock::applyOnTop() {
    // Changing the flag of a shown window would hide it: only ever done
    // before showing, so a change takes effect at the next showing.
    const bool onTop = m_core.settings.OnTop;
    // Skipped when visible or already matching. A setting turned on while the window is shown
    // takes effect at the next ShowMainWindow after a hide.
    if (isVisible() || bool(windowFlags() & Qt::WindowStaysOnTopHint) == onTop)
        return;
    setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
}

void TfrmClock::showEvent(QShowEvent *e) {
    QWidget::showEvent(e);
    // Only shows made by the program run FormShow; shows from the window system, such as a
    // restore, do not.
    if (!e->spontaneous())
        FormShow();
}

void TfrmClock::FormShow() {
    if (m_list.windowShown)
        m_list.windowShown();
    // Opened on an alarm page, the keys go to the list at once.
    const int page = iActivePage();
    if (page >= 1 && page <= 3 && m_list.view)
        m_list.view->setFocus(Qt::ActiveWindowFocusReason);
    // Skin previews are built while the window is shown; closeEvent passes false to drop them.
    if (hooks.BuildSkinPreviews)
        hooks.BuildSkinPreviews(true);
    if (m_list.setWindowVisible)
        m_list.setWindowVisible(true);
    emit visibilityChanged(true);
}

void TfrmClock::hideEvent(QHideEvent *e) {
    QWidget::hideEvent(e);
    if (e->spontaneous())
        return;
    if (m_list.setWindowVisible)
        m_list.setWindowVisible(false);
    emit visibilityChanged(false);
}

void TfrmClock::closeEvent(QCloseEvent *e) {
    if (hooks.BuildSkinPreviews)
        hooks.BuildSkinPreviews(false);
    // Only a requested exit lets the close through; any other close becomes a hide and the program
    // keeps running.
    if (isExitRequested) {
        e->accept();
        return;
    }
    e->ignore();
    hide();
}

void TfrmClock::imgbuttonOkClick() {
    // OK saves through the core's hook before hiding; Escape closes without saving.
    if (m_core.hooks.SaveSettings)
        m_core.hooks.SaveSettings();
    hide();
}

void TfrmClock::lbLikeUsClick() {
    if (hooks.openUrl)
        hooks.openUrl(QUrl(QLatin1String(kMakersNewsPage)));
}

void TfrmClock::bAlarmWizardClick() {
    // At the mouse, or under the button when it was pressed from the keyboard.
    const QPoint cursor = QCursor::pos();
    // A keyboard press leaves the cursor somewhere else, so the menu then opens under the button's
    // bottom-left corner.
    const bool underMouse = bAlarmWizard->rect().contains(bAlarmWizard->mapFromGlobal(cursor));
    pmAlarmExtra->popup(underMouse ? cursor : bAlarmWizard->mapToGlobal(bAlarmWizard->rect().bottomLeft()));
}

void TfrmClock::keyPressEvent(QKeyEvent *e) {
    // Escape is the close box, as in any dialog: hidden, nothing saved.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

void TfrmClock::keyReleaseEvent(QKeyEvent *e) {
    const int page = iActivePage();
    // The list handles its own keys: a Delete pressed there is done already.
    const QWidget *focus = QApplication::focusWidget();
    const bool inList = m_list.view && focus && (focus == m_list.view || m_list.view->isAncestorOf(focus));
    // Taken on release, and auto-repeat is ignored, so a held key removes only once. It acts only
    // outside the list and on an alarm page.
    if (e->key() == Qt::Key_Delete && !e->isAutoRepeat() && !inList && page >= 1 && page <= 3 && m_list.deleteKey) {
        m_list.deleteKey();
        return;
    }
    QWidget::keyReleaseEvent(e);
}

void TfrmClock::wheelEvent(QWheelEvent *e) {
    const int delta = e->angleDelta().y();
    // Only the sign counts: a negative delta (wheel down) scrolls by +8, a positive one by -8.
    if (delta != 0 && m_list.scrollBy)
        m_list.scrollBy(delta < 0 ? kWheelStep : -kWheelStep);
    // Always accepted, so the wheel never passes to a parent, even with no list bound.
    e->accept();
}

void TfrmClock::languageApplied() {
    // Accessible names are taken again from the captions the language file has just set.
    for (int page = 1; page <= kPageCount; ++page)
        m_navigation->item(page)->setAccessibleName(m_navigation->item(page)->caption()->text());
    imgNewAlarm->setAccessibleName(lbNewAlarm->text());
    imgEditAlarm->setAccessibleName(lbEditAlarm->text());
    imgRemoveAlarm->setAccessibleName(lbRemoveAlarm->text());
    m_about->ShowProgramName();
    // Showing the active page again gives its header and page title the new texts.
    SwitchPanels(iActivePage());
}

} // namespace tikvane
