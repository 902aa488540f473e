/*
 * Presents the clock-sync page and relays between its widgets and a TimeSync object it does not
 * own. Button clicks and combo-box picks go to TimeSync's methods. TimeSync's textsChanged,
 * serversChanged, everyChanged and busyChanged signals come back and refill the labels, lists and
 * button states. The m_filling flag tells the page's own refills apart from user picks, so a
 * refill never writes an index back into the settings. Dialogs go through the replaceable askText
 * and askYesNo members, so the add and delete paths can run without a real dialog.
 */
#include "atomicclockpage.h"

#include "app/localizer.h"
#include "app/runtimestrings.h"
#include "timesync.h"
#include "ui/named.h"
#include "ui/titlebar.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace tikvane {

namespace {
// White text centred on a dark bar (colour 0x826F60 as BGR).
QLabel *valueBar(const char *name, QWidget *parent, bool bold = false) {
    auto *l = Named(name, new QLabel(parent));
    l->setAlignment(Qt::AlignCenter);
    // The minimum height keeps the bar its size while its text is empty, as after ClearResults.
    l->setMinimumHeight(22);
    l->setStyleSheet(QStringLiteral("QLabel { color: white; background: #606f82; %1 }")
                         .arg(bold ? QStringLiteral("font-weight: bold;") : QString()));
    if (bold) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

// Each entry's position is the schedule index. SelectEvery stores it, and
// TimeSync::ScheduleInterval maps 0 to no schedule, 1 to 1/24 day, and so on up to 6 for 7 days,
// so this order must match that switch.
const char *const kEveryItems[] = {"Never", "1 hour", "3 hours", "12 hours", "1 day", "3 days", "7 days"};
} // namespace

AtomicClockPage::AtomicClockPage(TimeSync &sync, QWidget *parent) : QWidget(parent), m_sync(sync) {
    setObjectName(QStringLiteral("pnAtom"));
    // The default prompts are modal dialogs parented to the page. A cancelled text dialog gives
    // nullopt, which bAddServClick treats as no input.
    askText = [this](const QString &caption, const QString &prompt) -> std::optional<QString> {
        bool ok = false;
        const QString text = QInputDialog::getText(this, caption, prompt, QLineEdit::Normal, QString(), &ok);
        return ok ? std::optional<QString>(text) : std::nullopt;
    };
    askYesNo = [this](const QString &caption, const QString &question) {
        return QMessageBox::question(this, caption, question, QMessageBox::Yes | QMessageBox::No)
               == QMessageBox::Yes;
    };
    // build() runs before anything touches the widget pointers, which stay null until it has
    // created them.
    build();
    // A page of the main window; the texts filled in below are the logic's.
    Localizer::instance().registerTree(this, QStringLiteral("TfrmClock"));
    connect(&m_sync, &TimeSync::textsChanged, this, &AtomicClockPage::showTexts);
    connect(&m_sync, &TimeSync::serversChanged, this, &AtomicClockPage::showServers);
    connect(&m_sync, &TimeSync::everyChanged, this, &AtomicClockPage::showEvery);
    connect(&m_sync, &TimeSync::busyChanged, this, &AtomicClockPage::showBusy);
    // The signals only report later changes, so the page is filled once here from TimeSync's
    // current state, including whether a query is already running.
    showTexts();
    showServers();
    showEvery();
    showBusy(m_sync.isBusy());
}

void AtomicClockPage::build() {
    auto *page = new QVBoxLayout(this);
    page->addWidget(Named("gradientPanelInternetTime", new GradientTitleBar(QStringLiteral(" Synchronize with an Internet time server"), this)));

    auto *values = new QGridLayout;
    values->addWidget(NamedLabel("lbLocTime", QStringLiteral("Local time:"), this), 0, 0);
    values->addWidget(lbLocalTime = valueBar("lbLocalTime", this), 0, 1);
    values->addWidget(NamedLabel("lbServTime", QStringLiteral("Server time:"), this), 1, 0);
    values->addWidget(lbServerTime = valueBar("lbServerTime", this), 1, 1);
    values->addWidget(NamedLabel("lbDifference", QStringLiteral("Difference:"), this), 2, 0);
    values->addWidget(lbDiff = valueBar("lbDiff", this, true), 2, 1);
    values->setColumnStretch(1, 1);
    page->addLayout(values);

    auto *buttons = new QHBoxLayout;
    bGet = new QPushButton(QStringLiteral("Get Time"), this);
    bGet->setObjectName(QStringLiteral("bGet"));
    bGet->setDefault(true);
    bUpdate = new QPushButton(QStringLiteral("Adjust"), this);
    bUpdate->setObjectName(QStringLiteral("bUpdate"));
    buttons->addStretch();
    buttons->addWidget(bGet);
    buttons->addWidget(bUpdate);
    page->addLayout(buttons);

    page->addWidget(lbLastSync = NamedLabel("lbLastSync", QStringLiteral("Last successful synchronization:"), this));

    page->addWidget(Named("gradientPanelInternetTimeSettings", new GradientTitleBar(QStringLiteral(" Settings"), this)));
    auto *settings = new QGridLayout;
    settings->addWidget(NamedLabel("lbServer", QStringLiteral("Server:"), this), 0, 0);
    cbServer = new QComboBox(this);
    cbServer->setObjectName(QStringLiteral("cbServer"));
    cbServer->setEditable(false);
    settings->addWidget(cbServer, 0, 1);
    bAddServ = new QToolButton(this);
    bAddServ->setObjectName(QStringLiteral("bAddServ"));
    bAddServ->setText(QStringLiteral("Add"));
    bAddServ->setAutoRaise(true);
    settings->addWidget(bAddServ, 0, 2);
    bDelServ = new QToolButton(this);
    bDelServ->setObjectName(QStringLiteral("bDelServ"));
    bDelServ->setText(QStringLiteral("Del"));
    bDelServ->setAutoRaise(true);
    settings->addWidget(bDelServ, 0, 3);
    settings->addWidget(NamedLabel("lbSync", QStringLiteral("Adjust computer's time every:"), this), 1, 0);
    cbEvery = new QComboBox(this);
    cbEvery->setObjectName(QStringLiteral("cbEvery"));
    for (const char *item : kEveryItems)
        cbEvery->addItem(QLatin1String(item));
    settings->addWidget(cbEvery, 1, 1);
    settings->setColumnStretch(1, 1);
    page->addLayout(settings);
    page->addStretch();

    connect(bGet, &QPushButton::clicked, this, &AtomicClockPage::bGetClick);
    connect(bUpdate, &QPushButton::clicked, this, &AtomicClockPage::bUpdateClick);
    connect(bAddServ, &QToolButton::clicked, this, &AtomicClockPage::bAddServClick);
    connect(bDelServ, &QToolButton::clicked, this, &AtomicClockPage::bDelServClick);
    // Both combos forward a pick only when the change did not come from showServers or showEvery.
    // clear() there first moves the index to -1, and without the m_filling check that -1 would
    // become the stored server.
    connect(cbServer, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_filling)
            m_sync.SelectServer(index);
    });
    connect(cbEvery, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_filling)
            m_sync.SelectEvery(index);
    });
}

