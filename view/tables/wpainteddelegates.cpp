/*
 * Paints the cells of check box, radio, button, progress bar, slider, picture, label and text edit
 * columns without a live widget in each cell. A paint starts with the buffer check and the
 * background; then the value is drawn by the style from an option kept in the delegate, or from
 * one hidden paint widget that is set to the cell's value and colours and rendered into a pixmap.
 * Labels and text edits also lay one live widget over the cell under the mouse, and mouse moves
 * and model changes put it away. When a real editor opens, setEditorData fills it and then passes
 * on the click that asked for the cell.
 */
#include "view/tables/wpainteddelegates.h"

#include "controller/session/pendinginput.h"
#include "controller/session/view.h"
#include "exe-monitor/foundation/utilities.h"
#include "view/fields/decoration.h"
#include "view/fields/flabel.h"
#include "view/fields/fradiogroup.h"
#include "view/fields/keptclick.h"
#include "view/fields/fripbmp.h"
#include "view/fields/fripbutton.h"
#include "view/fields/ftextedit.h"
#include "view/fields/fwidget.h"
#include "view/fields/ripconfig.h"
#include "view/forms/nvalue.h"
#include "view/tables/abstractitemview.h"
#include "view/tables/ntable.h"
#include "view/tables/tableprivate.h"
#include "view/tables/wtablemodel.h"
#include "view/tree/names.h"
#include "view/tree/styleattributes.h"
#include "view/tree/stylemanager.h"
#include "view/widget/wbuttongroup.h"
#include "view/widget/wlabel.h"
#include "view/widget/wpushbutton.h"
#include "view/widget/wradiobutton.h"
#include "view/widget/wtextedit.h"
#include "view/widget/wtexteditsearch.h"
#include "view/widget/wtexteditwithsearch.h"

#include <QAbstractButton>
#include <QAbstractTextDocumentLayout>
#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>
#include <QTimer>

namespace {

// Made on first use and freed with the application object: a widget must
// not outlive it.
QProgressBar*& progressBarStore()
{
    // Handed out by reference, so that progressBar and freeProgressBar work on the same pointer:
    // one fills it, the other deletes the bar and resets it.
    static QProgressBar* bar = nullptr;
    return bar;
}

void freeProgressBar()
{
    // The pointer is cleared after the delete, so that a later progressBar call would make a new
    // bar instead of returning the freed one.
    delete progressBarStore();
    progressBarStore() = nullptr;
}

NTable* tableOf(TablePrivateItemView const* strategy)
{
    // Null when the strategy is gone or has no table, so callers test the result before they ask
    // for a style or a dialog type.
    return strategy ? strategy->getTable().data() : nullptr;
}

QString valueText(Shared<NValue> const& value)
{
    return value ? value->getAUIValue() : QString();
}

// A value that is not a whole number counts as 0.
int valueNumber(Shared<NValue> const& value)
{
    bool ok = false;
    // For example "12" gives 12, while "12.5" and "abc" give 0.
    int const number = valueText(value).toInt(&ok);
    return ok ? number : 0;
}

// A maximum below the minimum is taken as no range at all and the value passes unchanged, since
// qBound expects its bounds in order. From 0 to 100, 130 becomes 100 and -5 becomes 0; with a
// minimum of 10 and a maximum of 0, 130 stays 130.
int clampInto(int value, int minimum, int maximum)
{
    return maximum < minimum ? value : qBound(minimum, value, maximum);
}

QString decorationAttribute(Shared<Decoration> const& decoration, char const* name)
{
    // Without a decoration the text is null, and a number read from it comes out as 0.
    return decoration ? decoration->getAttribute(name) : QString();
}

// The image of a widget as it would show, without making it a window. Only
// a widget that fills its background (one given the cell's colours) covers
// the cell's own.
QPixmap renderWidget(QWidget* widget)
{
    // A render leaves out the children whose updates are disabled. A paint
    // widget lives in its view's viewport, and a table with frozen columns
    // disables the updates of its whole view's viewport, which its parts
    // cover, and with them those of every widget inside. A paint widget is
    // never shown, only rendered: its children's are turned back on here.
    if (!widget->updatesEnabled()) {
        // The attribute is set directly because setUpdatesEnabled(true) has no effect on a child
        // whose parent still has its updates disabled.
        for (QWidget* const child : widget->findChildren<QWidget*>())
            child->setAttribute(Qt::WA_UpdatesDisabled, false);
    }
    QPixmap pixmap(widget->size());
    // A new pixmap holds undefined pixels. Cleared to transparent, it lets the background already
    // drawn in the cell show wherever the widget paints nothing.
    pixmap.fill(Qt::transparent);
    widget->render(&pixmap, QPoint(), QRegion(), QWidget::DrawChildren);
    return pixmap;
}

// Gives the template the source's palette, text and geometry, so that the
// template, painted in its own state, looks like the source. The window
// flags stay: a hidden widget is grabbed through render.
void copyAbstractButton(QAbstractButton* source, QAbstractButton& target)
{
    target.setPalette(source->palette());
    target.setText(source->text());
    target.setGeometry(source->geometry());
}

// Keeps the order of the children: the radio group's paint matches the button at a position with
// the item at the same position.
QList<Shared<Node>> itemsOf(Shared<Decoration> const& decoration)
{
    QList<Shared<Node>> items;
    if (!decoration)
        return items;
    for (Shared<Node> const& child : decoration->getChildren()) {
        if (child && child->getTag() == NName::NodeItem)
            items << child;
    }
    return items;
}

} // namespace

// ---- WPaintedItemDelegate ---------------------------------------------------------------

WPaintedItemDelegate::WPaintedItemDelegate(TablePrivateItemView* strategy, int column)
    : WItemDelegate(strategy, column)
    , m_paintedColumn(column)
{
}

// The paint widget belongs to this delegate and not to a value, so nobody else frees it. The
// widget goes first, as it is reached through the adapter that is deleted next.
WPaintedItemDelegate::~WPaintedItemDelegate()
{
    if (FWidget* const adapter = m_paintWidget.data()) {
        adapter->deleteWidget();
        delete adapter;
    }
}

// Builds a new font from the properties named here, so others the model's font may carry, such as
// stretch or letter spacing, do not reach the cell. The size is set in a second step: the
// constructor takes whole points only and would lose the fraction of 10.5, and a font sized in
// pixels reports a point size of -1. Without a font role the result is based on the default font.
QFont WPaintedItemDelegate::cellFont(QModelIndex const& index)
{
    QFont const model = index.data(Qt::FontRole).value<QFont>();
    QFont font(model.family(), model.pointSize(), model.weight(), model.style() != QFont::StyleNormal);
    if (model.pointSizeF() > 0)
        font.setPointSizeF(model.pointSizeF());
    else if (model.pixelSize() > 0)
        font.setPixelSize(model.pixelSize());
    font.setUnderline(model.underline());
    font.setStrikeOut(model.strikeOut());
    font.setKerning(model.kerning());
    return font;
}

// The common start of a paint. False tells the caller to draw nothing more. A row outside the
// buffer leaves before anything is drawn; for other cells the background comes before mustPaint
// decides, so a cell whose content is held back still gets its background. A caller that has no
// use for the item passes null, and the others read it only after true.
bool WPaintedItemDelegate::beginPaint(QPainter* painter, QStyleOptionViewItem const& option,
                                      QModelIndex const& index, QStyleOptionViewItem* o, WTableItem** item) const
{
    if (cannotPaint(index))
        return false;
    *o = updatePaintOption(option, index);
    drawBackground(painter, *o, index);
    return mustPaint(index, item);
}

