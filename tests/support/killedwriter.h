#pragma once
// A writer process killed at a random moment of its work: the tool is
// started, says "ready" once it has written a first whole version, and is
// killed with SIGKILL some 20 to 200 ms later, in the middle of whatever
// write it is doing then.

#include <QProcess>
#include <QRandomGenerator>
#include <QStringList>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

namespace tikvane::test {

inline void KillWriterMidWrite(const QString &tool, const QStringList &arguments) {
    QProcess writer;
    writer.start(tool, arguments);
    ASSERT_TRUE(writer.waitForReadyRead(30000)) << "the writer never got ready: " << tool.toStdString();
    QThread::msleep(QRandomGenerator::global()->bounded(20, 200));
    ::kill(pid_t(writer.processId()), SIGKILL);
    writer.waitForFinished();
    ASSERT_EQ(writer.exitStatus(), QProcess::CrashExit) << "the writer ended before it was killed";
}

} // namespace tikvane::test
