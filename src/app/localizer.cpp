#include "localizer.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolBox>
#include <QTranslator>
#include <QTreeWidget>

namespace tikvane {

namespace {

// The language a window last got, so that showing it again changes nothing.
constexpr char kGenerationProperty[] = "_tikvane_language";

constexpr ResourceStringId kResourceIds[] = {
    // Message-box and dialog buttons.
    {1000, "SOKButton", "OK"},
    {1001, "SCancelButton", "Cancel"},
    {1002, "SYesButton", "&Yes"},
    {1003, "SNoButton", "&No"},
    {1004, "SYesToAllButton", "Yes to &All"},
    {1005, "SNoToAllButton", "N&o to All"},
    {1006, "SAbortButton", "Abort"},
    {1007, "SRetryButton", "Retry"},
    {1008, "SIgnoreButton", "Ignore"},
    {1009, "SCloseButton", "Close"},
    {1010, "SSaveButton", "Save"},
    {1011, "SSaveAllButton", "Save All"},
    {1012, "SOpenButton", "Open"},
    {1013, "SDiscardButton", "Discard"},
    {1014, "SHelpButton", "Help"},
    {1015, "SApplyButton", "Apply"},
    {1016, "SResetButton", "Reset"},
    {1017, "SRestoreDefaultsButton", "Restore Defaults"},
    // Message box.
    {1100, "SShowDetails", "Show Details..."},
    {1101, "SHideDetails", "Hide Details..."},
    // File dialogs.
    {1200, "SFileLookIn", "Look in:"},
    {1201, "SFileName", "File &name:"},
    {1202, "SFileType", "Files of type:"},
    {1203, "SFileOpen", "&Open"},
    {1204, "SFileSave", "&Save"},
    {1205, "SFileChoose", "&Choose"},
    {1206, "SFileSaveAs", "Save As"},
    {1207, "SFileBack", "Back"},
    {1208, "SFileForward", "Forward"},
    {1209, "SFileParent", "Parent Directory"},
    {1210, "SFileNewFolder", "Create New Folder"},
    {1211, "SFileListView", "List View"},
    {1212, "SFileDetailView", "Detail View"},
    {1213, "SFileRename", "&Rename"},
    {1214, "SFileDelete", "&Delete"},
    {1215, "SFileShowHidden", "Show &hidden files"},
    {1216, "SFileNewFolderItem", "&New Folder"},
    {1217, "SFileDirectory", "Directory:"},
    {1218, "SFileRecentPlaces", "Recent Places"},
    // Colour dialog.
    {1300, "SColorTitle", "Select Color"},
    {1301, "SColorBasic", "&Basic colors"},
    {1302, "SColorCustom", "&Custom colors"},
    {1303, "SColorAddCustom", "&Add to Custom Colors"},
    {1304, "SColorPick", "&Pick Screen Color"},
    {1305, "SColorHue", "Hu&e:"},
    {1306, "SColorSat", "&Sat:"},
    {1307, "SColorVal", "&Val:"},
    {1308, "SColorRed", "&Red:"},
    {1309, "SColorGreen", "&Green:"},
    {1310, "SColorBlue", "Bl&ue:"},
    {1311, "SColorAlpha", "A&lpha channel:"},
    {1312, "SColorHtml", "&HTML:"},
    // Edit menus of text fields.
    {1400, "SEditUndo", "&Undo"},
    {1401, "SEditRedo", "&Redo"},
    {1402, "SEditCut", "Cu&t"},
    {1403, "SEditCopy", "&Copy"},
    {1404, "SEditPaste", "&Paste"},
    {1405, "SEditDelete", "Delete"},
    {1406, "SEditSelectAll", "Select All"},
};

// Qt's built-in texts looked up by their English source text.
const QHash<QString, int> &idsBySource() {
    static const QHash<QString, int> map = [] {
        QHash<QString, int> m;
        for (const auto &e : kResourceIds)
            m.insert(QString::fromLatin1(e.source), e.id);
        return m;
    }();
    return map;
}

QString forWidgets(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// The lines of a string-list value; a final line break makes no empty line.
QStringList splitLines(const QString &value) {
    QString text = value;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// One place in the tree a path can reach.
struct Node {
    enum Kind { Object, Collection, Item, TreeItem };
    QObject *object = nullptr;
    Kind kind = Object;
    QString collection;   // lower-case name of the collection
    int index = -1;
    QTreeWidgetItem *treeItem = nullptr;   // TreeItem, or the parent of a tree collection
};

Node objectNode(QObject *o) { return Node{o, Node::Object, {}, -1, nullptr}; }

QMenu *menuOf(QObject *o) {
    if (auto *m = qobject_cast<QMenu *>(o))
        return m;
    if (auto *a = qobject_cast<QAction *>(o))
        return a->menu();
    return nullptr;
}

// Plain containers (a category page, a panel): their buttons are the items.
bool isPlainContainer(QObject *o) {
    auto *w = qobject_cast<QWidget *>(o);
    return w && !qobject_cast<QComboBox *>(o) && !qobject_cast<QListWidget *>(o) && !menuOf(o)
        && !qobject_cast<QAbstractItemView *>(o) && !qobject_cast<QTabWidget *>(o) && !qobject_cast<QToolBox *>(o);
}

QList<QAbstractButton *> buttonsOf(QObject *o) { return o->findChildren<QAbstractButton *>(); }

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

bool isCollectionOf(QObject *o, const QString &name) {
    if (name == QLatin1String("items"))
        return qobject_cast<QComboBox *>(o) || qobject_cast<QListWidget *>(o) || menuOf(o)
            || qobject_cast<QTreeWidget *>(o) || isPlainContainer(o);
    if (name == QLatin1String("columns"))
        return qobject_cast<QTreeWidget *>(o) || qobject_cast<QTableWidget *>(o);
    if (name == QLatin1String("pages") || name == QLatin1String("tabs"))
        return qobject_cast<QTabWidget *>(o) || qobject_cast<QToolBox *>(o);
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
    return Node{o, Node::Item, collection.collection, index, nullptr};
}

std::optional<int> itemIndex(const QString &step) {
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
        if (!(p.metaType().flags() & QMetaType::PointerToQObject))
            return nullptr;
        return p.read(o).value<QObject *>();
    }
    return nullptr;
}

std::optional<Node> step(const Node &at, const QString &name) {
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
    if (at.kind == Node::TreeItem && lower == QLatin1String("items"))
        return Node{at.object, Node::Collection, lower, -1, at.treeItem};
    if (at.kind != Node::Object)
        return std::nullopt;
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
    if (p.metaType().id() != QMetaType::QString || !p.isWritable())
        return false;
    return p.write(o, value);
}

bool writeFirstStringProperty(QObject *o, std::initializer_list<const char *> names, const QString &value) {
    for (const char *n : names)
        if (writeStringProperty(o, n, value))
            return true;
    return false;
}

// The tab or tool-box page a widget is, if any.
bool setPageTitle(QWidget *w, const QString &text) {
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
    if (qobject_cast<QAbstractButton *>(o) || qobject_cast<QLabel *>(o))
        return writeStringProperty(o, "text", text);
    if (auto *w = qobject_cast<QWidget *>(o)) {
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
    const QSignalBlocker block(c);
    const int common = std::min<int>(c->count(), int(lines.size()));
    for (int i = 0; i < common; ++i)
        c->setItemText(i, lines[i]);
    while (c->count() > lines.size())
        c->removeItem(c->count() - 1);
    for (qsizetype i = common; i < lines.size(); ++i)
        c->addItem(lines[i]);
    c->setCurrentIndex(selected < c->count() ? selected : -1);
    return true;
}

bool setListItems(QListWidget *l, const QStringList &lines) {
    const int common = std::min<int>(l->count(), int(lines.size()));
    for (int i = 0; i < common; ++i)
        l->item(i)->setText(lines[i]);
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
        if (line == lines.size())
            break;
        a->setText(lines[line++]);
    }
    return true;
}

bool setStringList(QObject *o, const QString &property, const QString &value) {
    const QStringList lines = splitLines(value);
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
        caption ? header->setText(n.index, text) : header->setToolTip(n.index, text);
        return true;
    }
    if (auto *t = qobject_cast<QTableWidget *>(o)) {
        QTableWidgetItem *header = t->horizontalHeaderItem(n.index);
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
        return setTreeItemProperty(n, property, forWidgets(value));
    if (n.kind == Node::Item)
        return setItemProperty(n, property, forWidgets(value));
    if (n.kind != Node::Object)
        return false;
    QObject *o = n.object;
    if (property == QLatin1String("items") || property == QLatin1String("lines"))
        return setStringList(o, property, value);
    const QString text = forWidgets(value);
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

// Qt's built-in texts (buttons, dialogs) from "[RESOURCESTRINGS]".
class ResourceStringTranslator : public QTranslator {
public:
    explicit ResourceStringTranslator(QObject *parent) : QTranslator(parent) {}
    bool isEmpty() const override { return false; }
    QString translate(const char *, const char *source, const char *, int) const override {
        if (!source)
            return {};
        const auto it = idsBySource().constFind(QString::fromUtf8(source));
        if (it == idsBySource().constEnd())
            return {};
        return forWidgets(Localizer::instance().current().resourceString(*it).value_or(QString()));
    }
};

// Windows made after a language was loaded get it when they are first
// shown, before their own show handling runs (that may set texts by code).
class LateWindowTranslator : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto *w = static_cast<QWidget *>(watched);
            if (w->isWindow())
                Localizer::instance().localizeWindowOnce(w);
        }
        return false;
    }
};

std::span<const ResourceStringId> ResourceStringIds() { return kResourceIds; }

bool ApplyLanguageLine(QObject *window, const LanguageValueLine &line) {
    const QStringList steps = expandSteps(line.path);
    if (steps.isEmpty() || steps.last().isEmpty())
        return false;
    Node at = objectNode(window);
    for (qsizetype i = 0; i + 1 < steps.size(); ++i) {
        const auto next = step(at, steps[i]);
        if (!next || !next->object)
            return false;
        at = *next;
    }
    return setProperty(at, steps.last(), line.value);
}

Localizer &Localizer::instance() {
    static Localizer localizer;
    return localizer;
}

void Localizer::dropCurrent() {
    m_hadResourceStrings = m_hadResourceStrings || !m_current.resourceStrings.empty();
    m_current = {};
    ++m_generation;
}

bool Localizer::loadFile(const QString &path) {
    dropCurrent();
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        m_lastError = QStringLiteral("cannot read %1").arg(path);
        refreshResourceStrings();
        return false;
    }
    return loadData(file.readAll());
}