QStyleOptionViewItem WPaintedItemDelegate::updatePaintOption(QStyleOptionViewItem const& option,
                                                             QModelIndex const& index) const
{
    QStyleOptionViewItem o = cellOptions(index, option);
    // The active state chooses between the active and the inactive highlight colours. While a cell
    // is edited the focus may sit in the editor or its parent instead of the table's widget; any
    // of the three counts, so that the selection does not turn pale when an editor opens.
    QPersistentModelIndex const editing = currentEditorIndex();
    TablePrivateItemView* const strategy = getStrategy();
    if (editing.isValid() && strategy) {
        QWidget* const editor = strategy->indexWidget(editing);
        QWidget* const widget = strategy->getWidget();
        if ((editor && (editor->hasFocus() || (editor->parentWidget() && editor->parentWidget()->hasFocus())))
            || (widget && widget->hasFocus()))
            o.state |= QStyle::State_Active;
    }
    // Tested first, because cellFont would replace the option's font with the default one when the
    // model gives none.
    if (index.data(Qt::FontRole).isValid())
        o.font = cellFont(index);
    return o;
}

// Returns the background first and the foreground second, and sets both on the widget if there is
// one. A highlighted cell takes the palette's selection colours, and disabled wins over active: a
// selected cell that is both uses the Disabled group. Other cells take the model's colours, where
// a role without a value gives an invalid colour.
QPair<QColor, QColor> WPaintedItemDelegate::updateHighlightColor(QPalette const& palette, bool highlighted,
                                                                 bool enabled, bool active, QModelIndex const& index,
                                                                 QWidget* widget) const
{
    QColor background;
    QColor foreground;
    if (highlighted) {
        QPalette::ColorGroup const group =
            !enabled ? QPalette::Disabled : active ? QPalette::Active : QPalette::Inactive;
        background = palette.color(group, QPalette::Highlight);
        foreground = palette.color(group, QPalette::HighlightedText);
    } else {
        background = index.data(Qt::BackgroundRole).value<QColor>();
        foreground = index.data(Qt::ForegroundRole).value<QColor>();
    }
    if (widget)
        Utilities::setWidgetForeAndBack(widget, foreground, background, QPalette::All, nullptr);
    return qMakePair(background, foreground);
}

QPair<QColor, QColor> WPaintedItemDelegate::updateHighlightColor(QStyleOptionViewItem const& option,
                                                                 QModelIndex const& index, QWidget* widget) const
{
    // Both conditions are needed: a selected cell keeps the model's colours when the option does
    // not ask for the decoration to be shown selected.
    return updateHighlightColor(option.palette,
                                option.showDecorationSelected && (option.state & QStyle::State_Selected),
                                option.state & QStyle::State_Enabled, option.state & QStyle::State_Active, index,
                                widget);
}

// Makes the paint widget at the first paint that has a value, a decoration and an item view; a
// call that lacks one of them changes nothing and the next paint tries again. Once it is made,
// further calls return at once. Whatever differs from cell to cell must therefore be set by the
// paint methods, or the look of the cell painted before remains.
void WPaintedItemDelegate::checkRenderOneFWidget(Shared<NValue> const& value, Shared<Decoration> const& decoration,
                                                 bool renameChildren) const
{
    if (m_paintWidget || !value || !decoration)
        return;
    TablePrivateItemView* const strategy = getStrategy();
    QAbstractItemView* const view = strategy ? strategy->getItemView() : nullptr;
    if (!view)
        return;
    // The adapter is not the Value's: it reports nothing and is never the
    // cell's editor.
    FWidget* const adapter = decoration->renderOneElement(Shared<FormElement>(value), view->viewport());
    if (!adapter)
        return;
    m_paintWidget = adapter;
    if (QWidget* const widget = adapter->getWidget()) {
        // The widget is a child of the viewport and would lie over the cells if it were shown.
        widget->hide();
        // With the suffix, a lookup by the plain object name does not find the paint widget. Its
        // children get it only on request.
        widget->setObjectName(widget->objectName() + QLatin1String("_FOR_TABLEPAINT"));
        if (renameChildren) {
            for (QWidget* const child : widget->findChildren<QWidget*>())
                child->setObjectName(child->objectName() + QLatin1String("_FOR_TABLEPAINT"));
        }
    }
    decoration->updateFWidget(Shared<FormElement>(value));
    adapter->updateAlignment();
}

QWidget* WPaintedItemDelegate::getPaintWidgetWidget() const
{
    // Null until checkRenderOneFWidget has made the adapter, and when the adapter has no widget.
    // The paints stop there and leave the cell with its background alone.
    return m_paintWidget ? m_paintWidget->getWidget() : nullptr;
}

// The picture is stretched to the cell if the sizes differ. The callers here fix the widget to the
// cell's size first, so it is drawn one to one.
void WPaintedItemDelegate::copyWidget(QWidget* widget, QPainter* painter, QStyleOptionViewItem const& option) const
{
    if (!widget || !painter)
        return;
    QPixmap const pixmap = renderWidget(widget);
    painter->drawPixmap(QRectF(option.rect), pixmap, QRectF(pixmap.rect()));
}

// Names a cell by the row that getVMRow gives and not by the view's row, so that the key stays
// with its data when the window over the data moves and the same view row shows something else.
// The pair -1, -1 stands for no cell.
WPaintedItemDelegate::CellKey WPaintedItemDelegate::keyOf(QModelIndex const& index) const
{
    TablePrivateItemView* const strategy = getStrategy();
    WTableModel* const model = strategy ? strategy->getModel() : nullptr;
    if (!model || !index.isValid())
        return CellKey(-1, -1);
    return CellKey(model->getVMRow(index), index.column());
}

bool WPaintedItemDelegate::isMouseOn(QModelIndex const& index) const
{
    TablePrivateItemView* const strategy = getStrategy();
    if (!strategy || !index.isValid())
        return false;
    // The tracked index only says the mouse is on a cell of the column: a
    // window moved by the runtime remaps it to the row it showed.
    QModelIndex const mouse = strategy->getMouseIndex();
    if (!mouse.isValid() || mouse.column() != index.column())
        return false;
    // The position decides: the view that shows this cell must find the same index under the
    // mouse. In a frozen column that is the view of the part.
    QAbstractItemView* const view = viewOf(index);
    return view && view->indexAt(strategy->getMousePosition()) == index;
}

QAbstractItemView* WPaintedItemDelegate::viewOf(QModelIndex const& index) const
{
    TablePrivateItemView* const strategy = getStrategy();
    QAbstractItemView* view = strategy ? strategy->getItemView() : nullptr;
    if (!view)
        return nullptr;
    // A frozen table shows its edge columns in views of their own.
    if (auto* const own = dynamic_cast<AbstractItemView*>(view)) {
        if (QAbstractItemView* const part = own->getQAIVForIndex(index))
            view = part;
    }
    return view;
}

// Live widgets become children of this viewport, which puts their geometry in the same coordinates
// as the rectangle of a cell's option.
QWidget* WPaintedItemDelegate::viewportOf(QModelIndex const& index) const
{
    QAbstractItemView* const view = viewOf(index);
    return view ? view->viewport() : nullptr;
}

QModelIndex WPaintedItemDelegate::cellUnder(QWidget* overlay) const
{
    // The overlay lies in a viewport, whose parent is the view.
    QWidget* const viewport = overlay ? overlay->parentWidget() : nullptr;
    auto* const view = viewport ? qobject_cast<QAbstractItemView*>(viewport->parentWidget()) : nullptr;
    if (!view || !overlay->isVisible())
        return QModelIndex();
    // A live widget is given the rectangle of its cell, so the cell at its centre is the one it
    // covers now, even if rows have come or gone since it was placed.
    return view->indexAt(overlay->geometry().center());
}

// Called again on each paint of a cell under the mouse, which adds nothing twice: Qt moves a
// filter that is already installed to the front instead of adding it again, and a unique
// connection refuses a duplicate. Being installed last also lets this filter see a mouse move
// before the view does.
void WPaintedItemDelegate::watchForMouseOver(QWidget* viewport) const
{
    TablePrivateItemView* const strategy = getStrategy();
    auto* const self = const_cast<WPaintedItemDelegate*>(this);
    if (viewport)
        viewport->installEventFilter(self);
    WTableModel* const model = strategy ? strategy->getModel() : nullptr;
    if (!model)
        return;
    // The runtime moves the window or changes rows under a resting mouse:
    // the cell under a live widget may show another row now.
    connect(model, &QAbstractItemModel::dataChanged, self, &WPaintedItemDelegate::modelChangedUnderMouse,
            Qt::UniqueConnection);
    connect(model, &QAbstractItemModel::layoutChanged, self, &WPaintedItemDelegate::modelChangedUnderMouse,
            Qt::UniqueConnection);
    connect(model, &QAbstractItemModel::modelReset, self, &WPaintedItemDelegate::modelChangedUnderMouse,
            Qt::UniqueConnection);
    connect(model, &QAbstractItemModel::rowsRemoved, self, &WPaintedItemDelegate::modelChangedUnderMouse,
            Qt::UniqueConnection);
    connect(model, &QAbstractItemModel::rowsInserted, self, &WPaintedItemDelegate::modelChangedUnderMouse,
            Qt::UniqueConnection);
}

