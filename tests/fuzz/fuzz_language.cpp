// Fuzz target: the language file parser and the localiser applied to a
// live widget tree. Built and run by scripts/fuzz.sh (clang, libFuzzer).

#include "app/localizer.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolBox>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

template <typename T>
T *add(QWidget *parent, const char *name) {
    auto *w = new T(parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

void buildTree() {
    auto *window = new QWidget;
    window->setObjectName(QStringLiteral("TfrmFuzz"));
    auto *layout = new QVBoxLayout(window);
    layout->addWidget(add<QLabel>(window, "lbTitle"));
    layout->addWidget(add<QCheckBox>(window, "chbOption"));
    auto *combo = add<QComboBox>(window, "cbChoice");
    combo->addItems({"a", "b", "c"});
    layout->addWidget(combo);
    auto *tabs = add<QTabWidget>(window, "tabs");
    tabs->addTab(add<QWidget>(nullptr, "pgOne"), "One");
    layout->addWidget(tabs);
    auto *menu = add<QMenu>(window, "pmMenu");
    menu->addAction("x")->setObjectName("pmiX");
    menu->addMenu("sub")->addAction("y");
    auto *tree = add<QTreeWidget>(window, "lvTree");
    tree->setHeaderLabels({"1", "2"});
    new QTreeWidgetItem(tree, QStringList{"top"});
    layout->addWidget(tree);
    layout->addWidget(add<QPlainTextEdit>(window, "mmMemo"));
    auto *list = add<QListWidget>(window, "lbList");
    list->addItems({"p", "q"});
    layout->addWidget(list);
    auto *box = add<QToolBox>(window, "CategoryButtons");
    box->addItem(new QWidget, "cat");
    layout->addWidget(box);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Lives as long as the process: tearing Qt down at exit only adds noise.
    new QApplication(*argc, *argv);
    buildTree();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    tikvane::Localizer::instance().loadData(bytes);
    // Qt's own texts through the resource strings of whatever was loaded.
    (void)QCoreApplication::translate("QPlatformTheme", "&Yes");
    return 0;
}
