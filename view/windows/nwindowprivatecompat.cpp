/*
 * Draws a traditional window as a grid of character cells on the root's grid and puts its message,
 * error and comment lines on given rows. createWidget builds and places the grid,
 * afterChildrenCreation adds the hidden labels, and setCurrentForm and checkResize fit the form
 * into it. Texts go to a status bar or to the labels, where negative line numbers count back from
 * a height. The error label and the status bar come from the root and are shared, so destroy only
 * forgets them. Methods that work on the grid return early while there is none.
 */
#include "view/windows/nwindowprivatecompat.h"

#include "controller/session/view.h"
#include "exe-monitor/foundation/utilities.h"
#include "view/widget/wcolor.h"
#include "view/windows/compatwgrid.h"
#include "view/windows/nmessage.h"
#include "view/windows/nuserinterface.h"
#include "view/windows/nwindow.h"
#include "view/windows/statusbar.h"
#include "view/windows/wmessagebox.h"

#include <cmath>

namespace {

QString const sScreen = QStringLiteral("screen");

// Gives 0 for text that is no decimal number, overflows or is not above zero, so the result can
// serve as a condition: "80" gives 80, while "-3" and "80%" give 0.
int positiveNumber(QString const& text)
{
    bool ok = false;
    int const value = text.toInt(&ok, 10);
    return ok && value > 0 ? value : 0;
}

} // namespace

NWindowPrivateCompat::NWindowPrivateCompat(Shared<Node> const& node)
    : NWindowPrivate(node)
{
}

// The frame's thickness in cells, 0 or 1. It is added to rows and columns wherever content has to
// clear the frame.
int NWindowPrivateCompat::border() const
{
    return m_window && m_window->getAUIBorder() ? 1 : 0;
}

WBaseGrid* NWindowPrivateCompat::getGrid() const
{
    return m_grid;
}

QWidget* NWindowPrivateCompat::createWidget()
{
    NWindow* const window = m_window.data();
    View* const view = window ? window->getView() : nullptr;
    Shared<NUserInterface> const root = view ? view->getMainNode() : Shared<NUserInterface>();
    // Only a direct child of the root gets a grid; for a window nested deeper m_grid stays null.
    if (!root || window->getParent().node() != root.node())
        return nullptr;
    if (window->getAUIName() == sScreen) {
        int const width = positiveNumber(root->getAUIWidth());
        int const height = positiveNumber(root->getAUIHeight());
        // Both numbers are needed. If either is missing, the window keeps the size it has.
        if (width && height) {
            window->setAttributeIntern(NAttr::Width, QString::number(width));
            window->setAttributeIntern(NAttr::Height, QString::number(height));
        }
        if (window->getAUIErrorLine() > window->getAdjustedHeight())
            window->setAttributeIntern(NAttr::ErrorLine, QString::number(window->getAdjustedHeight()));
    }
    window->setStartMenuShortcut(root->getStyleProperty(SA_startMenuShortcut, nullptr));
    QString const name = window->getExplicitName();
    auto* rootGrid = qobject_cast<CompatWGrid*>(root->getGrid());
    m_grid = new CompatWGrid(rootGrid, name, name + QStringLiteral("_GridLayout"));
    m_grid->show();
    // The grid gets its size before it is placed on the root's grid.
    doResize();
    if (rootGrid)
        rootGrid->addCompatWGrid(m_grid, window->getAUIPosX(), window->getAUIPosY(), border());
    // This label belongs to the root, so the windows share it, unlike the message and comment
    // labels made in afterChildrenCreation.
    m_errorLabel = root->getErrorLabel();
    window->setStatusBar(root->getStatusBar());
    if (QWidget* main = root->getMainWidget())
        main->setWindowTitle(window->getAUIName());
    return m_grid;
}

void NWindowPrivateCompat::afterChildrenCreation()
{
    if (NWindow* window = m_window.data())
        window->getView()->refreshCompatToolBarVisibility();
    if (!m_grid)
        return;
    // The labels are made once the grid exists and stay hidden until a message or comment gives
    // them a text and a row.
    m_messageLabel = m_grid->createCompatStatusLabel(QStringLiteral("_MessageLabel"));
    m_commentLabel = m_grid->createCompatStatusLabel(QStringLiteral("_CommentLabel"));
    m_menuCommentLabel = m_grid->createCompatStatusLabel(QStringLiteral("_MenuCommentLabel"));
    m_menuFakeLabel = m_grid->createCompatStatusLabel(QStringLiteral("_MenuFakeLabel"));
    for (StatusLabel* label : {m_messageLabel, m_commentLabel, m_menuCommentLabel, m_menuFakeLabel})
        label->hide();
}