void WPaintedItemDelegate::modelChangedUnderMouse()
{
    // Null stands for "no mouse event": the override then looks up the cell that its live widget
    // covers.
    checkMouseOverCell(nullptr);
}

bool WPaintedItemDelegate::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove) {
        // Only the viewport of an item view counts here, not another child of the view. Its move
        // is passed on by returning false, since the view still needs it.
        auto* const view = qobject_cast<QAbstractItemView*>(watched->parent());
        if (view && view->viewport() == watched) {
            // Before the view takes the move: the live widget of the cell
            // left goes, the cell entered is painted with its own.
            QModelIndex const under = view->indexAt(static_cast<QMouseEvent*>(event)->pos());
            checkMouseOverCell(&under);
            return false;
        }
    }
    return WItemDelegate::eventFilter(watched, event);
}

bool WPaintedItemDelegate::findPixmap(QString const& key, QPixmap* pixmap) const
{
    auto const it = m_pixmapCache.constFind(key);
    if (it == m_pixmapCache.constEnd())
        return false;
    *pixmap = it.value();
    return true;
}

void WPaintedItemDelegate::insertPixmap(QString const& key, QPixmap const& pixmap) const
{
    // A full cache is emptied as a whole, with no record of what was used last. This bounds the
    // memory, and cells still in view are simply rendered again at their next paint.
    if (m_pixmapCache.size() >= MaxCachedPixmaps)
        m_pixmapCache.clear();
    m_pixmapCache.insert(key, pixmap);
}

bool WPaintedItemDelegate::styleHighlightsCurrentCell() const
{
    NTable* const table = tableOf(getStrategy());
    View* const view = table ? table->getView() : nullptr;
    // Leaves before any property of the table is looked up when no style names the attribute, as
    // this may be asked often while painting.
    if (!view || view->getStyleManager().attributeCount(SA_highlightCurrentCell) == 0)
        return false;
    QString value = table->getStyleProperty(SA_highlightCurrentRow, nullptr);
    if (value.isNull())
        value = table->getStyleProperty(SA_highlightCurrentCell, nullptr);
    return !Utilities::isSANoLike(value);
}

// takeCellClick hands a click out once, so it is called only when there is a button to replay the
// click on; otherwise the click would be used up for nothing.
void WPaintedItemDelegate::replayClick(QAbstractButton* button, QModelIndex const& index) const
{
    // A click beside the box only picked the row; a press dragged off it is
    // no click.
    if (KeptClick* const click = button ? takeCellClick(index) : nullptr)
        click->replay(button);
}

// ---- Check boxes ------------------------------------------------------------------------

WCheckBoxDelegate::WCheckBoxDelegate(TablePrivateItemView* strategy, int column)
    : WPaintedItemDelegate(strategy, column)
    , m_checkAlignment(Qt::AlignCenter)
{
    // The indicator is measured on a temporary box that is never shown, with the style a new check
    // box gets. Two pixels are added, so an indicator 13 wide gives a check width of 15.
    QCheckBox box;
    QStyleOptionButton option;
    option.initFrom(&box);
    m_checkWidth = box.style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, &box).width() + 2;
}

// Places the box for both the paint and the editor, so that the editor opens where the painted box
// was. A centred box without text in a cell at left 100, 60 wide, with a check width of 15, starts
// at 100 + 30 - 7 = 123; qMax keeps it from starting left of a cell narrower than the box. In all
// other cases it begins at the cell's left edge. Vertically it is centred: top 40, height 20 and a
// hint 16 high give 42.
QRect WCheckBoxDelegate::checkRect(QRect const& cell, QSize const& hint, bool hasText) const
{
    int const top = cell.top() + cell.height() / 2 - hint.height() / 2;
    if (m_checkAlignment == Qt::AlignCenter && !hasText) {
        int const left = qMax(cell.left(), cell.left() + cell.width() / 2 - m_checkWidth / 2);
        return QRect(left, top, m_checkWidth, hint.height());
    }
    return QRect(QPoint(cell.left(), top), hint);
}

void WCheckBoxDelegate::paint(QPainter* painter, QStyleOptionViewItem const& option, QModelIndex const& index) const
{
    QStyleOptionViewItem o;
    WTableItem* item = nullptr;
    if (!beginPaint(painter, option, index, &o, &item))
        return;
    item->countPaint();
    Shared<NValue> const value = getValueNode(index);
    checkRenderOneFWidget(value, getDecoration(-1), false);
    auto* const stamp = qobject_cast<QAbstractButton*>(getPaintWidgetWidget());
    if (!stamp)
        return;
    notePaint(item, o, index, stamp->text());
    QFont const font = cellFont(index);
    stamp->setFont(font);
    bool const hasText = !stamp->text().isEmpty();
    QRect rect;
    if (m_checkAlignment == Qt::AlignCenter && !hasText) {
        // The height comes from the size hint, but the width is cut to the indicator's. The
        // rectangle then covers the box alone, and the mouse further along the cell does not make
        // it look hovered.
        stamp->adjustSize();
        stamp->setFixedSize(stamp->sizeHint());
        stamp->setFixedWidth(m_checkWidth);
        rect = checkRect(o.rect, stamp->sizeHint(), false);
    } else {
        // True is passed for a text and for any other alignment alike, as both put the box at the
        // cell's left edge.
        rect = checkRect(o.rect, stamp->sizeHint(), true);
        stamp->setGeometry(rect);
    }
    TablePrivateItemView* const strategy = getStrategy();
    // isMouseOn is false without a strategy, so the strategy is not read through a null pointer in
    // the second test.
    bool const mouseOver = isMouseOn(index) && rect.contains(strategy->getMousePosition());
    QPair<QColor, QColor> const colours = updateHighlightColor(o, index, stamp);
    int const state = index.data(Qt::CheckStateRole).toInt();
    // Cells that agree in these points share one pixmap. An enabled, checked box that is neither
    // odd nor hovered, 15 by 20 large, starts with "1002", followed by the two colour names and
    // "15x20". Something new that changes the box's look from cell to cell has to join the key, or
    // cells would show each other's picture.
    QString const key = QString::number(stamp->isEnabled() ? 1 : 0)
        + QString::number(value && value->isOdd() ? 1 : 0) + QString::number(mouseOver ? 1 : 0)
        + QString::number(state) + colours.first.name()
        + colours.second.name() + QString::number(rect.width()) + QLatin1Char('x')
        + QString::number(rect.height());
    QPixmap pixmap;
    if (!findPixmap(key, &pixmap)) {
        // A state that is neither unchecked nor checked counts as partly checked.
        Qt::CheckState const wanted =
            state == Qt::Unchecked ? Qt::Unchecked : state == Qt::Checked ? Qt::Checked : Qt::PartiallyChecked;
        QCheckBox* const box = Utilities::getStaticCheckBox(state, mouseOver);
        // The templates get their states once, at the monitor's start.
        if (box->checkState() != wanted)
            Utilities::initStaticCheckBoxes();
        copyAbstractButton(stamp, *box);
        // The pixmap takes the box's size, so the box gets exactly the rectangle it will be drawn
        // into and is not scaled.
        box->setGeometry(rect);
        box->setFont(font);
        pixmap = renderWidget(box);
        insertPixmap(key, pixmap);
    }
    painter->drawPixmap(QRectF(rect), pixmap, QRectF(pixmap.rect()));
}

