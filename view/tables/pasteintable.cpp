#include "view/tables/pasteintable.h"

#include "controller/session/controllerui.h"
#include "controller/session/view.h"
#include "view/actions/nlocalaction.h"
#include "view/forms/nvalue.h"
#include "view/tables/ntable.h"
#include "view/windows/nwindow.h"

PasteInTable::PasteInTable(View* view)
    : m_view(view)
{
}

PasteInTable::~PasteInTable() = default;

void PasteInTable::setData(Shared<NTable> const& table, QString const& text)
{
    clear();
    m_target = table;
    m_text = text;
    m_rowSeparator = text.contains(QLatin1String("\r\n")) ? QStringLiteral("\r\n") : QStringLiteral("\n");
    m_position = 0;
    if (!skipEmptyRows())
        m_position = m_text.size();
}

bool PasteInTable::skipEmptyRows()
{
    while (m_position >= 0 && m_position < m_text.size()
           && QStringView(m_text).mid(m_position).startsWith(m_rowSeparator))
        m_position += m_rowSeparator.size();
    return m_position >= 0 && m_position < m_text.size();
}

bool PasteInTable::isUnderWay() const
{
    return m_target && m_position >= 0 && (m_position < m_text.size() || m_cellAfterTab);
}

void PasteInTable::pasteNextCell()
{
    if (!isUnderWay()) {
        clear();
        return;
    }
    // The cell ends at the next tab or row separator, whichever comes first.
    int const tab = m_text.indexOf(QLatin1Char('\t'), m_position);
    int const rowEnd = m_text.indexOf(m_rowSeparator, m_position);
    int end = m_text.size();
    if (tab >= 0)
        end = tab;
    if (rowEnd >= 0 && rowEnd < end)
        end = rowEnd;
    QString const cell = m_text.mid(m_position, end - m_position);
    bool more = false;
    m_cellAfterTab = end == tab;
    if (m_cellAfterTab) {
        // A tab always opens another cell of the row, even an empty one.
        m_position = end + 1;
        more = true;
    } else {
        m_position = end;
        more = skipEmptyRows();
    }
    Shared<NTable> const table = m_target;
    if (Shared<NValue> const value = table->getCurrentCellValue())
        value->pasteData(cell);
    if (!more) {
        clear();
        return;
    }
    // The window's "nextfield" of the runtime when it offers one; otherwise
    // the client's own, which sends the runtime a Tab. Only when neither can
    // run does the focus stay, and the next update pastes the next cell into
    // the same field.
    if (m_view && m_view->getControllerUI())
        m_view->getControllerUI()->actionPerformed(NLocalAction::NextField, table->getOwnWindow());
}

void PasteInTable::clear()
{
    m_target.reset();
    m_text.clear();
    m_rowSeparator.clear();
    m_position = -1;
    m_cellAfterTab = false;
}

void PasteInTable::continueAfterUpdate(bool messageWaiting, Shared<Node> const& currentNode)
{
    if (!isUnderWay()) {
        if (m_target || m_position != -1)
            clear();
        return;
    }
    if (!messageWaiting && currentNode && currentNode == m_target)
        pasteNextCell();
    else
        clear();
}

void PasteInTable::forget(Shared<Node> const& node)
{
    if (m_target && node && node == m_target)
        clear();
}
