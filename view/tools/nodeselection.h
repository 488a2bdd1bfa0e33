#ifndef ZEL_NODESELECTION_H
#define ZEL_NODESELECTION_H

#include "view/tree/node.h"

#include <QList>
#include <QObject>
#include <QPalette>
#include <QPointer>

class NValue;
class View;
class WBaseGrid;
class WBoxLayout;

// One thing that blinks for a selected node, and what to put back after.
struct NodeBlink {
    QPointer<QWidget> widget;      // its background flashes red
    QPointer<QWidget> fieldWidget; // a field's widget, enabled while blinking
    QPointer<WBaseGrid> grid;      // a grid whose debug markers blink
    QPointer<WBoxLayout> box;      // a box whose debug frames blink
    Shared<Node> selectedNode;
    Shared<Node> node; // what shows the selected node
    // A cell shown without a widget of its own: a painted table cell
    // (its item takes the mark) or a separate screen array's label.
    Shared<NValue> value;
    bool savedAutoFill = false;
    QPalette savedPalette;
    bool savedEnabled = true;
    bool savedFieldEnabled = true;
};

// The selected nodes of a View and their short blinking: nine ticks 200 ms
// apart, four of them highlighted, the ninth putting everything back.
class NodeSelection : public QObject {
    Q_OBJECT
public:
    explicit NodeSelection(View* view);
    ~NodeSelection() override;

    void clearSelection();
    void setSelection(QList<Shared<Node>> const& nodes);
    void setNodeSelection(Shared<Node> const& node, bool selected);
    // Swaps a selected grid's or box's debug markers above or below.
    void toggleZ(Shared<Node> const& node);

    QList<Shared<Node>> const& getSelection() const { return m_selection; }
    QList<NodeBlink*> const& getBlinkList() const { return m_blinkList; }
    int getTimerId() const { return m_timerId; }

public slots:
    // The node goes away: its records go without touching its widgets.
    void removeNode(NodePointer const& node);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void addBlinkNode(Shared<Node> const& node);
    // The cells of a table's leading columns, of a value list, or one cell:
    // a cell's widget (a separate screen array's field, a table's open cell
    // editor) blinks red, a painted table cell through its item's mark.
    void checkTableNode(Node* table, Shared<Node> const& selected);
    void checkValueListNode(Node* list, Shared<Node> const& selected);
    void checkValueNode(Shared<NValue> const& cell, Shared<Node> const& selected);
    NodeBlink* addBlinkWidget(QWidget* widget, Shared<Node> const& node, Shared<Node> const& selected);
    // Drops the records of the pair, or with a null node every record of
    // the selected node; putBack restores them first.
    void removeFromBlinkList(Shared<Node> const& selected, Shared<Node> const& node, bool putBack);
    void clearBlinkList();
    void setBlink(NodeBlink* record, bool on);
    void setValueBlink(NValue* cell, bool on);
    void restartTimer();
    void stopTimer();

    QList<Shared<Node>> m_selection;
    View* m_view;
    QList<NodeBlink*> m_blinkList;
    int m_timerId = 0;
    int m_blinkCount = 0;
};

#endif
