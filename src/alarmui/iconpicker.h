#pragma once
// The editor's icon picker: a floating panel with a horizontally scrolling
// strip of the 28 alarm icons. Its pictures exist only while the editor is
// shown. A dotted frame follows the mouse and the keyboard focus; a click,
// Enter or Space picks the icon.

#include <QFrame>
#include <QList>

class QScrollArea;
class QToolButton;

namespace tikvane {

class GradientTitleBar;

class IconPicker : public QFrame {
    Q_OBJECT
public:
    static constexpr int kStripWidth = 489;
    static constexpr int kStripHeight = 73;
    static constexpr int kPitch = 60;          // one icon every 60 pixels
    static constexpr int kWheelStep = 16;      // pixels per wheel notch

    explicit IconPicker(QWidget *parent = nullptr);

    // One picture per icon name, in the set's order, named after it.
    void BuildIconPicker();
    // Frees the pictures and scrolls back to the start.
    void FreeIconPicker();
    // Shows the panel in front with the keyboard on the given icon.
    void popup(const QString &current);

    QList<QToolButton *> pictures() const { return m_pictures; }
    int scrollPosition() const;
    // Down (negative delta) scrolls to the right.
    void scrollByWheel(int angleDelta);

    GradientTitleBar *grpnIcons = nullptr;
    QScrollArea *scboxIcons = nullptr;
    QFrame *shIconMouseMove = nullptr;

signals:
    void iconChosen(const QString &name);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void IconPickerClick(QToolButton *picture);
    void IconPickerMouseMove(QToolButton *picture);

    QWidget *m_strip = nullptr;
    QList<QToolButton *> m_pictures;
};

} // namespace tikvane
