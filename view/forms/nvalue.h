#ifndef ZEL_NVALUE_H
#define ZEL_NVALUE_H

#include "view/tree/schema/auivalues.h"

class FWidget;
class ValueContainerNode;

// One cell of a Matrix or TableColumn: the Value node of one buffered row.
// The cell is bound to its container and to its row, which it takes from the
// container when it is built and keeps for its life. It answers its styles
// (odd and even rows), asks for the focus and takes pasted text.
class NValue : public AuiValue {
public:
    // The factory's cell: the parent is the ValueList, the container the
    // list's parent.
    NValue(View* view, Shared<Node> const& parent, int id);
    // A probe cell that a container measures: row 0, the container's row
    // counter stays.
    NValue(View* view, Shared<Node> const& parent, int id, Shared<ValueContainerNode> const& container);
    ~NValue() override;

    void destroy() override;
    // Makes the cell's adapter: in a table view the widget-less cell
    // adapter that fills the cell's item, then replays the value, the
    // dialog state and the style into it; in a screen array that shows
    // every row as a field of its own, that field on its parent's widget.
    void createWidget() override;
    // Drops every change for a row outside the main container's buffer;
    // cursor and cursor2 also mark the node's cursor. A change reaches the
    // open editor first, then the cell adapter.
    void updateAttribute(char const* name, QString const& value) override;
    // The colours reach the cell's own widget, the open editor and the
    // cell adapter.
    void applyColor(WColor const& text, WColor const& background) override;
    // A picture goes to the open editor, else to the cell adapter.
    void setPixmap(QPixmap const& pixmap, QString const& name, bool background, pixmapType type) override;
    // The container's dialog type, else the main container's.
    QString getDialogType() const override;
    // A table cell without data row behind it is hidden; otherwise the cell
    // is as hidden as its container.
    bool isHidden() const override;
    // Position in a traditional screen: the cells of a matrix fill
    // columnCount columns from left to right, row after row, from the
    // decoration's position; 0 for the cells of any other container.
    int getAUIPosX() const override;
    int getAUIPosY() const override;
    QString const& getAUIScreenRecord() const override;
    bool hasAUIScreenRecord() const override;
    bool isAUIScreenRecordUsed() const override;
    bool hasDAFocus() const override;

    // ---- Style ------------------------------------------------------------
    // The state a cell is styled in when the caller gives none: its
    // adapter's state (input or display, active or not, focus) and odd or
    // even.
    int getStyleState() const;
    // Looked up under the decoration's class and style names, then the main
    // container's, then the "*" styles: an exact state match wins at once
    // (decoration first), otherwise the highest matched state, the earlier
    // lookup on a tie. A state of -1 is replaced by the cell's state.
    QString getStyleProperty(SA_Name n, int* state) const override;
    // Without a state, in the cell's state.
    void updateStyle(int* state) override;
    bool hasTransparentBackground() const override;

    // ---- Focus and clipboard -----------------------------------------------
    // Marks the cell as focused and restyles it; a cell with a field of its
    // own (a screen array's separate cell) also gives that field the focus.
    void setFocus() override;
    // A separate cell is the current field while its screen array is the
    // current node and the cell holds the array's focus; a cell in a table
    // view while its table has put the focus on it (the runtime's focus
    // stays on the table).
    bool isCurrentNode() const override;
    bool hasFocusFlag() const { return m_hasFocus; }
    // Becomes the View's pending-focus record, then the container tells the
    // runtime. A cursor of -1 asks for the whole text: 0 to the length of
    // the line edit, or -1 without one.
    void sendFocusRequest(int cursor) override;
    // Pasted text replaces the text of the open line edit through its paste
    // (its picture and length limit apply); without one it takes the
    // attribute road of a runtime value.
    void pasteData(QString const& text);
    // The clipboard actions act on the cell's editor, else on its adapter
    // (which has nothing to copy in a table view).
    void editCopy() const override;
    void editCut() const override;
    void editPaste() const override;
    // With an open editor: a text edit, or an editor with a line edit.
    bool isPastable() const override;
    // The open editor's, else the cell's adapter or separate field.
    void askForValueValidation(bool force) const override;
    bool handleLocalAccelerators(QKeyEvent* event) override;
    void focusOut() override;
    // The value shown again (a widget made, the focus gone, a new dialog
    // type): a change of the person's that waits stays shown.
    void initializeAUIValue() override;

