// Test entry with a Qt application object, so timers, sockets and
// processes work inside tests. Built with TIKVANE_TEST_GUI for tests that
// make widgets (offscreen unless QT_QPA_PLATFORM says otherwise).

#include <gtest/gtest.h>

#ifdef TIKVANE_TEST_GUI
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char **argv) {
    ::testing::InitGoogleTest(&argc, argv);
#ifdef TIKVANE_TEST_GUI
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    TestApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
