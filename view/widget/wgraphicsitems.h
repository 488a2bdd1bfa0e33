#ifndef ZEL_WGRAPHICSITEMS_H
#define ZEL_WGRAPHICSITEMS_H

#include <QGraphicsEllipseItem>
#include <QGraphicsLineItem>
#include <QGraphicsPolygonItem>
#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>
#include <QObject>

// The shape items of a canvas. Each is a QObject too, so that a property
// animation can move it (ellipses and rectangles glide through "rect") and
// its shape node can guard it: the scene deletes its items when it goes.

class WGraphicsEllipseItem : public QObject, public QGraphicsEllipseItem {
    Q_OBJECT
    Q_PROPERTY(QRectF rect READ rect WRITE setRect)
public:
    explicit WGraphicsEllipseItem(QRectF const& rect) : QGraphicsEllipseItem(rect) {}
};

class WGraphicsRectItem : public QObject, public QGraphicsRectItem {
    Q_OBJECT
    Q_PROPERTY(QRectF rect READ rect WRITE setRect)
public:
    explicit WGraphicsRectItem(QRectF const& rect) : QGraphicsRectItem(rect) {}
};

class WGraphicsLineItem : public QObject, public QGraphicsLineItem {
    Q_OBJECT
public:
    explicit WGraphicsLineItem(QLineF const& line) : QGraphicsLineItem(line) {}
};

class WGraphicsPolygonItem : public QObject, public QGraphicsPolygonItem {
    Q_OBJECT
public:
    explicit WGraphicsPolygonItem(QPolygonF const& polygon) : QGraphicsPolygonItem(polygon) {}
};

class WGraphicsSimpleTextItem : public QObject, public QGraphicsSimpleTextItem {
    Q_OBJECT
public:
    explicit WGraphicsSimpleTextItem(QString const& text) : QGraphicsSimpleTextItem(text) {}
};

#endif
