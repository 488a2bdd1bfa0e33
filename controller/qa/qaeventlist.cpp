// Event lists: the tokens of a test program's typing, and the playing of
// keys and list commands (waits, focus, top-level switches, sleeps).
#include "controller/qa/qaeventplayer.h"

#include "controller/session/auiconnection.h"
#include "controller/session/timermanager.h"
#include "controller/session/view.h"
#include "exe-monitor/foundation/globals.h"
#include "exe-monitor/foundation/qaeventpairs.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QKeySequence>
#include <QRegExp>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

namespace {

// A plain character, a bracket token (capture 1) or a mouse group
// (capture 2); anything else between them is skipped.
QRegExp const& tokenPattern()
{
    // Angle brackets and parentheses are missing from the character class, so "<" and "(" can only
    // match as the start of a whole token. One that is never closed, or that closes at once as in
    // "<>", is skipped, and the characters after it count one by one: "<ab" types a and b.
    static QRegExp const pattern(QString::fromUtf8("[0-9A-Za-z .\\-+:*;,^'~|?!$%&/{}\\[\\]\\\\@`#\"_=\u00EF\u00F8\u00D6]"
                                                   "|<([^>]+)>|\\(([^)]+)\\)"));
    return pattern;
}

// Commands must stay out of normaliseKeyName, which drops the colon and changes the case of the
// name behind it: "wait:okButton" would come out as "WaitOkbutton". WheelDown and WheelUp may go
// through it, since handleKeySequence compares them in upper case.
bool isCommand(QString const& text)
{
    QString const upper = text.toUpper();
    for (char const* prefix : {"SLEEP:", "ROOT:", "WAIT:", "WAITFOCUS:", "WAITCLOSE:", "FOCUS:", "CLOSEAPP"}) {
        if (upper.startsWith(QLatin1String(prefix)))
            return true;
    }
    return false;
}

// "ctrl-a" -> "Ctrl+a", "SHIFT+TAB" -> "Shift+Tab": what the key-sequence
// parser reads, whatever case and separator the test program wrote.
QString normaliseKeyName(QString const& text)
{
    static QRegExp const word(QStringLiteral("([A-Za-z0-9_.]+)([+\\-]?)"));
    QString result;
    // A match takes one word with the separator after it, and other characters between words are
    // dropped. A word has at least one character, so the position moves on at every turn and the
    // loop ends.
    for (int at = 0; (at = word.indexIn(text, at)) != -1; at += word.matchedLength()) {
        QString w = word.cap(1);
        // A single letter keeps its case. Longer words get one capital: "PAGEUP" becomes "Pageup",
        // which handleKeySequence later turns into "PgUp".
        QString const lower = w.toLower();
        if (lower == QLatin1String("control") || lower == QLatin1String("ctrl"))
            w = QStringLiteral("Ctrl");
        else if (lower == QLatin1String("escape"))
            w = QStringLiteral("Esc");
        else if (w.size() > 1)
            w = w.left(1).toUpper() + w.mid(1).toLower();
        result += w;
        if (!word.cap(2).isEmpty())
            result += QLatin1Char('+');
    }
    return result;
}

// The parser answers a word it does not know with a code of its own, and
// drops the modifiers named before it: those still count, the key not.
int parseKey(QString const& text)
{
    QKeySequence const sequence(text, QKeySequence::PortableText);
    // Only the first chord of a sequence counts. The number holds the key code in its low bits and
    // the modifiers in its high ones; 0 means no key, and handleKeySequence then reads the text as
    // a command of the list.
    int const key = sequence.isEmpty() ? 0 : sequence[0];
    if (key != Qt::Key_unknown)
        return key;
    int modifiers = 0;
    QStringList const parts = text.split(QLatin1Char('+'));
    // The last part is the name of the key itself and is left out. "Ctrl+Foo" gives
    // ControlModifier alone, which plays as a step that sends nothing; "Foo" gives 0 and ends as
    // an unrecognised key.
    for (int i = 0; i + 1 < parts.size(); ++i) {
        QString const part = parts.at(i).toLower();
        if (part == QLatin1String("ctrl"))
            modifiers |= Qt::ControlModifier;
        else if (part == QLatin1String("shift"))
            modifiers |= Qt::ShiftModifier;
        else if (part == QLatin1String("alt"))
            modifiers |= Qt::AltModifier;
        else if (part == QLatin1String("meta"))
            modifiers |= Qt::MetaModifier;
    }
    return modifiers;
}

} // namespace

