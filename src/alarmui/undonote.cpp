/*
 * Shows a dark band across the bottom of its parent list with a removal notice and an Undo button.
 * The button and the window's Undo key both emit undoRequested. Each showNote sets the texts anew,
 * lays the band over the list's bottom edge and restarts a single-shot timer that hides it after
 * kShownMs.
 */
#include "undonote.h"

#include "app/runtimestrings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>

namespace tikvane {

namespace {
constexpr int kNoteHeight = 40;
// Light text on a dark band: far above the 4.5:1 a text needs.
const QColor kNoteBackground(48, 52, 60);
const QColor kNoteText(250, 250, 250);
} // namespace

UndoNote::UndoNote(QWidget *list) : QFrame(list), m_text(new QLabel(this)), m_undo(new QPushButton(this)),
                                     m_timer(new QTimer(this)) {
    setObjectName(QStringLiteral("pnUndoRemove"));
    m_undo->setObjectName(QStringLiteral("bUndoRemove"));
    setAutoFillBackground(true);
    QPalette look = palette();
    look.setColor(QPalette::Window, kNoteBackground);
    look.setColor(QPalette::WindowText, kNoteText);
    setPalette(look);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 4, 6, 4);
    row->addWidget(m_text, 1);
    row->addWidget(m_undo);
    connect(m_undo, &QPushButton::clicked, this, &UndoNote::undoRequested);
    // Only while the note shows: a hidden note's shortcut does not fire.
    auto *undoKey = new QShortcut(QKeySequence::Undo, this);
    undoKey->setContext(Qt::WindowShortcut);
    connect(undoKey, &QShortcut::activated, this, &UndoNote::undoRequested);
    m_timer->setSingleShot(true);
    m_timer->setInterval(kShownMs);
    connect(m_timer, &QTimer::timeout, this, &QWidget::hide);
    hide();
}

void UndoNote::showNote() {
    m_text->setText(RuntimeStrings::phraseOr(lng_Alarm_Removed, {}, QStringLiteral("Alarm removed")));
    m_undo->setText(RuntimeStrings::phraseOr(lng_Undo, {}, QStringLiteral("Undo")));
    m_undo->setToolTip(QKeySequence(QKeySequence::Undo).toString(QKeySequence::NativeText));
    placeAtBottom();
    show();
    raise();
    // start() restarts a running timer, so a second removal within the interval gives the note the
    // full kShownMs again.
    m_timer->start();
}

void UndoNote::placeAtBottom() {
    const QWidget *list = parentWidget();
    // Spans the parent's full width at its bottom: a 300×500 list gets the band at (0, 460, 300,
    // 40). It is placed only when shown, not on later resizes.
    setGeometry(0, list->height() - kNoteHeight, list->width(), kNoteHeight);
}

} // namespace tikvane
