#pragma once
// The Atomic Clock page ("pnAtom"): shows the local time, the server time
// and their difference, and edits the server list and the schedule. The
// main window hosts it as one of its pages; the logic is TimeSync.

#include <QWidget>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;

namespace tikvane {

class TimeSync;

class AtomicClockPage final : public QWidget {
    Q_OBJECT
public:
    explicit AtomicClockPage(TimeSync &sync, QWidget *parent = nullptr);

    // The main window calls this when the page is opened.
    void pageOpened();

    // The prompts; tests replace them.
    std::function<std::optional<QString>(const QString &caption, const QString &prompt)> askText;
    std::function<bool(const QString &caption, const QString &question)> askYesNo;

    void bGetClick();
    void bUpdateClick();
    void bAddServClick();
    void bDelServClick();

private:
    void build();
    void showTexts();
    void showServers();
    void showEvery();
    void showBusy(bool busy);

    TimeSync &m_sync;
    QLabel *lbLocalTime = nullptr;
    QLabel *lbServerTime = nullptr;
    QLabel *lbDiff = nullptr;
    QLabel *lbLastSync = nullptr;
    QPushButton *bGet = nullptr;
    QPushButton *bUpdate = nullptr;
    QComboBox *cbServer = nullptr;
    QComboBox *cbEvery = nullptr;
    QToolButton *bAddServ = nullptr;
    QToolButton *bDelServ = nullptr;
    bool m_filling = false;
};

} // namespace tikvane
