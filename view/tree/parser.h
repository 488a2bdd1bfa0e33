#ifndef ZEL_PARSER_H
#define ZEL_PARSER_H

#include "view/tree/node.h"

#include <QObject>
#include <QString>
#include <QStringRef>

class AUIConnection;
class View;

// Applies the runtime's text (om orders and meta messages) to the AUI tree
// of one connection: creates nodes through the factory, sets attributes, and
// drives the node callbacks in a fixed order. Grammar: docs/protocol.md.
// One parser per connection, GUI thread only; parse() never waits for the
// user and is never re-entered: the one question the handshake may ask is
// put after the text has been parsed.
class Parser {
public:
    enum Token {
        TKN_IDENT = -102,
        TKN_NUMERIC = -102, // a word where a number is expected
        TKN_VALUE = -100,
        TKN_OPENBRACE = '{',
        TKN_CLOSEBRACE = '}',
        TKN_END = -200
    };

    // Deepest node nesting accepted in the tree.
    static const int MaxDepth = 1000;

    Parser(AUIConnection* connection, View* view);
    ~Parser();

    // Parses and applies every order of the text; true when all were applied.
    // A failure marks the View erroneous and ends the connection.
    bool parse(QString const& text);

    int nextToken();
    void getNextValue(int quote, QString& value);
    bool scan_om();
    bool scan_meta();
    bool scan_meta_connection();
    bool scan_meta_message();
    int scan_appendNode(Shared<Node> const& parent);
    bool scan_attributes(Shared<Node> const& node);
    bool scan_updateNode(Shared<Node> const& node);
    bool scan_removeNode(int id);
    void unknownAttribute(QString const& name, QString const& value, Shared<Node> const& node, char const*);
    void setVMVersionStr(QString const& version);

    bool isStopReceived() const { return m_stopReceived; }
    // A Connection meta message waits for the user's answer.
    bool isHandshakePending() const { return m_pendingHandshake; }

    static const QString g_Connection;
    static const QString g_ClientInfo;
    static const QString g_Message;
    static const QString g_Stop;
    static const QString g_Encapsulation;
    static const QString g_Compression;
    static const QString g_RuntimeVersion;
    static const QString g_ProcId;
    static const QString g_Type;
    static const QString g_Number;
    static const QString g_Text;
    static const QString g_FrontEndId2;

private:
    // An order number or node id: digits read from the last to the first.
    static int yylex2Int(QStringRef const& word);
    bool fail(char const* condition, int line, bool inAppend = false);
    void askNewerInterface();
    void finishNewerInterface(bool ignore);
    void failSession();

    AUIConnection* m_connection;
    View* m_view;
    int m_length = 0;
    QStringRef m_word;
    QString m_value;
    int m_pos = 0;
    QString m_text;
    QChar const* m_chars = nullptr;
    bool m_stopReceived = false;
    bool m_parsing = false;
    int m_depth = 0;
    // The handshake of a runtime with a newer interface, waiting for the user.
    bool m_pendingHandshake = false;
    bool m_askPending = false;
    QString m_pendingRuntimeVersion;
    // Context of the user's answer: it dies with the parser.
    QObject m_answerContext;
};

#endif
