// Opening a program from an alarm: started directly, its arguments split
// as a command line would be, never handed to a shell.

#include "platform/servicecontrol.h"
#include "platform/shellopen.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include "waitfor.h"

namespace tikvane::test {
namespace {

TEST(ShellOpen, ProgramGetsSplitArgumentsAndItsFolderAndNoShellRunsThem) {
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("args.txt"));
    const QString script = dir.filePath(QStringLiteral("report.sh"));
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1'\npwd >> '%1'\n").arg(out).toUtf8());
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    DetachedProgramLauncher launcher;
    DesktopShellOpener opener(launcher);
    opener.open(script, QStringLiteral("--fast \"two words\" ;touch pwned $(id)"), dir.path(), swShowNormal);

    const auto lineCount = [&out] {
        QFile f(out);
        return f.open(QIODevice::ReadOnly) ? f.readAll().count('\n') : 0;
    };
    ASSERT_TRUE(waitFor([&] { return lineCount() >= 6; }, 5000));
    QFile result(out);
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(result.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(lines, QStringList({"--fast", "two words", ";touch", "pwned", "$(id)", QDir(dir.path()).canonicalPath()}));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("pwned"))));
}

TEST(ShellOpen, NothingNamedNothingDone) {
    DetachedProgramLauncher launcher;
    DesktopShellOpener opener(launcher);
    opener.open(QString(), QStringLiteral("x"), QString(), swShowNormal);
    opener.open(QStringLiteral("/nonexistent/tikvane/program"), QString(), QString(), swShowNormal);
    SUCCEED();
}

} // namespace
} // namespace tikvane::test
