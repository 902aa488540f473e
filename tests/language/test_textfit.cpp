// Every text a shipped language puts on a label, check box, radio button,
// push button, tool button, title bar or date picker fits the control that
// shows it, words after numbers in each of their forms included: the
// windows are built offscreen, each language is applied, every page, tab and
// panel a user can bring up is shown, and each visible control's text is
// measured with the control's own font and style against the part of the
// control its parents leave visible.

#include "app/language.h"
#include "builtwindows.h"
#include "languagefixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QFileInfo>
#include <QScopeGuard>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTextDocument>
#include <QToolButton>

using namespace tikvane;
using namespace tikvane::test;

namespace {

QString shipped(const QString &name) {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Language/") + name;
}

QString whereOf(const QWidget *w) {
    QStringList chain;
    for (const QWidget *o = w; o; o = o->parentWidget()) {
        chain.prepend(o->objectName().isEmpty() ? QLatin1String(o->metaObject()->className()) : o->objectName());
        if (o->isWindow())
            break;
    }
    return chain.join(QLatin1Char('/'));
}

// The size a text needs drawn in the given font, "&" marks left out.
QSize textSize(const QFont &font, const QString &text) {
    return QFontMetrics(font).size(Qt::TextShowMnemonic, text);
}

// The inner widgets of these controls draw no fixed texts.
bool insideCompositeControl(const QWidget *w) {
    for (const QWidget *p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (qobject_cast<const QComboBox *>(p) || qobject_cast<const QAbstractSpinBox *>(p)
            || (p->inherits("QAbstractScrollArea") && !p->inherits("QScrollArea")))
            return true;
    return false;
}

struct Need {
    QSize size;          // the control's size for its text
    bool wraps = false;  // height worked out for the control's width
};

std::optional<Need> labelNeed(const QLabel *l) {
    if (l->text().isEmpty())
        return std::nullopt;
    if (l->wordWrap())
        return Need{QSize(l->minimumSizeHint().width(), l->heightForWidth(l->width())), true};
    return Need{l->sizeHint()};
}

std::optional<Need> buttonNeed(const QAbstractButton *b) {
    if (b->text().isEmpty())
        return std::nullopt;
    if (auto *tool = qobject_cast<const QToolButton *>(b)) {
        if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull())
            return std::nullopt;
        // The size hint pads the text with a blank on either side; those may go.
        const int blanks = 2 * tool->fontMetrics().horizontalAdvance(QLatin1Char(' '));
        return Need{tool->sizeHint() - QSize(blanks, 0)};
    }
    if (qobject_cast<const QCheckBox *>(b) || qobject_cast<const QRadioButton *>(b))
        return Need{b->sizeHint()};
    if (auto *push = qobject_cast<const QPushButton *>(b)) {
        // The style's size for the text alone, without its smallest width
        // for buttons that have a text.
        QStyleOptionButton option;
        option.initFrom(push);
        option.features = push->isFlat() ? QStyleOptionButton::Flat : QStyleOptionButton::None;
        if (push->autoDefault())
            option.features |= QStyleOptionButton::AutoDefaultButton;
        QSize text = textSize(push->font(), push->text());
        if (!push->icon().isNull())
            text.rwidth() += push->iconSize().width() + 4;
        return Need{push->style()->sizeFromContents(QStyle::CT_PushButton, &option, text, push)};
    }
    return std::nullopt;
}

// A closed list shows its chosen entry: the widest of the fixed entries
// must fit. Lists of data (time zones, servers, languages) may elide.
std::optional<Need> comboNeed(const QComboBox *c) {
    static const QStringList dataLists = {"cbTimeZone1", "cbTimeZone2", "cbServer", "cbLanguage"};
    if (c->count() == 0 || c->isEditable() || dataLists.contains(c->objectName()))
        return std::nullopt;
    QSize widest;
    for (int i = 0; i < c->count(); ++i)
        widest = widest.expandedTo(textSize(c->font(), c->itemText(i)));
    QStyleOptionComboBox option;
    option.initFrom(c);
    option.frame = c->hasFrame();
    return Need{c->style()->sizeFromContents(QStyle::CT_ComboBox, &option, widest, c)};
}

// A date picker shows any day of the year: the longest month's date must fit.
std::optional<Need> datePickerNeed(const QDateEdit *d) {
    const auto *edit = d->findChild<QLineEdit *>();
    if (!edit)
        return std::nullopt;
    int widest = 0;
    for (int month = 1; month <= 12; ++month)
        widest = qMax(widest, d->fontMetrics().horizontalAdvance(
                                  d->locale().toString(QDate(2026, month, 28), d->displayFormat())));
    // What the picker keeps around its text: frame, margins and arrow.
    const int around = d->width() - edit->contentsRect().width() + 4;
    return Need{QSize(widest + around, d->fontMetrics().height())};
}

std::optional<Need> needOf(const QWidget *w) {
    if (auto *d = qobject_cast<const QDateEdit *>(w))
        return datePickerNeed(d);
    if (auto *l = qobject_cast<const QLabel *>(w))
        return labelNeed(l);
    if (auto *c = qobject_cast<const QComboBox *>(w))
        return comboNeed(c);
    if (auto *b = qobject_cast<const QAbstractButton *>(w))
        return buttonNeed(b);
    return std::nullopt;
}

QString textOf(const QWidget *w) {
    if (auto *l = qobject_cast<const QLabel *>(w))
        return l->text();
    if (auto *b = qobject_cast<const QAbstractButton *>(w))
        return b->text();
    if (auto *c = qobject_cast<const QComboBox *>(w))
        return c->currentText();
    if (auto *d = qobject_cast<const QDateEdit *>(w))
        return d->text();
    return {};
}

// The part of the control that its parents leave on screen.
QSize visibleSize(const QWidget *w) {
    QRect visible(w->mapTo(w->window(), QPoint(0, 0)), w->size());
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
        visible &= QRect(p->isWindow() ? QPoint(0, 0) : p->mapTo(p->window(), QPoint(0, 0)), p->size());
        if (p->isWindow())
            break;
    }
    return visible.size();
}

