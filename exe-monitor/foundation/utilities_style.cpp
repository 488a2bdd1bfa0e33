/*
 * Translates between setting texts and Qt values, and renders enum values, events and raw bytes as
 * text for traces. The enum functions share one lookup by name in a meta-object, from which they
 * return either a QString or a C string that stays valid. The event functions build on them, using
 * Qt's own meta-object or, for focus reasons, that of FakeFocusReason. The setting parsers report
 * no errors: a text they do not recognise gives a default value.
 */
#include "exe-monitor/foundation/utilities.h"

#include "exe-monitor/foundation/fakefocusreason.h"
#include "exe-monitor/foundation/globals.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMetaEnum>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSet>

namespace {

// Gives an invalid QMetaEnum for a null argument or an unknown name, so callers need only one
// isValid test.
QMetaEnum findEnum(const QMetaObject* metaObject, const char* enumName)
{
    if (!metaObject || !enumName)
        return QMetaEnum();
    const int index = metaObject->indexOfEnumerator(enumName);
    if (index < 0)
        return QMetaEnum();
    const QMetaEnum e = metaObject->enumerator(index);
    // indexOfEnumerator also finds a flag type by the name of its enum.
    if (qstrcmp(e.name(), enumName) != 0)
        return QMetaEnum();
    return e;
}

// A null string means that the enum or the value was not found. getStringFromEnum and
// getStringFromPropEnum rely on this to decide whether to try a second meta-object.
QString getEnumValueInt(const QMetaObject* metaObject, const QString& enumName, int value)
{
    const QByteArray name = enumName.toLocal8Bit();
    const QMetaEnum e = findEnum(metaObject, name.constData());
    if (!e.isValid())
        return QString();
    if (e.isFlag()) {
        const QByteArray keys = e.valueToKeys(value);
        return keys.isEmpty() ? QString() : QString::fromLatin1(keys);
    }
    return QString::fromLatin1(e.valueToKey(value));
}

// Flag names are joined into a new text; keep every such text for the life
// of the program so the pointer stays valid like the meta-object's own.
const char* internFlagKeys(const QByteArray& keys)
{
    static QMutex mutex;
    static QSet<QByteArray> texts;
    QMutexLocker lock(&mutex);
    // Texts are never removed, and growth of the set moves only its handles, not the characters
    // they refer to, so pointers handed out earlier stay good. The same flags give the same
    // pointer again, which limits the memory to one text per distinct combination.
    return texts.contains(keys) ? texts.find(keys)->constData() : texts.insert(keys)->constData();
}

const char* charsEnumValueInt(const QMetaObject* metaObject, const char* enumName, int value)
{
    const QMetaEnum e = findEnum(metaObject, enumName);
    if (!e.isValid())
        return nullptr;
    if (e.isFlag()) {
        const QByteArray keys = e.valueToKeys(value);
        return keys.isEmpty() ? nullptr : internFlagKeys(keys);
    }
    return e.valueToKey(value);
}

// Coordinates are fractions of the shape, with y growing downwards: "bottom" is (0.5, 1). The
// words must be in lower case; an unknown one gives the top left corner.
QPointF pointFromPos(const QString& word)
{
    static const struct {
        const char* word;
        qreal x, y;
    } positions[] = {
        {"topleft", 0, 0}, {"top", 0.5, 0}, {"topright", 1, 0}, {"right", 1, 0.5},
        {"bottomright", 1, 1}, {"bottom", 0.5, 1}, {"bottomleft", 0, 1}, {"left", 0, 0.5},
        {"center", 0.5, 0.5},
    };
    for (const auto& p : positions) {
        if (word == QLatin1String(p.word))
            return QPointF(p.x, p.y);
    }
    return QPointF(0, 0);
}

// The bytes a trace shows as they are: the white-space controls 9 to 13,
// printable ASCII and Latin-1's upper half; every other control byte is
// hidden. Named by value, as Qt 5's QChar tests count next-line (0x85) as a
// space and the soft hyphen (0xAD) as unprintable.
bool isShownInByteDump(uchar byte)
{
    return (byte >= '\t' && byte <= '\r') || (byte >= 0x20 && byte < 0x7f) || byte >= 0xa0;
}

} // namespace