bool WCheckBoxDelegate::refusesPress(QModelIndex const& index) const
{
    // The row is tested for NodeRipCHECK columns only; a NodeCheckBox column refuses no press
    // here.
    Shared<Decoration> const decoration = getDecoration(-1);
    return decoration && decoration->getTag() == NName::NodeRipCHECK
        && RipConfig::isRowBeyondTable(getValueNode(index).node());
}

void WCheckBoxDelegate::setEditorData(QWidget* editor, QModelIndex const& index) const
{
    auto* const box = qobject_cast<QCheckBox*>(editor);
    QVariant const state = index.data(Qt::CheckStateRole);
    // Without a state of the model's, the adapter's own value stands.
    if (box && state.isValid()) {
        // Filling the editor is no change made by the person, so its signals are held back while
        // the model's state goes in.
        QSignalBlocker const blocker(box);
        box->setCheckState(Qt::CheckState(state.toInt()));
    }
    // Comes after the state is set and the blocker is gone: the click then toggles the model's
    // state, and its signals are heard.
    replayClick(box, index);
}

void WCheckBoxDelegate::updateEditorGeometry(QWidget* editor, QStyleOptionViewItem const& option,
                                             QModelIndex const& index) const
{
    auto* const box = qobject_cast<QAbstractButton*>(editor);
    if (!editor)
        return;
    // An editor that is no button, that has a text or that is not centred fills the cell as the
    // base class lays it out.
    if (m_checkAlignment != Qt::AlignCenter || !box || !box->text().isEmpty()) {
        WItemDelegate::updateEditorGeometry(editor, option, index);
        return;
    }
    editor->adjustSize();
    QRect rect = checkRect(option.rect, editor->sizeHint(), false);
    // The editor never reaches past its cell: a check width of 15 in a cell 10 wide gives an
    // editor 10 wide.
    rect.setWidth(qMin(option.rect.width(), m_checkWidth));
    editor->setGeometry(rect);
}

// ---- Radio groups -----------------------------------------------------------------------

WRadioGroupDelegate::WRadioGroupDelegate(TablePrivateItemView* strategy, int column)
    : WPaintedItemDelegate(strategy, column)
{
}

void WRadioGroupDelegate::paint(QPainter* painter, QStyleOptionViewItem const& option,
                                QModelIndex const& index) const
{
    QStyleOptionViewItem o;
    WTableItem* item = nullptr;
    if (!beginPaint(painter, option, index, &o, &item))
        return;
    Shared<NValue> const value = getValueNode(index);
    Shared<Decoration> const decoration = getDecoration(-1);
    checkRenderOneFWidget(value, decoration, true);
    auto* const stamp = qobject_cast<WButtonGroup*>(getPaintWidgetWidget());
    if (!stamp)
        return;
    stamp->setFixedSize(o.rect.size());
    // An exclusive group refuses to uncheck its checked button. With exclusiveness off, every
    // button takes the state this cell needs, even if none is checked.
    stamp->buttonGroup()->setExclusive(false);
    // A hidden widget is not laid out by itself. The buttons need their places now, because the
    // hover test below compares them with the mouse position.
    Utilities::sendResizeEvents(stamp, true);
    QPair<QColor, QColor> const colours = updateHighlightColor(o, index, stamp);
    QList<QAbstractButton*> const buttons = stamp->buttonGroup()->buttons();
    QList<Shared<Node>> const items = itemsOf(decoration);
    QString const current = valueText(value);
    int const styleState = stamp->property("_q_stylestate").toInt();
    // Where the mouse is in the cell: the stamp stands at the cell's place.
    bool const mouseOn = isMouseOn(index);
    // In the stamp's own coordinates: with the cell at 100, 40 and the mouse at 130, 52 this is
    // 30, 12.
    QPoint const rel = mouseOn ? getStrategy()->getMousePosition() - o.rect.topLeft() : QPoint();
    int hovered = -1;
    QString states;
    for (int i = 0; i < buttons.size(); ++i) {
        QAbstractButton* const button = buttons.at(i);
        // The button belongs to the item at the same position; a button beyond the last item is
        // shown unchecked.
        bool const checked = i < items.size() && items.at(i)->getAttribute(NAttr::Name) == current;
        button->setChecked(checked);
        button->setProperty("_q_stylestate", styleState);
        states += QLatin1Char(checked ? '1' : '0');
        QWidget* const parent = button->parentWidget();
        bool const under = mouseOn && button->rect().contains(parent ? button->mapFrom(parent, rel) : rel);
        // Set for each button and not just for the hovered one, since the stamp keeps what the
        // previous cell left on it.
        button->setAttribute(Qt::WA_UnderMouse, under);
        if (under)
            hovered = i;
    }
    // The slashes keep the number of the hovered button apart from the row of states. An enabled
    // group that is not odd, with no button hovered and the second of three checked, starts with
    // "10/-1/010".
    QString const key = QString::number(stamp->isEnabled() ? 1 : 0)
        + QString::number(value && value->isOdd() ? 1 : 0) + QLatin1Char('/') + QString::number(hovered)
        + QLatin1Char('/') + states + colours.first.name()
        + colours.second.name() + QString::number(o.rect.width()) + QLatin1Char('x')
        + QString::number(o.rect.height());
    QPixmap pixmap;
    if (!findPixmap(key, &pixmap)) {
        stamp->setFont(cellFont(index));
        pixmap = renderWidget(stamp);
        insertPixmap(key, pixmap);
    }
    painter->drawPixmap(o.rect.topLeft(), pixmap);
}

void WRadioGroupDelegate::setEditorData(QWidget* editor, QModelIndex const& index) const
{
    auto* const group = qobject_cast<WButtonGroup*>(editor);
    KeptClick* const click = group ? takeCellClick(index) : nullptr;
    QPoint at;
    Qt::MouseButton mouseButton = Qt::NoButton;
    if (!click || !click->keptPress(at, mouseButton))
        return;
    // The new editor's buttons must have their places before keptButton can find the one under the
    // press.
    Utilities::sendResizeEvents(group, true);
    // The button under the press is clicked, and so picked, once the
    // release lay on it too; between the buttons the press only picked the
    // row. The click means what it means on the field: on the checked
    // button of a nullable group it clears the group. As a live button's
    // animated click, it acts on a timer: by then the cell is the current
    // field and the new editor has applied its value once its buttons
    // settled, which would otherwise put back what the click cleared.
    Shared<NValue> const value = getValueNode(index);
    QPointer<FRadioGroup> const field = value ? qobject_cast<FRadioGroup*>(value->getTableEditor()) : nullptr;
    if (QAbstractButton* const button = click->keptButton(group)) {
        // Without an FRadioGroup to make the pick, the plain replay clicks the button.
        if (!field) {
            click->replay(button);
            return;
        }
        // The callback may run later, when the release has come. The field and the button can be
        // gone by then and are held by guarded pointers, while the value is shared and so stays
        // alive.
        click->replay(button, [field, value](QAbstractButton* clicked) {
            QPointer<WRadioButton> const radio = qobject_cast<WRadioButton*>(clicked);
            if (!field || !radio)
                return;
            // The timer is a child of the field, and the field is also the connection's context:
            // if the field is deleted, the timer goes with it and the pick does not run. That is
            // why only the button is tested again inside.
            auto* const timer = new QTimer(field.data());
            timer->setSingleShot(true);
            QObject::connect(timer, &QTimer::timeout, field.data(), [field, radio, timer, value] {
                timer->deleteLater();
                if (!radio)
                    return;
                field->pick(radio);
                // Reported after the pick, because the replay itself returned before the click had
                // any effect.
                if (View* const view = value->getView())
                    view->pendingInput().grantedClickActedLate(value);
            });
            timer->start(0);
        });
        return;
    }
    // The press lay on no button, so the click is dropped here and cannot act on the editor
    // afterwards.
    click->clear();
}

WRipRADIODelegate::WRipRADIODelegate(TablePrivateItemView* strategy, int column)
    : WRadioGroupDelegate(strategy, column)
{
}