// Queues one event per token and returns their number, 0 when the view is refused or nothing
// matches. "ab<Tab>(1->ok)" queues four: a, b, Tab and the mouse group.
int QAEventPlayer::playList(QString const& list, View* view, int delay, int interval, QWidget* rootWidget)
{
    if (!checkView(view))
        return 0;
    QRegExp const& pattern = tokenPattern();
    QAKeyOrMouseEvent* last = nullptr;
    int count = 0;
    for (int at = 0; (at = pattern.indexIn(list, at)) != -1; at += pattern.matchedLength()) {
        // A mouse group keeps its parentheses, because handleKeyOrMouseEvent tells it from a key
        // by them. A bracket token loses its brackets, so "<a>" plays like a plain a.
        QString token = pattern.cap(0);
        if (!pattern.cap(1).isEmpty())
            token = isCommand(pattern.cap(1)) ? pattern.cap(1) : normaliseKeyName(pattern.cap(1));
        qaTrace(QStringLiteral("QAEventPlayer::playList %1 sequencing %2").arg(count).arg(token));
        last = new QAKeyOrMouseEvent(view, delay, token, rootWidget, interval);
        m_Events.append(last);
        if (count++ == 0)
            last->startInfo = QStringLiteral("started playing '%1'").arg(list);
        checkPlaying(view, delay);
    }
    // The stop text also marks the end of the list: handleKeyOrMouseEvent looks for a non-empty
    // one to know that the last token has been played.
    if (last)
        last->stopInfo = QStringLiteral("stopped playing '%1'").arg(list);
    return count;
}

// One step of the head event, a token of a list.
bool QAEventPlayer::handleKeyOrMouseEvent(QWidget* focus, bool& keep)
{
    // The cast is unchecked, so this may only run while the head of the queue is a KeyOrMouse
    // event.
    auto* event = static_cast<QAKeyOrMouseEvent*>(m_Events.first());
    View* const view = event->view;
    QString const token = event->name;
    // ROOT: may play without a root widget, because it looks up a new window by name and gives it
    // to the queued events.
    if (!event->rootWidget && !token.toUpper().startsWith(QLatin1String("ROOT:"))) {
        playerError(view, QStringLiteral("rootWidget died while playing (%1)").arg(token));
        removeFirstEvent();
        return false;
    }
    // A window that is just being shown has no focus yet. One that never
    // gets it fails the token, so that the test program learns why its
    // input went nowhere; the player goes on with the queue, and the View
    // takes further events: the focus may come back.
    if (!focus) {
        // With the counter at 0, eight ticks without focus leave the token at the head of the
        // queue and try again; the ninth fails it.
        if (m_NoFocusRetries < 8) {
            ++m_NoFocusRetries;
            scheduleTick(view, 0, 1);
            qaTrace(QStringLiteral("no focus, restarted QAEventPlayer because of focus with idle timerId:%1").arg(m_TimerId));
            return false;
        }
        m_NoFocusRetries = 0;
        playerError(view, QStringLiteral("no widget has the focus for (%1)").arg(token),
                    View::QAErrorEffect::FailsOneEvent);
        removeFirstEvent();
        return true;
    }
    // A "+" group comes through here twice. On its second step mouseStep is 2, so the start text
    // is not traced again.
    if (!event->startInfo.isNull() && event->mouseStep == 0)
        qaTrace(QStringLiteral("startInfo:%1").arg(event->startInfo));

    int interval = 300;
    bool done = true;
    QWidget* receiver = nullptr;
    QEvent* leadInEvent = nullptr;
    QEvent* mainEvent = nullptr;
    QEvent* followUpEvent = nullptr;
    bool post = false;
    QEvent::Type type = QEvent::None;
    bool handled;
    if (token.startsWith(QLatin1Char('(')) && token.endsWith(QLatin1Char(')')))
        handled = handleMouseSequence(focus, done, event->rootWidget, view, token, receiver, event, type, interval,
                                      mainEvent, leadInEvent, followUpEvent, post);
    else
        handled = handleKeySequence(focus, done, event->rootWidget, view, token, receiver, event, type, interval,
                                    mainEvent, post, keep);
    // Both handlers return false only after they have removed the event from the queue, so event
    // must not be used from here on. Lead-in, main and follow-up events belong to this method
    // until they are posted, hence the deletes.
    if (!handled) {
        delete leadInEvent;
        delete mainEvent;
        delete followUpEvent;
        return false;
    }
    // Pauses below 300 ms become 0 unless keep is set. An interval of 100 plays on without a
    // pause, 400 stays 400, and "SLEEP:50" sets keep and really waits 50 ms.
    int const pause = interval >= 300 || keep ? interval : 0;
    if (!receiver) {
        playerError(view, QStringLiteral("event receiver is 0!"));
    } else if (post) {
        if (auto* itemView = qobject_cast<QAbstractItemView*>(receiver))
            receiver = itemView->viewport();
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
            qaTrace(QStringLiteral("post %1 to %2,interval:%3").arg(ev2String(type), receiver->objectName()).arg(pause));
        addProcIdContext(receiver, view);
        // The order of this list is the order of delivery, for example press before release. After
        // a key step all three are null, because handleKeySequence has already sent the key
        // itself.
        for (QEvent* posted : {leadInEvent, mainEvent, followUpEvent}) {
            if (!posted)
                continue;
            // The pair is recorded before posting, since Qt owns a posted event and may delete it
            // once it is delivered.
            QAEventPairs::add(receiver, posted);
            QCoreApplication::postEvent(receiver, posted);
        }
        // Posted events now belong to Qt; without this the deletes below would free them a second
        // time.
        leadInEvent = mainEvent = followUpEvent = nullptr;
    }
    delete leadInEvent;
    delete mainEvent;
    delete followUpEvent;

    // A wait that still polls and the first half of a "+" group leave done false: the event stays
    // at the head and is handled again at the next tick.
    if (done) {
        // Read before removeFirstEvent takes the event away.
        bool const endsList = !event->stopInfo.isEmpty();
        if (endsList)
            qaTrace(QStringLiteral("stopped playing"));
        removeFirstEvent();
        if (m_Events.isEmpty()) {
            finishPlaying();
            return false;
        }
        // A list that ends in a sleep has keep set and goes on to schedule its pause; otherwise
        // the end of a list returns without a tick from here.
        if (endsList && !keep)
            return true;
    }
    // The head is read anew, because after a removal it is the next event, which may belong to
    // another view.
    scheduleTick(m_Events.first()->view, pause, 1);
    qaTrace(QStringLiteral("QAEventPlayer::after KeyOrMouse event ,startTimer %1 with interval:%2").arg(m_TimerId).arg(pause));
    return true;
}

