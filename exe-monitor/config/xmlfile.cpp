#include "exe-monitor/config/xmlfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QTextCodec>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <functional>

const qint64 XmlFile::MAXIMUM_FILE_SIZE = 16 * 1024 * 1024;
// Far above what the client writes (a handful of levels), far below what a
// recursive reader or writer can take on a thread's stack.
const int XmlFile::MAXIMUM_DEPTH = 100;

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("QObject", text);
}

int attributeRank(const QString& name)
{
    static const QStringList first = {QStringLiteral("name"), QStringLiteral("type"), QStringLiteral("version")};
    int i = first.indexOf(name);
    return i < 0 ? first.size() : i;
}

// False when an element lies deeper than the reader accepts.
bool writeNode(QXmlStreamWriter& writer, const QDomNode& node, int depth)
{
    if (node.isComment()) {
        writer.writeComment(node.toComment().data());
        return true;
    }
    if (node.isText()) {
        QString text = node.toText().data();
        if (!text.trimmed().isEmpty())
            writer.writeCharacters(text);
        return true;
    }
    if (!node.isElement())
        return true;
    if (depth > XmlFile::MAXIMUM_DEPTH)
        return false;
    QDomElement element = node.toElement();
    writer.writeStartElement(element.tagName());
    QDomNamedNodeMap attributes = element.attributes();
    QStringList names;
    for (int i = 0; i < attributes.count(); ++i)
        names.append(attributes.item(i).nodeName());
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        int ra = attributeRank(a), rb = attributeRank(b);
        return ra != rb ? ra < rb : a < b;
    });
    for (const QString& name : names)
        writer.writeAttribute(name, element.attribute(name));
    for (QDomNode child = element.firstChild(); !child.isNull(); child = child.nextSibling())
        if (!writeNode(writer, child, depth + 1))
            return false;
    writer.writeEndElement();
    return true;
}

// Calls `found` with the name of each "&name;" in the text, in one pass.
template <typename Found>
void forEachReference(const QString& text, Found found)
{
    int end = -1;
    for (int at = text.indexOf(QLatin1Char('&')); at >= 0; at = text.indexOf(QLatin1Char('&'), at + 1)) {
        if (end < at && (end = text.indexOf(QLatin1Char(';'), at)) < 0)
            return;
        found(text.midRef(at + 1, end - at - 1));
    }
}

// What the references to the entities that the file declares (in its DTD,
// as the reader just read it) expand to, at most `limit` + 1. Both Qt
// parsers expand every reference in memory before they hand the text on, so
// this is counted from the declarations and the references in the text,
// before the reader reaches any of them.
qint64 entityExpansion(const QByteArray& bytes, const QString& encoding,
                       const QXmlStreamEntityDeclarations& declarations, qint64 limit)
{
    if (declarations.isEmpty())
        return 0;
    QHash<QString, QString> values;
    for (const QXmlStreamEntityDeclaration& declaration : declarations)
        values.insert(declaration.name().toString(), declaration.value().toString());

    // An entity's length once the references in its value are expanded; a
    // cycle, or a chain of entities deeper than any file needs, counts as too
    // long (the parsers refuse a cycle anyway).
    QHash<QString, qint64> lengths;
    const qint64 InProgress = -1;
    std::function<qint64(const QString&, int)> lengthOf = [&](const QString& name, int depth) -> qint64 {
        const qint64 known = lengths.value(name, -2);
        if (known == InProgress || depth > 64)
            return limit + 1;
        if (known >= 0)
            return known;
        lengths.insert(name, InProgress);
        const QString value = values.value(name);
        qint64 length = value.size();
        forEachReference(value, [&](const QStringRef& reference) {
            const QString referenced = reference.toString();
            if (length <= limit && values.contains(referenced))
                length += lengthOf(referenced, depth + 1) - (reference.size() + 2);
        });
        length = qBound<qint64>(0, length, limit + 1);
        lengths.insert(name, length);
        return length;
    };

    QTextCodec* codec = QTextCodec::codecForName(encoding.toLatin1());
    const QString text = QTextCodec::codecForUtfText(bytes, codec ? codec : QTextCodec::codecForName("UTF-8"))->toUnicode(bytes);
    qint64 total = 0;
    forEachReference(text, [&](const QStringRef& reference) {
        const QString referenced = reference.toString();
        if (total <= limit && values.contains(referenced))
            total += lengthOf(referenced, 0);
    });
    return qMin(total, limit + 1);
}

