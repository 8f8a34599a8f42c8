#pragma once

// Test classes are linked into a few shared test programs (one per set of libraries) instead of
// one program each: every program costs a moc pass, a link and its own copies of the headers'
// inline code, which made up most of a clean build. A test file ends with
// KORVANE_TEST_MAIN(TestClass) (or the GUILESS/APPLESS form, as QTest's macros) and the program
// runs the test named by its first argument, the file's name without ".cpp":
//
//     korvane_tests_core tst_apiresult [QTest options]
//
// Each test still gets the application object its own file would have made with QTEST_MAIN.
// Files of one program are compiled several to a translation unit, so each keeps its code in a
// namespace of its own name (namespace tst_x { ... KORVANE_TEST_MAIN(TestX) }, the moc include
// after it) and declares shared metatypes through support/testMetaTypes.h.

#include <QTest>

namespace korvane::test {

using TestEntryFunction = int (*)(int argc, char *argv[]);

// Adds the test of `sourceFile` ("…/tst_x.cpp" registers as "tst_x"). Returns true.
bool registerTestEntry(const char *sourceFile, TestEntryFunction entry);

// The test registered under `name`, or nullptr.
TestEntryFunction findTestEntry(const char *name);

// Every registered name, sorted, one per line.
QByteArray testEntryNames();

} // namespace korvane::test

#define KORVANE_TEST_CONCAT_(a, b) a##b
#define KORVANE_TEST_CONCAT(a, b) KORVANE_TEST_CONCAT_(a, b)

// QTest's main body for one class, as a registered function instead of main(). The names carry
// the class's name, so several test files can share one translation unit.
#define KORVANE_TEST_ENTRY(TestObject, ...)                                                                \
    namespace {                                                                                            \
    int KORVANE_TEST_CONCAT(korvaneTestEntry_, TestObject)(int argc, char *argv[])                         \
    {                                                                                                      \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();                                 \
        __VA_ARGS__                                                                                        \
        TestObject tc;                                                                                     \
        QTEST_SET_MAIN_SOURCE_PATH                                                                         \
        return QTest::qExec(&tc, argc, argv);                                                              \
    }                                                                                                      \
    [[maybe_unused]] const bool KORVANE_TEST_CONCAT(korvaneTestRegistered_, TestObject) =                  \
        ::korvane::test::registerTestEntry(__FILE__, &KORVANE_TEST_CONCAT(korvaneTestEntry_, TestObject)); \
    }

// The application object follows the libraries of the file's own test program, as QTEST_MAIN.
#define KORVANE_TEST_MAIN(TestObject) KORVANE_TEST_ENTRY(TestObject, QTEST_MAIN_SETUP())
#define KORVANE_TEST_GUILESS_MAIN(TestObject) KORVANE_TEST_ENTRY(TestObject, QTEST_QAPP_SETUP(QCoreApplication))
#define KORVANE_TEST_APPLESS_MAIN(TestObject) KORVANE_TEST_ENTRY(TestObject)