bool QAEventPlayer::handleKeySequence(QWidget* focus, bool& done, QWidget* root, View* view, QString const& sequence,
                                      QWidget*& receiver, QAKeyOrMouseEvent* event, QEvent::Type& type, int& interval,
                                      QEvent*& mainEvent, bool& post, bool& keep)
{
    QString token = sequence;
    // The portable key names are PgUp and PgDown. Case is ignored because normaliseKeyName has
    // already made "Pageup" of the word.
    token.replace(QLatin1String("PageUp"), QLatin1String("PgUp"), Qt::CaseInsensitive);
    token.replace(QLatin1String("PageDown"), QLatin1String("PgDown"), Qt::CaseInsensitive);
    receiver = focus;

    int key = parseKey(token);
    bool keypad = false;
    // Qt's Key_Enter is the keypad key, unlike Key_Return. For "Keypad+5" the first parse finds no
    // key, so the last part is parsed alone: key becomes Key_5, token "5", and the step is sent
    // with KeypadModifier.
    if ((key & ~Qt::KeyboardModifierMask) == Qt::Key_Enter) {
        keypad = true;
    } else if (key == 0 && token.compare(QLatin1String("keypaddelete"), Qt::CaseInsensitive) == 0) {
        key = Qt::Key_Delete;
        keypad = true;
    } else if (token.section(QLatin1Char('+'), 0, 0).compare(QLatin1String("keypad"), Qt::CaseInsensitive) == 0) {
        key = parseKey(token.section(QLatin1Char('+'), -1));
        token = token.section(QLatin1Char('+'), 1, 1);
        keypad = true;
    }
    int code = key & ~Qt::KeyboardModifierMask;
    Qt::KeyboardModifiers modifiers(key & Qt::KeyboardModifierMask);

    QString text;
    if (token.size() == 1) {
        text = token;
    } else if (code == Qt::Key_Left || code == Qt::Key_Up || code == Qt::Key_Right || code == Qt::Key_Down) {
        modifiers |= Qt::KeypadModifier;
    } else if (code == Qt::Key_Tab) {
        text = QStringLiteral("\t");
        // Qt reports Shift+Tab as Key_Backtab, and that is the code which moves the focus
        // backwards.
        if (modifiers == Qt::ShiftModifier) {
            qaTrace(QStringLiteral("use <Backtab> for <Shift+Tab>"));
            code = Qt::Key_Backtab;
        }
    }
    // Control characters are the low five bits of the key code: Ctrl+a is 0x41 & 0x1f = 1.
    // Ctrl+Space gives 0 and gets no text, as a NUL character would be sent otherwise.
    if ((modifiers & Qt::ControlModifier) && (code & 0x1f) != 0)
        text = QChar(code & 0x1f);
    if (keypad)
        modifiers = Qt::KeypadModifier;

    // The key is sent right here, yet post is set so that the caller still runs its posting part
    // for the receiver. Only Alt+F4 leaves it an event to post, a close event for the top-level
    // window.
    if (key != 0) {
        post = true;
        done = true;
        if (QKeySequence(key) == QKeySequence(QStringLiteral("Alt+F4"), QKeySequence::PortableText)) {
            mainEvent = new QCloseEvent;
            type = QEvent::Close;
            receiver = focus->window();
            return true;
        }
        type = QEvent::KeyPress;
        event->mouseStep = 0;
        interval = event->interval;
        if (code == 0)
            return true;
        event->active = true;
        addProcIdContext(focus, view);
        // sendKeyEvent delivers press and release before it returns, so the widget's handlers run
        // inside the call and may delete it. The queued event must outlive the call too, since
        // active is cleared afterwards.
        QPointer<QWidget> target(focus);
        QChar const single = token.size() == 1 ? token.at(0) : QChar();
        // "a" and "A" parse to the same key code, so a letter is sent with its own character to
        // keep its case. Keys with modifiers such as Ctrl use the text built above.
        if (single.isLetter()) {
            char const ascii = single.toLatin1();
            QTest::sendKeyEvent(QTest::Click, focus, QTest::asciiToKey(ascii), ascii, modifiers);
        } else if (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier) {
            QTest::sendKeyEvent(QTest::Click, focus, Qt::Key(code), QTest::keyToAscii(Qt::Key(code)), modifiers);
        } else {
            QTest::sendKeyEvent(QTest::Click, focus, Qt::Key(code), text, modifiers);
        }
        event->active = false;
        qaTrace(QStringLiteral("post %1 %2 ascii :%3 state:%4,text:%5 to %6,interval:%7")
                  .arg(ev2String(type), token)
                  .arg(single.isNull() ? 0 : single.unicode() > 255 ? 0 : single.unicode())
                  .arg(int(modifiers))
                  .arg(text, target ? target->objectName() : QString())
                  .arg(interval));
        // The key may have closed what had the focus.
        if (!target)
            receiver = QApplication::focusWidget() ? QApplication::focusWidget() : root;
        return true;
    }

    // Not a key: a command of the list.
    post = false;
    done = true;
    QString const upper = token.toUpper();
    if (upper == QLatin1String("WHEELDOWN") || upper == QLatin1String("WHEELUP")) {
        int const delta = upper == QLatin1String("WHEELDOWN") ? -120 : 120;
        QPointF const at(focus->pos());
        mainEvent = new QWheelEvent(at, focus->mapToGlobal(focus->pos()), QPoint(), QPoint(0, delta), Qt::NoButton,
                                    Qt::NoModifier, Qt::NoScrollPhase, false);
        type = QEvent::Wheel;
        post = true;
    } else if (upper.startsWith(QLatin1String("SLEEP:"))) {
        // A missing, zero or unreadable number sets no sleep, and the step ends with the caller's
        // default interval.
        int const sleep = token.mid(6).toInt();
        if (sleep != 0) {
            interval = sleep;
            keep = true;
            qaTrace(QStringLiteral("SLEEP:wait %1 ms before next key").arg(sleep));
        }
    } else if (upper.startsWith(QLatin1String("FOCUS:"))) {
        int row, column;
        QWidget* widget = lookup(root, view, token.mid(6), row, column);
        // Any error the player holds ends the step, so the event is removed here and false tells
        // the caller to leave it alone. A null widget without an error changes nothing.
        if (!m_Errors.isEmpty()) {
            removeFirstEvent();
            return false;
        }
        if (widget) {
            addProcIdContext(widget, view);
            widget->activateWindow();
            widget->setFocus(Qt::OtherFocusReason);
        }
    } else if (upper.startsWith(QLatin1String("ROOT:"))) {
        QString errorText;
        QWidget* widget = lookupRootWidget(token.mid(5), errorText);
        if (!widget) {
            playerError(view, errorText);
        } else {
            qaTrace(QStringLiteral("ROOT:set new window:%1(%2)").arg(widget->objectName(), QLatin1String(widget->metaObject()->className())));
            widget->activateWindow();
            widget->raise();
            addProcIdContext(widget, view);
            // Queued tokens got their root when their list was queued, so they must be switched to
            // the new window here. This reaches every KeyOrMouse event in the queue, this one and
            // those of other lists included.
            for (QAEvent* queued : qAsConst(m_Events)) {
                if (queued->type == QAEvent::KeyOrMouse)
                    static_cast<QAKeyOrMouseEvent*>(queued)->rootWidget = widget;
            }
            receiver = widget;
        }
    } else if (upper.startsWith(QLatin1String("CLOSEAPP"))) {
        if (AUIConnection* connection = view->getConnection())
            AUIConnection::tryTerminate(connection->getConnectionId().toInt());
    } else if (upper.startsWith(QLatin1String("WAIT:")) || upper.startsWith(QLatin1String("WAITFOCUS:"))
               || upper.startsWith(QLatin1String("WAITCLOSE:"))) {
        // For a wait the interval is the pause between two polls. The outcome travels in done, so
        // the return value is not needed.
        interval = event->interval;
        handleWait(upper, token, root, view, event, done);
    } else {
        qaTrace(QStringLiteral("sequpper:%1").arg(upper));
        playerError(view, QStringLiteral("Key \"%1\" not recognized !").arg(token));
    }
    return true;
}

