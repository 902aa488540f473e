/*
 * Builds the Time Zones page as two identical blocks, one per extra clock, in one loop where array
 * slot i serves zone number i + 1. Each control's signal goes to a handler that copies the control
 * into the settings record and then calls the clock's SendClockOptions, so the taskbar clock
 * follows every edit at once. FillTimeZoneLists and LoadFromSettings set m_loading around their
 * own changes, so the handlers return early instead of writing half-filled values back.
 */
#include "timezonespage.h"

#include "app/localizer.h"
#include "trayclock.h"
#include "ui/named.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace tikvane {

namespace {
// Typing part of a zone's name ("berl", "kolk") offers the zones that
// contain it; only a zone of the list can be chosen, and leaving the box
// with a half-typed text puts the chosen zone's name back.
void MakeSearchable(QComboBox *box) {
    // Editable so the user can type into it; NoInsert keeps typed text from becoming a new item,
    // so the box keeps exactly the zone list and its positions stay valid indexes.
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    QCompleter *completer = box->completer();
    completer->setCompletionMode(QCompleter::PopupCompletion);
    // Matching anywhere and ignoring case lets "berl" offer "(UTC+01:00) Europe/Berlin"; Qt's
    // default would only match from the start of the text, which here is the offset.
    completer->setFilterMode(Qt::MatchContains);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setMaxVisibleItems(12);
    QObject::connect(box->lineEdit(), &QLineEdit::editingFinished, box, [box] {
        // MatchFixedString is a whole-text, case-insensitive match, so only a fully typed display
        // name changes the selection; a partial text such as "berl" finds nothing and the old zone
        // stays selected.
        const int typed = box->findText(box->lineEdit()->text(), Qt::MatchFixedString);
        if (typed >= 0)
            box->setCurrentIndex(typed);
        // Runs in both cases and replaces whatever was typed with the selected item's text; with
        // no selection (index -1) the text becomes empty.
        box->lineEdit()->setText(box->itemText(box->currentIndex()));
    });
}
} // namespace

