#pragma once
// A service logs just after the change a test waits for (a file removed,
// a timer gone), so stopping it at once can cut the line off. This reads
// what the process has written so far, waiting until every text is there
// or the time runs out. Start the process with merged channels.

#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>
#include <algorithm>
#include <initializer_list>

namespace tikvane::test {

inline QByteArray OutputOnceItHolds(QProcess &process, std::initializer_list<const char *> texts,
                                    int timeoutMs = 20000) {
    QByteArray output = process.readAll();
    auto holdsAll = [&] { return std::all_of(texts.begin(), texts.end(), [&](const char *t) { return output.contains(t); }); };
    QElapsedTimer waited;
    waited.start();
    while (!holdsAll() && waited.elapsed() < timeoutMs) {
        process.waitForReadyRead(100);
        output += process.readAll();
    }
    return output;
}

} // namespace tikvane::test
