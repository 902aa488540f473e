#pragma once
// The Calendar sync page ("pnSync"): where alarms are shared through a
// CalDAV calendar (address, user, password, how often), the state of the
// last synchronisation in words and the sync log. Every call to the sync
// is asynchronous: the window never waits for a server.

#include "sync/synccontroller.h"

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace tikvane {

class GradientTitleBar;

class SyncPage : public QWidget {
    Q_OBJECT
public:
    explicit SyncPage(QWidget *parent = nullptr);

    // The controller the page sets up and shows; until then the page is
    // inert. Reads its settings into the fields.
    void bind(SyncController &sync);
    SyncController *controller() const { return m_sync; }

    void btnSyncApplyClick();
    void btnSyncNowClick();

    GradientTitleBar *gradientPanelSync;
    QLabel *lbSyncUrl;
    QLineEdit *edSyncUrl;
    QLabel *lbSyncUser;
    QLineEdit *edSyncUser;
    QLabel *lbSyncPassword;
    QLineEdit *edSyncPassword;
    QLabel *lbSyncEvery;
    QSpinBox *seSyncEvery;
    QLabel *lbSyncMinutes;
    QCheckBox *chbSyncOtherHost;
    QPushButton *btnSyncApply;
    QPushButton *btnSyncNow;
    QLabel *lbSyncStatus;
    QLabel *lbSyncLog;
    QPlainTextEdit *mmSyncLog;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void build();
    void loadFields(const SyncSettings &s);
    SyncSettings fieldSettings() const;
    void showStatus();
    void showLog();
    void setBusy(bool busy);

    QPointer<SyncController> m_sync;
    bool m_applying = false;
};

} // namespace tikvane