// One poll of a wait; it gives up after 15 s, or at once when the player
// already holds errors.
bool QAEventPlayer::handleWait(QString const& upper, QString const& token, QWidget* root, View* view,
                               QAKeyOrMouseEvent* event, bool& done)
{
    bool const focusWait = upper.startsWith(QLatin1String("WAITFOCUS:"));
    bool const closeWait = upper.startsWith(QLatin1String("WAITCLOSE:"));
    // The name is cut from token, not from upper, to keep its case; 10 and 5 are the lengths of
    // the prefixes.
    QString const name = token.mid(focusWait || closeWait ? 10 : 5);
    qaTrace(QStringLiteral("WAIT %1").arg(name));
    int row, column;
    QWidget* widget = lookup(root, view, name, row, column);
    bool ended = !m_Errors.isEmpty();
    if (focusWait && widget && widget == QApplication::focusWidget()) {
        qaTrace(QStringLiteral("WAITFOCUS success,focus switched to:%1").arg(name));
        // A name that finds no widget counts as closed, so the wait ends whether the widget was
        // hidden or deleted.
        ended = true;
    } else if (closeWait && (!widget || widget->isHidden())) {
        qaTrace(QStringLiteral("WAITCLOSE success for widget %1").arg(name));
        ended = true;
    } else if (!focusWait && !closeWait && widget) {
        qaTrace(QStringLiteral("WAIT success for widget %1").arg(name));
        ended = true;
    }
    if (ended) {
        if (widget)
            addProcIdContext(widget, view);
        done = true;
        return true;
    }
    done = false;
    // The clock starts at the first poll that fails, not when the list is queued. The limit is
    // only tested when a poll runs, so the error comes with the first poll after 15 s; the token
    // is then done and the list goes on.
    if (!event->waitClock.isValid()) {
        qaTrace(QStringLiteral("start waiting for %1").arg(name));
        event->waitClock.start();
    } else if (event->waitClock.elapsed() > 15000) {
        QString const text = focusWait ? QStringLiteral("Widget \"%1\" did not get the focus!")
            : closeWait                ? QStringLiteral("Widget \"%1\" did not close!")
                                       : QStringLiteral("Wait Widget \"%1\" did not appear !");
        playerError(view, text.arg(name));
        done = true;
    }
    return true;
}
