// The commands a test program uses around its checks: timers that perform an
// action of the application later or when it is idle, queries over the AUI
// tree of any program, a node kept alive, and the 4GL check lines for a
// node's attribute.
#include "controller/qa/qa.h"

#include "controller/session/timermanager.h"
#include "controller/session/view.h"
#include "view/actions/actionmanager.h"
#include "view/fields/formelement.h"
#include "view/tree/names.h"
#include "view/widget/wcombobox.h"

#include <QTimerEvent>

// ---- Timers ------------------------------------------------------------------------

void QA::doTimer()
{
    // The three operations share one id, which is sent back at the end. Its sign carries the kind:
    // negative for an idle callback, positive for a timer. Each way out before that answers a
    // failure without an id.
    QString const operation = getParamValue(0);
    View* const view = getView();
    TimerManager* const timers = view ? view->getTimerManager() : nullptr;
    if (!timers) {
        sendResult(OwnFailure);
        return;
    }
    int const count = getChildren().size();
    int id = 0;
    if (operation == QLatin1String("create")) {
        if (count < 3) {
            sendResult(Failure);
            return;
        }
        QString const interval = getParamValue(1);
        // The word "idle" in place of a number selects the idle callback. Other texts go through
        // toInt(), so one that is no number becomes an interval of 0.
        id = interval == QLatin1String("idle") ? timers->doWhenIdle(this, __FILE__, __LINE__)
                                               : timers->startTimer(this, interval.toInt(), __FILE__, __LINE__);
        // timerEvent finds the action by this id, so the entry has to exist before the first tick
        // is delivered.
        m_timerActions.insert(id, getParamValue(2));
    } else if (operation == QLatin1String("restart")) {
        int old = getParamValue(1).toInt();
        // toInt() gives 0 for a text that is no number, so 0 cannot serve as an id here.
        if (old == 0) {
            sendResult(OwnFailure);
            return;
        }
        // Takes the action out of the map because a restart gets a new id; the action is stored
        // again under that id below.
        QString const action = m_timerActions.take(old);
        // An idle callback needs no interval and restarts with two parameters, while a timer needs
        // the new interval as a third.
        if (old < 0) {
            timers->killIdle(old, __FILE__, __LINE__);
            id = timers->doWhenIdle(this, __FILE__, __LINE__);
        } else {
            // Without an interval the timer runs on without an action: each
            // tick then raises an error until the test kills it.
            if (count < 3) {
                sendResult(Failure);
                return;
            }
            timers->killTimer(old, __FILE__, __LINE__);
            id = timers->startTimer(this, getParamValue(2).toInt(), __FILE__, __LINE__);
        }
        m_timerActions.insert(id, action);
    } else if (operation == QLatin1String("kill")) {
        // The answer to a kill repeats the id the test passed.
        id = getParamValue(1).toInt();
        m_timerActions.remove(id);
        timers->killTimer(id, __FILE__, __LINE__);
    } else {
        sendResult(OwnFailure);
        return;
    }
    startResult(Success);
    addReturnInteger(1, false, id);
    endResult();
}

void QA::timerEvent(QTimerEvent* event)
{
    // The log file timer arrives through the same event but has no entry in m_timerActions. It
    // must be sorted out first, or the lookup below would raise an error for it.
    int const id = event->timerId();
    if (logFileReadyTimerFired(id))
        return;
    auto const it = m_timerActions.constFind(id);
    if (it == m_timerActions.constEnd()) {
        raiseError(QStringLiteral("QA::timerEvent: can't find timer action for timer:%1").arg(id));
        return;
    }
    // Copied out of the map, because removing the entry just below makes the iterator invalid.
    QString const action = it.value();
    // An idle callback fires once.
    if (id < 0)
        m_timerActions.remove(id);
    // The entry of a repeating timer stays in the map, so its next tick finds the same action.
    // Without a view the tick passes with no effect.
    if (View* const view = getView())
        view->getActionManager()->performAction(action, -1);
}

// ---- The AUI tree of any program ------------------------------------------------------

void QA::doRcGetInfo()
{
    // The program is chosen by the procId in parameter 1 and not by getView(), so a test can query
    // the tree of a program other than the current one.
    QString const query = getParamValue(0);
    View* const view = View::ms_ViewsProcId.value(getParamValue(1));
    Shared<Node> const node = view ? view->getNode(getParamValue(2).toInt()) : Shared<Node>();
    // An unknown procId or node id is answered as a success with an empty text, the same answer a
    // node without children gives to "getChildren".
    if (!node) {
        startResult(Success);
        addReturnString(1, false, QString());
        endResult();
        return;
    }
    int const count = getChildren().size();
    QString answer;
    if (query == QLatin1String("getAttr") || query == QLatin1String("attrExists")) {
        // The four are the query, the procId, the node id and the attribute name.
        if (count != 4) {
            sendResult(Failure);
            return;
        }
        QString const name = getParamValue(3);
        if (query == QLatin1String("getAttr")) {
            answer = node->getAttributeByQString(name);
        } else {
            answer = QStringLiteral("0");
            for (int i = 0; i < node->getAttributesCount(); ++i) {
                if (name == QLatin1String(node->getAttributeName(i)))
                    answer = QStringLiteral("1");
            }
        }
    } else if (query == QLatin1String("getParent")) {
        // -1 stands for "no parent", which is how a test climbing the tree sees that it has
        // reached the root.
        answer = QString::number(node->getParent() ? node->getParent()->getId() : -1);
    } else if (query == QLatin1String("getTagName")) {
        answer = QString::fromLatin1(node->getTag());
    } else if (query == QLatin1String("getChildren")) {
        // Ids of the direct children in one text, such as "12 15 18". To go deeper the test asks
        // again with each id.
        QStringList ids;
        for (Shared<Node> const& child : node->getChildren())
            ids << QString::number(child->getId());
        answer = ids.join(QLatin1Char(' '));
    } else if (query == QLatin1String("findNode")) {
        // Three parameters common to the queries plus three handed to findNode, whose search
        // starts at the node found above.
        if (count != 6) {
            sendResult(Failure);
            return;
        }
        answer = QString::number(findNode(node, getParamValue(3), getParamValue(4), getParamValue(5)));
    }
    // A query name that matches no branch also gets here, with the answer still empty.
    startResult(Success);
    addReturnString(1, false, answer);
    endResult();
}

