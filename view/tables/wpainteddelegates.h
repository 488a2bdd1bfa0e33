#ifndef ZEL_WPAINTEDDELEGATES_H
#define ZEL_WPAINTEDDELEGATES_H

#include "view/fields/fwidget.h"
#include "view/tables/witemdelegate.h"

#include <QHash>
#include <QPair>
#include <QPixmap>
#include <QPointer>
#include <QStyleOption>

class QAbstractButton;
class QProgressBar;
class WLabel;
class WTextEdit;
class WTextEditWithSearch;

// The delegates of the columns whose cells look like their field widgets:
// check boxes, radio groups, progress bars, sliders, character-mode buttons
// and pictures. No cell holds a widget. A cell is painted either by the
// style from an option the delegate keeps, or from the image of one hidden
// field widget per column (the paint widget), set up for each cell in turn;
// images that many cells share are kept under a key of everything that
// changes them.
class WPaintedItemDelegate : public WItemDelegate {
    Q_OBJECT
public:
    WPaintedItemDelegate(TablePrivateItemView* strategy, int column);
    ~WPaintedItemDelegate() override;

    // A cache holds at most this many images; a full one starts afresh, as
    // the states of a column are few and a colour per row is not.
    static int const MaxCachedPixmaps = 256;

    // The cell option with the cell's font, rebuilt so that the painter
    // does not inherit a resolve mask from the model's font, and marked
    // active while the cell editor or the view has the focus.
    QStyleOptionViewItem updatePaintOption(QStyleOptionViewItem const& option, QModelIndex const& index) const;
    // The start every painted cell shares: the cell's options into `o`, its
    // background drawn; false when the cell is not to be painted further.
    bool beginPaint(QPainter* painter, QStyleOptionViewItem const& option, QModelIndex const& index,
                    QStyleOptionViewItem* o, WTableItem** item) const;
    // Colours a widget as the cell: the selection colours of the palette's
    // group when highlighted, else the cell's own colours. Answers
    // (background, foreground); either may be invalid.
    QPair<QColor, QColor> updateHighlightColor(QPalette const& palette, bool highlighted, bool enabled, bool active,
                                               QModelIndex const& index, QWidget* widget) const;
    // Makes the column's paint widget once: the decoration's field adapter
    // over the view's viewport, hidden, with the column's attributes.
    void checkRenderOneFWidget(Shared<NValue> const& value, Shared<Decoration> const& decoration,
                               bool renameChildren) const;
    FWidget* getPaintWidget() const { return m_paintWidget.data(); }
    QWidget* getPaintWidgetWidget() const;
    // Paints the widget's image scaled into the option's rectangle.
    void copyWidget(QWidget* widget, QPainter* painter, QStyleOptionViewItem const& option) const;
    int cachedPixmapCount() const { return m_pixmapCache.size(); }

    // The cell's font as the model gives it, rebuilt field by field.
    static QFont cellFont(QModelIndex const& index);

protected:
    // A runtime row and a column.
    using CellKey = QPair<int, int>;
    CellKey keyOf(QModelIndex const& index) const;
    // Whether the mouse rests on this cell: the cell under the mouse's
    // place, which a window moved by the runtime does not move along.
    bool isMouseOn(QModelIndex const& index) const;
    // The (sub-)view that shows a cell, and its viewport.
    QAbstractItemView* viewOf(QModelIndex const& index) const;
    QWidget* viewportOf(QModelIndex const& index) const;
    // The cell a widget laid over the cells lies on; invalid when none.
    QModelIndex cellUnder(QWidget* overlay) const;
    // Lets a live widget over a cell follow the viewport's mouse moves and
    // the model's changes (checkMouseOverCell).
    void watchForMouseOver(QWidget* viewport) const;
    // Puts the live widget away once the mouse left its cell (the cell
    // under the mouse, invalid beside the cells), or, on a change of the
    // model (null), once its place shows another row.
    virtual void checkMouseOverCell(QModelIndex const* underMouse) const { Q_UNUSED(underMouse) }
    bool eventFilter(QObject* watched, QEvent* event) override;
    void modelChangedUnderMouse();
    int paintedColumn() const { return m_paintedColumn; }
    // The highlight colours of a widget-image cell: those of the option.
    QPair<QColor, QColor> updateHighlightColor(QStyleOptionViewItem const& option, QModelIndex const& index,
                                               QWidget* widget) const;
    bool findPixmap(QString const& key, QPixmap* pixmap) const;
    void insertPixmap(QString const& key, QPixmap const& pixmap) const;
    // The style-driven highlight of the current cell: only once a style
    // names "highlightCurrentCell", and then unless the table's style says
    // no.
    bool styleHighlightsCurrentCell() const;
    // The click that asked the runtime for the cell clicks the button the
    // cell opened once the runtime made it current, as a field replays it
    // (the release went to the view long ago). Once: the editor takes its
    // data again on changes.
    void replayClick(QAbstractButton* button, QModelIndex const& index) const;

private:
    int m_paintedColumn;
    // The paint widget belongs to the delegate; its widget lives in the
    // viewport and may go first.
    mutable QPointer<FWidget> m_paintWidget;
    mutable QHash<QString, QPixmap> m_pixmapCache;
};

