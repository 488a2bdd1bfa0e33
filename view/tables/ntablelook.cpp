// How a table looks and how much room it asks for: its style attributes
// on the view, the header and their palettes, its explicit name, and its
// size in grid cells and pixels.

#include "view/tables/ntable.h"

#include "controller/session/view.h"
#include "exe-monitor/foundation/globals.h"
#include "exe-monitor/foundation/utilities.h"
#include "view/tables/ntablecolumn.h"
#include "view/tables/tableprivate.h"
#include "view/tables/tableprivatepictureflow.h"
#include "view/tables/wheaderview.h"
#include "view/tables/wsummaryline.h"
#include "view/tree/names.h"
#include "view/windows/nwindow.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QStyle>

namespace {

// A size attribute: its number and its unit suffix ("px", "co", "ln" or none).
struct SizeValue {
    int number = 0;
    QString unit;
};

// Splits off a known suffix and reads the rest as a whole number: "12co" gives 12 and "co", "300
// px" gives 300 and "px", "12" gives 12 and no unit. Text that is no whole number gives 0.
SizeValue parseSize(QString const& text)
{
    SizeValue size;
    QString number = text.trimmed();
    for (char const* unit : {"px", "co", "ln"}) {
        if (number.endsWith(QLatin1String(unit))) {
            size.unit = QLatin1String(unit);
            number.chop(2);
            break;
        }
    }
    size.number = number.trimmed().toInt();
    return size;
}

} // namespace

// ---- Styles ---------------------------------------------------------------------------------

QString NTable::getStyleProperty(SA_Name n, int* state) const
{
    // The table's state, not the plain node's, decides which style applies.
    if (state && *state == -1)
        *state = computeState();
    // The computed state was written back through the pointer, so a caller that passes the same
    // variable again keeps one state for all its lookups. A null pointer is passed on as it is.
    return AuiTable::getStyleProperty(n, state);
}

void NTable::updateStyle(int* state)
{
    // Works on a copy: the caller's state stays as it was, and the colours and the style below are
    // looked up under the same one.
    int own = state && *state != -1 ? *state : computeState();
    WColor const background(getStyleProperty(SA_backgroundColor, &own));
    WColor const text(getStyleProperty(SA_textColor, &own));
    applyColorWithState(text, background, &own);
    applyStyle(&own);
}

// A picture flow takes its colours directly, an item view through its palette; any other kind of
// view, or none, is left alone.
void NTable::applyColorWithState(WColor const& text, WColor const& background, int* state)
{
    if (auto* const flow = dynamic_cast<TablePrivatePictureFlow*>(m_private.get())) {
        WColor content(getStyleProperty(SA_contentBackgroundColor, state));
        if (!content.isValid())
            content = background;
        flow->setTableColors(text, content);
        // Without a colour of its own the flow takes the window's base, not
        // the cover flow's black.
        if (!content.isValid())
            flow->setTableBackground(QApplication::palette().color(QPalette::Active, QPalette::Base));
        return;
    }
    auto* const items = dynamic_cast<TablePrivateItemView*>(m_private.get());
    QAbstractItemView* const view = items ? items->getItemView() : nullptr;
    if (!view)
        return;
    WColor content(getStyleProperty(SA_contentBackgroundColor, state));
    CellColors const colors{text, background, WColor(getStyleProperty(SA_highlightColor, state)),
                            WColor(getStyleProperty(SA_highlightTextColor, state))};
    // Skips the palette work when the four colours are those of the last call. An invalid
    // background never counts as unchanged, so a table without one goes through the steps below
    // each time.
    if (colors == m_lastColors && m_lastColors.background.isValid())
        return;
    m_lastColors = colors;
    // The content colour falls back to the table's background.
    if (!content.isValid())
        content = background;
    Utilities::resetPalette(view);
    Utilities::setWidgetForeAndBack(view, text, content, QPalette::All, nullptr);
    if (WHeaderView* const header = items->getHorizontalHeader())
        header->setWColor(text, content);
    // Read only after the colours above were set, so that the changes below build on them; the
    // result goes back to the view in one call at the end.
    QPalette palette = view->palette();
    if (!content.isValid())
        palette.setColor(QPalette::Base, QApplication::palette().color(QPalette::Active, QPalette::Base));
    // The style's own selection colours come first; the disabled group is adjusted only when there
    // are none.
    colors.applySelection(palette);
    if (!colors.hasSelection()) {
        // A disabled table shows its selection as an inactive one does.
        palette.setColor(QPalette::Disabled, QPalette::Highlight, palette.color(QPalette::Inactive, QPalette::Highlight));
        palette.setColor(QPalette::Disabled, QPalette::HighlightedText,
                         palette.color(QPalette::Inactive, QPalette::HighlightedText));
    }
    view->setPalette(palette);
}

