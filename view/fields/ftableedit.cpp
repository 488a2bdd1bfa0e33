/*
 * Serves one table cell, which has no widget of its own: text, picture, colours and font live in a
 * WTableItem that cellItem looks up through the table strategy and the column. Runtime updates
 * become text, check state, picture or alignment on that item. A picture takes two steps, the
 * request in setWTableItemImageInt and the delivery in setPixmap, linked by m_requestedName. The
 * getters at the end report the state of the item, its model or the table widget, and give an
 * empty string, 0, -1 or false when what they read is absent.
 */
#include "view/fields/ftableedit.h"

#include "controller/images/pixmapfactory.h"
#include "controller/session/view.h"
#include "view/fields/decoration.h"
#include "view/fields/ripconfig.h"
#include "view/forms/nvalue.h"
#include "view/tables/ntable.h"
#include "view/tables/tableprivate.h"
#include "view/tables/wtablemodel.h"
#include "view/tree/names.h"
#include "view/widget/wcolor.h"

#include <QItemSelectionModel>
#include <QPalette>
#include <QStyle>
#include <QWidget>

namespace {

QString objectNameOf(Shared<FormElement> const& value)
{
    // A value that is not an NValue gets the bare suffix; one named "f1" gives "f1_TableItem".
    auto* const cell = dynamic_cast<NValue*>(value.node());
    return (cell ? cell->getExplicitName() : QString()) + QLatin1String("_TableItem");
}

} // namespace

// The base is given the table's widget, shared by the table's cells, or null without a strategy.
FTableEdit::FTableEdit(View* view, Shared<FormElement> const& value, Shared<Decoration> const& decoration,
                       TablePrivate* strategy, int index, int column)
    : FWidget(view, value, decoration, strategy ? strategy->getWidget() : nullptr, objectNameOf(value))
    , m_column(column)
{
    Q_UNUSED(index)
    setTablePrivate(strategy);
}

FTableEdit::~FTableEdit()
{
    if (FormElement* const value = getFormElement().data())
        value->forgetFWidget(this);
}

bool FTableEdit::isBitmapButton() const
{
    return getDecoration() && getDecoration()->getTag() == NName::NodeRipBMP;
}

WTableItem* FTableEdit::cellItem() const
{
    // Looked up on each call and not stored, so no pointer to an old item is kept; callers must
    // allow for null.
    return getWTableItemFromWTable(getTablePrivate(), m_column, false);
}

void FTableEdit::updateAttribute(char const* name, QString const& value)
{
    if (name == NAttr::Value) {
        // A batch that moved the rows fills every cell after it: filling
        // this one now too would compute its text, style and alignment
        // twice per page.
        NTable* const table = getTablePrivate() ? getTablePrivate()->getTable().data() : nullptr;
        if (table && table->refillsCellsAfterBatch())
            return;
        if (WTableItem* const item = cellItem())
            setWTableItemValue(item, value);
    } else if (name == NAttr::Justify || name == NAttr::NumAlign) {
        // Only marked here; updateAlignment sets the item's alignment from the decoration.
        setAlignmentPending();
    } else if (name == NAttr::Config && isBitmapButton()) {
        // A cell with a value shows the value's picture.
        if (cellItem() && getFormElement() && getFormElement()->getAUIValue().isEmpty())
            setWTableItemImageInt(RipConfig::word(value, 1), true);
    } else if (name == NAttr::Image
               && !(getDecoration() && getDecoration()->getTag() == NName::NodeButtonEdit)) {
        // A button edit's "image" is its button's icon, not the cell's.
        if (cellItem())
            setWTableItemImage(value);
    } else {
        FWidget::updateAttribute(name, value);
    }
}

// Applies the value in order: the base's handling, check state, picture, and the text last. The
// special values return before any of it, so the item stays as it was.
void FTableEdit::setWTableItemValue(WTableItem* item, QString const& value) const
{
    Decoration* const decoration = getDecoration().data();
    // "!" and "*" enable and disable a character-mode list, button or radio
    // group: its cell, like the field, keeps showing its entry, label or
    // choice, and so does the editor that the current cell opens from the
    // cell's text.
    if (decoration && RipConfig::isSpecialValue(value)
        && (decoration->getTag() == NName::NodeRipCOMBO || decoration->getTag() == NName::NodeRipBUTTON
            || decoration->getTag() == NName::NodeRipRADIO))
        return;
    FWidget::setWTableItemValue(item, value);
    if (!item)
        return;
    if (decoration && decoration->getTag() == NName::NodeRipCHECK) {
        // Two states only: anything but the checked word is unchecked.
        QString const on = RipConfig::checkWords(decoration->getAttribute(NAttr::Config)).checked;
        // The comparison is exact: if the checked word is "Y", then "N", "y" and an empty value
        // all uncheck the cell.
        item->setCheckState(value == on ? Qt::Checked : Qt::Unchecked);
    }
    // A bitmap button's cell shows the picture its value names, an empty
    // one the column's own, with the placeholder while that one travels.
    if (isBitmapButton()) {
        // This method is const, but asking for a picture changes m_requestedName.
        auto* const self = const_cast<FTableEdit*>(this);
        if (value.isEmpty())
            self->setWTableItemImageInt(RipConfig::word(decoration->getAttribute(NAttr::Config), 1), true);
        else
            self->setWTableItemImageInt(value);
    }
    // One mask character stands for each character of the value, so "abc" shows three. Returning
    // here keeps the plain value from the setText below.
    if (decoration && decoration->getAUIIsPassword()) {
        QWidget const* const widget = getTablePrivate() ? getTablePrivate()->getWidget() : nullptr;
        QStyle const* const style = widget ? widget->style() : nullptr;
        // The style chooses the mask character; without a widget or style it is an asterisk.
        int const hint = style ? style->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, widget) : '*';
        item->setText(QString(value.length(), QChar(hint)));
        return;
    }
    // The decoration may turn the value into other text for display; without one the value is
    // shown as it is.
    item->setText(decoration ? decoration->getValueToDisplay(value) : value);
}