class TextFit : public LanguageTest, public ::testing::WithParamInterface<const char *> {
protected:
    void SetUp() override {
        LanguageTest::SetUp();
        ASSERT_TRUE(program.isValid());
        core = std::make_unique<AppCore>(program.path());
        built = std::make_unique<BuiltWindows>(core.get());
        // A file not found would leave every text English and still pass.
        ASSERT_TRUE(QFileInfo::exists(shipped(QLatin1String(GetParam())))) << GetParam();
        LoadLanguageFile(*core, shipped(QLatin1String(GetParam())));
    }
    void TearDown() override {
        built.reset();
        LanguageTest::TearDown();
    }

    // Checks every visible text control of the window as it is now; at
    // least `atLeast` of them, or the scene was not what it claims to be
    // (a window not shown, a page not switched) and nothing was checked.
    void checkWindow(QWidget *window, const QString &scene, int atLeast = 3) {
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QApplication::processEvents();
        int checked = 0;
        const auto enough = qScopeGuard([&] {
            EXPECT_GE(checked, atLeast) << GetParam() << " " << scene.toStdString() << ": controls measured";
        });
        for (QWidget *w : window->findChildren<QWidget *>()) {
            if (!w->isVisible() || w->window() != window || insideCompositeControl(w))
                continue;
            const std::optional<Need> need = needOf(w);
            if (!need)
                continue;
            ++checked;
            // A line of text may lose the control's padding above and below,
            // not its own height.
            const QSize has = visibleSize(w);
            const int height = need->wraps ? need->size.height() : textSize(w->font(), textOf(w)).height();
            if (need->size.width() <= has.width() && height <= has.height())
                continue;
            const QString key = whereOf(w) + QLatin1Char('|') + textOf(w);
            if (reported.contains(key))
                continue;
            reported.insert(key);
            ADD_FAILURE() << GetParam() << " " << scene.toStdString() << ": " << whereOf(w).toStdString() << " \""
                          << textOf(w).toStdString() << "\" needs " << need->size.width() << "x"
                          << height << (need->wraps ? " (wrapped)" : "") << ", has " << has.width()
                          << "x" << has.height();
        }
    }

