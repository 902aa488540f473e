/*
 * Finds the skin folders and loads one skin. The style is read first, and every month title is
 * tested against the text painter's limits. Then each picture is decoded through one
 * PictureLoader, whose pixel budget shrinks with every picture. The caller's skin receives the
 * result only when every step succeeded.
 */
#include "calendarskin.h"

#include "app/skinpicture.h"
#include "calendarpainter.h"

#include <QDir>
#include <QFileInfo>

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

// Decodes the skin's pictures within one pixel budget for the whole skin.
class PictureLoader {
public:
    explicit PictureLoader(const QDir &folder) : m_folder(folder) {}

    bool load(const QByteArray &file, QImage &out) {
        // Each picture may use only what earlier ones left. After nine button pictures of 100 x
        // 40, the next may take 8388608 - 36000 = 8352608 pixels.
        const PictureBounds bounds{kMaxCalendarPictureSide, kMaxCalendarSkinPixels - m_pixels};
        const QImage image = ReadSkinPicture(m_folder.filePath(QString::fromLatin1(file)), bounds, "png").image;
        if (image.isNull())
            return false;
        m_pixels += qint64(image.width()) * image.height();
        out = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        return true;
    }

    bool loadButton(const char *prefix, TButtonImages &out) {
        const QByteArray p(prefix);
        // The && stops at the first picture that fails, so later pictures are not read.
        return load(p + "_normal.png", out.normal) && load(p + "_hover.png", out.hover)
               && load(p + "_down.png", out.down);
    }

private:
    QDir m_folder;
    qint64 m_pixels = 0;
};

// Every month's title must make a canvas the painter agrees to draw.
bool TitlesFit(const TCalendarStyle &s, const QLocale &locale) {
    CalendarTextPainter text(false);
    const TSettingsText look{s.FontMonth, s.SizeMonth, s.StyleMonth, s.ColorMonth, s.ColorMonthShdw};
    for (int month = 1; month <= 12; ++month)
        if (!text.fits(FormatCalendarDate(QDate(2000, month, 1), s.FormatMonth, locale), look))
            return false;
    return true;
}

} // namespace

bool LoadCalendarSkin(const QString &calendarFolder, const QString &skin, TLoadedCalendarSkin &out,
                      const QLocale &locale) {
    // out is emptied first, so after any failure the caller holds an empty skin rather than the
    // previous one.
    out.FreeSkin();
    const TCalendarStyleResult read = ReadCalendarStyle(calendarFolder, skin);
    TLoadedCalendarSkin loaded;
    loaded.name = skin;
    loaded.style = read.style;
    loaded.areas = read.areas;
    PictureLoader pictures(QDir(QDir(calendarFolder).filePath(skin)));
    // The steps stop at the first failure. The close pictures are needed only when EnableClose is
    // set, and the background, loaded last, gets whatever budget remains.
    const bool ok = read.valid && TitlesFit(read.style, locale)
        && pictures.loadButton("back", loaded.back)
        && pictures.loadButton("forward", loaded.forward)
        && pictures.loadButton("center", loaded.center)
        && pictures.load("today.png", loaded.today)
        && (!read.style.EnableClose || pictures.loadButton("close", loaded.close))
        && pictures.load("calendar.png", loaded.BT);
    if (!ok)
        return false;
    out = std::move(loaded);
    return true;
}

} // namespace tikvane
