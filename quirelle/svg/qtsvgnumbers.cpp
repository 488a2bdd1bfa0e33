/*
 * Turns the number and path text of SVG attributes into values and QPainterPath segments.
 * svgToDouble reads one number and moves the caller's cursor past it, handing long numbers and
 * those with an exponent to a slower scanner. svgParseNumbersList repeats this while numbers
 * follow, and parsePathDataFast uses it to gather the arguments of one command letter at a time,
 * while it tracks the current point, the subpath start and the last control point. Arcs go through
 * svgPathArc, which appends cubic curves. The readers rely on a terminating null character instead
 * of a length.
 */
#include "quirelle/svg/qtsvgnumbers_p.h"
#include "quirelle/svg/qtsvghandler.h"

#include <QtMath>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace {

const int MaxNumberLength = 255;

// strtod under the C locale, so that a decimal comma locale cannot change
// how numbers of a document read.
double cLocaleStrtod(const char* text)
{
    // Created on the first call and kept, so later numbers do not pay for building a locale.
    static locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", nullptr);
    return strtod_l(text, nullptr, cLocale);
}

// Arc flags are truncated toward zero; values outside int range count as set.
int flagValue(qreal value)
{
    // Converting a double outside the range of int is undefined, so this test must come first. NaN
    // also counts as set, while 0.9 truncates to 0.
    if (!qIsFinite(value) || qAbs(value) >= 2147483647.0)
        return 1;
    return int(value);
}

} // namespace