// Like the plain radio group, but the adapter chooses the checked button from the item's text, and
// the stamp is rendered at every paint without a pixmap cache.
void WRipRADIODelegate::paint(QPainter* painter, QStyleOptionViewItem const& option, QModelIndex const& index) const
{
    QStyleOptionViewItem o;
    WTableItem* item = nullptr;
    if (!beginPaint(painter, option, index, &o, &item))
        return;
    Shared<NValue> const value = getValueNode(index);
    checkRenderOneFWidget(value, getDecoration(-1), true);
    auto* const stamp = qobject_cast<WButtonGroup*>(getPaintWidgetWidget());
    if (!stamp)
        return;
    stamp->setFixedSize(o.rect.size());
    // In an exclusive group a plain setChecked(false) does not clear the checked button, hence the
    // setCheckedFreely calls below.
    stamp->buttonGroup()->setExclusive(true);
    Utilities::sendResizeEvents(stamp, true);
    updateHighlightColor(o, index, stamp);
    // The paint widget serves every cell of the column and keeps what the
    // cell before set: each cell shows its own choice alone, none for a
    // value no button has, and is disabled by its own "*" alone. The item
    // keeps the choice a "!" or "*" leaves shown.
    for (QAbstractButton* const button : stamp->buttonGroup()->buttons())
        stamp->setCheckedFreely(button, false);
    getPaintWidget()->updateAttribute(NAttr::Value, item->getValueText());
    stamp->setEnabled(valueText(value) != QLatin1String("*"));
    // Only the button under the mouse in this very cell looks hovered: the
    // paint widget serves every cell of the column.
    bool const mouseOn = isMouseOn(index);
    QPoint const rel = mouseOn ? getStrategy()->getMousePosition() - o.rect.topLeft() : QPoint();
    for (QAbstractButton* const button : stamp->buttonGroup()->buttons()) {
        QWidget* const parent = button->parentWidget();
        QPoint const at = parent ? button->mapFrom(parent, rel) : rel;
        bool const under = mouseOn && button->rect().contains(at);
        // False is set as well, to take away the hover that the cell painted before may have left
        // on this button.
        button->setAttribute(Qt::WA_UnderMouse, under);
        // A hovered radio button takes its hover from a move over it.
        if (under) {
            // The event carries no mouse button, so it can only bring the hover and not press
            // anything.
            QMouseEvent move(QEvent::MouseMove, at, button->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                             Qt::NoModifier);
            QCoreApplication::sendEvent(button, &move);
        }
    }
    copyWidget(stamp, painter, o);
}

// ---- Character-mode bitmaps and buttons ---------------------------------------------------

WRipBMPDelegate::WRipBMPDelegate(TablePrivateItemView* strategy, int column)
    : WPaintedItemDelegate(strategy, column)
{
}

void WRipBMPDelegate::paint(QPainter* painter, QStyleOptionViewItem const& option, QModelIndex const& index) const
{
    QStyleOptionViewItem o;
    WTableItem* item = nullptr;
    if (!beginPaint(painter, option, index, &o, &item))
        return;
    checkRenderOneFWidget(getValueNode(index), getDecoration(-1), false);
    auto* const adapter = qobject_cast<FRipBMP*>(getPaintWidget());
    WPushButton* const button = adapter ? adapter->button() : nullptr;
    if (!button)
        return;
    button->setFixedSize(o.rect.size());
    // The paint widget serves every row: each cell gives it its own picture.
    QPixmap const picture =
        item->isDecorationPixmap() ? item->getPixmap() : QPixmap::fromImage(item->getImage());
    // A cell without a picture sets an empty icon, which removes the picture of the row painted
    // before.
    button->setIcon(QIcon(picture));
    // The icon takes the picture's own size, as a larger picture would be scaled down to the
    // button's icon size.
    if (!picture.isNull())
        button->setIconSize(picture.size());
    updateHighlightColor(o, index, button);
    copyWidget(button, painter, o);
}

void WRipBMPDelegate::setEditorData(QWidget* editor, QModelIndex const& index) const
{
    replayClick(qobject_cast<QAbstractButton*>(editor), index);
}

void WRipBMPDelegate::setModelData(QWidget*, QAbstractItemModel*, QModelIndex const&) const
{
    // A bitmap button has no value to give back: its click is an action.
}

WRipButtonDelegate::WRipButtonDelegate(TablePrivateItemView* strategy, int column)
    : WPaintedItemDelegate(strategy, column)
{
}

void WRipButtonDelegate::paint(QPainter* painter, QStyleOptionViewItem const& option,
                               QModelIndex const& index) const
{
    QStyleOptionViewItem o;
    WTableItem* item = nullptr;
    if (!beginPaint(painter, option, index, &o, &item))
        return;
    TablePrivateItemView* const strategy = getStrategy();
    QWidget* const widget = strategy ? strategy->getWidget() : nullptr;
    // The painter goes on to other cells, so the font set below must not stay on it.
    painter->save();
    m_option.rect = o.rect;
    // The item keeps the label a "!" or "*" leaves shown.
    m_option.text = item->getText();
    m_option.fontMetrics = QFontMetrics(cellFont(index));
    painter->setFont(cellFont(index));
    // The option is kept from one cell to the next, so each flag is set or cleared for every cell.
    // Hover is removed first and comes back only on an enabled button under the mouse.
    m_option.state &= ~QStyle::State_MouseOver;
    if ((widget && !widget->isEnabled()) || valueText(getValueNode(index)) == QLatin1String("*")) {
        m_option.state &= ~QStyle::State_Enabled;
    } else {
        m_option.state |= QStyle::State_Enabled;
        if (isMouseOn(index) && o.rect.contains(strategy->getMousePosition()))
            m_option.state |= QStyle::State_MouseOver;
    }
    QStyle* const style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_PushButton, &m_option, painter, widget);
    painter->restore();
}

void WRipButtonDelegate::setEditorData(QWidget* editor, QModelIndex const& index) const
{
    // The label goes in before the click is replayed, so that the button already shows the cell's
    // text when it acts.
    if (auto* const button = qobject_cast<WPushButton*>(editor))
        button->setText(index.data(Qt::EditRole).toString());
    replayClick(qobject_cast<QAbstractButton*>(editor), index);
}

void WRipButtonDelegate::setModelData(QWidget*, QAbstractItemModel*, QModelIndex const&) const
{
    // A button has no value to give back: its click is an action.
}

// ---- Progress bars and sliders ------------------------------------------------------------

QProgressBar* WProgressBarDelegate::progressBar()
{
    // One bar, never shown, serves all progress bar columns; the paint asks it for its text and
    // whether that is visible. A reference is needed here, because the new bar must land in the
    // store that freeProgressBar empties.
    QProgressBar*& bar = progressBarStore();
    if (!bar) {
        bar = new QProgressBar;
        bar->setObjectName(QStringLiteral("PROGRESS_BAR"));
        qAddPostRoutine(freeProgressBar);
    }
    return bar;
}

WProgressBarDelegate::WProgressBarDelegate(TablePrivateItemView* strategy, int column)
    : WPaintedItemDelegate(strategy, column)
{
    Shared<Decoration> const decoration = getDecoration(-1);
    // The range is read once, when the delegate is made. A missing attribute counts as 0, and with
    // both missing every value is clamped to 0.
    m_option.minimum = decorationAttribute(decoration, NAttr::ValueMin).toInt();
    m_option.maximum = decorationAttribute(decoration, NAttr::ValueMax).toInt();
    m_option.state = QStyle::State_Enabled | QStyle::State_Horizontal;
}

