#ifndef ZEL_NWEBCOMPONENT_H
#define ZEL_NWEBCOMPONENT_H

#include "view/fields/nproperty.h"
#include "view/tree/schema/auifields.h"

// The WebComponent decoration: a web page of its component type, found in
// the session's web components location, talking to the field through the
// script bridge. Its PropertyDict child is the tree of properties the page
// receives as one text. "scrollBars" and "stretch" are "both" unless sent.
class NWebComponent : public AuiWebComponent {
public:
    NWebComponent(View* view, Shared<Node> const& parent, int id);
    ~NWebComponent() override;

    void registerChild(Shared<Node> const& child) override;
    // Releases the property dictionary; a removed web component ends
    // nothing.
    void destroy() override;
    void getNodeStretch(StretchPolicy& x, StretchPolicy& y) override;
    FWidget* renderOneElement(Shared<FormElement> const& holder, QWidget* parent) override;

    Shared<NPropertyDict> const& getPropertyDict() const { return m_propertyDict; }
    // The property text of the dictionary; a null string without one.
    QString getJSonProperties() const;
    // The page of a component type inside the location; empty, and logged,
    // for a type that is not one plain path segment.
    static QString componentAddress(QString const& location, QString const& componentType);

private:
    Shared<NPropertyDict> m_propertyDict;
};

#endif
