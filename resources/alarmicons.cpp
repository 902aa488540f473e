#include "alarmicons.h"

#include <QFile>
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

QPixmap AlarmIconPixmap(const QString &name, int logicalSize, qreal devicePixelRatio) {
    const QString drawing = HasAlarmIcon(name) ? QStringLiteral(":/iconsvg/") + name.toUpper() + QStringLiteral(".svg")
                                               : QStringLiteral(":/uisvg/fallback.svg");
    QSvgRenderer svg(drawing);
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    const int side = qMax(1, qRound(logicalSize * ratio));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (svg.isValid()) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        svg.render(&painter);
    }
    QPixmap pixmap = QPixmap::fromImage(std::move(image));
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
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
