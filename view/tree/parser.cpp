/*
 * Reads the runtime's text orders and applies them to the View while scanning, without building a
 * syntax tree first. An "om" order appends, updates and removes nodes; a "meta" order carries the
 * handshake, a message or Stop. The scan methods descend recursively and share one cursor, the
 * last word and the last value, so each must leave the cursor just behind what it read. A failure
 * runs up through the callers to parse, which ends the session; changes already applied are not
 * rolled back. Stop and the question about a newer interface are only noted during the scan and
 * acted on after it.
 */
#include "view/tree/parser.h"

#include "controller/session/auiconnection.h"
#include "controller/session/view.h"
#include "exe-monitor/foundation/diagnostics.h"
#include "exe-monitor/foundation/globals.h"
#include "exe-monitor/foundation/utilities.h"
#include "view/tree/auibuild.h"
#include "view/tree/viewlogging.h"
#include "view/windows/nuserinterface.h"

#include <QDebug>

namespace {

const QString OM = QStringLiteral("om");
const QString META = QStringLiteral("meta");
// The tree orders have a short and a long word each, such as "an" and "appendNode"; scan_om takes
// either.
const QString APPENDNODE = QStringLiteral("an");
const QString APPENDNODE2 = QStringLiteral("appendNode");
const QString UPDATENODE = QStringLiteral("un");
const QString UPDATENODE2 = QStringLiteral("updateNode");
const QString REMOVENODE = QStringLiteral("rn");
const QString REMOVENODE2 = QStringLiteral("removeNode");
const QString g_FrontEndId = QStringLiteral("frontEndID");
const QString g_Encoding = QStringLiteral("encoding");
const QString g_ProtocolVersion = QStringLiteral("protocolVersion");
const QString g_InterfaceVersion = QStringLiteral("interfaceVersion");
const QString g_InterfaceVersionAlias = QStringLiteral("version");
const QString g_FileTransfer = QStringLiteral("filetransfer");

// These names are compared only in unknownAttribute, once NAttr::fromQStringRef has found no
// match.
const QString s_ApplicationName = QStringLiteral("applicationName");
const QString s_AcceleratorChar = QStringLiteral("acceleratorChar");
const QString s_ActiveDialogs = QStringLiteral("activeDialogs");
const QString s_Exec = QStringLiteral("exec");
const QString s_HideAction = QStringLiteral("hideAction");
const QString s_PixelWidth = QStringLiteral("pixelWidth");
const QString s_PixelHeight = QStringLiteral("pixelHeight");
const QString s_ExpectResult = QStringLiteral("expectResult");
const QString s_ColorCondition = QStringLiteral("colorCondition");

// Numbers 1 and 2 have a text of their own; any other, such as the 4 sent by scan_meta, gives the
// last one. The strings are static because a reference is returned.
QString const& errorText(int number)
{
    static const QString interfaceVersion = QStringLiteral("Unexpected interface version sent by the runtime system");
    static const QString protocolVersion = QStringLiteral("Unexpected protocol version sent by the runtime system");
    static const QString connectionString = QStringLiteral("Wrong connection string");
    return number == 1 ? interfaceVersion : number == 2 ? protocolVersion : connectionString;
}

// Levels of the tree from `parent` up to its root: the nesting limit holds
// for the whole tree, which grows over many orders, so that no walk over it
// can exhaust the stack.
int depthBelow(Shared<Node> const& parent)
{
    // A null parent gives 0, the root 1, a child of the root 2. Counting stops at MaxDepth, which
    // is enough for the check in scan_appendNode and bounds the walk.
    int depth = 0;
    for (Node* node = parent.node(); node && depth < Parser::MaxDepth; node = node->getParent().node())
        ++depth;
    return depth;
}

} // namespace

const QString Parser::g_Connection = QStringLiteral("Connection");
const QString Parser::g_ClientInfo = QStringLiteral("ClientInfo");
const QString Parser::g_Message = QStringLiteral("Message");
const QString Parser::g_Stop = QStringLiteral("Stop");
const QString Parser::g_Encapsulation = QStringLiteral("encapsulation");
const QString Parser::g_Compression = QStringLiteral("compression");
const QString Parser::g_RuntimeVersion = QStringLiteral("runtimeVersion");
const QString Parser::g_ProcId = QStringLiteral("procId");
const QString Parser::g_Type = QStringLiteral("type");
const QString Parser::g_Number = QStringLiteral("number");
const QString Parser::g_Text = QStringLiteral("text");
const QString Parser::g_FrontEndId2 = QStringLiteral("frontEndID2");