void WProgressBarDelegate::paint(QPainter* painter, QStyleOptionViewItem const& option,
                                 QModelIndex const& index) const
{
    // The same steps in the same order as beginPaint, but with the option as it came in, so the
    // cell's own font and the adjusted active state do not reach the bar.
    if (cannotPaint(index))
        return;
    drawBackground(painter, option, index);
    if (!mustPaint(index, nullptr))
        return;
    TablePrivateItemView* const strategy = getStrategy();
    QWidget* const widget = strategy ? strategy->getWidget() : nullptr;
    // The bar keeps the application's colours, as a bar in a form does.
    m_option.rect = option.rect;
    m_option.fontMetrics = option.fontMetrics;
    // Clamped as the field's bar clamps it.
    m_option.progress = clampInto(valueNumber(getValueNode(index)), m_option.minimum, m_option.maximum);
    m_option.textAlignment = Qt::AlignCenter;
    Shared<Decoration> const decoration = getDecoration(-1);
    QString const visible = decoration ? decoration->getStyleProperty(SA_percentageVisible, nullptr) : QString();
    // No text appears without the style or with a value that means no; "system" leaves the choice
    // to the bar's own setting, and any other value shows it.
    if (visible.isEmpty() || Utilities::isSANoLike(visible)) {
        m_option.text.clear();
        m_option.textVisible = false;
    } else {
        QProgressBar* const bar = progressBar();
        bar->setValue(m_option.progress);
        m_option.text = bar->text();
        m_option.textVisible = visible == QLatin1String("system") ? bar->isTextVisible() : true;
    }
    QStyle* const style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ProgressBar, &m_option, painter, widget);
}

WSliderDelegate::WSliderDelegate(TablePrivateItemView* strategy, int column)
    : WPaintedItemDelegate(strategy, column)
{
    Shared<Decoration> const decoration = getDecoration(-1);
    m_option.minimum = decorationAttribute(decoration, NAttr::ValueMin).toInt();
    m_option.maximum = decorationAttribute(decoration, NAttr::ValueMax).toInt();
    // The one attribute serves as single step, page step and tick distance; a missing one counts
    // as 0.
    int const step = decorationAttribute(decoration, NAttr::Step).toInt();
    m_option.singleStep = step;
    m_option.pageStep = step;
    m_option.tickInterval = step;
    m_option.direction = Qt::LeftToRight;
    m_option.orientation = Qt::Horizontal;
    m_option.tickPosition = QSlider::TicksBelow;
    m_option.state = QStyle::State_Horizontal | QStyle::State_Enabled;
    m_option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle | QStyle::SC_SliderTickmarks;
}

void WSliderDelegate::paint(QPainter* painter, QStyleOptionViewItem const& option, QModelIndex const& index) const
{
    QStyleOptionViewItem o;
    if (!beginPaint(painter, option, index, &o, nullptr))
        return;
    TablePrivateItemView* const strategy = getStrategy();
    QWidget* const widget = strategy ? strategy->getWidget() : nullptr;
    painter->save();
    // The style places the groove's fill and the ticks from the slider's
    // left edge as if it were at 0: the slider is drawn at the origin of a
    // moved painter.
    painter->translate(o.rect.topLeft());
    // The painter's origin is now the cell's corner: a cell 60 by 20 at 100, 40 is drawn into 0,
    // 0, 60 by 20.
    m_option.rect = QRect(QPoint(), o.rect.size());
    // The style draws a value beyond the range at its start; the field's
    // slider holds it at the end it passed.
    int const number = clampInto(valueNumber(getValueNode(index)), m_option.minimum, m_option.maximum);
    m_option.sliderPosition = number;
    m_option.sliderValue = number;
    // The option is reused for every cell, so the look left by a hovered handle has to be removed
    // before the test below.
    m_option.state &= ~QStyle::State_HasFocus;
    QStyle* const style = widget ? widget->style() : QApplication::style();
    // The handle under the mouse takes the focus look, as the field's
    // handle does when it is grabbed.
    if (isMouseOn(index)) {
        // The style works out the handle's place from the option, so this test must follow the
        // rectangle and the position set above. The mouse is moved into the same coordinates,
        // relative to the cell's corner.
        QPoint const at = strategy->getMousePosition() - o.rect.topLeft();
        if (style->hitTestComplexControl(QStyle::CC_Slider, &m_option, at, widget) == QStyle::SC_SliderHandle)
            m_option.state |= QStyle::State_HasFocus;
    }
    style->drawComplexControl(QStyle::CC_Slider, &m_option, painter, widget);
    painter->restore();
}

// ---- Pictures -----------------------------------------------------------------------------

WImageDelegate::WImageDelegate(TablePrivateItemView* strategy)
    : WPaintedItemDelegate(strategy, -1)
{
}

void WImageDelegate::paint(QPainter* painter, QStyleOptionViewItem const& option, QModelIndex const& index) const
{
    QStyleOptionViewItem o;
    WTableItem* item = nullptr;
    if (!beginPaint(painter, option, index, &o, &item))
        return;
    // A cell's picture is a pixmap as it arrived, or an image scaled to
    // the row ("autoScale").
    bool const pixmap = item->isDecorationPixmap() && !item->getPixmap().isNull();
    // A cell without a picture keeps just its background.
    if (!pixmap && item->getImage().isNull())
        return;
    QSize const size = pixmap ? item->getPixmap().size() : item->getImage().size();
    int const cellWidth = o.rect.width();
    int const cellHeight = o.rect.height();
    // A picture that fits is centred: 40 by 16 in a cell of 60 by 20 gets dx 10 and dy 2 and is
    // drawn whole. One that does not fit starts at the left edge and one pixel below the top, and
    // is cut: of 100 by 30 the same cell shows the top left 60 by 18, which leaves one pixel row
    // free above and below.
    int const dx = cellWidth >= size.width() ? (cellWidth - size.width()) / 2 : 0;
    int const dy = cellHeight >= size.height() ? (cellHeight - size.height()) / 2 : 1;
    QPoint const at(o.rect.left() + dx, o.rect.top() + dy);
    QRect const part = QRect(0, 0, cellWidth - dx, cellHeight - 1 - dy) & QRect(QPoint(0, 0), size);
    painter->save();
    if (pixmap)
        painter->drawPixmap(at, item->getPixmap(), part);
    else
        painter->drawImage(at, item->getImage(), part);
    painter->restore();
}

// ---- Labels and text edits ---------------------------------------------------------------

WLabelDelegate::WLabelDelegate(TablePrivateItemView* strategy, int column)
    : WPaintedItemDelegate(strategy, column)
{
}

