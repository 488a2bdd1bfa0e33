/*
 * Turns the blank-separated texts of Rip fields into values and labels, and decides whether a
 * user's click may act. The parsing functions need only the text; the click checks walk from an
 * adapter or value holder to its window, table or screen array. Performing an action combines the
 * window check and the array check before the action is looked up.
 */
#include "view/fields/ripconfig.h"

#include "controller/session/view.h"
#include "view/actions/actionmanager.h"
#include "view/actions/actionnode.h"
#include "view/fields/fwidget.h"
#include "view/forms/nvalue.h"
#include "view/tables/nmatrix.h"
#include "view/tree/names.h"
#include "view/windows/nwindow.h"

#include <QWidget>

namespace RipConfig {

QStringList words(QString const& config)
{
    // Empty parts are kept so that word positions hold; even an empty text yields one empty word.
    return config.split(QLatin1Char(' '), Qt::KeepEmptyParts);
}

QString word(QString const& config, int n)
{
    QStringList const list = words(config);
    return n >= 1 && n <= list.size() ? list.at(n - 1) : QString();
}

CheckWords checkWords(QString const& config)
{
    QStringList const list = words(config);
    CheckWords result;
    // value() gives an empty string past the end, so a short text leaves the later fields empty.
    result.checked = list.value(0);
    result.unchecked = list.value(1);
    result.label = list.mid(2).join(QLatin1Char(' '));
    // From "Y N {Send mail}" the joined label "{Send mail}" becomes "Send mail".
    if (result.label.startsWith(QLatin1Char('{')))
        result.label = result.label.mid(1, result.label.length() - 2);
    return result;
}

QList<RadioChoice> radioChoices(QString const& config)
{
    QStringList const list = words(config);
    QList<RadioChoice> choices;
    int i = 0;
    // For "1 {Very good} 2 Bad" the first pass joins words 2 and 3 into "Very good" and moves i
    // from 0 to 3; the second pairs "2" with "Bad".
    while (i + 1 < list.size()) {
        RadioChoice choice;
        choice.value = list.at(i);
        int last = i + 1;
        QString const first = list.at(last);
        if (first.startsWith(QLatin1Char('{'))) {
            while (!list.at(last).endsWith(QLatin1Char('}')) && last + 1 < list.size())
                ++last;
            QString label = list.mid(i + 1, last - i).join(QLatin1Char(' ')).mid(1);
            // A label never closed has no brace to lose at its end.
            if (label.endsWith(QLatin1Char('}')))
                label.chop(1);
            choice.label = label;
        } else {
            choice.label = first;
        }
        choices.append(choice);
        i = last + 1;
    }
    return choices;
}

bool isSpecialValue(QString const& value)
{
    return value == QLatin1String("!") || value == QLatin1String("*");
}

bool applySpecialValue(QWidget* widget, QString const& value)
{
    if (!isSpecialValue(value))
        return false;
    // A missing widget still counts as handled, so the caller stops either way.
    if (widget)
        widget->setEnabled(value == QLatin1String("!"));
    return true;
}

bool inCurrentWindow(FWidget const& adapter)
{
    Shared<FormElement> const& holder = adapter.getFormElement();
    View* const view = adapter.getView();
    if (!holder || !view)
        return false;
    Shared<NWindow> const window = holder->getOwnWindow();
    return window && window == view->getCurrentWindowNode();
}

void performInCurrentWindow(FWidget const& adapter, QString const& name)
{
    // A screen array's row under its data has no row for the action.
    if (!inCurrentWindow(adapter) || isRowBeyondArray(adapter.getFormElement().node()))
        return;
    View* const view = adapter.getView();
    Shared<ActionNode> const action = view->getActionManager()->getActionNodeByNameAndWindow(
        name.toLower(), adapter.getFormElement()->getOwnWindow());
    if (action)
        action->perform();
}

bool isKeyField(FWidget const& adapter)
{
    Shared<Decoration> const& decoration = adapter.getDecoration();
    return decoration && decoration->getAttribute(NAttr::ClassName).toUpper() == QLatin1String("KEY");
}

bool isRowBeyondTable(Node const* holder)
{
    auto const* const cell = dynamic_cast<NValue const*>(holder);
    Node const* const container = cell ? cell->getContainer().node() : nullptr;
    Shared<Node> const table = container ? container->getParent() : Shared<Node>();
    // A table found here means that the cast succeeded, so cell is not null below.
    if (!table || table->getTag() != NName::NodeTable)
        return false;
    // With offset 4, page row 2 is row 6, which is beyond a table of size 6; in construct mode
    // only row 0 is within the limit.
    int const row = cell->getPageRow() + table->getAUIOffset();
    Shared<Node> const main = cell->getMainContainer();
    int const limit = main && main->getDialogType() == NEnum::Construct ? 1 : table->getAUISize();
    return row >= limit;
}

bool isRowBeyondArray(Node const* holder)
{
    auto const* const cell = dynamic_cast<NValue const*>(holder);
    auto const* const matrix = cell ? dynamic_cast<NMatrix const*>(cell->getContainer().node()) : nullptr;
    // The page row counts from the array's offset; a null matrix ends the test before cell is
    // used.
    return matrix && !matrix->isRowOfData(matrix->getAUIOffset() + cell->getPageRow());
}

} // namespace RipConfig
