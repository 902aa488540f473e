#pragma once
// Where a language file's value line lands in a widget tree: the path walks
// through components (by objectName, however deeply nested in the window),
// sub-objects and "(N)" items; the last step names a text-like property.
//
//   Caption / Text / Title / Hint   texts, tool tips, window and tab titles
//   Items / Lines                   lists and memos, replaced line by line
//   Columns(N), Pages(N), Items(N), Categories(N)   header sections, tabs,
//                                   list and menu entries, category buttons

#include "languagefile.h"

#include <QObject>
#include <QString>

namespace tikvane {

// Applies one value line to a window and its components; false when the
// path or the property cannot be resolved or set.
bool ApplyLanguageLine(QObject *window, const LanguageValueLine &line);

// CR and CR LF line breaks of a language file as Qt shows them (LF).
QString TextForWidgets(QString text);

} // namespace tikvane
