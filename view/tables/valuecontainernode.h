#ifndef ZEL_VALUECONTAINERNODE_H
#define ZEL_VALUECONTAINERNODE_H

#include "view/tree/node.h"

class FWidget;
class NValue;
class TablePrivate;

// Base of the nodes that show one field in many rows: Matrix (a screen
// array) and TableColumn. Such a node has one ValueList child whose Value
// children are the cells of the buffered rows, and one widget-type child,
// the decoration, that renders every cell. The base keeps both links, hands
// out the row numbers of new cells and makes the probe cell that measures
// them, measures the cells once, and tells whether a value change goes to
// the runtime at once.
class ValueContainerNode : public Node {
public:
    ValueContainerNode(View* view, Shared<Node> const& parent, int id, char const* tag);
    ~ValueContainerNode() override;

    // A ValueList child becomes the value list, a Value child changes
    // nothing, any other child becomes the decoration; each replaces the
    // previous link.
    void registerChild(Shared<Node> const& child) override;
    // Drops the links and destroys the probe cell.
    void destroy() override;
    // The first bufferSize cells of the value list, in list order.
    void afterUpdateDone() override;

    // A container carries no comment of its own: its decoration's.
    QString const& getAUIComment() const override;
    bool isAUICommentUsed() const override;
    bool hasAUIComment() const override;

    // Tells the runtime that the cell wants the focus; the Matrix and
    // TableColumn node classes do, the base does nothing.
    virtual void sendFocusRequest(Shared<NValue> const& value, int cursor, int cursor2);
    // The height a row needs for one cell, from the measurement; never
    // below 7.
    virtual int getMinimumRowHeight() const;
    // The container's column in its view. The Matrix and TableColumn node
    // classes give it; -1 (no column) until then, so that the schema classes
    // can be built on their own.
    virtual int getColIndex() const;
    // The strategy of the table view that shows the cells; none here.
    virtual TablePrivate* getTablePrivate() const;
    // The adapter of one cell: in a table view the decoration's cell
    // adapter for this column, told the container's "numAlign". Null
    // without table view: cells shown as widgets of their own come with
    // the screen arrays.
    FWidget* createValueWidget(Shared<NValue> const& value);

    Shared<Node> const& getValueList() const { return m_valueList; }
    Shared<Node> const& getDecoration() const { return m_decoration; }
    // The cell at that index of the value list; null without list, outside
    // it, or where the child there is no cell.
    Shared<NValue> getValue(int row) const;
    // The row the next created cell takes; rows are never handed out twice.
    int takeNextRow() { return m_nextRow++; }
    // Makes a cell that is only measured: row 0, id -5000, in no child list.
    // It replaces (and destroys) an earlier probe.
    Shared<NValue> createFakeValue();
    Shared<NValue> const& getProbeValue() const { return m_probeValue; }
    // Measures the cells once on a widget of the decoration that is never
    // shown: the first cell's (or the probe's) adapter made without parent,
    // styled and sized like a cell. Image cells measure again when their
    // picture arrives (setPixmap).
    void initCellSize();
    // The width of a cell in pixels; the argument is not used.
    int getColumnPixelWidth(int width);
    // The decoration's width changed: the next size asked measures again.
    void forgetCellSize();
    // An image cell's measurement waits for its final picture.
    bool isMeasuringPicture() const { return m_imageProbe != nullptr; }
    // The picture an image measurement asked for resizes the cells;
    // everything else is the node's.
    void setPixmap(QPixmap const& pixmap, QString const& name, bool background, pixmapType type) override;
    // An entry of the decoration's list came, went or changed: every cell
    // follows. Removals are dropped while the container itself goes.
    void addItem(Shared<Node> const& item) const;
    void removeItem(Shared<Node> const& item) const;
    void updateItem(Shared<Node> const& item, char const* name, QString const& value) const;
    // Whether the runtime wants a change event for this field at once: the
    // answer of its window's current Dialog; false without window or dialog.
    bool doOnChange();

private:
    // Deletes the image probe and its widget.
    void dropImageProbe();
    // The sizes of a measured adapter: its cached pixel sizes against its
    // widget's size hint.
    QSize measuredSize(FWidget* adapter) const;

    int m_cellWidth = -1;
    int m_minimumRowHeight = -1;
    Shared<Node> m_valueList;
    Shared<NValue> m_probeValue;
    Shared<Node> m_decoration;
    int m_nextRow = 0;
    // The adapter kept while an image cell's picture is awaited; owned.
    FWidget* m_imageProbe = nullptr;
};

#endif
