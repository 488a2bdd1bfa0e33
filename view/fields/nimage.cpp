/*
 * Shows an image as a standalone node, as the decoration of a value holder or as a table cell.
 * Which of the first two applies is settled on construction in m_standalone, and most methods
 * branch on it. A standalone image creates and owns its adapter and sends attributes, colours and
 * content there. A held image leaves such calls to the base class, and its adapters come from
 * renderOneElement or renderTableItem. Outside tables, a style property decides between an image
 * adapter and a web container when the adapter is made.
 */
#include "view/fields/nimage.h"

#include "view/fields/fimage.h"
#include "view/fields/fwebcontainer.h"
#include "view/forms/nvalue.h"
#include "view/tables/tableprivate.h"

NImage::NImage(View* view, Shared<Node> const& parent, int id)
    : AuiImage(view, parent, id)
    , m_standalone(!isHeldByValueHolder())
{
    flags().canStretch = true;
    if (!containsAttribute(NAttr::Stretch))
        setAttributeIntern(NAttr::Stretch, NEnum::None);
    // A held image has to be known to its holder before the holder makes a widget. A standalone
    // one registers in createWidget, when it has a widget to offer.
    if (!m_standalone)
        parent->registerChild(Shared<Node>(this));
}

NImage::~NImage() = default;

void NImage::destroy()
{
    AuiImage::destroy();
    delete m_ownAdapter;
    // The methods that forward to the adapter test this pointer, so calls that come after destroy
    // do nothing, and a second destroy deletes nothing.
    m_ownAdapter = nullptr;
}

void NImage::createWidget()
{
    // A second call keeps the existing adapter, which would otherwise be overwritten and leak.
    if (!m_standalone || m_ownAdapter)
        return;
    Node* const parent = getParent().node();
    QWidget* const parentWidget = parent ? parent->getMainWidget() : nullptr;
    // The choice is made once; a later change of the style property does not exchange the adapter.
    // The holder is empty because no field stands behind a standalone image.
    if (isBrowser())
        m_ownAdapter = new FWebContainer(getView(), Shared<FormElement>(), Shared<Decoration>(this), parentWidget,
                                         FWebContainer::UrlMode, QString());
    else
        m_ownAdapter = new FImage(getView(), Shared<FormElement>(), Shared<Decoration>(this), parentWidget);
    m_mainWidget = m_ownAdapter->getWidget();
    if (parent)
        parent->registerChild(Shared<Node>(this));
    // Attributes that came before the adapter existed.
    initializeAUIImage();
    initializeAUIComment();
    initializeAUIStretch();
    initializeAUIWidth();
}

// A standalone image's attributes go to its own adapter (none before
// createWidget, which applies the ones it needs).
void NImage::updateAttribute(char const* name, QString const& value)
{
    if (!m_standalone)
        AuiImage::updateAttribute(name, value);
    else if (name == NAttr::Hidden)
        Node::updateAttribute(name, value);
    else if (m_ownAdapter)
        m_ownAdapter->updateAttribute(name, value);
}

void NImage::afterUpdateDone()
{
    if (!m_standalone)
        AuiImage::afterUpdateDone();
    else if (m_ownAdapter)
        m_ownAdapter->afterUpdateDone();
}

void NImage::applyStyle(int* state)
{
    // Naming Node here passes over AuiImage's handling, which is kept for held images.
    if (m_standalone)
        Node::applyStyle(state);
    else
        AuiImage::applyStyle(state);
}

void NImage::updateStyle(int* state)
{
    if (m_standalone)
        Node::updateStyle(state);
    else
        AuiImage::updateStyle(state);
}

void NImage::applyColor(WColor const& text, WColor const& background)
{
    if (!m_standalone)
        AuiImage::applyColor(text, background);
    else if (m_ownAdapter)
        m_ownAdapter->applyColor(text, background);
}

void NImage::getNodeStretch(StretchPolicy& x, StretchPolicy& y)
{
    handleStretchAttribute(getAUIStretch(), x, y);
}

void NImage::setPixmap(QPixmap const& pixmap, QString const& name, bool background, pixmapType type)
{
    if (!background && m_ownAdapter)
        m_ownAdapter->setPixmap(pixmap, name, false, type);
}

void NImage::setSVG(QByteArray const& data, QString const& name, bool background, pixmapType type)
{
    // Only a standalone image has an adapter of its own, so content sent to a held image ends here
    // without effect.
    if (background)
        AuiImage::setSVG(data, name, true, type);
    else if (m_ownAdapter)
        m_ownAdapter->setSVG(data, name, false, type);
}

void NImage::setSVGByFile(QString const& fileName, QString const& name, bool background, pixmapType type)
{
    if (background)
        AuiImage::setSVGByFile(fileName, name, true, type);
    else if (m_ownAdapter)
        m_ownAdapter->setSVGByFile(fileName, name, false, type);
}

void NImage::setMovie(QByteArray const& data, QString const& name, bool background, pixmapType type)
{
    if (background)
        AuiImage::setMovie(data, name, true, type);
    else if (m_ownAdapter)
        m_ownAdapter->setMovie(data, name, false, type);
}

bool NImage::isBrowser() const
{
    // The style is looked up afresh on each call, with no particular selector state.
    return getStyleProperty(SA_imageContainerType, nullptr) == QLatin1String("browser");
}

FWidget* NImage::renderOneElement(Shared<FormElement> const& holder, QWidget* parent)
{
    if (isBrowser())
        return new FWebContainer(getView(), holder, Shared<Decoration>(this), parent, FWebContainer::UrlMode,
                                 QString());
    return new FImage(getView(), holder, Shared<Decoration>(this), parent);
}

FWidget* NImage::renderTableItem(Shared<NValue> const& value, TablePrivate* strategy, int column)
{
    if (!value || !strategy)
        return nullptr;
    // A column of -1 means that the caller gave none, so the value's own is taken. It may be -1 as
    // well, which the next check catches.
    if (column == -1)
        column = value->getCol();
    // Without a widget or a column the adapter would be a field's, with a
    // widget of its own: such a cell keeps the plain cell adapter.
    if (!strategy->getWidget() || column == -1 || !value->isInWTableView())
        return AuiImage::renderTableItem(value, strategy, column);
    // The value acts as the holder and the table's widget as the parent. The valid column is what
    // makes this adapter a cell instead of a field.
    return new FImage(getView(), Shared<FormElement>(value.data()), Shared<Decoration>(this), strategy->getWidget(),
                      column);
}
