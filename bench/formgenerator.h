#ifndef ZEL_BENCH_FORMGENERATOR_H
#define ZEL_BENCH_FORMGENERATOR_H

// Writes one form twice: as the runtime's orders and as the equivalent
// Designer (.ui) file. A window holds a form with a folder of pages, each
// page a column of titled groups, each group a grid of leaves; the leaf kind
// decides what the leaves are, and how many leaves make a group's widgets.

#include <QByteArray>
#include <QString>
#include <QStringList>

struct FormShape {
    int pages = 5;
    int groupsPerPage = 10;
    int leafWidgetsPerGroup = 20; // 5 pages x 10 groups x 20 = 1,000 leaf widgets
};

class FormGenerator {
public:
    enum LeafKind {
        // Until field widgets exist: each Rectangle node makes four frames
        // (its sides), the .ui four Line frames on the same cells.
        Rectangle,
        // One Label node, one QLabel.
        Label,
        // A FormField with an Edit, one QLineEdit; the same cells as a Label.
        Edit
    };
    // "rectangle", "label" or "edit"; false for any other name.
    static bool kindFromName(QString const& name, LeafKind& kind);
    static QStringList kindNames();

    FormGenerator(LeafKind kind, FormShape shape = FormShape());

    // The orders after the hello: one order builds the whole window.
    QByteArray orders() const;
    QByteArray ui() const;
    // The name of the window's widget on either side ("<name>_Window").
    static QString windowObjectName();
    // Leaf widgets the form holds on either side.
    int leafWidgets() const;

private:
    int widgetsPerLeaf() const;
    int leavesPerGroup() const;
    QString leafOrder(int id, int index) const;
    QString leafUi(int group, int index) const;

    LeafKind m_kind;
    FormShape m_shape;
};

#endif
