#pragma once
// The alarm list: one 52-pixel item per alarm, drawn by the list itself.
// What it holds, its order, filter and selection are its model's; the view
// draws the rows and turns the mouse and the keys into requests. It knows
// nothing of the alarm collection; its controller feeds it and hears its
// events.
//
// Only the rows on screen are ever drawn: the pictures of the rows shown
// lately wait in a small cache.

#include "alarmitempainter.h"
#include "alarmlistmodel.h"
#include "common/clock.h"
#include "ui/focusring.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QCache>
#include <QHash>
#include <memory>

class QMenu;
class QAction;

namespace tikvane {

class TmmAlarmListView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TmmAlarmListView(QWidget *parent = nullptr);
    ~TmmAlarmListView() override;

    // "Now", the locale's names and the first day of the week; the system's
    // until a caller hands in others (tests do).
    void setClock(const IClock &clock);
    const IClock &clock() const { return *m_clock; }
    void setFormatSettings(const QLocale &locale, int firstDayOfWeek);

    void AddItem(const TItemData &ItemData, bool doSort);
    // Adds an item of a load without laying the rows out: the load ends
    // with SortAlarmItems(), which lays them out once.
    void AddLoadedItem(const TItemData &ItemData);
    // Room for `count` items about to be added by AddLoadedItem.
    void ReserveItems(int count);
    void EditItem(const TItemData &ItemData, bool doSort);
    void DeleteItem(const QString &id);
    void SwitchItem(const QString &id, bool isOn);
    // Brings the texts of the rows on screen up to date (the time left, the
    // today and tomorrow backgrounds); other rows are brought up to date
    // when they come on screen.
    void UpdateAllItems();
    // Sorts by the earlier of due time and snooze (equal keys keep their
    // order), applies the filter and lays the rows out.
    void SortAlarmItems();
    void Clear();
    int IdToIndex(const QString &id) const;
    TItemCounts GetItemCounts() const;

    // The selected item; always one shown in the present filter, or empty.
    QString SelectedId() const { return m_model.selectedId(); }
    void setSelectedId(const QString &id);
    TViewMode ViewMode() const { return m_model.viewMode(); }
    void setViewMode(TViewMode mode);

    // The label texts in use: the language's, or the default for any that
    // is empty. Run again after a language change.
    void ApplyLanguageStrings();
    TLanguageStrings LanguageStrings;

    // What the list holds, in list order, and what it shows, in row order.
    const AlarmListModel &model() const { return m_model; }
    int count() const { return m_model.count(); }
    const TAlarmItem &item(int index) const { return m_model.item(index); }
    int shownCount() const { return m_model.shownCount(); }
    const TAlarmItem &shownItem(int row) const { return m_model.shownItem(row); }
    QStringList shownIds() const { return m_model.shownIds(); }
    int rowOf(const QString &id) const { return m_model.rowOf(id); }
    bool isShown(const QString &id) const { return rowOf(id) >= 0; }
    // A row's place in the viewport's coordinates; rowAt gives -1 off the rows.
    QRect rowRect(int row) const;
    int rowAt(const QPoint &viewportPos) const;
    // The look of an item at this moment, as it is drawn.
    ItemLook lookOf(const TAlarmItem &item) const;
    const AlarmItemTexts &texts() const { return *m_texts; }
    // The picture of a shown item as the list draws it.
    QImage itemImage(const QString &id, qreal devicePixelRatio) const;

    void scrollBy(int pixels);
    void scrollToRow(int row);
    int scrollPosition() const;

    // The picture cache, for the memory budget.
    int cachedPictures() const { return m_pictures.count(); }
    qint64 cachedPictureBytes() const;

    QMenu *pmAlarms = nullptr;
    QAction *pmiCreateAlarm = nullptr;
    QAction *pmiEditAlarm = nullptr;
    QAction *pmiRemoveAlarm = nullptr;

    // For the accessibility interface of the rows.
    QAccessibleInterface *accessibleRow(int row) const;
    int rowOfAccessible(const QAccessibleInterface *row) const;
    int rowOfSerial(quint64 serial) const { return m_model.rowOfSerial(serial); }
    void toggleRow(int row);

signals:
    void OnClickAlarmItem(const QString &id);
    void OnDblClickAlarmItem(const QString &id);
    void OnMouseDownAlarmItem(const QString &id, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void OnMouseUpAlarmItem(const QString &id, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void OnChangeSwitchItem(const QString &id, bool Switch);
    // The selected item changed; empty when none is.
    void selectionChanged(const QString &id);
    // The context menu and the keys: New, Edit (Enter) and Remove (Delete).
    void createRequested();
    void editRequested(const QString &id);
    void removeRequested(const QString &id);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    struct Picture {
        ItemLook look;
        int width = 0;
        qreal ratio = 1;
        QPixmap pixmap;
    };

    void SelectItem(const QString &id);
    bool GetItemIsOn(const QString &id) const;
    void layoutRows();
    void updateScrollRange();
    void updateRow(const TAlarmItem &item);
    const QPixmap &pictureOf(const TAlarmItem &item, const ItemLook &look, int width, qreal ratio) const;
    void forgetAccessibleRow(quint64 serial);
    void forgetAccessibleRows();
    void notifyAccessible(QAccessible::Event event, int row) const;
    void moveSelection(int row);
    QString selectedShownId() const;
    QRect focusRingRect() const;
    void buildMenu();

    const IClock *m_clock;
    QLocale m_locale;
    int m_firstDayOfWeek;
    bool m_formatFixed = false;   // set by setFormatSettings, kept over language changes
    std::unique_ptr<AlarmItemTexts> m_texts;
    AlarmItemPainter m_painter;

    AlarmListModel m_model;
    FocusRing m_focusRing;

    mutable QCache<quint64, Picture> m_pictures;
    mutable QHash<quint64, QAccessible::Id> m_accessibleRows;

    int m_pressRow = -1;
    bool m_pressOnSwitch = false;
    int m_wheelRemainder = 0;
};

} // namespace tikvane
