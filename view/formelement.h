#ifndef ZEL_FORMELEMENT_H
#define ZEL_FORMELEMENT_H

#include "view/node.h"

class FWidget;

// Base of the value holders: the form field node and the matrix or table
// cell. A holder is shown by its decoration (the widget-type node) through a
// widget adapter, which the field layer creates.
class FormElement : public Node {
public:
    FormElement(View* view, Shared<Node> const& parent, int id, char const* tag);

    FWidget* getFWidget() const { return m_fWidget; }
    Shared<Node> const& getDecoration() const { return m_decoration; }
    void setDecoration(Shared<Node> const& decoration) { m_decoration = decoration; }

    virtual void sendFocusRequest(int cursor);
    // Accessors of attributes that the holders carry.
    virtual QString const& getAUIValue() const;
    virtual void initializeAUIValue();
    virtual bool isAUIValueUsed() const;
    virtual QString const& getAUIInclude() const;
    virtual QString const& getAUIColName() const;
    virtual bool isAUIColNameUsed() const;
    virtual bool hasAUIColName() const;

protected:
    FWidget* m_fWidget = nullptr;
    Shared<Node> m_decoration;
    bool m_hasFocus = false;
};

#endif
