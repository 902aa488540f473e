/*
 * Renders SVG resources into pixmaps at a device pixel ratio and keeps each result in the global
 * QPixmapCache. The key is built from the resource list, the size and the ratio. RenderSvg,
 * SvgIcon and the SvgPicture widget all call RenderSvgLayers, so they share that cache. The widget
 * renders again at its current size on each paint, and the cache makes that cheap.
 */
#include "svgpicture.h"

#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>

namespace tikvane {

QPixmap RenderSvgLayers(const QStringList &resources, const QSize &size, qreal devicePixelRatio) {
    if (size.isEmpty())
        return {};
    // For layers "a.svg" and "b.svg" at 20x10 and ratio 2 the key is "svg|a.svg+b.svg|20x10@2".
    // The same layers in another order give another key.
    const QString key = QStringLiteral("svg|%1|%2x%3@%4")
                            .arg(resources.join(QLatin1Char('+')))
                            .arg(size.width())
                            .arg(size.height())
                            .arg(devicePixelRatio);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached))
        return cached;
    // The image is sized in device pixels: 20x10 at ratio 1.5 becomes 30x15.
    QImage image(size * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    bool drawn = false;
    for (const QString &resource : resources) {
        QSvgRenderer svg(resource);
        // An invalid layer is skipped and the rest are still drawn. If no layer is valid the
        // result is null and is not cached, so the next call tries again.
        if (!svg.isValid())
            continue;
        svg.render(&p, QRectF(QPointF(0, 0), QSizeF(image.size())));
        drawn = true;
    }
    p.end();
    if (!drawn)
        return {};
    QPixmap picture = QPixmap::fromImage(std::move(image));
    // With the ratio set, a painter draws the pixmap at its device-independent size.
    picture.setDevicePixelRatio(devicePixelRatio);
    QPixmapCache::insert(key, picture);
    return picture;
}

QPixmap RenderSvg(const QString &resource, const QSize &size, qreal devicePixelRatio) {
    return RenderSvgLayers({resource}, size, devicePixelRatio);
}

QIcon SvgIcon(const QStringList &layers, const QSize &size) {
    QIcon icon;
    // Renders failing at a ratio are left out, so with no valid layer the icon is empty.
    for (qreal ratio : {1.0, 2.0}) {
        const QPixmap p = RenderSvgLayers(layers, size, ratio);
        if (!p.isNull())
            icon.addPixmap(p);
    }
    return icon;
}

SvgPicture::SvgPicture(const QString &resource, QWidget *parent) : QWidget(parent), m_resource(resource) {
    // Clicks pass through to whatever lies beneath the picture.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SvgPicture::setResource(const QString &resource) {
    m_resource = resource;
    update();
}

void SvgPicture::paintEvent(QPaintEvent *) {
    const QPixmap picture = RenderSvg(m_resource, size(), devicePixelRatioF());
    if (picture.isNull())
        return;
    QPainter p(this);
    p.drawPixmap(0, 0, picture);
}

} // namespace tikvane
