#ifndef ZEL_NFORMFIELD_H
#define ZEL_NFORMFIELD_H

#include "view/tree/schema/auivalues.h"

#include <QPointer>

class QFocusFrame;

// The value holder of one field of a form. Its one child is the decoration
// (Edit, Label, ComboBox ...), which makes the adapter; the field routes
// every attribute of its own and of its decoration to the adapter, turns a
// click on a field that is not current into a focus request, answers whether
// a change goes to the runtime at once, and looks its styles up under the
// decoration's type with the adapter's selector state.
class NFormField : public AuiFormField {
public:
    NFormField(View* view, Shared<Node> const& parent, int id);
    ~NFormField() override;

    void registerChild(Shared<Node> const& child) override;
    void createWidget() override;
    void updateAttribute(char const* name, QString const& value) override;
    void afterUpdateDone() override;
    void afterChildrenCreation() override;
    void updateCurrentRow() override;
    // The value shown again (a widget made, the focus gone, a new dialog
    // type): a change of the person's that waits stays shown.
    void initializeAUIValue() override;

    // The comment and the position are the decoration's.
    QString const& getAUIComment() const override;
    bool isAUICommentUsed() const override;
    bool hasAUIComment() const override;
    int getAUIPosX() const override;
    int getAUIPosY() const override;

    void setFocus() override;
    void focusOut() override;
    void updateCursor() const override;
    void askForValueValidation(bool withCursor) const override;
    void applyColor(WColor const& text, WColor const& background) override;
    void applyBackground(QPixmap const& image, bool flag) override;
    void setBuddy(QWidget* buddy) override;
    void invokeContextMenu() override;
    void editCopy() const override;
    void editCut() const override;
    void editPaste() const override;
    // A picture for the node itself (flag set) or for the field's widget.
    void setPixmap(QPixmap const& pixmap, QString const& name, bool flag, pixmapType type) override;
    void setSVG(QByteArray const& data, QString const& name, bool flag, pixmapType type) override;
    void setSVGByFile(QString const& fileName, QString const& name, bool flag, pixmapType type) override;
    void setMovie(QByteArray const& data, QString const& name, bool flag, pixmapType type) override;
    void setAccessibleProperties() override;
    // "<window name>_FormField_<colName>"; null outside a window.
    QString getExplicitName() override;
    QString getStyleProperty(SA_Name n, int* state) const override;

    // Asks the runtime for the focus with that cursor (-1: the whole text);
    // the field becomes current only when the runtime says so.
    void sendFocusRequest(int cursor) override;
    Shared<Node> getMainContainer() const override;

    // The items of a list decoration; the field's value is re-applied once
    // the list has settled.
    void addItem(Shared<Node> const& item) const;
    void removeItem(Shared<Node> const& item) const;
    void updateItem(Shared<Node> const& item, char const* name, QString const& value) const;
    // Whether the current dialog wants this field's changes at once.
    bool doOnChange();

private:
    void deleteFocusFrame();
    // The current row of an active display array.
    bool isSelectedRow() const;

    bool m_selectionPending = false;
    QFocusFrame* m_focusFrame = nullptr;
};

#endif
