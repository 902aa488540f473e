/*
 * The clock component. TSkinClock owns the loaded skin, the options and a TClockWindow that holds
 * pointers to both; the window is declared last, so it is destroyed before them. SetClockTray30
 * loads the skin, then creates and shows the window. Restart rebuilds the options from its flags
 * and forces a redraw. RepainClock passes a face on only when it differs from the one shown. Each
 * refresh gets readings from the readings source and computes a face from the options, the
 * readings and the zone ids. After KillHooks every refresh does nothing until a new window is
 * made.
 */
#include "skinclock.h"

#include "platform/clockplacement.h"
#include "platform/systemstatus.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace tikvane {

namespace {
void call(const std::function<void()> &f) {
    if (f)
        f();
}
} // namespace

TClockWindow::TClockWindow()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus | Qt::X11BypassWindowManagerHint) {
    setObjectName(QStringLiteral("TClockWindow"));
    setWindowTitle(QStringLiteral("Tikvane clock"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
}

void TClockWindow::setLook(const TClockSkin *skin, const TClockOptions *options) {
    m_skin = skin;
    m_options = options;
}

void TClockWindow::setFace(const TClockFace &face, bool force) {
    // Without force, an equal face costs nothing. With force, the size is worked out again even
    // for the same face, as needed after a new skin or new options.
    if (!force && face == m_face)
        return;
    m_face = face;
    if (m_skin && m_options) {
        const QSize wanted = TClockPainter(*m_skin, *m_options).sizeFor(face);
        // Only a change of size moves the window, so it stays anchored at its docking corner when
        // its width changes, for example when seconds are turned on.
        if (wanted != size()) {
            resize(wanted);
            dock();
        }
    }
    update();
}

void TClockWindow::dock() {
    const QScreen *screen = QGuiApplication::primaryScreen();
    // With no primary screen, the window stays where it is.
    if (!screen)
        return;
    move(DockedClockPosition(screen->geometry(), screen->availableGeometry(), size()));
}

void TClockWindow::paintEvent(QPaintEvent *) {
    if (!m_skin || !m_options)
        return;
    QPainter p(this);
    TClockPainter(*m_skin, *m_options).paint(p, rect(), m_face);
}

void TClockWindow::mousePressEvent(QMouseEvent *e) {
    // When no handlers are set, clicks are ignored. The left and middle buttons act on press, and
    // the right button acts on release.
    if (!clicks)
        return;
    if (e->button() == Qt::LeftButton)
        call(clicks->TRAY_LEFT_MOUSE_DOWN);
    else if (e->button() == Qt::MiddleButton)
        call(clicks->TRAY_MIDDLE_MOUSE_DOWN);
}

void TClockWindow::mouseReleaseEvent(QMouseEvent *e) {
    if (clicks && e->button() == Qt::RightButton)
        call(clicks->TRAY_RIGHT_MOUSE_UP);
}

TClockSkin BuiltInClockSkin() {
    TClockSkin skin;
    skin.name = QStringLiteral("built-in");
    QFont digits(QStringLiteral("DejaVu Sans"));
    digits.setPixelSize(20);
    digits.setBold(true);
    const QFontMetrics fm(digits);
    const int h = fm.height();
    for (QChar c : QStringLiteral("0123456789:")) {
        // Every glyph cell is as wide as the digit zero, the colon included, so the time keeps its
        // width as the digits change.
        QImage img(fm.horizontalAdvance(QStringLiteral("0")), h, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setFont(digits);
        p.setPen(Qt::white);
        p.drawText(img.rect(), Qt::AlignCenter, QString(c));
        p.end();
        skin.glyphs.insert(c, img);
    }
    skin.glyphHeight = h;
    skin.background = QColor(32, 32, 32);
    skin.text = Qt::white;
    skin.border = QColor(128, 128, 128);
    skin.font = QFont(QStringLiteral("DejaVu Sans"));
    skin.font.setPixelSize(11);
    return skin;
}

TClockReadings SystemClockReadings(const TClockOptions &options) {
    TClockReadings r;
    r.now = QDateTime::currentDateTime();
    // Up-time and memory are only read when they are shown; otherwise those fields keep their
    // defaults.
    if (options.upTime)
        r.upTimeSeconds = SystemUpTimeSeconds();
    if (options.memory)
        r.memoryLoad = MemoryLoadPercent();
    return r;
}

TSkinClock::TSkinClock(QList<QByteArray> zoneIds, ReadingsSource readings)
    : m_zoneIds(std::move(zoneIds)),
      m_readings(readings ? std::move(readings) : ReadingsSource(SystemClockReadings)) {}

TSkinClock::~TSkinClock() = default;

void TSkinClock::loadSkin(const QString &path) {
    // A failed load keeps the skin already loaded. Only when no glyphs are loaded yet does the
    // built-in look take its place, and it also takes the new path, so later Restarts with that
    // path do not try to load it again. When the old skin is kept, the old path stays, and the
    // next Restart with the broken path tries once more.
    if (auto skin = LoadClockSkin(path)) {
        m_skin = std::move(*skin);
        m_skinPath = path;
    } else if (m_skin.glyphs.isEmpty()) {
        // A broken skin still leaves a readable clock.
        m_skin = BuiltInClockSkin();
        m_skinPath = path;
    }
}

void TSkinClock::SetClockTray30(QWidget *, int, const QString &skinPath) {
    loadSkin(skinPath);
    // Any previous window is replaced. setLook has to come before refresh, because without a skin
    // and options the window neither sizes itself nor paints.
    m_window = std::make_unique<TClockWindow>();
    m_window->clicks = &clicks;
    m_window->setLook(&m_skin, &m_options);
    refresh(true);
    m_window->show();
    // Panels and the window manager may move it on mapping; put it back.
    m_window->dock();
}

QRect TSkinClock::screenArea() const {
    return m_window && m_window->isVisible() ? m_window->frameGeometry() : QRect();
}

void TSkinClock::Restart(QWidget *, const QString &skinPath, bool hour12, bool upTime,
                         bool seconds, bool date, bool, bool week, bool, bool memory,
                         bool showZone1, bool showZone2, bool showZoneDate1, bool showZoneDate2,
                         int typeBackground, quint32 color, int opacity, bool border,
                         const QString &prefix1, const QString &prefix2, int zone1, int zone2,
                         int click, bool clickShowsSystemCalendar) {
    // The skin is loaded again only when the path differs from the one last recorded.
    if (skinPath != m_skinPath)
        loadSkin(skinPath);
    TClockOptions o;
    o.skinPath = m_skinPath;
    o.hour12 = hour12;
    o.upTime = upTime;
    o.seconds = seconds;
    o.date = date;
    o.week = week;
    o.memory = memory;
    o.showZone[0] = showZone1;
    o.showZone[1] = showZone2;
    o.showZoneDate[0] = showZoneDate1;
    o.showZoneDate[1] = showZoneDate2;
    // The values are clamped: the background kind to 0 to 2 and the opacity to 0 to 254. The
    // colour keeps only its low 24 bits, so 0xFF336699 becomes 0x336699.
    o.background = qBound(0, typeBackground, 2);
    o.color = color & 0xFFFFFF;
    o.opacity = qBound(0, opacity, 254);
    o.border = border;
    o.prefix[0] = prefix1;
    o.prefix[1] = prefix2;
    o.zone[0] = zone1;
    o.zone[1] = zone2;
    o.click = click;
    o.clickShowsSystemCalendar = clickShowsSystemCalendar;
    m_options = o;
    refresh(true);
}

void TSkinClock::RepainClock() {
    refresh(false);
}

void TSkinClock::refresh(bool force) {
    if (!m_window)
        return;
    // The face is computed on every call. An equal face is not passed to the window and only adds
    // to the skipped count.
    const TClockFace face = ComputeClockFace(m_options, m_readings(m_options), m_zoneIds);
    if (!force && face == m_window->face()) {
        ++m_skipped;
        return;
    }
    m_window->setFace(face, force);
    // A forced refresh docks the window even when its size did not change.
    if (force)
        m_window->dock();
}

void TSkinClock::KillHooks(QWidget *) {
    // Destroying the window cuts it off from the skin, the options and the click handlers; refresh
    // then returns early.
    m_window.reset();
}

} // namespace tikvane
