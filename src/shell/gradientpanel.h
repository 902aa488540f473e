#pragma once
// A title bar: a caption over a horizontal colour gradient.

#include <QLabel>

namespace tikvane {

class TGradientPanel : public QLabel {
    Q_OBJECT
public:
    explicit TGradientPanel(const QString &caption, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *e) override;
};

} // namespace tikvane
