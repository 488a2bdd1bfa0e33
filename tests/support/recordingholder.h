#ifndef ZEL_TEST_RECORDINGHOLDER_H
#define ZEL_TEST_RECORDINGHOLDER_H

#include "view/fields/formelement.h"

#include <QList>
#include <QStringList>

// A value holder that records every attribute a decoration replays into it:
// the interned name, "name=value", and the address of the value handed over
// (to see that no copy was made on the way).
class RecordingHolder : public FormElement {
public:
    explicit RecordingHolder(View* view) : FormElement(view, Shared<Node>(), 900, NName::NodeFormField) {}
    QString getAttribute(char const*) const override { return QString(); }
    void setAttributeIntern(char const*, QString const&) override {}
    bool containsAttribute(char const*) const override { return false; }
    char const* const* getAttributeNames() const override { return nullptr; }
    char const* getAttributeName(int) const override { return nullptr; }
    int getAttributesCount() const override { return 0; }
    bool checkChildClassName(char const*) const override { return false; }
    void updateAttribute(char const* name, QString const& value) override
    {
        names << name;
        texts << QStringLiteral("%1=%2").arg(QLatin1String(name), value);
        addresses << &value;
    }
    void clear()
    {
        names.clear();
        texts.clear();
        addresses.clear();
    }

    QList<char const*> names;
    QStringList texts;
    QList<QString const*> addresses;
};

#endif
