#pragma once
// The About page ("pnAbout"): the program's name, drawn over a light
// shadow of itself, and its logo.

#include <QWidget>

class QLabel;

namespace tikvane {

class GradientTitleBar;
class SvgPicture;

class AboutPage : public QWidget {
    Q_OBJECT
public:
    explicit AboutPage(QWidget *parent = nullptr);

    // "Tikvane 6.3 beta": the name with the version the program was built as.
    static QString programName();
    // Puts the name back after a language file set its own.
    void ShowProgramName();

    GradientTitleBar *gradientPanelAbout;
    QLabel *lbTikvaneShadow;
    QLabel *lbTikvane;
    SvgPicture *imgAboutLogo;

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void place();
};

} // namespace tikvane
