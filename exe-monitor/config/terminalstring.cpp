/*
 * Converts one rule of a terminal script between its object form, the attribute map that a
 * shortcut store keeps, and the texts shown to a user or in a log. Saving and loading share the
 * same attribute names and the same flag table, so what toAttributes writes is what fromAttributes
 * looks for. Actions pass through two tables indexed by the enum value, one with the stored
 * keywords and one with the translatable labels. Loading starts from a default rule and falls back
 * to action 0 for an action it can't recognise, so it has no failure result.
 */
#include "exe-monitor/config/terminalstring.h"

#include <QCoreApplication>

const QString TerminalString::AUTO_PORTFORWARDING_STRING = QStringLiteral("<KVLAUTOPORT>=");
const QString TerminalString::TERMINALSTRINGS_TAG = QStringLiteral("TerminalStrings");
const QString TerminalString::TERMINALSTRING_TAG = QStringLiteral("TerminalString");

namespace {

// The position in this list is the value of the Action enum: SendCommand is 4 and entry 4 is
// "sendCommand". A keyword inserted anywhere but at the matching enum position shifts the meaning
// of those after it. The keywords are the stored form, so changing one makes rules already saved
// with it load as InputBox.
const char* const ACTION_KEYWORDS[] = {"inputBox",     "messageBox",    "askPassword",  "sendPassword", "sendCommand",
                                       "executeCommand", "stringToReturn", "ignoreString", "sendUserName",
                                       "portForwarding", "showTerminal",  "hideTerminal", "endTerminal"};
// Runs parallel to ACTION_KEYWORDS, in the same order. The macro only marks the texts for
// extraction; the lookup happens at each call, because a translator is normally not installed yet
// when static data is initialised. The context "QObject" has to match the one passed to translate.
const char* const ACTION_LABELS[] = {
    QT_TRANSLATE_NOOP("QObject", "ask a value from user"),
    QT_TRANSLATE_NOOP("QObject", "display a message"),
    QT_TRANSLATE_NOOP("QObject", "ask a password from user"),
    QT_TRANSLATE_NOOP("QObject", "send password"),
    QT_TRANSLATE_NOOP("QObject", "execute the host command"),
    QT_TRANSLATE_NOOP("QObject", "execute local command"),
    QT_TRANSLATE_NOOP("QObject", "send a string"),
    QT_TRANSLATE_NOOP("QObject", "ignore"),
    QT_TRANSLATE_NOOP("QObject", "send user name"),
    QT_TRANSLATE_NOOP("QObject", "retrieve forwarding port"),
    QT_TRANSLATE_NOOP("QObject", "show terminal"),
    QT_TRANSLATE_NOOP("QObject", "hide terminal"),
    QT_TRANSLATE_NOOP("QObject", "end terminal"),
};
// Bounds every index into both tables, so it has to grow together with them and with the enum.
const int ACTION_COUNT = 13;

struct FlagName {
    TerminalString::Flag flag;
    const char* attribute;
};
// Read by both toAttributes and fromAttributes, so a flag added here is saved and loaded at once;
// toString lists the flags separately.
const FlagName FLAG_NAMES[] = {
    {TerminalString::DoItOnce, "once"},           {TerminalString::IgnoreRemainingStrings, "ignoreRemaining"},
    {TerminalString::SendResult, "sendResult"},   {TerminalString::Restart, "restart"},
    {TerminalString::ClearPassword, "clearPassword"}, {TerminalString::UseMessage, "useMessage"},
};

// Names of the stored attributes. After a rename, values saved under the old name are no longer
// found and the field keeps its default.
const QString EXPECTED = QStringLiteral("expectedString");
const QString ACTION = QStringLiteral("action");
const QString MESSAGE = QStringLiteral("message");
const QString TITLE = QStringLiteral("title");
const QString DEFAULT_VALUE = QStringLiteral("defaultValue");
const QString COMMAND = QStringLiteral("command");
const QString TIMEOUT = QStringLiteral("timeout");
const QString STRING_TO_RETURN = QStringLiteral("stringToReturn");
const QString MESSAGE_LINE_COUNT = QStringLiteral("messageLineCount");

}

TerminalString::TerminalString() = default;

// The flags replace the default set instead of adding to it: passing 0 also clears ClearPassword
// and UseMessage. The highest flag is 0x20, so the known flags fit the 8-bit field.
TerminalString::TerminalString(const QString& expectedString, Action action, int flags)
    : m_ExpectedString(expectedString)
    , m_Action(action)
    , m_Flags(quint8(flags))
{
}

void TerminalString::setFlag(Flag flag, bool on)
{
    // Other bits stay as they are: with the default 0x30, clearing UseMessage (0x20) leaves 0x10.
    // The casts are there because the bit operators yield int.
    m_Flags = on ? quint8(m_Flags | flag) : quint8(m_Flags & ~flag);
}

bool TerminalString::operator==(const TerminalString& o) const
{
    // A new field has to be compared here as well, otherwise two rules that differ only in it
    // count as equal.
    return m_ExpectedString == o.m_ExpectedString && m_Action == o.m_Action && m_Flags == o.m_Flags &&
           m_Message == o.m_Message && m_Title == o.m_Title && m_DefaultValue == o.m_DefaultValue &&
           m_Command == o.m_Command && m_TimeOut == o.m_TimeOut && m_StringToReturn == o.m_StringToReturn &&
           m_MessageLineCount == o.m_MessageLineCount;
}