void NTable::applyStyle(int* state)
{
    if (!m_private)
        return;
    // Goes through the widgets from the last to the first. The table-wide settings follow after
    // the widgets' own styles.
    QList<QWidget*> const widgets = getWidgetList();
    for (int i = widgets.size() - 1; i >= 0; --i)
        applyStyleTo(widgets.at(i), state);
    applyLookAndFeel(state);
    QString const grid = getStyleProperty(SA_showGrid, state);
    // An explicit style decides about the grid. Without one, the grid is drawn except in a display
    // array.
    if (!grid.isEmpty())
        m_private->setShowGrid(Utilities::isSAYesLike(grid));
    else
        m_private->setShowGrid(getAUIDialogType() != NEnum::DisplayArray);
    if (WHeaderView* const header = m_private->getHorizontalHeader())
        header->setVisible(!Utilities::isSAYesLike(getStyleProperty(SA_headerHidden, state)));
    if (m_summaryLine)
        m_summaryLine->setAlwaysAtBottom(Utilities::isSAYesLike(getStyleProperty(SA_summaryLineAlwaysAtBottom, state)));
}

void NTable::applyLookAndFeel(int* state)
{
    // The style is taken from the main widget's parent; without a main widget or a parent, a null
    // style is passed.
    QWidget* const parent = m_mainWidget ? m_mainWidget->parentWidget() : nullptr;
    applyLookAndFeelToList(getWidgetList(), state, parent ? parent->style() : nullptr);
}

// Window "w1", tab name "t1" and tag "a b" give "w1_Table_t1_tag_a_b". Without a window the name
// is empty.
QString NTable::getExplicitName()
{
    Shared<NWindow> const window = getOwnWindow();
    if (!window)
        return QString();
    // Both names go into a single arg() call, so a "%2" inside the window's name is not taken for
    // a placeholder.
    QString name = QStringLiteral("%1_Table_%2").arg(window->getAUIName(), getAUITabName());
    // The tag is copied before replace(), which changes the string it is called on.
    if (isAUITagUsed() && !getAUITag().isEmpty())
        name += QStringLiteral("_tag_") + QString(getAUITag()).replace(QLatin1Char(' '), QLatin1Char('_'));
    return name;
}

// ---- Font and comment -----------------------------------------------------------------------

QFont NTable::getDefaultFont() const
{
    // Starts from the application's font for item views and takes over only those properties in
    // which the container differs from the default font of its own class. If that default has 9
    // points and the container 12, the table gets 12 points but keeps the item view's family and
    // weight.
    QFont font = QApplication::font("QAbstractItemView");
    QWidget const* const container = m_mainWidget ? m_mainWidget->parentWidget() : nullptr;
    if (!container)
        return font;
    QFont const classFont = QApplication::font(container);
    QFont const own = container->font();
    if (own.weight() != classFont.weight())
        font.setWeight(own.weight());
    if (own.family() != classFont.family())
        font.setFamily(own.family());
    if (own.pointSizeF() != classFont.pointSizeF())
        font.setPointSizeF(own.pointSizeF());
    if (own.italic() != classFont.italic())
        font.setItalic(own.italic());
    if (own.underline() != classFont.underline())
        font.setUnderline(own.underline());
    if (own.strikeOut() != classFont.strikeOut())
        font.setStrikeOut(own.strikeOut());
    if (own.kerning() != classFont.kerning())
        font.setKerning(own.kerning());
    return font;
}

// Picks the current column if its own comment should stand in for the table's: it must exist, have
// a comment, and the table must not be a display array. The raw pointer owns nothing and is meant
// for immediate use, as in the three methods below.
NTableColumn const* NTable::commentColumn() const
{
    Shared<NTableColumn> const column = getColumn(getAUICurrentColumn());
    NTableColumn const* const node = column.data();
    if (!node || node->getAUIComment().isEmpty() || getDialogType() == NEnum::DisplayArray)
        return nullptr;
    return node;
}

