#ifndef ZEL_WPICTUREFLOW_H
#define ZEL_WPICTUREFLOW_H

#include "view/tables/abstractitemview.h"
#include "view/widget/pictureflow.h"

#include <QModelIndex>

class NTable;
class TablePrivatePictureFlow;

// The cover flow of a picture-flow table: slide i is runtime row i, showing
// the picture of the row's first cell. It never moves the current row by
// itself: keys, wheel and clicks run the table's navigation actions, and the
// runtime's answer moves the centre slide.
class WPictureFlow : public PictureFlow, public AbstractTableView {
    Q_OBJECT
public:
    WPictureFlow(QWidget* parent, TablePrivatePictureFlow* strategy);
    ~WPictureFlow() override;

    // The strategy is going: the widget, which Qt may delete later, no
    // longer reaches it or the table.
    void detach();

    void setCurrentRow(int row);
    int getCurrentRow() const { return centerIndex(); }
    // Makes the slides again from the model and centres the table's current
    // row without gliding.
    void rebuild();
    // Performs the table's own action of that name ("<tabName>.<name>"),
    // else the window's; nothing when neither exists.
    void executeNavigationAction(QString const& name);
    void handleWheel();
    // A wheel turn of less than two notches waits for more.
    bool isWheelPending() const { return m_wheelTimer != 0; }

public slots:
    void dataChanged(QModelIndex const& topLeft, QModelIndex const& bottomRight);
    void rowsInserted(QModelIndex const& parent, int first, int last);
    void rowsRemoved(QModelIndex const& parent, int first, int last);
    void modelReset();
    void indexChanged(int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    NTable* table() const;
    void refreshSlide(int qtRow);
    // The navigation of a click at x: "prevrow" left of the centre slide,
    // "nextrow" right of it, empty on it.
    QString zoneAction(int x) const;

    // Once the table drives the centre, the flow's own moves are not
    // reported back.
    bool m_reportingStopped = false;
    // The next positioning jumps instead of gliding.
    bool m_jumpNext = true;
    int m_wheelSum = 0;
    int m_wheelTimer = 0;
};

#endif
