#pragma once
// The alarm icon set carried in the program: 48 x 48 PNG pictures under
// ":/icons/<NAME>.png", and the small pictures of the windows under
// ":/ui/<name>.png".

#include <QIcon>
#include <QPixmap>
#include <QStringList>

namespace tikvane {

// Each picture also comes at twice its size ("NAME@2x.png"): the icons
// below draw sharp on dense screens.

// The 28 names an alarm can store, in the order the pickers show them.
const QStringList &AlarmIconNames();
// The named icon; a neutral picture for a name the set does not have
// (a hand-edited or imported store), never a null pixmap.
QPixmap AlarmIconPixmap(const QString &name);
bool HasAlarmIcon(const QString &name);
// A window picture ("close", "edit", "fallback", "play", "stop", "open",
// "sound").
QPixmap UiPicture(const QString &name);
// The same as icons with both sizes, for any device pixel ratio.
QIcon AlarmIcon(const QString &name);
QIcon UiIcon(const QString &name);

} // namespace tikvane
