/*
 * Carries a picture name from the runtime to the View's picture request and shows the delivered
 * pixmap, drawing or animation in a scroll view. The request is made for the value holder, or for
 * the decoration when there is no holder. A pixmap also records its size here, which the pixel
 * size methods prefer over the attributes when the image is neither scaled nor fixed. A drag that
 * starts in the widget becomes the window's "drag" action.
 */
#include "view/fimage.h"

#include "controller/auiconnection.h"
#include "controller/pixmapfactory.h"
#include "controller/view.h"
#include "exe-monitor/foundation/diagnostics.h"
#include "view/actionmanager.h"
#include "view/actionnode.h"
#include "view/nuserinterface.h"
#include "view/nwindow.h"
#include "view/schema/auiitems.h"
#include "view/widget/wcolor.h"
#include "view/widget/wimagescrollview.h"

#include <QPalette>

FImage::FImage(View* view, Shared<FormElement> const& holder, Shared<Decoration> const& decoration, QWidget* parent)
    : FWidget(view, holder, decoration, nullptr, QString())
{
    auto* const widget = new WImageScrollView(parent, pictureNode()->getExplicitName() + QLatin1String("_ScrollView"),
                                              this);
    m_imageWidget = widget;
    setWidget(widget);
    FWidget::setAccessibleProperties();
    if (autoScale()) {
        widget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        widget->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    // The hint is taken now, before this adapter has requested a picture, and hasNaturalSize stays
    // false under this policy.
    if (imageNode()->getAUISizePolicy() == NEnum::Fixed)
        widget->recordFixedSize(widget->sizeHint());
    widget->installEventFilter(this);
}

AuiImage const* FImage::imageNode() const
{
    // The cast is unchecked: the decoration must be an Image node.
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
    // Only the value and the image attribute name a picture. A changed stretch just raises a flag
    // on the decoration, and the rest goes to the base class.
    if (name != NAttr::Value && name != NAttr::Image) {
        if (name == NAttr::Stretch)
            getDecoration()->flags().stretchChanged = true;
        else
            FWidget::updateAttribute(name, value);
        return;
    }
    Shared<Node> const node = pictureNode();
    View* const view = getView();
    // An empty name takes the node out of the pixmap factory and blanks the widget instead of
    // requesting a picture.
    if (value.isEmpty()) {
        if (view && view->getPixMapFactory())
            view->getPixMapFactory()->remove(node, true, false, true);
        if (m_imageWidget)
            m_imageWidget->setPixmap(QPixmap());
        return;
    }
    if (view)
        view->getPixmap(node, getDecoration()->getValueToDisplay(value), cacheImageIfStyle(node), false, false);
}

void FImage::setFocus()
{
    // The focus goes to the window that owns the image, or to the main node when there is no such
    // window.
    Shared<NWindow> const window = getDecoration()->getOwnWindow();
    if (window)
        window->setFocus();
    else if (getView() && getView()->getMainNode())
        getView()->getMainNode()->setFocus();
}

void FImage::setPixmap(QPixmap const& pixmap, QString const&, bool, Node::pixmapType)
{
    // The cached sizes are dropped first, even when the pixmap is then ignored.
    setCachedPixelWidth(-1);
    setCachedPixelHeight(-1);
    // A null pixmap is ignored until an earlier one has set the size; after that it is shown and
    // records 0 by 0.
    if (!m_imageWidget || (pixmap.isNull() && (m_pictureWidth < 0 || m_pictureHeight < 0)))
        return;
    m_pictureWidth = pixmap.width();
    m_pictureHeight = pixmap.height();
    m_imageWidget->setPixmap(pixmap);
}

void FImage::setSVG(QByteArray const& data, QString const& name, bool, Node::pixmapType)
{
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
    if (m_imageWidget->hasImage())
        return;
    AUIConnection const* const connection = getView() ? getView()->getConnection() : nullptr;
    Diagnostics::log(LogMessage::Error, LogMessage::Detail,
                     QStringLiteral("Picture %1 cannot be drawn").arg(name),
                     connection ? connection->getConnectionId() : QStringLiteral("-1"));
}

// The runtime's text colour means nothing to a picture; the background
// reaches the viewport too, so the field's colour lies around the picture.
void FImage::doApplyColor(WColor const&, WColor const& bg) const
{
    // A background that is not valid is passed on as transparent.
    FWidget::doApplyColor(WColor(), bg.isValid() ? bg : WColor(Qt::transparent));
    WImageScrollView* const widget = m_imageWidget;
    if (!widget)
        return;
    QPalette palette = widget->palette();
    // setBrush without a colour group covers all groups, so the active window colour also holds
    // while the widget is inactive or disabled.
    palette.setBrush(widget->backgroundRole(), QBrush(palette.color(QPalette::Active, QPalette::Window)));
    widget->setPalette(palette);
    widget->viewport()->setPalette(palette);
}

bool FImage::hasNaturalSize() const
{
    // Both sizes start at -1 and only setPixmap sets them, so drawings and animations alone never
    // switch to the natural size.
    return !autoScale() && imageNode()->getAUISizePolicy() != NEnum::Fixed && m_pictureWidth >= 0
        && m_pictureHeight >= 0;
}

int FImage::getPixelWidth() const
{
    // A picture 200 wide in a frame of 1 gives 202. Otherwise a pixel width attribute wins over
    // the width attribute, and the base class answers when the latter converts to a negative
    // number.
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
    // A field's own style decides the alignment; the decoration's is read only for a standalone
    // image.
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
    auto has = [&style](char const* word) { return style.contains(QLatin1String(word), Qt::CaseInsensitive); };
    Qt::Alignment alignment = Qt::AlignTop;
    // Top wins over bottom and bottom over centre; further down, left wins over right. "right
    // verticalCenter" gives the right edge, centred vertically.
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
    // The data is stored before the action is performed, so that the View holds it while the
    // action runs; without a "drag" action it is stored all the same.
    view->setPictureDragData(data);
    Shared<ActionNode> const drag
        = view->getActionManager()->getActionNodeByNameAndWindow(QStringLiteral("drag"), getDecoration()->getOwnWindow());
    if (drag)
        drag->perform();
}
