/*
 * Builds the skins page: a list of skin previews above the clock options. Each control writes its
 * setting and then asks the tray clock to send its options again. LoadFromSettings fills the
 * controls while m_loading is set, so the change signals this causes neither write back nor
 * resend. The colour, transparency and border controls are only visible for the colour background.
 * List rows are painted from the catalog's previews by row number, and colours are stored packed
 * with red in the low byte.
 */
#include "skinspage.h"

#include "app/localizer.h"
#include "app/runtimestrings.h"
#include "clockface.h"
#include "skincatalog.h"
#include "trayclock.h"
#include "ui/named.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace tikvane {

namespace {

constexpr int kSkinRowHeight = 40;
constexpr int kSkinPreviewWidth = 201;

// Each row is its skin's preview, no text.
class SkinRowDelegate : public QStyledItemDelegate {
public:
    SkinRowDelegate(const TSkinCatalog &catalog, QObject *parent)
        : QStyledItemDelegate(parent), m_catalog(catalog) {}

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override {
        return {kSkinPreviewWidth, kSkinRowHeight};
    }

    // ListBoxSkinsDrawItem
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        const auto &previews = m_catalog.arrPreviewSkins;
        // Previews are empty until BuildSkinPreviews(true) runs, and again after they are
        // released. A row with no preview draws nothing, not even its background.
        if (previews.isEmpty() || index.row() >= previews.size())
            return;
        const bool selected = option.state & QStyle::State_Selected;
        // The cell is filled with the highlight or base colour first, so the selection shows
        // through any transparent part of the preview.
        p->fillRect(option.rect, option.palette.brush(selected ? QPalette::Highlight : QPalette::Base));
        // Whatever its own size, the picture is scaled into 201 x 41 pixels.
        p->drawImage(QRect(option.rect.topLeft(), QSize(kSkinPreviewWidth, 41)), previews[index.row()]);
    }

private:
    const TSkinCatalog &m_catalog;
};

} // namespace

quint32 WinColorFromColor(const QColor &c) {
    // Red goes in the low byte and alpha is dropped: red 0x11, green 0x22 and blue 0x33 give
    // 0x332211.
    return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16);
}

TColorSwatch::TColorSwatch(QWidget *parent) : QFrame(parent) {
    setFrameShape(QFrame::Box);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(40, 20);
    // Automatic fill paints the Window colour that setColor puts into the palette, which is how
    // the swatch shows its colour.
    setAutoFillBackground(true);
    setColor(Qt::black);
}

void TColorSwatch::setColor(const QColor &c) {
    m_color = c;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, c);
    setPalette(pal);
}

void TColorSwatch::mouseReleaseEvent(QMouseEvent *e) {
    // The frame handles the event first. The callback then fires on the release of any mouse
    // button.
    QFrame::mouseReleaseEvent(e);
    if (onMouseUp)
        onMouseUp();
}

TSkinsPage::TSkinsPage(TSettings &settings, TSkinCatalog &catalog, TTrayClock &clock, QWidget *parent)
    : QWidget(parent), m_settings(settings), m_catalog(catalog), m_clock(clock) {
    setObjectName(QStringLiteral("pnSkins"));
    // A cancelled dialog returns an invalid colour, which is passed on as nullopt. The member is
    // public, so it can be replaced.
    chooseColor = [](const QColor &current, QWidget *owner) -> std::optional<QColor> {
        const QColor c = QColorDialog::getColor(current, owner);
        if (!c.isValid())
            return std::nullopt;
        return c;
    };
    buildControls();
    // A page of the main window. Its title bar is built by code: a new
    // language gives it the design caption, so the owner calls
    // UpdateCaption again.
    Localizer::instance().registerTree(this, QStringLiteral("TfrmClock"));
    connectHandlers();
    // The box starts on its first item, so the colour controls start hidden.
    cbTypeBackgroundChange();
}

