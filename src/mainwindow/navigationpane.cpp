/*
 * Builds the main window's left pane: a "Like us" link, two headings, nine page items with icons
 * and captions, and count badges on the three alarm items. Each item is a focusable button that
 * paints its own icon and focus frame, reports when the mouse enters or leaves, and turns Enter
 * into a click. The pane turns a click into pageClicked with the item's page number, and hovering
 * into a single shared hover marker. Items are placed by screen row, and kRowOrder makes rows and
 * page numbers differ for pages 8 and 9. markPage moves the selection marker onto a page's item,
 * and setCounts rewrites the badge numbers, widening a badge when its text needs more room.
 */
#include "navigationpane.h"

#include "mainlayout.h"
#include "mainlook.h"
#include "ui/linklabel.h"
#include "ui/named.h"
#include "ui/svgpicture.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace tikvane {

using namespace mainlayout;
using namespace mainlook;

namespace {

// One page's item, indexed by page number minus one: the object names of the item and its caption,
// the caption text, and the artwork name passed to Picture.
struct NavigationEntry {
    const char *image;
    const char *label;
    const char *caption;
    const char *icon;
};

constexpr NavigationEntry kNavigationEntries[NavigationPane::kPages] = {
    {"imgAllAlarms", "lbAllAlarm", "All alarms", "nav-all"},
    {"imgActiveAlarms", "lbActiveAlarm", "Only active", "nav-active"},
    {"imgInactiveAlarms", "lbInactiveAlarm", "Only inactive", "nav-inactive"},
    {"imgOptions", "lbCustomizations", "Customizations", "nav-options"},
    {"imgSkins", "lbSkins", "Skins", "nav-skins"},
    {"imgTimeZones", "lbTimeZones", "Time Zones", "nav-timezones"},
    {"imgAtomic", "lbAtomicClock", "Atomic Clock", "nav-atomic"},
    {"imgAbout", "lbAbout", "About", "nav-about"},
    {"imgSyncAlarms", "lbSyncAlarms", "Calendar sync", "nav-sync"},
};

// Rows from the top: About stays last on screen, and page numbers (kept
// in settings.ini) stay what they were before the sync page came.
constexpr int kRowOrder[NavigationPane::kPages] = {1, 2, 3, 4, 5, 6, 7, 9, 8};

// Finds a page's screen row by searching kRowOrder. For example, page 9 gives row 7 and page 8
// gives row 8. A number not in the table falls back to row 0.
int rowOf(int page) {
    for (int row = 0; row < NavigationPane::kPages; ++row)
        if (kRowOrder[row] == page)
            return row;
    return 0;
}

constexpr const char *kBadges[3] = {"badge-all", "badge-active", "badge-inactive"};
constexpr const char *kCountLabels[3] = {"lbCountAllAlarms", "lbCountActive", "lbCountInactive"};

constexpr int kIconSize = 18;
constexpr int kIconLeft = 8;
constexpr int kCaptionLeft = 34;

QRect itemRect(int page) {
    const int row = rowOf(page);
    // The first three rows sit under the Alarms heading, and the rest start again under Settings.
    // Page 9 is row 7: 204 + 4 × 28 = 316. Page 8 is row 8 and lands at 344.
    const int top = row < 3 ? kFirstAlarmItemTop + row * kItemPitch : kFirstSettingsItemTop + (row - 3) * kItemPitch;
    return {QPoint(kItemLeft, top), kItemSize};
}

// A badge `width` wide at the right end of an alarm item's row.
QRect badgeRect(const QRect &row, int width) {
    // The badge's right end sits kBadgeRight pixels inside the row's right end, and the badge is
    // centred vertically. For a 161 × 27 row at x 10, right() is 170, so a 30-wide badge starts at
    // 135 and its top is 4 pixels below the row's.
    return {QPoint(row.right() - kBadgeRight - width + 1, row.top() + (row.height() - kBadgeSize.height()) / 2),
            QSize(width, kBadgeSize.height())};
}

// Colours a label's text by setting WindowText in the label's own palette.
void paintText(QLabel *label, const QColor &color) {
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
}

} // namespace

