#ifndef ZEL_FUZZARGS_H
#define ZEL_FUZZARGS_H

#include <QByteArray>
#include <QList>
#include <QVector>

#include <cstddef>
#include <cstdint>

// An argument vector made of the input: the program name, then the input
// split on NUL bytes (an argument of the operating system holds none).
class FuzzArgs {
public:
    FuzzArgs(const char* program, const uint8_t* data, size_t size)
    {
        m_Arguments << QByteArray(program);
        m_Arguments += QByteArray(reinterpret_cast<const char*>(data), int(size)).split('\0');
        for (QByteArray& argument : m_Arguments)
            m_Pointers << argument.data();
        m_Pointers << nullptr;
    }

    int argc() const { return m_Pointers.size() - 1; }
    char** argv() { return m_Pointers.data(); }
    const QList<QByteArray>& arguments() const { return m_Arguments; }

private:
    QList<QByteArray> m_Arguments;
    QVector<char*> m_Pointers;
};

#endif
