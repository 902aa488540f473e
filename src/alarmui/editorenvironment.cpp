/*
 * Builds the environment the program runs with: each std::function field is bound to a lambda over
 * the Qt dialogs, the locale helper or the platform wake check, and the clock keeps its default.
 */
#include "editorenvironment.h"

#include "app/displaylocale.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace tikvane {

EditorEnvironment DefaultEditorEnvironment() {
    EditorEnvironment env;
    env.firstDayOfWeek = [] { return DisplayFirstDayOfWeek(); };
    env.showError = [](QWidget *parent, const QString &caption, const QString &text) {
        QString shown = text;
        shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));   // Qt breaks lines at LF only
        QMessageBox box(QMessageBox::Critical, caption, shown, QMessageBox::Ok, parent);
        box.setObjectName(QStringLiteral("EditorErrorMessage"));
        box.exec();
    };
    env.openFile = [](QWidget *parent, const QString &filter) {
        return QFileDialog::getOpenFileName(parent, QString(), QString(), filter);
    };
    // isFile is false both for a missing path and for a directory, so a folder never counts as a
    // music file.
    env.fileExists = [](const QString &path) { return QFileInfo(path).isFile(); };
    env.wakeWay = [] { return FindWakeWay(); };
    return env;
}

QString MusicFileFilter() {
    return QStringLiteral("Music (*.mp3 *.wma *.wav);;All files (*)");
}

} // namespace tikvane