NavigationItem::NavigationItem(const QString &name, const QString &icon, QLabel *caption, QWidget *parent)
    : QAbstractButton(parent), m_icon(icon), m_caption(caption) {
    setObjectName(name);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // The caption becomes a child of the item, so it moves with the item. Letting mouse events
    // pass through it keeps clicks and hover on the item itself.
    m_caption->setParent(this);
    m_caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_caption->setFont(ItemFont(13));
    paintText(m_caption, kItemColor);
}

void NavigationItem::paintEvent(QPaintEvent *) {
    QStylePainter p(this);
    const QRect icon(kIconLeft, (height() - kIconSize) / 2, kIconSize, kIconSize);
    // Only the icon is painted here, because the caption is a child label that draws itself. The
    // device pixel ratio is passed along with the icon's size.
    p.drawPixmap(icon.topLeft(), RenderSvg(m_icon, icon.size(), devicePixelRatioF()));
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        // The focus frame is inset by 2 pixels on each side so it stays inside the item.
        focus.rect = rect().adjusted(2, 2, -2, -2);
        p.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

void NavigationItem::enterEvent(QEnterEvent *e) {
    emit hovered(true);
    QAbstractButton::enterEvent(e);
}

void NavigationItem::leaveEvent(QEvent *e) {
    emit hovered(false);
    QAbstractButton::leaveEvent(e);
}

void NavigationItem::keyPressEvent(QKeyEvent *e) {
    switch (e->key()) {
    // Up and Down step through the focus chain, which follows the order in which the items were
    // made. Enter and Return click the item, so the keyboard also reaches pageClicked.
    case Qt::Key_Up:
        focusNextPrevChild(false);
        return;
    case Qt::Key_Down:
        focusNextPrevChild(true);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        click();
        return;
    default:
        QAbstractButton::keyPressEvent(e);
    }
}

NavigationPane::NavigationPane(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pnNavigation"));
    setGeometry(kPane);
    imgLeft = Named(QStringLiteral("imgLeft"), new SvgPicture(Picture("nav-pane"), this));
    imgLeft->setGeometry(rect());

    imgLike = Named(QStringLiteral("imgLike"), new SvgPicture(Picture("like"), this));
    imgLike->setGeometry(kLikeIcon);
    lbLikeUs = Named(QStringLiteral("lbLikeUs"), new LinkLabel(QStringLiteral("Like us for the latest news and updates."), this));
    lbLikeUs->setGeometry(kLikeText);
    lbLikeUs->setWordWrap(true);
    lbLikeUs->setFont(ItemFont(11));
    lbLikeUs->setLinkColor(kLinkColor);
    // A click on the link only leaves the pane as likeUsClicked.
    connect(lbLikeUs, &LinkLabel::clicked, this, &NavigationPane::likeUsClicked);

    lbAlarms = NamedLabel(QStringLiteral("lbAlarms"), QStringLiteral("ALARMS"), this);
    lbSettings = NamedLabel(QStringLiteral("lbSettings"), QStringLiteral("SETTINGS"), this);
    for (auto [label, rect] : {std::pair{lbAlarms, kAlarmsHeading}, std::pair{lbSettings, kSettingsHeading}}) {
        label->setGeometry(rect);
        label->setFont(HeadingFont(11));
        paintText(label, kHeadingColor);
    }

    // Below the items: the markers are drawn under the item rows.
    ShapeSelect = Named(QStringLiteral("ShapeSelect"), new QFrame(this));
    // A single hover marker is shared by all items, with its fill and outline colours taken from
    // mainlook.
    ShapeSelect->setStyleSheet(QStringLiteral("QFrame#ShapeSelect { background: %1; border: 1px solid %2; border-radius: 4px; }")
                                   .arg(kHoverFill.name(), kHoverOutline.name()));
    ShapeSelect->resize(kMarkerSize);
    ShapeSelect->hide();
    // The selection marker is placed by markPage. Both markers stay hidden until they are first
    // used.
    imgSelected = Named(QStringLiteral("imgSelected"), new SvgPicture(Picture("nav-selected"), this));
    imgSelected->resize(kMarkerSize);
    imgSelected->hide();

    buildItems();
    buildBadges();
}

void NavigationPane::buildItems() {
    // Made in screen order: that is the order Tab and the arrow keys take.
    for (const int page : kRowOrder) {
        // kRowOrder holds page numbers, so both the entry and the slot in m_items are chosen by
        // page, not by row.
        const NavigationEntry &entry = kNavigationEntries[page - 1];
        QLabel *caption = NamedLabel(QLatin1String(entry.label), QLatin1String(entry.caption), nullptr);
        auto *item = new NavigationItem(QLatin1String(entry.image), Picture(entry.icon), caption, this);
        item->setGeometry(itemRect(page));
        // Alarm captions leave room for the badge plus a 2-pixel gap: 161 - 34 - (30 + 6 + 2) = 89
        // pixels wide. Settings captions get 161 - 34 - 4 = 123.
        const int captionWidth = kItemSize.width() - kCaptionLeft - (page <= 3 ? kBadgeSize.width() + kBadgeRight + 2 : 4);
        caption->setGeometry(kCaptionLeft, 0, captionWidth, kItemSize.height());
        item->setAccessibleName(caption->text());
        m_items[page - 1] = item;
        // The page is captured by value, so each item reports its own page number.
        connect(item, &QAbstractButton::clicked, this, [this, page] { emit pageClicked(page); });
        connect(item, &NavigationItem::hovered, this, [this, item](bool inside) { hoverItem(item, inside); });
    }
}

void NavigationPane::buildBadges() {
    for (int i = 0; i < 3; ++i) {
        // Badges start at the minimum width, and setCounts resizes them when the counts change.
        const QRect badge = badgeRect(itemRect(i + 1), kBadgeSize.width());
        imgCount[i] = Named(QStringLiteral("imgCount%1").arg(i + 1), new SvgPicture(Picture(kBadges[i]), this));
        imgCount[i]->setGeometry(badge);
        lbCount[i] = NamedLabel(QLatin1String(kCountLabels[i]), QStringLiteral("0"), this);
        // The count text sits one pixel shorter than the badge picture.
        lbCount[i]->setGeometry(badge.adjusted(0, 0, 0, -1));
        lbCount[i]->setAlignment(Qt::AlignCenter);
        lbCount[i]->setFont(ItemFont(11, true));
        lbCount[i]->setAttribute(Qt::WA_TransparentForMouseEvents);
        paintText(lbCount[i], Qt::white);
    }
}

// Markers are 29 high and items 27 high, so starting one pixel higher makes a marker overhang its
// item by one pixel at the top and at the bottom.
int NavigationPane::markerTopFor(const QWidget *item) { return item->y() - 1; }

void NavigationPane::markPage(int page) {
    // Numbers outside 1 to 9 are ignored, and the marker stays where it was.
    if (page < 1 || page > kPages)
        return;
    const NavigationItem *target = item(page);
    imgSelected->move(target->x(), markerTopFor(target));
    imgSelected->show();
}

void NavigationPane::hoverItem(NavigationItem *item, bool inside) {
    // Leaving any item hides the shared marker; entering another item moves the marker there.
    if (!inside) {
        ShapeSelect->hide();
        return;
    }
    ShapeSelect->move(item->x(), markerTopFor(item));
    ShapeSelect->show();
}

void NavigationPane::setCounts(int all, int active, int inactive) {
    const int counts[3] = {all, active, inactive};
    for (int i = 0; i < 3; ++i) {
        const QString text = QString::number(counts[i]);
        lbCount[i]->setText(text);
        // Four figures and more need a wider badge.
        const int width = std::max(kBadgeSize.width(), lbCount[i]->fontMetrics().horizontalAdvance(text) + 12);
        const QRect badge = badgeRect(item(i + 1)->geometry(), width);
        imgCount[i]->setGeometry(badge);
        lbCount[i]->setGeometry(badge.adjusted(0, 0, 0, -1));
    }
}

} // namespace tikvane
