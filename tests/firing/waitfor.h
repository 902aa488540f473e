#pragma once
// Waiting for something to happen while the event loop runs. Unlike
// Qt's QTRY macros this reports to GoogleTest: use it as
//   ASSERT_TRUE(waitFor([&] { return done; }, 5000));

#include <QElapsedTimer>
#include <QTest>

namespace tikvane::test {

template <typename Condition>
bool waitFor(Condition &&condition, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return condition();
        QTest::qWait(10);
    }
    return true;
}

} // namespace tikvane::test
