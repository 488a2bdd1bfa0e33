#ifndef ZEL_DECORATION_H
#define ZEL_DECORATION_H

#include "view/node.h"

#include <QFont>

class FormElement;

// Base of the nodes that name the widget kind of a field (Label, Image and
// the field widget types), children of a value holder (FormField, Matrix,
// TableColumn). It owns no widget; the value holder shows it. The rendering
// operations (renderOneElement, renderTableItem, item delegates) are added by
// the field layer.
class Decoration : public Node {
public:
    Decoration(View* view, Shared<Node> const& parent, int id, char const* tag);

    // Gives gridHeight and gridWidth "1" when the runtime did not send them.
    void init() override;
    // Font attributes mark the inner font; a decoration's hidden of a form
    // field during an update order goes to the node itself; everything else
    // goes to the value holder.
    void updateAttribute(char const* name, QString const& value) override;

    // Replays every received attribute into the value holder, in schema order.
    virtual void updateFWidget(Shared<FormElement> const& holder) const;
    // The text shown for a field value.
    virtual QString getValueToDisplay(QString const& value) const;

    // Accessors of attributes that some decorations carry.
    virtual QString const& getAUIColor() const;
    virtual bool isAUIColorUsed() const;
    virtual bool hasAUIColor() const;
    virtual bool getAUIReverse() const;
    virtual QString const& getAUIPicture() const;
    virtual bool isAUIPictureUsed() const;
    virtual QString const& getAUIJustify() const;
    virtual bool isAUIJustifyUsed() const;
    virtual bool hasAUIJustify() const;
    virtual QString const& getAUIShift() const;
    virtual bool getAUIAutoNext() const;
    virtual void initializeAUIFontPitch();
    virtual void initializeAUIWidth();

    bool isFontChanged() const { return m_fontChanged; }
    void setFontChanged(bool changed) { m_fontChanged = changed; }
    QFont const& getInnerFont() const { return m_innerFont; }

private:
    QFont m_innerFont;
    bool m_fontChanged = false;
};

#endif
