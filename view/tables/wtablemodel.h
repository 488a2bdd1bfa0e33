#ifndef ZEL_WTABLEMODEL_H
#define ZEL_WTABLEMODEL_H

#include "view/tree/shared.h"
#include "view/widget/wcolor.h"

#include <QAbstractItemModel>
#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QStringList>
#include <QVariant>
#include <QVector>

class Decoration;
class NValue;
class QMimeData;
class Node;
class TablePrivate;
class View;
class WTableModel;

// One cell of the buffered window: what the delegate paints (text, picture,
// font, alignment, colours, check state). The table fills it from the
// cell's Value node; its row is the runtime's row and never changes.
class WTableItem {
public:
    WTableItem(TablePrivate* strategy, int row, int column);
    virtual ~WTableItem();

    int getRow() const { return m_row; }
    int getColumn() const { return m_column; }
    QString const& getText() const { return m_text; }
    Qt::Alignment getAlignment() const { return m_alignment; }
    QFont const& getFont() const { return m_font; }
    QImage const& getImage() const { return m_image; }
    QVariant const& getCheckState() const { return m_checkState; }
    QPixmap const& getPixmap() const { return m_pixmap; }
    // The name of the picture last given, image or pixmap.
    QString const& getImageName() const { return m_imageName; }
    // Whether the cell's picture is the pixmap rather than the image.
    bool isDecorationPixmap() const { return m_decorationIsPixmap; }

    // Each setter marks the item for a repaint only when the value changes.
    void setText(QString const& text);
    void setAlignment(Qt::Alignment alignment);
    void setFont(QFont const& font);
    void setPalette(WColor const& foreground, WColor const& background);
    void setCheckState(int state);
    // A picture replaces the other kind; the same name again changes
    // nothing.
    void setImage(QImage const& image, QString const& name);
    void setPixmap(QPixmap const& pixmap, QString const& name);
    // Binds the cell to the Value that fills it.
    virtual void setValueNode(Shared<NValue> const& value);
    // The Value's own text, before the column formats it for showing.
    QString const& getValueText() const { return m_valueText; }
    void setValueText(QString const& text) { m_valueText = text; }
    // Set while the cell's adapter refills the item, so that what the
    // refill sets off does not start it again.
    bool isRefreshing() const { return m_refreshing; }
    void setRefreshing(bool refreshing) { m_refreshing = refreshing; }
    int getValueId() const { return m_valueId; }

    bool isDirty() const { return m_dirty; }
    void setDirty(bool dirty) { m_dirty = dirty; }
    bool isUpdatePending() const { return m_updatePending; }
    int getPaintCount() const { return m_paintCount; }
    void countPaint() { ++m_paintCount; }
    // What a delegate painted last, for the QA module: the cell's rectangle
    // in the viewport, its text, font and background colour.
    void notePaint(QRect const& rect, QString const& text, QFont const& font, QColor const& background);
    // Invalid until the first paint.
    QRect const& getLastPaintedRect() const { return m_lastPaintedRect; }
    QString const& getLastPaintedText() const { return m_lastPaintedText; }
    QFont const& getLastPaintedFont() const { return m_lastPaintedFont; }
    QColor const& getLastPaintedBackground() const { return m_lastPaintedBackground; }
    // The cell's rectangle in the view's viewport now; empty when the view
    // does not show it.
    QRect getRect() const;
    // A cell of the summary line: painted by the strip, never one of the
    // model's rows.
    void setSummaryItem(bool on) { m_summaryItem = on; }
    // The blinking mark of a selected node: while set the cell paints in
    // the mark colours, over its own colours and the selection's, and
    // nothing the cell holds changes.
    void setMarked(bool on);
    bool isMarked() const { return m_marked; }
    static QColor const MarkBackground;
    static QColor const MarkForeground;

    // Repaints the cell when it changed since the last update.
    void update();
    // A tree cell moves with its item's row.
    void setRow(int row) { m_row = row; }
    // Tells the views that the cell changed; false when its row is outside
    // the model's window.
    virtual bool emitDataChanged();

