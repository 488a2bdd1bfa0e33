#ifndef ZEL_SHARED_H
#define ZEL_SHARED_H

#include <type_traits>

// Base of the objects held by Shared<T>: an intrusive, non-atomic count.
// A new object starts at 1, its own reference; whoever created it releases
// that reference explicitly (nodes do it at the end of their destruction).
// GUI thread only.
class SharedData {
public:
    SharedData() = default;
    SharedData(SharedData const&) = delete;
    SharedData& operator=(SharedData const&) = delete;
    virtual ~SharedData() = default;

    int refCount() const { return m_refCount; }
    void ref() { ++m_refCount; }
    // Drops one reference; deletes the object when none is left.
    void deref()
    {
        if (--m_refCount == 0)
            delete this;
    }

private:
    int m_refCount = 1;
};

class Node;

// Counting handle on a node. It always holds the Node part of the object, so
// handles of different node classes convert into each other by a static cast
// of that part (classes that put QObject first still work).
template <class T>
class Shared {
public:
    Shared() = default;
    Shared(T* object) : m_node(object) { acquire(); }
    Shared(Shared const& other) : m_node(other.m_node) { acquire(); }
    Shared(Shared&& other) noexcept : m_node(other.m_node) { other.m_node = nullptr; }
    // Up-casts convert implicitly, down-casts must be asked for.
    template <class U, std::enable_if_t<std::is_convertible<U*, T*>::value, int> = 0>
    Shared(Shared<U> const& other) : m_node(other.node()) { acquire(); }
    template <class U, std::enable_if_t<!std::is_convertible<U*, T*>::value, int> = 0>
    explicit Shared(Shared<U> const& other) : m_node(other.node()) { acquire(); }
    ~Shared() { releaseNode(m_node); }

    Shared& operator=(Shared const& other)
    {
        Node* old = m_node;
        m_node = other.m_node;
        acquire();
        releaseNode(old);
        return *this;
    }
    Shared& operator=(Shared&& other) noexcept
    {
        if (this != &other) {
            Node* old = m_node;
            m_node = other.m_node;
            other.m_node = nullptr;
            releaseNode(old);
        }
        return *this;
    }
    void reset()
    {
        Node* old = m_node;
        m_node = nullptr;
        releaseNode(old);
    }

    T* data() const { return m_node ? static_cast<T*>(m_node) : nullptr; }
    T* operator->() const { return data(); }
    T& operator*() const { return *data(); }
    explicit operator bool() const { return m_node != nullptr; }
    bool operator!() const { return m_node == nullptr; }
    // The Node part, usable where T is only declared.
    Node* node() const { return m_node; }

    template <class U>
    bool operator==(Shared<U> const& other) const { return m_node == other.node(); }
    template <class U>
    bool operator!=(Shared<U> const& other) const { return m_node != other.node(); }

private:
    void acquire();
    static void releaseNode(Node* node);

    Node* m_node = nullptr;
};

namespace SharedDetail {
// Dependent on the node type, so that Node may still be incomplete where
// Shared<> is defined.
template <class N>
inline void ref(N* node)
{
    static_cast<SharedData*>(node)->ref();
}
template <class N>
inline void deref(N* node)
{
    static_cast<SharedData*>(node)->deref();
}
} // namespace SharedDetail

template <class T>
inline void Shared<T>::acquire()
{
    if (m_node)
        SharedDetail::ref(m_node);
}

template <class T>
inline void Shared<T>::releaseNode(Node* node)
{
    if (node)
        SharedDetail::deref(node);
}


#endif
