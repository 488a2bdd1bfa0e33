/*
 * Binds a value cell to the container two levels above it and to a row number, and answers from
 * these two. Construction fixes container, row and decoration; position, parity and visibility are
 * then worked out from them on each call. Paging questions go through getMainContainer(). Once
 * destroy() has dropped the container, the methods take their branch for a cell without one.
 */
#include "view/nvalue.h"

#include "view/schema/auicontainers.h"
#include "exe-monitor/foundation/globals.h"
#include "view/valuecontainernode.h"

namespace {

// Gives a null handle when there is no list, nothing above it, or a node of another class there;
// the cell then stays at row 0.
Shared<ValueContainerNode> containerAbove(Shared<Node> const& valueList)
{
    Node* const list = valueList.node();
    Node* const above = list ? list->getParent().node() : nullptr;
    return Shared<ValueContainerNode>(dynamic_cast<ValueContainerNode*>(above));
}

} // namespace

bool checkInWTableView(Shared<ValueContainerNode> const& container)
{
    if (!container)
        return false;
    char const* const tag = container->getTag();
    // No matrix is in Ex mode before its node class has made its widget.
    return tag == NName::NodeTableColumn || tag == NName::NodeMatrix;
}

NValue::NValue(View* view, Shared<Node> const& parent, int id)
    : AuiValue(view, parent, id)
    , m_container(containerAbove(parent))
{
    if (m_container) {
        // Each cell built here uses up one row number of the container, so the order of
        // construction decides which row a cell stands for.
        m_row = m_container->takeNextRow();
        m_decoration = m_container->getDecoration();
    }
    m_inWTableView = checkInWTableView(m_container);
}

NValue::NValue(View* view, Shared<Node> const& parent, int id, Shared<ValueContainerNode> const& container)
    : AuiValue(view, parent, id)
    , m_container(container)
{
    if (m_container)
        m_decoration = m_container->getDecoration();
    m_inWTableView = checkInWTableView(m_container);
}

NValue::~NValue() = default;

void NValue::destroy()
{
    // The container holds the value list, the list this cell.
    m_container.reset();
    m_decoration.reset();
}

void NValue::updateAttribute(char const* name, QString const& value)
{
    Shared<Node> const main = getMainContainer();
    // With a buffer of 20 rows, rows 0 to 19 pass; a cell without main container ignores the
    // change too.
    if (!main || m_row >= main->getAUIBufferSize())
        return;
    if (name == NAttr::Cursor || name == NAttr::Cursor2)
        Node::updateAttribute(name, value);
}

QString NValue::getDialogType() const
{
    if (!m_container)
        return Node::getDialogType();
    QString const own = m_container->getDialogType();
    if (!own.isEmpty())
        return own;
    Shared<Node> const main = getMainContainer();
    return main ? main->getDialogType() : own;
}

bool NValue::isHidden() const
{
    if (!m_container)
        return Node::isHidden();
    Shared<Node> const main = getMainContainer();
    // With size 10 and offset 7 only 3 data rows are left: rows 0 to 2 go on to the container's
    // state, row 3 and later are hidden.
    if (main && main->getTag() == NName::NodeTable && m_row >= main->getAUISize() - main->getAUIOffset())
        return true;
    return m_container->isHidden();
}

namespace {

// The matrix of a matrix cell; a matrix without columnCount counts as one
// column.
AuiMatrix const* matrixOf(Shared<ValueContainerNode> const& container, int& columns)
{
    auto const* matrix = dynamic_cast<AuiMatrix const*>(container.data());
    // At least one column, since the position methods divide by it.
    if (matrix)
        columns = qMax(1, matrix->getAUIColumnCount());
    return matrix;
}

} // namespace

int NValue::getAUIPosX() const
{
    int columns = 1;
    AuiMatrix const* const matrix = matrixOf(m_container, columns);
    if (!matrix)
        return 0;
    int const base = m_decoration ? m_decoration->getAUIPosX() : 0;
    // Row 7 in 3 columns: 7 % 3 = 1, one step right of the base; getAUIPosY() takes 7 / 3 = 2
    // steps down.
    return (m_row % columns) * matrix->getAUIStepX() + base;
}

int NValue::getAUIPosY() const
{
    int columns = 1;
    AuiMatrix const* const matrix = matrixOf(m_container, columns);
    if (!matrix)
        return 0;
    int const base = m_decoration ? m_decoration->getAUIPosY() : 0;
    return (m_row / columns) * matrix->getAUIStepY() + base;
}

QString const& NValue::getAUIScreenRecord() const
{
    return m_container ? m_container->getAUIScreenRecord() : g_NULL_QString();
}

bool NValue::hasAUIScreenRecord() const
{
    return m_container && m_container->hasAUIScreenRecord();
}

bool NValue::isAUIScreenRecordUsed() const
{
    return m_container && m_container->isAUIScreenRecordUsed();
}

bool NValue::hasDAFocus() const
{
    return m_container && m_container->hasDAFocus();
}

Shared<Node> NValue::getMainContainer() const
{
    if (!m_container)
        return Shared<Node>();
    if (m_container->getTag() == NName::NodeMatrix)
        return m_container;
    return m_container->getParent();
}

int NValue::getCol() const
{
    return m_container ? m_container->getColIndex() : -1;
}

bool NValue::isOdd() const
{
    Shared<Node> const main = getMainContainer();
    int const offset = main ? main->getAUIOffset() : 0;
    // The offset counts in, so a data row keeps its parity while the list scrolls: offset 3 with
    // row 2 gives 5 and false, as does offset 5 with row 0.
    return (offset + m_row) % 2 == 0;
}

QString NValue::getExplicitName() const
{
    Node* const window = getOwnWindow().node();
    if (!window)
        return QString();
    QString const colName = m_container ? m_container->getAttribute(NAttr::ColName) : QString();
    // The first arg() fills %1 to %3 together, which leaves %4 for the row.
    return QStringLiteral("%1_%2_%3_%4")
        .arg(window->getAUIName(), QLatin1String(getTag()), colName)
        .arg(m_row);
}
