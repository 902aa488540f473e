#pragma once
// Colours, fonts and pictures of the main window.

#include <QColor>
#include <QFont>
#include <QString>

namespace tikvane::mainlook {

inline const QColor kClientColor{252, 252, 252};
// Texts reach a contrast of 4.5:1 (WCAG AA) on what they are drawn over.
inline const QColor kHeadingColor{80, 94, 112};
inline const QColor kItemColor{70, 70, 70};
inline const QColor kTitleColor{70, 70, 70};
inline const QColor kHoverFill{220, 227, 239};
inline const QColor kHoverOutline{211, 220, 235};
inline const QColor kListLine{183, 184, 193};
inline const QColor kLinkColor{52, 100, 160};
inline const QColor kNameColor{96, 111, 130};
inline const QColor kNameShadowColor{221, 225, 230};

// "Arial Black" headings, "Arial" items, "Tahoma" for the program's name,
// with the metric-compatible or common faces of a Linux desktop after them.
QFont HeadingFont(int pixelSize);
QFont ItemFont(int pixelSize, bool bold = false);
QFont NameFont(int pixelSize);

// A picture of the main window's artwork.
inline QString Picture(const char *name) {
    return QStringLiteral(":/mainwindow/%1.svg").arg(QLatin1String(name));
}

} // namespace tikvane::mainlook