class WCheckBoxDelegate : public WPaintedItemDelegate {
    Q_OBJECT
public:
    WCheckBoxDelegate(TablePrivateItemView* strategy, int column);

    bool highlightCurrentCell() const override { return styleHighlightsCurrentCell(); }
    // A display array's box only answers the mouse once it is an editor.
    bool canHaveMouseOver(bool displayArray) const override { return !displayArray; }
    // A character-mode box answers no press on a row past the table's data.
    bool refusesPress(QModelIndex const& index) const override;
    void paint(QPainter* painter, QStyleOptionViewItem const& option, QModelIndex const& index) const override;
    // The model's check state, then the click that asked for the cell, so
    // that the first click toggles the box.
    void setEditorData(QWidget* editor, QModelIndex const& index) const override;
    void updateEditorGeometry(QWidget* editor, QStyleOptionViewItem const& option,
                              QModelIndex const& index) const override;

    int checkWidth() const { return m_checkWidth; }
    // Where the box goes in a cell: a box without text is centred, one
    // with a text starts at the cell's left edge.
    QRect checkRect(QRect const& cell, QSize const& hint, bool hasText) const;

private:
    int m_checkAlignment;
    int m_checkWidth;
};

class WRadioGroupDelegate : public WPaintedItemDelegate {
    Q_OBJECT
public:
    WRadioGroupDelegate(TablePrivateItemView* strategy, int column);

    bool highlightCurrentCell() const override { return styleHighlightsCurrentCell(); }
    bool canHaveMouseOver(bool displayArray) const override { return !displayArray; }
    void paint(QPainter* painter, QStyleOptionViewItem const& option, QModelIndex const& index) const override;
    // The buttons are laid out for the cell before the click that opened
    // the editor reaches the one under it.
    void setEditorData(QWidget* editor, QModelIndex const& index) const override;
};

// Character-mode radio groups: not cached, their buttons change with the
// value through the field adapter itself.
class WRipRADIODelegate : public WRadioGroupDelegate {
    Q_OBJECT
public:
    WRipRADIODelegate(TablePrivateItemView* strategy, int column);
    void paint(QPainter* painter, QStyleOptionViewItem const& option, QModelIndex const& index) const override;
};

class WRipBMPDelegate : public WPaintedItemDelegate {
    Q_OBJECT
public:
    WRipBMPDelegate(TablePrivateItemView* strategy, int column);
    // A press in a display array clicks the button, as in an input array.
    bool isEditableInDisplayArray() const override { return true; }
    void paint(QPainter* painter, QStyleOptionViewItem const& option, QModelIndex const& index) const override;
    void setEditorData(QWidget* editor, QModelIndex const& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, QModelIndex const& index) const override;
};

class WProgressBarDelegate : public WPaintedItemDelegate {
    Q_OBJECT
public:
    WProgressBarDelegate(TablePrivateItemView* strategy, int column);
    void paint(QPainter* painter, QStyleOptionViewItem const& option, QModelIndex const& index) const override;

    // The bar that formats the percentage text of every progress cell.
    static QProgressBar* progressBar();

private:
    mutable QStyleOptionProgressBar m_option;
};

class WSliderDelegate : public WPaintedItemDelegate {
    Q_OBJECT
public:
    WSliderDelegate(TablePrivateItemView* strategy, int column);
    bool highlightCurrentCell() const override { return styleHighlightsCurrentCell(); }
    bool canHaveMouseOver(bool displayArray) const override { return !displayArray; }
    void paint(QPainter* painter, QStyleOptionViewItem const& option, QModelIndex const& index) const override;

private:
    mutable QStyleOptionSlider m_option;
};

class WRipButtonDelegate : public WPaintedItemDelegate {
    Q_OBJECT
public:
    WRipButtonDelegate(TablePrivateItemView* strategy, int column);
    bool canHaveMouseOver(bool) const override { return true; }
    bool isEditableInDisplayArray() const override { return true; }
    void paint(QPainter* painter, QStyleOptionViewItem const& option, QModelIndex const& index) const override;
    void setEditorData(QWidget* editor, QModelIndex const& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, QModelIndex const& index) const override;

private:
    mutable QStyleOptionButton m_option;
};

