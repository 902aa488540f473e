/*
 * Tests how the localizer applies a language file's window sections to live widget trees. Each
 * test builds a TestWindow whose top widget's object name is the section name, loads a file with
 * markerFile and loadData, and then reads the widgets' texts back. The expectations pin down
 * several rules. Paths through children, nested names and indexed Pages, Items, Columns and
 * Categories resolve. String lists are replaced line by line. Non-text properties and unresolvable
 * lines are skipped without stopping the load. Windows created later, registered trees, failed
 * loads, resource strings for message box buttons and hostile input each get their own test.
 */
#include "languagefixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBox>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace tikvane;
using namespace tikvane::test;

namespace {

// Creates a T under parent and gives it the object name the paths refer to. The
// requires-expression calls setText only on types that have it, so QWidget, QMenu and QComboBox
// work too and simply ignore the text argument.
template <typename T>
T *make(QWidget *parent, const char *name, const QString &text = {}) {
    auto *w = new T(parent);
    w->setObjectName(QLatin1String(name));
    if constexpr (requires { w->setText(text); })
        w->setText(text);
    return w;
}

// A small window with one control of each kind the windows use.
struct TestWindow {
    // Its object name picks the section, and every control below is reached from it through the Qt
    // parent chain.
    QWidget window;
    QLabel *lbTitle;
    QPushButton *bOK;
    QCheckBox *chbOption;
    QComboBox *cbChoice;
    QGroupBox *gbBox;
    QTabWidget *tabs;
    // Created without a parent; addTab reparents them into tabs. The tests reach pgTwo by its own
    // name and pgOne only through Pages(0).
    QWidget *pgOne, *pgTwo;
    QMenu *pmTray;
    QAction *pmiExit, *pmiAbout;
    QMenu *pmiIn;
    QTreeWidget *lvList;
    QPlainTextEdit *mmNotes;
    QLineEdit *edName;
    QListWidget *lbItems;
    // Its single page holds two unnamed buttons, so they can only be reached through
    // Categories(0).Items(n) paths.
    QToolBox *CategoryButtons;
    QPushButton *preset0, *preset1;