    QTemporaryDir program;
    std::unique_ptr<AppCore> core;
    std::unique_ptr<BuiltWindows> built;
    QSet<QString> reported;
};

TEST_P(TextFit, MainWindowPages) {
    TfrmClock *window = built->frmClock.get();
    core->settings.isShowAlarmWizardMessage = false;   // no question box over the pages
    window->show();
    for (int page = 1; page <= TfrmClock::kPageCount; ++page) {
        window->SwitchPanels(page);
        checkWindow(window, QStringLiteral("page %1").arg(page));
    }
    // The colour, opacity and border options show for a coloured background.
    window->SwitchPanels(5);
    auto *background = window->findChild<QComboBox *>(QStringLiteral("cbTypeBackground"));
    ASSERT_NE(background, nullptr);
    background->setCurrentIndex(2);
    checkWindow(window, QStringLiteral("page 5, coloured background"));
}

TEST_P(TextFit, EditorTabsAndPanels) {
    TfrmAlarmDialog *editor = built->editor.get();
    editor->NewAlarmShow(false);
    AlarmTab *alarm = editor->alarmTab();
    ActionsTab *actions = editor->actionsTab();
    editor->PageControl->setCurrentIndex(0);
    for (int type = atOnce; type <= atRegular; ++type) {
        editor->SwitchAlarmTypePanels(type);
        checkWindow(editor, QStringLiteral("alarm type %1").arg(type));
    }
    // The words after a number take its form: each must fit.
    editor->SwitchAlarmTypePanels(atHourly);
    for (int minutes : {0, 1, 2, 5, 21}) {
        alarm->sedHourly->setValue(minutes);
        checkWindow(editor, QStringLiteral("hourly at %1").arg(minutes));
    }
    editor->SwitchAlarmTypePanels(atRegular);
    for (int count : {1, 2, 5, 21})
        for (int unit = 0; unit < alarm->cbRegularUnits->count(); ++unit) {
            alarm->sedRegular->setValue(count);
            alarm->cbRegularUnits->setCurrentIndex(unit);
            checkWindow(editor, QStringLiteral("regular every %1, unit %2").arg(count).arg(unit));
        }
    alarm->bRegularFromTime->click();
    checkWindow(editor, QStringLiteral("start panel"));
    alarm->SpeedButton1->click();
    checkWindow(editor, QStringLiteral("icon picker"));
    editor->PageControl->setCurrentIndex(1);
    checkWindow(editor, QStringLiteral("sound tab"));
    editor->PageControl->setCurrentIndex(2);
    actions->rbOpenDoc->click();
    checkWindow(editor, QStringLiteral("actions tab, program"));
    actions->rbShutdown->click();
    checkWindow(editor, QStringLiteral("actions tab, power"));
}

TEST_P(TextFit, WizardPopupAndCalendar) {
    built->wizard->showWizard();
    checkWindow(built->wizard.get(), QStringLiteral("wizard"));

    TfrmOnAlarm *popup = built->popup.get();
    popup->ShowOnAlarm(QStringLiteral("id"), QStringLiteral("Tea"), QString(), false, true);
    checkWindow(popup, QStringLiteral("missed alarm"));
    // The snooze button names each choice of its menu after it is picked.
    for (QAction *item : popup->findChildren<QAction *>()) {
        if (!item->objectName().startsWith(QLatin1String("pmi")))
            continue;
        item->trigger();
        checkWindow(popup, QStringLiteral("snooze ") + item->objectName());
    }

    // The calendar paints its texts from the skin (tests/calendar measure
    // them); none of its own controls carries a text, so none is required.
    built->calendar->show();
    checkWindow(built->calendar.get(), QStringLiteral("calendar"), 0);
}

INSTANTIATE_TEST_SUITE_P(ShippedLanguages, TextFit, ::testing::Values("English.lng", "German.lng", "Russian.lng"),
                         [](const ::testing::TestParamInfo<const char *> &info) {
                             return QString::fromLatin1(info.param).section(QLatin1Char('.'), 0, 0).toStdString();
                         });

} // namespace
