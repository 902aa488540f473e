/*
 * Builds the About page from a gradient title bar, two labels holding the program name, and the
 * logo, all placed by fixed geometry that is worked out again on every resize. The shadow label is
 * a copy of the name in the shadow color, set off diagonally, and both labels take their text from
 * programName.
 */
#include "aboutpage.h"

#include "mainlook.h"
#include "ui/named.h"
#include "ui/svgpicture.h"
#include "ui/titlebar.h"

namespace tikvane {

namespace {
constexpr int kNameTop = 56;
constexpr int kNameHeight = 34;
constexpr int kShadowOffset = 2;
constexpr int kLogoSize = 48;
constexpr int kLogoGap = 18;

// Both name labels share the size 21 font, centered text and the program name; only the color
// differs.
QLabel *nameLabel(const char *name, const QColor &color, QWidget *parent) {
    QLabel *l = NamedLabel(QLatin1String(name), AboutPage::programName(), parent);
    l->setFont(mainlook::NameFont(21));
    l->setAlignment(Qt::AlignCenter);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, color);
    l->setPalette(pal);
    return l;
}
} // namespace

AboutPage::AboutPage(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pnAbout"));
    gradientPanelAbout = Named(QStringLiteral("gradientPanelAbout"),
                               new GradientTitleBar(QStringLiteral("Information about Tikvane"), this));
    // The shadow first: the name is drawn on top of it.
    lbTikvaneShadow = nameLabel("lbTikvaneShadow", mainlook::kNameShadowColor, this);
    lbTikvane = nameLabel("lbTikvane", mainlook::kNameColor, this);
    imgAboutLogo = Named(QStringLiteral("imgAboutLogo"), new SvgPicture(mainlook::Picture("logo"), this));
    // Placed once here at the starting width; resizeEvent does it again for each new size.
    place();
}

// The version is the build's own (CMake's project version), never a text
// of the language file.
QString AboutPage::programName() { return QStringLiteral("Tikvane " TIKVANE_VERSION); }

void AboutPage::ShowProgramName() {
    // Both labels are set, so the shadow never shows a text that differs from the name.
    lbTikvane->setText(programName());
    lbTikvaneShadow->setText(programName());
}

void AboutPage::resizeEvent(QResizeEvent *) { place(); }

void AboutPage::place() {
    // The title bar spans the full width at its own preferred height.
    gradientPanelAbout->setGeometry(0, 0, width(), gradientPanelAbout->sizeHint().height());
    const QRect name(0, kNameTop, width(), kNameHeight);
    lbTikvane->setGeometry(name);
    // The shadow sits two pixels right of and below the name, so a name at y 56 gives a shadow at
    // y 58.
    lbTikvaneShadow->setGeometry(name.translated(kShadowOffset, kShadowOffset));
    // Centered horizontally. QRect::bottom is top + height - 1, so 56 + 34 - 1 = 89, and the
    // logo's top is 89 + 18 = 107.
    imgAboutLogo->setGeometry((width() - kLogoSize) / 2, name.bottom() + kLogoGap, kLogoSize, kLogoSize);
}

} // namespace tikvane
