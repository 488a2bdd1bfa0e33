#ifndef ZEL_DECORATION_H
#define ZEL_DECORATION_H

#include "view/tree/node.h"

#include <QFont>

class FormElement;
class FWidget;
class NValue;
class TablePrivate;

// Base of the nodes that name the widget kind of a field (Label, Image and
// the field widget types), children of a value holder (FormField, Matrix,
// TableColumn). It owns no widget: the value holder keeps the adapter that
// renderOneElement makes, and the decoration forwards its attribute changes,
// styles and colours to the holder. A table cell's adapter comes from
// renderTableItem; the column's item delegate is chosen by the table view
// for the decoration's tag (view/tables/tabledelegates.cpp).
class Decoration : public Node {
public:
    Decoration(View* view, Shared<Node> const& parent, int id, char const* tag);

    // A removed decoration of a live field, screen array or table column
    // ends the application (status -4).
    void destroy() override;
    // Gives gridHeight and gridWidth "1" when the runtime did not send them.
    void init() override;
    // Font attributes mark the inner font; a decoration's hidden of a form
    // field during an update order goes to the node itself; everything else
    // goes to the value holder.
    void updateAttribute(char const* name, QString const& value) override;
    // A decoration that received "hidden" shows or hides its whole form
    // field.
    void showNode() override;
    void hideNode() override;
    // A decoration of a value holder hands its style and colours on to the
    // holder (or to every cell of a Matrix or TableColumn).
    void applyStyle(int* state) override;
    void updateStyle(int* state) override;
    void applyColor(WColor const& text, WColor const& background) override;
    // Recomputes a stale inner font, then finishes the value holder.
    void afterUpdateDone() override;

    // The field adapter for the holder; none in the base.
    virtual FWidget* renderOneElement(Shared<FormElement> const& holder, QWidget* parent);
    // The widget-less adapter of one table cell (FTableEdit); kinds that
    // paint their cells themselves make adapters of their own. Column -1 is
    // the value's own column.
    virtual FWidget* renderTableItem(Shared<NValue> const& value, TablePrivate* strategy, int column);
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

    // The container's font with the decoration's style font attributes;
    // left as it was while the container has no widget.
    void updateInnerFont();
    bool isFontChanged() const { return m_fontChanged; }
    QFont const& getInnerFont() const { return m_innerFont; }

protected:
    // The parent is a FormField, Matrix or TableColumn; a decoration placed
    // elsewhere (a standalone Label) styles itself as any node.
    bool isHeldByValueHolder() const;
    // The parent when it is a FormField, else null.
    FormElement* formFieldParent() const;
    // The cells of a Matrix or TableColumn parent (empty for the others).
    QList<Shared<Node>> parentValues() const;

private:
    QFont m_innerFont;
    bool m_fontChanged = false;
};

#endif
