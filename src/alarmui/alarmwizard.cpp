/*
 * Shows a fixed-size, always-on-top window of alarm presets, grouped under collapsible category
 * headers in a QTreeWidget that CategoryDelegate paints. Headers are top-level items with no
 * preset code; presets are their children, and the hundreds of each code pick the category.
 * Clicking a header toggles it. Clicking a preset asks the editor for a new-alarm form, applies
 * the preset to the form's values and writes them back. Enter, Return and Space act like a click
 * on the current item, and Escape closes the window.
 */
#include "alarmwizard.h"

#include "alarmdialog.h"
#include "resources/alarmicons.h"
#include "ui/named.h"
#include "ui/windowsystem.h"
#include "wizardpresets.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTreeWidget>

namespace tikvane {

namespace {

const QColor kBackground(233, 238, 243);
const QColor kInfoText(96, 111, 130);
const QColor kHeader(189, 197, 206);
const QColor kSelected(184, 192, 203);
const QColor kCaptionBorder(150, 161, 176);
constexpr int kCodeRole = Qt::UserRole;
constexpr int kNoPreset = -1;

// Category headers over full-width preset buttons; a button's border runs
// only around its caption.
class CategoryDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        // Rows span the full width: headers are the font height plus 12 pixels and preset rows
        // plus 10, so a 16-pixel font gives 28 and 26.
        const int line = option.fontMetrics.height();
        return {option.rect.width(), isHeader(index) ? line + 12 : line + 10};
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        QFont bold = option.font;
        bold.setBold(true);
        p->setFont(bold);
        const QRect r = option.rect;
        const QString text = index.data(Qt::DisplayRole).toString();
        if (isHeader(index)) {
            // The one-pixel inset at top and bottom leaves a thin gap between adjacent headers.
            p->fillRect(r.adjusted(0, 1, 0, -1), kHeader);
            // The arrow sits in a 12-pixel box starting 6 pixels in, and the text starts at 24
            // pixels so it clears the arrow.
            paintArrow(p, QRect(r.left() + 6, r.top(), 12, r.height()), isExpanded(option));
            p->setPen(QColor(40, 52, 70));
            p->drawText(r.adjusted(24, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, text);
        } else {
            QColor fill = Qt::white;
            // Selection takes precedence over hover; hover needs the mouse tracking and WA_Hover
            // set in buildCategories.
            if (option.state & QStyle::State_Selected)
                fill = kSelected;
            else if (option.state & QStyle::State_MouseOver)
                fill = kBackground;
            p->fillRect(r, fill);
            const int width = QFontMetrics(bold).horizontalAdvance(text);
            // The border wraps only the caption: it starts 20 pixels in, is the text width plus 16
            // wide and 2 pixels inset vertically, so a 100-pixel caption gets a 116-pixel box.
            const QRect caption(r.left() + 20, r.top() + 2, width + 16, r.height() - 4);
            p->setPen(QPen(kCaptionBorder, 1));
            // The half-pixel inset puts the 1-pixel antialiased line on whole pixels so it stays
            // sharp.
            p->drawRoundedRect(QRectF(caption).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
            if (option.state & QStyle::State_HasFocus) {
                p->setPen(QPen(QColor(40, 52, 70), 1, Qt::DotLine));
                // The focus ring is dotted and drawn 2 pixels inside the caption border.
                p->drawRoundedRect(QRectF(caption).adjusted(2.5, 2.5, -2.5, -2.5), 2, 2);
            }
            p->setPen(Qt::black);
            p->drawText(caption, Qt::AlignCenter, text);
        }
        p->restore();
    }

private:
    // Top-level items, which have no parent, are the category headers.
    static bool isHeader(const QModelIndex &index) { return !index.parent().isValid(); }
    static bool isExpanded(const QStyleOptionViewItem &option) {
        return option.state & QStyle::State_Open;
    }
    static void paintArrow(QPainter *p, const QRect &box, bool open) {
        const QPointF c = QRectF(box).center();
        QPainterPath arrow;
        // An expanded category shows an arrow pointing down; a collapsed one shows an arrow
        // pointing right.
        if (open) {
            arrow.moveTo(c.x() - 4, c.y() - 2);
            arrow.lineTo(c.x() + 4, c.y() - 2);
            arrow.lineTo(c.x(), c.y() + 3);
        } else {
            arrow.moveTo(c.x() - 2, c.y() - 4);
            arrow.lineTo(c.x() + 3, c.y());
            arrow.lineTo(c.x() - 2, c.y() + 4);
        }
        arrow.closeSubpath();
        p->fillPath(arrow, QColor(40, 52, 70));
    }
};

QLabel *infoLabel(const QString &name, const QString &text, int top, QWidget *parent) {
    // Each label spans the whole client width, is 18 pixels tall with centred 13-pixel text, and
    // sits at the given top; the three labels stack at 10, 28 and 46.
    QLabel *label = NamedLabel(name, text, parent);
    QFont f = label->font();
    f.setPixelSize(13);
    label->setFont(f);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, kInfoText);
    label->setPalette(pal);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    label->setGeometry(0, top, TfrmAlarmWizard::kClientWidth, 18);
    return label;
}

} // namespace

