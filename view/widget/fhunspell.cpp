#include "view/widget/fhunspell.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextCodec>

namespace {

// Hunspell's own spelling of its encodings ("ISO8859-1", "microsoft-cp1251")
// is not always one Qt knows; an affix file without "SET" is Latin-1.
QTextCodec* codecOf(const std::string& encoding)
{
    QByteArray name = QByteArray::fromStdString(encoding).trimmed();
    if (QTextCodec* codec = QTextCodec::codecForName(name))
        return codec;
    if (name.toUpper().startsWith("ISO8859"))
        name = "ISO-8859" + name.mid(7);
    else if (name.toLower().startsWith("microsoft-cp"))
        name = "windows-" + name.mid(12);
    if (QTextCodec* codec = QTextCodec::codecForName(name))
        return codec;
    return QTextCodec::codecForName("ISO-8859-1");
}

// The first line of a .dic file counts its words.
bool announcesWords(const QString& dictionaryPath)
{
    QFile file(dictionaryPath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray line = file.readLine(64);
    if (line.startsWith("\xEF\xBB\xBF"))
        line.remove(0, 3);
    int digits = 0;
    while (digits < line.size() && line.at(digits) >= '0' && line.at(digits) <= '9')
        ++digits;
    return line.left(digits).toLongLong() > 0;
}

} // namespace

FHunspell::FHunspell(const QString& affixPath, const QString& dictionaryPath)
    : Hunspell(QFile::encodeName(affixPath).constData(), QFile::encodeName(dictionaryPath).constData())
    , m_HasWordTable(announcesWords(dictionaryPath))
    , m_Codec(codecOf(get_dict_encoding()))
    , m_CustomWordsPath(userCustomWordsPath(dictionaryPath))
{
    if (!m_HasWordTable)
        return;
    readCustomWords(installedCustomWordsPath(dictionaryPath));
    readCustomWords(m_CustomWordsPath);
}

QString FHunspell::installedCustomWordsPath(const QString& dictionaryPath)
{
    return QStringLiteral("%1/../etc/custom-%2")
        .arg(QCoreApplication::applicationDirPath(), QFileInfo(dictionaryPath).fileName());
}

// The installation folder is not the user's to write: the words the user
// adds live in the application's data folder.
QString FHunspell::userCustomWordsPath(const QString& dictionaryPath)
{
    return QStringLiteral("%1/custom-%2")
        .arg(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
             QFileInfo(dictionaryPath).fileName());
}

void FHunspell::readCustomWords(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    while (!file.atEnd()) {
        const QString word = QString::fromUtf8(file.readLine()).trimmed();
        if (!word.isEmpty())
            addWord(word);
    }
}

bool FHunspell::encode(const QString& word, std::string* bytes) const
{
    // No byte-order mark: the state would have the UTF-8 codec write one.
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    const QByteArray encoded = m_Codec->fromUnicode(word.constData(), word.size(), &state);
    if (state.invalidChars > 0)
        return false;
    *bytes = encoded.toStdString();
    return true;
}

void FHunspell::addWord(const QString& word)
{
    std::string bytes;
    if (encode(word, &bytes))
        add(bytes);
}

bool FHunspell::isCorrect(const QString& word)
{
    std::string bytes;
    return encode(word, &bytes) && spell(bytes);
}

QStringList FHunspell::suggestions(const QString& word)
{
    QStringList result;
    std::string bytes;
    if (!encode(word, &bytes))
        return result;
    for (const std::string& suggestion : suggest(bytes))
        result.append(m_Codec->toUnicode(suggestion.data(), int(suggestion.size())));
    return result;
}

void FHunspell::addCustomWord(const QString& word)
{
    // One word per line: a line break would smuggle in a second word.
    const QString clean = word.trimmed();
    if (clean.isEmpty() || clean.contains(QLatin1Char('\n')) || clean.contains(QLatin1Char('\r')))
        return;
    QDir().mkpath(QFileInfo(m_CustomWordsPath).path());
    QFile file(m_CustomWordsPath);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write(clean.toUtf8() + '\n');
    addWord(clean);
}