// Blanks local time, server time and difference so a result from an earlier visit is not shown as
// current. The last-sync line is kept, since ClearResults does not touch it.
void AtomicClockPage::pageOpened() { m_sync.ClearResults(); }

// These only start the work. TimeSync refuses while a query runs, and showBusy also disables both
// buttons until busyChanged(false).
void AtomicClockPage::bGetClick() { m_sync.GetTime(); }

void AtomicClockPage::bUpdateClick() { m_sync.Adjust(); }

void AtomicClockPage::bAddServClick() {
    // The prompt is the localized server word plus a colon. Cancelling yields no value and nothing
    // is added, while an empty entry reaches AddServer, which rejects it.
    const auto host = askText(RuntimeStrings::text(lng_AddServer), RuntimeStrings::text(lng_Server) + QLatin1Char(':'));
    if (host)
        m_sync.AddServer(*host);
}

void AtomicClockPage::bDelServClick() {
    // The index is checked against the list before at() because the stored selection can be -1 or
    // out of range, for example after the list was emptied.
    const int index = m_sync.selectedServer();
    if (index < 0 || index >= m_sync.servers().size())
        return;
    const QString server = m_sync.servers().at(index);
    // If phraseOr has no phrase, the fallback is the Remove text, a blank, the server and " ?",
    // e.g. "Remove <server> ?".
    const QString question = RuntimeStrings::phraseOr(
        lng_Remove_Server, {server}, RuntimeStrings::text(lng_Remove) + QLatin1Char(' ') + server + QStringLiteral(" ?"));
    // Only a Yes deletes. DeleteSelectedServer then moves the selection to the first remaining
    // server and emits serversChanged, which refills the combo.
    if (askYesNo(RuntimeStrings::text(lng_Delete), question))
        m_sync.DeleteSelectedServer();
}

void AtomicClockPage::showTexts() {
    lbLocalTime->setText(m_sync.localTimeText());
    lbServerTime->setText(m_sync.serverTimeText());
    lbDiff->setText(m_sync.diffText());
    // The last-sync label changes only when lastSyncText yields a value. Otherwise it keeps the
    // text it already has, which at first is its caption from build().
    if (const auto &lastSync = m_sync.lastSyncText())
        lbLastSync->setText(*lastSync);
}

void AtomicClockPage::showServers() {
    // m_filling stays true for the whole refill because clear() and addItems() can each emit
    // currentIndexChanged.
    m_filling = true;
    cbServer->clear();
    cbServer->addItems(m_sync.servers());
    const int index = m_sync.selectedServer();
    // An out-of-range selection, such as -1 with an empty list, shows no current item rather than
    // a wrong server.
    cbServer->setCurrentIndex(index >= 0 && index < cbServer->count() ? index : -1);
    m_filling = false;
}

void AtomicClockPage::showEvery() {
    m_filling = true;
    const int index = m_sync.every();
    // An Every value outside the seven entries leaves the combo without a current item.
    cbEvery->setCurrentIndex(index >= 0 && index < cbEvery->count() ? index : -1);
    m_filling = false;
}

void AtomicClockPage::showBusy(bool busy) {
    // Add and Del stay enabled while busy; only the two query buttons are locked.
    bGet->setEnabled(!busy);
    bUpdate->setEnabled(!busy);
}

} // namespace tikvane
