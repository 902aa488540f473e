/*
 * A widget that draws the shown rows itself, row n at n times kItemHeight minus the scroll
 * position. Each row's picture is cached by item serial in m_pictures and redrawn only when its
 * look, width or pixel ratio changes. Every change goes through m_model, then updates the scroll
 * range, repaints and notifies accessibility; a change of selection is emitted as
 * selectionChanged. Press and release are paired through m_pressRow and m_pressOnSwitch. Per row
 * accessibility interfaces are made on first request, keyed by serial, and deleted when their item
 * is removed, on Clear and in the destructor.
 */
#include "alarmlistview.h"

#include "alarmlistaccessible.h"
#include "app/displaylocale.h"
#include "app/localizer.h"
#include "platform/systemlocale.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

namespace tikvane {

namespace {
const QColor kListBackground(252, 252, 252);
constexpr int kWheelStep = 8;          // pixels per wheel notch
// Pictures are kept for about three screens of rows.
constexpr int kCachedScreens = 3;
// The cache never holds fewer rows than this, however short the viewport.
constexpr int kCachedRowsAtLeast = 12;
} // namespace

TmmAlarmListView::TmmAlarmListView(QWidget *parent)
    : QAbstractScrollArea(parent), m_clock(&SystemClock::instance()), m_locale(QLocale::system()),
      m_firstDayOfWeek(FirstDayOfWeek()), m_pictures(kCachedRowsAtLeast) {
    setObjectName(QStringLiteral("lvAlarmList"));
    InstallAlarmListAccessibility();
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    // paintEvent fills the dirty area itself.
    viewport()->setAutoFillBackground(false);
    QPalette palette = viewport()->palette();
    palette.setColor(QPalette::Base, kListBackground);
    palette.setColor(QPalette::Window, kListBackground);
    viewport()->setPalette(palette);
    verticalScrollBar()->setSingleStep(kWheelStep);
    // This creates m_texts, which lookOf uses; it must run before anything is drawn.
    ApplyLanguageStrings();
    buildMenu();
    // The context menu's captions come from the main window's language section.
    Localizer::instance().registerTree(this, QStringLiteral("TfrmClock"));
}

TmmAlarmListView::~TmmAlarmListView() { forgetAccessibleRows(); }

void TmmAlarmListView::buildMenu() {
    pmAlarms = new QMenu(this);
    pmAlarms->setObjectName(QStringLiteral("pmAlarms"));
    auto action = [this](const char *name, const char *caption) {
        QAction *a = pmAlarms->addAction(QString::fromLatin1(caption));
        a->setObjectName(QLatin1String(name));
        a->setParent(pmAlarms);
        return a;
    };
    pmiCreateAlarm = action("pmiCreateAlarm", "New alarm");
    pmiEditAlarm = action("pmiEditAlarm", "Edit");
    pmiRemoveAlarm = action("pmiRemoveAlarm", "Remove");
    connect(pmiCreateAlarm, &QAction::triggered, this, &TmmAlarmListView::createRequested);
    // Edit and Remove act on the selection; a right press has already selected the row under the
    // pointer.
    connect(pmiEditAlarm, &QAction::triggered, this, [this] {
        if (const QString id = selectedShownId(); !id.isEmpty())
            emit editRequested(id);
    });
    connect(pmiRemoveAlarm, &QAction::triggered, this, [this] {
        if (const QString id = selectedShownId(); !id.isEmpty())
            emit removeRequested(id);
    });
}

void TmmAlarmListView::setClock(const IClock &clock) {
    // Only the pointer is kept, so the clock must outlive the view.
    m_clock = &clock;
    viewport()->update();
}

void TmmAlarmListView::setFormatSettings(const QLocale &locale, int firstDayOfWeek) {
    // Set so that later language changes keep these settings.
    m_formatFixed = true;
    m_locale = locale;
    m_firstDayOfWeek = firstDayOfWeek;
    ApplyLanguageStrings();
}

void TmmAlarmListView::ApplyLanguageStrings() {
    LanguageStrings = TLanguageStrings::FromRuntimeStrings();
    if (!m_formatFixed) {   // dates in the language loaded, times in the system's form
        m_locale = QLocale();
        m_firstDayOfWeek = DisplayFirstDayOfWeek();
    }
    // An empty time format is passed when the settings are fixed.
    m_texts = std::make_unique<AlarmItemTexts>(LanguageStrings, m_locale, m_firstDayOfWeek,
                                               m_formatFixed ? QString() : DisplayTimeFormat());
    viewport()->update();
}

// --- items ------------------------------------------------------------------

void TmmAlarmListView::AddItem(const TItemData &ItemData, bool doSort) {
    m_model.add(ItemData);
    // The model's add has just put the item among the shown rows, so selecting it cannot fail
    // here.
    if (ItemData.isSelected)
        SelectItem(ItemData.id);
    if (doSort) {
        SortAlarmItems();
    } else {
        updateScrollRange();
        // add appends to the shown rows, so the new item is the last row.
        viewport()->update(rowRect(shownCount() - 1));
    }
}

// Neither the scroll range nor the paint is updated; the caller must end the load with
// SortAlarmItems.
void TmmAlarmListView::AddLoadedItem(const TItemData &ItemData) { m_model.add(ItemData); }

void TmmAlarmListView::ReserveItems(int count) { m_model.reserve(count); }

void TmmAlarmListView::EditItem(const TItemData &ItemData, bool doSort) {
    if (const TAlarmItem *item = m_model.edit(ItemData)) {
        updateRow(*item);
        // The selection belongs to the list: an edit never hides it.
        if (ItemData.isSelected)
            SelectItem(ItemData.id);
        notifyAccessible(QAccessible::NameChanged, rowOfSerial(item->serial));
    }
    // Sorts even when no item had the identifier.
    if (doSort)
        SortAlarmItems();
}

void TmmAlarmListView::DeleteItem(const QString &id) {
    // The model's remove clears a removed selection silently, so the state before and after is
    // compared. SortAlarmItems compares against the state after removal and would not emit this
    // change.
    const bool hadSelection = !m_model.selectedId().isEmpty();
    if (const std::optional<quint64> serial = m_model.remove(id)) {
        // The cached picture and the accessible interface are keyed by serial and go with the
        // item.
        m_pictures.remove(*serial);
        forgetAccessibleRow(*serial);
    }
    const bool selectionRemoved = hadSelection && m_model.selectedId().isEmpty();
    SortAlarmItems();
    if (selectionRemoved)
        emit selectionChanged(QString());
}

void TmmAlarmListView::SwitchItem(const QString &id, bool isOn) {
    const TAlarmItem *item = m_model.setOn(id, isOn);
    if (!item)
        return;
    updateRow(*item);
    notifyAccessible(QAccessible::StateChanged, rowOfSerial(item->serial));
    emit OnChangeSwitchItem(id, isOn);
}

// A row is repainted only when its cached picture no longer matches its look, width or ratio, so
// unchanged rows cost nothing.
void TmmAlarmListView::UpdateAllItems() {
    const int width = viewport()->width();
    const qreal ratio = viewport()->devicePixelRatioF();
    const int first = scrollPosition() / kItemHeight;
    const int height = viewport()->height();
    for (int row = first; row < shownCount(); ++row) {
        const QRect rect = rowRect(row);
        // Rows are in order, so the first row that starts below the viewport ends the walk.
        if (rect.top() >= height)
            break;
        const TAlarmItem &item = shownItem(row);
        const Picture *picture = m_pictures.object(item.serial);
        const ItemLook look = lookOf(item);
        if (picture && picture->look == look && picture->width == width && qFuzzyCompare(picture->ratio, ratio))
            continue;
        viewport()->update(rect);
        notifyAccessible(QAccessible::NameChanged, row);
    }
}

void TmmAlarmListView::SortAlarmItems() {
    const QString before = m_model.selectedId();
    m_model.sort(m_clock->now());
    layoutRows();
    if (m_model.selectedId() != before)
        emit selectionChanged(m_model.selectedId());
}

void TmmAlarmListView::layoutRows() {
    updateScrollRange();
    viewport()->update();
    // Row -1 sends one reorder event for the whole list.
    notifyAccessible(QAccessible::ObjectReorder, -1);
}

void TmmAlarmListView::Clear() {
    const bool hadSelection = !m_model.selectedId().isEmpty();
    // Interfaces are deleted while the model still holds their items.
    forgetAccessibleRows();
    m_model.clear();
    m_pictures.clear();
    updateScrollRange();
    viewport()->update();
    notifyAccessible(QAccessible::ObjectReorder, -1);
    if (hadSelection)
        emit selectionChanged(QString());
}

int TmmAlarmListView::IdToIndex(const QString &id) const { return m_model.indexOf(id); }

TItemCounts TmmAlarmListView::GetItemCounts() const { return m_model.counts(m_clock->now()); }

bool TmmAlarmListView::GetItemIsOn(const QString &id) const {
    const TAlarmItem *item = m_model.find(id);
    return item && item->isOn;
}

// --- selection ----------------------------------------------------------------

void TmmAlarmListView::setSelectedId(const QString &id) { SelectItem(id); }

void TmmAlarmListView::SelectItem(const QString &id) {
    const QString before = m_model.selectedId();
    // No change means no repaint and no signal.
    if (!m_model.select(id))
        return;
    // The focus ring moves with the selection, also from around the whole list.
    if (m_focusRing.shown(*this))
        viewport()->update();
    else if (const TAlarmItem *old = m_model.find(before))
        updateRow(*old);
    const QString selected = m_model.selectedId();
    if (const TAlarmItem *now = m_model.find(selected)) {
        updateRow(*now);
        // Both events are sent only when the new selection is a shown item.
        notifyAccessible(QAccessible::Focus, rowOf(selected));
        notifyAccessible(QAccessible::Selection, rowOf(selected));
    }
    emit selectionChanged(selected);
}

QString TmmAlarmListView::selectedShownId() const { return m_model.selectedId(); }

void TmmAlarmListView::setViewMode(TViewMode mode) {
    m_model.setViewMode(mode);
    SortAlarmItems();
}

void TmmAlarmListView::moveSelection(int row) {
    if (shownCount() == 0)
        return;
    // For example, -1 becomes row 0 and shownCount()+5 becomes the last row.
    row = std::clamp(row, 0, shownCount() - 1);
    SelectItem(shownItem(row).id);
    scrollToRow(row);
}

// --- geometry and drawing -----------------------------------------------------------

int TmmAlarmListView::scrollPosition() const { return verticalScrollBar()->value(); }

void TmmAlarmListView::updateScrollRange() {
    QScrollBar *bar = verticalScrollBar();
    const int content = shownCount() * kItemHeight;
    const int page = viewport()->height();
    // The page step is at least one row, even in a very short viewport.
    bar->setPageStep(qMax(kItemHeight, page));
    // The maximum is the content height beyond one viewport, and 0 when every row fits.
    bar->setRange(0, qMax(0, content - page));
}

QRect TmmAlarmListView::rowRect(int row) const {
    // Rows scrolled above the viewport get a negative top.
    return QRect(0, row * kItemHeight - scrollPosition(), viewport()->width(), kItemHeight);
}

int TmmAlarmListView::rowAt(const QPoint &pos) const {
    if (pos.y() < 0 || pos.x() < 0 || pos.x() >= viewport()->width())
        return -1;
    // Integer division: y 10 with the list scrolled 100 pixels gives row 110 / kItemHeight.
    const int row = (pos.y() + scrollPosition()) / kItemHeight;
    return row < shownCount() ? row : -1;
}

void TmmAlarmListView::scrollBy(int pixels) {
    QScrollBar *bar = verticalScrollBar();
    bar->setValue(bar->value() + pixels);
}

void TmmAlarmListView::scrollToRow(int row) {
    if (row < 0 || row >= shownCount())
        return;
    const int top = row * kItemHeight;
    const int bottom = top + kItemHeight;
    QScrollBar *bar = verticalScrollBar();
    // Scrolls as little as possible to bring the row fully into view; a row above is aligned to
    // the top, a row below to the bottom.
    if (top < bar->value())
        bar->setValue(top);
    else if (bottom > bar->value() + viewport()->height())
        bar->setValue(bottom - viewport()->height());
}

ItemLook TmmAlarmListView::lookOf(const TAlarmItem &item) const {
    return m_texts->Look(item, m_model.isSelected(item), m_clock->now());
}

void TmmAlarmListView::updateRow(const TAlarmItem &item) {
    // A row that the filter hides has no row number, and nothing is repainted.
    const int row = rowOfSerial(item.serial);
    if (row >= 0)
        viewport()->update(rowRect(row));
}

const QPixmap &TmmAlarmListView::pictureOf(const TAlarmItem &item, const ItemLook &look, int width, qreal ratio) const {
    Picture *picture = m_pictures.object(item.serial);
    // The cached picture is reused only when look, width and ratio all match; the ratio is
    // compared fuzzily.
    if (!picture || picture->look != look || picture->width != width || !qFuzzyCompare(picture->ratio, ratio)) {
        auto fresh = std::make_unique<Picture>(Picture{look, width, ratio, m_painter.Render(look, width, ratio)});
        picture = fresh.get();
        // The cache takes ownership; fresh only releases it after the insert.
        m_pictures.insert(item.serial, fresh.release());
    }
    return picture->pixmap;
}

qint64 TmmAlarmListView::cachedPictureBytes() const {
    qint64 bytes = 0;
    for (const quint64 key : m_pictures.keys())
        if (const Picture *p = m_pictures.object(key))
            bytes += qint64(p->pixmap.width()) * p->pixmap.height() * 4;
    return bytes;
}

// Renders fresh and bypasses the cache; works for any item in the model, shown or not.
QImage TmmAlarmListView::itemImage(const QString &id, qreal ratio) const {
    const TAlarmItem *item = m_model.find(id);
    if (!item)
        return {};
    return m_painter.Render(lookOf(*item), viewport()->width(), ratio).toImage();
}

void TmmAlarmListView::paintEvent(QPaintEvent *event) {
    QPainter p(viewport());
    const QRect dirty = event->rect();
    p.fillRect(dirty, kListBackground);
    const int width = viewport()->width();
    const qreal ratio = viewport()->devicePixelRatioF();
    // The first row that meets the top of the dirty area; the rows above it are skipped.
    const int first = qMax(0, (dirty.top() + scrollPosition()) / kItemHeight);
    for (int row = first; row < shownCount(); ++row) {
        const QRect rect = rowRect(row);
        if (rect.top() > dirty.bottom())
            break;
        const TAlarmItem &item = shownItem(row);
        p.drawPixmap(rect.topLeft(), pictureOf(item, lookOf(item), width, ratio));
    }
    // Drawn last, over the rows.
    if (m_focusRing.shown(*this))
        FocusRing::draw(p, *this, focusRingRect());
}

QRect TmmAlarmListView::focusRingRect() const {
    // Around the selected row, or around the whole list when none is.
    const int row = rowOf(SelectedId());
    return row >= 0 ? rowRect(row) : viewport()->rect();
}

void TmmAlarmListView::resizeEvent(QResizeEvent *event) {
    QAbstractScrollArea::resizeEvent(event);
    // Pictures of another width are of no further use.
    m_pictures.clear();
    // Two extra rows cover the rows cut off at the top and bottom.
    const int rowsOnScreen = viewport()->height() / kItemHeight + 2;
    // A 520-pixel viewport with 52-pixel rows gives 10+2 = 12 rows, so the cache limit becomes 36.
    m_pictures.setMaxCost(qMax(kCachedRowsAtLeast, kCachedScreens * rowsOnScreen));
    updateScrollRange();
}

void TmmAlarmListView::scrollContentsBy(int, int dy) {
    // A ring around the whole list stays put while the rows move under it.
    if (m_focusRing.shown(*this) && rowOf(SelectedId()) < 0)
        viewport()->update();
    else
        viewport()->scroll(0, dy);
}

// --- mouse and keys ---------------------------------------------------------------------

void TmmAlarmListView::mousePressEvent(QMouseEvent *event) {
    const QPoint pos = event->position().toPoint();
    // Kept so that the release can check it is on the same row.
    m_pressRow = rowAt(pos);
    m_pressOnSwitch = false;
    if (m_pressRow < 0)
        return;
    const QString id = shownItem(m_pressRow).id;
    const QPoint at = pos - rowRect(m_pressRow).topLeft();
    // A left press on the switch only toggles it (on release); a right press
    // there still picks the row, so the context menu acts on the row under
    // the pointer.
    if (event->button() == Qt::LeftButton && IsInSwitchArea(at)) {
        m_pressOnSwitch = true;
        return;
    }
    SelectItem(id);
    emit OnMouseDownAlarmItem(id, event->button(), event->modifiers(), at.x(), at.y());
}

void TmmAlarmListView::mouseReleaseEvent(QMouseEvent *event) {
    const QPoint pos = event->position().toPoint();
    const int row = rowAt(pos);
    // Every release resets the press row, whatever happens next.
    const int pressRow = std::exchange(m_pressRow, -1);
    if (row < 0 || row != pressRow)
        return;
    const QString id = shownItem(row).id;
    const QPoint at = pos - rowRect(row).topLeft();
    if (IsInSwitchArea(at)) {
        // Toggles only when the left press also landed on the switch.
        if (event->button() == Qt::LeftButton && m_pressOnSwitch)
            SwitchItem(id, !GetItemIsOn(id));
        return;
    }
    // Only a left button selects and counts as a click; OnMouseUpAlarmItem is sent for any button.
    if (event->button() == Qt::LeftButton) {
        SelectItem(id);
        emit OnClickAlarmItem(id);
    }
    emit OnMouseUpAlarmItem(id, event->button(), event->modifiers(), at.x(), at.y());
}

void TmmAlarmListView::mouseDoubleClickEvent(QMouseEvent *event) {
    const QPoint pos = event->position().toPoint();
    const int row = rowAt(pos);
    if (row < 0 || event->button() != Qt::LeftButton) {
        // A double click off the rows or with another button is handled as a plain press.
        mousePressEvent(event);
        return;
    }
    // A quick second click on the switch is one more click: every click toggles.
    if (IsInSwitchArea(pos - rowRect(row).topLeft())) {
        // Set so the release that follows toggles the switch, as it would after a press.
        m_pressRow = row;
        m_pressOnSwitch = true;
        return;
    }
    // With the press row reset, the release that follows does nothing.
    m_pressRow = -1;
    const QString id = shownItem(row).id;
    SelectItem(id);
    emit OnDblClickAlarmItem(id);
}

void TmmAlarmListView::mouseMoveEvent(QMouseEvent *event) {
    const QPoint pos = event->position().toPoint();
    const int row = rowAt(pos);
    const bool overSwitch = row >= 0 && IsInSwitchArea(pos - rowRect(row).topLeft());
    viewport()->setCursor(overSwitch ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void TmmAlarmListView::wheelEvent(QWheelEvent *event) {
    if (!event->pixelDelta().isNull()) {
        // Pixel deltas are used as they come; otherwise the angle is summed.
        scrollBy(-event->pixelDelta().y());
    } else {
        m_wheelRemainder += event->angleDelta().y();
        // With the default 120 per step, two deltas of 60 give 0 notches, then 1 notch, which
        // scrolls up 8 pixels. The leftover keeps its sign, because the division truncates toward
        // zero.
        const int notches = m_wheelRemainder / QWheelEvent::DefaultDeltasPerStep;
        m_wheelRemainder -= notches * QWheelEvent::DefaultDeltasPerStep;
        scrollBy(-notches * kWheelStep);
    }
    event->accept();
}

void TmmAlarmListView::keyPressEvent(QKeyEvent *event) {
    if (!m_focusRing.shown(*this)) {
        // The first key press shows the focus ring.
        m_focusRing.keyUsed();
        viewport()->update();
    }
    const int row = rowOf(SelectedId());
    // At least one row, even in a viewport shorter than a row.
    const int page = qMax(1, viewport()->height() / kItemHeight);
    switch (event->key()) {
    // With no selection, any movement key selects row 0.
    case Qt::Key_Down: moveSelection(row < 0 ? 0 : row + 1); break;
    case Qt::Key_Up: moveSelection(row < 0 ? 0 : row - 1); break;
    case Qt::Key_PageDown: moveSelection(row < 0 ? 0 : row + page); break;
    case Qt::Key_PageUp: moveSelection(row < 0 ? 0 : row - page); break;
    case Qt::Key_Home: moveSelection(0); break;
    case Qt::Key_End: moveSelection(shownCount() - 1); break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (row >= 0)
            emit editRequested(SelectedId());
        break;
    case Qt::Key_Space:
        if (row >= 0)
            toggleRow(row);
        break;
    case Qt::Key_Delete:
        if (row >= 0)
            emit removeRequested(SelectedId());
        break;
    default:
        // Keys not handled here go to the base class and are not accepted.
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

void TmmAlarmListView::toggleRow(int row) {
    if (row < 0 || row >= shownCount())
        return;
    const QString id = shownItem(row).id;
    SwitchItem(id, !GetItemIsOn(id));
}

void TmmAlarmListView::contextMenuEvent(QContextMenuEvent *event) {
    const bool hasItem = !selectedShownId().isEmpty();
    pmiEditAlarm->setEnabled(hasItem);
    pmiRemoveAlarm->setEnabled(hasItem);
    QPoint at = event->globalPos();
    // A menu opened from the keyboard appears at the centre of the selected row, or at the
    // viewport's top-left corner when nothing is selected.
    if (event->reason() == QContextMenuEvent::Keyboard) {
        const int row = rowOf(SelectedId());
        const QRect rect = row >= 0 ? rowRect(row) : QRect(0, 0, 1, 1);
        at = viewport()->mapToGlobal(rect.center());
    }
    pmAlarms->popup(at);
    event->accept();
}

void TmmAlarmListView::focusInEvent(QFocusEvent *event) {
    m_focusRing.focusChanged(*event);
    viewport()->update();
    QAbstractScrollArea::focusInEvent(event);
    notifyAccessible(QAccessible::Focus, rowOf(SelectedId()));
}

void TmmAlarmListView::focusOutEvent(QFocusEvent *event) {
    m_focusRing.focusChanged(*event);
    viewport()->update();
    QAbstractScrollArea::focusOutEvent(event);
}

// --- accessibility ------------------------------------------------------------------------

QAccessibleInterface *TmmAlarmListView::accessibleRow(int row) const {
    if (row < 0 || row >= shownCount())
        return nullptr;
    const quint64 serial = shownItem(row).serial;
    // An interface already made for this item's serial is reused.
    if (const auto it = m_accessibleRows.constFind(serial); it != m_accessibleRows.constEnd())
        return QAccessible::accessibleInterface(*it);
    QAccessibleInterface *iface = NewAlarmRowAccessible(const_cast<TmmAlarmListView *>(this), serial);
    // Only the registered id is kept; the interface is looked up through it.
    m_accessibleRows.insert(serial, QAccessible::registerAccessibleInterface(iface));
    return iface;
}

int TmmAlarmListView::rowOfAccessible(const QAccessibleInterface *row) const {
    for (auto it = m_accessibleRows.constBegin(); it != m_accessibleRows.constEnd(); ++it)
        if (QAccessible::accessibleInterface(it.value()) == row)
            return rowOfSerial(it.key());
    return -1;
}

void TmmAlarmListView::forgetAccessibleRow(quint64 serial) {
    if (const auto it = m_accessibleRows.find(serial); it != m_accessibleRows.end()) {
        QAccessible::deleteAccessibleInterface(*it);
        m_accessibleRows.erase(it);
    }
}

void TmmAlarmListView::forgetAccessibleRows() {
    for (const QAccessible::Id id : std::as_const(m_accessibleRows))
        QAccessible::deleteAccessibleInterface(id);
    m_accessibleRows.clear();
}

void TmmAlarmListView::notifyAccessible(QAccessible::Event type, int row) const {
    // Nothing is built when no assistive technology is listening.
    if (!QAccessible::isActive())
        return;
    auto *self = const_cast<TmmAlarmListView *>(this);
    // An event for a row needs a valid row; row -1 is sent only as a whole-list reorder, and any
    // other event for -1 is dropped.
    if (row >= 0 && row < shownCount()) {
        QAccessibleEvent event(self, type);
        event.setChild(row);
        QAccessible::updateAccessibility(&event);
    } else if (row < 0 && type == QAccessible::ObjectReorder) {
        QAccessibleEvent event(self, type);
        QAccessible::updateAccessibility(&event);
    }
}

} // namespace tikvane
