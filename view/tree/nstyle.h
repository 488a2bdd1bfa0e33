#ifndef ZEL_NSTYLE_H
#define ZEL_NSTYLE_H

#include "view/tree/schema/auilists.h"
#include "view/tree/styleattributes.h"

#include <QHash>
#include <QString>

// A presentation style of the runtime. Its selector ("Edit.big:focus") is
// parsed once, when the name first arrives, into element class, style name
// and pseudo-state mask, and the style is indexed by its View's style
// manager. Its StyleAttribute children hand it their values.
class NStyle : public AuiStyle {
public:
    NStyle(View* view, Shared<Node> const& parent, int id);

    void destroy() override;
    void registerChild(Shared<Node> const& child) override;
    void setAttributeIntern(char const* name, QString const& value) override;

    // Null until the selector is parsed, and for a selector beginning with ":".
    QString const& getElement() const { return m_element; }
    QString const& getStyleName() const { return m_styleName; }
    int getState() const { return m_state; }
    // The value of the attribute, or null when the style has none.
    QString const* findAttribute(SA_Name n) const;

    // Parses the selector into element and style name; returns the mask.
    int computeState();
    // The number of the child's name, SA_None when it is no style attribute.
    static SA_Name lookupChild(Shared<Node> const& child);
    // The style as XML, one line per StyleAttribute child.
    QString tokqy() const;

private:
    QString m_element;
    QString m_styleName;
    int m_state = 0;
    QHash<int, QString> m_attributes;
    bool m_registered = false;
};

// One name/value pair of a style, handed to the parent Style once both
// halves have arrived, whatever their order.
class NStyleAttribute : public AuiStyleAttribute {
public:
    NStyleAttribute(View* view, Shared<Node> const& parent, int id);

    void setAttributeIntern(char const* name, QString const& value) override;
    // The name it was registered under once registered, else the current one.
    QString const& getAUIName() const override;

    QString tokqy() const;

private:
    QString m_registeredName;
    bool m_registered = false;
};

#endif