    // Every test uses the default section except WindowsAreFoundByClassNameOnly, which builds one
    // window with another name to show it is left alone.
    explicit TestWindow(const char *className = "TfrmTest") {
        window.setObjectName(QLatin1String(className));
        window.setWindowTitle(QStringLiteral("Design"));
        auto *layout = new QVBoxLayout(&window);
        lbTitle = make<QLabel>(&window, "lbTitle", QStringLiteral("Title"));
        bOK = make<QPushButton>(&window, "bOK", QStringLiteral("OK"));
        gbBox = make<QGroupBox>(&window, "gbBox");
        gbBox->setTitle(QStringLiteral("Box"));
        auto *boxLayout = new QVBoxLayout(gbBox);
        chbOption = make<QCheckBox>(gbBox, "chbOption", QStringLiteral("Option"));   // nested deeper
        boxLayout->addWidget(chbOption);
        cbChoice = make<QComboBox>(&window, "cbChoice");
        cbChoice->addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        // Index 1 is the selection that the list test expects to survive its list being replaced.
        cbChoice->setCurrentIndex(1);
        tabs = make<QTabWidget>(&window, "tabs");
        pgOne = make<QWidget>(nullptr, "pgOne");
        pgTwo = make<QWidget>(nullptr, "pgTwo");
        tabs->addTab(pgOne, QStringLiteral("One"));
        tabs->addTab(pgTwo, QStringLiteral("Two"));
        pmTray = make<QMenu>(&window, "pmTray");
        pmiAbout = pmTray->addAction(QStringLiteral("About"));
        pmiAbout->setObjectName(QStringLiteral("pmiAbout"));
        pmTray->addSeparator();
        pmiIn = pmTray->addMenu(QStringLiteral("In"));
        pmiIn->setObjectName(QStringLiteral("pmiIn"));
        pmiIn->addAction(QStringLiteral("2 min"));
        // Separators are actions too, so a two-line Items value lands on actions 0 and 2, skipping
        // this one.
        pmiIn->addSeparator();
        pmiIn->addAction(QStringLiteral("5 min"));
        pmiExit = pmTray->addAction(QStringLiteral("Exit"));
        pmiExit->setObjectName(QStringLiteral("pmiExit"));
        lvList = make<QTreeWidget>(&window, "lvList");
        lvList->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Time"), QStringLiteral("Left")});
        mmNotes = make<QPlainTextEdit>(&window, "mmNotes");
        mmNotes->setPlainText(QStringLiteral("line"));
        edName = make<QLineEdit>(&window, "edName", QStringLiteral("name"));
        lbItems = make<QListWidget>(&window, "lbItems");
        lbItems->addItems({QStringLiteral("x"), QStringLiteral("y")});
        CategoryButtons = make<QToolBox>(&window, "CategoryButtons");
        // Left unnamed: the preset buttons must be found by position, not by name.
        auto *page = new QWidget;
        auto *pageLayout = new QVBoxLayout(page);
        preset0 = new QPushButton(QStringLiteral("Walk the dog."), page);
        preset1 = new QPushButton(QStringLiteral("Feed the pet."), page);
        pageLayout->addWidget(preset0);
        pageLayout->addWidget(preset1);
        CategoryButtons->addItem(page, QStringLiteral("Home"));
        // Only these widgets go into the top layout; chbOption sits in gbBox's own layout, and the
        // menus are not laid out.
        for (QWidget *w : std::initializer_list<QWidget *>{lbTitle, bOK, gbBox, cbChoice, tabs, lvList, mmNotes, edName,
                                                            lbItems, CategoryButtons})
            layout->addWidget(w);
    }
};

class LocalizerTest : public LanguageTest {};

// A backslash in a value becomes a line break. A dotted path such as gbBox.chbOption reaches a
// nested child, and the braces after an index hold a note that the path ignores. Both a page's own
// name and Pages(n) reach a tab.
TEST_F(LocalizerTest, SetsTextLikePropertiesThroughPaths) {
    TestWindow w;
    ASSERT_TRUE(Localizer::instance().loadData(markerFile(
        "[TfrmTest]\n"
        "Caption=Testfenster\n"
        "lbTitle.Caption=Titel\\zweite Zeile\n"
        "lbTitle.Hint=Tipp\n"
        "bOK.Caption=Gut\n"
        "chbOption.Caption=Möglichkeit\n"
        "gbBox.Caption=Gruppe\n"
        "gbBox.chbOption.Hint=tief\n"
        "pgTwo.Caption=Zwei\n"
        "tabs.Pages(0).Caption=Eins\n"
        "pmTray.Items(0).Caption=Über\n"
        "pmiExit.Caption=Beenden\n"
        "pmiIn.Items=2 Min.\\5 Min.\n"
        "lvList.Columns(1).Caption{the middle column}=Zeit\n"
        "lvList.Columns(2).Hint=verbleibend\n"
        "mmNotes.Lines=Zeile 1\\Zeile 2\n"
        "edName.Text=Name\n"
        "lbItems.Items(1).Caption=ypsilon\n"
        "CategoryButtons.Categories(0).Caption=Haus\n"
        "CategoryButtons.Categories(0).Items(1).Caption=Das Haustier füttern.\n")));
    // A path without a control name, such as plain Caption, sets the window title.
    EXPECT_EQ(w.window.windowTitle(), "Testfenster");
    EXPECT_EQ(w.lbTitle->text(), "Titel\nzweite Zeile");
    EXPECT_EQ(w.lbTitle->toolTip(), "Tipp");
    EXPECT_EQ(w.bOK->text(), "Gut");
    EXPECT_EQ(w.chbOption->text(), "Möglichkeit");
    EXPECT_EQ(w.chbOption->toolTip(), "tief");
    EXPECT_EQ(w.gbBox->title(), "Gruppe");
    EXPECT_EQ(w.tabs->tabText(0), "Eins");
    EXPECT_EQ(w.tabs->tabText(1), "Zwei");
    EXPECT_EQ(w.pmiAbout->text(), "Über");
    EXPECT_EQ(w.pmiExit->text(), "Beenden");
    EXPECT_EQ(w.pmiIn->actions().at(0)->text(), "2 Min.");
    EXPECT_EQ(w.pmiIn->actions().at(2)->text(), "5 Min.");
    EXPECT_EQ(w.lvList->headerItem()->text(1), "Zeit");
    EXPECT_EQ(w.lvList->headerItem()->toolTip(2), "verbleibend");
    EXPECT_EQ(w.mmNotes->toPlainText(), "Zeile 1\nZeile 2");
    EXPECT_EQ(w.edName->text(), "Name");
    EXPECT_EQ(w.lbItems->item(1)->text(), "ypsilon");
    EXPECT_EQ(w.CategoryButtons->itemText(0), "Haus");
    EXPECT_EQ(w.preset1->text(), "Das Haustier füttern.");
    // Only Items(1) was named, so the first preset keeps its design text.
    EXPECT_EQ(w.preset0->text(), "Walk the dog.");
}

TEST_F(LocalizerTest, StringListsReplaceLineByLineAndKeepTheSelection) {
    TestWindow w;
    // cbChoice starts with three entries; two lines cut it to two, and lbItems drops from two
    // entries to one.
    ASSERT_TRUE(Localizer::instance().loadData(markerFile("[TfrmTest]\ncbChoice.Items=eins\\zwei\n"
                                                          "lbItems.Items=nur eins\n")));
    ASSERT_EQ(w.cbChoice->count(), 2);   // the surplus line went
    EXPECT_EQ(w.cbChoice->itemText(0), "eins");
    EXPECT_EQ(w.cbChoice->itemText(1), "zwei");
    // The index was 1 before the load and is still 1, because the list was replaced in place.
    EXPECT_EQ(w.cbChoice->currentIndex(), 1);
    ASSERT_EQ(w.lbItems->count(), 1);
    // Four lines plus a trailing backslash give four entries, not five.
    ASSERT_TRUE(Localizer::instance().loadData(markerFile("[TfrmTest]\ncbChoice.Items=1\\2\\3\\4\\\n")));
    EXPECT_EQ(w.cbChoice->count(), 4);   // a final line break makes no empty line
    EXPECT_EQ(w.cbChoice->currentIndex(), 1);
}

TEST_F(LocalizerTest, OnlyTextLikePropertiesCanBeSet) {
    TestWindow w;
    w.window.resize(300, 200);
    const QFont font = w.bOK->font();
    // Each of these names a geometry, state, font, identity, style or input property; the test
    // expects all of them to be ignored, with the last line still applied.
    ASSERT_TRUE(Localizer::instance().loadData(markerFile(
        "[TfrmTest]\nWidth=5\nVisible=0\nbOK.Enabled=0\nbOK.Font.Family=Courier\nbOK.objectName=evil\n"
        "bOK.styleSheet=color: red\nedName.inputMask=999\nlbTitle.Caption=kept going\n")));
    EXPECT_EQ(w.window.width(), 300);
    EXPECT_TRUE(w.bOK->isEnabled());
    EXPECT_EQ(w.bOK->font(), font);
    EXPECT_EQ(w.bOK->objectName(), "bOK");
    EXPECT_TRUE(w.bOK->styleSheet().isEmpty());
    EXPECT_TRUE(w.edName->inputMask().isEmpty());
    EXPECT_EQ(w.lbTitle->text(), "kept going");   // a line that does not fit is only skipped
}

TEST_F(LocalizerTest, UnresolvablePathsAreSkipped) {
    TestWindow w;
    // Each line fails in a different way: an unknown name, an index out of range or negative,
    // Items on a label, an empty segment, a path past a text property, or an index on a control.
    // None of them may stop the final line from being applied.
    ASSERT_TRUE(Localizer::instance().loadData(markerFile(
        "[TfrmTest]\nnoSuch.Caption=x\ncbChoice.Items(7).Caption=x\nlvList.Columns(-1).Caption=x\n"
        "pmTray.Items(99).Caption=x\nlbTitle.Items(0).Caption=x\nlbTitle.=x\n.Caption=x\nbOK.Caption.Text=x\n"
        "tabs(5).Caption=x\nlbTitle..Caption=x\nbOK.Caption=reached\n")));
    EXPECT_EQ(w.bOK->text(), "reached");
    // Every lbTitle line was unresolvable, so its design text stays.
    EXPECT_EQ(w.lbTitle->text(), "Title");
}

TEST_F(LocalizerTest, WindowsAreFoundByClassNameOnly) {
    TestWindow a, b;
    TestWindow other("TfrmOther");
    // Both windows of the class are translated, and the lower-case section header does not replace
    // the text, so the match is by exact name.
    ASSERT_TRUE(Localizer::instance().loadData(markerFile("[TfrmTest]\nbOK.Caption=Gut\n[tfrmtest]\nbOK.Caption=lower\n")));
    EXPECT_EQ(a.bOK->text(), "Gut");
    EXPECT_EQ(b.bOK->text(), "Gut");
    EXPECT_EQ(other.bOK->text(), "OK");
}

// A dialog parented to the window is a window of its own. Its button takes its text from its own
// section, not from the parent's.
TEST_F(LocalizerTest, PopupsParentedToAWindowAreNotItsComponents) {
    TestWindow w;
    auto *popup = new QDialog(&w.window);
    popup->setObjectName(QStringLiteral("TfrmPopup"));
    auto *inside = make<QPushButton>(popup, "bInside", QStringLiteral("inside"));
    ASSERT_TRUE(Localizer::instance().loadData(markerFile("[TfrmTest]\nbInside.Caption=wrong window\n"
                                                          "[TfrmPopup]\nbInside.Caption=Drinnen\n")));
    EXPECT_EQ(inside->text(), "Drinnen");
}

// A load translates only the trees that exist at that moment. A window created afterwards keeps
// its design texts until LocalizeWindow runs or until it is first shown.
TEST_F(LocalizerTest, LaterWindowsAndRegisteredTreesGetThePresentLanguage) {
    ASSERT_TRUE(Localizer::instance().loadData(markerFile("[TfrmTest]\nbOK.Caption=Gut\n[TfrmEmbedded]\nbOK.Caption=Eingebettet\n")));
    TestWindow later;
    EXPECT_EQ(later.bOK->text(), "OK");
    LocalizeWindow(&later.window);
    EXPECT_EQ(later.bOK->text(), "Gut");

    // Without the call, the first show translates; texts set by code afterwards stay.
    TestWindow shown;
    shown.window.show();
    EXPECT_EQ(shown.bOK->text(), "Gut");
    shown.bOK->setText(QStringLiteral("by code"));
    // Hiding and showing again does not translate a second time, so a text set by code survives.
    shown.window.hide();
    shown.window.show();
    EXPECT_EQ(shown.bOK->text(), "by code");

    QWidget host;
    auto *embedded = make<QWidget>(&host, "TfrmEmbedded");
    auto *button = make<QPushButton>(embedded, "bOK", QStringLiteral("OK"));
    // A non-window widget is registered under its own object name, and localizeAll applies its
    // section to it.
    Localizer::instance().registerTree(embedded);
    Localizer::instance().localizeAll();
    EXPECT_EQ(button->text(), "Eingebettet");
    delete embedded;
    // Expected to return without touching the deleted widget.
    Localizer::instance().localizeAll();   // a destroyed tree is forgotten
}

TEST_F(LocalizerTest, APageMadeBeforeItsWindowTakesThatWindowsLines) {
    ASSERT_TRUE(Localizer::instance().loadData(markerFile("[TfrmTest]\nCaption=Fenster\nbOK.Caption=Gut\n"
                                                          "[pnPage]\nbOK.Caption=own name\n")));
    QWidget page;
    page.setObjectName(QStringLiteral("pnPage"));
    auto *button = make<QPushButton>(&page, "bOK", QStringLiteral("OK"));
    // The second argument names the section to use instead of the page's own name, so [pnPage] is
    // never read, and the lines apply at once.
    Localizer::instance().registerTree(&page, QStringLiteral("TfrmTest"));
    EXPECT_EQ(Localizer::sectionOf(&page), "TfrmTest");
    EXPECT_EQ(button->text(), "Gut");            // at once
    EXPECT_EQ(page.windowTitle(), QString());    // the window's own caption is not the page's
    // A later load reaches the registered page again, and showing it afterwards does not change
    // the text.
    ASSERT_TRUE(Localizer::instance().loadData(markerFile("[TfrmTest]\nbOK.Caption=Neu\n")));
    EXPECT_EQ(button->text(), "Neu");
    page.show();
    EXPECT_EQ(button->text(), "Neu");
}

TEST_F(LocalizerTest, FatalFileLeavesEveryTextAndDropsThePreviousLanguage) {
    TestWindow w;
    ASSERT_TRUE(Localizer::instance().loadData(markerFile("[TfrmTest]\nbOK.Caption=Gut\n")));
    // Built without markerFile and carrying an unterminated quote. loadData returns false and
    // leaves the widgets' current texts as they are.
    const QByteArray bad = QByteArray(kLanguageFileSignature) + "\n[TfrmTest]\nbOK.Caption='Zwei'\nlbTitle.Caption='offen\n";
    EXPECT_FALSE(Localizer::instance().loadData(bad));
    EXPECT_EQ(w.bOK->text(), "Gut");
    EXPECT_EQ(w.lbTitle->text(), "Title");
    TestWindow later;
    LocalizeWindow(&later.window);
    // The failed load also dropped the language that was loaded before it, so a new window keeps
    // its design texts.
    EXPECT_EQ(later.bOK->text(), "OK");   // nothing of the old language is left for new windows
    EXPECT_FALSE(Localizer::instance().loadFile(QStringLiteral("/nonexistent/German.lng")));
}

TEST_F(LocalizerTest, ResourceStringsTranslateTheLibrarysButtons) {
    // Out of order on purpose: the reader sorts them.
    ASSERT_TRUE(Localizer::instance().loadData(markerFile("[RESOURCESTRINGS]\n1003_SNo=&Nein\n1002_SYes=&Ja\n"
                                                          "1001_SCancel=Abbrechen\n")));
    {
        QMessageBox box(QMessageBox::Question, QStringLiteral("t"), QStringLiteral("q"),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        EXPECT_EQ(box.button(QMessageBox::Yes)->text(), "&Ja");
        EXPECT_EQ(box.button(QMessageBox::No)->text(), "&Nein");
        EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), "Abbrechen");
    }
    // A file without resource strings brings the library's own button texts back.
    ASSERT_TRUE(Localizer::instance().loadData(markerFile("[TfrmTest]\n")));
    QMessageBox box(QMessageBox::Question, QStringLiteral("t"), QStringLiteral("q"), QMessageBox::Yes);
    EXPECT_EQ(box.button(QMessageBox::Yes)->text(), "&Yes");
}