TTimeZonesPage::TTimeZonesPage(TSettings &settings, TTrayClock &clock, QWidget *parent)
    : QWidget(parent), m_settings(settings), m_clock(clock) {
    setObjectName(QStringLiteral("pnTimeZone"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    gradientPanelTimeZones = Named("gradientPanelTimeZones",
                                   new GradientTitleBar(QStringLiteral("Display the time in other time zones"), this));
    layout->addWidget(gradientPanelTimeZones);

    for (int i = 0; i < 2; ++i) {
        const QString n = QString::number(i + 1);
        chbShowTimeZone[i] = new QCheckBox(QStringLiteral("Show this clock"), this);
        chbShowTimeZone[i]->setObjectName(QStringLiteral("chbShowTimeZone") + n);
        layout->addWidget(chbShowTimeZone[i]);

        gbTimeZone[i] = new QGroupBox(this);
        gbTimeZone[i]->setObjectName(QStringLiteral("gbTimeZone") + n);
        // Label and field share a row: two clocks, each with a zone, a name
        // and a date option, fill the page's height otherwise.
        auto *form = new QFormLayout(gbTimeZone[i]);
        form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
        lbSelectZone[i] = new QLabel(QStringLiteral("Please, select Timezone:"), gbTimeZone[i]);
        lbSelectZone[i]->setObjectName(QStringLiteral("lbSelectZone") + n);
        cbTimeZone[i] = new QComboBox(gbTimeZone[i]);
        cbTimeZone[i]->setObjectName(QStringLiteral("cbTimeZone") + n);
        cbTimeZone[i]->setMaxVisibleItems(16);
        cbTimeZone[i]->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        MakeSearchable(cbTimeZone[i]);
        lbPrefix[i] = new QLabel(QStringLiteral("Enter display name:"), gbTimeZone[i]);
        lbPrefix[i]->setObjectName(QStringLiteral("lbPrefix") + n);
        edPrefix[i] = new QLineEdit(gbTimeZone[i]);
        edPrefix[i]->setObjectName(QStringLiteral("edPrefix") + n);
        edPrefix[i]->setToolTip(QStringLiteral("Please, enter prefix (example: LONDON, MOSCOW, NEW YORK or PARIS)"));
        chbShowZDate[i] = new QCheckBox(QStringLiteral("Show date"), gbTimeZone[i]);
        chbShowZDate[i]->setObjectName(QStringLiteral("chbShowZDate") + n);
        chbShowZDate[i]->setChecked(true);
        form->addRow(lbSelectZone[i], cbTimeZone[i]);
        form->addRow(lbPrefix[i], edPrefix[i]);
        form->addRow(chbShowZDate[i]);
        layout->addWidget(gbTimeZone[i]);

        // Handlers take the zone number 1 or 2, not the slot. currentIndexChanged also fires while
        // FillTimeZoneLists clears and refills the box and while LoadFromSettings selects;
        // m_loading stops those calls.
        connect(cbTimeZone[i], &QComboBox::currentIndexChanged, this, [this, i] { cbTimeZone1Change(i + 1); });
        connect(edPrefix[i], &QLineEdit::textChanged, this, [this, i] { edPrefix1Change(i + 1); });
        // Both check boxes of both blocks share one handler, which rereads all four boxes.
        connect(chbShowTimeZone[i], &QCheckBox::toggled, this, [this] { chbClockOptionClick(); });
        connect(chbShowZDate[i], &QCheckBox::toggled, this, [this] { chbClockOptionClick(); });
    }
    layout->addStretch();
    Localizer::instance().registerTree(this, QStringLiteral("TfrmClock"));   // a page of the main window
}

// Both boxes get the same names in the same order, so one index means the same zone in either and
// matches the index stored in the settings. Clearing drops any selection, so LoadFromSettings has
// to run afterwards.
void TTimeZonesPage::FillTimeZoneLists(const QStringList &displayNames) {
    m_loading = true;
    for (QComboBox *box : cbTimeZone) {
        box->clear();
        box->addItems(displayNames);
    }
    m_loading = false;
}

// Sets the four controls of each block from the settings; m_loading keeps the handlers from
// storing and sending the options once per control.
void TTimeZonesPage::LoadFromSettings() {
    m_loading = true;
    const TSettings &s = m_settings;
    const int items[2] = {s.ItemZone1, s.ItemZone2};
    const QString prefixes[2] = {s.Prefix1, s.Prefix2};
    const bool show[2] = {s.ShowZone1, s.ShowZone2};
    const bool dates[2] = {s.ShowZDate1, s.ShowZDate2};
    for (int i = 0; i < 2; ++i) {
        // A stored index beyond the list leaves the box without a selection.
        cbTimeZone[i]->setCurrentIndex(items[i] >= 0 && items[i] < cbTimeZone[i]->count() ? items[i] : -1);
        edPrefix[i]->setText(prefixes[i]);
        chbShowTimeZone[i]->setChecked(show[i]);
        chbShowZDate[i]->setChecked(dates[i]);
    }
    m_loading = false;
}

// Stores the selected position as ItemZone1 or ItemZone2; the clock turns it back into a zone
// argument through zoneArgument.
void TTimeZonesPage::cbTimeZone1Change(int zone) {
    if (m_loading)
        return;
    const int index = cbTimeZone[zone - 1]->currentIndex();
    // Without a selection the stored index stays as it was.
    if (index >= 0)
        (zone == 1 ? m_settings.ItemZone1 : m_settings.ItemZone2) = index;
    m_clock.SendClockOptions();
}

void TTimeZonesPage::edPrefix1Change(int zone) {
    if (m_loading)
        return;
    (zone == 1 ? m_settings.Prefix1 : m_settings.Prefix2) = edPrefix[zone - 1]->text();
    m_clock.SendClockOptions();
}

void TTimeZonesPage::chbClockOptionClick() {
    if (m_loading)
        return;
    // All four flags are copied together, so it does not matter which box raised the call.
    m_settings.ShowZone1 = chbShowTimeZone[0]->isChecked();
    m_settings.ShowZone2 = chbShowTimeZone[1]->isChecked();
    m_settings.ShowZDate1 = chbShowZDate[0]->isChecked();
    m_settings.ShowZDate2 = chbShowZDate[1]->isChecked();
    m_clock.SendClockOptions();
}

} // namespace tikvane
