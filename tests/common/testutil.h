#ifndef ZEL_TESTUTIL_H
#define ZEL_TESTUTIL_H

#include <QByteArray>
#include <QDir>
#include <QString>

// Paths that CTest hands every test area (see cmake/Zel.cmake).
namespace TestUtil {
inline QString sourceDir() { return QString::fromLocal8Bit(qgetenv("ZEL_TEST_SOURCE_DIR")); }
inline QString binaryDir() { return QString::fromLocal8Bit(qgetenv("ZEL_TEST_BINARY_DIR")); }
inline QString fixture(const QString& rel) { return QDir(sourceDir()).filePath(QStringLiteral("tests/") + rel); }
}

#endif
