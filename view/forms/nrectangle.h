#ifndef ZEL_NRECTANGLE_H
#define ZEL_NRECTANGLE_H

#include "view/tree/schema/auidialogs.h"

#include <QWidget>

class NRectangleElem;

// A box outline on a character-cell form. It has no widget: it splits
// itself, once, into element nodes for its sides, each a small frame on the
// cells of that side in the parent grid. The left and right sides span the
// rectangle's whole height, over the top and bottom lines, so that their
// lines also cross the grid's gaps between rows; a rectangle of one line
// has no sides.
class NRectangle : public AuiRectangle {
public:
    NRectangle(View* view, Shared<Node> const& parent, int id);

    void init() override;
    void addGraphicalChild(Shared<Node> const& child) override;

    // Top, left, right, bottom; the sides are null on a low rectangle.
    NRectangleElem* element(int index) const { return m_elements[index]; }

private:
    NRectangleElem* m_elements[4] = {nullptr, nullptr, nullptr, nullptr};
};

// One side of a rectangle. The runtime never sends it: it answers its
// placement and its part's name and takes no attribute.
class NRectangleElem : public Node {
public:
    enum RectanglePart { Top = 0, Left = 1, Bottom = 2, Right = 3 };
    static char const Tag[];

    NRectangleElem(View* view, Shared<Node> const& rectangle, int id, RectanglePart part, int posX, int posY,
                   int gridWidth, int gridHeight);
    ~NRectangleElem() override;

    QString getAttribute(char const* name) const override;
    void setAttributeIntern(char const* name, QString const& value) override;
    bool containsAttribute(char const* name) const override;
    char const* const* getAttributeNames() const override;
    char const* getAttributeName(int index) const override;
    int getAttributesCount() const override;
    bool checkChildClassName(char const* tag) const override;
    QString const& getAUIName() const override;
    bool isAUINameUsed() const override;
    int getAUIHidden() const override;
    bool isAUIHiddenUsed() const override;
    bool hasAUIHidden() const override;
    bool isAUITagUsed() const override;
    int getAUIGridWidth() const override { return m_gridWidth; }
    int getAUIGridHeight() const override { return m_gridHeight; }
    int getAUIPosX() const override { return m_posX; }
    int getAUIPosY() const override { return m_posY; }
    void createWidget() override;

    RectanglePart getPart() const { return m_part; }
    double getCellWidth() const { return m_cellWidth; }
    int getCellHeight() const { return m_cellHeight; }
    bool isSide() const { return m_part == Left || m_part == Right; }
    // Draws the element's part of the outline in frame coordinates.
    void paint(QPainter& painter);

private:
    RectanglePart m_part;
    int m_posX;
    int m_posY;
    int m_gridWidth;
    int m_gridHeight;
    double m_cellWidth = 0;
    int m_cellHeight = 0;
};

// The frame of a rectangle element; its element paints it.
class RectFrame : public QWidget {
public:
    RectFrame(QWidget* parent, NRectangleElem* element);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    NRectangleElem* m_element;
};

#endif