// The comparison is exact, so "Yes" is neither yes-like here nor no-like in isSANoLike. A false
// result from one does not imply true from the other.
bool Utilities::isSAYesLike(const QString& value)
{
    return value == QLatin1String("1") || value == QLatin1String("yes") || value == QLatin1String("true");
}

bool Utilities::isSANoLike(const QString& value)
{
    return value == QLatin1String("0") || value == QLatin1String("no") || value == QLatin1String("false")
        || value == QLatin1String("none");
}

// All non-digits are removed before the conversion, so "12px" gives 12 and "1 200px" gives 1200. A
// text without digits, or a number too large for int, gives 0.
int Utilities::parseSAPixels(const QString& value)
{
    static const QRegularExpression nonDigit(QStringLiteral("\\D"));
    QString digits = value;
    digits.remove(nonDigit);
    bool ok = false;
    const int pixels = digits.toInt(&ok, 10);
    return ok ? pixels : 0;
}

Qt::Alignment Utilities::solmar2qtAlign(const QString& value)
{
    if (value == g_Center)
        return Qt::AlignHCenter | Qt::AlignVCenter;
    if (value == g_Right)
        return Qt::AlignRight;
    return Qt::AlignLeft;
}

// Looks for the words anywhere in the text and in any case, unlike solmar2qtAlign, which needs an
// exact match. If several occur, right wins over left and left over center. The fallbacks differ
// too: justified here, left there.
Qt::Alignment Utilities::stringToAlignment(const QString& text)
{
    if (text.contains(g_Right, Qt::CaseInsensitive))
        return Qt::AlignRight;
    if (text.contains(g_Left, Qt::CaseInsensitive))
        return Qt::AlignLeft;
    if (text.contains(g_Center, Qt::CaseInsensitive))
        return Qt::AlignHCenter | Qt::AlignVCenter;
    return Qt::AlignJustify;
}

Qt::DockWidgetArea Utilities::stringToDockArea(const QString& text)
{
    if (text == g_LeftPosition)
        return Qt::LeftDockWidgetArea;
    if (text == g_BottomPosition)
        return Qt::BottomDockWidgetArea;
    if (text == g_TopPosition)
        return Qt::TopDockWidgetArea;
    if (isSANoLike(text))
        return Qt::NoDockWidgetArea;
    return Qt::RightDockWidgetArea;
}

QString Utilities::dockAreaToString(Qt::DockWidgetArea area)
{
    switch (area) {
    case Qt::LeftDockWidgetArea: return g_LeftPosition;
    case Qt::BottomDockWidgetArea: return g_BottomPosition;
    case Qt::TopDockWidgetArea: return g_TopPosition;
    case Qt::NoDockWidgetArea: return g_None;
    default: return g_RightPosition;
    }
}

// Expects exactly three fields. "linear|top|bottom" runs from (0.5, 0) to (0.5, 1);
// "radial|center|0.5" has its centre at (0.5, 0.5) and the radius 0.5. Any other form gives a
// default QGradient, which paints nothing.
QGradient Utilities::createGradient(const QString& description, const QColor& first, const QColor& second)
{
    const QStringList fields = description.split(QLatin1Char('|'));
    if (fields.size() != 3)
        return QGradient();
    QGradient gradient;
    if (fields.at(0) == QLatin1String("linear"))
        gradient = QLinearGradient(pointFromPos(fields.at(1)), pointFromPos(fields.at(2)));
    else if (fields.at(0) == QLatin1String("radial"))
        gradient = QRadialGradient(pointFromPos(fields.at(1)), fields.at(2).toFloat());
    else
        return QGradient();
    // The points are fractions from 0 to 1, so the gradient must be scaled to the painted object;
    // in the default mode it would cover about one pixel.
    gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
    gradient.setColorAt(0.0, first);
    gradient.setColorAt(1.0, second);
    return gradient;
}

QString Utilities::getStringFromEnum(const char* enumName, int value, QObject* object)
{
    QString name = getEnumValueInt(qt_getQtMetaObject(), QString::fromLatin1(enumName), value);
    if (name.isNull() && object)
        name = getEnumValueInt(object->metaObject(), QString::fromLatin1(enumName), value);
    return name;
}

QString Utilities::getStringFromEnum(const char* enumName, int value, const QMetaObject* metaObject)
{
    return getEnumValueInt(metaObject, QString::fromLatin1(enumName), value);
}

