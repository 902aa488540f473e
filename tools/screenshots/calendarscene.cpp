// Every shipped calendar skin showing March 2016, the forward button under
// the pointer, on a desktop-like backdrop so that the outline and the
// translucency show.

#include "calendar/calendarpainter.h"
#include "calendar/calendarskin.h"
#include "scenes.h"

#include <QCoreApplication>
#include <QLinearGradient>
#include <QPainter>

namespace tikvane::shots {

// Renders every calendar skin found in the Calendars folder beside the executable into its own PNG
// and reports whether all of them worked. For each skin name it loads the skin, fills a fixed view
// (March 2016, Monday first, week numbers, neighbouring months' days, US English, forward button
// hovered), draws it with CalendarPainter and places the result on a gradient backdrop before
// saving. A skin that fails to load or save makes the result false without stopping the others,
// and an empty skin list also gives false.
bool CalendarScene(Shots &shots) {
    const QString calendars = QCoreApplication::applicationDirPath() + QStringLiteral("/Calendars");
    const QStringList names = ListCalendarSkins(calendars);
    bool ok = !names.isEmpty();
    for (const QString &name : names) {
        TLoadedCalendarSkin skin;
        if (!LoadCalendarSkin(calendars, name, skin)) {
            ok = false;
            continue;
        }
        TCalendarView view;
        view.year = 2016;
        view.month = 3;
        view.today = QDate(2016, 3, 15);
        view.mondayFirst = true;
        view.showWeekNumber = true;
        view.showDaysFromNextPrevMonth = true;
        view.locale = QLocale(QLocale::English, QLocale::UnitedStates);
        view.buttons.bForward = bsHover;
        CalendarPainter painter;
        const QImage picture = painter.Draw_Calendar(skin, view);
        // The shot is 40 pixels larger each way so that drawing at 20,20 leaves an even border; a
        // 300x250 calendar gives a 340x290 shot.
        QImage shot(picture.width() + 40, picture.height() + 40, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&shot);
        QLinearGradient backdrop(0, 0, shot.width(), shot.height());
        backdrop.setColorAt(0, QColor(0x5b, 0x7f, 0x5e));
        backdrop.setColorAt(1, QColor(0xc9, 0xa2, 0x6b));
        // The whole image is filled first because a new QImage holds uninitialised pixels, and the
        // calendar's translucent parts blend over whatever lies beneath.
        p.fillRect(shot.rect(), backdrop);
        p.drawImage(20, 20, picture);
        p.end();
        // The save comes before `&& ok` so it still runs after an earlier skin failed.
        ok = shots.save(shot, QStringLiteral("calendar-%1.png").arg(name.toLower())) && ok;
    }
    return ok;
}

} // namespace tikvane::shots
