#pragma once
// Our taskbar clock component: a skinned clock in a small frameless
// window that stays on top, never takes the keyboard focus, has no
// taskbar entry and sits at the corner of the primary screen next to the
// desktop's panel.

#include "clockcomponent.h"
#include "clockface.h"

#include <QPointer>
#include <memory>

namespace tikvane {

class TClockWindow : public QWidget {
    Q_OBJECT
public:
    TClockWindow();

    void setLook(const TClockSkin *skin, const TClockOptions *options);
    // Repaints only when what is shown changed; `force` after a new look.
    void setFace(const TClockFace &face, bool force = false);
    const TClockFace &face() const { return m_face; }
    void dock();

    TClockClickHandlers *clicks = nullptr;

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    const TClockSkin *m_skin = nullptr;
    const TClockOptions *m_options = nullptr;
    TClockFace m_face;
};

// A plain look for when a skin's files cannot be read.
TClockSkin BuiltInClockSkin();

class TSkinClock final : public IClockComponent {
public:
    using ReadingsSource = std::function<TClockReadings(const TClockOptions &)>;

    explicit TSkinClock(QList<QByteArray> zoneIds, ReadingsSource readings = {});
    ~TSkinClock() override;

    void SetClockTray30(QWidget *mainWindow, int mode, const QString &skinPath) override;
    void Restart(QWidget *mainWindow, const QString &skinPath, bool hour12, bool upTime,
                 bool seconds, bool date, bool alwaysTrue, bool week, bool unusedFlag,
                 bool memory, bool showZone1, bool showZone2, bool showZoneDate1,
                 bool showZoneDate2, int typeBackground, quint32 color, int opacity,
                 bool border, const QString &prefix1, const QString &prefix2, int zone1,
                 int zone2, int click, bool clickShowsSystemCalendar) override;
    void RepainClock() override;
    void KillHooks(QWidget *mainWindow) override;
    QRect screenArea() const override;

    // For tests and the proof runs.
    TClockWindow *window() const { return m_window.get(); }
    const TClockOptions &options() const { return m_options; }
    const TClockSkin &skin() const { return m_skin; }
    int paintsSkipped() const { return m_skipped; }

private:
    void loadSkin(const QString &path);
    void refresh(bool force);

    QList<QByteArray> m_zoneIds;
    ReadingsSource m_readings;
    TClockSkin m_skin;
    QString m_skinPath;
    TClockOptions m_options;
    std::unique_ptr<TClockWindow> m_window;
    int m_skipped = 0;
};

// Live readings: local time, and up-time and memory only when shown.
TClockReadings SystemClockReadings(const TClockOptions &options);

} // namespace tikvane