void WLabelDelegate::paint(QPainter* painter, QStyleOptionViewItem const& option, QModelIndex const& index) const
{
    if (cannotPaint(index))
        return;
    Shared<Decoration> const decoration = getDecoration(-1);
    // Only a label with the "html" text format needs the paint widget. Others are handed over
    // before anything is drawn here, so that the base class paints the cell from the start.
    if (!decoration || decoration->getStyleProperty(SA_textFormat, nullptr) != QLatin1String("html")) {
        WItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem const o = updatePaintOption(option, index);
    drawBackground(painter, o, index);
    if (!mustPaint(index, nullptr))
        return;
    Shared<NValue> const value = getValueNode(index);
    checkRenderOneFWidget(value, decoration, true);
    auto* const stamp = qobject_cast<WLabel*>(getPaintWidgetWidget());
    if (!stamp)
        return;
    updateLabelAttributes(stamp, index, o, value);
    if (isMouseOn(index)) {
        // Makes the live label if needed, but returns without one when the viewport or a label
        // adapter is missing; hence the test that follows.
        checkMouseOverEditor(index);
        if (WLabel* const label = m_mouseOverLabel) {
            // Moved to another cell: the release a link waits for goes to
            // the label first. Left in place while it stays on this cell, as
            // hiding a child in its parent's paint would paint again.
            if (!label->isVisible() || label->geometry() != option.rect || m_mouseOverKey != keyOf(index))
                label->checkHide();
            m_mouseOverKey = keyOf(index);
            updateLabelAttributes(label, index, option, value);
            label->setGeometry(option.rect);
            label->show();
        }
    } else if (m_mouseOverLabel && m_mouseOverLabel->isVisible() && keyOf(index) == m_mouseOverKey) {
        // Reached when this cell is painted without the mouse on it. Comparing the keys keeps the
        // paint of another cell from hiding a label that is still in use.
        m_mouseOverLabel->checkHide();
    }
    // Drawn even under the live label, so the cell is already filled when the label goes away.
    copyWidget(stamp, painter, o);
}

// Makes the live label once, on the first hover, and moves the same one from cell to cell
// afterwards. The paint gives it its text, colours and place.
void WLabelDelegate::checkMouseOverEditor(QModelIndex const& index) const
{
    TablePrivateItemView* const strategy = getStrategy();
    QWidget* const viewport = viewportOf(index);
    auto* const adapter = qobject_cast<FLabel*>(getPaintWidget());
    if (!strategy || !viewport || !adapter)
        return;
    if (!m_mouseOverLabel) {
        auto* const label =
            new WLabel(viewport, QStringLiteral("TABLE_MOUSEOVER_LABEL"), static_cast<FieldHost*>(adapter));
        m_mouseOverLabel = label;
        if (QWidget* const widget = strategy->getWidget()) {
            // The strategy's widget need not have this signal, and a connection by name to a
            // missing one would fail with a warning.
            if (widget->metaObject()->indexOfSignal("viewportLeave()") >= 0)
                connect(widget, SIGNAL(viewportLeave()), label, SLOT(checkHide()));
        }
        // The label is a child of the viewport and can be deleted with it. The slot then forgets
        // the pointer, and the next hover makes a new label.
        connect(label, &QObject::destroyed, this, &WLabelDelegate::mouseOverEditorDestroyed);
        strategy->doConnectionsForDelegate(this);
        label->checkHide();
        label->setTextFormat(Qt::RichText);
        label->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
        label->setOpenExternalLinks(true);
    }
    // Needed when the mouse passes between a frozen column's view and another. Qt hides a widget
    // that gets a new parent, so the paint finds it hidden and sets it up again.
    if (m_mouseOverLabel->parentWidget() != viewport)
        m_mouseOverLabel->setParent(viewport);
    watchForMouseOver(viewport);
}

void WLabelDelegate::checkMouseOverCell(QModelIndex const* underMouse) const
{
    WLabel* const label = m_mouseOverLabel;
    if (!label || !label->isVisible())
        return;
    // Keys are compared instead of indexes, because the same index may show another row after the
    // window moved. An invalid index gives the key of no cell, which hides the label too.
    QModelIndex const cell = underMouse ? *underMouse : cellUnder(label);
    if (keyOf(cell) != m_mouseOverKey)
        label->checkHide();
}

void WLabelDelegate::refreshMouseOverEditorHighlight(QModelIndex const& index)
{
    TablePrivateItemView* const strategy = getStrategy();
    QWidget* const widget = strategy ? strategy->getWidget() : nullptr;
    if (!m_mouseOverLabel || !widget || !index.isValid() || !index.model())
        return;
    // Passing false keeps the model's colours on the label. The index given only names the row;
    // the colours come from this delegate's column in it.
    updateHighlightColor(widget->palette(), false, widget->isEnabled(), widget->hasFocus(),
                         index.model()->index(index.row(), paintedColumn()), m_mouseOverLabel);
}

void WLabelDelegate::mouseOverEditorDestroyed()
{
    m_mouseOverLabel = nullptr;
}

// Serves the paint widget and the live label alike, so that the cell looks the same with the mouse
// on it or away.
void WLabelDelegate::updateLabelAttributes(WLabel* label, QModelIndex const& index,
                                           QStyleOptionViewItem const& option, Shared<NValue> const& value) const
{
    if (!label)
        return;
    label->setFixedSize(option.rect.size());
    label->setText(valueText(value));
    label->setFont(cellFont(index));
    updateHighlightColor(option, index, label);
}

WTextEditDelegate::WTextEditDelegate(TablePrivateItemView* strategy, int column)
    : WPaintedItemDelegate(strategy, column)
{
}

void WTextEditDelegate::paint(QPainter* painter, QStyleOptionViewItem const& option,
                              QModelIndex const& index) const
{
    QStyleOptionViewItem o;
    if (!beginPaint(painter, option, index, &o, nullptr))
        return;
    Shared<NValue> const value = getValueNode(index);
    Shared<Decoration> const decoration = getDecoration(-1);
    checkRenderOneFWidget(value, decoration, true);
    auto* const stamp = qobject_cast<WTextEditWithSearch*>(getPaintWidgetWidget());
    if (!stamp)
        return;
    updateTextEditAttributes(stamp, index, o, decoration, value);
    CellKey const key = keyOf(index);
    // A cell that can be edited gets no live text here; its text is reached through the real
    // editor.
    if (isMouseOn(index) && isReadOnlyCell()) {
        checkMouseOverEditor(index);
        WTextEditWithSearch* const editor = m_mouseOverEditor;
        // Set up only when it comes to this cell: the text set again would
        // lose the scroll and the selection made in it. Hiding it saves its
        // scroll under the cell it lay over.
        if (editor && (!editor->isVisible() || m_mouseOverKey != key || editor->geometry() != option.rect)) {
            editor->hide();
            // Must stay after the hide above: the hide event saves the scroll under the key held
            // at that moment, and with the new key it would be stored for the wrong cell.
            m_mouseOverKey = key;
            editor->setGeometry(option.rect);
            updateTextEditAttributes(editor, index, option, decoration, value);
            editor->show();
            editor->raise();
            // The scroll was set with the other attributes already; it is set again once the
            // editor is shown and raised in its final place.
            scrollTo(editor, m_scrollMemory.value(key));
        }
    } else if (m_mouseOverEditor && m_mouseOverEditor->isVisible()) {
        // Only the cell it lies over, or a mouse gone from the column, puts
        // it away: other cells of the column are painted meanwhile too.
        TablePrivateItemView* const strategy = getStrategy();
        QModelIndex const mouse = strategy ? strategy->getMouseIndex() : QModelIndex();
        if (key == m_mouseOverKey || !mouse.isValid() || mouse.column() != index.column())
            m_mouseOverEditor->hide();
    }
    copyWidget(stamp, painter, o);
}

// In a display array every cell counts as read-only, whatever its field says. Elsewhere the paint
// widget's adapter decides, and without an adapter the answer is no.
bool WTextEditDelegate::isReadOnlyCell() const
{
    NTable* const table = tableOf(getStrategy());
    if (table && table->getDialogType() == NEnum::DisplayArray)
        return true;
    FWidget* const adapter = getPaintWidget();
    return adapter && adapter->isReadOnly();
}

void WTextEditDelegate::checkMouseOverCell(QModelIndex const* underMouse) const
{
    WTextEditWithSearch* const editor = m_mouseOverEditor;
    if (!editor || !editor->isVisible())
        return;
    QModelIndex const cell = underMouse ? *underMouse : cellUnder(editor);
    if (keyOf(cell) != m_mouseOverKey)
        editor->hide();
}

void WTextEditDelegate::scrollTo(WTextEditWithSearch* editor, ScrollValues const& values) const
{
    WTextEdit* const text = editor ? editor->textEdit() : nullptr;
    if (!text)
        return;
    // A hidden widget is laid out at its fixed size only once asked to;
    // before that its bars have no range to hold the values.
    Utilities::sendResizeEvents(editor, true);
    // Laying the document out gives the bars their range.
    if (QAbstractTextDocumentLayout* const layout = text->document()->documentLayout())
        layout->documentSize();
    // The bars hold a value within their range, so a position remembered from a longer text ends
    // at the end of the shorter one.
    text->verticalScrollBar()->setValue(values.vertical);
    text->horizontalScrollBar()->setValue(values.horizontal);
}

void WTextEditDelegate::checkMouseOverEditor(QModelIndex const& index) const
{
    TablePrivateItemView* const strategy = getStrategy();
    QWidget* const viewport = viewportOf(index);
    auto* const adapter = qobject_cast<FTextEdit*>(getPaintWidget());
    if (!strategy || !viewport || !adapter)
        return;
    if (!m_mouseOverEditor) {
        auto* const editor = new WTextEditWithSearch(viewport, QStringLiteral("TABLE_MOUSEOVER_TEXTEDIT"),
                                                     static_cast<TextEditHost*>(adapter));
        m_mouseOverEditor = editor;
        auto* const self = const_cast<WTextEditDelegate*>(this);
        // Two filters are needed: the hide event arrives at the editor, while mouse moves over the
        // text arrive at the inner text's viewport.
        editor->installEventFilter(self);
        if (WTextEdit* const text = editor->textEdit()) {
            text->viewport()->installEventFilter(self);
            text->setFrameStyle(0);
        }
        connect(editor, &QObject::destroyed, this, &WTextEditDelegate::mouseOverEditorDestroyed);
        if (QWidget* const widget = strategy->getWidget()) {
            if (widget->metaObject()->indexOfSignal("viewportLeave()") >= 0)
                connect(widget, SIGNAL(viewportLeave()), editor, SLOT(hide()));
        }
        strategy->doConnectionsForDelegate(this);
        editor->hide();
        editor->setFrameStyle(0);
    }
    // A new parent hides the editor, which makes the paint set it up again in the other view.
    if (m_mouseOverEditor->parentWidget() != viewport)
        m_mouseOverEditor->setParent(viewport);
    watchForMouseOver(viewport);
}

void WTextEditDelegate::saveMouseOverEditorAttributes() const
{
    WTextEdit* const text = m_mouseOverEditor ? m_mouseOverEditor->textEdit() : nullptr;
    // A negative row means that the editor has not lain over a cell yet, so there is nothing to
    // remember the scroll for.
    if (!text || m_mouseOverKey.first < 0)
        return;
    ScrollValues values;
    values.vertical = text->verticalScrollBar()->value();
    values.horizontal = text->horizontalScrollBar()->value();
    // A cell back at its start is taken out of the memory, which so holds scrolled cells only.
    if (values.vertical == 0 && values.horizontal == 0)
        m_scrollMemory.remove(m_mouseOverKey);
    else
        m_scrollMemory.insert(m_mouseOverKey, values);
}

void WTextEditDelegate::refreshMouseOverEditorHighlight(QModelIndex const& index)
{
    TablePrivateItemView* const strategy = getStrategy();
    QWidget* const widget = strategy ? strategy->getWidget() : nullptr;
    WTableModel* const model = strategy ? strategy->getModel() : nullptr;
    if (!m_mouseOverEditor || !m_mouseOverEditor->isVisible() || !widget || !model || !index.isValid())
        return;
    // The selection colours belong to the current row only; the live text
    // edit over another row keeps that row's colours.
    QModelIndex const cell = model->indexForVMRow(m_mouseOverKey.first, paintedColumn());
    updateHighlightColor(widget->palette(), cell.isValid() && cell.row() == index.row(), widget->isEnabled(),
                         widget->hasFocus(), cell.isValid() ? cell : model->index(index.row(), paintedColumn()),
                         m_mouseOverEditor);
}

void WTextEditDelegate::mouseOverEditorDestroyed()
{
    m_mouseOverEditor = nullptr;
}

bool WTextEditDelegate::eventFilter(QObject* watched, QEvent* event)
{
    WTextEditWithSearch* const editor = m_mouseOverEditor;
    if (editor && watched == editor) {
        // However it goes away (the mouse left the table, another cell took
        // it), its scroll is kept for the cell it lay over.
        if (event->type() == QEvent::Hide)
            saveMouseOverEditorAttributes();
        // Events of the live editor and its text do not reach the base filter, which deals with
        // the editors of cells.
        return false;
    }
    WTextEdit* const text = editor ? editor->textEdit() : nullptr;
    if (text && watched == text->viewport()) {
        if (event->type() != QEvent::MouseMove)
            return false;
        auto* const move = static_cast<QMouseEvent*>(event);
        NTable* const table = tableOf(getStrategy());
        QWidget* const parent = editor->parentWidget();
        // Only a drag with the left button over a display array is passed to the table; in all
        // other cases the text keeps the move, so that it can be selected.
        if (!(move->buttons() & Qt::LeftButton) || !table || table->getDialogType() != NEnum::DisplayArray
            || !parent)
            return false;
        // The drag selects rows of the table, as over any other cell.
        QPoint const at = parent->mapFromGlobal(move->globalPos());
        QMouseEvent forwarded(QEvent::MouseMove, at, move->globalPos(), move->button(), move->buttons(),
                              move->modifiers());
        // The parent is the table's viewport, which this delegate watches too: the sent move also
        // hides the editor once the drag has left its cell. Returning true afterwards keeps the
        // text from selecting along with the table.
        QCoreApplication::sendEvent(parent, &forwarded);
        return true;
    }
    return WPaintedItemDelegate::eventFilter(watched, event);
}

void WTextEditDelegate::updateTextEditAttributes(WTextEditWithSearch* editor, QModelIndex const& index,
                                                 QStyleOptionViewItem const& option,
                                                 Shared<Decoration> const& decoration,
                                                 Shared<NValue> const& value) const
{
    WTextEdit* const text = editor ? editor->textEdit() : nullptr;
    if (!text)
        return;
    editor->setFixedSize(option.rect.size());
    // Enabled but read-only, so that the text can be scrolled and selected without being changed.
    // The search bar is switched off and closed, as it would take room from the text.
    editor->setEnabled(true);
    text->setReadOnly(true);
    if (WTextEditSearch* const search = editor->searchBar()) {
        search->setEnabled(false);
        editor->closeSearch();
    }
    text->setText(valueText(value));
    text->setFont(cellFont(index));
    QString const bars = decorationAttribute(decoration, NAttr::ScrollBars);
    // "both" turns on each bar. A missing or unknown value turns both off, and the text can then
    // be moved without visible bars.
    bool const horizontal = bars == QLatin1String("horizontal") || bars == QLatin1String("both");
    bool const vertical = bars == QLatin1String("vertical") || bars == QLatin1String("both");
    text->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    text->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    updateHighlightColor(option, index, editor);
    // Last, because the range of the bars depends on the size, text, font and bar policies set
    // above. The paint widget gets the remembered scroll as well, so a cell goes on showing the
    // part scrolled to after the live editor has gone.
    scrollTo(editor, m_scrollMemory.value(keyOf(index)));
}

void WTextEditDelegate::setEditorData(QWidget* editor, QModelIndex const& index) const
{
    auto* const container = qobject_cast<WTextEditWithSearch*>(editor);
    WTextEdit* const text = container ? container->textEdit() : qobject_cast<WTextEdit*>(editor);
    if (text) {
        // Only the text's signals are held back, and only while it is filled, so that this does
        // not count as typing.
        QSignalBlocker const blocker(text);
        text->setText(index.data(Qt::EditRole).toString());
    }
    // Posted after the text is in, so that the press puts the caret into the cell's own text.
    postMousePressEventFromView(editor);
}

void WTextEditDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, QModelIndex const& index) const
{
    auto* const container = qobject_cast<WTextEditWithSearch*>(editor);
    WTextEdit* const text = container ? container->textEdit() : qobject_cast<WTextEdit*>(editor);
    // An editor without a text edit leaves the model as it was.
    if (text && model)
        model->setData(index, text->text(), Qt::EditRole);
}

