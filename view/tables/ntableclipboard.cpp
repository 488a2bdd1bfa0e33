/*
 * Passes copy, cut and paste on to the current cell's Value and does nothing when there is none.
 * Paste first reads the clipboard text: spansCells weighs it against the cell's editor to choose
 * between that Value and the View's PasteInTable.
 */
#include "view/tables/ntable.h"

#include "controller/session/view.h"
#include "view/fields/ftextedit.h"
#include "view/fields/fwidget.h"
#include "view/forms/nvalue.h"
#include "view/tables/pasteintable.h"
#include "view/tree/schema/auifields.h"

#include <QApplication>
#include <QClipboard>

namespace {

// Whether the text goes over several cells rather than into the current
// one. A cell edited with a TextEdit keeps the line breaks and tabs it
// accepts.
bool spansCells(NValue const* value, QString const& text)
{
    bool const lines = text.contains(QLatin1Char('\n'));
    bool const tabs = text.contains(QLatin1Char('\t'));
    FWidget* const adapter = value->getTableEditor();
    if (auto const* edit = dynamic_cast<FTextEdit const*>(adapter)) {
        auto const* node = dynamic_cast<AuiTextEdit const*>(edit->getDecoration().data());
        // With returns wanted but tabs not, "a", line break, "b" stays in the cell, while "a",
        // tab, "b" spans cells.
        if (node)
            return (lines && !node->getAUIWantReturns()) || (tabs && !node->getAUIWantTabs());
    }
    return lines || tabs;
}

} // namespace

void NTable::editCopy() const
{
    if (m_currentCellValue)
        m_currentCellValue->editCopy();
}

void NTable::editCut() const
{
    if (m_currentCellValue)
        m_currentCellValue->editCut();
}

void NTable::editPaste() const
{
    Shared<NValue> const value = m_currentCellValue;
    if (!value)
        return;
    QClipboard* const clipboard = QApplication::clipboard();
    QString const text = clipboard ? clipboard->text() : QString();
    PasteInTable* const paste = (getView() ? getView()->getPasteInTable() : nullptr);
    // Without a View or its PasteInTable, even text with tabs goes whole to the current cell.
    if (!paste || !spansCells(value.data(), text)) {
        value->editPaste();
        return;
    }
    // The table and text must be set before the first cell is pasted.
    paste->setData(Shared<NTable>(const_cast<NTable*>(this)), text);
    paste->pasteNextCell();
}

bool NTable::isPastable() const
{
    // A display array refuses pastes even while active.
    return m_currentCellValue && getAUIActive() && getDialogType() != NEnum::DisplayArray
        && m_currentCellValue->isPastable();
}
