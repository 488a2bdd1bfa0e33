#ifndef ZEL_FORMEDITOR_H
#define ZEL_FORMEDITOR_H

#include "view/tree/node.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

class QMouseEvent;
class QWidget;
class View;

// The click filter of a form-editor program: while installed on the
// application it turns a mouse press in its window into the selection of
// the AUI node under the pointer and performs "kvlfed_select", so that the
// program asks which node was clicked. Table headers and folder tabs get
// their ordinary click first, so that a column or a page can be chosen by
// its header or tab.
class FormEditor : public QObject {
    Q_OBJECT
public:
    // The window's main widget is the form whose presses are taken.
    FormEditor(QObject* parent, View* view, QWidget* form);

    bool eventFilter(QObject* watched, QEvent* event) override;
    // Finds the node under the press and remembers it; `selected` tells
    // whether one was found. True when the widget must not see the press.
    bool handleMouseButtonPress(QMouseEvent* event, QWidget* widget, bool& selected);
    // The node of the last press in the window; null when none.
    Shared<Node> const& getClickedNode() const { return m_ClickedNode; }
    QWidget* getForm() const { return m_Form; }

public slots:
    void handleHeaderClicked(int section);
    void currentPageChanged(int index);
    void removeNode(NodePointer const& node);

private:
    // The id of the node chosen by a click on a table's header: the column
    // of the section clicked, else the table.
    int headerClick(QMouseEvent* event, QWidget* header, int tableId);
    // The id of the page chosen by a click on a folder's tab; -1 when the
    // folder has none.
    int tabClick(QMouseEvent* event, QWidget* tabBar, Shared<Node> const& folder);

    View* m_View;
    QPointer<QWidget> m_Form;
    int m_HeaderSection = -1;
    int m_PageIndex = -1;
    Shared<Node> m_ClickedNode;
};

#endif