ShortcutStore::AttributeMap TerminalString::toAttributes() const
{
    ShortcutStore::AttributeMap map;
    map.insert(EXPECTED, m_ExpectedString);
    map.insert(ACTION, actionToString(m_Action));
    // Cleared flags are written too, as "0". If they were left out, fromAttributes would restore
    // the default, and a cleared ClearPassword would come back set.
    for (const FlagName& f : FLAG_NAMES)
        map.insert(QLatin1String(f.attribute), testFlag(f.flag) ? QStringLiteral("1") : QStringLiteral("0"));
    map.insert(MESSAGE, m_Message);
    map.insert(TITLE, m_Title);
    map.insert(DEFAULT_VALUE, m_DefaultValue);
    map.insert(COMMAND, m_Command);
    map.insert(TIMEOUT, QString::number(m_TimeOut));
    map.insert(STRING_TO_RETURN, m_StringToReturn);
    map.insert(MESSAGE_LINE_COUNT, QString::number(m_MessageLineCount));
    return map;
}

TerminalString TerminalString::fromAttributes(const ShortcutStore::AttributeMap& map)
{
    TerminalString rule;
    rule.m_ExpectedString = map.value(EXPECTED);
    // A missing attribute gives an empty text here, which stringToAction turns into InputBox, the
    // same as the default.
    rule.m_Action = stringToAction(map.value(ACTION));
    for (const FlagName& f : FLAG_NAMES) {
        auto it = map.constFind(QLatin1String(f.attribute));
        // Any non-zero number sets the flag. A text that is no number, such as "true", converts to
        // 0 and clears it.
        if (it != map.cend())
            rule.setFlag(f.flag, it->toInt() != 0);
    }
    rule.m_Message = map.value(MESSAGE);
    rule.m_Title = map.value(TITLE);
    rule.m_DefaultValue = map.value(DEFAULT_VALUE);
    rule.m_Command = map.value(COMMAND);
    // Without the check a missing time-out would become 0 instead of staying at -1; the line count
    // below is guarded for the same reason, to stay at 1.
    if (map.contains(TIMEOUT))
        rule.m_TimeOut = map.value(TIMEOUT).toInt();
    rule.m_StringToReturn = map.value(STRING_TO_RETURN);
    if (map.contains(MESSAGE_LINE_COUNT))
        rule.m_MessageLineCount = map.value(MESSAGE_LINE_COUNT).toInt();
    return rule;
}

QString TerminalString::actionToString(Action action)
{
    // A value outside the enum, possible after a cast, gives the first keyword instead of reading
    // past the table.
    int i = int(action);
    return QLatin1String(ACTION_KEYWORDS[i >= 0 && i < ACTION_COUNT ? i : 0]);
}

TerminalString::Action TerminalString::stringToAction(const QString& keyword)
{
    for (int i = 0; i < ACTION_COUNT; ++i) {
        if (keyword == QLatin1String(ACTION_KEYWORDS[i]))
            return Action(i);
    }
    // Accepts the action's number as well as its keyword: "4" gives SendCommand, while "13", "-1"
    // and an empty text give InputBox.
    bool ok = false;
    int number = keyword.toInt(&ok);
    return ok && number >= 0 && number < ACTION_COUNT ? Action(number) : InputBox;
}

QString TerminalString::actionToTranslatedString(Action action)
{
    int i = int(action);
    return QCoreApplication::translate("QObject", ACTION_LABELS[i >= 0 && i < ACTION_COUNT ? i : 0]);
}

TerminalString::Action TerminalString::translatedStringToAction(const QString& text)
{
    // The text only has to contain a label, in any case, so "Ignore it" gives IgnoreString. The
    // first match in enum order wins, which matters if one translated label is part of another.
    for (int i = 0; i < ACTION_COUNT; ++i) {
        if (text.contains(actionToTranslatedString(Action(i)), Qt::CaseInsensitive))
            return Action(i);
    }
    return InputBox;
}

QString TerminalString::buildDebugString(const QString& name, const QString& value)
{
    // Both arguments are filled in by one call, so a "%1" or "%2" inside the name stays literal. A
    // time-out of -1 gives {TimeOut "-1"}.
    return QStringLiteral("{%1 \"%2\"}").arg(name, value);
}

QString TerminalString::buildDebugString(const QString& name, bool value)
{
    // A value passed as a plain character literal would select this overload, since a pointer
    // converts to bool before it converts to QString; pass a QString for texts.
    return buildDebugString(name, QString::number(value ? 1 : 0));
}

QString TerminalString::buildDebugString(const QString& name, int value)
{
    return buildDebugString(name, QString::number(value));
}

QString TerminalString::toString() const
{
    // The action appears under its translated label, so this text varies with the language, unlike
    // the stored form.
    return buildDebugString(QStringLiteral("Expected string"), m_ExpectedString)
        + buildDebugString(QStringLiteral("Action"), actionToTranslatedString(getAction()))
        + buildDebugString(QStringLiteral("DoItOnce"), testFlag(DoItOnce))
        + buildDebugString(QStringLiteral("IgnoreRemainingStrings"), testFlag(IgnoreRemainingStrings))
        + buildDebugString(QStringLiteral("SendResult"), testFlag(SendResult))
        + buildDebugString(QStringLiteral("Restart"), testFlag(Restart))
        + buildDebugString(QStringLiteral("ClearPassword"), testFlag(ClearPassword))
        + buildDebugString(QStringLiteral("UseMessage"), testFlag(UseMessage))
        + buildDebugString(QStringLiteral("Message"), m_Message) + buildDebugString(QStringLiteral("Title"), m_Title)
        + buildDebugString(QStringLiteral("DefaultValue"), m_DefaultValue)
        + buildDebugString(QStringLiteral("Command"), m_Command) + buildDebugString(QStringLiteral("TimeOut"), m_TimeOut)
        + buildDebugString(QStringLiteral("StringToReturn"), m_StringToReturn)
        + buildDebugString(QStringLiteral("MessageLineCount"), m_MessageLineCount);
}
