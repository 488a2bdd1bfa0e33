#ifndef QTSVGNUMBERS_P_H
#define QTSVGNUMBERS_P_H

#include "quirelle/quirelle_global.h"

#include <QChar>
#include <QPainterPath>
#include <QVector>

// Scanners over the UTF-16 text of a NUL-terminated QString. They advance
// the cursor past what they consumed and never report errors.

// One number at the cursor; 0 when nothing numeric is there.
QUIRELLE_AUTOTEST_EXPORT qreal svgToDouble(const QChar*& str);
// The numbers from the cursor on, separated by white space and one comma.
QUIRELLE_AUTOTEST_EXPORT QVector<qreal> svgParseNumbersList(const QChar*& str);
// The same into a vector that is cleared first and keeps its capacity.
QUIRELLE_AUTOTEST_EXPORT void svgParseNumbersList(const QChar*& str, QVector<qreal>& points);
// Appends an elliptical arc from (curx, cury) to (x, y) as cubic segments.
void svgPathArc(QPainterPath& path, qreal rx, qreal ry, qreal xAxisRotation, int largeArcFlag,
                int sweepFlag, qreal x, qreal y, qreal curx, qreal cury);

inline bool svgIsDigit(ushort ch)
{
    return ch >= '0' && ch <= '9';
}

inline bool svgIsSeparatorSpace(ushort ch)
{
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r';
}

#endif
