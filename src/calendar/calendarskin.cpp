#include "calendarskin.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>

namespace tikvane {

QStringList ListCalendarSkins(const QString &calendarFolder) {
    QStringList skins;
    const QDir root(calendarFolder);
    const auto entries = root.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Unsorted);
    for (const QFileInfo &entry : entries) {
        const QDir skin(entry.absoluteFilePath());
        if (QFileInfo(skin.filePath(QStringLiteral("settings.ini"))).isFile()
            && QFileInfo(skin.filePath(QStringLiteral("calendar.png"))).isFile())
            skins << entry.fileName();
    }
    return skins;
}

const QImage &TButtonImages::forState(int state) const {
    switch (state) {
    case bsHover: return hover;
    case bsDown: return down;
    default: return normal;
    }
}

namespace {

bool LoadPicture(const QDir &folder, const QByteArray &file, QImage &out) {
    QImageReader reader(folder.filePath(QString::fromLatin1(file)), "png");
    QImage image = reader.read();
    if (image.isNull())
        return false;
    out = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return true;
}

bool LoadButton(const QDir &folder, const char *prefix, TButtonImages &out) {
    const QByteArray p(prefix);
    return LoadPicture(folder, p + "_normal.png", out.normal)
        && LoadPicture(folder, p + "_hover.png", out.hover)
        && LoadPicture(folder, p + "_down.png", out.down);
}

} // namespace

bool LoadCalendarSkin(const QString &calendarFolder, const QString &skin, TLoadedCalendarSkin &out) {
    out.FreeSkin();
    const TCalendarStyleResult read = ReadCalendarStyle(calendarFolder, skin);
    TLoadedCalendarSkin loaded;
    loaded.name = skin;
    loaded.style = read.style;
    loaded.areas = read.areas;
    const QDir folder(QDir(calendarFolder).filePath(skin));
    const bool ok = read.valid
        && LoadButton(folder, "back", loaded.back)
        && LoadButton(folder, "forward", loaded.forward)
        && LoadButton(folder, "center", loaded.center)
        && LoadPicture(folder, "today.png", loaded.today)
        && (!read.style.EnableClose || LoadButton(folder, "close", loaded.close))
        && LoadPicture(folder, "calendar.png", loaded.BT)
        && !loaded.BT.isNull();
    if (!ok)
        return false;
    out = std::move(loaded);
    return true;
}

} // namespace tikvane