// The general scanner: collects at most 255 characters and converts them.
static qreal toDoubleGeneral(const QChar*& str)
{
    char temp[MaxNumberLength + 1];
    int pos = 0;

    // A minus is stored and counts towards the length; a plus is dropped and does not, just as in
    // svgToDouble.
    if (str->unicode() == '-') {
        temp[pos++] = '-';
        ++str;
    } else if (str->unicode() == '+') {
        ++str;
    }
    // Each write is preceded by a test of pos, which leaves the last place in temp for the
    // terminator.
    while (pos < MaxNumberLength && svgIsDigit(str->unicode()))
        temp[pos++] = char(str++->unicode());
    if (pos < MaxNumberLength && str->unicode() == '.') {
        temp[pos++] = '.';
        ++str;
    }
    while (pos < MaxNumberLength && svgIsDigit(str->unicode()))
        temp[pos++] = char(str++->unicode());

    bool exponent = false;
    if (pos < MaxNumberLength && str->unicode() == 'e') {
        exponent = true;
        temp[pos++] = 'e';
        ++str;
        if (pos < MaxNumberLength && (str->unicode() == '-' || str->unicode() == '+'))
            temp[pos++] = char(str++->unicode());
        while (pos < MaxNumberLength && svgIsDigit(str->unicode()))
            temp[pos++] = char(str++->unicode());
    }
    temp[pos] = '\0';

    // Ten digits can reach 9999999999, which qint32 cannot hold, so longer text must not get to
    // the integer code below.
    if (exponent || pos >= 10)
        return cLocaleStrtod(temp); // reads the longest prefix: '2e' is 2

    // Short plain numbers: integer arithmetic, exact operands, so the quotient
    // is the correctly rounded value.
    qint32 value = 0;
    int fractionDigits = 0;
    bool inFraction = false;
    bool negative = false;
    for (int i = 0; i < pos; ++i) {
        const char c = temp[i];
        if (c == '-') {
            negative = true;
        } else if (c == '.') {
            inFraction = true;
        } else {
            value = value * 10 + (c - '0');
            if (inFraction)
                ++fractionDigits;
        }
    }
    static const double powersOfTen[] = {1.0, 10.0, 100.0, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    const double result = double(value) / powersOfTen[fractionDigits];
    return negative ? -result : result;
}

// Short plain numbers, the bulk of any document, in one pass; anything with
// an exponent or of ten or more characters goes to the general scanner.
qreal svgToDouble(const QChar*& str)
{
    // Works on a copy of the cursor: at each fallback str still points to the start of the number,
    // so the general scanner rereads it whole.
    const ushort* p = reinterpret_cast<const ushort*>(str);
    bool negative = false;
    int length = 0;
    if (*p == '-') {
        negative = true;
        ++p;
        ++length;
    } else if (*p == '+') {
        ++p;
    }
    quint32 value = 0;
    int fractionDigits = 0;
    while (svgIsDigit(*p)) {
        // A minus and the point count as well, so at most nine digits accumulate, and 999999999
        // fits in quint32.
        if (++length >= 10)
            return toDoubleGeneral(str);
        value = value * 10 + (*p++ - '0');
    }
    if (*p == '.') {
        if (++length >= 10)
            return toDoubleGeneral(str);
        ++p;
        while (svgIsDigit(*p)) {
            if (++length >= 10)
                return toDoubleGeneral(str);
            value = value * 10 + (*p++ - '0');
            ++fractionDigits;
        }
    }
    if (*p == 'e')
        return toDoubleGeneral(str);
    str = reinterpret_cast<const QChar*>(p);
    static const double powersOfTen[] = {1.0, 10.0, 100.0, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    // For '-12.5' value is 125 and fractionDigits is 1, which gives 12.5 before the sign. Text
    // without digits leaves 0 divided by 1.
    const double result = double(value) / powersOfTen[fractionDigits];
    return negative ? -result : result;
}

QVector<qreal> svgParseNumbersList(const QChar*& str)
{
    QVector<qreal> points;
    svgParseNumbersList(str, points);
    return points;
}

void svgParseNumbersList(const QChar*& str, QVector<qreal>& points)
{
    // Cleared before the null test, so a null cursor gives an empty list and not the numbers of an
    // earlier call.
    points.clear();
    if (!str)
        return;

    while (str->isSpace())
        ++str;
    // svgToDouble consumes each character accepted here, even a lone sign or point, which reads as
    // zero, so the loop always advances. Numbers need no separator when a sign or a second point
    // starts the next one: '1-2.5.5' gives 1, -2.5 and 0.5.
    while (svgIsDigit(str->unicode()) || str->unicode() == '-' || str->unicode() == '+'
           || str->unicode() == '.') {
        points.append(svgToDouble(str));
        while (svgIsSeparatorSpace(str->unicode()))
            ++str;
        // One comma at most is skipped per number, so '1,,2' ends the list after 1.
        if (str->unicode() == ',')
            ++str;
        while (svgIsSeparatorSpace(str->unicode()))
            ++str;
    }
}

// Appends the arc from (curx, cury) to (x, y). It enlarges the radii if needed, maps the ellipse
// to a unit circle, finds the centre and angles there, and maps cubic pieces back. The position of
// path is not consulted, so it must already be at (curx, cury).
void svgPathArc(QPainterPath& path, qreal rx, qreal ry, qreal xAxisRotation, int largeArcFlag,
                int sweepFlag, qreal x, qreal y, qreal curx, qreal cury)
{
    rx = qAbs(rx);
    ry = qAbs(ry);
    // No finite centre: nothing to draw.
    if (rx == 0 || ry == 0 || (x == curx && y == cury))
        return;

    const qreal phi = xAxisRotation * M_PI / 180.0;
    const qreal sinPhi = qSin(phi);
    const qreal cosPhi = qCos(phi);

    const qreal dx = (curx - x) / 2.0;
    const qreal dy = (cury - y) / 2.0;
    const qreal x1p = cosPhi * dx + sinPhi * dy;
    const qreal y1p = -sinPhi * dx + cosPhi * dy;
    // A lambda above 1 means the ellipse is too small to reach both ends. From (0, 0) to (10, 0)
    // with radii of 1, lambda is 25, so both radii grow to 5 and just span the chord.
    const qreal lambda = (x1p * x1p) / (rx * rx) + (y1p * y1p) / (ry * ry);
    if (lambda > 1) {
        const qreal scale = qSqrt(lambda);
        rx *= scale;
        ry *= scale;
    }

    // These factors undo the rotation and divide by the radii, so the ellipse becomes a circle of
    // radius 1.
    const qreal a00 = cosPhi / rx;
    const qreal a01 = sinPhi / rx;
    const qreal a10 = -sinPhi / ry;
    const qreal a11 = cosPhi / ry;
    const qreal x0 = a00 * curx + a01 * cury;
    const qreal y0 = a10 * curx + a11 * cury;
    const qreal x1 = a00 * x + a01 * y;
    const qreal y1 = a10 * x + a11 * y;

    const qreal d = (x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0);
    // The square of the centre's distance from the middle of the chord, measured in chord lengths.
    // In the example above d is 4 and the result 0, so the centre lies on the chord. Rounding can
    // push it just below 0, where the square root would give NaN.
    qreal sfactorSq = 1.0 / d - 0.25;
    if (sfactorSq < 0)
        sfactorSq = 0;
    qreal sfactor = qSqrt(sfactorSq);
    // In general two unit circles pass through both ends, one centre on each side of the chord;
    // comparing the flags picks the side.
    if (largeArcFlag == sweepFlag)
        sfactor = -sfactor;
    const qreal xc = 0.5 * (x0 + x1) - sfactor * (y1 - y0);
    const qreal yc = 0.5 * (y0 + y1) + sfactor * (x1 - x0);

    const qreal th0 = qAtan2(y0 - yc, x0 - xc);
    const qreal th1 = qAtan2(y1 - yc, x1 - xc);
    // The sign of thArc is the drawing direction, positive when sweepFlag is set. In the example
    // th0 is pi and th1 is 0; with the flag set, -pi becomes pi.
    qreal thArc = th1 - th0;
    if (thArc < 0 && sweepFlag)
        thArc += 2 * M_PI;
    else if (thArc > 0 && !sweepFlag)
        thArc -= 2 * M_PI;

    // std::ceil, not qCeil: qCeil converts to int, which is undefined for the
    // NaN that non-finite input gives. Such input (an overflowing number in the
    // data) has no sensible arc.
    const qreal segmentsF = std::ceil(qAbs(thArc / (M_PI * 0.5 + 0.001)));
    // A full turn divided by slightly more than a quarter turn stays just under 4, so a finite arc
    // needs at most four pieces. The added 0.001 keeps a quarter turn from rounding up to two
    // pieces; the half circle of the example gets two.
    if (!qIsFinite(segmentsF) || !qIsFinite(xc) || !qIsFinite(yc) || segmentsF > 4)
        return;
    const int segments = int(segmentsF);

    // The inverse of the a factors: scale by the radii first, then rotate.
    const qreal b00 = cosPhi * rx;
    const qreal b01 = -sinPhi * ry;
    const qreal b10 = sinPhi * rx;
    const qreal b11 = cosPhi * ry;
    auto mapBack = [&](qreal px, qreal py) {
        return QPointF(b00 * px + b01 * py, b10 * px + b11 * py);
    };

    for (int i = 0; i < segments; ++i) {
        // Angles come from th0 and i and are not accumulated, so neighbouring pieces meet at the
        // same angle.
        const qreal t0 = th0 + i * thArc / segments;
        const qreal t1 = th0 + (i + 1) * thArc / segments;
        const qreal thHalf = 0.5 * (t1 - t0);
        const qreal sinHalfHalf = qSin(thHalf * 0.5);
        // k is the handle length, along the tangent, that makes a cubic follow the unit circle.
        // For a quarter turn thHalf is pi / 4 and k is about 0.5523.
        const qreal k = (8.0 / 3.0) * sinHalfHalf * sinHalfHalf / qSin(thHalf);
        const qreal p1x = xc + qCos(t0) - k * qSin(t0);
        const qreal p1y = yc + qSin(t0) + k * qCos(t0);
        const qreal p3x = xc + qCos(t1);
        const qreal p3y = yc + qSin(t1);
        const qreal p2x = p3x + k * qSin(t1);
        const qreal p2y = p3y - k * qCos(t1);
        path.cubicTo(mapBack(p1x, p1y), mapBack(p2x, p2y), mapBack(p3x, p3y));
    }
}

qreal QtSvgHandler::toDouble(const QString& str)
{
    // svgToDouble advances the cursor, but the end position is dropped here, so '12px' gives 12
    // with no sign that text was left over.
    const QChar* cursor = str.constData();
    return svgToDouble(cursor);
}

bool QtSvgHandler::parsePathDataFast(const QString& dataStr, QPainterPath& path)
{
    qreal x0 = 0, y0 = 0; // start of the current subpath
    qreal x = 0, y = 0;   // current point
    // Kept in absolute coordinates; it is used only if lastMode names a curve of the same family.
    QPointF ctrlPt;
    ushort lastMode = 0;
    const QChar* str = dataStr.constData();
    QVector<qreal> arg;
    arg.reserve(16);

    while (!str->isNull()) {
        while (svgIsSeparatorSpace(str->unicode()))
            ++str;
        // Without this test, trailing white space would let the terminator pass for a command and
        // move the cursor beyond the end of the text.
        if (str->isNull())
            break;
        const ushort pathElem = str->unicode();
        ++str;
        svgParseNumbersList(str, arg);
        // A close command takes no numbers; the placeholder makes the loop below run for it.
        if (pathElem == 'z' || pathElem == 'Z')
            arg.append(0);
        const qreal* num = arg.constData();
        int count = arg.size();

        while (count > 0) {
            // Taken anew for each group, so relative groups chain: from (0, 0), 'l 1 1 2 2' draws
            // to (1, 1) and then to (3, 3).
            const qreal offsetX = x;
            const qreal offsetY = y;
            switch (pathElem) {
            case 'm':
            case 'M':
                // An odd number left at the end is dropped, while the pairs before it stay in
                // effect.
                if (count < 2) {
                    ++num;
                    --count;
                    break;
                }
                x = x0 = num[0] + (pathElem == 'm' ? offsetX : 0);
                y = y0 = num[1] + (pathElem == 'm' ? offsetY : 0);
                num += 2;
                count -= 2;
                path.moveTo(x0, y0);
                break;
            case 'z':
            case 'Z':
                // Relative commands after a close count from the start of the subpath.
                x = x0;
                y = y0;
                ++num;
                --count;
                path.closeSubpath();
                break;
            case 'l':
            case 'L':
                if (count < 2) {
                    ++num;
                    --count;
                    break;
                }
                x = num[0] + (pathElem == 'l' ? offsetX : 0);
                y = num[1] + (pathElem == 'l' ? offsetY : 0);
                num += 2;
                count -= 2;
                path.lineTo(x, y);
                break;
            case 'h':
            case 'H':
                // Each number draws its own line, with y unchanged.
                x = num[0] + (pathElem == 'h' ? offsetX : 0);
                ++num;
                --count;
                path.lineTo(x, y);
                break;
            case 'v':
            case 'V':
                y = num[0] + (pathElem == 'v' ? offsetY : 0);
                ++num;
                --count;
                path.lineTo(x, y);
                break;
            case 'c':
            case 'C': {
                // An incomplete group ends the command: with eight numbers, one curve is drawn and
                // the last two are dropped.
                if (count < 6) {
                    count = 0;
                    break;
                }
                const qreal ox = pathElem == 'c' ? offsetX : 0;
                const qreal oy = pathElem == 'c' ? offsetY : 0;
                const QPointF c1(num[0] + ox, num[1] + oy);
                const QPointF c2(num[2] + ox, num[3] + oy);
                const QPointF e(num[4] + ox, num[5] + oy);
                num += 6;
                count -= 6;
                path.cubicTo(c1, c2, e);
                ctrlPt = c2;
                x = e.x();
                y = e.y();
                break;
            }
            case 's':
            case 'S': {
                if (count < 4) {
                    count = 0;
                    break;
                }
                const qreal ox = pathElem == 's' ? offsetX : 0;
                const qreal oy = pathElem == 's' ? offsetY : 0;
                QPointF c1(x, y);
                // Mirrors the last control point through the current point: from (10, 10) with
                // ctrlPt (8, 6), c1 is (12, 14). After any other command c1 stays at the current
                // point.
                if (lastMode == 'c' || lastMode == 'C' || lastMode == 's' || lastMode == 'S')
                    c1 = QPointF(2 * x - ctrlPt.x(), 2 * y - ctrlPt.y());
                const QPointF c2(num[0] + ox, num[1] + oy);
                const QPointF e(num[2] + ox, num[3] + oy);
                num += 4;
                count -= 4;
                path.cubicTo(c1, c2, e);
                ctrlPt = c2;
                x = e.x();
                y = e.y();
                break;
            }
            case 'q':
            case 'Q': {
                if (count < 4) {
                    count = 0;
                    break;
                }
                const qreal ox = pathElem == 'q' ? offsetX : 0;
                const qreal oy = pathElem == 'q' ? offsetY : 0;
                const QPointF c(num[0] + ox, num[1] + oy);
                const QPointF e(num[2] + ox, num[3] + oy);
                num += 4;
                count -= 4;
                path.quadTo(c, e);
                ctrlPt = c;
                x = e.x();
                y = e.y();
                break;
            }
            case 't':
            case 'T': {
                if (count < 2) {
                    count = 0;
                    break;
                }
                const QPointF e(num[0] + (pathElem == 't' ? offsetX : 0),
                                num[1] + (pathElem == 't' ? offsetY : 0));
                num += 2;
                count -= 2;
                QPointF c(x, y);
                // The mirrored point is stored in ctrlPt again, so a run of 't' groups keeps
                // reflecting. Without a quadratic before it, the control point is the current
                // point and the curve is a straight line.
                if (lastMode == 'q' || lastMode == 'Q' || lastMode == 't' || lastMode == 'T')
                    c = QPointF(2 * x - ctrlPt.x(), 2 * y - ctrlPt.y());
                path.quadTo(c, e);
                ctrlPt = c;
                x = e.x();
                y = e.y();
                break;
            }
            case 'a':
            case 'A': {
                if (count < 7) {
                    count = 0;
                    break;
                }
                const qreal rx = num[0];
                const qreal ry = num[1];
                const qreal xAxisRotation = num[2];
                const int largeArcFlag = flagValue(num[3]);
                const int sweepFlag = flagValue(num[4]);
                const qreal ex = num[5] + (pathElem == 'a' ? offsetX : 0);
                const qreal ey = num[6] + (pathElem == 'a' ? offsetY : 0);
                num += 7;
                count -= 7;
                // The end point is taken from the data and not from the computed curve, so
                // rounding in the arc does not carry into later relative commands.
                svgPathArc(path, rx, ry, xAxisRotation, largeArcFlag, sweepFlag, ex, ey, x, y);
                x = ex;
                y = ey;
                break;
            }
            default:
                // Reached only with numbers present; an unknown letter without any leaves count at
                // 0 and is passed over.
                return false;
            }
            // Set after each group and not once per letter, so the second group of an 's' reflects
            // the control point of the first.
            lastMode = pathElem;
        }
    }
    return true;
}
