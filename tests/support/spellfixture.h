#ifndef ZEL_TEST_SPELLFIXTURE_H
#define ZEL_TEST_SPELLFIXTURE_H

#include <QDir>
#include <QFile>
#include <QString>
#include <QTextCodec>

// The dictionaries of the spelling tests: Debian's en_US and de_DE (UTF-8)
// and a small Latin-1 one written by the test, whose words only match when
// they cross to Hunspell in the dictionary's encoding.
namespace SpellFixture {

inline QString debian(const QString& language)
{
    return QStringLiteral("/usr/share/hunspell/%1.aff|/usr/share/hunspell/%1.dic").arg(language);
}

inline bool hasDebian(const QString& language)
{
    return QFile::exists(QStringLiteral("/usr/share/hunspell/%1.dic").arg(language));
}

// A UTF-8 locale, and the user's data folder (the custom words) inside the
// test's folder: the developer's own words are never touched.
inline void isolate(const QString& folder)
{
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(folder + QStringLiteral("/data")));
}

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(bytes);
}

// Writes <folder>/<base>.aff and <base>.dic; answers the dictionary's name.
inline QString writeLatin1(const QString& folder, const QString& base = QStringLiteral("latin"))
{
    QTextCodec* latin1 = QTextCodec::codecForName("ISO-8859-1");
    writeFile(folder + QLatin1Char('/') + base + QStringLiteral(".aff"),
              latin1->fromUnicode(QStringLiteral("SET ISO8859-1\nTRY esianrtolcdugmphbyfvkwzäöüßÄÖÜ\n")));
    writeFile(folder + QLatin1Char('/') + base + QStringLiteral(".dic"),
              latin1->fromUnicode(QStringLiteral("5\nGröße\nStraße\nklein\nMaß\nund\n")));
    return folder + QLatin1Char('/') + base + QStringLiteral(".aff|") + folder + QLatin1Char('/') + base
        + QStringLiteral(".dic");
}

} // namespace SpellFixture

#endif
