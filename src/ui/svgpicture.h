#pragma once
// Pictures drawn as SVG and rendered at the pixel ratio of the screen they
// are shown on, so they stay sharp on high-density screens. Rendered
// pictures are cached by resource, size and ratio.

#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QWidget>

namespace tikvane {

// The picture at `size` (device-independent pixels) for a pixel ratio;
// a null pixmap when the resource is no SVG picture.
QPixmap RenderSvg(const QString &resource, const QSize &size, qreal devicePixelRatio);
// Several pictures drawn over one another, first at the bottom; each is
// stretched over the whole size.
QPixmap RenderSvgLayers(const QStringList &resources, const QSize &size, qreal devicePixelRatio);
// An icon that holds the picture at ratios 1 and 2.
QIcon SvgIcon(const QStringList &layers, const QSize &size);
inline QIcon SvgIcon(const QString &resource, const QSize &size) { return SvgIcon(QStringList{resource}, size); }

// A widget that shows one SVG picture stretched over its whole rectangle.
class SvgPicture : public QWidget {
    Q_OBJECT
public:
    explicit SvgPicture(const QString &resource, QWidget *parent = nullptr);
    void setResource(const QString &resource);
    QString resource() const { return m_resource; }

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    QString m_resource;
};

} // namespace tikvane
