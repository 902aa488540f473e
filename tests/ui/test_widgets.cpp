// The shared widgets: title bars and the three-picture button.

#include "app/localizer.h"
#include "language/languagefixture.h"
#include "ui/named.h"
#include "ui/picturebutton.h"
#include "ui/titlebar.h"

#include <QCheckBox>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace tikvane;
using namespace tikvane::test;

namespace {

// A solid 40 by 20 icon, so a single pixel shows which picture was drawn.
QIcon filled(const QColor &colour) {
    QPixmap p(40, 20);
    p.fill(colour);
    return QIcon(p);
}

// Renders the widget off screen and samples its centre pixel, away from any edge.
QColor centreOf(QWidget &w) {
    const QImage shot = w.grab().toImage();
    return shot.pixelColor(shot.width() / 2, shot.height() / 2);
}

// Red, green and blue are the normal, hover and pressed pictures. The widget has the picture's
// size, so the picture fills it.
class PictureButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        button.setPictures(filled(Qt::red), filled(Qt::green), filled(Qt::blue));
        button.setPictureSize({40, 20});
        button.resize(40, 20);
        button.show();
    }
    PictureButton button;
};

TEST_F(PictureButtonTest, ShowsThePictureOfEachState) {
    EXPECT_EQ(button.look(), PictureButton::Look::Normal);
    EXPECT_EQ(centreOf(button), QColor(Qt::red));

    // A synthetic enter event moves the button into hover without needing a real pointer.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&button, &enter);
    EXPECT_EQ(button.look(), PictureButton::Look::Hover);
    EXPECT_EQ(centreOf(button), QColor(Qt::green));

    button.setDown(true);
    EXPECT_EQ(button.look(), PictureButton::Look::Pressed);
    EXPECT_EQ(centreOf(button), QColor(Qt::blue));
    // The button is released so the leave event below tests hover ending, not the press.
    button.setDown(false);

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&button, &leave);
    EXPECT_EQ(button.look(), PictureButton::Look::Normal);
}

// With no hover or pressed picture, the pressed state falls back through the missing hover picture
// to the red normal one.
TEST_F(PictureButtonTest, MissingPicturesFallBackToTheOnesBefore) {
    button.setPictures(filled(Qt::red), QIcon(), QIcon());
    button.setDown(true);
    EXPECT_EQ(centreOf(button), QColor(Qt::red));
}

// One mouse click and one Space key press each emit clicked once, for two in total. StrongFocus
// lets both the Tab key and a click give it focus.
TEST_F(PictureButtonTest, ClicksByMouseAndKeyboard) {
    QSignalSpy clicked(&button, &QAbstractButton::clicked);
    QTest::mouseClick(&button, Qt::LeftButton);
    button.setFocus();
    QTest::keyClick(&button, Qt::Key_Space);
    EXPECT_EQ(clicked.count(), 2);
    EXPECT_EQ(button.focusPolicy(), Qt::StrongFocus);
}

// An 80 by 40 pixmap drawn for device pixel ratio 2 keeps all its pixels but reports a logical
// size of 40 by 20, the button's picture size.
TEST_F(PictureButtonTest, PicturesAreSharpOnDenseScreens) {
    // A vector picture rendered for a ratio of 2 has twice the pixels.
    QPixmap big(80, 40);
    big.fill(Qt::red);
    QIcon icon;
    icon.addPixmap(big);
    button.setPictures(icon, icon, icon);
    const QPixmap at2 = button.pictureFor(PictureButton::Look::Normal, 2.0);
    EXPECT_EQ(at2.size(), QSize(80, 40));
    EXPECT_EQ(at2.devicePixelRatio(), 2.0);
    EXPECT_EQ(at2.deviceIndependentSize().toSize(), QSize(40, 20));
}

// At 300 pixels wide, column 0 must be exactly the gradient's start colour and column 299 its end
// colour.
TEST(TitleBar, OneGradientLookForEveryBar) {
    GradientTitleBar bar(QStringLiteral("Settings"));
    bar.resize(300, 22);
    const QImage shot = bar.grab().toImage();
    EXPECT_EQ(shot.pixelColor(0, 1), GradientTitleBar::gradientStart());
    EXPECT_EQ(shot.pixelColor(299, 1), GradientTitleBar::gradientEnd());
    EXPECT_TRUE(bar.font().bold());
}

class CheckTitleBarTest : public LanguageTest {};

// The translation is found by the window's object name as the section and the check box's name
// plus ".Caption" as the key. Because of this, the check box must carry the name given to the bar.
TEST_F(CheckTitleBarTest, ItsCheckBoxIsAddressedByNameAndTranslated) {
    QWidget window;
    window.setObjectName(QStringLiteral("TfrmAlarmDialog"));
    auto *layout = new QVBoxLayout(&window);
    auto *bar = new CheckTitleBar(QStringLiteral("chbPlaySound"), QStringLiteral("Play the sound"), &window);
    layout->addWidget(bar);
    QCheckBox *box = window.findChild<QCheckBox *>(QStringLiteral("chbPlaySound"));
    ASSERT_EQ(box, bar->checkBox());
    EXPECT_EQ(box->text(), QStringLiteral("Play the sound"));

    ASSERT_TRUE(Localizer::instance().loadData(
        markerFile("[TfrmAlarmDialog]\nchbPlaySound.Caption=Ton abspielen\n")));
    Localizer::instance().localizeWindow(&window);
    EXPECT_EQ(box->text(), QStringLiteral("Ton abspielen"));

    window.show();
    QSignalSpy toggled(box, &QCheckBox::toggled);
    EXPECT_EQ(bar->focusProxy(), box) << "the bar hands the keyboard to its check box";
    // Space checks the box, so the click on the bar below unchecks it.
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_EQ(toggled.count(), 1);
    EXPECT_TRUE(box->isChecked());

    // A click on the bar beside the box clicks the box.
    QSignalSpy clicked(box, &QCheckBox::clicked);
    // The click lands near the bar's right edge, not on the box itself, yet it still reaches the
    // box.
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() - 4, bar->height() / 2));
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_FALSE(box->isChecked());
}

// Each builder sets the object name and the text, and the control is parented to the widget it was
// given.
TEST(Named, BuildersNameTheirControls) {
    QWidget parent;
    EXPECT_EQ(NamedLabel("lbSound", "Sound", &parent)->objectName(), QStringLiteral("lbSound"));
    EXPECT_EQ(NamedCheckBox("chbOnTop", "Always on top", &parent)->text(), QStringLiteral("Always on top"));
    EXPECT_EQ(Named("bGet", new QPushButton(&parent))->parent(), &parent);
}

} // namespace