    // ---- Table editor ---------------------------------------------------------
    // The adapter that edits this cell in a table view, beside the cell
    // adapter (getFWidget); it belongs to the cell from now on and replaces
    // (deletes) an earlier one. The editor is active (it is opened to take
    // input); the cell restyles itself for it, and lets go of it when other
    // code deletes its widget.
    void setTableEditor(FWidget* editor);
    FWidget* getTableEditor() const { return m_tableEditor; }
    // Deletes the editor's adapter and its widget.
    void releaseTableEditor();
    // The cell adapter shows the cell's new state, then an open editor.
    void afterUpdateDone() override;
    // The open editor's cursor, else the cell adapter's.
    void updateCursor() const override;
    // A cell with a widget of its own styles it; a table cell its open
    // editor.
    void applyStyle(int* state) override;
    // A separate cell's widget joins (leaves) its screen array as it shows
    // (hides).
    void showWidget() override;
    void hideWidget() override;
    // The menu belongs to the table or screen array.
    void invokeContextMenu() override;

    // ---- Items of list decorations ---------------------------------------------
    // An entry of the container's ComboBox or RadioGroup came, went or
    // changed: the cell adapter and the open editor follow, and the cell
    // shows its value again once the list settled.
    void addItem(Shared<Node> const& item) const;
    void removeItem(Shared<Node> const& item) const;
    void updateItem(Shared<Node> const& item, char const* name, QString const& value) const;

    Shared<ValueContainerNode> const& getContainer() const { return m_container; }
    int getRow() const { return m_row; }
    // The cell's place in its value list: the page row it shows now. It
    // differs from getRow once the list shrank and grew again.
    int getPageRow() const;
    bool isInWTableView() const override { return m_inWTableView; }
    // The node with the paging attributes and the dialog state of the rows:
    // a Matrix itself, the Table of a TableColumn.
    Shared<Node> getMainContainer() const override;
    // The container's column.
    int getCol() const;
    // The rows moved: this cell now shows another record, and `to` shows
    // the one it showed (null when that record left the page). What the
    // person changed of that record and the queue still holds goes with it:
    // `to` shows the change and the queue sends it for `to`; this cell shows
    // its own value again. PendingInput::rowsMoved calls it for every cell
    // whose changes wait, the row ahead in the scroll's direction first.
    void recordMoved(Shared<NValue> const& to);
    // The first row of the whole list counts as odd.
    bool isOdd() const;
    // "<window name>_Value_<colName>_<row>", row the one the cell was made
    // with (getRow); null without window. The cell's own widgets and
    // adapters are named after it.
    QString getExplicitName() override;

private:
    class TableEditorListener;
    // The editor's widget is being deleted by other code: the adapter goes,
    // the widget is left to its deletion.
    void dropTableEditor();
    void createSeparateWidget();
    // Whether the cell adapter may take input: in an Input or Construct
    // only the cell of the current row of an active column, whether the
    // rows are a table's or a screen array's fields.
    void updateActive(QString const& value);
    // The buffer row the cell shows now.
    int bufferRow() const;

    Shared<ValueContainerNode> m_container;
    FWidget* m_tableEditor = nullptr;
    int m_row = 0;
    bool m_inWTableView = false;
};

// Whether the container shows its cells inside a table view: a TableColumn
// always, a Matrix unless it shows every cell as a widget of its own (its
// separate mode, decided when it makes its widget), nothing else.
bool checkInWTableView(Shared<ValueContainerNode> const& container);

#endif
