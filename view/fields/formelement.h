#ifndef ZEL_FORMELEMENT_H
#define ZEL_FORMELEMENT_H

#include "view/fields/decoration.h"

class FWidget;

// Base of the value holders: the form field node and the matrix or table
// cell. A holder owns the adapter that its decoration (the widget-type
// child) makes, keeps the decoration, knows whether it is the current field,
// and routes focus, fonts and look and feel to the adapter. Every routing is
// skipped while the holder has no adapter (not rendered yet, or destroyed).
class FormElement : public Node {
public:
    FormElement(View* view, Shared<Node> const& parent, int id, char const* tag);
    ~FormElement() override;

    FWidget* getFWidget() const { return m_fWidget; }
    // An adapter that its Qt parent deleted is no longer the holder's.
    void forgetFWidget(FWidget const* adapter)
    {
        if (m_fWidget == adapter)
            m_fWidget = nullptr;
    }
    Shared<Decoration> const& getDecoration() const { return m_decoration; }
    // A child that is no Decoration leaves the holder without decoration.
    void setDecoration(Shared<Node> const& decoration);

    // Deletes the adapter and releases the decoration.
    void destroy() override;
    // The runtime made this field the current one.
    void setFocus() override;
    // The field is no longer current: the runtime's value replaces what was
    // typed and not sent.
    void focusOut() override;

    virtual void sendFocusRequest(int cursor);
    // Whether a change of the value that the person made waits in the event
    // queue, to go after the batch the runtime is answering: the answer then
    // updates the node (what the queue compares with) and leaves the widget
    // showing the person's change (Node::setAttribute). The node's own
    // pushes (its widget's creation, a paste, a row that moved) go to the
    // widget whatever the queue holds.
    bool holdsQueuedValue() const override;
    // What a widget made for the field shows: the person's change that
    // waits in the queue or for its answer, else the node's value.
    QString valueToShow() const;
    // The node that shows this value in a table or screen array; none here.
    virtual Shared<Node> getMainContainer() const;
    virtual bool isInWTableView() const;
    // Accessors of attributes that the holders carry.
    virtual QString const& getAUIValue() const;
    virtual void initializeAUIValue();
    virtual bool isAUIValueUsed() const;
    virtual QString const& getAUIInclude() const;
    virtual QString const& getAUIColName() const;
    virtual bool isAUIColNameUsed() const;
    virtual bool hasAUIColName() const;

    // The size and font attributes are the decoration's.
    int getAUIGridWidth() const override;
    bool isAUIGridWidthUsed() const override;
    bool hasAUIGridWidth() const override;
    int getAUIGridHeight() const override;
    bool isAUIGridHeightUsed() const override;
    bool hasAUIGridHeight() const override;
    QString const& getAUIFontPitch() const override;
    bool isAUIFontPitchUsed() const override;
    bool hasAUIFontPitch() const override;
    bool getAUIBold() const override;
    bool isAUIBoldUsed() const override;
    bool hasAUIBold() const override;
    bool getAUIUnderline() const override;
    bool isAUIUnderlineUsed() const override;
    bool hasAUIUnderline() const override;
    int getAdjustedWidth() const override;
    int getAdjustedHeight() const override;

    QList<QWidget*> getWidgetList() const override;
    bool handleLocalAccelerators(QKeyEvent* event) override;
    void setInsertMode(bool insert) override;
    void afterChildrenCreation() override;
    bool isPastable() const override;
    void showWidget() override;
    void hideWidget() override;
    // The decoration's inner font with the holder's style font attributes.
    void updateFont(QWidget* widget, int state) override;
    void applyLookAndFeel(int* state) override;
    QString getStyleProperty(SA_Name n, int* state) const override;

    // A value as the tree-debug trace may print it: masked for a password
    // field.
    QString debugValue(QString const& value) const;

protected:
    FWidget* m_fWidget = nullptr;
    Shared<Decoration> m_decoration;
    bool m_hasFocus = false;
};

#endif