// The view must not be null, as it is used without a test. Tree orders also run without a
// connection; the handshake needs one.
Parser::Parser(AUIConnection* connection, View* view)
    : m_connection(connection)
    , m_view(view)
{
}

Parser::~Parser() = default;

// Logs the condition that did not hold and returns false, so that a scan method can fail with
// "return fail(...)". The line is a number given by the caller, and "EX2" marks failures inside an
// append.
bool Parser::fail(char const* condition, int line, bool inAppend)
{
    QString const text = QStringLiteral("Parser failed %1:%2,in line:%3")
                             .arg(QLatin1String(inAppend ? "EX2" : "EX"), QLatin1String(condition))
                             .arg(line);
    qCDebug(lcView, "%s", qPrintable(text));
    Diagnostics::log(LogMessage::Error, LogMessage::Normal, text,
                     m_connection ? m_connection->getConnectionId() : QStringLiteral("-1"));
    return false;
}

// Marks the view before ending the connection, so that parse already refuses text that arrives
// while the connection is closing.
void Parser::failSession()
{
    m_view->setErroneous();
    if (m_connection)
        m_connection->endConnection();
}

// ---- Tokens ----------------------------------------------------------------

int Parser::nextToken()
{
    // The position can lie beyond the length, since parse steps over a line end that may be
    // missing; hence ">=" and not "==".
    if (m_pos >= m_length)
        return TKN_END;
    while (m_pos < m_length) {
        ushort const c = m_chars[m_pos].unicode();
        // Line ends and backslashes between tokens count as blanks. A tab does not: it would begin
        // a word.
        if (c != '\n' && c != ' ' && c != '\\')
            break;
        ++m_pos;
    }
    if (m_pos < m_length) {
        ushort const c = m_chars[m_pos].unicode();
        if (c == '"' || c == '\'') {
            // The value goes to m_value, which the next quoted value overwrites; a caller that
            // needs it longer must copy it.
            getNextValue(c, m_value);
            return TKN_VALUE;
        }
        if (c == '{' || c == '}') {
            ++m_pos;
            return c;
        }
    }
    // Numbers come through here too, as words. Only a blank or a brace ends a word, so a line end
    // or a quote stays inside it. When nothing but blanks was left, the word is empty and the
    // following call gives TKN_END.
    int const start = m_pos;
    while (m_pos < m_length) {
        ushort const c = m_chars[m_pos].unicode();
        if (c == ' ' || c == '{' || c == '}')
            break;
        ++m_pos;
    }
    // The word refers to a stretch of m_text without copying it, so m_text must not change while
    // words are in use.
    m_word = QStringRef(&m_text, start, m_pos - start);
    return TKN_IDENT;
}

// Both quote characters work alike, and the other one may stand unescaped inside the value. A
// backslash makes the next character literal, except that "n" stands for a line end.
void Parser::getNextValue(int quote, QString& value)
{
    ++m_pos; // the opening quote
    // Most values hold no escape: take them in one piece.
    int end = m_pos;
    while (end < m_length) {
        ushort const c = m_chars[end].unicode();
        if (c == quote || c == '\\')
            break;
        ++end;
    }
    // An empty value is the null string, as a cleared value that took no
    // character.
    if (end == m_pos)
        value.clear();
    else
        value.setUnicode(m_chars + m_pos, end - m_pos);
    // No escape before the closing quote: the value is complete. If the quote is missing, the rest
    // of the text is the value and the next token is TKN_END.
    if (end >= m_length || m_chars[end].unicode() == quote) {
        m_pos = end < m_length ? end + 1 : end;
        return;
    }
    // From the first backslash on, characters are taken one at a time and added to the piece
    // already copied. For "ab\"c" that piece is "ab"; the loop then adds the quote and the "c".
    m_pos = end;
    while (m_pos < m_length) {
        QChar const c = m_chars[m_pos++];
        if (c.unicode() == '\\') {
            // A backslash as the last character of the text has nothing to escape and is dropped.
            if (m_pos >= m_length)
                return;
            QChar const next = m_chars[m_pos++];
            value += next.unicode() == 'n' ? QChar('\n') : next;
        } else if (c.unicode() == quote) {
            return;
        } else {
            value += c;
        }
    }
}

