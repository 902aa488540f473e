#pragma once
// The Time Zones page: two extra clocks for other zones, bound to the
// settings record; every change goes to the taskbar clock at once.

#include "app/settings.h"
#include "ui/titlebar.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace tikvane {


class TTrayClock;

class TTimeZonesPage : public QWidget {
    Q_OBJECT
public:
    TTimeZonesPage(TSettings &settings, TTrayClock &clock, QWidget *parent = nullptr);

    // Before the settings are loaded: both boxes get every zone.
    void FillTimeZoneLists(const QStringList &displayNames);
    void LoadFromSettings();

    void cbTimeZone1Change(int zone);
    void edPrefix1Change(int zone);
    void chbClockOptionClick();

    GradientTitleBar *gradientPanelTimeZones;
    QCheckBox *chbShowTimeZone[2];
    QGroupBox *gbTimeZone[2];
    QLabel *lbSelectZone[2];
    QComboBox *cbTimeZone[2];
    QLabel *lbPrefix[2];
    QLineEdit *edPrefix[2];
    QCheckBox *chbShowZDate[2];

private:
    TSettings &m_settings;
    TTrayClock &m_clock;
    bool m_loading = false;
};

} // namespace tikvane
