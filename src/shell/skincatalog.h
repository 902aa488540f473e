#pragma once
// The taskbar clock skins as the program sees them: the folders under
// "Skins" that hold the four skin files, their preview pictures, and the
// random choice.

#include "app/settings.h"

#include <QImage>
#include <QStringList>
#include <functional>

namespace tikvane {

class TSkinCatalog {
public:
    explicit TSkinCatalog(QString pathSkins) : PathSkins(std::move(pathSkins)) {}

    // Once per run, in the order the file system lists the folders.
    void ScanSkins();
    // true: (re)load one preview per skin; false: release them.
    void BuildSkinPreviews(bool build);

    QString PathSkins;            // ends with a separator
    QStringList slSkins;
    QList<QImage> arrPreviewSkins;

    // The picture of a skin without "preview.png" (200 x 40).
    static QImage NoImagePicture();
};

// Index of a random skin among `count`, any of them but `current` (the
// skin shown, -1 for none of the list) when there are two or more; -1
// when there are none. `random(n)` returns a number in [0, n).
int RandomSkinIndex(int count, int current, const std::function<int(int)> &random);
// Sets the skin name to a random skin other than the one shown; false when
// there are no skins.
bool PickRandomSkin(const TSkinCatalog &catalog, TSettings &settings,
                    const std::function<int(int)> &random);

} // namespace tikvane
