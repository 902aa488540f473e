#pragma once
// The Skins page: the skins list with previews and the taskbar clock's
// display options. Binds to the settings record and drives the clock.

#include "app/settings.h"
#include "ui/titlebar.h"

#include <QColor>
#include <QFrame>
#include <QWidget>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QSpinBox;

namespace tikvane {


class TSkinCatalog;
class TTrayClock;

// The colour swatch: reports the mouse release.
class TColorSwatch : public QFrame {
    Q_OBJECT
public:
    explicit TColorSwatch(QWidget *parent = nullptr);
    void setColor(const QColor &c);
    QColor color() const { return m_color; }
    std::function<void()> onMouseUp;

protected:
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    QColor m_color;
};

class TSkinsPage : public QWidget {
    Q_OBJECT
public:
    TSkinsPage(TSettings &settings, TSkinCatalog &catalog, TTrayClock &clock, QWidget *parent = nullptr);

    // Start-up: the check boxes and lists from the settings.
    void LoadFromSettings();
    void FillSkinList();
    void SelectCurrentSkin();
    void UpdateCaption();

    void ListBoxSkinsClick();
    void chbEnableTrayClockClick();
    void chbClockOptionClick();
    void cbTypeBackgroundChange();
    void cbTypeBackgroundClick();
    void shpColorMouseUp();
    void sedTransparentChange();
    void chbShowBorderClick();

    // The colour dialog; tests hand in their own. nullopt: cancelled.
    std::function<std::optional<QColor>(const QColor &current, QWidget *parent)> chooseColor;

    GradientTitleBar *gradientPanelSelectSkin;
    QGroupBox *gbSkins;
    QListWidget *ListBoxSkins;
    GradientTitleBar *gradientPanelSkinOptions;
    QCheckBox *chbEnableTrayClock;
    QGroupBox *gbSkinsOptions;
    QCheckBox *chbDate, *chbSeconds, *chb12hour, *chbWeek, *chbUpTime, *chbMemory;
    QComboBox *cbTypeBackground;
    QLabel *lbBgColor;
    TColorSwatch *shpColor;
    QLabel *lbBgTransparent;
    QSpinBox *sedTransparent;
    QLabel *lbBgProcent;
    QCheckBox *chbShowBorder;

private:
    void buildControls();
    void connectHandlers();

    TSettings &m_settings;
    TSkinCatalog &m_catalog;
    TTrayClock &m_clock;
    bool m_loading = false;
};

// Windows colour value <-> colour.
quint32 WinColorFromColor(const QColor &c);

} // namespace tikvane
