/*
 * Connects a table to a cover-flow widget, which is asked for the current row and told to rebuild
 * or recolour. deepCreateWidget makes the model before the widget. The widget is held by a
 * QPointer, which turns null when Qt's parent deletes it first, so the methods that use it test it
 * and otherwise give a neutral answer such as 0 or -1.
 */
#include "view/tables/tableprivatepictureflow.h"

#include "exe-monitor/foundation/utilities.h"
#include "view/tables/ntable.h"
#include "view/tables/wpictureflow.h"
#include "view/tables/wtablemodel.h"

#include <QFontMetrics>

TablePrivatePictureFlow::TablePrivatePictureFlow(Shared<NTable> const& table)
    : TablePrivate(table)
{
}

TablePrivatePictureFlow::~TablePrivatePictureFlow()
{
    // The widget hangs in Qt's parent tree and may outlive the strategy and
    // its model.
    if (m_view)
        m_view->detach();
}

QWidget* TablePrivatePictureFlow::deepCreateWidget(QWidget* parent)
{
    QString const name = getTable() ? getTable()->getExplicitName() : QString();
    setModel(new WTableModel(nullptr, this, name + QLatin1String("_model")));
    m_view = new WPictureFlow(parent, this);
    return m_view;
}

QWidget* TablePrivatePictureFlow::getWidget() const
{
    return m_view.data();
}

int TablePrivatePictureFlow::getRowHeight() const
{
    return m_view ? QFontMetrics(m_view->font()).height() : 0;
}

void TablePrivatePictureFlow::setCurrentRow(int row)
{
    if (m_view)
        m_view->setCurrentRow(row);
}

int TablePrivatePictureFlow::getCurrentRow() const
{
    return m_view ? m_view->getCurrentRow() : -1;
}

QModelIndex TablePrivatePictureFlow::getCurrentIndex() const
{
    WTableModel* const model = getModel();
    // The flow knows runtime rows, so the model has to supply the matching index. Without a widget
    // the row asked for is -1.
    return model ? model->indexForVMRow(getCurrentRow(), 0) : QModelIndex();
}

void TablePrivatePictureFlow::rebuild()
{
    if (m_view)
        m_view->rebuild();
}

// Two invalid colours change nothing. One valid colour is enough to go on, but the slides get the
// background only when that one is valid.
void TablePrivatePictureFlow::setTableColors(QColor const& foreground, QColor const& background)
{
    if (!m_view || (!foreground.isValid() && !background.isValid()))
        return;
    Utilities::setWidgetForeAndBack(m_view, foreground, background, QPalette::All);
    if (background.isValid())
        m_view->setBackgroundColor(background);
}

// Unlike setTableColors, an invalid colour still reaches the widget here; only the slides keep
// what they had.
void TablePrivatePictureFlow::setTableBackground(QColor const& color)
{
    if (!m_view)
        return;
    Utilities::setWidgetBackground(m_view, color, nullptr, true);
    if (color.isValid())
        m_view->setBackgroundColor(color);
}
