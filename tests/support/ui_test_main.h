#pragma once

// Every window test is one class in one file of tests/ui, and all of them are
// linked into one program, korvex_ui_tests: linking Qt and the window library
// once instead of once per file is most of a cold build. A file registers its
// class under the file's name, and `korvex_ui_tests NAME [QTest options]`
// runs that class alone, in a process of its own, as its own program would:
//
//   KORVEX_UI_TEST(StatusPaneTest, "status_pane_test")
//
// A file that needs its own start (roles for child processes, settings made
// before the application exists) registers its main function instead:
//
//   KORVEX_UI_TEST_MAIN(RunRecoveryTest, "recovery_test")
//
// Either main gets the program's path as argv[0] and the options after the
// name as the rest.

#include <QApplication>
#include <QStringList>
#include <QtTest>

namespace uitest {

using TestMain = int (*)(int argc, char* argv[]);

// Adds a test under its name; a name taken twice stops the program.
bool RegisterTest(const char* name, TestMain main);

// The arguments that start another copy of the running test, with `more`
// after its name.
QStringList SelfArguments(const QStringList& more = {});

}  // namespace uitest

// The body of QTEST_MAIN, with the test's own file as the source path.
#define KORVEX_UI_TEST(TestObject, name)                                                   \
    namespace {                                                                            \
    int RunUiTest(int argc, char* argv[])                                                  \
    {                                                                                      \
        QTest::Internal::callInitMain<TestObject>();                                       \
        QApplication app(argc, argv);                                                      \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                           \
        TestObject tc;                                                                     \
        QTEST_SET_MAIN_SOURCE_PATH                                                         \
        return QTest::qExec(&tc, argc, argv);                                              \
    }                                                                                      \
    [[maybe_unused]] const bool kUiTestRegistered = uitest::RegisterTest(name, RunUiTest); \
    }

#define KORVEX_UI_TEST_MAIN(function, name)                                               \
    namespace {                                                                           \
    [[maybe_unused]] const bool kUiTestRegistered = uitest::RegisterTest(name, function); \
    }
