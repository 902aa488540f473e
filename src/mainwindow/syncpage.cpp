/*
 * Builds the CalDAV sync page and attaches it to a SyncController that is handed over later
 * through bind. Until bind runs, m_sync is null, the two buttons stay disabled and every handler
 * returns at once. bind reads the controller's settings into the fields and subscribes to
 * statusChanged and finished. Apply sends the field values and the typed password, and re-enables
 * the page from its callback. "Synchronise now" only starts a run whose result arrives through
 * those signals. The log memo is refilled on finished, on bind and each time the page is shown.
 */
#include "syncpage.h"

#include "app/runtimestrings.h"
#include "sync/synccontroller.h"
#include "ui/named.h"
#include "ui/titlebar.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tikvane {

namespace {

// The interval's upper bound: 24 × 60 = 1440 minutes, one day.
constexpr int kMaxEveryMinutes = 24 * 60;

} // namespace

SyncPage::SyncPage(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pnSync"));
    build();
    connect(btnSyncApply, &QPushButton::clicked, this, &SyncPage::btnSyncApplyClick);
    connect(btnSyncNow, &QPushButton::clicked, this, &SyncPage::btnSyncNowClick);
    // Enter in any of the three text fields works like the Apply button; m_applying keeps repeated
    // presses from starting a second Apply.
    connect(edSyncUrl, &QLineEdit::returnPressed, this, &SyncPage::btnSyncApplyClick);
    connect(edSyncUser, &QLineEdit::returnPressed, this, &SyncPage::btnSyncApplyClick);
    connect(edSyncPassword, &QLineEdit::returnPressed, this, &SyncPage::btnSyncApplyClick);
    // m_sync is still null here, so both buttons start disabled.
    setBusy(false);
}

void SyncPage::build() {
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(6);
    gradientPanelSync = Named(QStringLiteral("gradientPanelSync"),
                              new GradientTitleBar(QStringLiteral("Share alarms through a CalDAV calendar"), this));
    page->addWidget(gradientPanelSync);

    auto *grid = new QGridLayout;
    grid->setContentsMargins(8, 0, 8, 0);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(5);
    grid->setColumnStretch(1, 1);
    int row = 0;
    // Puts a label and its control on the current row and moves on; row is captured by reference,
    // so the rows added by hand afterwards continue below.
    const auto field = [&](QLabel *label, QWidget *control) {
        label->setBuddy(control);
        grid->addWidget(label, row, 0);
        grid->addWidget(control, row++, 1);
    };

    lbSyncUrl = NamedLabel(QStringLiteral("lbSyncUrl"), QStringLiteral("Calendar address"), this);
    edSyncUrl = Named(QStringLiteral("edSyncUrl"), new QLineEdit(this));
    edSyncUrl->setPlaceholderText(QStringLiteral("https://server/calendars/me/alarms/"));
    edSyncUrl->setInputMethodHints(Qt::ImhUrlCharactersOnly | Qt::ImhNoAutoUppercase);
    field(lbSyncUrl, edSyncUrl);

    lbSyncUser = NamedLabel(QStringLiteral("lbSyncUser"), QStringLiteral("User name"), this);
    edSyncUser = Named(QStringLiteral("edSyncUser"), new QLineEdit(this));
    edSyncUser->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    field(lbSyncUser, edSyncUser);

    lbSyncPassword = NamedLabel(QStringLiteral("lbSyncPassword"), QStringLiteral("Password"), this);
    edSyncPassword = Named(QStringLiteral("edSyncPassword"), new QLineEdit(this));
    edSyncPassword->setEchoMode(QLineEdit::Password);
    edSyncPassword->setPlaceholderText(QStringLiteral("Leave empty to keep the saved password"));
    field(lbSyncPassword, edSyncPassword);

    lbSyncEvery = NamedLabel(QStringLiteral("lbSyncEvery"), QStringLiteral("Synchronise every"), this);
    seSyncEvery = Named(QStringLiteral("seSyncEvery"), new QSpinBox(this));
    // 0 is allowed and means syncing only when asked, as the caption beside it says.
    seSyncEvery->setRange(0, kMaxEveryMinutes);
    lbSyncMinutes = NamedLabel(QStringLiteral("lbSyncMinutes"), QStringLiteral("minutes (0: only when asked)"), this);
    auto *everyRow = new QHBoxLayout;
    everyRow->setSpacing(6);
    everyRow->addWidget(seSyncEvery);
    everyRow->addWidget(lbSyncMinutes, 1);
    lbSyncEvery->setBuddy(seSyncEvery);
    grid->addWidget(lbSyncEvery, row, 0);
    grid->addLayout(everyRow, row++, 1);

    chbSyncOtherHost = NamedCheckBox(QStringLiteral("chbSyncOtherHost"), QStringLiteral("Allow redirects to another host"), this);
    grid->addWidget(chbSyncOtherHost, row++, 0, 1, 2);
    page->addLayout(grid);

    btnSyncApply = NamedButton(QStringLiteral("btnSyncApply"), QStringLiteral("Apply"), this);
    btnSyncNow = NamedButton(QStringLiteral("btnSyncNow"), QStringLiteral("Synchronise now"), this);
    btnSyncApply->setAutoDefault(false);
    btnSyncNow->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 0, 8, 0);
    buttons->addStretch();
    buttons->addWidget(btnSyncApply);
    buttons->addWidget(btnSyncNow);
    page->addLayout(buttons);

    lbSyncStatus = NamedLabel(QStringLiteral("lbSyncStatus"), QString(), this);
    lbSyncStatus->setWordWrap(true);
    lbSyncStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lbSyncStatus->setTextFormat(Qt::PlainText);   // a server's answer is never markup
    lbSyncStatus->setContentsMargins(8, 0, 8, 0);
    page->addWidget(lbSyncStatus);

    lbSyncLog = NamedLabel(QStringLiteral("lbSyncLog"), QStringLiteral("Sync log"), this);
    mmSyncLog = Named(QStringLiteral("mmSyncLog"), new QPlainTextEdit(this));
    mmSyncLog->setReadOnly(true);
    mmSyncLog->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Tab leaves the read-only log instead of being typed into it.
    mmSyncLog->setTabChangesFocus(true);
    lbSyncLog->setBuddy(mmSyncLog);
    auto *logBox = new QVBoxLayout;
    logBox->setContentsMargins(8, 0, 8, 0);
    logBox->setSpacing(2);
    logBox->addWidget(lbSyncLog);
    logBox->addWidget(mmSyncLog, 1);
    page->addLayout(logBox, 1);
}

