#pragma once
// An invisible mouse area over one skin button: the calendar draws the
// button itself and only needs to hear enter, leave, press and release.

#include <QWidget>
#include <functional>

namespace tikvane {

class TSkinButtonArea : public QWidget {
    Q_OBJECT
public:
    explicit TSkinButtonArea(const QString &name, QWidget *parent);

    std::function<void()> onEnter, onLeave, onPress, onRelease;

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *) override {}
};

} // namespace tikvane