bool Localizer::loadData(const QByteArray &bytes) {
    dropCurrent();
    LanguageParseResult parsed = ParseLanguageFile(bytes);
    if (!parsed.data) {
        m_lastError = parsed.error;
        refreshResourceStrings();
        return false;
    }
    m_lastError.clear();
    m_current = std::move(*parsed.data);
    refreshResourceStrings();
    watchNewWindows();
    localizeAll();
    return true;
}

void Localizer::localizeWindowOnce(QWidget *window) const {
    if (window->property(kGenerationProperty).toULongLong() != m_generation)
        localizeWindow(window);
}

void Localizer::localizeWindow(QWidget *window) const {
    if (!window)
        return;
    window->setProperty(kGenerationProperty, m_generation);
    const auto it = m_current.windows.constFind(window->objectName());
    if (it == m_current.windows.constEnd())
        return;
    for (const LanguageValueLine &line : *it)
        ApplyLanguageLine(window, line);   // a line that does not fit is skipped
}

void Localizer::localizeAll() const {
    QList<QWidget *> windows;
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        windows = QApplication::topLevelWidgets();
    for (const QPointer<QWidget> &tree : m_trees)
        if (tree && !windows.contains(tree.data()))
            windows.append(tree.data());
    for (QWidget *w : windows)
        localizeWindow(w);
}

void Localizer::registerTree(QWidget *root) {
    m_trees.removeAll(nullptr);
    if (root && !m_trees.contains(root))
        m_trees.append(root);
}

void Localizer::reset() {
    dropCurrent();
    m_lastError.clear();
    refreshResourceStrings();
}

void Localizer::watchNewWindows() {
    if (m_lateWindows || !QCoreApplication::instance())
        return;
    m_lateWindows = new LateWindowTranslator(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(m_lateWindows);
}

void Localizer::refreshResourceStrings() {
    QCoreApplication *app = QCoreApplication::instance();
    const bool changed = m_hadResourceStrings || !m_current.resourceStrings.empty();
    m_hadResourceStrings = false;
    if (!app || !changed)
        return;
    if (!m_translator) {
        if (m_current.resourceStrings.empty())
            return;
        m_translator = new ResourceStringTranslator(app);
    } else {
        QCoreApplication::removeTranslator(m_translator);
    }
    // Installing sends a language-change event: Qt's own dialogs re-read
    // their texts.
    QCoreApplication::installTranslator(m_translator);
}

} // namespace tikvane
