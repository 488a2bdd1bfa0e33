/*
 * Builds one synthetic form in two notations: orders() writes it as a nested protocol order, ui()
 * as Designer XML with matching pages, groups and leaves. Both walk pages, then groups, then
 * leaves with the same loops, asking leafOrder() or leafUi() for each leaf, and join the text from
 * the inside out. The shape and leaf kind fixed at construction are the sole state, so the two
 * calls may come in either order. The grid constants are shared by both notations, which keeps the
 * leaves in the same cells.
 */
#include "bench/formgenerator.h"

namespace {

// Cells of one rectangle leaf and the gap to the next one in its row.
const int kRectWidth = 6;
// Must stay at least 3: the side lines in leafUi() span kRectHeight - 2 rows, here 1.
const int kRectHeight = 3;
const int kRectStep = kRectWidth + 1;
// Label leaves: rows of five, ten cells apart.
const int kLabelsPerRow = 5;
// Leaves are kLabelStep - 1 = 9 cells wide, so one free column separates neighbours.
const int kLabelStep = 10;
// An Edit leaf is a FormField and its Edit; the Edit's id lies this far
// above the field's, beyond every other id of the form.
const int kEditIdOffset = 100000;

// The four numbers fill %1 to %4 one by one. The last arg() takes both strings at once, so a
// percent sign in the name would not be read as a placeholder.
QString uiLine(QString const& name, bool horizontal, int row, int column, int rowSpan, int columnSpan)
{
    return QStringLiteral("<item row=\"%1\" column=\"%2\" rowspan=\"%3\" colspan=\"%4\">"
                          "<widget class=\"Line\" name=\"%5\"><property name=\"orientation\">"
                          "<enum>Qt::%6</enum></property></widget></item>")
        .arg(row).arg(column).arg(rowSpan).arg(columnSpan)
        .arg(name, horizontal ? QStringLiteral("Horizontal") : QStringLiteral("Vertical"));
}

} // namespace

// Returns false for an unknown name and then leaves kind as it was. The match is case-sensitive,
// and kindNames() lists the accepted spellings, so a new kind belongs in both.
bool FormGenerator::kindFromName(QString const& name, LeafKind& kind)
{
    if (name == QLatin1String("rectangle"))
        kind = Rectangle;
    else if (name == QLatin1String("label"))
        kind = Label;
    else if (name == QLatin1String("edit"))
        kind = Edit;
    else
        return false;
    return true;
}

QStringList FormGenerator::kindNames()
{
    return {QStringLiteral("rectangle"), QStringLiteral("label"), QStringLiteral("edit")};
}

FormGenerator::FormGenerator(LeafKind kind, FormShape shape) : m_kind(kind), m_shape(shape) {}

QString FormGenerator::windowObjectName()
{
    return QStringLiteral("w_Window");
}

// A rectangle counts as four because leafUi() draws it with four Line widgets. An Edit counts as
// one, although its order also carries a FormField.
int FormGenerator::widgetsPerLeaf() const
{
    return m_kind == Rectangle ? 4 : 1;
}

// The division rounds down: 10 leaf widgets per group give 10 labels but just 2 rectangles, and
// fewer than 4 give no rectangle at all.
int FormGenerator::leavesPerGroup() const
{
    return m_shape.leafWidgetsPerGroup / widgetsPerLeaf();
}

// Counts what is really built, after the rounding in leavesPerGroup(): a group asked for 10
// widgets adds 8 when the leaves are rectangles.
int FormGenerator::leafWidgets() const
{
    return m_shape.pages * m_shape.groupsPerPage * leavesPerGroup() * widgetsPerLeaf();
}

QString FormGenerator::leafOrder(int id, int index) const
{
    // Rectangles stand in a single row however many there are; the other kinds wrap after five.
    if (m_kind == Rectangle)
        return QStringLiteral("{Rectangle %1 {{posX \"%2\"}{posY \"0\"}{gridWidth \"%3\"}{gridHeight \"%4\"}} {}}")
            .arg(id).arg(index * kRectStep).arg(kRectWidth).arg(kRectHeight);
    // Field 11 gets Edit 100011. Index 7 lands in column 7 % 5 * 10 = 20, row 7 / 5 = 1.
    if (m_kind == Edit)
        return QStringLiteral("{FormField %1 {{colName \"f%1\"}{active \"1\"}{value \"Value %1\"}} "
                              "{{Edit %2 {{posX \"%3\"}{posY \"%4\"}{gridWidth \"%5\"}} {}}}}")
            .arg(id).arg(id + kEditIdOffset).arg(index % kLabelsPerRow * kLabelStep).arg(index / kLabelsPerRow)
            .arg(kLabelStep - 1);
    return QStringLiteral("{Label %1 {{posX \"%2\"}{posY \"%3\"}{gridWidth \"%4\"}{text \"Label %1\"}} {}}")
        .arg(id).arg(index % kLabelsPerRow * kLabelStep).arg(index / kLabelsPerRow).arg(kLabelStep - 1);
}