void FTableEdit::setWTableItemImage(QString const& name) const
{
    const_cast<FTableEdit*>(this)->setWTableItemImageInt(name);
}

void FTableEdit::setWTableItemImageInt(QString const& name, bool placeholder)
{
    View* const view = getView();
    auto* const value = getFormElement().data();
    // An empty name requests nothing: the value is removed from the pixmap factory, and setPixmap
    // clears both the item's picture and the requested name at once.
    if (name.isEmpty()) {
        if (view && view->getPixMapFactory() && value)
            view->getPixMapFactory()->remove(Shared<Node>(value), true, false, true);
        setPixmap(QPixmap(), QString(), false, Node::FinalPixmap);
        return;
    }
    if (name == m_requestedName) {
        // Asked for already and still on its way.
        m_requestedName = QString();
        return;
    }
    // Noted before the request: should getPixmap deliver within the call, setPixmap clears the
    // name. Set afterwards, it would remain and hold back the next request for the same picture.
    m_requestedName = name;
    // A bitmap button's pictures are cached only when its style says so.
    if (view && value)
        view->getPixmap(Shared<Node>(value), name,
                        isBitmapButton() ? cacheImageIfStyle(Shared<Node>(value)) : value->usesImageCache(),
                        placeholder, false);
}

void FTableEdit::setPixmap(QPixmap const& pixmap, QString const& name, bool, Node::pixmapType)
{
    // Cleared even when the item is gone, since the request has been answered either way.
    m_requestedName = QString();
    if (WTableItem* const item = cellItem()) {
        // The name is stored with the picture, and the repaint is asked for after both are set.
        item->setPixmap(pixmap, name);
        item->update();
    }
}

void FTableEdit::editCopy() const {}

void FTableEdit::editCut() const {}

void FTableEdit::editPaste() const {}

void FTableEdit::updateAlignment() const
{
    // The model does the aligning, so without a model or an item nothing changes.
    WTableModel const* const model = getTablePrivate() ? getTablePrivate()->getModel() : nullptr;
    WTableItem* const item = cellItem();
    if (model && item)
        model->updateAlignment(item, getDecoration().data());
}

void FTableEdit::applyCellFont(WTableItem* item) const
{
    Decoration* const decoration = getDecoration().data();
    Node const* const value = getFormElement().node();
    // The decoration's inner font is the starting point and the value computes the final font from
    // it; if either is missing the item keeps the font it has.
    if (decoration && value)
        item->setFont(value->computeFont(decoration->getInnerFont(), -1));
}

void FTableEdit::doApplyColor(WColor const& fg, WColor const& bg) const
{
    WTableItem* const item = cellItem();
    if (!item)
        return;
    // Colours and font are set together, so a restyled cell gets its font recomputed as well.
    item->setPalette(fg, bg);
    applyCellFont(item);
}

void FTableEdit::setFont()
{
    // Must come first: applyCellFont reads the inner font refreshed here. It is refreshed even
    // when the cell has no item.
    if (getDecoration())
        getDecoration()->updateInnerFont();
    if (WTableItem* const item = cellItem())
        applyCellFont(item);
}

void FTableEdit::afterUpdateDone()
{
    FWidget::afterUpdateDone();
    // The repaint follows the base's own work, so the item is drawn with the finished update.
    if (WTableItem* const item = cellItem())
        item->update();
}

WTableItem* FTableEdit::getTableItemDebug() const
{
    return cellItem();
}

// ---- What the QA module reads ------------------------------------------------------------

QString FTableEdit::paletteBackgroundColor() const
{
    WTableItem const* const item = cellItem();
    return item ? item->getBackgroundColor().name() : QString();
}

QString FTableEdit::paletteForegroundColor() const
{
    WTableItem const* const item = cellItem();
    return item ? item->getForegroundColor().name() : QString();
}

QString FTableEdit::paletteHighLightColor() const
{
    // The highlight colour belongs to the table widget and not to the cell, so it is available
    // without an item. It is given in the form "#rrggbb".
    QWidget const* const widget = getTablePrivate() ? getTablePrivate()->getWidget() : nullptr;
    return widget ? widget->palette().color(QPalette::Highlight).name() : QString();
}

