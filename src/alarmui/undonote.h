#pragma once
// A short note over the bottom of the alarm list after an alarm was
// removed: "Alarm removed" and an "Undo" button (also Ctrl+Z) for a few
// seconds, then it goes by itself.

#include <QFrame>

class QLabel;
class QPushButton;
class QTimer;

namespace tikvane {

class UndoNote : public QFrame {
    Q_OBJECT
public:
    static constexpr int kShownMs = 8000;

    explicit UndoNote(QWidget *list);

    // Shown anew, in the present language, for kShownMs.
    void showNote();
    QPushButton *undoButton() const { return m_undo; }
    QTimer *hideTimer() const { return m_timer; }

signals:
    void undoRequested();

private:
    void placeAtBottom();

    QLabel *m_text;
    QPushButton *m_undo;
    QTimer *m_timer;
};

} // namespace tikvane
