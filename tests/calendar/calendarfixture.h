#pragma once
// Shared helpers of the calendar tests: private skin folders, the shipped
// skins beside the test program, and image comparison.

#include "calendar/calendarskin.h"
#include "support/golden.h"
#include "support/pictures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tikvane::test {

inline QString ShippedCalendars() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Calendars");
}

inline QString GoldenDir() {
    return QStringLiteral(TIKVANE_CALENDAR_GOLDEN_DIR);
}

// A calendar folder of its own in a temporary directory.
class SkinFolder {
public:
    SkinFolder() { EXPECT_TRUE(m_dir.isValid()); }
    QString path() const { return m_dir.path(); }

    // Copies a shipped skin under a (new) name.
    void copyShipped(const QString &from, const QString &to) {
        const QDir src(ShippedCalendars() + QLatin1Char('/') + from);
        QDir().mkpath(dir(to));
        for (const QString &file : src.entryList(QDir::Files))
            QFile::copy(src.filePath(file), dir(to) + QLatin1Char('/') + file);
    }
    void write(const QString &skin, const QString &file, const QByteArray &content) {
        QDir().mkpath(dir(skin));
        QFile f(dir(skin) + QLatin1Char('/') + file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }
    void remove(const QString &skin, const QString &file) { QFile::remove(dir(skin) + QLatin1Char('/') + file); }
    QString dir(const QString &skin) const { return m_dir.path() + QLatin1Char('/') + skin; }

private:
    QTemporaryDir m_dir;
};

} // namespace tikvane::test

namespace tikvane::test {

// A skin with plain pictures: a w x h background of one colour, empty
// buttons and a today marker of the given colour.
inline void WritePlainSkin(SkinFolder &folder, const QString &name, const QByteArray &ini, QSize size = {200, 160},
                           QColor background = Qt::white, QColor today = Qt::transparent) {
    folder.write(name, QStringLiteral("settings.ini"), ini);
    folder.write(name, QStringLiteral("calendar.png"), PngOf(Filled(size.width(), size.height(), background)));
    for (const char *button : {"back", "forward", "center", "close"})
        for (const char *state : {"normal", "hover", "down"})
            folder.write(name, QStringLiteral("%1_%2.png").arg(QLatin1String(button), QLatin1String(state)),
                         PngOf(Filled(4, 4, Qt::transparent)));
    folder.write(name, QStringLiteral("today.png"), PngOf(Filled(20, 16, today)));
}

} // namespace tikvane::test
