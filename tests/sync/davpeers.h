#pragma once
// The test's CalDAV peers: Radicale and the phone (python3-caldav).

#include "radicale.h"

#include <gtest/gtest.h>

namespace tikvane::test {

// Runs the phone with its arguments; gives its output, fails the test on an error.
inline QString Phone(const QStringList &arguments) {
    QProcess p;
    p.start(Python(), QStringList{QStringLiteral(SYNC_TEST_DIR "/phone.py")} + arguments);
    const bool finished = p.waitForFinished(120000);
    EXPECT_TRUE(finished);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace tikvane::test