void TSkinsPage::buildControls() {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    gradientPanelSelectSkin =
        Named("gradientPanelSelectSkin", new GradientTitleBar(QStringLiteral("Select skin for clock"), this));
    layout->addWidget(gradientPanelSelectSkin);

    gbSkins = new QGroupBox(this);
    gbSkins->setObjectName(QStringLiteral("gbSkins"));
    auto *skinsLayout = new QVBoxLayout(gbSkins);
    // Thin margins: two previews side by side need all of the page's width.
    skinsLayout->setContentsMargins(4, 4, 4, 4);
    ListBoxSkins = new QListWidget(gbSkins);
    ListBoxSkins->setObjectName(QStringLiteral("ListBoxSkins"));
    ListBoxSkins->setFrameShape(QFrame::NoFrame);
    ListBoxSkins->setUniformItemSizes(true);
    ListBoxSkins->setItemDelegate(new SkinRowDelegate(m_catalog, ListBoxSkins));
    // Previews side by side, two to a row: the page's short list then shows
    // four of them at once instead of two.
    ListBoxSkins->setViewMode(QListView::IconMode);
    ListBoxSkins->setFlow(QListView::LeftToRight);
    ListBoxSkins->setWrapping(true);
    ListBoxSkins->setResizeMode(QListView::Adjust);
    ListBoxSkins->setMovement(QListView::Static);
    // Each grid cell leaves two pixels across and one down around a 201 x 40 preview cell.
    ListBoxSkins->setGridSize(QSize(kSkinPreviewWidth + 2, kSkinRowHeight + 1));
    ListBoxSkins->setSpacing(0);
    skinsLayout->addWidget(ListBoxSkins);
    layout->addWidget(gbSkins, 1);

    gradientPanelSkinOptions = Named("gradientPanelSkinOptions", new GradientTitleBar(QStringLiteral(" Options"), this));
    layout->addWidget(gradientPanelSkinOptions);

    chbEnableTrayClock = NamedCheckBox("chbEnableTrayClock", "Enable tray clock", this);
    // The box starts checked; LoadFromSettings later sets it from the stored value.
    chbEnableTrayClock->setChecked(true);
    layout->addWidget(chbEnableTrayClock);

    gbSkinsOptions = new QGroupBox(this);
    gbSkinsOptions->setObjectName(QStringLiteral("gbSkinsOptions"));
    auto *grid = new QGridLayout(gbSkinsOptions);
    chbDate = NamedCheckBox("chbDate", "Show date", gbSkinsOptions);
    chbSeconds = NamedCheckBox("chbSeconds", "Show seconds", gbSkinsOptions);
    chb12hour = NamedCheckBox("chb12hour", "Use 12 hour format", gbSkinsOptions);
    chbWeek = NamedCheckBox("chbWeek", "Show day of the week", gbSkinsOptions);
    chbUpTime = NamedCheckBox("chbUpTime", "Show system UpTime", gbSkinsOptions);
    chbMemory = NamedCheckBox("chbMemory", "Show percent of memory in use", gbSkinsOptions);
    grid->addWidget(chbDate, 0, 0);
    grid->addWidget(chbSeconds, 1, 0);
    grid->addWidget(chb12hour, 2, 0);
    grid->addWidget(chbWeek, 0, 1);
    grid->addWidget(chbUpTime, 1, 1);
    grid->addWidget(chbMemory, 2, 1);

    cbTypeBackground = new QComboBox(gbSkinsOptions);
    cbTypeBackground->setObjectName(QStringLiteral("cbTypeBackground"));
    cbTypeBackground->addItems({QStringLiteral("Default background"), QStringLiteral("Transparent background"),
                                QStringLiteral("Color background")});
    grid->addWidget(cbTypeBackground, 3, 0);

    auto *colorRow = new QHBoxLayout;
    lbBgColor = NamedLabel("lbBgColor", "Color", gbSkinsOptions);
    shpColor = new TColorSwatch(gbSkinsOptions);
    shpColor->setObjectName(QStringLiteral("shpColor"));
    lbBgTransparent = NamedLabel("lbBgTransparent", "Transparent", gbSkinsOptions);
    sedTransparent = new QSpinBox(gbSkinsOptions);
    sedTransparent->setObjectName(QStringLiteral("sedTransparent"));
    sedTransparent->setRange(0, 100);
    sedTransparent->setValue(100);
    lbBgProcent = NamedLabel("lbBgProcent", "%", gbSkinsOptions);
    chbShowBorder = NamedCheckBox("chbShowBorder", "Show border", gbSkinsOptions);
    for (QWidget *w : {static_cast<QWidget *>(lbBgColor), static_cast<QWidget *>(shpColor),
                       static_cast<QWidget *>(lbBgTransparent), static_cast<QWidget *>(sedTransparent),
                       static_cast<QWidget *>(lbBgProcent), static_cast<QWidget *>(chbShowBorder)})
        colorRow->addWidget(w);
    colorRow->addStretch();
    grid->addLayout(colorRow, 4, 0, 1, 2);
    layout->addWidget(gbSkinsOptions);
}

