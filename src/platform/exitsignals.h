#pragma once
// Turns SIGTERM, SIGINT and SIGHUP into a Qt signal on the GUI thread, so
// the program ends through its ordinary exit path (settings saved, alarms
// freed) instead of dying mid-write.

#include <QObject>

class QSocketNotifier;

namespace tikvane {

class ExitSignals : public QObject {
    Q_OBJECT
public:
    explicit ExitSignals(QObject *parent = nullptr);
    ~ExitSignals() override;

signals:
    void exitRequested(int signalNumber);

private:
    void readSignal();
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace tikvane
