/*
 * Loads the alarm icons and window pictures built into the program's Qt resources, as plain
 * pixmaps from PNG files and as sharp renderings of SVG drawings. An alarm icon name must be
 * non-empty, contain no slash and have a PNG under :/icons/; otherwise the "fallback" picture or
 * drawing is used instead. QIcons are kept in a process-wide cache keyed by drawing path, each
 * holding renderings at pixel ratios 1 and 2, and a post routine empties that cache when the
 * application ends.
 */
#include "alarmicons.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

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
    // Upper-casing maps every spelling of a stored name to one file, e.g. "coffe" and "Coffe" both
    // become :/icons/COFFE.png.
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
    // This catches both an unknown name and a PNG that fails to load, and UiPicture itself never
    // returns a null pixmap.
    if (pixmap.isNull())
        pixmap = UiPicture(QStringLiteral("fallback"));
    return pixmap;
}

namespace {
// A drawing rendered for a screen of the given pixel ratio.
QPixmap renderDrawing(const QString &drawing, QSize logical, qreal devicePixelRatio) {
    QSvgRenderer svg(drawing);
    // A ratio of zero or below counts as 1; pixel size is the logical size times the ratio,
    // rounded and at least 1, e.g. 48 at ratio 1.5 gives 72 x 72.
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    QImage image(qMax(1, qRound(logical.width() * ratio)), qMax(1, qRound(logical.height() * ratio)),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // An unreadable drawing still yields a transparent pixmap of the requested size rather than a
    // null one.
    if (svg.isValid()) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        svg.render(&painter);
    }
    QPixmap pixmap = QPixmap::fromImage(std::move(image));
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

QString alarmDrawing(const QString &name) {
    return HasAlarmIcon(name) ? QStringLiteral(":/iconsvg/") + name.toUpper() + QStringLiteral(".svg")
                              : QStringLiteral(":/uisvg/fallback.svg");
}

// Icons for ordinary and dense screens (a window can move between them),
// rendered once per name: the icon picker is built at every opening.
QHash<QString, QIcon> &iconCache() {
    static QHash<QString, QIcon> icons;
    return icons;
}
void dropIconCache() { iconCache().clear(); }

QIcon cachedIcon(const QString &drawing, QSize logical) {
    QHash<QString, QIcon> &icons = iconCache();
    if (icons.isEmpty())
        qAddPostRoutine(dropIconCache);   // no pixmap outlives the application

    auto found = icons.constFind(drawing);
    if (found != icons.constEnd())
        return *found;
    QIcon icon;
    // Each cached icon holds two renderings at the same logical size, ratios 1 and 2, and QIcon
    // picks between them for the screen it is drawn on.
    for (qreal ratio : {1.0, 2.0})
        icon.addPixmap(renderDrawing(drawing, logical, ratio));
    icons.insert(drawing, icon);
    return icon;
}
} // namespace

QPixmap AlarmIconPixmap(const QString &name, int logicalSize, qreal devicePixelRatio) {
    return renderDrawing(alarmDrawing(name), QSize(logicalSize, logicalSize), devicePixelRatio);
}

QIcon AlarmIcon(const QString &name) { return cachedIcon(alarmDrawing(name), QSize(48, 48)); }

QIcon UiIcon(const QString &name) {
    const QString drawing = QStringLiteral(":/uisvg/") + name + QStringLiteral(".svg");
    // The logical size is the drawing's own default size, so a missing drawing gives an invalid
    // size that renderDrawing clamps to 1 x 1.
    return cachedIcon(drawing, QSvgRenderer(drawing).defaultSize());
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
