#ifndef ZEL_TESTRUNNER_H
#define ZEL_TESTRUNNER_H

#include <QObject>
#include <functional>

// Lets one test executable hold several QtTest classes: each source file
// registers its class with ZEL_TEST(Class); the shared main runs each in a
// child process of its own and fails when any of them fails. Other arguments
// go to QTest unchanged; "-only <Class>" runs that class in this process (so
// CTest runs each class) and fails when no class has that name.
namespace TestRunner {
int registerTest(const char* name, std::function<QObject*()> factory);
}

#define ZEL_TEST(Class) \
    static int zel_test_registered_##Class = \
        TestRunner::registerTest(#Class, [] { return static_cast<QObject*>(new Class); })

#endif