void TSkinsPage::connectHandlers() {
    // Only a mouse click on an item counts, so SelectCurrentSkin and moves with the keyboard do
    // not change the stored skin.
    connect(ListBoxSkins, &QListWidget::itemClicked, this, [this] { ListBoxSkinsClick(); });
    // clicked fires only on user action, so setChecked in LoadFromSettings does not start or stop
    // the clock. The option boxes use toggled and rely on m_loading instead.
    connect(chbEnableTrayClock, &QCheckBox::clicked, this, [this] { chbEnableTrayClockClick(); });
    for (QCheckBox *c : {chbDate, chbSeconds, chb12hour, chbWeek, chbUpTime, chbMemory})
        connect(c, &QCheckBox::toggled, this, [this] { chbClockOptionClick(); });
    connect(cbTypeBackground, &QComboBox::currentIndexChanged, this, [this] {
        // Visibility is updated even while loading; only the write to the setting is guarded.
        cbTypeBackgroundChange();
        cbTypeBackgroundClick();
    });
    shpColor->onMouseUp = [this] { shpColorMouseUp(); };
    connect(sedTransparent, &QSpinBox::valueChanged, this, [this] { sedTransparentChange(); });
    connect(chbShowBorder, &QCheckBox::toggled, this, [this] { chbShowBorderClick(); });
}

void TSkinsPage::LoadFromSettings() {
    m_loading = true;
    const TSettings &s = m_settings;
    chbEnableTrayClock->setChecked(s.EnableTrayClock);
    chbDate->setChecked(s.ShowDate);
    chbSeconds->setChecked(s.ShowSeconds);
    chb12hour->setChecked(s.EnglishTime);
    chbWeek->setChecked(s.WeekShow);
    chbUpTime->setChecked(s.UpTime);
    chbMemory->setChecked(s.ShowMem);
    // Stored values outside the range are shown at the nearest end, and the setting itself stays
    // as it is until the user edits the control.
    cbTypeBackground->setCurrentIndex(qBound(0, s.TypeBackground, 2));
    shpColor->setColor(ColorFromWinColor(s.BackgroundColor));
    sedTransparent->setValue(qBound(0, s.BackgroundTransparent, 100));
    chbShowBorder->setChecked(s.ShowBorder);
    m_loading = false;
    // Visibility is set from the loaded index whether or not the index changed and emitted a
    // signal.
    cbTypeBackgroundChange();
}

void TSkinsPage::FillSkinList() {
    ListBoxSkins->clear();
    // The rows follow the order of slSkins, the same order as arrPreviewSkins, which the row
    // painter indexes by row.
    ListBoxSkins->addItems(m_catalog.slSkins);
}

