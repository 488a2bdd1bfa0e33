/*
 * Shows a named picture either in a scroll view widget of its own or, for a value in a table view,
 * through the item of its table cell. The constructor picks one of the two modes for good, and
 * most methods branch on it or return early where a widget is missing. A new name arrives in
 * updateAttribute, which asks the view for the picture; the result comes back through setPixmap,
 * setSVG, setSVGByFile or setMovie. In a cell, the last requested name is remembered until the
 * picture arrives, so that refilling the item does not ask for it again. For a field, the size of
 * the last pixmap feeds the width and height reported to the layout.
 */
#include "view/fields/fimage.h"

#include "controller/session/auiconnection.h"
#include "controller/images/pixmapfactory.h"
#include "controller/session/view.h"
#include "exe-monitor/foundation/diagnostics.h"
#include "view/actions/actionmanager.h"
#include "view/actions/actionnode.h"
#include "view/actions/localactionmanager.h"
#include "view/forms/nvalue.h"
#include "view/tables/tableprivate.h"
#include "view/tables/valuecontainernode.h"
#include "view/tables/wtablemodel.h"
#include "view/tree/schema/auiitems.h"
#include "view/widget/wcolor.h"
#include "view/widget/wimagescrollview.h"
#include "view/windows/nuserinterface.h"
#include "view/windows/nwindow.h"

#include <QPalette>

namespace {

// The table strategy of a value shown as a cell of a table view; null when
// the adapter is to be a field's.
TablePrivate* cellStrategy(Shared<FormElement> const& holder, QWidget const* parent, int column)
{
    if (!holder || !holder->isInWTableView() || !parent || column == -1)
        return nullptr;
    // A value in a table view that is no NValue, or that has no container, gives null here and so
    // gets a widget like a field.
    auto const* const value = dynamic_cast<NValue const*>(holder.node());
    ValueContainerNode const* const container = value ? value->getContainer().data() : nullptr;
    return container ? container->getTablePrivate() : nullptr;
}

// A cell adapter is found by the QA module under the cell's name, as every
// cell adapter is.
QString cellName(Shared<FormElement> const& holder)
{
    // The holder is not checked: the name is asked for only after cellStrategy found a strategy,
    // which needs a holder.
    return holder->getExplicitName() + QLatin1String("_TableItem");
}

} // namespace

