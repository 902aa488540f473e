/*
 * Loads a language into the one Localizer and pushes its window sections onto live widget trees.
 * loadFile and loadData drop the old language, which raises a generation counter, then parse the
 * new one. On success they refresh the Qt translator, hook an application-wide event filter and
 * localize every top-level widget and registered tree. Each localized window is stamped with the
 * generation, so LateWindowTranslator's Show handling applies only a language that window has not
 * yet had. ResourceStringTranslator answers Qt's built-in English texts by mapping them through
 * kResourceIds to identifiers in the current language's resource strings.
 */
#include "localizer.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QTranslator>

namespace tikvane {

namespace {

// The language a window last got, so that showing it again changes nothing.
constexpr char kGenerationProperty[] = "_tikvane_language";
// The window a registered part belongs to.
constexpr char kSectionProperty[] = "_tikvane_language_section";

// The source column is the key idsBySource matches Qt's English texts against, and the id column
// is the key into the language's resource strings. The static_assert below keeps the ids unique
// and ascending.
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

// Every identifier names one text: unique, kept in ascending order.
constexpr bool strictlyAscending(std::span<const ResourceStringId> ids) {
    // Starting at 1 makes an empty or one-entry span count as ascending. A repeated id such as
    // 1000 followed by 1000 fails the <= test.
    for (size_t i = 1; i < ids.size(); ++i)
        if (ids[i].id <= ids[i - 1].id)
            return false;
    return true;
}
// Checked at compile time, so a duplicated or misplaced identifier stops the build.
static_assert(strictlyAscending(kResourceIds), "resource identifiers must be unique and ascending");

// Qt's built-in texts looked up by their English source text.
const QHash<QString, int> &idsBySource() {
    // Built once, on the first translation request, and shared by every later lookup.
    static const QHash<QString, int> map = [] {
        QHash<QString, int> m;
        for (const auto &e : kResourceIds)
            m.insert(QString::fromLatin1(e.source), e.id);
        return m;
    }();
    return map;
}

} // namespace

// Qt's built-in texts (buttons, dialogs) from "[RESOURCESTRINGS]".
class ResourceStringTranslator : public QTranslator {
public:
    explicit ResourceStringTranslator(QObject *parent) : QTranslator(parent) {}
    // Reports itself as non-empty, since it loads no .qm file and takes its texts from the current
    // language instead.
    bool isEmpty() const override { return false; }
    QString translate(const char *, const char *source, const char *, int) const override {
        // An empty result means no translation, and Qt then keeps its own English text. The same
        // holds for an unknown source or a language without that identifier.
        if (!source)
            return {};
        const auto it = idsBySource().constFind(QString::fromUtf8(source));
        if (it == idsBySource().constEnd())
            return {};
        // value_or gives an empty string when the language lacks this id, so Qt falls back to
        // English. TextForWidgets turns the file's CR and CR LF breaks into LF.
        return TextForWidgets(Localizer::instance().current().resourceString(*it).value_or(QString()));
    }
};

// Windows made after a language was loaded get it when they are first
// shown, before their own show handling runs (that may set texts by code).
class LateWindowTranslator : public QObject {
public:
    using QObject::QObject;
    // As an application filter it sees Show before the widget's own handlers. Returning false lets
    // the event go on, so texts set in the window's own show code come last and win.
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

Localizer &Localizer::instance() {
    static Localizer localizer;
    return localizer;
}

// Remembers whether the outgoing language had resource strings, so refreshResourceStrings
// reinstalls the translator even when the next language has none. Raising the generation makes
// every stamped window stale.
void Localizer::dropCurrent() {
    m_hadResourceStrings = m_hadResourceStrings || !m_current.resourceStrings.empty();
    m_current = {};
    ++m_generation;
}

bool Localizer::loadFile(const QString &path) {
    dropCurrent();
    QFile file(path);
    // On failure the language is already dropped. Refreshing here returns Qt's dialogs to English
    // instead of leaving the old texts in place.
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        m_lastError = QStringLiteral("cannot read %1").arg(path);
        refreshResourceStrings();
        return false;
    }
    return loadData(file.readAll());
}

// The order matters: the translator is refreshed and the filter hooked before windows are
// localized. A failed parse keeps no language and records the parser's error.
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
    // A window never stamped reads 0. After any drop the generation is at least 1, so such a
    // window is always localized.
    if (window->property(kGenerationProperty).toULongLong() != m_generation)
        localizeWindow(window);
}