void NWindowPrivateCompat::setCurrentForm(QWidget* formWidget)
{
    if (!m_grid || !formWidget)
        return;
    // With a frame the form starts one cell in and is then moved to half a cell height from the
    // top. The other half stays free below it, which is why doResize adds one row for the frame
    // and not two.
    int const b = border();
    m_grid->addCompatWidget(formWidget, b, 0, Shared<Node>());
    if (b)
        formWidget->move(formWidget->x(), m_grid->getCellHeightInt() / 2);
    m_currentForm = formWidget;
    // Later content starts behind the frame: cell 1 without a border, cell 2 with one.
    m_grid->setCompatRow(b + 1);
    m_grid->setCompatCol(b + 1);
}

// Needed after a change of the window's size or font: the window's grid is computed first, then
// the form, and a grid that is the form's first child takes over the form's minimum size.
void NWindowPrivateCompat::checkResize()
{
    doResize();
    if (!m_currentForm)
        return;
    doResizeForm(m_currentForm);
    QObjectList const& children = m_currentForm->children();
    if (auto* formGrid = children.isEmpty() ? nullptr : qobject_cast<CompatWGrid*>(children.first())) {
        formGrid->setMinimumSize(m_currentForm->minimumSize());
        formGrid->resize(m_currentForm->minimumSize());
    }
}

// Turns the size in characters into pixels. With a border, 80 by 24 becomes 82 cell widths by 25
// cell heights. Without a width or height the grid keeps its minimum size.
void NWindowPrivateCompat::doResize()
{
    if (!m_grid)
        return;
    m_grid->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    int const b = border();
    if (b)
        m_grid->setFrameStyle(QFrame::StyledPanel | QFrame::Plain);
    QString const width = m_window->getAUIWidth();
    QString const height = m_window->getAUIHeight();
    if (width.isEmpty() || height.isEmpty())
        return;
    // The cell width can be fractional, so the product is rounded once at the end; rounding each
    // cell first would add up the error over 80 columns.
    int const w = int(std::lround(m_grid->getCellWidth() * (width.toInt() + 2 * b)));
    int const h = (height.toInt() + b) * m_grid->getCellHeightInt();
    m_grid->setMinimumSize(w, h);
}

// The grid is either the first child of the form widget or the form widget itself. Its size leaves
// out the frame, so 80 by 24 stays 80 cells by 24 rows.
void NWindowPrivateCompat::doResizeForm(QWidget* formWidget)
{
    QObjectList const& children = formWidget->children();
    auto* formGrid = children.isEmpty() ? nullptr : qobject_cast<CompatWGrid*>(children.first());
    if (!formGrid)
        formGrid = qobject_cast<CompatWGrid*>(formWidget);
    if (!formGrid)
        return;
    formGrid->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    QString const width = m_window->getAUIWidth();
    QString const height = m_window->getAUIHeight();
    if (width.isEmpty() || height.isEmpty())
        return;
    formGrid->setMinimumSize(int(std::lround(formGrid->getCellWidth() * width.toInt())),
                             height.toInt() * formGrid->getCellHeightInt());
}

// The grid has a fixed size in cells, so no spacers are asked for in either direction.
void NWindowPrivateCompat::eventuallyAddGridSpacers(bool& spacerX, bool& spacerY)
{
    spacerX = false;
    spacerY = false;
}

// The colours passed in are ignored; the window's own colour attribute decides. In reverse mode it
// fills the background, otherwise it colours the text.
void NWindowPrivateCompat::applyColor(WColor const& /*foreground*/, WColor const& /*background*/)
{
    if (!m_grid || !m_window)
        return;
    QString const color = m_window->getAUIColor();
    if (m_window->getAUIReverse()) {
        Utilities::setWidgetBackground(m_grid, WColor::translateBackColor(color));
    } else {
        Utilities::setWidgetForeground(m_grid, WColor::translateForeColor(color));
        m_grid->setAutoFillBackground(true);
    }
}

void NWindowPrivateCompat::resetCurrentWindow() const
{
    NWindowPrivate::resetCurrentWindow();
    if (!m_grid)
        return;
    // Raising the grid can cover the error label, which comes from the root and not from this
    // grid, so a label in use is raised again afterwards.
    m_grid->raise();
    m_grid->update();
    if (m_errorShown && m_errorLabel)
        m_errorLabel->raise();
}

int NWindowPrivateCompat::commentLineFor(int commentLine, int windowHeight)
{
    if (commentLine == 0)
        return 2;
    if (commentLine < 0)
        return windowHeight + commentLine;
    return commentLine < windowHeight ? commentLine : windowHeight - 1;
}

// With an interface height of "24", -1 gives 23; with an empty height the default of 25 makes it
// 24. Zero and positive lines pass unchanged.
int NWindowPrivateCompat::errorLineFor(int errorLine, QString const& interfaceHeight)
{
    if (errorLine >= 0)
        return errorLine;
    int const height = interfaceHeight.toInt(nullptr, 10);
    return errorLine + (height != 0 ? height : 25);
}

