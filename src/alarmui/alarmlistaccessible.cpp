/*
 * Gives Qt's accessibility a list interface for the alarm view and one row interface per shown
 * item. The factory answers only for a TmmAlarmListView, and the resulting AlarmListAccessible
 * asks the view for its rows, their positions and the selection. Each AlarmRowAccessible holds the
 * view through a QPointer plus the item's serial, and looks its row up again on every call, so a
 * row that was re-sorted, filtered out or deleted reads as invalid instead of describing another
 * item. The factory is in effect once InstallAlarmListAccessibility has run.
 */
#include "alarmlistaccessible.h"

#include "alarmlistview.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <QWidget>

namespace tikvane {

namespace {

class AlarmListAccessible final : public QAccessibleWidget {
public:
    explicit AlarmListAccessible(TmmAlarmListView *view) : QAccessibleWidget(view, QAccessible::List) {}

    TmmAlarmListView *view() const { return static_cast<TmmAlarmListView *>(widget()); }

    int childCount() const override { return view()->shownCount(); }
    QAccessibleInterface *child(int index) const override { return view()->accessibleRow(index); }
    int indexOfChild(const QAccessibleInterface *child) const override { return view()->rowOfAccessible(child); }
    // The point arrives in global screen coordinates; it is mapped into the viewport, the same
    // space rowRect is in when rect() maps it back out.
    QAccessibleInterface *childAt(int x, int y) const override {
        const QPoint pos = view()->viewport()->mapFromGlobal(QPoint(x, y));
        return view()->accessibleRow(view()->rowAt(pos));
    }
    // The focused child is the row of the selected item.
    QAccessibleInterface *focusChild() const override {
        return view()->accessibleRow(view()->rowOf(view()->SelectedId()));
    }
};

class AlarmRowAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // The row is remembered by serial, not by index, because indexes shift whenever the list sorts
    // or filters.
    AlarmRowAccessible(TmmAlarmListView *view, quint64 serial) : m_view(view), m_serial(serial) {}

    // Valid only while the view exists and still shows an item with this serial.
    bool isValid() const override { return m_view && row() >= 0; }
    // There is no QObject behind a row; parent() ties it to the view's own interface instead.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_view ? m_view->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_view.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::ListItem; }

    QString text(QAccessible::Text t) const override {
        const int r = row();
        if (r < 0)
            return {};
        const TAlarmItem &item = m_view->shownItem(r);
        const ItemLook look = m_view->lookOf(item);
        switch (t) {
        case QAccessible::Name: {
            // The whole message, not the shortened copy the picture shows.
            ItemLook spoken = look;
            // The full message with each CRLF turned into a space, so it is read as one line; the
            // picture's ItemLook carries only the ShortMessage copy with "...".
            spoken.message = QString(item.sInfo).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
            return spoken.accessibleText();
        }
        // The description is the third line: time left, the off text or the pending snooze.
        case QAccessible::Description: return look.line3;
        default: return {};
        }
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override {
        const int r = row();
        if (r < 0)
            return {};
        const QRect local = m_view->rowRect(r);
        return QRect(m_view->viewport()->mapToGlobal(local.topLeft()), local.size());
    }

    QAccessible::State state() const override {
        QAccessible::State s;
        const int r = row();
        if (r < 0) {
            s.invalid = true;
            return s;
        }
        const TAlarmItem &item = m_view->shownItem(r);
        const bool selected = item.id == m_view->SelectedId();
        s.selectable = true;
        s.focusable = true;
        s.selected = selected;
        // Focused needs both the selection and keyboard focus on the view.
        s.focused = selected && m_view->hasFocus();
        s.checkable = true;
        s.checked = item.isOn;
        const QRect local = m_view->rowRect(r);
        // Offscreen when the row's viewport rectangle does not overlap the visible viewport.
        s.offscreen = !local.intersects(m_view->viewport()->rect());
        return s;
    }

    void *interface_cast(QAccessible::InterfaceType type) override {
        // Only the action interface is offered; any other type gives nullptr.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }

    QStringList actionNames() const override { return {toggleAction(), setFocusAction()}; }
    void doAction(const QString &name) override {
        const int r = row();
        if (r < 0)
            return;
        // Toggle flips the row's switch; setFocus selects the row by its alarm id.
        if (name == toggleAction())
            m_view->toggleRow(r);
        else if (name == setFocusAction())
            m_view->setSelectedId(m_view->shownItem(r).id);
    }
    QStringList keyBindingsForAction(const QString &name) const override {
        // Only the toggle action has a key binding, Space.
        return name == toggleAction() ? QStringList{QStringLiteral("Space")} : QStringList{};
    }

private:
    // -1 once the view is destroyed or no shown item has this serial.
    int row() const { return m_view ? m_view->rowOfSerial(m_serial) : -1; }

    QPointer<TmmAlarmListView> m_view;
    quint64 m_serial;
};

// Returning nullptr for other objects leaves them to Qt's other factories and defaults.
QAccessibleInterface *factory(const QString &, QObject *object) {
    if (auto *view = qobject_cast<TmmAlarmListView *>(object))
        return new AlarmListAccessible(view);
    return nullptr;
}

} // namespace

void InstallAlarmListAccessibility() {
    // A function-local static runs the lambda exactly once, so repeated calls never install the
    // factory twice.
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
}

// Each call allocates a new interface; nothing here registers it.
QAccessibleInterface *NewAlarmRowAccessible(TmmAlarmListView *view, quint64 serial) {
    return new AlarmRowAccessible(view, serial);
}

} // namespace tikvane