QString FTableEdit::text() const
{
    WTableItem const* const item = cellItem();
    return item ? item->getText() : QString();
}

QString FTableEdit::toolTip() const
{
    WTableItem const* const item = cellItem();
    WTableModel const* const model = getTablePrivate() ? getTablePrivate()->getModel() : nullptr;
    if (!item || !model)
        return QString();
    // Asks the model by role, as a Qt view does, so the answer is the tip a user would get. The
    // item's row must first be mapped to a model index.
    return model->data(model->indexForVMRow(item->getRow(), item->getColumn()), Qt::ToolTipRole).toString();
}

// Row, column, alignment and the rectangle's sides are 0 when the cell has no item.
int FTableEdit::row() const
{
    WTableItem const* const item = cellItem();
    return item ? item->getRow() : 0;
}

int FTableEdit::col() const
{
    WTableItem const* const item = cellItem();
    return item ? item->getColumn() : 0;
}

int FTableEdit::alignment() const
{
    WTableItem const* const item = cellItem();
    return item ? int(item->getAlignment()) : 0;
}

QString FTableEdit::font() const
{
    WTableItem const* const item = cellItem();
    return item ? item->getFont().toString() : QString();
}

int FTableEdit::x() const
{
    WTableItem const* const item = cellItem();
    return item ? item->getRect().x() : 0;
}

int FTableEdit::y() const
{
    WTableItem const* const item = cellItem();
    return item ? item->getRect().y() : 0;
}

int FTableEdit::width() const
{
    WTableItem const* const item = cellItem();
    return item ? item->getRect().width() : 0;
}

int FTableEdit::height() const
{
    WTableItem const* const item = cellItem();
    return item ? item->getRect().height() : 0;
}

QString FTableEdit::fontUsedInPaint() const
{
    WTableItem const* const item = cellItem();
    // A valid rectangle shows that the item has been painted. A QRect without width or height is
    // invalid, so a cell painted with no area counts as unpainted.
    return item && item->getLastPaintedRect().isValid() ? item->getLastPaintedFont().toString() : QString();
}

QString FTableEdit::realBackground() const
{
    WTableItem const* const item = cellItem();
    // Tests the colour itself, not the painted rectangle: a QColor that was never set is invalid
    // and gives an empty string.
    return item && item->getLastPaintedBackground().isValid() ? item->getLastPaintedBackground().name() : QString();
}

int FTableEdit::treeItemId() const
{
    WTableItem const* const item = cellItem();
    // Here a missing item is -1, unlike the 0 of row and col.
    return item ? item->getTreeItemId() : -1;
}

int FTableEdit::treeExpanded() const
{
    WTableItem const* const item = cellItem();
    return item ? item->getTreeExpanded() : -1;
}

QString FTableEdit::lastPaintedText() const
{
    WTableItem const* const item = cellItem();
    return item && item->getLastPaintedRect().isValid() ? item->getLastPaintedText() : QString();
}

// Holds the one check that the four getters below share; the caller picks the side by member
// pointer. For a painted rectangle at 10, 20 of size 80 by 16, &QRect::width gives 80, and an
// unpainted cell gives -1.
int FTableEdit::lastPainted(int (QRect::*side)() const) const
{
    WTableItem const* const item = cellItem();
    return item && item->getLastPaintedRect().isValid() ? (item->getLastPaintedRect().*side)() : -1;
}

int FTableEdit::lastPaintedX() const
{
    return lastPainted(&QRect::x);
}

int FTableEdit::lastPaintedY() const
{
    return lastPainted(&QRect::y);
}

int FTableEdit::lastPaintedWidth() const
{
    return lastPainted(&QRect::width);
}

int FTableEdit::lastPaintedHeight() const
{
    return lastPainted(&QRect::height);
}

int FTableEdit::paintCount() const
{
    WTableItem const* const item = cellItem();
    return item ? item->getPaintCount() : -1;
}

QString FTableEdit::imageName() const
{
    WTableItem const* const item = cellItem();
    return item ? item->getImageName() : QString();
}

int FTableEdit::valueId() const
{
    WTableItem const* const item = cellItem();
    return item ? item->getValueId() : -1;
}

bool FTableEdit::isSelectedInModel() const
{
    WTableItem const* const item = cellItem();
    TablePrivate const* const strategy = getTablePrivate();
    QItemSelectionModel const* const selection = strategy ? strategy->getSelectionModel() : nullptr;
    // A selection model is found only through a strategy, so testing selection also covers the
    // strategy used next.
    if (!item || !selection || !strategy->getModel())
        return false;
    QModelIndex const index = strategy->getModel()->indexForVMRow(item->getRow(), item->getColumn());
    // isRowSelected asks for the whole row: a single selected cell in a row of several does not
    // count.
    return index.isValid() && selection->isRowSelected(index.row(), QModelIndex());
}

int FTableEdit::viewportY() const
{
    // The position is relative to the viewport's parent widget, not to the screen.
    QWidget const* const viewport = getTablePrivate() ? getTablePrivate()->getViewport() : nullptr;
    return viewport ? viewport->y() : 0;
}

#include "moc_ftableedit.cpp"
