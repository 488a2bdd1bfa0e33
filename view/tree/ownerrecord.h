#ifndef ZEL_OWNERRECORD_H
#define ZEL_OWNERRECORD_H

#include "exe-monitor/foundation/utilities.h"
#include "view/tree/node.h"

#include <QList>
#include <QPair>

// What a node shown in several windows at once keeps per window (the
// "owner": a Window node, or the UserInterface of a container): one value
// per owner, in the order the owners were recorded. Owners compare by node
// identity. The order matters where the first owner decides (the look and
// feel of a menu without its own).
template <class T>
class OwnerRecord {
public:
    using Entry = QPair<Shared<Node>, T>;

    bool contains(Shared<Node> const& owner) const { return indexOf(owner) >= 0; }
    // The owner's value; a default-constructed one when not recorded.
    T value(Shared<Node> const& owner) const
    {
        int const i = indexOf(owner);
        return i >= 0 ? m_entries.at(i).second : T();
    }
    // Records the owner's value, replacing an earlier one in its place.
    void insert(Shared<Node> const& owner, T const& value)
    {
        int const i = indexOf(owner);
        if (i >= 0)
            m_entries[i].second = value;
        else
            m_entries.append(Entry(owner, value));
    }
    void remove(Shared<Node> const& owner)
    {
        int const i = indexOf(owner);
        if (i >= 0)
            m_entries.removeAt(i);
    }
    // The owner whose value this is; null when none.
    Shared<Node> ownerOf(T const& value) const
    {
        for (Entry const& entry : m_entries) {
            if (entry.second == value)
                return entry.first;
        }
        return Shared<Node>();
    }
    QList<Entry> const& entries() const { return m_entries; }
    bool isEmpty() const { return m_entries.isEmpty(); }
    void clear() { m_entries.clear(); }

private:
    int indexOf(Shared<Node> const& owner) const
    {
        for (int i = 0; i < m_entries.size(); ++i) {
            if (m_entries.at(i).first == owner)
                return i;
        }
        return -1;
    }

    QList<Entry> m_entries;
};

// Gives every owner's widget (widgetOf(value)) the style. Without one, the
// first owner whose own lookAndFeel names a style decides for the owners
// after it. Answers the style the pass ended with.
template <class T, class WidgetOf>
QStyle* applyOwnersStyle(QStyle* style, OwnerRecord<T> const& record, WidgetOf widgetOf)
{
    for (auto const& entry : record.entries()) {
        if (!style)
            style = Utilities::getLFStyle(entry.first->getStyleProperty(SA_lookAndFeel, nullptr));
        QWidget* widget = widgetOf(entry.second);
        if (style && widget)
            Utilities::setWidgetStyle(widget, style);
    }
    return style;
}

#endif