QString const& NTable::getAUIComment() const
{
    // The method returns a reference, so the empty case needs a string that outlives the call.
    // Without a current column there is no comment, even if the table has one.
    if (!getColumn(getAUICurrentColumn()))
        return g_NULL_QString();
    NTableColumn const* const column = commentColumn();
    return column ? column->getAUIComment() : AuiTable::getAUIComment();
}

bool NTable::isAUICommentUsed() const
{
    // Makes the same choice of node as getAUIComment(), as does hasAUIComment(); the three must
    // agree on whose comment they speak of.
    if (!getColumn(getAUICurrentColumn()))
        return false;
    NTableColumn const* const column = commentColumn();
    return column ? column->isAUICommentUsed() : AuiTable::isAUICommentUsed();
}

bool NTable::hasAUIComment() const
{
    if (!getColumn(getAUICurrentColumn()))
        return false;
    NTableColumn const* const column = commentColumn();
    return column ? column->hasAUIComment() : AuiTable::hasAUIComment();
}

// ---- Sizes ----------------------------------------------------------------------------------

int NTable::getAdjustedWidth() const
{
    // The width in grid cells. A width in "co" counts columns, and without a width all children
    // are taken; any other unit leaves the matter to the base class, plus 3.
    SizeValue const width = parseSize(getAUIWidth());
    if (isAUIWidthUsed() && width.unit != QLatin1String("co"))
        return AuiTable::getAdjustedWidth() + 3;
    QList<Shared<Node>> const& children = getChildren();
    // The limit applies to children by position, so a hidden column among the first ones uses up a
    // place without adding width.
    int const count = isAUIWidthUsed() ? qMin(width.number, children.size()) : children.size();
    if (count < 1)
        return 3;
    int sum = 0;
    int visible = 0;
    for (int i = 0; i < count; ++i) {
        Shared<Node> const& child = children.at(i);
        if (child->getTag() != NName::NodeTableColumn || child->isHidden())
            continue;
        if (Node* const decoration = Shared<NTableColumn>(child)->getDecoration().node())
            sum += decoration->getAdjustedWidth();
        ++visible;
    }
    // A fifth of a character per column for the grid lines and margins.
    return int(visible * 0.2 + sum + 3);
}

int NTable::getAdjustedHeight() const
{
    // The initial page size wins while it is set, so the height asked for does not follow later
    // changes of the page size.
    int const pageSize = m_initialPageSize > 0 ? m_initialPageSize : getAUIPageSize();
    if (!isAUIHeightUsed())
        return pageSize;
    SizeValue const height = parseSize(getAUIHeight());
    if (height.unit == QLatin1String("px")) {
        auto const* items = dynamic_cast<TablePrivateItemView const*>(m_private.get());
        int const extra = items ? items->getExtraHeight() : 0;
        int const row = getMinimumRowHeight();
        int const room = height.number - extra;
        // Turns pixels into whole rows, at least one: 200 px with 30 extra and rows of 20 leave
        // 170, which makes 8 rows.
        return room < 0 || room < row ? 1 : room / row;
    }
    return height.number;
}

// Sums the widths of the first `count` columns. A hidden one uses up a place but adds nothing:
// with a count of 2 and columns hidden, 50 and 70, the result is 50. Children that are not columns
// do not count.
int NTable::getColumnsPixelWidth(int count) const
{
    if (count < 1 || !m_private)
        return 0;
    int width = 0;
    for (Shared<Node> const& child : getChildren()) {
        if (child->getTag() != NName::NodeTableColumn)
            continue;
        if (count-- <= 0)
            break;
        Shared<NTableColumn> const column(child);
        if (!column->isHidden())
            width += m_private->getColumnWidth(column->getColIndex());
    }
    return width;
}