int Parser::yylex2Int(QStringRef const& word)
{
    // Adds the digits from the right: "12" is 2 * 1 + 1 * 10. An empty word gives 0. The sum is
    // unsigned, so that too long a number wraps instead of overflowing a signed int.
    quint32 value = 0;
    quint32 place = 1;
    for (int i = word.size() - 1; i >= 0; --i) {
        value += (quint32(word.at(i).unicode()) - 48u) * place;
        place *= 10u;
    }
    return int(value);
}

// ---- The text ----------------------------------------------------------------

bool Parser::parse(QString const& text)
{
    // Text that arrives after failSession is dropped here.
    if (m_view->isErroneous())
        return false;
    // Cursor, text and word are members, so a nested call would overwrite those in use. It is
    // turned away without ending the session, and the outer call goes on.
    if (m_parsing) {
        fail("!m_parsing", 0);
        return false;
    }
    if (g_TreeDebug)
        qCDebug(lcView, "Parse parse start text len:%d", text.size());
    if (g_InterfaceDebug) {
        Shared<NUserInterface> const& root = m_view->getMainNode();
        if (root)
            qCDebug(lcView, "VM:%s%s%s%s%s", root->getAUIName().toLocal8Bit().constData(), ":",
                    root->getAUIProcId().toLocal8Bit().constData(), ":", text.toLocal8Bit().constData());
        else
            qCDebug(lcView, "VM:%s%s%s%s%s", "", "", "", "", text.toLocal8Bit().constData());
    }

    m_parsing = true;
    // The member holds the text for the whole scan, because m_chars and each word point into it.
    m_text = text;
    m_length = text.size();
    m_chars = m_text.constData();
    m_pos = 0;
    m_depth = 0;

    bool ok = true;
    while (m_pos < m_length) {
        if (nextToken() != TKN_IDENT) {
            fail("nextToken() == TKN_IDENT", 136);
            m_chars = nullptr;
            m_parsing = false;
            return false;
        }
        if (m_word == OM)
            ok = scan_om();
        else if (m_word == META)
            ok = scan_meta();
        else
            ok = false;
        if (!ok)
            break;
        // Without a final line end this steps one beyond the length, which the "<" in the loop
        // condition takes as the end.
        ++m_pos; // the line end after each order
    }

    m_chars = nullptr;
    // The word is dropped before the text it refers to, and m_parsing is cleared before the calls
    // below, so that a parse started from one of them is not refused as nested.
    m_word = QStringRef();
    m_text = QString();
    m_parsing = false;
    if (!ok) {
        failSession();
        return false;
    }
    // Acted on only now, so that the orders behind a Stop or a removal of node 0 in the same text
    // are still applied to a whole tree.
    if (m_stopReceived) {
        m_view->setBeingDeleted();
        if (m_connection)
            m_connection->receivedRemoveNodeZero();
    }
    if (m_askPending)
        askNewerInterface();
    return true;
}

// ---- om orders ------------------------------------------------------------------

