/*
 * Applies one parsed language line to a live window. ApplyLanguageLine expands the path and walks
 * it from the window through step(). Each step is a named descendant component, a collection such
 * as items, columns or pages, a "(N)" index into one, or a QObject-valued property. The last step
 * is then handed to setProperty as the property name. A Node carries the object together with a
 * collection name, an index and a tree item, so one walk covers combo and list entries, menu
 * actions, tab and tool-box pages, container buttons and nested tree items. Only text-like
 * properties are written; a step that cannot be resolved makes the line count as not applied.
 */
#include "languagetargets.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolBox>
#include <QTreeWidget>

namespace tikvane {

// CR LF pairs are converted first so that each becomes one LF rather than two.
QString TextForWidgets(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}


namespace {

// The lines of a string-list value; a final line break makes no empty line.
QStringList splitLines(const QString &value) {
    QString text = value;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    // Example: "a\r\nb\r\n" gives "a" and "b". An empty value gives an empty list, because the
    // single empty piece from split is removed.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// One place in the tree a path can reach.
struct Node {
    // Object is a QObject addressed as a whole. Collection names a list belonging to an object,
    // Item is an entry with no object of its own (a combo or list row, or a header column), and
    // TreeItem is a tree widget item.
    enum Kind { Object, Collection, Item, TreeItem };
    QObject *object = nullptr;
    Kind kind = Object;
    QString collection;   // lower-case name of the collection
    int index = -1;
    // For a Collection, a non-null treeItem means that item's children rather than the tree's
    // top-level items.
    QTreeWidgetItem *treeItem = nullptr;   // TreeItem, or the parent of a tree collection
};

Node objectNode(QObject *o) { return Node{o, Node::Object, {}, -1, nullptr}; }

// An action counts as its submenu, so "(N)" after either the menu or the action that opens it
// reaches the same entries; an action without a submenu gives null.
QMenu *menuOf(QObject *o) {
    if (auto *m = qobject_cast<QMenu *>(o))
        return m;
    if (auto *a = qobject_cast<QAction *>(o))
        return a->menu();
    return nullptr;
}

// Plain containers (a category page, a panel): their buttons are the items.
bool isPlainContainer(QObject *o) {
    // A widget of none of the list-like kinds. Its collection is every descendant button, because
    // findChildren searches recursively, in the order findChildren returns them.
    auto *w = qobject_cast<QWidget *>(o);
    return w && !qobject_cast<QComboBox *>(o) && !qobject_cast<QListWidget *>(o) && !menuOf(o)
        && !qobject_cast<QAbstractItemView *>(o) && !qobject_cast<QTabWidget *>(o) && !qobject_cast<QToolBox *>(o);
}

QList<QAbstractButton *> buttonsOf(QObject *o) { return o->findChildren<QAbstractButton *>(); }

// Used when "(N)" follows an object directly. Combos, lists, menus and plain containers give
// items; trees and tables give columns; tab widgets and tool boxes give pages. Anything else gives
// an empty name, which makes the step fail.
QString defaultCollection(QObject *o) {
    if (qobject_cast<QComboBox *>(o) || qobject_cast<QListWidget *>(o) || menuOf(o))
        return QStringLiteral("items");
    if (qobject_cast<QTreeWidget *>(o) || qobject_cast<QTableWidget *>(o))
        return QStringLiteral("columns");
    if (qobject_cast<QTabWidget *>(o) || qobject_cast<QToolBox *>(o))
        return QStringLiteral("pages");
    if (isPlainContainer(o))
        return QStringLiteral("items");
    return {};
}

// "tabs" is accepted as a second name for pages, and "actions" exists for any widget. A tree
// widget accepts items, columns and categories.
bool isCollectionOf(QObject *o, const QString &name) {
    if (name == QLatin1String("items"))
        return qobject_cast<QComboBox *>(o) || qobject_cast<QListWidget *>(o) || menuOf(o)
            || qobject_cast<QTreeWidget *>(o) || isPlainContainer(o);
    if (name == QLatin1String("columns"))
        return qobject_cast<QTreeWidget *>(o) || qobject_cast<QTableWidget *>(o);
    if (name == QLatin1String("pages") || name == QLatin1String("tabs"))
        return qobject_cast<QTabWidget *>(o) || qobject_cast<QToolBox *>(o);
    // For a tree widget, categories means the same as items (see isTreeCollection); for a tool
    // box, it means its pages.
    if (name == QLatin1String("categories"))
        return qobject_cast<QToolBox *>(o) || qobject_cast<QTreeWidget *>(o);
    if (name == QLatin1String("actions"))
        return qobject_cast<QWidget *>(o) != nullptr;
    return false;
}

bool isTreeCollection(const Node &n) {
    return qobject_cast<QTreeWidget *>(n.object)
        && (n.collection == QLatin1String("items") || n.collection == QLatin1String("categories"));
}

// The order matters. A parent tree item comes first, then tree items or categories, then actions,
// and only then the widget type, so a tree with "columns" reaches columnCount while a tree with
// "items" never does.
int collectionSize(const Node &n) {
    QObject *o = n.object;
    if (n.treeItem)
        return n.treeItem->childCount();
    if (isTreeCollection(n))
        return static_cast<QTreeWidget *>(o)->topLevelItemCount();
    if (n.collection == QLatin1String("actions"))
        return int(static_cast<QWidget *>(o)->actions().size());
    if (QMenu *m = menuOf(o)) return int(m->actions().size());
    if (auto *c = qobject_cast<QComboBox *>(o)) return c->count();
    if (auto *l = qobject_cast<QListWidget *>(o)) return l->count();
    if (auto *t = qobject_cast<QTreeWidget *>(o)) return t->columnCount();
    if (auto *t = qobject_cast<QTableWidget *>(o)) return t->columnCount();
    if (auto *t = qobject_cast<QTabWidget *>(o)) return t->count();
    if (auto *t = qobject_cast<QToolBox *>(o)) return t->count();
    if (isPlainContainer(o)) return int(buttonsOf(o).size());
    return 0;
}

// A "(N)" item: menu entries, pages and buttons become objects of their own.
std::optional<Node> itemOf(const Node &collection, int index) {
    // The range check against collectionSize keeps every at(), widget() and child() call below
    // within bounds.
    if (index < 0 || index >= collectionSize(collection))
        return std::nullopt;
    QObject *o = collection.object;
    if (collection.treeItem)
        return Node{o, Node::TreeItem, {}, index, collection.treeItem->child(index)};
    if (isTreeCollection(collection))
        return Node{o, Node::TreeItem, {}, index, static_cast<QTreeWidget *>(o)->topLevelItem(index)};
    if (collection.collection == QLatin1String("actions"))
        return objectNode(static_cast<QWidget *>(o)->actions().at(index));
    if (QMenu *m = menuOf(o))
        return objectNode(m->actions().at(index));
    if (auto *t = qobject_cast<QTabWidget *>(o))
        return objectNode(t->widget(index));
    if (auto *t = qobject_cast<QToolBox *>(o))
        return objectNode(t->widget(index));
    if (isPlainContainer(o))
        return objectNode(buttonsOf(o).at(index));
    // Combo and list rows and tree and table columns end here as an Item, which setItemProperty
    // later addresses by its index.
    return Node{o, Node::Item, collection.collection, index, nullptr};
}

std::optional<int> itemIndex(const QString &step) {
    // At least one character must lie between the parentheses. toInt accepts a sign, so "(-1)"
    // parses and is then refused by the range check in itemOf.
    if (step.size() < 3 || !step.startsWith(QLatin1Char('(')) || !step.endsWith(QLatin1Char(')')))
        return std::nullopt;
    bool ok = false;
    const int index = step.mid(1, step.size() - 2).toInt(&ok);
    return ok ? std::optional<int>(index) : std::nullopt;
}

// Components of a window, however deeply nested, but not those of other
// windows parented to it (popups, dialogs); menus belong to their window.
bool isOtherWindow(QObject *o) {
    auto *w = qobject_cast<QWidget *>(o);
    return w && w->isWindow() && !qobject_cast<QMenu *>(w);
}

// A breadth-first search, so a shallower component wins over a deeper one with the same name, and
// the subtrees of other windows are passed over whole. An empty name is refused because it would
// match any unnamed object.
QObject *ownedComponent(QObject *owner, const QString &name) {
    if (name.isEmpty())
        return nullptr;
    QList<QObject *> level = owner->children();
    while (!level.isEmpty()) {
        QList<QObject *> next;
        for (QObject *o : level) {
            if (isOtherWindow(o))
                continue;
            if (o->objectName() == name)
                return o;
            next += o->children();
        }
        level = std::move(next);
    }
    return nullptr;
}

QObject *objectProperty(QObject *o, const QString &name) {
    const QMetaObject *meta = o->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty p = meta->property(i);
        if (QString::fromLatin1(p.name()).compare(name, Qt::CaseInsensitive) != 0)
            continue;
        // The first property whose name matches ends the search, even when it does not hold a
        // QObject pointer.
        if (!(p.metaType().flags() & QMetaType::PointerToQObject))
            return nullptr;
        return p.read(o).value<QObject *>();
    }
    return nullptr;
}

std::optional<Node> step(const Node &at, const QString &name) {
    // After a Collection the index selects one of its entries, after a TreeItem one of its
    // children, and after an Object an entry of its default collection. After an Item there is
    // nothing to index.
    if (const auto index = itemIndex(name)) {
        if (at.kind == Node::Collection)
            return itemOf(at, *index);
        if (at.kind == Node::TreeItem)
            return itemOf(Node{at.object, Node::Collection, QStringLiteral("items"), -1, at.treeItem}, *index);
        if (at.kind == Node::Object) {
            const QString collection = defaultCollection(at.object);
            if (collection.isEmpty())
                return std::nullopt;
            return itemOf(Node{at.object, Node::Collection, collection, -1, nullptr}, *index);
        }
        return std::nullopt;
    }
    const QString lower = name.toLower();
    // Only "items" continues from a tree item, opening its children; named steps otherwise start
    // only from an Object.
    if (at.kind == Node::TreeItem && lower == QLatin1String("items"))
        return Node{at.object, Node::Collection, lower, -1, at.treeItem};
    if (at.kind != Node::Object)
        return std::nullopt;
    // Lookups run in this order: a named component first, then a collection name, then an object
    // property. A child whose objectName is exactly "items" therefore hides the collection of that
    // name.
    if (QObject *child = ownedComponent(at.object, name))
        return objectNode(child);
    if (isCollectionOf(at.object, lower))
        return Node{at.object, Node::Collection, lower, -1, nullptr};
    if (QObject *sub = objectProperty(at.object, name))
        return objectNode(sub);
    return std::nullopt;
}

// "Columns(2)" is "Columns" then "(2)".
QStringList expandSteps(const QStringList &path) {
    QStringList out;
    for (const QString &s : path) {
        const qsizetype open = s.indexOf(QLatin1Char('('));
        // Example: "Columns(2)" becomes "Columns" then "(2)". A bare "(2)" (open at 0) stays
        // whole, and "Items(a)" also splits, after which the "(a)" step fails.
        if (open > 0 && s.endsWith(QLatin1Char(')'))) {
            out << s.left(open) << s.mid(open);
        } else {
            out << s;
        }
    }
    return out;
}

bool writeStringProperty(QObject *o, const char *name, const QString &value) {
    const int i = o->metaObject()->indexOfProperty(name);
    if (i < 0)
        return false;
    const QMetaProperty p = o->metaObject()->property(i);
    // Only writable QString properties are written; a property of any other type is left untouched
    // and reported as not set.
    if (p.metaType().id() != QMetaType::QString || !p.isWritable())
        return false;
    return p.write(o, value);
}

// The names are tried in order, and the first successful write wins.
bool writeFirstStringProperty(QObject *o, std::initializer_list<const char *> names, const QString &value) {
    for (const char *n : names)
        if (writeStringProperty(o, n, value))
            return true;
    return false;
}

// The tab or tool-box page a widget is, if any.
bool setPageTitle(QWidget *w, const QString &text) {
    // A tab page's parent is the tab widget's QStackedWidget, so the page's index is looked up in
    // the stack's parent.
    QWidget *stack = w->parentWidget();
    if (stack && qobject_cast<QStackedWidget *>(stack)) {
        if (auto *tabs = qobject_cast<QTabWidget *>(stack->parentWidget())) {
            const int i = tabs->indexOf(w);
            if (i >= 0) {
                tabs->setTabText(i, text);
                return true;
            }
        }
    }
    // For tool boxes, each ancestor up to the window is checked, since indexOf finds the page only
    // in the box that holds it.
    for (QWidget *p = w->parentWidget(); p && p != w->window(); p = p->parentWidget()) {
        if (auto *box = qobject_cast<QToolBox *>(p)) {
            const int i = box->indexOf(w);
            if (i >= 0) {
                box->setItemText(i, text);
                return true;
            }
        }
    }
    return false;
}

bool setCaption(QObject *o, const QString &text) {
    if (auto *a = qobject_cast<QAction *>(o)) {
        a->setText(text);
        return true;
    }
    if (auto *m = qobject_cast<QMenu *>(o)) {
        m->setTitle(text);
        return true;
    }
    if (auto *g = qobject_cast<QGroupBox *>(o)) {
        g->setTitle(text);
        return true;
    }
    // Buttons and labels take their standard "text" property.
    if (qobject_cast<QAbstractButton *>(o) || qobject_cast<QLabel *>(o))
        return writeStringProperty(o, "text", text);
    if (auto *w = qobject_cast<QWidget *>(o)) {
        // Other widgets try a caption-like string property first, then the title of the tab or
        // tool-box page they are, then the window title. An inner widget with none of these stays
        // unchanged, and the line is not applied.
        if (writeFirstStringProperty(o, {"caption", "text", "title"}, text))
            return true;
        if (setPageTitle(w, text))
            return true;
        if (w->isWindow()) {
            w->setWindowTitle(text);
            return true;
        }
        return false;
    }
    return writeFirstStringProperty(o, {"caption", "text", "title"}, text);
}

bool setText(QObject *o, const QString &text) {
    if (auto *e = qobject_cast<QPlainTextEdit *>(o)) {
        e->setPlainText(text);
        return true;
    }
    if (auto *e = qobject_cast<QTextEdit *>(o)) {
        e->setPlainText(text);
        return true;
    }
    if (auto *c = qobject_cast<QComboBox *>(o)) {
        // A combo that is not editable has no edit text, so "Text" is not applied to it.
        if (!c->isEditable())
            return false;
        c->setEditText(text);
        return true;
    }
    return writeFirstStringProperty(o, {"text", "caption"}, text);
}

bool setTitle(QObject *o, const QString &text) {
    if (writeFirstStringProperty(o, {"title"}, text))
        return true;
    if (auto *w = qobject_cast<QWidget *>(o); w && w->isWindow()) {
        w->setWindowTitle(text);
        return true;
    }
    return false;
}

// Replaces a list line by line; surplus old lines go. The selection stays
// where it was when that line still exists.
bool setComboItems(QComboBox *c, const QStringList &lines) {
    const int selected = c->currentIndex();
    // Signals are blocked so that renaming, removing and adding entries do not run
    // currentIndexChanged handlers while the list is rebuilt.
    const QSignalBlocker block(c);
    const int common = std::min<int>(c->count(), int(lines.size()));
    for (int i = 0; i < common; ++i)
        c->setItemText(i, lines[i]);
    while (c->count() > lines.size())
        c->removeItem(c->count() - 1);
    for (qsizetype i = common; i < lines.size(); ++i)
        c->addItem(lines[i]);
    // Example: with entry 3 selected and two new lines, the selection is cleared to -1; with entry
    // 1 selected, entry 1 is selected again, even if a removal moved it in between.
    c->setCurrentIndex(selected < c->count() ? selected : -1);
    return true;
}

bool setListItems(QListWidget *l, const QStringList &lines) {
    const int common = std::min<int>(l->count(), int(lines.size()));
    for (int i = 0; i < common; ++i)
        l->item(i)->setText(lines[i]);
    // takeItem hands the item back to the caller, so it is deleted here.
    while (l->count() > lines.size())
        delete l->takeItem(l->count() - 1);
    for (qsizetype i = common; i < lines.size(); ++i)
        l->addItem(lines[i]);
    return true;
}

// A menu's entries take the lines in order; separators are passed over and
// the menu keeps its entries.
bool setMenuItems(QMenu *menu, const QStringList &lines) {
    qsizetype line = 0;
    for (QAction *a : menu->actions()) {
        if (a->isSeparator())
            continue;
        // Lines beyond the menu's entries are ignored, and with fewer lines the remaining entries
        // keep their text.
        if (line == lines.size())
            break;
        a->setText(lines[line++]);
    }
    return true;
}

bool setStringList(QObject *o, const QString &property, const QString &value) {
    const QStringList lines = splitLines(value);
    // "items" applies to combos, lists and menus, and "lines" to text edits. Anything else falls
    // to a writable QStringList property whose name matches without regard to case.
    if (property == QLatin1String("items")) {
        if (auto *c = qobject_cast<QComboBox *>(o))
            return setComboItems(c, lines);
        if (auto *l = qobject_cast<QListWidget *>(o))
            return setListItems(l, lines);
        if (QMenu *m = menuOf(o))
            return setMenuItems(m, lines);
    }
    if (property == QLatin1String("lines")) {
        if (auto *e = qobject_cast<QPlainTextEdit *>(o)) {
            e->setPlainText(lines.join(QLatin1Char('\n')));
            return true;
        }
        if (auto *e = qobject_cast<QTextEdit *>(o)) {
            e->setPlainText(lines.join(QLatin1Char('\n')));
            return true;
        }
    }
    // A widget of our own with a string-list property of that name.
    const QMetaObject *meta = o->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty p = meta->property(i);
        if (QString::fromLatin1(p.name()).compare(property, Qt::CaseInsensitive) == 0
            && p.metaType().id() == QMetaType::QStringList && p.isWritable())
            return p.write(o, lines);
    }
    return false;
}

bool setItemProperty(const Node &n, const QString &property, const QString &text) {
    // For an item, "caption" and "text" both set the visible text, and "hint" sets its tooltip.
    const bool caption = property == QLatin1String("caption") || property == QLatin1String("text");
    const bool hint = property == QLatin1String("hint");
    if (!caption && !hint)
        return false;
    QObject *o = n.object;
    if (auto *c = qobject_cast<QComboBox *>(o)) {
        if (caption)
            c->setItemText(n.index, text);
        else
            c->setItemData(n.index, text, Qt::ToolTipRole);
        return true;
    }
    if (auto *l = qobject_cast<QListWidget *>(o)) {
        caption ? l->item(n.index)->setText(text) : l->item(n.index)->setToolTip(text);
        return true;
    }
    if (auto *t = qobject_cast<QTreeWidget *>(o)) {
        QTreeWidgetItem *header = t->headerItem();
        // A tree column is named through the header item's column at the node's index.
        caption ? header->setText(n.index, text) : header->setToolTip(n.index, text);
        return true;
    }
    if (auto *t = qobject_cast<QTableWidget *>(o)) {
        QTableWidgetItem *header = t->horizontalHeaderItem(n.index);
        // A table column may have no header item yet; one is created and handed to the table
        // before its text is set.
        if (!header) {
            header = new QTableWidgetItem;
            t->setHorizontalHeaderItem(n.index, header);
        }
        caption ? header->setText(text) : header->setToolTip(text);
        return true;
    }
    return false;
}

bool setTreeItemProperty(const Node &n, const QString &property, const QString &text) {
    if (property == QLatin1String("caption") || property == QLatin1String("text")) {
        // Only column 0 of a tree item is set.
        n.treeItem->setText(0, text);
        return true;
    }
    if (property == QLatin1String("hint")) {
        n.treeItem->setToolTip(0, text);
        return true;
    }
    return false;
}

bool setProperty(const Node &n, const QString &name, const QString &value) {
    const QString property = name.toLower();
    if (n.kind == Node::TreeItem)
        return setTreeItemProperty(n, property, TextForWidgets(value));
    if (n.kind == Node::Item)
        return setItemProperty(n, property, TextForWidgets(value));
    if (n.kind != Node::Object)
        return false;
    QObject *o = n.object;
    // List properties take the raw value so that splitLines can split it on CR; every other
    // property has its line breaks turned into LF first.
    if (property == QLatin1String("items") || property == QLatin1String("lines"))
        return setStringList(o, property, value);
    const QString text = TextForWidgets(value);
    if (property == QLatin1String("caption"))
        return setCaption(o, text);
    if (property == QLatin1String("text"))
        return setText(o, text);
    if (property == QLatin1String("title"))
        return setTitle(o, text);
    if (property == QLatin1String("hint"))
        return writeStringProperty(o, "toolTip", text);
    if (property == QLatin1String("texthint"))
        return writeStringProperty(o, "placeholderText", text);
    return false;   // only texts come from a language file
}

} // namespace

bool ApplyLanguageLine(QObject *window, const LanguageValueLine &line) {
    const QStringList steps = expandSteps(line.path);
    // An empty path, or one that ends in an empty name, cannot name a property.
    if (steps.isEmpty() || steps.last().isEmpty())
        return false;
    Node at = objectNode(window);
    // Every step but the last navigates. Example: "lvList.Columns(2).Caption" expands to lvList,
    // Columns, (2) and Caption; the walk reaches column 2 as an Item, and Caption sets that header
    // column's text.
    for (qsizetype i = 0; i + 1 < steps.size(); ++i) {
        const auto next = step(at, steps[i]);
        // A step that resolves to nothing ends the line as not applied. Nothing has been written
        // by then, since all writing happens in the final setProperty.
        if (!next || !next->object)
            return false;
        at = *next;
    }
    return setProperty(at, steps.last(), line.value);
}

} // namespace tikvane