void NWindowPrivateCompat::setMessage(Shared<NMessage> const& message)
{
    if (!m_window)
        return;
    if (StatusBar* statusBar = m_window->getStatusBar()) {
        statusBar->displayMessage(message);
        return;
    }
    // A negative line counts back from the window's height: -1 in a window of height 20 gives 19,
    // and a border shifts it to 20.
    int line = m_window->getAUIMessageLine();
    if (line < 0)
        line += m_window->getAUIHeight().toInt(nullptr, 10);
    displayCompatMessage(message, m_messageLabel, line + border());
}

void NWindowPrivateCompat::setError(Shared<NMessage> const& message)
{
    if (!m_window)
        return;
    View* const view = m_window->getView();
    Shared<NUserInterface> const root = view ? view->getMainNode() : Shared<NUserInterface>();
    // Error lines are counted on the user interface, not on the window, so the root's height is
    // used and no border is added.
    int const line = errorLineFor(m_window->getAUIErrorLine(), root ? root->getAUIHeight() : QString());
    if (message)
        m_errorShown = true;
    if (StatusBar* statusBar = m_window->getStatusBar())
        statusBar->displayError(message);
    displayCompatMessage(message, m_errorLabel, line);
}

void NWindowPrivateCompat::displayCompatMessage(Shared<NMessage> const& message, StatusLabel* label, int line)
{
    if (!label)
        return;
    if (message && !message->getAUIText().isEmpty()) {
        // The label is reused, so the colours of the previous message are cleared first; otherwise
        // a message without a colour would inherit them.
        label->setPalette(QPalette());
        if (message->getAUIReverse()) {
            Utilities::setWidgetBackground(label, WColor(message->getAUIColor()));
        } else if (message->isAUIColorUsed()) {
            Utilities::setWidgetForeground(label, WColor(message->getAUIColor()));
        }
        label->setText(message->getAUIText());
        label->setToolTip(message->getAUIText());
        // The row applies to the grid the label lies on, so it is found through the label's parent
        // and not through m_grid. A null or empty message hides the label.
        if (auto* grid = qobject_cast<CompatWGrid*>(label->parentWidget()))
            grid->addCompatStatusLabel(label, line);
    } else {
        label->hide();
    }
}

void NWindowPrivateCompat::setComment(Shared<Node> const& node, QString const& text)
{
    if (!m_window || !m_grid)
        return;
    View* const view = m_window->getView();
    if (StatusBar* statusBar = view ? view->getStatusBar() : nullptr) {
        statusBar->displayComment(text);
        return;
    }
    int const b = border();
    StatusLabel* label = nullptr;
    int line = 0;
    // Comments of menu actions have their own label directly below the menu line. The ordinary
    // comment is emptied and hidden meanwhile, so the two do not show together.
    if (node && node->getTag() == NName::NodeMenuAction) {
        label = m_menuCommentLabel;
        if (m_commentLabel) {
            m_commentLabel->setText(QString());
            m_commentLabel->hide();
        }
        line = m_window->getAUIMenuLine() + 1;
    } else {
        label = m_commentLabel;
        line = commentLineFor(m_window->getAUICommentLine(), m_window->getAdjustedHeight());
    }
    if (!label)
        return;
    label->setText(text);
    label->setAutoFillBackground(true);
    m_grid->addCompatStatusLabel(label, line + b);
    if (label == m_menuCommentLabel) {
        if (m_window->getAUIMenuLine() == 0 && m_window->getAUIFormLine() == 0) {
            label->hide();
            if (m_menuFakeLabel)
                m_menuFakeLabel->hide();
        } else if (m_menuFakeLabel) {
            // One row above the comment is the menu line itself, moved by the border.
            m_grid->addCompatStatusLabel(m_menuFakeLabel, line + b - 1);
        }
    } else if (m_window->getAUICommentLineHidden()) {
        label->hide();
    } else {
        label->raise();
        label->show();
    }
}

void NWindowPrivateCompat::destroy()
{
    NWindow* const window = m_window.data();
    if (!window)
        return;
    View* const view = window->getView();
    Shared<NUserInterface> const root = view ? view->getMainNode() : Shared<NUserInterface>();
    // A closing view keeps its status bar assignment; the window lets go of it only while the view
    // lives on.
    if (view && !view->isClosing())
        window->setStatusBar(nullptr);
    // The pointers are dropped without deleting the labels; the null checks in the display methods
    // then make late messages harmless.
    m_messageLabel = nullptr;
    m_errorLabel = nullptr;
    m_commentLabel = nullptr;
    // During a teardown the root's window list is left alone.
    if (view && root && !view->isClosing() && !root->flags().tearDown)
        root->removeWindow(m_window);
    if (view)
        view->refreshCompatToolBarVisibility();
}
