#pragma once
// The keyboard focus ring of the program's own drawn controls: a 2-pixel
// line in the palette's highlight colour, plain to see on any picture.
// Focus taken with a mouse click shows none: the pointer shows the place.

#include <QRect>

class QFocusEvent;
class QPainter;
class QWidget;

namespace tikvane {

class FocusRing {
public:
    static constexpr int kWidth = 2;

    // Call from the control's focusInEvent and focusOutEvent.
    void focusChanged(const QFocusEvent &event);
    // A key was pressed in the control: from now on it is used from the keyboard.
    void keyUsed() { m_byMouse = false; }
    // Whether the control shows its ring now.
    bool shown(const QWidget &control) const;
    // Draws the ring just inside `rect`.
    static void draw(QPainter &painter, const QWidget &control, const QRect &rect);

private:
    bool m_byMouse = false;
};

} // namespace tikvane
