/*
 * Helpers for the settings tests: whole-file write and read, the Options keys in file order as
 * IniFile reads them, and an environment variable changed for one scope.
 */
#pragma once

#include "common/inifile.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tikvane::test {

inline void writeFile(const QString &path, const QByteArray &data) {
    QFile f(path);
    // A failed ASSERT here returns only from this helper; the calling test goes on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(data);
}

inline QByteArray readFile(const QString &path) {
    QFile f(path);
    // An unreadable file reads as empty.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Key names of the "Options" section in file order.
inline QList<QByteArray> optionKeys(const QString &path) {
    IniFile ini(path);
    ini.refresh();
    return ini.keys("Options");
}

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    // A null value unsets the variable, an empty non-null one sets it empty; only the name pointer
    // is kept, so it must outlive the object.
    ScopedEnv(const char *name, const QByteArray &value) : m_name(name), m_had(qEnvironmentVariableIsSet(name)) {
        if (m_had)
            m_old = qgetenv(name);
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~ScopedEnv() {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

} // namespace tikvane::test
