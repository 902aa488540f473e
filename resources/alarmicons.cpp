#include "alarmicons.h"

#include <QFile>

namespace tikvane {

const QStringList &AlarmIconNames() {
    static const QStringList names = {
        QStringLiteral("BOSS"),      QStringLiteral("CAKE"),       QStringLiteral("CALENDAR"),
        QStringLiteral("CALL"),      QStringLiteral("CAPTAIN"),    QStringLiteral("CAR"),
        QStringLiteral("CLOCK"),     QStringLiteral("COFFE"),      QStringLiteral("EDUCATION"),
        QStringLiteral("EDUCATION2"), QStringLiteral("EVIL"),      QStringLiteral("GYM"),
        QStringLiteral("HAMBURGER"), QStringLiteral("HEALTH"),     QStringLiteral("HEARTH"),
        QStringLiteral("HOME"),      QStringLiteral("KINO"),       QStringLiteral("LOVE"),
        QStringLiteral("MONEY"),     QStringLiteral("PHONE"),      QStringLiteral("PHONE2"),
        QStringLiteral("RELAX"),     QStringLiteral("RUN"),        QStringLiteral("SMILE"),
        QStringLiteral("STAR"),      QStringLiteral("SUN"),        QStringLiteral("WARNING"),
        QStringLiteral("WORK"),
    };
    return names;
}

namespace {
// Resource names are looked up regardless of case, as the stores expect.
QString iconPath(const QString &name) {
    return QStringLiteral(":/icons/") + name.toUpper() + QStringLiteral(".png");
}
} // namespace

bool HasAlarmIcon(const QString &name) {
    // Only plain names: a stored text with a path in it names no icon.
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && QFile::exists(iconPath(name));
}

QPixmap AlarmIconPixmap(const QString &name) {
    QPixmap pixmap;
    if (HasAlarmIcon(name))
        pixmap.load(iconPath(name));
    if (pixmap.isNull())
        pixmap = UiPicture(QStringLiteral("fallback"));
    return pixmap;
}

namespace {
// Both pictures: QIcon looks for the "@2x" one only when the screen it
// starts on is dense, and a window can move to a dense screen later.
QIcon bothSizes(const QString &path) {
    QIcon icon(path);
    QString dense = path;
    dense.insert(dense.size() - 4, QStringLiteral("@2x"));
    icon.addFile(dense);
    return icon;
}
} // namespace

QIcon AlarmIcon(const QString &name) {
    return HasAlarmIcon(name) ? bothSizes(iconPath(name)) : UiIcon(QStringLiteral("fallback"));
}

QIcon UiIcon(const QString &name) {
    return bothSizes(QStringLiteral(":/ui/") + name + QStringLiteral(".png"));
}

QPixmap UiPicture(const QString &name) {
    QPixmap pixmap(QStringLiteral(":/ui/") + name + QStringLiteral(".png"));
    if (pixmap.isNull()) {
        pixmap = QPixmap(1, 1);
        pixmap.fill(Qt::transparent);
    }
    return pixmap;
}

} // namespace tikvane