bool Parser::scan_om()
{
    // The form is: om 1 {{an 0 Tag 5 {...} {...}} {un 5 {...}} {rn 5}}. The number after "om" must
    // be there but is not used.
    if (nextToken() != TKN_NUMERIC)
        return fail("nextToken() == TKN_NUMERIC", 180);
    if (nextToken() != TKN_OPENBRACE)
        return fail("nextToken() == TKN_OPENBRACE", 181);

    QList<Shared<Node>> updated;
    for (;;) {
        // A token other than an opening brace, normally the closing brace of the list, ends the
        // order. The updated nodes are reported once here, and not at all when an order in the
        // list fails.
        if (nextToken() != TKN_OPENBRACE) {
            m_view->afterUpdateDone(updated);
            return true;
        }
        if (nextToken() != TKN_IDENT)
            return fail("nextToken() == TKN_IDENT", 185);
        if (m_word == APPENDNODE || m_word == APPENDNODE2) {
            if (nextToken() != TKN_NUMERIC)
                return fail("nextToken() == TKN_NUMERIC", 189);
            Shared<Node> const parent = m_view->getNode(yylex2Int(m_word));
            // Set anew for each append, because the parent may already lie deep in the tree: under
            // a node on level 3 the new node is checked with 3 and its children with 4.
            m_depth = depthBelow(parent);
            int const id = scan_appendNode(parent);
            // -1 means failure, so it cannot serve as a node id; 4294967295 in the text would
            // convert to it as well.
            if (id == -1)
                return fail("id != -1", 191);
            Shared<Node> const node = m_view->getNode(id);
            if (node)
                m_view->addNodeToRender(node);
        } else if (m_word == UPDATENODE || m_word == UPDATENODE2) {
            if (nextToken() != TKN_NUMERIC)
                return fail("nextToken() == TKN_NUMERIC", 201);
            Shared<Node> const node = m_view->getNode(yylex2Int(m_word));
            // Tested before the update is applied: the list holds the nodes that already had a
            // widget by then.
            if (node && node->flags().widgetCreated)
                updated.append(node);
            if (!scan_updateNode(node))
                return fail("scan_updateNode( n )", 214);
            // The node is not null here, since scan_updateNode fails for a null one.
            node->updateComplete();
        } else if (m_word == REMOVENODE || m_word == REMOVENODE2) {
            if (nextToken() != TKN_NUMERIC)
                return fail("nextToken() == TKN_NUMERIC", 196);
            if (!scan_removeNode(yylex2Int(m_word)))
                return fail("scan_removeNode( yylex2Int( yylex ) )", 197);
        }
        // Also closes an order whose word matched none above: "{xx}" passes, while "{xx 1}" fails
        // because the 1 stands where the brace must be.
        if (nextToken() != TKN_CLOSEBRACE)
            return fail("nextToken() == TKN_CLOSEBRACE", 220);
    }
}

// Reads tag, id, attribute list and child list, calling itself for each child. Returns the id of
// the new node, or -1.
int Parser::scan_appendNode(Shared<Node> const& parent)
{
    if (nextToken() != TKN_IDENT) {
        fail("nextToken() == TKN_IDENT", 473, true);
        return -1;
    }
    // Copies the reference, not the characters; it stays valid when m_word moves on to the id.
    QStringRef const tag = m_word;
    if (nextToken() != TKN_NUMERIC) {
        fail("nextToken() == TKN_NUMERIC", 476, true);
        return -1;
    }
    int const id = yylex2Int(m_word);
    // Only the root, id 0, may come without a parent. For other nodes a parent id the view does
    // not know ends here.
    if (!m_word.isEmpty() && !parent && id != 0) {
        fail("parent != NULL || id == 0", 479, true);
        return -1;
    }
    if (nextToken() != TKN_OPENBRACE) {
        fail("nextToken() == TKN_OPENBRACE", 481, true);
        return -1;
    }
    // Checked before the node is built, so the limit bounds both this recursion and the depth of
    // the tree.
    if (m_depth >= MaxDepth) {
        fail("depth < MaxDepth", 482, true);
        return -1;
    }
    Shared<Node> const node(AuiBuild::AUI_buildNode(m_view, parent, id, tag));
    if (!node) {
        fail("n != NULL", 483, true);
        return -1;
    }
    if (!scan_attributes(node)) {
        fail("scan_attributes( n )", 484, true);
        return -1;
    }
    // The view may have become erroneous while the node was built or its attributes were set; then
    // init must not run and no child is read.
    if (m_view->isErroneous() || nextToken() != TKN_OPENBRACE) {
        fail("n != NULL && m_View->isErroneous() == false && nextToken() == TKN_OPENBRACE", 486, true);
        return -1;
    }
    // Runs after the node's own attributes and before its first child, so a node can rely on the
    // former but not on the latter.
    node->init();
    ++m_depth;
    while (nextToken() == TKN_OPENBRACE) {
        if (scan_appendNode(node) == -1) {
            --m_depth;
            fail("scan_appendNode( n ) != -1", 491, true);
            return -1;
        }
        if (nextToken() != TKN_CLOSEBRACE) {
            --m_depth;
            fail("nextToken() == TKN_CLOSEBRACE", 492, true);
            return -1;
        }
    }
    --m_depth;
    // Comes once per finished child, when that child's whole subtree has been read. appendNodeDone
    // therefore runs from the leaves upwards, the node itself after its descendants.
    if (node->getParent())
        node->getParent()->childrenCreated();
    node->appendNodeDone();
    return id;
}