void QA::doNodeRef()
{
    if (getParamValue(0) != QLatin1String("addRef")) {
        sendResult(OwnFailure);
        return;
    }
    View* const view = getView();
    // There is one slot: a second "addRef" releases the node held before, and an id that is not
    // found empties the slot. The answer is a success in both cases.
    m_nodeRef = view ? view->getNode(getParamValue(1).toInt()) : Shared<Node>();
    sendResult(Success);
}

// ---- Check lines ------------------------------------------------------------------------

QString QA::quote(QString const& text)
{
    // Backslashes must be doubled first. The later steps add backslashes of their own, and
    // doubling those would break the escapes: a quote would become two backslashes and a bare
    // quote, which ends the 4GL string early.
    QString quoted = text;
    quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    quoted.replace(QLatin1Char('"'), QLatin1String("\\\""));
    quoted.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    quoted.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    quoted.replace(QLatin1Char('\t'), QLatin1String("\\t"));
    return quoted;
}

namespace {

QString colNameOf(Node const* node)
{
    // The cast gives null for a null node and for one that is no form element; the column name is
    // then empty.
    auto const* field = dynamic_cast<FormElement const*>(node);
    return field ? field->getAUIColName() : QString();
}

// The line that finds the node by one of its key attributes; false when the
// node has not that attribute.
bool checkAttr(Node const* node, char const* key, QStringList& lines, QString const& name, QString const& value)
{
    if (!node->containsAttribute(key))
        return false;
    // All five texts go in with one arg() call. With chained calls a "%1" inside an attribute
    // value would be taken for a place marker and replaced.
    lines << QStringLiteral("CALL qa_checkOmAttrOfNode(\"%1\",\"%2\",\"%3\",\"%4\",\"%5\")")
                 .arg(QString::fromLatin1(node->getTag()), QString::fromLatin1(key),
                      QA::quote(node->getAttributeByQString(QString::fromLatin1(key))), name, QA::quote(value));
    return true;
}

} // namespace

// Chooses the check by where the node sits: a form field is named by its column, a direct child of
// a field by the column of that field, and other nodes by a key attribute of their own. A null
// node gives an empty list.
QStringList QA::qaActionCode(Shared<Node> const& node, QString const& name, QString const& value)
{
    QStringList lines;
    if (!node)
        return lines;
    Node const* const parent = node->getParent().node();
    bool const inField = parent && parent->getTag() == NName::NodeFormField;
    if (node->getTag() == NName::NodeFormField) {
        // The value of a field has its own check; column "city" with value "Rome" gives CALL
        // qa_checkFieldValue("city","Rome"). Other attributes also pass their name.
        if (name == QLatin1String("value"))
            lines << QStringLiteral("CALL qa_checkFieldValue(\"%1\",\"%2\")").arg(colNameOf(node.node()), quote(value));
        else
            lines << QStringLiteral("CALL qa_checkOmAttrOfField(\"%1\",\"%2\",\"%3\")")
                         .arg(colNameOf(node.node()), name, quote(value));
    } else if (inField) {
        lines << QStringLiteral("CALL qa_checkOmAttrOfFieldDecoration(\"%1\",\"%2\",\"%3\")")
                     .arg(colNameOf(parent), name, quote(value));
    } else {
        // Attribute names are compared by their interned text.
        for (char const* key : {NAttr::Name, NAttr::Tag, NAttr::TabName}) {
            // The order is a preference: the first key the node has yields the line and ends the
            // loop. A node with none of the three yields no line.
            if (checkAttr(node.node(), key, lines, name, value))
                break;
        }
    }
    // These lines come on top of the decoration line already added, so a combo box in a field
    // yields three. They record the text and items the widget shows now, whatever attribute was
    // asked for.
    if (node->getTag() == NName::NodeComboBox && inField) {
        // Without the field's combo box the lines check empty texts.
        auto const* combo = qobject_cast<WComboBox const*>(parent->getMainWidget());
        lines << QStringLiteral("CALL qa_checkComboText(\"%1\",\"%2\")")
                     .arg(colNameOf(parent), quote(combo ? combo->currentText() : QString()));
        lines << QStringLiteral("CALL qa_checkComboItemList(\"%1\",\"%2\")")
                     .arg(colNameOf(parent), quote(combo ? combo->itemList() : QString()));
    }
    return lines;
}
