// Headers nearly every source of the program and its tests includes,
// compiled once per build (TIKVANE_PCH). Qt Core and the standard library
// only: the engine's sources must not see widgets.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariant>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>