bool Parser::scan_attributes(Shared<Node> const& node)
{
    // Reads pairs such as {name "value"}; the caller has taken the brace that opens the list, and
    // the loop takes the one that closes it.
    while (nextToken() == TKN_OPENBRACE) {
        if (nextToken() != TKN_IDENT)
            return fail("nextToken() == TKN_IDENT", 444);
        QStringRef const name = m_word;
        if (nextToken() != TKN_VALUE)
            return fail("nextToken() == TKN_VALUE", 452);
        // A known name is replaced by its NAttr constant, because handlers such as
        // NStyle::setAttributeIntern compare names by address and not by characters.
        if (char const* interned = NAttr::fromQStringRef(name))
            node->setAttribute(interned, m_value);
        else
            unknownAttribute(name.toString(), m_value, node, nullptr);
        int const nexttok = nextToken();
        if (nexttok != TKN_CLOSEBRACE)
            return fail("nexttok == TKN_CLOSEBRACE", 465);
    }
    return true;
}

bool Parser::scan_updateNode(Shared<Node> const& node)
{
    // Tested before the flag is set, so this exit has nothing to undo.
    if (m_view->isBeingDeleted() || !node)
        return fail("!m_View->isBeingDeleted() && n != NULL", 527);
    // Tells the view that attributes now change on an existing node. Each way out below must reset
    // it, or later appends would run as updates.
    m_view->setUpdating(true);
    if (nextToken() != TKN_OPENBRACE) {
        m_view->setUpdating(false);
        return fail("nextToken() == TKN_OPENBRACE", 530);
    }
    while (nextToken() == TKN_OPENBRACE) {
        if (nextToken() != TKN_IDENT) {
            m_view->setUpdating(false);
            return fail("nextToken() == TKN_IDENT", 534);
        }
        QStringRef const name = m_word;
        if (nextToken() != TKN_VALUE) {
            m_view->setUpdating(false);
            return fail("nextToken() == TKN_VALUE", 542);
        }
        if (char const* interned = NAttr::fromQStringRef(name))
            node->setAttribute(interned, m_value);
        else
            unknownAttribute(name.toString(), m_value, node, nullptr);
        if (nextToken() != TKN_CLOSEBRACE) {
            m_view->setUpdating(false);
            return fail("nextToken() == TKN_CLOSEBRACE", 554);
        }
    }
    m_view->setUpdating(false);
    return true;
}

bool Parser::scan_removeNode(int id)
{
    Shared<Node> const node = m_view->getNode(id);
    if (!node)
        return fail("node != NULL", 509);
    // The root is not destroyed in the middle of the scan: removing it counts as a Stop, which
    // parse handles at the end.
    if (id != 0)
        node->destroyNode();
    else
        m_stopReceived = true;
    return true;
}

// Sorts names without an NAttr constant three ways: two old names are passed on under their
// present ones, some are ignored for certain tags (colorCondition for all), and the rest are kept
// on the node as unknown attributes.
void Parser::unknownAttribute(QString const& name, QString const& value, Shared<Node> const& node, char const*)
{
    char const* const tag = node->getAuiClassName();
    if (tag == NName::NodeUserInterface && name == s_ApplicationName) {
        node->setAttribute(NAttr::Text, value);
    } else if (tag == NName::NodeAction && name == s_AcceleratorChar) {
        node->setAttribute(NAttr::AcceleratorName, value);
    } else if ((tag == NName::NodeForm && name == s_ActiveDialogs)
               || (tag == NName::NodeStartMenuCommand && name == s_Exec)
               || (tag == NName::NodeToolBarItem && name == s_HideAction)
               || (tag == NName::NodeImage && (name == s_PixelWidth || name == s_PixelHeight))
               || (tag == NName::NodeFunctionCall && name == s_ExpectResult)
               || name == s_ColorCondition) {
        // Legacy attributes without meaning today.
    } else {
        // The converted bytes are a temporary that lives until this call returns; a pointer to
        // them must not be kept beyond it.
        node->setUnknownAttribute(name.toLocal8Bit().constData(), value);
    }
}

