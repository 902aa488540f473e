/*
 * Builds the alarm editor's actions tab and moves its state to and from AlarmFormValues. A
 * checkable title bar switches the action controls on or off. Two exclusive radio buttons choose
 * between opening a file and a power action, and each choice shows its own page of a stacked
 * widget and titles the panel above it. The power actions are a button group with ids from 1 up:
 * read() stores the checked id as shutdownAction and write() selects it again. The force-close box
 * follows both the master switch and the chosen power action.
 */
#include "actionstab.h"

#include "resources/alarmicons.h"
#include "ui/named.h"
#include "ui/titlebar.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tikvane {

namespace {
// Button ids of the first two power actions in buildShutdown (index plus one); only these two
// allow closing programs by force.
constexpr int kShutDown = 1;
constexpr int kRestart = 2;
} // namespace

ActionsTab::ActionsTab(const EditorEnvironment &env, QWidget *parent) : QWidget(parent), m_env(env) {
    setObjectName(QStringLiteral("tsActions"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(6);
    grpnActions = Named(QStringLiteral("grpnActions"),
                        new CheckTitleBar(QStringLiteral("chbActions"), QStringLiteral("Actions"), this));
    chbActions = grpnActions->checkBox();
    column->addWidget(grpnActions);

    auto *columns = new QHBoxLayout;
    columns->setSpacing(12);
    auto *kinds = new QVBoxLayout;
    kinds->setSpacing(6);
    rbOpenDoc = Named(QStringLiteral("rbOpenDoc"), new QRadioButton(QStringLiteral("Open application or document"), this));
    rbShutdown = Named(QStringLiteral("rbShutdown"), new QRadioButton(QStringLiteral("Shut down computer"), this));
    auto *kindGroup = new QButtonGroup(this);
    kindGroup->addButton(rbOpenDoc);
    kindGroup->addButton(rbShutdown);
    rbOpenDoc->setChecked(true);
    kinds->addWidget(rbOpenDoc);
    kinds->addWidget(rbShutdown);
    kinds->addStretch();
    columns->addLayout(kinds);

    auto *right = new QVBoxLayout;
    right->setSpacing(6);
    grpnAppDoc = Named(QStringLiteral("grpnAppDoc"), new GradientTitleBar(QStringLiteral("Application or document"), this));
    right->addWidget(grpnAppDoc);
    pnActionKind = Named(QStringLiteral("pnActionKind"), new QStackedWidget(this));
    // Both pages are built here, before the connects below, because building them creates
    // bOpenFile and m_powerGroup, which those connects need.
    pnActionKind->addWidget(buildOpenApp());
    pnActionKind->addWidget(buildShutdown());
    right->addWidget(pnActionKind, 1);
    columns->addLayout(right, 1);
    column->addLayout(columns, 1);

    connect(chbActions, &QCheckBox::clicked, this, &ActionsTab::SetActionsEnabled);
    connect(rbOpenDoc, &QRadioButton::clicked, this, &ActionsTab::rbOpenDocClick);
    connect(rbShutdown, &QRadioButton::clicked, this, &ActionsTab::rbShutdownClick);
    connect(m_powerGroup, &QButtonGroup::idClicked, this, &ActionsTab::OnClickShutdownActions);
    connect(bOpenFile, &QToolButton::clicked, this, &ActionsTab::bOpenFileClick);
    // Sets the panel title to rbOpenDoc's caption in place of the initial one and shows its page,
    // matching the default choice checked above.
    rbOpenDocClick();
}

QWidget *ActionsTab::buildOpenApp() {
    // Created without a parent; it becomes a child of pnActionKind once added to it.
    pnOpenApp = Named(QStringLiteral("pnOpenApp"), new QWidget);
    auto *grid = new QGridLayout(pnOpenApp);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(4);
    lbFileName = NamedLabel(QStringLiteral("lbFileName"), QStringLiteral("File name (*.exe, *.mp3, *.m3u, *.avi, etc...):"),
                            pnOpenApp);
    lbFileName->setWordWrap(true);
    edFileName = Named(QStringLiteral("edFileName"), new QLineEdit(pnOpenApp));
    edFileName->setMaxLength(kShortTextLimit);
    bOpenFile = Named(QStringLiteral("bOpenFile"), new QToolButton(pnOpenApp));
    bOpenFile->setIcon(UiIcon(QStringLiteral("open")));
    bOpenFile->setIconSize(QSize(16, 16));
    bOpenFile->setFixedSize(28, 26);
    bOpenFile->setToolTip(QStringLiteral("Choose a program or document"));
    lbParam = NamedLabel(QStringLiteral("lbParam"), QStringLiteral("Parametrs:"), pnOpenApp);
    edParam = Named(QStringLiteral("edParam"), new QLineEdit(pnOpenApp));
    edParam->setMaxLength(kShortTextLimit);
    lbWinStyle = NamedLabel(QStringLiteral("lbWinStyle"), QStringLiteral("Window style:"), pnOpenApp);
    cbWinStyle = Named(QStringLiteral("cbWinStyle"), new QComboBox(pnOpenApp));
    cbWinStyle->addItems({QStringLiteral("Normal"), QStringLiteral("Maximized"), QStringLiteral("Minimized")});
    lbFileName->setBuddy(edFileName);
    lbParam->setBuddy(edParam);
    lbWinStyle->setBuddy(cbWinStyle);
    grid->addWidget(lbFileName, 0, 0, 1, 2);
    grid->addWidget(edFileName, 1, 0);
    grid->addWidget(bOpenFile, 1, 1);
    grid->addWidget(lbParam, 2, 0, 1, 2);
    grid->addWidget(edParam, 3, 0, 1, 2);
    auto *style = new QHBoxLayout;
    style->addWidget(lbWinStyle);
    style->addWidget(cbWinStyle, 1);
    grid->addLayout(style, 4, 0, 1, 2);
    grid->setRowStretch(5, 1);
    return pnOpenApp;
}

QWidget *ActionsTab::buildShutdown() {
    pnShutdown = Named(QStringLiteral("pnShutdown"), new QWidget);
    auto *column = new QVBoxLayout(pnShutdown);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    m_powerGroup = new QButtonGroup(pnShutdown);
    const struct {
        const char *name;
        const char *caption;
    } actions[] = {{"rbAcShutdown", "Shut down the computer"}, {"rbAcRestart", "Restart the computer"},
                   {"rbAcStandby", "Stand by"},                {"rbAcHibernate", "Hibernate"},
                   {"rbAcLogon", "Log off"},   {"rbAcMonitor", "Turn off monitor"}};
    // Group id and tag are both i + 1, so checkedId() is 1 for shut down and 2 for restart,
    // matching kShutDown and kRestart; 6 is the number of entries in actions.
    for (int i = 0; i < 6; ++i) {
        auto *b = Named(QLatin1String(actions[i].name), new QRadioButton(QLatin1String(actions[i].caption), pnShutdown));
        b->setProperty("tag", i + 1);
        m_powerGroup->addButton(b, i + 1);
        powerActions[size_t(i)] = b;
        column->addWidget(b);
    }
    // The group is exclusive, so checking the first makes chosenAction() return 1 until another is
    // picked; with none checked it would return -1.
    powerActions[0]->setChecked(true);
    chbForceClose = NamedCheckBox(QStringLiteral("chbForceClose"), QStringLiteral("Close all programs immediately"), pnShutdown);
    column->addSpacing(4);
    column->addWidget(chbForceClose);
    column->addStretch();
    return pnShutdown;
}

int ActionsTab::chosenAction() const { return m_powerGroup->checkedId(); }

// Copies every control into the values whatever the master switch says, so file and power settings
// are kept while actions are off.
void ActionsTab::read(AlarmFormValues &v) const {
    v.actions = chbActions->isChecked();
    v.openFile = rbOpenDoc->isChecked();
    v.shutdown = rbShutdown->isChecked();
    v.fileForOpen = edFileName->text();
    v.fileParam = edParam->text();
    v.windowStyle = cbWinStyle->currentIndex();
    v.shutdownAction = chosenAction();
    v.shutdownForce = chbForceClose->isChecked();
}

void ActionsTab::write(const AlarmFormValues &v) {
    edFileName->setText(v.fileForOpen);
    edParam->setText(v.fileParam);
    // Clamps a stored style into the list: 5 becomes 2 (Minimized) and -1 becomes 0.
    cbWinStyle->setCurrentIndex(qBound(0, v.windowStyle, cbWinStyle->count() - 1));
    // An id with no button, such as 0, leaves the current power action selected.
    if (QAbstractButton *action = m_powerGroup->button(v.shutdownAction))
        action->setChecked(true);
    chbForceClose->setChecked(v.shutdownForce);
    // setChecked does not emit clicked, so the click handler is called directly to switch the page
    // and title.
    if (v.shutdown) {
        rbShutdown->setChecked(true);
        rbShutdownClick();
    } else {
        rbOpenDoc->setChecked(true);
        rbOpenDocClick();
    }
    // Last, so that updateForceClose sees the power action selected just above.
    SetActionsEnabled(v.actions);
}

// Serves both the title bar's click and write(): it sets the box itself so write() can pass a
// stored value. The listed widgets and the power buttons follow the switch; the force-close box
// gets its own rule.
void ActionsTab::SetActionsEnabled(bool b) {
    chbActions->setChecked(b);
    for (QWidget *w : {static_cast<QWidget *>(rbOpenDoc), static_cast<QWidget *>(rbShutdown),
                       static_cast<QWidget *>(lbFileName), static_cast<QWidget *>(edFileName),
                       static_cast<QWidget *>(bOpenFile), static_cast<QWidget *>(lbParam),
                       static_cast<QWidget *>(edParam), static_cast<QWidget *>(lbWinStyle),
                       static_cast<QWidget *>(cbWinStyle)})
        w->setEnabled(b);
    for (QRadioButton *action : powerActions)
        action->setEnabled(b);
    updateForceClose();
}

void ActionsTab::updateForceClose() {
    const int action = chosenAction();
    // Example: actions on and Restart (id 2) chosen enables the box; Stand by (id 3), or actions
    // off, disables it.
    chbForceClose->setEnabled(chbActions->isChecked() && (action == kShutDown || action == kRestart));
}

void ActionsTab::UpdateCaptions() {
    // Titles the panel after whichever kind is checked, without changing the visible page.
    grpnAppDoc->setText((rbShutdown->isChecked() ? rbShutdown : rbOpenDoc)->text());
}

void ActionsTab::rbOpenDocClick() {
    grpnAppDoc->setText(rbOpenDoc->text());
    pnActionKind->setCurrentWidget(pnOpenApp);
}

void ActionsTab::rbShutdownClick() {
    grpnAppDoc->setText(rbShutdown->text());
    pnActionKind->setCurrentWidget(pnShutdown);
}

// The clicked id is ignored; updateForceClose reads the group's checked id itself.
void ActionsTab::OnClickShutdownActions(int) { updateForceClose(); }

void ActionsTab::bOpenFileClick() {
    // With no openFile callback, or an empty result such as a cancelled choice, the field keeps
    // its text.
    const QString file = m_env.openFile ? m_env.openFile(this, QString()) : QString();
    if (!file.isEmpty())
        edFileName->setText(file);
}

} // namespace tikvane
