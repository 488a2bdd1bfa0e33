// The interaction commands that act on a widget at once instead of queuing
// input: closing a widget, a spin box's arrows, moving tool bars and dock
// widgets between the areas of their main window.
#include "controller/qa/qa.h"

#include "controller/qa/qaeventplayer.h"

#include <QAbstractSpinBox>
#include <QDockWidget>
#include <QMainWindow>
#include <QToolBar>

namespace {

// "top", "left", "bottom", "right" anywhere in the text, in that order of
// precedence, else one area's number; 0 when the text names no area.
int areaFromText(QString const& text)
{
    // The order of the rows is the order of precedence. In the toolkit the areas are 1 for left, 2
    // for right, 4 for top and 8 for bottom, for tool bars and dock widgets alike, so both move
    // commands can use the result.
    static struct {
        char const* word;
        int area;
    } const words[] = {{"top", Qt::TopToolBarArea},
                       {"left", Qt::LeftToolBarArea},
                       {"bottom", Qt::BottomToolBarArea},
                       {"right", Qt::RightToolBarArea}};
    for (auto const& word : words) {
        // A word inside a longer text is enough: "TopLeft" is top, 4, since that row comes first.
        if (text.contains(QLatin1String(word.word), Qt::CaseInsensitive))
            return word.area;
    }
    // Text that is no number reads as 0. The test lets single areas through, so 3, left and right
    // together, is refused.
    int const number = text.toInt();
    return number == 1 || number == 2 || number == 4 || number == 8 ? number : 0;
}

} // namespace

void QA::doCloseWidget()
{
    QWidget* widget = getWidgetFromName(getParamValue(0));
    if (widget)
        widget->close();
    // The 1 says that the widget was found, not that it closed, as a widget may refuse. After
    // close() the pointer is just compared with null, because closing can destroy the widget.
    startResult(Success);
    addReturnInteger(0, false, widget ? 1 : 0);
    endResult();
}

void QA::doClickOnSpinWidget()
{
    QWidget* widget = getWidgetFromName(getParamValue(0));
    bool const spinBox = widget && widget->inherits("QAbstractSpinBox");
    if (spinBox) {
        bool const up = getParamValue(1) == QLatin1String("UP");
        // The arrows are hit by position, 10 pixels from the right edge and 5 above or below the
        // middle. In a box of 100 by 24 the middle is 12, so UP clicks at (90, 7) and any other
        // word at (90, 17).
        int const middle = widget->height() / 2;
        QAEventPlayer::addProcIdContext(widget, getView());
        QAEventPlayer::clickOnWidget(widget, QPoint(widget->width() - 10, up ? middle - 5 : middle + 5));
    }
    startResult(Success);
    addReturnInteger(0, false, spinBox ? 1 : 0);
    endResult();
}

void QA::doMoveToolBar()
{
    auto* bar = qobject_cast<QToolBar*>(getWidgetFromName(getParamValue(0)));
    auto* window = bar ? qobject_cast<QMainWindow*>(bar->parentWidget()) : nullptr;
    QString const position = getParamValue(1);
    int const area = areaFromText(position);
    if (!bar)
        returnError(QStringLiteral("Toolbar not found"));
    else if (!window)
        returnError(QStringLiteral("Toolbar's MainWindow parent not found"));
    else if (position.isEmpty())
        returnError(QStringLiteral("New Toolbar's position not found"));
    else if (!area)
        returnError(QStringLiteral("New Toolbar's position is invalid"));
    // An empty position also has area 0, so these three tests cover all four errors reported
    // above.
    if (!bar || !window || !area)
        return;
    bool const moves = window->toolBarArea(bar) != Qt::ToolBarArea(area);
    if (moves) {
        window->removeToolBar(bar);
        window->addToolBar(Qt::ToolBarArea(area), bar);
        // removeToolBar also hides the bar, and adding it again does not show it.
        bar->show();
    }
    startResult(Success);
    addReturnInteger(0, false, moves ? 1 : 0);
    endResult();
}

void QA::doMoveDockWidget()
{
    auto* dock = qobject_cast<QDockWidget*>(getWidgetFromName(getParamValue(0)));
    // The dock widget must be a direct child of the main window; below any other parent the call
    // ends with an error.
    auto* window = dock ? qobject_cast<QMainWindow*>(dock->parentWidget()) : nullptr;
    QString const position = getParamValue(1);
    int const area = areaFromText(position);
    if (!dock)
        returnError(QStringLiteral("DockWidget not found"));
    else if (!window)
        returnError(QStringLiteral("DockWidget's MainWindow parent not found"));
    else if (position.isEmpty())
        returnError(QStringLiteral("New DockWidget's position not found"));
    else if (!area)
        returnError(QStringLiteral("New DockWidget's position is invalid"));
    if (!dock || !window || !area)
        return;
    // A dock widget already in the wanted area is left alone and the answer is 0.
    bool const moves = window->dockWidgetArea(dock) != Qt::DockWidgetArea(area);
    if (moves) {
        window->removeDockWidget(dock);
        window->addDockWidget(Qt::DockWidgetArea(area), dock);
        // removeDockWidget hides the widget, so without this call it would be in its new area but
        // invisible.
        dock->show();
    }
    startResult(Success);
    addReturnInteger(0, false, moves ? 1 : 0);
    endResult();
}
