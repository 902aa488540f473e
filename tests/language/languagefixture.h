#pragma once

#include "app/languagefile.h"
#include "app/localizer.h"
#include "app/runtimestrings.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tikvane::test {

// A language file in the marker notation with the given body.
inline QByteArray markerFile(const QByteArray &body) {
    return QByteArray(kLanguageFileSignature) + "\r\nHumanize=1\r\n" + body;
}

inline void writeBytes(const QString &path, const QByteArray &data) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(data);
}

// Every test starts from English and no language.
class LanguageTest : public ::testing::Test {
protected:
    void SetUp() override {
        Localizer::instance().reset();
        RuntimeStrings::resetToEnglish();
    }
    void TearDown() override {
        Localizer::instance().reset();
        RuntimeStrings::resetToEnglish();
    }
};

} // namespace tikvane::test
