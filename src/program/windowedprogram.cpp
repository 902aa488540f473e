#include "windowedprogram.h"

#include "programfolder.h"

#include <QFile>
#include <cstdio>
#include <dlfcn.h>

namespace tikvane {

namespace {

int CannotLoad(const char *why) {
    std::fprintf(stderr, "tikvane: the windowed program cannot be loaded: %s\n", why);
    return 1;
}

} // namespace

int RunWindowedProgram(int &argc, char **argv) {
    // Code is loaded only from beside the file the kernel ran, never from
    // a folder the caller's arguments or environment name.
    const QString folder = OwnFolder();
    if (folder.isEmpty())
        return CannotLoad("/proc/self/exe cannot be read");
    const QByteArray path = QFile::encodeName(folder + QLatin1Char('/') + QLatin1String(kWindowedLibrary));
    // Never closed: its objects live until the process ends.
    void *library = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return CannotLoad(dlerror());
    using Entry = int (*)(int *, char **);
    const auto entry = reinterpret_cast<Entry>(dlsym(library, kWindowedEntry));
    if (!entry)
        return CannotLoad(dlerror());
    return entry(&argc, argv);
}

} // namespace tikvane
