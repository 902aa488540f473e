#include "skincatalog.h"

#include "clockskin.h"

#include <QDir>
#include <QPainter>
#include <QRandomGenerator>

namespace tikvane {

void TSkinCatalog::ScanSkins() {
    slSkins.clear();
    // Unsorted, like the system's own folder listing; hidden entries are left out.
    const QDir dir(PathSkins);
    const QStringList folders = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QString &name : folders)
        if (IsSkinFolder(dir.filePath(name)))
            slSkins << name;
}

void TSkinCatalog::BuildSkinPreviews(bool build) {
    // The list is cleared first, so false releases the pictures and true never keeps old ones.
    // Calling it again after ScanSkins keeps the indexes matched.
    arrPreviewSkins.clear();
    if (!build)
        return;
    for (const QString &name : slSkins) {
        const QImage preview = LoadSkinPreview(PathSkins + name);
        // A missing or oversized preview still takes up its slot, which keeps one entry per skin
        // name.
        arrPreviewSkins << (preview.isNull() ? NoImagePicture() : preview);
    }
}

QImage TSkinCatalog::NoImagePicture() {
    QImage img(200, 40, QImage::Format_ARGB32_Premultiplied);
    img.fill(QColor(236, 238, 242));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(170, 176, 186), 1, Qt::DashLine));
    p.drawRect(QRectF(0.5, 0.5, 199, 39));
    // A crossed-out picture frame.
    p.setPen(QPen(QColor(150, 156, 166), 1.5));
    p.drawRect(QRectF(12, 10, 26, 20));
    p.drawLine(QPointF(12, 30), QPointF(38, 10));
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(13);
    p.setFont(f);
    p.setPen(QColor(110, 116, 126));
    p.drawText(QRect(48, 0, 150, 40), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("No preview"));
    return img;
}

int RandomSkinIndex(int count, int current, const std::function<int(int)> &random) {
    if (count <= 0)
        return -1;
    if (count == 1)
        return 0;
    // When the current skin is not in the list (indexOf gave -1), any skin may be drawn.
    if (current < 0 || current >= count)
        return random(count);
    // One of the others: the draw skips over the skin shown.
    const int drawn = random(count - 1);
    // With count 4 and current 1, the draw is over 0 to 2: 0 stays 0, 1 becomes 2 and 2 becomes 3.
    // Skin 1 is never chosen, and the other three are equally likely.
    return drawn >= current ? drawn + 1 : drawn;
}

bool PickRandomSkin(const TSkinCatalog &catalog, TSettings &settings,
                    const std::function<int(int)> &random) {
    const int index = RandomSkinIndex(int(catalog.slSkins.size()),
                                      int(catalog.slSkins.indexOf(settings.sCurrentSkinName)), random);
    if (index < 0)
        return false;
    settings.sCurrentSkinName = catalog.slSkins[index];
    return true;
}

} // namespace tikvane
