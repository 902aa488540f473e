#pragma once
// Calendar texts with their soft shadow. A text is drawn onto a small
// canvas (shadow: the text blurred twice at 3/4 opacity; text one pixel
// below it) and the canvas is laid onto the picture with its alpha.
// Canvases are pure functions of text and look, so they may be kept
// between redraws: the picture comes out the same either way.

#include "calendarstyle.h"

#include <QFont>
#include <QHash>
#include <QImage>

class QPainter;

namespace tikvane {

struct TSettingsText {
    QString font;
    int size = 0;             // points; 0 = default height
    TFontStyles style;
    TColorValue color = 0;
    TColorValue shadow = 0;   // kNoShadow draws none
};

QColor ColorFromWindows(TColorValue value);
// The font a text is drawn in; sizes map from points at 96 dpi so the
// picture does not depend on the screen.
QFont CalendarFont(const TSettingsText &look);

class CalendarTextPainter {
public:
    // A text's canvas costs some forty bytes a pixel while it is made; a
    // text that needs more pixels than this is not drawn.
    static constexpr qint64 kMaxCanvasPixels = qint64(1) << 21;

    // Keeps finished canvases between redraws when enabled.
    explicit CalendarTextPainter(bool keepCanvases = true) : m_keep(keepCanvases) {}

    // Width of the text in pixels in the look's font.
    int measure(const QString &text, const TSettingsText &look);
    // Whether the text's canvas stays within kMaxCanvasPixels.
    bool fits(const QString &text, const TSettingsText &look);
    // Draws the text with its shadow at (x, y) and returns its width.
    int draw(QPainter &picture, const QString &text, int x, int y, const TSettingsText &look);
    // The text's canvas: shadow and text composed, premultiplied alpha;
    // a null image for a text that does not fit.
    QImage canvas(const QString &text, const TSettingsText &look);

    void clear() { m_canvases.clear(); }
    qsizetype cachedCount() const { return m_canvases.size(); }

private:
    struct CanvasSize {
        int textWidth, width, height;
        bool fits;
    };
    CanvasSize canvasSize(const QString &text, const TSettingsText &look);
    QImage makeCanvas(const QString &text, const TSettingsText &look);
    const QFont &fontFor(const TSettingsText &look);

    bool m_keep;
    QHash<QString, QImage> m_canvases;
    QHash<QString, QFont> m_fonts;
};

} // namespace tikvane
