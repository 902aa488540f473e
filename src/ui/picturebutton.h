#pragma once
// A button drawn from three pictures: normal, under the mouse, pressed.
// Pictures are icons, so SVG or several PNG sizes render sharp at any
// device pixel ratio. An optional caption is drawn centred on the picture
// (and is what screen readers say); the button takes the keyboard focus
// and answers Space like any button.

#include "focusring.h"

#include <QAbstractButton>
#include <QIcon>

namespace tikvane {

class PictureButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class Look { Normal, Hover, Pressed };

    explicit PictureButton(QWidget *parent = nullptr);

    void setPictures(const QIcon &normal, const QIcon &hover, const QIcon &pressed);
    // The size the pictures are drawn at, in device-independent pixels.
    void setPictureSize(const QSize &size);
    QSize pictureSize() const { return m_size; }

    // The picture the button shows now.
    Look look() const;
    QPixmap pictureFor(Look look, qreal devicePixelRatio) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *e) override;
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    FocusRing m_focusRing;
    QIcon m_pictures[3];
    QSize m_size{75, 25};
    bool m_hovered = false;
};

} // namespace tikvane
