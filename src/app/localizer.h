#pragma once
// Applies a language file's window sections to live widget trees: a window
// is a top-level widget whose objectName is its class name ("TfrmClock"),
// a path walks through components by objectName, sub-objects and "(N)"
// items. Only text-like properties (captions, titles, hints, text, items,
// lines) can be set from a file.
//
// A window made after a language was loaded gets it when it is first shown
// (before its own show handling), or at once through LocalizeWindow().

#include "languagefile.h"
#include "languagetargets.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>
#include <span>

namespace tikvane {

class ResourceStringTranslator;

class Localizer {
public:
    static Localizer &instance();

    // Drops the present language, reads the file and, when it has no fatal
    // fault, makes it the present language and translates every window.
    // False (nothing translated) when the file cannot be read or is bad.
    bool loadFile(const QString &path);
    bool loadData(const QByteArray &bytes);

    // Applies the present language's section of the window's class. A
    // window made later gets it by itself when first shown; call this to
    // have it at once.
    void localizeWindow(QWidget *window) const;
    // The same, unless the window already has the present language.
    void localizeWindowOnce(QWidget *window) const;
    // Every top-level widget and every registered tree.
    void localizeAll() const;
    // A tree that is not a top-level widget of its own but should follow
    // the language (removed again when it is destroyed); it gets the
    // present language at once. With a section name it is part of that
    // window (a page made before the window that hosts it): its controls
    // take that window's lines, the window's own lines are left out.
    void registerTree(QWidget *root, const QString &section = {});

    // The section a tree is translated from: the one it was registered
    // with, else its objectName.
    static QString sectionOf(const QWidget *tree);
    // Applies one line of that section to the tree as a language load
    // does; false when it does not fit the tree.
    static bool applyLine(QWidget *tree, const LanguageValueLine &line);

    const LanguageFileData &current() const { return m_current; }
    QString lastError() const { return m_lastError; }
    // Back to no language (tests).
    void reset();

private:
    Localizer() = default;
    void dropCurrent();
    void refreshResourceStrings();
    void watchNewWindows();

    LanguageFileData m_current;
    QString m_lastError;
    QList<QPointer<QWidget>> m_trees;
    QPointer<ResourceStringTranslator> m_translator;   // both owned by the application object
    bool m_hadResourceStrings = false;   // Qt's texts must be read again
    quint64 m_generation = 0;            // counts the languages loaded
    QPointer<QObject> m_lateWindows;
};

inline void LocalizeWindow(QWidget *window) { Localizer::instance().localizeWindow(window); }

// Identifiers of the GUI library's built-in texts in "[RESOURCESTRINGS]".
struct ResourceStringId {
    int id;
    const char *name;     // the free name written after the identifier
    const char *source;   // the library's English text
};
std::span<const ResourceStringId> ResourceStringIds();

} // namespace tikvane