// ---- The delegate of a kind ---------------------------------------------------------------

WItemDelegate* createPaintedItemDelegate(char const* tag, TablePrivateItemView* strategy, int column)
{
    if (tag == NName::NodeCheckBox || tag == NName::NodeRipCHECK)
        return new WCheckBoxDelegate(strategy, column);
    if (tag == NName::NodeRadioGroup)
        return new WRadioGroupDelegate(strategy, column);
    if (tag == NName::NodeRipRADIO)
        return new WRipRADIODelegate(strategy, column);
    if (tag == NName::NodeProgressBar)
        return new WProgressBarDelegate(strategy, column);
    if (tag == NName::NodeSlider)
        return new WSliderDelegate(strategy, column);
    if (tag == NName::NodeRipBUTTON)
        return new WRipButtonDelegate(strategy, column);
    if (tag == NName::NodeRipBMP)
        return new WRipBMPDelegate(strategy, column);
    // The picture delegate is made without the column and hands -1 to its base, so its code cannot
    // rely on paintedColumn.
    if (tag == NName::NodeImage)
        return new WImageDelegate(strategy);
    if (tag == NName::NodeLabel)
        return new WLabelDelegate(strategy, column);
    if (tag == NName::NodeTextEdit)
        return new WTextEditDelegate(strategy, column);
    // Null says that this kind has no painted delegate here, so the caller has to be ready for it
    // and use another.
    return nullptr;
}

#include "moc_wpainteddelegates.cpp"