    // Whether the row takes input: every row of an inactive table or of a
    // display, only the current row (in its active columns) of an input.
    bool isRowActive() const;
    WColor getBackgroundColor() const;
    WColor getForegroundColor() const;
    // Whether the cell's row shows expanded in a tree view (1) or collapsed
    // (0); -1 for a plain table's cell.
    virtual int getTreeExpanded() const { return -1; }
    // The id of the TreeItem node of the cell's row; -1 for a plain table's
    // cell.
    virtual int getTreeItemId() const { return -1; }
    // The character index under x pixels from the cell's left edge.
    int getCursorPosition(int x) const;

    // Colours of the current palette that every item falls back on.
    static void initStaticColors();
    static WColor ms_WindowColor;
    static WColor ms_TextColor;
    static WColor ms_DisabledTextColor;
    static WColor ms_BaseColor;

private:
    QString traceText(QString const& text) const;

    TablePrivate* m_strategy;
    int m_row;
    int m_column;
    QString m_text;
    QString m_valueText;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QFont m_font;
    QImage m_image;
    QPixmap m_pixmap;
    QString m_imageName;
    QVariant m_checkState;
    WColor m_background;
    WColor m_foreground;
    int m_valueId = -1;
    int m_paintCount = 0;
    QRect m_lastPaintedRect;
    QString m_lastPaintedText;
    QFont m_lastPaintedFont;
    QColor m_lastPaintedBackground;
    bool m_dirty = true;
    bool m_updatePending = false;
    bool m_refreshing = false;
    bool m_decorationIsPixmap = false;
    bool m_summaryItem = false;
    bool m_marked = false;
};

// The item model of a table view. The runtime holds every row; the model
// holds only the buffered window, "bufferSize" rows from "offset", so that
// memory and header work do not grow with the table's size: Qt row = runtime
// row - first buffered row. A window move keeps the items of the rows both
// windows share and tells the views by row removals and insertions, so that
// persistent indexes (editor, current index, selection) follow their rows.
class WTableModel : public QAbstractItemModel {
    Q_OBJECT
public:
    WTableModel(QObject* parent, TablePrivate* strategy, QString const& name);
    ~WTableModel() override;

    // ---- Qt item model --------------------------------------------------------
    QModelIndex index(int row, int column, QModelIndex const& parent = QModelIndex()) const override;
    QModelIndex parent(QModelIndex const& index) const override;
    int rowCount(QModelIndex const& parent = QModelIndex()) const override;
    int columnCount(QModelIndex const& parent = QModelIndex()) const override;
    bool hasChildren(QModelIndex const& parent = QModelIndex()) const override;
    QVariant data(QModelIndex const& index, int role) const override;
    bool setData(QModelIndex const& index, QVariant const& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, QVariant const& value, int role) override;
    Qt::ItemFlags flags(QModelIndex const& index) const override;

    // ---- Rows of the runtime --------------------------------------------------
    // The index of a runtime row and column; invalid outside the window.
    virtual QModelIndex indexForVMRow(int row, int column) const;
    // The runtime row of an index; -1 for an invalid one.
    virtual int getVMRow(QModelIndex const& index) const;
    // The cell item of a runtime row and column; null outside the window.
    virtual WTableItem* getItem(int row, int column) const;
    virtual WTableItem* getItem(QModelIndex const& index) const;
    // The cell's Value node (page row = runtime row - the table's offset).
    Shared<NValue> getValueNode(int row, int column) const;
    Shared<NValue> getValueNode(QModelIndex const& index) const;
    View* getView() const;

