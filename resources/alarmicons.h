#pragma once
// The alarm icon set carried in the program: 48 x 48 PNG pictures under
// ":/icons/<NAME>.png", and the small pictures of the windows under
// ":/ui/<name>.png".

#include <QIcon>
#include <QPixmap>
#include <QStringList>

namespace tikvane {

// The 28 names an alarm can store, in the order the pickers show them.
const QStringList &AlarmIconNames();
// The named icon; a neutral picture for a name the set does not have
// (a hand-edited or imported store), never a null pixmap.
QPixmap AlarmIconPixmap(const QString &name);
// The same, drawn anew from the icon's drawing at `logicalSize` for a screen
// of the given pixel ratio: sharp at any ratio, never a scaled 48 px picture.
QPixmap AlarmIconPixmap(const QString &name, int logicalSize, qreal devicePixelRatio);
bool HasAlarmIcon(const QString &name);
// A window picture ("close", "edit", "fallback").
QPixmap UiPicture(const QString &name);
// Icons drawn from the drawings for ordinary and dense screens: an alarm
// icon at 48 x 48, a window picture ("play", "stop", "open", "sound",
// "fallback") at its drawing's size.
QIcon AlarmIcon(const QString &name);
QIcon UiIcon(const QString &name);

} // namespace tikvane
