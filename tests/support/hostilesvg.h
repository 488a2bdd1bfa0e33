#ifndef HOSTILESVG_H
#define HOSTILESVG_H

// Small generators of drawings that cost far more than their size: for the
// renderer's and the report pipeline's bad-input tests.

#include <QByteArray>

namespace HostileSvg {

// inner inside <levels> nested groups.
inline QByteArray nestedGroups(int levels, const QByteArray& inner)
{
    return QByteArray("<g>").repeated(levels) + inner + QByteArray("</g>").repeated(levels);
}

// A path of <segments> line segments in a 100 by 100 square.
inline QByteArray longPath(int segments, const QByteArray& id)
{
    QByteArray d = "M0 0";
    for (int i = 0; i < segments; ++i)
        d += " L" + QByteArray::number(i % 100) + " " + QByteArray::number(i * 7 % 100);
    return "<path id='" + id + "' fill='none' stroke='black' d='" + d + "'/>";
}

// A path of <segments> line segments zigzagging from y = -<reach> to
// y = <reach> across a 100 by 100 square: few segments, each crossing
// thousands of scanlines beyond the page.
inline QByteArray tallZigzag(int segments, int reach, const QByteArray& id, const QByteArray& paint)
{
    QByteArray d = "M0 0";
    for (int i = 0; i < segments; ++i)
        d += " L" + QByteArray::number(i % 100) + " " + QByteArray::number(i % 2 ? reach : -reach);
    return "<path id='" + id + "' " + paint + " d='" + d + "'/>";
}

// g1..g<levels>, each using the one below ten times; g0 is given.
inline QByteArray tenfoldUses(const QByteArray& g0, int levels)
{
    QByteArray s = g0;
    for (int level = 1; level <= levels; ++level) {
        s += "<g id='g" + QByteArray::number(level) + "'>";
        s += QByteArray("<use xlink:href='#g" + QByteArray::number(level - 1) + "'/>").repeated(10);
        s += "</g>";
    }
    return s;
}

} // namespace HostileSvg

#endif