// The group number goes into the name because leaf indexes restart in each group.
QString FormGenerator::leafUi(int group, int index) const
{
    QString const name = QStringLiteral("leaf_%1_%2").arg(group).arg(index);
    if (m_kind == Rectangle) {
        // The top and bottom lines take the full width, corners included, and the sides fill the
        // row between. Index 1 starts at column 7, so its right side is in column 12 and column 13
        // stays empty.
        int const x = index * kRectStep;
        return uiLine(name + QStringLiteral("_top"), true, 0, x, 1, kRectWidth)
            + uiLine(name + QStringLiteral("_left"), false, 1, x, kRectHeight - 2, 1)
            + uiLine(name + QStringLiteral("_right"), false, 1, x + kRectWidth - 1, kRectHeight - 2, 1)
            + uiLine(name + QStringLiteral("_bottom"), true, kRectHeight - 1, x, 1, kRectWidth);
    }
    if (m_kind == Edit)
        return QStringLiteral("<item row=\"%1\" column=\"%2\" colspan=\"%3\"><widget class=\"QLineEdit\" name=\"%4\">"
                              "<property name=\"text\"><string>%4</string></property></widget></item>")
            .arg(index / kLabelsPerRow).arg(index % kLabelsPerRow * kLabelStep).arg(kLabelStep - 1).arg(name);
    return QStringLiteral("<item row=\"%1\" column=\"%2\" colspan=\"%3\"><widget class=\"QLabel\" name=\"%4\">"
                          "<property name=\"text\"><string>%4</string></property></widget></item>")
        .arg(index / kLabelsPerRow).arg(index % kLabelsPerRow * kLabelStep).arg(kLabelStep - 1).arg(name);
}

QByteArray FormGenerator::orders() const
{
    // Ids 0 to 3 belong to the fixed outer items, so counting starts clear of them and the first
    // leaf gets 11. The counter must stay below the first Edit id.
    int id = 10;
    QString pages;
    for (int p = 0; p < m_shape.pages; ++p) {
        QString groups;
        for (int g = 0; g < m_shape.groupsPerPage; ++g) {
            // Runs on across pages: with 3 groups per page, the last group of the second page is 1
            // * 3 + 2 = 5.
            int const number = p * m_shape.groupsPerPage + g;
            QString leaves;
            for (int l = 0; l < leavesPerGroup(); ++l)
                leaves += leafOrder(++id, l);
            // Containers take their ids after their contents, since the leaves' text must exist
            // before it is inserted. With 4 leaves, the first group has leaves 11 to 14, itself 15
            // and its grid 16.
            int const groupId = ++id;
            int const gridId = ++id;
            groups += QStringLiteral("{Group %1 {{name \"group%2\"}{text \"Group %2\"}} {{Grid %3 {} {%4}}}}")
                          .arg(groupId).arg(number).arg(gridId).arg(leaves);
        }
        int const pageId = ++id;
        int const boxId = ++id;
        pages += QStringLiteral("{Page %1 {{name \"page%2\"}{text \"Page %2\"}} {{VBox %3 {} {%4}}}}")
                     .arg(pageId).arg(p + 1).arg(boxId).arg(groups);
    }
    return QStringLiteral("om 1 {{an -1 UserInterface 0 {{name \"bench\"}{text \"Bench\"}} "
                          "{{Window 1 {{name \"w\"}{text \"Form bench\"}} {{Form 2 {{name \"f\"}} "
                          "{{Folder 3 {{name \"folder\"}} {%1}}}}}}}}}\n")
        .arg(pages)
        .toUtf8();
}

QByteArray FormGenerator::ui() const
{
    QString pages;
    for (int p = 0; p < m_shape.pages; ++p) {
        QString groups;
        for (int g = 0; g < m_shape.groupsPerPage; ++g) {
            // Same numbering as in orders(), so group titles agree.
            int const number = p * m_shape.groupsPerPage + g;
            QString leaves;
            for (int l = 0; l < leavesPerGroup(); ++l)
                leaves += leafUi(number, l);
            groups += QStringLiteral("<item><widget class=\"QGroupBox\" name=\"group%1\"><property name=\"title\">"
                                     "<string>Group %1</string></property><layout class=\"QGridLayout\">%2"
                                     "</layout></widget></item>")
                          .arg(number).arg(leaves);
        }
        // The title is an attribute, not a property, because it belongs to the enclosing
        // QTabWidget's tab. Pages count from 1, as in orders().
        pages += QStringLiteral("<widget class=\"QWidget\" name=\"page%1\"><attribute name=\"title\">"
                                "<string>Page %1</string></attribute><layout class=\"QVBoxLayout\">%2"
                                "</layout></widget>")
                     .arg(p + 1).arg(groups);
    }
    // The form scrolls inside the window, as the client's form does.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ui version=\"4.0\"><class>Bench</class>"
                          "<widget class=\"QMainWindow\" name=\"%1\"><property name=\"windowTitle\">"
                          "<string>Form bench</string></property><widget class=\"QWidget\" name=\"central\">"
                          "<layout class=\"QVBoxLayout\"><item><widget class=\"QScrollArea\" name=\"scroll\">"
                          "<property name=\"widgetResizable\"><bool>true</bool></property>"
                          "<widget class=\"QWidget\" name=\"f\"><layout class=\"QVBoxLayout\"><item>"
                          "<widget class=\"QTabWidget\" name=\"folder\">%2</widget></item></layout></widget>"
                          "</widget></item></layout></widget><widget class=\"QStatusBar\" name=\"status\"/>"
                          "</widget></ui>")
        .arg(windowObjectName(), pages)
        .toUtf8();
}
