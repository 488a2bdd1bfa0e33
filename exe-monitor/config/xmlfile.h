#ifndef ZEL_XMLFILE_H
#define ZEL_XMLFILE_H

#include <QDomDocument>
#include <QString>

// Reading and writing of the client's XML files (config.xml, shortcut files,
// hosts.xml). These files may come from outside (downloaded shortcut files,
// shared configuration), so reading refuses files larger than
// MAXIMUM_FILE_SIZE, elements nested deeper than MAXIMUM_DEPTH, content that
// entity references expand past MAXIMUM_FILE_SIZE characters, files that do
// not parse and files with another root element; a missing or empty file is an
// empty document. Writing refuses what reading would refuse, and goes to a
// temporary file renamed into place, so a failed write never leaves a
// half-written file behind. Attributes are written in a stable order (name,
// type and version first, the rest sorted), indented by 2.
class XmlFile {
public:
    enum ReadResult { Read, Missing, Damaged };

    static const qint64 MAXIMUM_FILE_SIZE;
    static const int MAXIMUM_DEPTH;

    // On Missing, *document holds a new root element rootTag. On Damaged,
    // *error explains why and *document is untouched.
    static ReadResult read(const QString& fileName, const QString& rootTag, QDomDocument* document, QString* error);
    // What read does with the file's bytes: empty or blank bytes are Missing.
    static ReadResult parse(const QByteArray& bytes, const QString& rootTag, QDomDocument* document, QString* error);
    static bool write(const QString& fileName, const QDomDocument& document, QString* error);
    // The file's bytes, or a null array (and *error says why) when the
    // document is nested too deep or too large to be read back.
    static QByteArray toByteArray(const QDomDocument& document, QString* error = nullptr);
    // True when the file could be written now: it is writable, or it does not
    // exist and its folder exists (or can be created) and is writable.
    static bool isWritable(const QString& fileName);
};

#endif
