#include "exe-monitor/config/xmlfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamWriter>

#include <algorithm>

const qint64 XmlFile::MAXIMUM_FILE_SIZE = 16 * 1024 * 1024;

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

void writeNode(QXmlStreamWriter& writer, const QDomNode& node)
{
    if (node.isComment()) {
        writer.writeComment(node.toComment().data());
        return;
    }
    if (node.isText()) {
        QString text = node.toText().data();
        if (!text.trimmed().isEmpty())
            writer.writeCharacters(text);
        return;
    }
    if (!node.isElement())
        return;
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
        writeNode(writer, child);
    writer.writeEndElement();
}

}

XmlFile::ReadResult XmlFile::read(const QString& fileName, const QString& rootTag, QDomDocument* document, QString* error)
{
    QFileInfo info(fileName);
    auto newDocument = [&] {
        QDomDocument fresh;
        fresh.appendChild(fresh.createElement(rootTag));
        *document = fresh;
    };
    if (!info.exists()) {
        newDocument();
        return Missing;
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
    if (bytes.size() > MAXIMUM_FILE_SIZE) {
        *error = tr("the file is larger than %1 bytes").arg(MAXIMUM_FILE_SIZE);
        return Damaged;
    }
    if (bytes.trimmed().isEmpty()) {
        newDocument();
        return Missing;
    }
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

QByteArray XmlFile::toByteArray(const QDomDocument& document)
{
    QByteArray bytes;
    QXmlStreamWriter writer(&bytes);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(2);
    writer.writeStartDocument();
    for (QDomNode child = document.firstChild(); !child.isNull(); child = child.nextSibling())
        writeNode(writer, child);
    writer.writeEndDocument();
    return bytes;
}

bool XmlFile::write(const QString& fileName, const QDomDocument& document, QString* error)
{
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    file.write(toByteArray(document));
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
