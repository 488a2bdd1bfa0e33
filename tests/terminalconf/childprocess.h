#ifndef ZEL_TESTS_CHILDPROCESS_H
#define ZEL_TESTS_CHILDPROCESS_H

#include <QByteArray>

#include <functional>

// Runs a function that must end the process in a forked child, and reports
// how the child ended and what it wrote on standard error.
struct ChildEnd {
    bool exited = false;
    int exitCode = -1;
    int signal = 0;
    QByteArray standardError;
};

ChildEnd runInChild(const std::function<void()>& body);

#endif