void Localizer::localizeWindow(QWidget *window) const {
    if (!window)
        return;
    // The stamp is set before the section lookup, so a window with no section in the file still
    // counts as done for this generation.
    window->setProperty(kGenerationProperty, m_generation);
    const auto it = m_current.windows.constFind(sectionOf(window));
    if (it == m_current.windows.constEnd())
        return;
    for (const LanguageValueLine &line : *it)
        applyLine(window, line);   // a line that does not fit is skipped
}

QString Localizer::sectionOf(const QWidget *tree) {
    const QVariant section = tree->property(kSectionProperty);
    // The property exists only for trees registered under a name other than their objectName, so
    // the fallback covers every other case.
    return section.isValid() ? section.toString() : tree->objectName();
}

bool Localizer::applyLine(QWidget *tree, const LanguageValueLine &line) {
    // A part of a window does not take the window's own caption.
    const bool part = tree->property(kSectionProperty).isValid();
    // A one-step path such as {"Caption"} sets the tree's own property, which belongs to the host
    // window and not to a registered part.
    if (part && line.path.size() < 2)
        return false;
    return ApplyLanguageLine(tree, line);
}

void Localizer::localizeAll() const {
    QList<QWidget *> windows;
    // Only a QApplication has widgets; under a plain QCoreApplication only the registered trees
    // are visited.
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        windows = QApplication::topLevelWidgets();
    for (const QPointer<QWidget> &tree : m_trees)
        if (tree && !windows.contains(tree.data()))
            windows.append(tree.data());
    for (QWidget *w : windows)
        localizeWindow(w);
}

void Localizer::registerTree(QWidget *root, const QString &section) {
    // QPointer entries turn null when their widget is destroyed; this prunes them on each
    // registration.
    m_trees.removeAll(nullptr);
    if (!root)
        return;
    // A section equal to the objectName is not stored, since sectionOf falls back to the
    // objectName anyway.
    if (!section.isEmpty() && section != root->objectName())
        root->setProperty(kSectionProperty, section);
    if (!m_trees.contains(root))
        m_trees.append(root);
    localizeWindow(root);
}

void Localizer::reset() {
    dropCurrent();
    m_lastError.clear();
    refreshResourceStrings();
}

void Localizer::watchNewWindows() {
    // Installs the filter at most once. Parenting it to the application object makes that object
    // its owner.
    if (m_lateWindows || !QCoreApplication::instance())
        return;
    m_lateWindows = new LateWindowTranslator(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(m_lateWindows);
}

void Localizer::refreshResourceStrings() {
    QCoreApplication *app = QCoreApplication::instance();
    const bool changed = m_hadResourceStrings || !m_current.resourceStrings.empty();
    m_hadResourceStrings = false;
    // Nothing changes when neither the old nor the new language had resource strings. No
    // translator is created until a language actually brings some.
    if (!app || !changed)
        return;
    if (!m_translator) {
        if (m_current.resourceStrings.empty())
            return;
        m_translator = new ResourceStringTranslator(app);
    } else {
        // Removing before reinstalling makes the install below count as a change even when the
        // translator is already in place.
        QCoreApplication::removeTranslator(m_translator);
    }
    // Installing sends a language-change event: Qt's own dialogs re-read
    // their texts.
    QCoreApplication::installTranslator(m_translator);
}

} // namespace tikvane