// ---- meta messages -----------------------------------------------------------------

bool Parser::scan_meta()
{
    if (nextToken() != TKN_IDENT)
        return fail("nextToken() == TKN_IDENT", 230);
    if (m_word == g_Connection || m_word == g_ClientInfo)
        return scan_meta_connection();
    if (m_word == g_Message)
        return scan_meta_message();
    // The line end after Stop belongs to its word: no blank ends it.
    if (m_word == g_Stop || (m_word.endsWith(QLatin1Char('\n')) && m_word.chopped(1) == g_Stop)) {
        // Only noted: parse tells the view and the connection after the whole text has been read.
        m_stopReceived = true;
        return true;
    }
    if (m_connection)
        m_connection->sendError(4, errorText(4));
    qCDebug(lcView, "wrong connection string");
    return false;
}

bool Parser::scan_meta_connection()
{
    QString frontEndId;
    QString runtimeVersion = g_NULL_QString();
    // Stays true unless a version equal to ours is read, so a handshake that names no version
    // counts as old.
    bool oldProtocol = true;
    bool askNewer = false;

    if (nextToken() != TKN_OPENBRACE)
        return fail("nextToken() == TKN_OPENBRACE", 260);
    while (nextToken() == TKN_OPENBRACE) {
        if (nextToken() != TKN_IDENT)
            return fail("nextToken() == TKN_IDENT", 264);
        QString const key = m_word.toString();
        QString value;
        // The front end id may come quoted or bare; the other keys need a quoted value.
        if (key == g_FrontEndId) {
            int const tok = nextToken();
            if (tok == TKN_VALUE)
                value = m_value;
            else if (tok == TKN_NUMERIC)
                value = m_word.toString();
            else
                return fail("( ( tok = nextToken() ) == TKN_VALUE ) || tok == TKN_NUMERIC", 270);
        } else {
            if (nextToken() != TKN_VALUE)
                return fail("nextToken() == TKN_VALUE", 279);
            value = m_value;
        }

        if (key == g_FrontEndId) {
            frontEndId = value;
        } else if (key == g_Encoding) {
            m_connection->setEncoding(value);
        } else if (key == g_ProtocolVersion) {
            // The protocol version must match exactly and, unlike the interface version, is never
            // put to the user.
            if (value.toInt(nullptr, 10) != Utilities::getFE_PROTOCOL_VERSION()) {
                m_connection->sendError(2, errorText(2));
                return false;
            }
        } else if (key == g_InterfaceVersion || key == g_InterfaceVersionAlias) {
            // If ours were 5, a 6 would lead to the question, a 5 would switch on encapsulation
            // and file transfer, and a 4 would change nothing and leave the runtime treated as
            // old. In a replay a 6 changes nothing either, as nobody is to be asked.
            int const version = value.toInt(nullptr, 10);
            int const ours = Utilities::getFE_INTERFACE_VERSION();
            if (version > ours && !m_connection->isReplay()) {
                askNewer = true;
            } else if (version == ours) {
                m_connection->setProtocolEncapsulated();
                oldProtocol = false;
                m_connection->setSupportFileTransfer();
            }
        } else if (key == g_Encapsulation) {
            if (value == QLatin1String("1"))
                m_connection->setProtocolEncapsulated();
        } else if (key == g_Compression) {
            m_connection->setProtocolCompressed(value);
        } else if (key == g_FileTransfer) {
            if (value == QLatin1String("1"))
                m_connection->setSupportFileTransfer();
        } else if (key == g_RuntimeVersion) {
            runtimeVersion = value;
        } else if (key == g_ProcId) {
            m_connection->setProcId(value);
        }

        if (nextToken() != TKN_CLOSEBRACE)
            return fail("nextToken() == TKN_CLOSEBRACE", 352);
    }

    // Checked after the whole list, so the id may stand anywhere in it; without one the string is
    // empty. A refusal ends the session through parse.
    if (!m_connection->isConnectionAllowed(frontEndId))
        return false;

    // If one version key is newer and the other equal to ours, oldProtocol is false and no
    // question is needed.
    if (askNewer && oldProtocol) {
        // The answer waits for the user, who is asked once the text is parsed.
        m_pendingHandshake = true;
        m_askPending = true;
        // Kept in a member, as the local is gone when the answer arrives. The handshake stays open
        // until then: neither client info nor metaParsed goes out yet.
        m_pendingRuntimeVersion = runtimeVersion;
        return true;
    }
    if (oldProtocol) {
        // An old runtime is answered only in debug mode or in a replay; otherwise it gets error 4
        // and the session ends.
        if (Diagnostics::isDebug() || m_connection->isReplay()) {
            m_connection->sendClientInfo130();
            setVMVersionStr(QStringLiteral("1.30"));
        } else {
            m_connection->sendError(4, errorText(4));
            return false;
        }
    } else {
        m_connection->sendClientInfo();
        setVMVersionStr(runtimeVersion.isEmpty() ? QStringLiteral("2.00") : runtimeVersion);
    }
    // Comes last, once the client info is sent and the runtime version is set.
    m_connection->metaParsed();
    return true;
}