// The DOM parser recurses once per level and expands every entity reference
// in memory: refuses deep nesting and content that expands past the size
// limit before it sees the file (without recursion or expansion).
bool withinLimits(const QByteArray& bytes, QString* error)
{
    QXmlStreamReader reader(bytes);
    QString encoding;
    int depth = 0;
    qint64 expanded = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartDocument)
            encoding = reader.documentEncoding().toString();
        if (token == QXmlStreamReader::DTD &&
            entityExpansion(bytes, encoding, reader.entityDeclarations(), XmlFile::MAXIMUM_FILE_SIZE) >
                XmlFile::MAXIMUM_FILE_SIZE) {
            *error = tr("the content expands to more than %1 characters").arg(XmlFile::MAXIMUM_FILE_SIZE);
            return false;
        }
        switch (token) {
        case QXmlStreamReader::StartElement:
            if (++depth > XmlFile::MAXIMUM_DEPTH) {
                *error = tr("elements are nested deeper than %1 levels").arg(XmlFile::MAXIMUM_DEPTH);
                return false;
            }
            expanded += reader.qualifiedName().size();
            for (const QXmlStreamAttribute& attribute : reader.attributes())
                expanded += attribute.qualifiedName().size() + attribute.value().size();
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            expanded += reader.text().size();
            break;
        }
        if (expanded > XmlFile::MAXIMUM_FILE_SIZE) {
            *error = tr("the content expands to more than %1 characters").arg(XmlFile::MAXIMUM_FILE_SIZE);
            return false;
        }
    }
    if (reader.hasError()) {
        *error = tr("%1 at line %2, column %3").arg(reader.errorString()).arg(reader.lineNumber()).arg(reader.columnNumber());
        return false;
    }
    return true;
}

QDomDocument emptyDocument(const QString& rootTag)
{
    QDomDocument fresh;
    fresh.appendChild(fresh.createElement(rootTag));
    return fresh;
}

}

XmlFile::ReadResult XmlFile::read(const QString& fileName, const QString& rootTag, QDomDocument* document, QString* error)
{
    QFileInfo info(fileName);
    if (!info.exists()) {
        *document = emptyDocument(rootTag);
        return Missing;
    }
    // A named pipe or a device would be read for ever.
    if (!info.isFile()) {
        *error = tr("not a regular file");
        return Damaged;
    }
    if (info.size() > MAXIMUM_FILE_SIZE) {
        *error = tr("the file is larger than %1 bytes").arg(MAXIMUM_FILE_SIZE);
        return Damaged;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return Damaged;
    }
    // Read in pieces up to one byte past the limit: the file may have grown
    // since the check, and one read of the limit would allocate all of it.
    QByteArray bytes;
    while (bytes.size() <= MAXIMUM_FILE_SIZE) {
        const QByteArray piece = file.read(qMin<qint64>(64 * 1024, MAXIMUM_FILE_SIZE + 1 - bytes.size()));
        if (piece.isEmpty())
            break;
        bytes += piece;
    }
    return parse(bytes, rootTag, document, error);
}

XmlFile::ReadResult XmlFile::parse(const QByteArray& bytes, const QString& rootTag, QDomDocument* document,
                                   QString* error)
{
    if (bytes.size() > MAXIMUM_FILE_SIZE) {
        *error = tr("the file is larger than %1 bytes").arg(MAXIMUM_FILE_SIZE);
        return Damaged;
    }
    if (bytes.trimmed().isEmpty()) {
        *document = emptyDocument(rootTag);
        return Missing;
    }
    if (!withinLimits(bytes, error))
        return Damaged;
    QDomDocument parsed;
    QString message;
    int line = 0, column = 0;
    if (!parsed.setContent(bytes, &message, &line, &column)) {
        *error = tr("%1 at line %2, column %3").arg(message).arg(line).arg(column);
        return Damaged;
    }
    if (parsed.documentElement().tagName() != rootTag) {
        *error = tr("the root element is \"%1\" instead of \"%2\"").arg(parsed.documentElement().tagName(), rootTag);
        return Damaged;
    }
    *document = parsed;
    return Read;
}

QByteArray XmlFile::toByteArray(const QDomDocument& document, QString* error)
{
    QByteArray bytes;
    QXmlStreamWriter writer(&bytes);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(2);
    writer.writeStartDocument();
    for (QDomNode child = document.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (!writeNode(writer, child, 1)) {
            if (error)
                *error = tr("elements are nested deeper than %1 levels").arg(MAXIMUM_DEPTH);
            return QByteArray();
        }
    }
    writer.writeEndDocument();
    // The written size bounds the expanded size: escaping only adds bytes.
    if (bytes.size() > MAXIMUM_FILE_SIZE) {
        if (error)
            *error = tr("the file would be larger than %1 bytes").arg(MAXIMUM_FILE_SIZE);
        return QByteArray();
    }
    return bytes;
}

bool XmlFile::write(const QString& fileName, const QDomDocument& document, QString* error)
{
    const QByteArray bytes = toByteArray(document, error);
    if (bytes.isNull())
        return false;
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    file.write(bytes);
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

bool XmlFile::isWritable(const QString& fileName)
{
    QFileInfo info(fileName);
    if (info.exists())
        return info.isFile() && info.isWritable() && QFileInfo(info.absolutePath()).isWritable();
    QString folder = info.absolutePath();
    if (!QDir().mkpath(folder))
        return false;
    return QFileInfo(folder).isWritable();
}
