#pragma once
// The one title bar of the program: a bold caption over a horizontal
// colour gradient, heading a page or a section of one. CheckTitleBar puts a
// check box in the bar that switches the section below on and off; the
// whole bar is its click target.

#include <QLabel>

class QCheckBox;

namespace tikvane {

class GradientTitleBar : public QLabel {
    Q_OBJECT
public:
    explicit GradientTitleBar(const QString &caption, QWidget *parent = nullptr);

    static QColor gradientStart();
    static QColor gradientEnd();
    static QColor captionColor();

protected:
    void paintEvent(QPaintEvent *e) override;
};

class CheckTitleBar : public GradientTitleBar {
    Q_OBJECT
public:
    // The check box carries the caption and its own object name, so a
    // language file reaches it like any other check box.
    CheckTitleBar(const QString &checkBoxName, const QString &caption, QWidget *parent = nullptr);

    QCheckBox *checkBox() const { return m_checkBox; }

protected:
    // A click anywhere on the bar clicks its check box.
    void mousePressEvent(QMouseEvent *e) override;

private:
    QCheckBox *m_checkBox;
};

} // namespace tikvane
