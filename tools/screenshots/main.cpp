// Makes the pictures in docs/screenshots from the program's own windows:
//
//   tikvane_screenshots FOLDER [popup] [editor] [calendar] [clock] [scaled]
//
// (every scene when none is named). "clock", "scaled" (the whole program
// at twice the size) and the whole-screen picture of the popup need a real
// X server with a window manager and a panel; scripts/make-screenshots.sh
// starts one and runs this.

#include "scenes.h"

#include <QApplication>
#include <QDir>
#include <cstdio>

using namespace tikvane::shots;

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: tikvane_screenshots FOLDER [popup] [editor] [calendar] [clock] [scaled]\n");
        return 2;
    }
    Shots shots(args.first());
    if (!QDir().mkpath(shots.folder())) {
        std::fprintf(stderr, "cannot make %s\n", qPrintable(shots.folder()));
        return 1;
    }
    const QList<std::pair<QString, bool (*)(Shots &)>> scenes = {
        {QStringLiteral("popup"), PopupScene},
        {QStringLiteral("editor"), EditorScene},
        {QStringLiteral("calendar"), CalendarScene},
        {QStringLiteral("clock"), ClockScene},
        {QStringLiteral("scaled"), ScaledScene},
    };
    const QStringList wanted = args.mid(1);
    bool ok = true;
    for (const auto &[name, scene] : scenes) {
        if (!wanted.isEmpty() && !wanted.contains(name))
            continue;
        if (!scene(shots)) {
            std::fprintf(stderr, "%s: failed\n", qPrintable(name));
            ok = false;
        }
    }
    for (const QString &file : shots.written())
        std::printf("%s\n", qPrintable(file));
    return ok ? 0 : 1;
}