TfrmAlarmWizard::TfrmAlarmWizard(TfrmAlarmDialog &editor, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint
                          | Qt::MSWindowsFixedSizeDialogHint),
      m_editor(editor) {
    setObjectName(QStringLiteral("TfrmAlarmWizard"));
    setWindowTitle(QStringLiteral("Wizard alarms"));
    setWindowIcon(AlarmIcon(QStringLiteral("CLOCK")));
    // The size is fixed and the window flags keep it on top, with only a title bar and a close
    // button.
    setFixedSize(kClientWidth, kClientHeight);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kBackground);
    setPalette(pal);

    lbWizardInfo1 = infoLabel(QStringLiteral("lbWizardInfo1"),
                              QStringLiteral("We understand that it's hard to remember all the things that you need to add a reminder."),
                              10, this);
    lbWizardInfo2 = infoLabel(QStringLiteral("lbWizardInfo2"),
                              QStringLiteral(" Here we will help you remember all the important events and save your time and money.  "),
                              28, this);
    lbWizardInfo3 = infoLabel(QStringLiteral("lbWizardInfo3"), QStringLiteral("Click on the item to create alarm."), 46,
                              this);
    buildCategories();
}

void TfrmAlarmWizard::buildCategories() {
    CategoryButtons = Named(QStringLiteral("CategoryButtons"), new QTreeWidget(this));
    CategoryButtons->setGeometry(32, 72, 641, 345);
    CategoryButtons->setHeaderHidden(true);
    // Root decoration and indentation are off because the delegate draws its own arrow.
    CategoryButtons->setRootIsDecorated(false);
    CategoryButtons->setIndentation(0);
    CategoryButtons->setItemsExpandable(true);
    // Double-click expansion is off because itemClicked already toggles a header on a single
    // click, and a double click would otherwise toggle it twice.
    CategoryButtons->setExpandsOnDoubleClick(false);
    CategoryButtons->setFrameShape(QFrame::NoFrame);
    CategoryButtons->setMouseTracking(true);
    CategoryButtons->viewport()->setAttribute(Qt::WA_Hover);
    CategoryButtons->setItemDelegate(new CategoryDelegate(CategoryButtons));
    QPalette pal = CategoryButtons->palette();
    pal.setColor(QPalette::Base, kBackground);
    CategoryButtons->setPalette(pal);

    const auto categories = WizardCategories();
    for (int c = 0; c < int(categories.size()); ++c) {
        auto *category = new QTreeWidgetItem(CategoryButtons, {QLatin1String(categories[size_t(c)])});
        // Headers carry kNoPreset, so their role data never matches a preset code.
        category->setData(0, kCodeRole, kNoPreset);
        for (const WizardPreset &preset : WizardPresets()) {
            // The hundreds of a code pick the category: code 203 goes under the third category,
            // index 2.
            if (preset.code / 100 != c)
                continue;
            auto *button = new QTreeWidgetItem(category, {QLatin1String(preset.caption)});
            button->setData(0, kCodeRole, preset.code);
        }
    }
    CategoryButtons->topLevelItem(0)->setExpanded(true);   // "Home/Family"
    // The filter turns Enter, Return, Space and Escape into wizard actions before the tree handles
    // them.
    CategoryButtons->installEventFilter(this);
    connect(CategoryButtons, &QTreeWidget::itemClicked, this, &TfrmAlarmWizard::itemClicked);
}

QTreeWidgetItem *TfrmAlarmWizard::button(int code) const {
    // Uses the same hundreds rule: code 105 is looked for among the children of category 1. The
    // result is null when that category or a child with that code is missing.
    QTreeWidgetItem *category = CategoryButtons->topLevelItem(code / 100);
    if (!category)
        return nullptr;
    for (int i = 0; i < category->childCount(); ++i)
        if (category->child(i)->data(0, kCodeRole).toInt() == code)
            return category->child(i);
    return nullptr;
}

void TfrmAlarmWizard::showWizard() {
    // The window is centred on its screen only on the first show; later shows keep wherever it was
    // moved.
    if (!m_placed) {
        if (QScreen *screen = this->screen())
            move(screen->availableGeometry().center() - rect().center());
        m_placed = true;
    }
    show();
    BringToFront(this);
}

void TfrmAlarmWizard::itemClicked(QTreeWidgetItem *item) {
    if (!item)
        return;
    if (!item->parent()) {
        item->setExpanded(!item->isExpanded());
        return;
    }
    CategoryButtonsButtonClicked(item);
}

void TfrmAlarmWizard::CategoryButtonsButtonClicked(QTreeWidgetItem *button) {
    const WizardPreset *preset = button ? FindWizardPreset(button->data(0, kCodeRole).toInt()) : nullptr;
    if (!preset)
        return;
    // An editor already open keeps what the user typed there.
    if (!m_editor.NewAlarmShow(false))
        return;
    // The values are read only after NewAlarmShow has succeeded, so the preset is applied on top
    // of the fresh form. The button's caption is passed along with the preset.
    AlarmFormValues v = m_editor.formValues();
    ApplyWizardPreset(*preset, button->text(0), v);
    m_editor.setFormValues(v);
}

bool TfrmAlarmWizard::eventFilter(QObject *watched, QEvent *event) {
    if (watched == CategoryButtons && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            itemClicked(CategoryButtons->currentItem());
            // Returning true consumes the key, so the tree does not also act on it.
            return true;
        }
        if (key == Qt::Key_Escape) {
            close();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tikvane
