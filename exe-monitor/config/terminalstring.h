#ifndef ZEL_TERMINALSTRING_H
#define ZEL_TERMINALSTRING_H

#include "exe-monitor/config/shortcutstore.h"

#include <QString>

// One rule of a direct shortcut's terminal script: when the terminal shows
// the expected string, do the action.
class TerminalString {
public:
    enum Action {
        InputBox = 0,
        MessageBox = 1,
        AskPassword = 2,
        SendPassword = 3,
        SendCommand = 4,    // the host command, on the remote host
        ExecuteCommand = 5, // a command run on this computer
        StringToReturn = 6,
        IgnoreString = 7,
        SendUserName = 8,
        PortForwarding = 9,
        ShowTerminal = 10,
        HideTerminal = 11,
        EndTerminal = 12
    };
    enum Flag {
        DoItOnce = 0x01,
        IgnoreRemainingStrings = 0x02,
        SendResult = 0x04,
        Restart = 0x08,
        ClearPassword = 0x10,
        UseMessage = 0x20
    };

    static const QString AUTO_PORTFORWARDING_STRING; // "<KVLAUTOPORT>="
    // Element names of the rule list in a shortcut.
    static const QString TERMINALSTRINGS_TAG;        // "TerminalStrings"
    static const QString TERMINALSTRING_TAG;         // "TerminalString"

    // Action 0, ClearPassword and UseMessage set, time-out -1, one message line.
    TerminalString();
    TerminalString(const QString& expectedString, Action action, int flags);

    const QString& getExpectedString() const { return m_ExpectedString; }
    void setExpectedString(const QString& text) { m_ExpectedString = text; }
    Action getAction() const { return m_Action; }
    void setAction(Action action) { m_Action = action; }
    bool testFlag(Flag flag) const { return (m_Flags & flag) != 0; }
    void setFlag(Flag flag, bool on);
    int getFlags() const { return m_Flags; }
    const QString& getMessage() const { return m_Message; }
    void setMessage(const QString& text) { m_Message = text; }
    const QString& getTitle() const { return m_Title; }
    void setTitle(const QString& text) { m_Title = text; }
    const QString& getDefaultValue() const { return m_DefaultValue; }
    void setDefaultValue(const QString& text) { m_DefaultValue = text; }
    const QString& getCommand() const { return m_Command; }
    void setCommand(const QString& text) { m_Command = text; }
    int getTimeOut() const { return m_TimeOut; }
    void setTimeOut(int seconds) { m_TimeOut = seconds; }
    const QString& getStringToReturn() const { return m_StringToReturn; }
    void setStringToReturn(const QString& text) { m_StringToReturn = text; }
    int getMessageLineCount() const { return m_MessageLineCount; }
    void setMessageLineCount(int count) { m_MessageLineCount = count; }

    bool operator==(const TerminalString& other) const;
    bool operator!=(const TerminalString& other) const { return !(*this == other); }

    // Stored form: one attribute per member, actions by keyword.
    ShortcutStore::AttributeMap toAttributes() const;
    // Missing attributes keep the defaults; an unknown action keyword gives 0.
    static TerminalString fromAttributes(const ShortcutStore::AttributeMap& attributes);

    static QString actionToString(Action action);
    static Action stringToAction(const QString& keyword);
    static QString actionToTranslatedString(Action action);

    // The rule as the session log shows it: {name "value"} per field.
    QString toString() const;
    static QString buildDebugString(const QString& name, const QString& value);
    static QString buildDebugString(const QString& name, bool value);
    static QString buildDebugString(const QString& name, int value);
    static Action translatedStringToAction(const QString& text);

private:
    QString m_ExpectedString;
    Action m_Action = InputBox;
    quint8 m_Flags = ClearPassword | UseMessage;
    QString m_Message;
    QString m_Title;
    QString m_DefaultValue;
    QString m_Command;
    int m_TimeOut = -1;
    QString m_StringToReturn;
    int m_MessageLineCount = 1;
};

#endif