    // The rows the runtime holds as the table counts them, max("size",
    // "offset" + "bufferSize"); the window is refitted to the table's
    // current "offset" and "bufferSize" at the same time.
    virtual void checkNewRows(int rows);
    // Refits the window to the table's current "offset" and "bufferSize"
    // without touching the count of rows; the arguments (the window of the
    // previous refresh) only say where the caller stood.
    virtual void updateVisibility(int previousOffset, int previousBufferSize);
    int getVMRowCount() const { return m_vmRowCount; }
    int getFirst() const { return m_first; }
    int getCount() const { return m_count; }
    // Repaints every cell of the window.
    virtual void resetSize();
    virtual void appendColumns(int count);
    // One column more, titled.
    void appendColumn(QString const& title);
    void changeColumnLabel(int column, QString const& text, bool notify);
    Qt::Alignment getHeaderAlignment(int column) const;
    // The header alignment by the names of Qt's Alignment flags, as test
    // scripts read it ("AlignLeft", "AlignHCenter|AlignVCenter"); empty
    // when the header has no alignment of its own.
    QString getHeaderAlignmentString(int column) const;
    // An item that getItem answers for its row and column while it is set,
    // even outside the window (a painted summary cell); null forgets it.
    void setCachedItem(WTableItem* item) { m_cachedItem = item; }
    // The cell's alignment: vertically at the top for text of several
    // lines, else centred; horizontally the decoration's "justify", else
    // right for a "numAlign" column (not a combo box), else left.
    void updateAlignment(WTableItem* item, Decoration const* decoration) const;
    // The index a delegate paints a cached item by; it answers that item's
    // roles only while the item is cached.
    QModelIndex createSummaryIndex(WTableItem const* item) const;
    // The item of a runtime row and column when the model holds one; makes
    // none and leaves the cached item alone.
    WTableItem* findItem(int row, int column) const;
    void emitDataChanged(QModelIndex const& index);
    // Between these, the changes of cells of top-level rows are gathered
    // and announced once, over the rectangle that holds them: a refresh of
    // every buffered cell would otherwise signal each cell to every view
    // and header of the table (four views with frozen columns). Nested
    // batches end with the outermost.
    void beginCellBatch() { ++m_batchDepth; }
    void endCellBatch();
    // The table refilled every buffered cell from its Value just now.
    virtual void bufferedCellsRefilled() {}

    // ---- A drag started from the table ----------------------------------------
    // While a drag runs, the drag's data is the table's own (the runtime's
    // answer), and a removal of the dragged rows (a move) is refused and
    // remembered.
    void setDragIsActive(bool active);
    bool isDragActive() const { return m_dragActive; }
    bool rowsRemovedDuringDrag() const { return m_rowsRemovedDuringDrag; }
    bool removeRows(int row, int count, QModelIndex const& parent = QModelIndex()) override;
    QMimeData* mimeData(QModelIndexList const& indexes) const override;
    // A drop on a table's view; nothing drops on a screen array.
    bool dropMimeData(QMimeData const* data, Qt::DropAction action, int row, int column,
                      QModelIndex const& parent) override;
    // Set while the mouse crosses rows with the button held: no cell is
    // selectable then, so Qt's own handling selects nothing.
    void setSelectionSuspended(bool on) { m_selectionSuspended = on; }
    bool isSelectionSuspended() const { return m_selectionSuspended; }

private:
    void fitWindow(int first, int count);
    void removeFront(int n);
    void removeBack(int n);
    void insertFront(int n);
    void insertBack(int n);
    QString commentOf(int row, int column) const;

    TablePrivate* m_strategy;
    QStringList m_labels;
    // An item is made when a cell is first filled or asked for, so that a
    // large buffer of many columns costs only the cells that are used.
    mutable QVector<QVector<WTableItem*>> m_columns;
    int m_first = 0;
    int m_count = 0;
    int m_vmRowCount = 0;
    mutable WTableItem* m_cachedItem = nullptr;
    bool m_announceHeaderChanges = true;
    bool m_dragActive = false;
    bool m_rowsRemovedDuringDrag = false;
    bool m_selectionSuspended = false;
    int m_batchDepth = 0;
    QRect m_batchCells;
};

#endif
