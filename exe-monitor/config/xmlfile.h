#ifndef ZEL_XMLFILE_H
#define ZEL_XMLFILE_H

#include <QDomDocument>
#include <QString>

// Reading and writing of the client's XML files (config.xml, shortcut files,
// hosts.xml). Reading refuses files larger than MAXIMUM_FILE_SIZE, files that
// do not parse and files with another root element; a missing or empty file
// is an empty document. Writing goes to a temporary file renamed into place,
// so a failed write never leaves a half-written file behind. Attributes are
// written in a stable order (name, type and version first, the rest sorted),
// indented by 2.
class XmlFile {
public:
    enum ReadResult { Read, Missing, Damaged };

    static const qint64 MAXIMUM_FILE_SIZE;

    // On Missing, *document holds a new root element rootTag. On Damaged,
    // *error explains why and *document is untouched.
    static ReadResult read(const QString& fileName, const QString& rootTag, QDomDocument* document, QString* error);
    static bool write(const QString& fileName, const QDomDocument& document, QString* error);
    static QByteArray toByteArray(const QDomDocument& document);
    // True when the file could be written now: it is writable, or it does not
    // exist and its folder exists (or can be created) and is writable.
    static bool isWritable(const QString& fileName);
};

#endif
