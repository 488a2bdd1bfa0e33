/*
 * Reads command line arguments with a small state machine and writes the results through pointers
 * given at registration. init() stores the arguments, the add methods record options and reset
 * their targets, and parse() then works on a copy of the arguments used as a stack. Pushing text
 * back on that stack is how groups of letters and "--name=value" are split into single steps. A
 * failed parse leaves the targets set so far as they are.
 */
#include "exe-monitor/monitor/fgetopt.h"

#include <QFileInfo>
#include <QTextCodec>

#include <cstdlib>

FGetOpt::FGetOpt(int argc, char** argv)
{
    init(argc, argv, 1);
}

void FGetOpt::init(int argc, char** argv, int offset)
{
    m_Arguments.clear();
    // Registered options survive init(), but the bare argument no longer counts, so
    // addOptionalArgument() has to be called after it.
    m_OptionalArgumentCount = 0;
    if (argc == 0 || !argv)
        return;
    m_ProgramName = QFileInfo(QString::fromUtf8(argv[0])).fileName();
    for (int i = offset; i < argc; ++i)
        m_Arguments << QString::fromLocal8Bit(argv[i]);
}

void FGetOpt::addSwitch(char letter, const QString& name, bool* target)
{
    m_Options.append({Switch, letter, name, target, nullptr, QString()});
    *target = false;
}

void FGetOpt::addOption(char letter, const QString& name, QString* target)
{
    m_Options.append({OneValue, letter, name, nullptr, target, QString()});
    *target = QString();
}

void FGetOpt::addOptionalOption(char letter, const QString& name, QString* target, const QString& defaultValue)
{
    m_Options.append({OptionalValue, letter, name, nullptr, target, defaultValue});
    *target = QString();
}

void FGetOpt::addOptionalOption(const QString& name, QString* target, const QString& defaultValue)
{
    addOptionalOption(0, name, target, defaultValue);
}

void FGetOpt::addOptionalArgument(const QString& name, QString* target)
{
    m_OptionalArgument.kind = None;
    m_OptionalArgument.name = name;
    m_OptionalArgument.text = target;
    ++m_OptionalArgumentCount;
    *target = QString();
}

// A letter other than 0 decides alone; the name is compared only when the letter is 0.
const FGetOpt::Option* FGetOpt::find(const QString& name, char letter) const
{
    for (const Option& option : m_Options) {
        if (letter ? option.letter == letter : option.name == name)
            return &option;
    }
    return nullptr;
}

bool FGetOpt::parse(bool stopAfterFirstSwitch)
{
    enum State { Start, Expecting, Optional };
    enum TokenKind { Plain, LongOption, ShortOption, EndToken };

    // A copy, so m_Arguments is unchanged after parsing.
    QStringList stack = m_Arguments; // front is the top
    State state = Start;
    const Option* waiting = nullptr;
    bool ended = false;

    while (!ended) {
        TokenKind kind;
        QString token;
        QString optionToken; // the option alone, as it is read again
        const Option* option = nullptr;
        if (stack.isEmpty()) {
            kind = EndToken;
            ended = true;
        } else {
            token = stack.takeFirst();
            if (token.startsWith(QLatin1String("--"))) {
                QString name = token.mid(2);
                if (name.isEmpty())
                    std::exit(2);
                const int equals = name.indexOf(QLatin1Char('='));
                if (equals >= 0) {
                    // "--port=7000" leaves "7000" on top of the stack and goes on as "--port", so
                    // the value arrives as the next token.
                    stack.prepend(name.mid(equals + 1));
                    name.truncate(equals);
                }
                kind = LongOption;
                optionToken = QStringLiteral("--") + name;
                option = find(name, 0);
            } else if (token.size() == 1) {
                kind = Plain;
            } else if (state != Expecting && token.startsWith(QLatin1Char('-'))) {
                kind = ShortOption;
                const QChar letter = token.at(1);
                // The rest of a group goes back with a dash of its own: "-abc" is handled as -a
                // and leaves "-bc".
                if (token.size() > 2)
                    stack.prepend(QLatin1Char('-') + token.mid(2));
                optionToken = QLatin1Char('-') + letter;
                option = letter.unicode() < 128 && letter.unicode() > 0 ? find(QString(), char(letter.unicode()))
                                                                        : nullptr;
            } else {
                kind = Plain;
            }
            if ((kind == LongOption || kind == ShortOption) && !option)
                return false;
        }

        switch (state) {
        case Start:
            if (kind == Plain) {
                if (m_OptionalArgumentCount > 0) {
                    // Registration made the target null, so a value in it means a second bare
                    // argument, which fails.
                    if (!m_OptionalArgument.text->isNull())
                        return false;
                    *m_OptionalArgument.text = token;
                }
            } else if (option) {
                if (option->kind == Switch) {
                    *option->flag = true;
                    // Returns at once; the arguments after the switch are not checked.
                    if (stopAfterFirstSwitch)
                        return true;
                } else if (option->kind == OneValue) {
                    waiting = option;
                    state = Expecting;
                } else if (option->kind == OptionalValue) {
                    waiting = option;
                    state = Optional;
                }
            }
            break;
        case Expecting:
            // The end of the arguments also lands here, so an option without its value fails.
            if (kind != Plain)
                return false;
            *waiting->text = token;
            state = Start;
            break;
        case Optional:
            if (kind == Plain) {
                *waiting->text = token;
            } else {
                *waiting->text = waiting->defaultValue;
                if (kind != EndToken) {
                    // The option that ended the wait is read again in the Start state. Only its
                    // own part goes back: for "-ab", the "-b" is already on the stack and "-a" is
                    // put above it.
                    stack.prepend(optionToken);
                    ended = false;
                }
            }
            state = Start;
            break;
        }
    }
    return true;
}
