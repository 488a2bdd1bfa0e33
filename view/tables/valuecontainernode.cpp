/*
 * Holds the cells of a column or array, together with the decoration that says how they are drawn,
 * and works out how large a cell must be. registerChild sorts incoming nodes into the value list
 * and the decoration; item changes are then passed to every cell and comments are read from the
 * decoration. Sizes are measured on demand with a trial widget and cached until forgetCellSize.
 * For a picture the trial widget stays alive until setPixmap brings the final image, and destroy
 * or the destructor drops it if that never happens.
 */
#include "view/tables/valuecontainernode.h"

#include "controller/session/view.h"
#include "exe-monitor/foundation/globals.h"
#include "view/fields/decoration.h"
#include "view/fields/fwidget.h"
#include "view/forms/ndialog.h"
#include "view/forms/nvalue.h"
#include "view/windows/compatwgrid.h"
#include "view/windows/nwindow.h"

#include <QApplication>
#include <QStyle>

namespace {
// The id given to the stand-alone value that createFakeValue makes for measuring.
const int kProbeId = -5000;
// No cell row is lower, however small its widget.
const int kRowHeightFloor = 7;
}

ValueContainerNode::ValueContainerNode(View* view, Shared<Node> const& parent, int id, char const* tag)
    : Node(view, parent, id, tag)
{
}

ValueContainerNode::~ValueContainerNode()
{
    dropImageProbe();
}

void ValueContainerNode::registerChild(Shared<Node> const& child)
{
    if (!child)
        return;
    if (child->getTag() == NName::NodeValueList)
        m_valueList = child;
    else if (child->getTag() != NName::NodeValue)
        m_decoration = child;
}

void ValueContainerNode::destroy()
{
    m_valueList.reset();
    m_decoration.reset();
    // A picture that still comes finds no probe to size.
    dropImageProbe();
    if (m_probeValue) {
        m_probeValue->destroyNode();
        m_probeValue.reset();
    }
}

void ValueContainerNode::afterUpdateDone()
{
    if (!m_valueList)
        return;
    // A copy: a cell may change the list while it finishes its update.
    QList<Shared<Node>> const cells = m_valueList->getChildren();
    // The list may hold more cells than the buffer shows: with 12 cells and a buffer of 10, the
    // first 10 are finished.
    int const n = qMin(getAUIBufferSize(), cells.size());
    for (int i = 0; i < n; ++i)
        cells[i]->afterUpdateDone();
}

QString const& ValueContainerNode::getAUIComment() const
{
    // The result is a reference, so the fallback must be a string that outlives the call and not a
    // temporary.
    return m_decoration ? m_decoration->getAUIComment() : g_NULL_QString();
}

bool ValueContainerNode::isAUICommentUsed() const
{
    return m_decoration && m_decoration->isAUICommentUsed();
}

bool ValueContainerNode::hasAUIComment() const
{
    return m_decoration && m_decoration->hasAUIComment();
}

void ValueContainerNode::sendFocusRequest(Shared<NValue> const&, int, int) {}

int ValueContainerNode::getColIndex() const
{
    return -1;
}

// Null stands for a missing list, a row outside the list and a child that is not an NValue, so
// callers need one test for all three.
Shared<NValue> ValueContainerNode::getValue(int row) const
{
    if (!m_valueList || row < 0)
        return Shared<NValue>();
    QList<Shared<Node>> const& cells = m_valueList->getChildren();
    if (row >= cells.size())
        return Shared<NValue>();
    return Shared<NValue>(dynamic_cast<NValue*>(cells[row].node()));
}

Shared<NValue> ValueContainerNode::createFakeValue()
{
    // An earlier probe would keep its own reference, and with it this
    // container, for ever.
    if (m_probeValue) {
        m_probeValue->destroyNode();
        m_probeValue.reset();
    }
    Shared<ValueContainerNode> const self(this);
    m_probeValue = Shared<NValue>(new NValue(getView(), self, kProbeId, self));
    // The probe is no cell of this container, so it is taken out of the children and held through
    // m_probeValue.
    removeChild(m_probeValue);
    return m_probeValue;
}

namespace {

// The cells of a value list; a copy, as a cell may change the list.
QList<NValue*> cellsOf(Shared<Node> const& list)
{
    QList<NValue*> cells;
    if (!list)
        return cells;
    for (Shared<Node> const& child : list->getChildren()) {
        if (auto* const cell = dynamic_cast<NValue*>(child.node()))
            cells.append(cell);
    }
    return cells;
}

} // namespace

void ValueContainerNode::addItem(Shared<Node> const& item) const
{
    for (NValue* const cell : cellsOf(m_valueList))
        cell->addItem(item);
}

void ValueContainerNode::removeItem(Shared<Node> const& item) const
{
    // While the container is being torn down the cells are not told about items that go.
    if (flags().destroying)
        return;
    for (NValue* const cell : cellsOf(m_valueList))
        cell->removeItem(item);
}

void ValueContainerNode::updateItem(Shared<Node> const& item, char const* name, QString const& value) const
{
    for (NValue* const cell : cellsOf(m_valueList))
        cell->updateItem(item, name, value);
}

// Whether a change matters is decided by the window's current dialog, which is asked by this
// container's id. Without a window or a dialog the answer is no.
bool ValueContainerNode::doOnChange()
{
    Shared<NWindow> const window = getOwnWindow();
    if (!window)
        return false;
    auto* const dialog = dynamic_cast<NDialog*>(window->getCurrentDialog().node());
    return dialog && dialog->isFieldOnChange(getId());
}

// With no strategy, createValueWidget makes no widget; a container whose cells need one has to
// supply it here.
TablePrivate* ValueContainerNode::getTablePrivate() const
{
    return nullptr;
}