// The strategy is looked up anew for each base argument and again in the body, because the base is
// built before any member could keep the result. The arguments must stay the same in all three
// calls, or the base would be set up for one mode and the body for the other.
FImage::FImage(View* view, Shared<FormElement> const& holder, Shared<Decoration> const& decoration, QWidget* parent,
               int column)
    : FWidget(view, holder, decoration, cellStrategy(holder, parent, column) ? parent : nullptr,
              cellStrategy(holder, parent, column) ? cellName(holder) : QString())
{
    if (TablePrivate* const strategy = cellStrategy(holder, parent, column)) {
        // The table's widget owns the adapter: it never outlives the
        // strategy it looks its item up in.
        m_cellMode = true;
        m_column = column;
        setTablePrivate(strategy);
        return;
    }
    auto* const widget = new WImageScrollView(parent, pictureNode()->getExplicitName() + QLatin1String("_ScrollView"),
                                              this);
    m_imageWidget = widget;
    setWidget(widget);
    FWidget::setAccessibleProperties();
    // With both bars off, neither can take room from the viewport that an automatically scaled
    // picture is shown in.
    if (autoScale()) {
        widget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        widget->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    // The hint is taken now, before this adapter has passed on any picture. hasNaturalSize
    // excludes the fixed policy as well, so a picture arriving later does not change the reported
    // size.
    if (imageNode()->getAUISizePolicy() == NEnum::Fixed)
        widget->recordFixedSize(widget->sizeHint());
    widget->installEventFilter(this);
}

FImage::~FImage()
{
    if (!m_cellMode)
        return;
    if (FormElement* const value = getFormElement().data())
        value->forgetFWidget(this);
}

AuiImage const* FImage::imageNode() const
{
    return static_cast<AuiImage const*>(getDecoration().node());
}

Shared<Node> FImage::pictureNode() const
{
    if (getFormElement())
        return Shared<Node>(getFormElement());
    return Shared<Node>(getDecoration());
}

void FImage::updateAttribute(char const* name, QString const& value)
{
    if (name != NAttr::Value && name != NAttr::Image) {
        // For a field, a changed stretch only raises a flag on the decoration and asks for no
        // picture. In a cell it goes to the base like any other attribute.
        if (name == NAttr::Stretch && !m_cellMode)
            getDecoration()->flags().stretchChanged = true;
        else
            FWidget::updateAttribute(name, value);
        return;
    }
    // Removal and request below use the same node, so clearing the value concerns the picture that
    // was asked for under it.
    Shared<Node> const node = pictureNode();
    View* const view = getView();
    if (value.isEmpty()) {
        if (view && view->getPixMapFactory())
            view->getPixMapFactory()->remove(node, true, false, true);
        if (m_imageWidget)
            m_imageWidget->setPixmap(QPixmap());
    }
    if (m_cellMode) {
        // Stored first: an item that the lookup refills reads the new value.
        if (name == NAttr::Value && getFormElement())
            getFormElement()->setAttributeIntern(NAttr::Value, value);
        setWTableItemValue(cellItem(), value);
        return;
    }
    if (value.isEmpty())
        return;
    // A field's value is converted to its display form before it serves as the picture's name,
    // unlike a cell's.
    if (view)
        view->getPixmap(node, getDecoration()->getValueToDisplay(value), cacheImageIfStyle(node), false, false);
}

// ---- Table cells ----------------------------------------------------------------------------

WTableItem* FImage::cellItem() const
{
    return m_cellMode ? getWTableItemFromWTable(getTablePrivate(), m_column, false) : nullptr;
}

WTableItem* FImage::getTableItemDebug() const
{
    return cellItem();
}

void FImage::setWTableItemValue(WTableItem* item, QString const& value) const
{
    // The base handles the value first, then the picture is requested. The cast is needed because
    // this override is const while the request changes m_requestedName.
    FWidget::setWTableItemValue(item, value);
    const_cast<FImage*>(this)->setWTableItemValueInt(value);
}

// The name is used as it is: a cell's value is the picture's name.
void FImage::setWTableItemValueInt(QString const& value)
{
    // The empty name tells setCellPixmap that the null pixmap is a deliberate clearing, so no
    // error is logged. It also forgets a pending request.
    if (value.isEmpty()) {
        setPixmap(QPixmap(), QString(), false, Node::FinalPixmap);
        return;
    }
    // Only the latest name is remembered: "a", "b", "a" in a row makes three requests, while "a",
    // "a" makes one.
    if (value == m_requestedName) {
        m_requestedName = QString();
        return;
    }
    // Recorded before the request: if the picture is delivered within getPixmap, setCellPixmap can
    // clear the name and it does not stay pending.
    m_requestedName = value;
    Shared<Node> const node = pictureNode();
    if (getView())
        getView()->getPixmap(node, value, cacheImageIfStyle(node), false, false);
}

void FImage::setCellPixmap(QPixmap const& pixmap, QString const& name)
{
    // The item is looked up before the request is forgotten: a refill of
    // the item then finds the picture on its way and does not ask again.
    WTableItem* const item = cellItem();
    m_requestedName = QString();
    if (pixmap.isNull() && !name.isEmpty()) {
        AUIConnection const* const connection = getView() ? getView()->getConnection() : nullptr;
        Diagnostics::log(LogMessage::Error, LogMessage::Detail,
                         QStringLiteral("Picture %1 of a table cell cannot be shown").arg(name),
                         connection ? connection->getConnectionId() : QStringLiteral("-1"));
    }
    if (!item)
        return;
    TablePrivate* const strategy = getTablePrivate();
    // Two pixels less than the row: with a row height of 27, a picture of 100 by 50 becomes 50 by
    // 25, as scaledToHeight keeps the proportions. Small pictures are enlarged the same way.
    // Without a strategy the height is 0 and the pixmap goes in unscaled.
    int const height = strategy ? strategy->getRowHeight() - 2 : 0;
    if (autoScale() && !pixmap.isNull() && strategy && strategy->isItemView() && height > 0)
        item->setImage(pixmap.toImage().scaledToHeight(height, Qt::FastTransformation), name);
    else
        item->setPixmap(pixmap, name);
    item->update();
}

void FImage::afterUpdateDone()
{
    FWidget::afterUpdateDone();
    if (WTableItem* const item = cellItem())
        item->update();
}

void FImage::setFocus()
{
    // A cell has no widget to focus, so the table's widget takes the focus and the action views
    // are updated for the cell's value explicitly.
    if (m_cellMode) {
        TablePrivate* const strategy = getTablePrivate();
        if (QWidget* const widget = strategy ? strategy->getWidget() : nullptr)
            widget->setFocus(Qt::OtherFocusReason);
        if (getView() && getView()->getLocalActionManager())
            getView()->getLocalActionManager()->updateActionViews(Shared<Node>(getFormElement()));
        return;
    }
    Shared<NWindow> const window = getDecoration()->getOwnWindow();
    if (window)
        window->setFocus();
    else if (getView() && getView()->getMainNode())
        getView()->getMainNode()->setFocus();
}

void FImage::setPixmap(QPixmap const& pixmap, QString const& name, bool, Node::pixmapType)
{
    // Reset ahead of the early returns, since the reported width and height can depend on the
    // picture.
    setCachedPixelWidth(-1);
    setCachedPixelHeight(-1);
    if (m_cellMode) {
        setCellPixmap(pixmap, name);
        return;
    }
    // A null pixmap before the first picture is ignored, so the sizes stay -1 and hasNaturalSize
    // stays false. After a picture, a null one is passed on and recorded as 0 by 0.
    if (!m_imageWidget || (pixmap.isNull() && (m_pictureWidth < 0 || m_pictureHeight < 0)))
        return;
    m_pictureWidth = pixmap.width();
    m_pictureHeight = pixmap.height();
    m_imageWidget->setPixmap(pixmap);
}

void FImage::setSVG(QByteArray const& data, QString const& name, bool, Node::pixmapType)
{
    // The widget is null in cell mode, so drawings and animations are ignored there. They also
    // leave m_pictureWidth and m_pictureHeight alone, which only pixmaps set.
    if (!m_imageWidget)
        return;
    m_imageWidget->setSVG(data);
    checkShown(name);
}

void FImage::setSVGByFile(QString const& fileName, QString const& name, bool, Node::pixmapType)
{
    if (!m_imageWidget)
        return;
    m_imageWidget->setSVGByFile(fileName);
    checkShown(name);
}

void FImage::setMovie(QByteArray const& data, QString const& name, bool, Node::pixmapType)
{
    if (!m_imageWidget)
        return;
    m_imageWidget->setMovie(data);
    checkShown(name);
}

// Data that is no drawing or animation shows nothing; the log says why.
void FImage::checkShown(QString const& name) const
{
    // Callers must have checked m_imageWidget and handed it the data already.
    if (m_imageWidget->hasImage())
        return;
    AUIConnection const* const connection = getView() ? getView()->getConnection() : nullptr;
    Diagnostics::log(LogMessage::Error, LogMessage::Detail,
                     QStringLiteral("Picture %1 cannot be drawn").arg(name),
                     connection ? connection->getConnectionId() : QStringLiteral("-1"));
}

// The runtime's text colour means nothing to a field's picture; the
// background reaches the viewport too, so the field's colour lies around
// the picture. A cell's item takes both, as every cell does.
void FImage::doApplyColor(WColor const& fg, WColor const& bg) const
{
    if (m_cellMode) {
        if (WTableItem* const item = cellItem())
            item->setPalette(fg, bg);
        return;
    }
    FWidget::doApplyColor(WColor(), bg.isValid() ? bg : WColor(Qt::transparent));
    WImageScrollView* const widget = m_imageWidget;
    if (!widget)
        return;
    QPalette palette = widget->palette();
    // Read after the base call, so that the colour just applied is the one copied. Without a
    // colour group, setBrush sets the brush for all groups, so the background looks the same when
    // the window is inactive or the widget disabled.
    palette.setBrush(widget->backgroundRole(), QBrush(palette.color(QPalette::Active, QPalette::Window)));
    widget->setPalette(palette);
    widget->viewport()->setPalette(palette);
}

bool FImage::hasNaturalSize() const
{
    return !autoScale() && imageNode()->getAUISizePolicy() != NEnum::Fixed && m_pictureWidth >= 0
        && m_pictureHeight >= 0;
}

int FImage::getPixelWidth() const
{
    // A picture 120 pixels wide in a frame of 1 gives 122. Otherwise an explicit pixel width comes
    // first, then the width converted by pixelsOf, and the base's width when that conversion is
    // negative.
    if (hasNaturalSize())
        return m_pictureWidth + 2 * getFrameWidth();
    AuiImage const* const image = imageNode();
    if (image->isAUIPixelWidthUsed())
        return image->getAUIPixelWidth();
    int const pixels = pixelsOf(image->getAUIWidth());
    return pixels >= 0 ? pixels : FWidget::getPixelWidth();
}

int FImage::getPixelHeight() const
{
    // Without a natural size, the height is settled independently of the width: one may come from
    // a pixel attribute and the other from the base.
    if (hasNaturalSize())
        return m_pictureHeight + 2 * getFrameWidth();
    AuiImage const* const image = imageNode();
    if (image->isAUIPixelHeightUsed())
        return image->getAUIPixelHeight();
    int const pixels = pixelsOf(image->getAUIHeight());
    return pixels >= 0 ? pixels : FWidget::getPixelHeight();
}

QMenu* FImage::createContextMenu(QWidget* parent)
{
    return getView() ? getView()->createContextMenu(nullptr, parent) : nullptr;
}

Qt::Alignment FImage::getAlignmentStyle() const
{
    // The value holder's style wins over the image's. The casts give both branches the common type
    // that the conditional needs.
    Node const* const node = getFormElement() ? static_cast<Node const*>(getFormElement().node())
                                              : static_cast<Node const*>(getDecoration().node());
    return alignmentFromStyle(node->getStyleProperty(SA_alignment, nullptr));
}

// "center" is found inside "verticalCenter" and "horizontalCenter" too, so
// either of them alone centres both ways. A direction that no word names
// keeps its default, top or left ("bottom" alone is bottom left), instead
// of the layout's centring of an alignment without that direction.
Qt::Alignment FImage::alignmentFromStyle(QString const& style)
{
    // Top is tested before bottom and left before right, so the first wins if both occur.
    // "topCenter" gives AlignTop with AlignHCenter: "top" settles the vertical, and "center" still
    // counts for the horizontal.
    auto has = [&style](char const* word) { return style.contains(QLatin1String(word), Qt::CaseInsensitive); };
    Qt::Alignment alignment = Qt::AlignTop;
    if (!has("top")) {
        if (has("bottom"))
            alignment = Qt::AlignBottom;
        else if (has("center"))
            alignment = Qt::AlignVCenter;
    }
    if (has("left"))
        return alignment | Qt::AlignLeft;
    if (has("right"))
        return alignment | Qt::AlignRight;
    return alignment | (has("center") ? Qt::AlignHCenter : Qt::AlignLeft);
}

bool FImage::autoScale() const
{
    return imageNode()->getAUIAutoScale();
}

QString FImage::stretch() const
{
    return imageNode()->getAUIStretch();
}

void FImage::applyBorderTo(QWidget* widget)
{
    getDecoration()->applyBorderTo(widget, nullptr);
}

void FImage::pictureDragStarted(QMimeData* data)
{
    View* const view = getView();
    if (!view)
        return;
    // The data is handed over first, so that it is in place when the "drag" action of the image's
    // window runs. Without such an action nothing more happens here.
    view->setPictureDragData(data);
    Shared<ActionNode> const drag
        = view->getActionManager()->getActionNodeByNameAndWindow(QStringLiteral("drag"), getDecoration()->getOwnWindow());
    if (drag)
        drag->perform();
}

#include "moc_fimage.cpp"