TEST_F(LocalizerTest, HostileFilesNeverHarmALiveTree) {
    TestWindow w;
    const QByteArray bodies[] = {
        "[TfrmTest]\nbOK.Caption=" + QByteArray(10 * 1024 * 1024, 'x') + "\n",
        QByteArray("[TfrmTest]\nbOK.Caption=a") + '\0' + QByteArray("b\n"),
        "[TfrmTest]\ncbChoice.Items=" + QByteArray(20000, '\\') + "\n",
        "[TfrmTest]\nlbTitle.Caption=\xF0\x9F\x98\n(((=\n{{{=x\n\xFF\xFE=\xFF\n",
        "[TfrmTest]\n" + QByteArray(1000, '.') + "Caption=x\n" + QByteArray(100, '(') + "=y\n",
    };
    // Results are not checked; only the widget tree afterwards matters.
    for (const QByteArray &body : bodies)
        Localizer::instance().loadData(markerFile(body));
    // The third body's 20000 backslashes make 20001 empty lines, and the final empty one is
    // dropped as in the list test.
    EXPECT_EQ(w.cbChoice->count(), 20000);   // 20001 lines, the empty last one dropped
    // The fifth body had nothing usable for bOK, so the text from the second body holds, with the
    // NUL kept inside it.
    EXPECT_EQ(w.bOK->text(), QStringLiteral("a") + QChar(0) + QStringLiteral("b"));
}

} // namespace
