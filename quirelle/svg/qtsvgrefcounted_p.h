#ifndef QTSVGREFCOUNTED_P_H
#define QTSVGREFCOUNTED_P_H

#include "quirelle/quirelle_global.h"

// A plain, non-atomic reference count: style properties and SVG fonts are
// only touched by the GUI thread.
class QUIRELLE_AUTOTEST_EXPORT QSvgRefCounted {
public:
    QSvgRefCounted() = default;
    virtual ~QSvgRefCounted() = default;
    void ref() { ++m_refCount; }
    void deref()
    {
        if (!--m_refCount)
            delete this;
    }

private:
    Q_DISABLE_COPY(QSvgRefCounted)
    int m_refCount = 0;
};

// Holds one reference; a null pointer is allowed.
template <class T>
class QtSvgRefCounter {
public:
    QtSvgRefCounter(T* t = nullptr) : m_t(t)
    {
        if (m_t)
            m_t->ref();
    }
    QtSvgRefCounter(const QtSvgRefCounter& other) : m_t(other.m_t)
    {
        if (m_t)
            m_t->ref();
    }
    ~QtSvgRefCounter()
    {
        if (m_t)
            m_t->deref();
    }
    QtSvgRefCounter& operator=(T* t)
    {
        if (t)
            t->ref();
        if (m_t)
            m_t->deref();
        m_t = t;
        return *this;
    }
    QtSvgRefCounter& operator=(const QtSvgRefCounter& other) { return *this = other.m_t; }

    T* operator->() const { return m_t; }
    operator T*() const { return m_t; }
    T* data() const { return m_t; }

private:
    T* m_t;
};

#endif
