#ifndef ZEL_FHUNSPELL_H
#define ZEL_FHUNSPELL_H

#include <hunspell/hunspell.hxx>

#include <QString>
#include <QStringList>

class QTextCodec;

// A Hunspell dictionary with the user's custom words. Words cross to
// Hunspell in the dictionary's own encoding (its affix file's "SET"), never
// in the locale's: a Latin-1 dictionary under a UTF-8 locale still knows
// "Größe". Not thread-safe: built in a loader thread, then used in the GUI
// thread only.
class FHunspell : public Hunspell {
public:
    FHunspell(const QString& affixPath, const QString& dictionaryPath);

    // Whether the dictionary file announces words (its first line counts
    // above 0); a dictionary without them is not a dictionary.
    bool hasWordTable() const { return m_HasWordTable; }

    // A word the dictionary's encoding cannot hold is never correct.
    bool isCorrect(const QString& word);
    QStringList suggestions(const QString& word);

    // Accepts the word from now on and keeps it in the user's custom word
    // file, so that it is accepted again after a restart.
    void addCustomWord(const QString& word);

    // The custom word files of a dictionary file, in reading order: the
    // installation's (read only) and the user's (read and appended to).
    static QString installedCustomWordsPath(const QString& dictionaryPath);
    static QString userCustomWordsPath(const QString& dictionaryPath);

private:
    bool encode(const QString& word, std::string* bytes) const;
    void addWord(const QString& word);
    void readCustomWords(const QString& path);

    bool m_HasWordTable;
    QTextCodec* m_Codec;
    QString m_CustomWordsPath;
};

#endif
