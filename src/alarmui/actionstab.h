#pragma once
// The editor's "Actions" tab: open a program or document with parameters
// and a window style, or one of the six power actions; "Close all programs
// immediately" only for shutting down and restarting.

#include "alarms/alarmform.h"
#include "editorenvironment.h"

#include <QWidget>
#include <array>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QStackedWidget;
class QToolButton;

namespace tikvane {

class CheckTitleBar;
class GradientTitleBar;

class ActionsTab : public QWidget {
    Q_OBJECT
public:
    ActionsTab(const EditorEnvironment &env, QWidget *parent = nullptr);

    void read(AlarmFormValues &v) const;
    void write(const AlarmFormValues &v);

    void SetActionsEnabled(bool b);
    void rbOpenDocClick();
    void rbShutdownClick();
    void OnClickShutdownActions(int tag);
    void bOpenFileClick();
    // The title of the right-hand panel follows its option's caption.
    void UpdateCaptions();

    CheckTitleBar *grpnActions = nullptr;
    QCheckBox *chbActions = nullptr;
    QRadioButton *rbOpenDoc = nullptr;
    QRadioButton *rbShutdown = nullptr;
    GradientTitleBar *grpnAppDoc = nullptr;
    QStackedWidget *pnActionKind = nullptr;
    QWidget *pnOpenApp = nullptr;
    QLabel *lbFileName = nullptr;
    QLineEdit *edFileName = nullptr;
    QToolButton *bOpenFile = nullptr;
    QLabel *lbParam = nullptr;
    QLineEdit *edParam = nullptr;
    QLabel *lbWinStyle = nullptr;
    QComboBox *cbWinStyle = nullptr;
    QWidget *pnShutdown = nullptr;
    // Tags 1..6: shut down, restart, stand by, hibernate, log on as another
    // user, monitor off.
    std::array<QRadioButton *, 6> powerActions{};
    QCheckBox *chbForceClose = nullptr;

private:
    QWidget *buildOpenApp();
    QWidget *buildShutdown();
    int chosenAction() const;
    void updateForceClose();

    const EditorEnvironment &m_env;
    QButtonGroup *m_powerGroup = nullptr;
};

} // namespace tikvane