// Derives the enum name from the property name, which works where the two differ only in the first
// letter: "orientation" becomes "Orientation". The horizontal and vertical scroll bar policies
// share one type, so both are mapped to it.
QString Utilities::getStringFromPropEnum(const char* propertyName, int value, QObject* object)
{
    QString typeName = QString::fromLatin1(propertyName);
    if (typeName.isEmpty())
        return QString();
    typeName[0] = typeName.at(0).toUpper();
    if (typeName.contains(QLatin1String("ScrollBarPolicy")))
        typeName = QStringLiteral("ScrollBarPolicy");
    QString name = getEnumValueInt(qt_getQtMetaObject(), typeName, value);
    if (name.isNull() && object)
        name = getEnumValueInt(object->metaObject(), typeName, value);
    return name;
}

const char* Utilities::charsFromEnum(const char* enumName, int value, const QMetaObject* metaObject)
{
    return charsEnumValueInt(metaObject, enumName, value);
}

QString Utilities::debugModifiers(Qt::KeyboardModifiers modifiers)
{
    const QString names = getStringFromEnum("KeyboardModifiers", int(modifiers), qt_getQtMetaObject());
    if (names.isEmpty() || names == QLatin1String("NoModifier"))
        return QString(QLatin1String(""));
    return QLatin1Char('[') + names + QLatin1Char(']');
}

// Pressing A with Shift gives "Key_A[ShiftModifier]-A". A key without a name is shown by its
// number. The event must not be null.
QString Utilities::debugKeyEvent(const QKeyEvent* event)
{
    QString text = getStringFromEnum("Key", event->key(), qt_getQtMetaObject());
    if (text.isEmpty())
        text = QString::number(event->key());
    text += debugModifiers(event->modifiers());
    if (!event->text().isEmpty())
        text += QLatin1Char('-') + event->text();
    return text;
}

QString Utilities::debugMouseEvent(const QMouseEvent* event)
{
    const QMetaObject* qt = qt_getQtMetaObject();
    return QStringLiteral("b:%1 bs:%2 m:%3,x:%4,y:%5,gx:%6,gy:%7")
        .arg(getStringFromEnum("MouseButtons", int(event->button()), qt),
             getStringFromEnum("MouseButtons", int(event->buttons()), qt),
             debugModifiers(event->modifiers()), QString::number(event->x()),
             QString::number(event->y()), QString::number(event->globalX()),
             QString::number(event->globalY()));
}

QString Utilities::debugFocusEvent(const QFocusEvent* event)
{
    // The number comes from Qt's focus reason but is named through MyFocusReason, so the values of
    // both enums must agree.
    return QStringLiteral("reason:")
        + getStringFromEnum("MyFocusReason", int(event->reason()), &FakeFocusReason::staticMetaObject);
}

QString Utilities::byteArrayToPrintableAndHexaString(const QByteArray& bytes)
{
    QString printable;
    printable.reserve(bytes.size());
    for (const char byte : bytes)
        printable += isShownInByteDump(uchar(byte)) ? QChar::fromLatin1(byte) : QLatin1Char('_');
    // Both texts go into a single arg call, which fills the places in one pass. With chained
    // calls, a "%2" among the dumped bytes would be taken for a place to fill. The bytes 41 00
    // show as "A_" and "4100".
    return QStringLiteral("ASCII[\n%1\n]\n\nHEXA[\n%2\n]")
        .arg(printable, QString::fromLatin1(bytes.toHex()));
}

// The result holds no slash or backslash, so it stays a single element of a key path. Escaping the
// percent sign as well keeps different names apart: "a/b" gives "a%2Fb", while a name that is
// literally "%00" gives "%2500" and cannot collide with the empty name.
QString Utilities::settingsKeyElement(const QString& name)
{
    if (name.isEmpty())
        return QStringLiteral("%00");
    QString key;
    key.reserve(name.size());
    for (QChar c : name) {
        if (c == QLatin1Char('%'))
            key += QLatin1String("%25");
        else if (c == QLatin1Char('/'))
            key += QLatin1String("%2F");
        else if (c == QLatin1Char('\\'))
            key += QLatin1String("%5C");
        else
            key += c;
    }
    return key;
}