// Image cells show the cell's own picture, centred, clipped to the cell.
class WImageDelegate : public WPaintedItemDelegate {
    Q_OBJECT
public:
    explicit WImageDelegate(TablePrivateItemView* strategy);
    bool drawInitially() const override { return true; }
    void paint(QPainter* painter, QStyleOptionViewItem const& option, QModelIndex const& index) const override;
};

// Label cells read as text; an "html" label is painted from a hidden label,
// so that its markup shows as in a form. A live label is laid over the
// "html" cell under the mouse, so that its links can be clicked.
class WLabelDelegate : public WPaintedItemDelegate {
    Q_OBJECT
public:
    WLabelDelegate(TablePrivateItemView* strategy, int column);
    bool drawInitially() const override { return true; }
    bool canHaveMouseOver(bool) const override { return true; }
    void paint(QPainter* painter, QStyleOptionViewItem const& option, QModelIndex const& index) const override;
    void updateLabelAttributes(WLabel* label, QModelIndex const& index, QStyleOptionViewItem const& option,
                               Shared<NValue> const& value) const;
    // Makes the live label on the first hover and moves it into the
    // viewport of the cell's view.
    void checkMouseOverEditor(QModelIndex const& index) const;
    // Null until the first hover, and once Qt destroyed it.
    WLabel* mouseOverLabel() const { return m_mouseOverLabel; }

protected:
    void checkMouseOverCell(QModelIndex const* underMouse) const override;

public slots:
    // The live label takes the cell's own colours.
    void refreshMouseOverEditorHighlight(QModelIndex const& index);
    void mouseOverEditorDestroyed();

private:
    // A child of the viewport: Qt's parent tree owns it.
    mutable WLabel* m_mouseOverLabel = nullptr;
    mutable CellKey m_mouseOverKey = CellKey(-1, -1);
};

// Text-edit cells are painted from a hidden, read-only text edit, with the
// column's scroll bars, scrolled where the cell was left. A live text edit
// is laid over the read-only cell under the mouse, so that its text can be
// scrolled and selected; where it was scrolled is kept per runtime row and
// column, as the model's rows move with the table's window.
class WTextEditDelegate : public WPaintedItemDelegate {
    Q_OBJECT
public:
    // The vertical and horizontal scroll-bar values of a cell.
    struct ScrollValues {
        int vertical = 0;
        int horizontal = 0;
    };
    WTextEditDelegate(TablePrivateItemView* strategy, int column);
    bool canHaveMouseOver(bool) const override { return true; }
    bool editsText() const override { return true; }
    void paint(QPainter* painter, QStyleOptionViewItem const& option, QModelIndex const& index) const override;
    // The model's text, then the click that opened the editor.
    void setEditorData(QWidget* editor, QModelIndex const& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, QModelIndex const& index) const override;
    void updateTextEditAttributes(WTextEditWithSearch* editor, QModelIndex const& index,
                                  QStyleOptionViewItem const& option, Shared<Decoration> const& decoration,
                                  Shared<NValue> const& value) const;
    // Makes the live text edit on the first hover and moves it into the
    // viewport of the cell's view.
    void checkMouseOverEditor(QModelIndex const& index) const;
    // Keeps where the live text edit was scrolled, under the cell it was
    // laid over; a cell left at the top is forgotten.
    void saveMouseOverEditorAttributes() const;
    WTextEditWithSearch* mouseOverEditor() const { return m_mouseOverEditor; }
    // The remembered scroll of a runtime row and column; 0, 0 when none.
    ScrollValues scrollValues(int runtimeRow, int column) const
    {
        return m_scrollMemory.value(CellKey(runtimeRow, column));
    }
    int scrollMemorySize() const { return m_scrollMemory.size(); }

public slots:
    // The live text edit takes the selection colours.
    void refreshMouseOverEditorHighlight(QModelIndex const& index);
    void mouseOverEditorDestroyed();

protected:
    // In a display array a drag over the live text edit selects rows, not
    // text.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void checkMouseOverCell(QModelIndex const* underMouse) const override;

private:
    bool isReadOnlyCell() const;
    // Scrolls a text edit laid out at its fixed size.
    void scrollTo(WTextEditWithSearch* editor, ScrollValues const& values) const;

    // A child of the viewport: Qt's parent tree owns it.
    mutable WTextEditWithSearch* m_mouseOverEditor = nullptr;
    // The cell the live text edit lies over: a window move by the runtime
    // puts another row under it, and its scroll is not that row's.
    mutable CellKey m_mouseOverKey = CellKey(-1, -1);
    mutable QHash<CellKey, ScrollValues> m_scrollMemory;
};

// The delegate of a painted kind of column (check box, radio group,
// progress bar, slider, character-mode button, bitmap and radio group,
// image, label, text edit); null for the other kinds.
WItemDelegate* createPaintedItemDelegate(char const* tag, TablePrivateItemView* strategy, int column);

#endif
