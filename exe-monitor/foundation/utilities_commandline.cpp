/*
 * Handles command lines whose paths may hold blanks without being quoted. Both entry points join
 * words one at a time and ask the file system whether the text so far exists. parseCommandLine
 * stops at the first hit and returns it as the program, with the remaining tokens as arguments;
 * quoteCommandLine goes on and wraps the hits in double quotes. The results therefore depend on
 * what is on disk at the time of the call.
 */
#include "exe-monitor/foundation/utilities.h"

#include "exe-monitor/foundation/sharedfileinfo.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// Tokens of a command line: blanks (space only) separate; a token opening
// with a double quote runs to the next one, where \" stands for a quote.
QStringList commandLineTokens(const QString& line)
{
    QStringList tokens;
    const int n = line.size();
    int i = 0;
    while (i < n) {
        const QChar c = line.at(i);
        if (c == QLatin1Char(' ')) {
            ++i;
        } else if (c == QLatin1Char('"')) {
            ++i;
            QString token;
            while (i < n && line.at(i) != QLatin1Char('"')) {
                if (line.at(i) == QLatin1Char('\\') && i + 1 < n && line.at(i + 1) == QLatin1Char('"')) {
                    token += QLatin1Char('"');
                    i += 2;
                } else {
                    token += line.at(i++);
                }
            }
            if (i < n)
                ++i; // the closing quote
            if (!token.isEmpty())
                tokens << token;
        } else {
            // A quote inside such a token is an ordinary character: a"b c" gives the two tokens
            // a"b and c".
            const int start = i;
            while (i < n && line.at(i) != QLatin1Char(' '))
                ++i;
            tokens << line.mid(start, i - start);
        }
    }
    return tokens;
}

bool entryExists(const QString& candidate)
{
    return SharedFileInfo(candidate)->exists();
}

// Like entryExists, but also finds a program named without its extension.
bool namesEntry(const QString& candidate)
{
    SharedFileInfo shared(candidate);
    QFileInfo& info = *shared;
    if (info.exists())
        return true;
    const QString name = info.fileName();
    // baseName stops at the first dot, so only a name without a dot goes on to the search: tool
    // can match an executable tool.sh, but tool.v2 is not extended.
    if (name.isEmpty() || name != info.baseName())
        return false;
    const QDir dir = info.absoluteDir();
    if (!dir.exists())
        return false;
    return !dir.entryList(QStringList(name + QStringLiteral(".*")),
                          QDir::Files | QDir::Executable, QDir::NoSort).isEmpty();
}

struct Word {
    int start;
    QString text;
    QString space; // the white space that follows it
};

} // namespace

QStringList Utilities::parseCommandLine(const QString& commandLine)
{
    const QStringList tokens = commandLineTokens(commandLine);
    QStringList result;
    QString candidate;
    for (int i = 0; i < tokens.size(); ++i) {
        // For /opt/my app/run -v the candidates are "/opt/my", then "/opt/my app/run"; if the
        // second is the first to exist, the result is that path and -v. The shortest existing run
        // wins, and tokens are rejoined with one space however many stood between them.
        candidate += tokens.at(i);
        if (entryExists(candidate)) {
            result << candidate << tokens.mid(i + 1);
            return result;
        }
        candidate += QLatin1Char(' ');
    }
    return tokens;
}

QString Utilities::quoteCommandLine(const QString& commandLine)
{
    static const QRegularExpression wordPattern(QStringLiteral("(\\S+)(\\s*)"));
    QVector<Word> words;
    auto it = wordPattern.globalMatch(commandLine);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        words.append({m.capturedStart(1), m.captured(1), m.captured(2)});
    }

    QString result;
    QString candidate;
    int lastQuoted = -1;
    for (int i = 0; i < words.size(); ++i) {
        candidate += words.at(i).text;
        if (namesEntry(candidate)) {
            if (!candidate.startsWith(QLatin1Char('"')))
                result += QLatin1Char('"');
            result += candidate;
            if (!candidate.endsWith(QLatin1Char('"')))
                result += QLatin1Char('"');
            result += words.at(i).space;
            candidate.clear();
            lastQuoted = i;
        } else {
            candidate += words.at(i).space;
        }
    }
    if (lastQuoted < 0)
        return commandLine;
    if (candidate.isEmpty())
        return result;
    // Give up the first word after the last path and search again from the
    // next one, so that a later path is still found.
    const Word& skipped = words.at(lastQuoted + 1);
    // A candidate that is not empty means a word follows the last path, so this index is valid. In
    // /bin/ls foo /bin/cat the loop quotes the first path but then tests "foo /bin/cat"; giving up
    // foo lets the recursive call quote /bin/cat. Each call starts at least two words later, so it
    // ends.
    result += skipped.text + skipped.space;
    if (lastQuoted + 2 < words.size())
        result += quoteCommandLine(commandLine.mid(words.at(lastQuoted + 2).start));
    return result;
}