void Parser::askNewerInterface()
{
    // Cleared before asking, so that a parse running while the question is open does not ask
    // again.
    m_askPending = false;
    m_connection->askIgnoreNewerInterface(&m_answerContext, [this](bool ignore) {
        finishNewerInterface(ignore);
    });
}

void Parser::finishNewerInterface(bool ignore)
{
    // Takes one answer per handshake; a second call finds the flag cleared and does nothing.
    if (!m_pendingHandshake)
        return;
    m_pendingHandshake = false;
    // The session may have failed while the question was open; an answer then comes too late to
    // send anything.
    if (m_view->isErroneous())
        return;
    // A refusal has to end the session here, because the parse that raised the question has
    // already returned true.
    if (!ignore) {
        m_connection->sendError(1, errorText(1));
        failSession();
        return;
    }
    // The user lets the runtime go on: it is answered as one of our protocol.
    m_connection->setProtocolEncapsulated();
    m_connection->setSupportFileTransfer();
    m_connection->sendClientInfo();
    setVMVersionStr(m_pendingRuntimeVersion.isEmpty() ? QStringLiteral("2.00") : m_pendingRuntimeVersion);
    m_connection->metaParsed();
}

// The keys may come in any order, and a missing one leaves its string null. The message is shown
// only after its list has been read in full.
bool Parser::scan_meta_message()
{
    if (nextToken() != TKN_OPENBRACE)
        return fail("nextToken() == TKN_OPENBRACE", 400);
    QString type;
    QString number;
    QString text;
    while (nextToken() == TKN_OPENBRACE) {
        if (nextToken() != TKN_IDENT)
            return fail("nextToken() == TKN_IDENT", 404);
        if (m_word == g_Type) {
            if (nextToken() != TKN_VALUE)
                return fail("nextToken() == TKN_VALUE", 409);
            type = m_value;
        } else if (m_word == g_Number) {
            if (nextToken() != TKN_VALUE)
                return fail("nextToken() == TKN_VALUE", 414);
            number = m_value;
        } else if (m_word == g_Text) {
            if (nextToken() != TKN_VALUE)
                return fail("nextToken() == TKN_VALUE", 419);
            text = m_value;
        }
        // A key other than the three has had no value read, so it passes only when it stands alone
        // in its braces.
        if (nextToken() != TKN_CLOSEBRACE)
            return fail("nextToken() == TKN_CLOSEBRACE", 423);
    }
    if (m_connection)
        m_connection->showRuntimeMessage(type, number, text);
    return true;
}

void Parser::setVMVersionStr(QString const& version)
{
    m_view->setVMVersion(version);
}
