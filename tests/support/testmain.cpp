// Test entry with a Qt application object, so timers, sockets and
// processes work inside tests. Built with TIKVANE_TEST_GUI for tests that
// make widgets (offscreen unless QT_QPA_PLATFORM says otherwise).

#include <QLocale>
#include <gtest/gtest.h>

#ifdef TIKVANE_TEST_GUI
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

namespace {

// A language a test applies sets the default locale (the language's dates);
// the next test starts from the system's again.
class DefaultLocaleReset : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo &) override { QLocale::setDefault(QLocale::system()); }
};

} // namespace

int main(int argc, char **argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new DefaultLocaleReset);
#ifdef TIKVANE_TEST_GUI
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    TestApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
