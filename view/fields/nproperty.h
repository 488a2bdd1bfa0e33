#ifndef ZEL_NPROPERTY_H
#define ZEL_NPROPERTY_H

#include "view/tree/schema/auifields.h"

class FWebContainer;

// The property nodes under a WebComponent: a named text (Property), a named
// dictionary (PropertyDict) and a named list (PropertyArray). Any change
// marks the web component's properties for sending at the end of the
// render cycle; the page receives the whole tree as one script object
// literal (serializeToJSon).

// The web-component adapter of the FormField above the node; null outside
// a form field or before its adapter exists.
FWebContainer* webContainerAbove(Node const* node);
// A text made safe inside a single-quoted script literal: backslash, quote,
// line ends and the script's line separators are escaped.
QString prepareStringToJSon(QString const& text);

class NProperty : public AuiProperty {
public:
    NProperty(View* view, Shared<Node> const& parent, int id);
    void init() override;
    void updateAttribute(char const* name, QString const& value) override;
    FWebContainer* getWebContainer() const { return webContainerAbove(this); }
};

class NPropertyDict : public AuiPropertyDict {
public:
    NPropertyDict(View* view, Shared<Node> const& parent, int id);
    void init() override;
    void updateAttribute(char const* name, QString const& value) override;
    FWebContainer* getWebContainer() const { return webContainerAbove(this); }
    // "{ 'name' : 'value', 'list' : [ 'a', 'b'] , 'dict' : { ... } }"
    QString serializeToJSon() const;
};

class NPropertyArray : public AuiPropertyArray {
public:
    NPropertyArray(View* view, Shared<Node> const& parent, int id);
    void init() override;
    void updateAttribute(char const* name, QString const& value) override;
    FWebContainer* getWebContainer() const { return webContainerAbove(this); }
};

#endif
