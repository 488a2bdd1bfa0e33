#ifndef ZEL_TESTRUNNER_H
#define ZEL_TESTRUNNER_H

#include <QObject>
#include <functional>

// Lets one test executable hold several QtTest classes: each source file
// registers its class with ZEL_TEST(Class); the shared main runs each in a
// child process of its own and fails when any of them fails. Other arguments
// go to QTest unchanged; "-only <Class>" runs that class in this process (so
// CTest runs each class) and fails when no class has that name.
// ZEL_TEST_CHILD(Class) registers a class that only another test runs, in a
// child process on a display of its own: it is no CTest entry and is left
// out when all classes run, so the offscreen pass never reports it skipped.
namespace TestRunner {
int registerTest(const char* name, std::function<QObject*()> factory, bool child = false);
}

#define ZEL_TEST(Class) \
    static int zel_test_registered_##Class = \
        TestRunner::registerTest(#Class, [] { return static_cast<QObject*>(new Class); })
#define ZEL_TEST_CHILD(Class) \
    static int zel_test_registered_##Class = \
        TestRunner::registerTest(#Class, [] { return static_cast<QObject*>(new Class); }, true)

#endif
