// Fuzz target: the INI reader the settings, alarms and the runtime strings
// of the language files go through. Built and run by scripts/fuzz.sh.

#include "common/inifile.h"
#include "fuzzfiles.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSet>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QString path = fuzz::Folder().filePath(QStringLiteral("fuzz.ini"));
    if (!fuzz::WriteFile(path, QByteArray(reinterpret_cast<const char *>(data), qsizetype(size))))
        return 0;
    tikvane::IniFile ini(path);
    ini.refresh();
    if (!ini.readError().isEmpty()) {
        // Beyond the bounds: nothing read, nothing written over.
        ini.setText("Options", "SkinName", QStringLiteral("fuzz"));
        if (ini.flush() || QFileInfo(path).size() != qint64(size))
            std::abort();
        return 0;
    }
    for (const QByteArray &section : ini.sectionNames()) {
        const auto reader = ini.section(section);
        for (const QByteArray &key : ini.keys(section)) {
            (void)reader.readText(key);
            (void)reader.readInteger(key, 7);
            (void)reader.readFloat(key, 1.5);
        }
    }
    // The walk over sections meets each name once, as the lookups by name
    // find it.
    QSet<QByteArray> walked;
    ini.forEachFirstSection([&](QByteArrayView name, const tikvane::IniFile::SectionReader &section) {
        if (walked.contains(name.toByteArray().toLower()))
            std::abort();
        walked.insert(name.toByteArray().toLower());
        const auto found = ini.section(name);
        section.forEachFirstValue([&](QByteArrayView key, QByteArrayView value) {
            if (found.value(key) != value.toByteArray())
                std::abort();
        });
    });
    QSet<QByteArray> names;
    for (const QByteArray &section : ini.sectionNames())
        names.insert(section.toLower());
    if (walked != names)
        std::abort();
    (void)ini.readText("text", "lng_sHourly ");
    ini.setText("Options", "SkinName", QStringLiteral("fuzz"));
    ini.setInteger("Options", "ActivePage", 3);
    if (!ini.flush())
        std::abort();
    // What was written reads back, whatever the file held before.
    tikvane::IniFile back(path);
    back.refresh();
    if (back.readText("Options", "SkinName") != QLatin1String("fuzz") || back.readInteger("Options", "ActivePage", 0) != 3)
        std::abort();
    return 0;
}