void TSkinsPage::SelectCurrentSkin() {
    for (int i = 0; i < ListBoxSkins->count(); ++i) {
        // The rows are searched by their text. When no row matches the stored name, the selection
        // is cleared.
        if (ListBoxSkins->item(i)->text() == m_settings.sCurrentSkinName) {
            ListBoxSkins->setCurrentRow(i);
            return;
        }
    }
    ListBoxSkins->setCurrentRow(-1);
}

void TSkinsPage::UpdateCaption() {
    // The caption is built at run time from the localized string and the stored name, so it has to
    // be called again after a change of language or skin.
    gradientPanelSelectSkin->setText(RuntimeStrings::text(lng_Select_Skin) + QStringLiteral(": ") +
                                     m_settings.sCurrentSkinName);
}

void TSkinsPage::ListBoxSkinsClick() {
    const QListWidgetItem *item = ListBoxSkins->currentItem();
    // While the tray clock is off, a click selects the row but the setting keeps the old skin.
    if (!chbEnableTrayClock->isChecked() || !item)
        return;
    m_settings.sCurrentSkinName = item->text();
    UpdateCaption();
    m_clock.SendClockOptions();
}

void TSkinsPage::chbEnableTrayClockClick() {
    const bool on = chbEnableTrayClock->isChecked();
    m_settings.EnableTrayClock = on;
    const bool running = m_clock.RunTrayClock(on);
    // When the clock is switched off, or when it fails to start, the plain tray icon is shown;
    // when it runs, the icon is hidden.
    if (!on || !running) {
        if (m_clock.showTrayIcon)
            m_clock.showTrayIcon();
    } else if (m_clock.hideTrayIcon) {
        m_clock.hideTrayIcon();
    }
}

void TSkinsPage::chbClockOptionClick() {
    if (m_loading)
        return;
    TSettings &s = m_settings;
    s.ShowDate = chbDate->isChecked();
    s.ShowSeconds = chbSeconds->isChecked();
    s.EnglishTime = chb12hour->isChecked();
    s.WeekShow = chbWeek->isChecked();
    s.UpTime = chbUpTime->isChecked();
    s.ShowMem = chbMemory->isChecked();
    m_clock.SendClockOptions();
}

void TSkinsPage::cbTypeBackgroundChange() {
    // Index 2 is the colour background.
    const bool colour = cbTypeBackground->currentIndex() == 2;
    for (QWidget *w : {static_cast<QWidget *>(lbBgColor), static_cast<QWidget *>(shpColor),
                       static_cast<QWidget *>(lbBgTransparent), static_cast<QWidget *>(sedTransparent),
                       static_cast<QWidget *>(chbShowBorder), static_cast<QWidget *>(lbBgProcent)})
        w->setVisible(colour);
}

void TSkinsPage::cbTypeBackgroundClick() {
    if (m_loading)
        return;
    m_settings.TypeBackground = cbTypeBackground->currentIndex();
    m_clock.SendClockOptions();
}

void TSkinsPage::shpColorMouseUp() {
    if (chooseColor) {
        // A cancelled dialog leaves the swatch and the setting as they were, but the options are
        // still sent.
        if (const auto c = chooseColor(shpColor->color(), this)) {
            shpColor->setColor(*c);
            // Stored with red in the low byte, as WinColorFromColor packs it.
            m_settings.BackgroundColor = WinColorFromColor(*c);
        }
    }
    m_clock.SendClockOptions();
}

void TSkinsPage::sedTransparentChange() {
    if (sedTransparent->value() > 100)
        sedTransparent->setValue(100);
    if (m_loading)
        return;
    // Stored as a percentage from 0 to 100.
    m_settings.BackgroundTransparent = sedTransparent->value();
    m_clock.SendClockOptions();
}

void TSkinsPage::chbShowBorderClick() {
    if (m_loading)
        return;
    m_settings.ShowBorder = chbShowBorder->isChecked();
    m_clock.SendClockOptions();
}

} // namespace tikvane