FWidget* ValueContainerNode::createValueWidget(Shared<NValue> const& value)
{
    TablePrivate* const strategy = getTablePrivate();
    auto* const decoration = dynamic_cast<Decoration*>(m_decoration.node());
    if (!strategy || !decoration || !value)
        return nullptr;
    FWidget* const adapter = decoration->renderTableItem(value, strategy, getColIndex());
    // The alignment belongs to the container and not to the decoration, so it is set once the
    // adapter exists.
    if (adapter)
        adapter->updateAttribute(NAttr::NumAlign, QString::number(getAUINumAlign() ? 1 : 0));
    return adapter;
}

// ---- Measuring the cells ---------------------------------------------------------------

void ValueContainerNode::dropImageProbe()
{
    if (!m_imageProbe)
        return;
    // The adapter deletes its widget, so that call must come before the adapter itself goes. The
    // pointer is then cleared because destroy and the destructor both come through here.
    m_imageProbe->deleteWidget();
    delete m_imageProbe;
    m_imageProbe = nullptr;
}

QSize ValueContainerNode::measuredSize(FWidget* adapter) const
{
    QSize const hint = adapter->getWidget()->sizeHint();
    // Each dimension takes the larger value on its own: a pixel size of 80 by 20 and a hint of 60
    // by 24 give 80 by 24. The adapter must have a widget.
    return QSize(qMax(adapter->pixelWidth(), hint.width()), qMax(adapter->pixelHeight(), hint.height()));
}

void ValueContainerNode::initCellSize()
{
    // A negative value means not measured yet; both must be known for the work to be skipped.
    if (m_cellWidth >= 0 && m_minimumRowHeight >= 0)
        return;
    auto* const decoration = dynamic_cast<Decoration*>(m_decoration.node());
    if (!decoration)
        return;
    // The first real cell is preferred. An empty list uses the fake value, which is kept and used
    // again at the next measurement.
    Shared<NValue> probe = getValue(0);
    if (!probe)
        probe = m_probeValue ? m_probeValue : createFakeValue();
    FWidget* const adapter = decoration->renderOneElement(Shared<FormElement>(probe), nullptr);
    if (!adapter)
        return;
    QWidget* const widget = adapter->getWidget();
    Node* const parent = getParent().node();
    bool const image = decoration->getTag() == NName::NodeImage
                       || (decoration->hasAUIImage() && decoration->isAUIImageUsed() && !decoration->getAUIImage().isEmpty());
    // Style and font change the size hint, so both are applied before the widget is measured.
    if (widget && parent)
        parent->applyStyleTo(widget, nullptr);
    if (!image && widget)
        probe->updateFont(widget, -1);
    QSize const size = widget ? measuredSize(adapter) : QSize(0, 0);
    m_cellWidth = size.width();
    // An image cell leaves room around its picture.
    m_minimumRowHeight = image && widget ? size.height() + 10 : size.height();
    if (image) {
        // A new measurement after forgetCellSize may find an earlier probe still waiting for its
        // picture; it is dropped so that it does not leak.
        dropImageProbe();
        // The probe is stored before the picture is requested, so an answer that comes at once
        // already finds it in setPixmap.
        m_imageProbe = adapter;
        if (getView())
            getView()->getPixmap(Shared<Node>(this), decoration->getAUIImage(), usesImageCache(), true, false);
    } else {
        adapter->deleteWidget();
        delete adapter;
    }
    // A character-cell window gives every row the height of its lines.
    Shared<NWindow> const window = getOwnWindow();
    // This comes last because the grid's cell height replaces whatever was measured above.
    if (window && window->testFlag(NWindow::Traditional)) {
        if (auto const* const cells = qobject_cast<CompatWGrid const*>(window->getGrid()))
            m_minimumRowHeight = int(cells->getCellHeight());
    }
}

int ValueContainerNode::getColumnPixelWidth(int)
{
    initCellSize();
    // The width stays at -1 if it was forgotten and there is no decoration to measure with.
    return m_cellWidth;
}

int ValueContainerNode::getMinimumRowHeight() const
{
    // Measuring fills the cached sizes, hence the cast in a const method. The floor also covers a
    // failed measurement: -1 and 5 both give 7, while 20 stays 20.
    const_cast<ValueContainerNode*>(this)->initCellSize();
    return qMax(kRowHeightFloor, m_minimumRowHeight);
}

void ValueContainerNode::forgetCellSize()
{
    // Both values are reset, so the next request for a width or a row height measures again.
    m_cellWidth = -1;
    m_minimumRowHeight = -1;
}

void ValueContainerNode::setPixmap(QPixmap const& pixmap, QString const& name, bool background, pixmapType type)
{
    // Backgrounds, and pictures that come when no probe waits, are handled as for any other node
    // and leave the cell size alone.
    if (background || !m_imageProbe) {
        Node::setPixmap(pixmap, name, background, type);
        return;
    }
    // The probe must hold the picture before it is measured, or its size would still be that of
    // the empty widget.
    m_imageProbe->setPixmap(pixmap, name, false, type);
    if (m_imageProbe->getWidget()) {
        QSize const size = measuredSize(m_imageProbe);
        int const grip = QApplication::style()->pixelMetric(QStyle::PM_HeaderGripMargin);
        // The header's grip margin is added on both sides: a picture of 48 by 32 with a margin of
        // 4 gives a width of 56 and a row height of 35. These replace the first estimate made in
        // initCellSize.
        m_cellWidth = size.width() + 2 * grip;
        m_minimumRowHeight = size.height() + 3;
    }
    // The placeholder shows while the file travels; the final picture
    // measures once more.
    if (type != PlaceholderPixmap)
        dropImageProbe();
}