void SyncPage::bind(SyncController &sync) {
    // Rebinding drops every connection from the previous controller to this page, so its signals
    // no longer reach showStatus or showLog.
    if (m_sync)
        disconnect(m_sync, nullptr, this, nullptr);
    m_sync = &sync;
    // The status line speaks the language the windows were given.
    sync.phrase = &RuntimeStrings::phraseOr;
    connect(&sync, &SyncController::statusChanged, this, &SyncPage::showStatus);
    // finished refreshes both the status line and the log; statusChanged refreshes only the
    // status.
    connect(&sync, &SyncController::finished, this, [this] {
        showStatus();
        showLog();
    });
    // Fields, status and log are all taken from the new controller, and setBusy(false) enables the
    // buttons now that m_sync is set.
    loadFields(sync.settings());
    setBusy(false);
    showStatus();
    showLog();
}

void SyncPage::loadFields(const SyncSettings &s) {
    edSyncUrl->setText(s.url.toString());
    edSyncUser->setText(s.user);
    // The password is never read back: the field is always left empty, and its placeholder tells
    // the user that empty keeps the saved one.
    edSyncPassword->clear();
    seSyncEvery->setValue(s.everyMinutes);
    chbSyncOtherHost->setChecked(s.allowOtherHost);
}

SyncSettings SyncPage::fieldSettings() const {
    SyncSettings s;
    // An empty or all-space address leaves s.url as SyncSettings makes it; the password is not
    // part of the record and goes to Apply separately.
    const QString url = edSyncUrl->text().trimmed();
    if (!url.isEmpty())
        s.url = QUrl(url);
    s.user = edSyncUser->text().trimmed();
    s.everyMinutes = seSyncEvery->value();
    s.allowOtherHost = chbSyncOtherHost->isChecked();
    return s;
}

void SyncPage::btnSyncApplyClick() {
    // m_applying stays set until Apply's callback runs, so a second click or Enter in the meantime
    // does nothing.
    if (!m_sync || m_applying)
        return;
    // An empty address turns sync off; anything else must be one that will do.
    const QString url = edSyncUrl->text().trimmed();
    if (!url.isEmpty()) {
        // SyncUrlProblem returns a description when the address won't do; the page then shows "Not
        // saved: …" in the current language, puts the cursor back in the address field and sends
        // nothing.
        if (const QString problem = SyncUrlProblem(url); !problem.isEmpty()) {
            lbSyncStatus->setText(RuntimeStrings::phraseOr(lng_Sync_Not_Saved, {problem},
                                                           QStringLiteral("Not saved: %1.").arg(problem)));
            edSyncUrl->setFocus();
            return;
        }
    }
    m_applying = true;
    setBusy(true);
    // The callback may arrive after the page is destroyed; the QPointer is null then and the
    // callback returns without touching it.
    const QPointer<SyncPage> self(this);
    m_sync->Apply(fieldSettings(), edSyncPassword->text(), [self](bool ok, const QString &text) {
        if (!self)
            return;
        self->m_applying = false;
        // Only a successful Apply clears the typed password; after a failure it stays for another
        // try.
        if (ok)
            self->edSyncPassword->clear();
        self->setBusy(false);
        self->lbSyncStatus->setText(text);
    });
}

void SyncPage::btnSyncNowClick() {
    if (!m_sync)
        return;
    // The status is read right after the request; the finished signal updates it and the log again
    // when the run ends.
    m_sync->SyncNow();
    showStatus();
}

void SyncPage::showStatus() {
    if (m_sync)
        lbSyncStatus->setText(m_sync->StatusText());
}

void SyncPage::showLog() {
    if (!m_sync)
        return;
    const QString text = m_sync->log().lines().join(QLatin1Char('\n'));
    // Unchanged text is left alone, so a refresh neither resets the memo nor moves its scroll
    // position.
    if (text == mmSyncLog->toPlainText())
        return;
    mmSyncLog->setPlainText(text);
    mmSyncLog->verticalScrollBar()->setValue(mmSyncLog->verticalScrollBar()->maximum());   // newest last
}

void SyncPage::setBusy(bool busy) {
    // Both buttons need a bound controller and no Apply pending.
    const bool usable = m_sync && !busy;
    btnSyncApply->setEnabled(usable);
    btnSyncNow->setEnabled(usable);
}

void SyncPage::showEvent(QShowEvent *e) {
    QWidget::showEvent(e);
    // The log otherwise changes only on finished and bind, so showing the page refreshes it as
    // well.
    showLog();
}

} // namespace tikvane
