#pragma once
// The main window's navigation pane: the "like us" link, two group
// headings, nine page items (three of them with a counter badge), the
// marker of the page shown and the marker of the row under the mouse.
// Items are buttons: they take the keyboard focus, Space or Enter opens
// their page, the arrow keys move between them.

#include <QAbstractButton>
#include <QWidget>
#include <array>

class QFrame;
class QLabel;

namespace tikvane {

class LinkLabel;
class SvgPicture;

// One row of the pane ("imgAllAlarms"): an icon, and its caption label
// ("lbAllAlarm") as a child.
class NavigationItem : public QAbstractButton {
    Q_OBJECT
public:
    NavigationItem(const QString &name, const QString &icon, QLabel *caption, QWidget *parent);
    QLabel *caption() const { return m_caption; }

signals:
    void hovered(bool inside);

protected:
    void paintEvent(QPaintEvent *e) override;
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    QString m_icon;
    QLabel *m_caption;
};

class NavigationPane : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPages = 9;

    explicit NavigationPane(QWidget *parent = nullptr);

    // Moves the page marker to the item of page 1 to 9; other values
    // leave it where it is.
    void markPage(int page);
    void setCounts(int all, int active, int inactive);

    NavigationItem *item(int page) const { return m_items.at(page - 1); }
    // The top of the marker rows: one pixel above the item.
    static int markerTopFor(const QWidget *item);

    SvgPicture *imgLeft;
    SvgPicture *imgLike;
    LinkLabel *lbLikeUs;
    QLabel *lbAlarms;
    QLabel *lbSettings;
    SvgPicture *imgSelected;
    QFrame *ShapeSelect;
    std::array<SvgPicture *, 3> imgCount{};
    std::array<QLabel *, 3> lbCount{};

signals:
    void pageClicked(int page);
    void likeUsClicked();

private:
    void buildItems();
    void buildBadges();
    void hoverItem(NavigationItem *item, bool inside);

    std::array<NavigationItem *, kPages> m_items{};
};

} // namespace tikvane