int NTable::getTablePixelWidth() const
{
    if (!m_private)
        return 0;
    auto const* items = dynamic_cast<TablePrivateItemView const*>(m_private.get());
    int const extra = items ? items->getExtraWidth() : 0;
    int const children = getChildren().size();
    if (!isAUIWidthUsed())
        return getColumnsPixelWidth(children) + extra;
    SizeValue const width = parseSize(getAUIWidth());
    // A width in pixels is the full width, so nothing is added for the view's extra room.
    if (width.unit == QLatin1String("px"))
        return width.number;
    if (width.unit == QLatin1String("co"))
        return getColumnsPixelWidth(qMin(width.number, children)) + extra;
    // A width in characters narrower than the columns shrinks them all alike.
    int characters = 0;
    int pixels = 0;
    for (Shared<Node> const& child : getChildren()) {
        if (child->getTag() != NName::NodeTableColumn || child->isHidden())
            continue;
        Shared<NTableColumn> const column(child);
        if (Node* const decoration = column->getDecoration().node())
            characters += decoration->getAttribute(NAttr::Width).toInt();
        pixels += column->getPreferredWidth();
    }
    QWidget* const widget = m_private->getWidget();
    pixels += (widget ? widget->style() : QApplication::style())->pixelMetric(QStyle::PM_HeaderGripMargin);
    // Columns narrower than the width are not stretched. The test for 0 also keeps the division
    // below from dividing by zero.
    if (characters <= width.number || characters <= 0)
        return extra + pixels;
    // Multiplied before dividing, as whole numbers would lose the ratio: 400 pixels for 40
    // characters and a width of 20 give 400 * 20 / 40 = 200, while 20 / 40 alone would be 0.
    return extra + pixels * width.number / characters;
}

int NTable::getTablePixelHeight() const
{
    if (!m_private)
        return 0;
    int const rowHeight = qMax(getMinimumRowHeight(), m_private->getRowHeight());
    auto const* items = dynamic_cast<TablePrivateItemView const*>(m_private.get());
    int extra = items ? items->getExtraHeight() + items->horizontalScrollBarHeight() : 0;
    // The summary line takes the room of one more row.
    if (m_hasSummaryLine)
        extra += rowHeight;
    if (isAUIHeightUsed()) {
        SizeValue const height = parseSize(getAUIHeight());
        // Pixels are the full height. Otherwise the number counts rows: 5 rows of 20 with 30 extra
        // and a summary line give 100 + 50 = 150.
        if (height.unit == QLatin1String("px"))
            return height.number;
        return rowHeight * height.number + extra;
    }
    int const rows = qMax(1, m_initialPageSize > 0 ? m_initialPageSize : getAUIPageSize());
    return extra + rows * rowHeight;
}

// ---- Summary line -------------------------------------------------------------------------

void NTable::createSummaryLine()
{
    auto* const items = dynamic_cast<TablePrivateItemView*>(m_private.get());
    QAbstractItemView* const view = items ? items->getItemView() : nullptr;
    // Only an item view that is not a matrix gets a summary line, and only once a column or an
    // update has asked for one.
    if (!view || !m_hasSummaryLine || m_private->isMatrix())
        return;
    // Can be called repeatedly: an existing line is only brought back to the front.
    if (m_summaryLine) {
        m_summaryLine->raise();
        return;
    }
    m_summaryLine = new WSummaryLine(view, Shared<NTable>(this));
    int state = computeState();
    m_summaryLine->setAlwaysAtBottom(Utilities::isSAYesLike(getStyleProperty(SA_summaryLineAlwaysAtBottom, &state)));
    m_summaryLine->showAndMove();
    // The rows that fit changed.
    scheduleResize();
}

void NTable::hideSummaryLine()
{
    if (!m_summaryLine || m_summaryLine->isHidden())
        return;
    // The rows under it show at once, not at the view's next paint.
    if (auto* const view = qobject_cast<QAbstractScrollArea*>(m_summaryLine->parentWidget())) {
        QWidget* const viewport = view->viewport();
        // The line's position is relative to the view, the update's to the viewport. With a
        // viewport starting at y 25, a line at y 225 covers the rows from y 200.
        viewport->update(QRect(viewport->mapFrom(view, m_summaryLine->pos()), m_summaryLine->size()));
    }
    m_summaryLine->hide();
}

void NTable::showSummaryLine()
{
    if (!m_summaryLine)
        return;
    // While m_resizeTimer is set, a line that is not fixed to the bottom is hidden instead of
    // being placed; one fixed there is shown at once.
    if (!m_summaryLine->isAlwaysAtBottom() && m_resizeTimer != 0)
        hideSummaryLine();
    else
        m_summaryLine->showAndMove();
}

int NTable::getSummaryLineHeight() const
{
    // A hidden line still reports its height; 0 means that none was created.
    return m_summaryLine ? m_summaryLine->height() : 0;
}

WSummaryLine* NTable::getSummaryLine() const
{
    return m_summaryLine;
}
