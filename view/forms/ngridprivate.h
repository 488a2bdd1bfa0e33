#ifndef ZEL_NGRIDPRIVATE_H
#define ZEL_NGRIDPRIVATE_H

#include "view/windows/compatnode.h"

class NGrid;
class QPoint;

// The layout strategy of a Grid node: it makes the grid widget and places
// the children's widgets on it.
class NGridPrivate : public CompatNodePrivate {
public:
    explicit NGridPrivate(Shared<Node> const& grid);

    // The grid widget is made through createGrid.
    QWidget* createWidget() override { return nullptr; }
    virtual WBaseGrid* createGrid(QWidget* parent, QString const& name, QString const& layoutName) = 0;
    virtual void grid(Shared<Node> const& child, QWidget* widget, bool add) = 0;
    virtual bool isPointInArea(Shared<Node> const& child, QPoint const& point) const = 0;

protected:
    NGrid* gridNode() const;
};

// Cells are columns and rows of a WGrid2.
class NGridPrivateModern : public NGridPrivate {
public:
    using NGridPrivate::NGridPrivate;
    int getMode() const override { return 0; }
    WBaseGrid* createGrid(QWidget* parent, QString const& name, QString const& layoutName) override;
    void grid(Shared<Node> const& child, QWidget* widget, bool add) override;
    bool isPointInArea(Shared<Node> const& child, QPoint const& point) const override;
    void applyColor(WColor const& foreground, WColor const& background) override;
};

// Children stand at the pixel positions of their cells on a CompatWGrid.
class NGridPrivateCompat : public NGridPrivate {
public:
    using NGridPrivate::NGridPrivate;
    int getMode() const override { return 1; }
    WBaseGrid* createGrid(QWidget* parent, QString const& name, QString const& layoutName) override;
    void grid(Shared<Node> const& child, QWidget* widget, bool add) override;
    bool isPointInArea(Shared<Node> const& child, QPoint const& point) const override;
    void applyColor(WColor const& foreground, WColor const& background) override;
    // The cells of a child of w x h cells at (x, y), in pixels.
    static QRect cellRect(int x, int y, int w, int h, double cellWidth, double cellHeight);
    // The fixed size an HLine of `width` cells takes.
    static QSize lineSize(int width, double cellWidth, double cellHeight);
};

#endif
