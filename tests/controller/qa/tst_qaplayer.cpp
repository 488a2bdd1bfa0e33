#include "controller/qa/qa.h"
#include "controller/qa/qaeventplayer.h"
#include "exe-monitor/foundation/qaeventpairs.h"
#include "controller/session/pendinginput.h"
#include "tests/common/testrunner.h"
#include "tests/common/testutil.h"
#include "tests/controller/qa/qatestprogram.h"
#include "tests/support/callingruntime.h"
#include "tests/support/xdisplaysession.h"
#include "view/windows/nuserinterface.h"

#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

namespace qaplayer {

using R = CallingRuntime;

QByteArray const& Program = QATestProgram::TwoFields;
using QATestProgram::QAErrorAction;

// Writes down the input a widget receives: keys (without the modifier
// keys QtTest presses around them) as "key:modifiers:text", other events
// by type.
class InputRecorder : public QObject {
public:
    explicit InputRecorder(QWidget* watched) { watched->installEventFilter(this); }
    QStringList keys;
    QList<QEvent::Type> events;
    QContextMenuEvent::Reason reason = QContextMenuEvent::Other;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() != Qt::Key_Shift && key->key() != Qt::Key_Control && key->key() != Qt::Key_Alt
                && key->key() != Qt::Key_Meta)
                keys << QStringLiteral("%1:%2:%3").arg(key->key(), 0, 16).arg(int(key->modifiers()), 0, 16).arg(key->text());
            break;
        }
        case QEvent::ContextMenu:
            reason = static_cast<QContextMenuEvent*>(event)->reason();
            events << event->type();
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
            events << event->type();
            break;
        default:
            break;
        }
        return false;
    }
};

QMessageBox* errorBox()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("_QAEventPlayerError") && widget->isVisible())
            return qobject_cast<QMessageBox*>(widget);
    }
    return nullptr;
}

// The error box runs its own event loop, so the test watches it from a
// timer: what it showed and (unless told not to) closes it at once so that
// no test waits the box's 4 s. How long it stayed open is taken from its
// Show and Hide events, not from the timer, which a loaded machine delays.
// The window's stand-in for a field: like a field it keeps the keys it
// gets, Tab included, so none goes on to the window's actions.
class KeyTakingTarget : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void keyPressEvent(QKeyEvent* event) override { event->accept(); }
};

class BoxWatcher : public QObject {
public:
    explicit BoxWatcher(bool autoClose = true)
        : autoClose(autoClose)
    {
        clock.start();
        startTimer(20);
        qApp->installEventFilter(this);
    }
    bool autoClose;
    QStringList shown;
    QString title;
    qint64 openedAt = -1;
    qint64 closedAt = -1;
    std::function<void()> whenOpen;

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if ((event->type() == QEvent::Show || event->type() == QEvent::Hide)
            && object->objectName() == QLatin1String("_QAEventPlayerError")) {
            (event->type() == QEvent::Show ? m_shownAt : m_hiddenAt) = clock.elapsed();
        }
        return false;
    }
    void timerEvent(QTimerEvent*) override
    {
        QMessageBox* box = errorBox();
        if (box && openedAt < 0) {
            openedAt = m_shownAt >= 0 ? m_shownAt : clock.elapsed();
            closedAt = -1;
            shown << box->text();
            title = box->windowTitle();
            if (whenOpen)
                whenOpen();
            else if (autoClose)
                QAEventPlayer::instance()->closeErrorBox();
        } else if (!box && openedAt >= 0 && closedAt < 0) {
            closedAt = m_hiddenAt >= openedAt ? m_hiddenAt : clock.elapsed();
        }
    }

private:
    QElapsedTimer clock;
    qint64 m_shownAt = -1;
    qint64 m_hiddenAt = -1;
};

// A session running the program under QA, with a widget "keys" of its
// window holding the focus.
struct Session {
    Session()
    {
        runtime.order(Program);
        QTRY_VERIFY(window() && window()->isVisible());
        target = new KeyTakingTarget(window());
        target->setObjectName(QStringLiteral("keys"));
        target->setFocusPolicy(Qt::StrongFocus);
        target->show();
        focusTarget();
        recorder = new InputRecorder(target);
        QCOMPARE(runtime.call("qa", "startQA"), R::status(0));
        // The client gives the runtime's field the focus after a call.
        QTest::qWait(TestUtil::waitMs(100));
        focusTarget();
    }
    ~Session() { delete recorder; }
    QWidget* window() const
    {
        Shared<Node> const node = runtime.view() ? runtime.view()->getNode(10) : Shared<Node>();
        return node ? node->getMainWidget() : nullptr;
    }
    void focusTarget()
    {
        QApplication::setActiveWindow(target->window());
        target->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), target.data());
    }
    // No widget has the focus: the runtime holds no field current, and no
    // window keeps a focus child, neither the program's window (its field,
    // the stand-in) nor the View's main window.
    void dropTheFocus()
    {
        Node* const root = runtime.view()->getMainNode().node();
        runtime.orderNoWait("{un 0{{focus \"0\"}}}");
        QTRY_COMPARE(runtime.view()->getCurrentNode().node(), root);
        QWidget* const main = root->getMainWidget();
        for (QWidget* window : {main, this->window()}) {
            for (int i = 0; window->focusWidget() && i < 10; ++i)
                window->focusWidget()->clearFocus();
            QVERIFY(!window->focusWidget());
        }
        QTRY_VERIFY(!QApplication::focusWidget());
        QVERIFY(!runtime.view()->pendingInput().lastRequest());
    }
    QLineEdit* edit(QString const& name) const { return window()->findChild<QLineEdit*>(name); }
    // Plays the list at once and waits until the player is done with it.
    QString play(QString const& list, int interval = 0)
    {
        QString const answer = runtime.call("qa", "playEventList", {list, "0", QString::number(interval)});
        QElapsedTimer clock;
        clock.start();
        while (QAEventPlayer::instance()->isPlaying() && clock.elapsed() < 20000)
            QTest::qWait(5);
        return answer;
    }
    // The text of the next batch, once the runtime let the client go on.
    QString next(int timeout = 5000)
    {
        runtime.order(QByteArray());
        return runtime.answer(timeout);
    }
    static QString count(int n) { return R::values(0, {R::integer(0, n)}); }
    static QString errors(QString const& text)
    {
        return R::values(0, {R::string(1, ControllerUI::prepareString(text), text.isNull())});
    }

    R runtime;
    QPointer<QWidget> target;
    InputRecorder* recorder = nullptr;
    BoxWatcher boxes;
};

QString key(int code, int modifiers, QString const& text)
{
    return QStringLiteral("%1:%2:%3").arg(code, 0, 16).arg(modifiers, 0, 16).arg(text);
}

// Writes down what reaches the player's error box or a widget in it: the
// keys, as "key:modifiers:text", and whether it became the active window.
class BoxInput : public QObject {
public:
    BoxInput() { qApp->installEventFilter(this); }
    QStringList keys;
    bool activated = false;

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        auto* const widget = qobject_cast<QWidget*>(object);
        if (!widget || widget->window()->objectName() != QLatin1String("_QAEventPlayerError"))
            return false;
        if (event->type() == QEvent::KeyPress) {
            auto* const press = static_cast<QKeyEvent*>(event);
            keys << key(press->key(), int(press->modifiers()), press->text());
        } else if (event->type() == QEvent::WindowActivate) {
            activated = true;
        }
        return false;
    }
};

class TestQAPlayer : public QObject {
    Q_OBJECT
private slots:
    // The player outlives the sessions of a test: what one left must not
    // end the events of the next.
    void init() { QAEventPlayer::instance()->clearErrors(); }

    // How tokens of a list become keys: names in any case and with "-" or
    // "+", the program's own keypad and tab rules, and the characters
    // between tokens that start none.
    void keys_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("queued");
        QTest::addColumn<QStringList>("received");
        int const none = 0;
        int const ctrl = Qt::ControlModifier;
        int const shift = Qt::ShiftModifier;
        int const keypad = Qt::KeypadModifier;
        QTest::newRow("small letter") << "a" << 1 << QStringList{key(Qt::Key_A, none, "a")};
        QTest::newRow("capital without shift") << "A" << 1 << QStringList{key(Qt::Key_A, none, "A")};
        QTest::newRow("ctrl-c") << "<ctrl-c>" << 1 << QStringList{key(Qt::Key_C, ctrl, "\x03")};
        QTest::newRow("Control+C") << "<Control+C>" << 1 << QStringList{key(Qt::Key_C, ctrl, "\x03")};
        QTest::newRow("shift tab is backtab") << "<SHIFT+TAB>" << 1 << QStringList{key(Qt::Key_Backtab, shift, QString(QChar(QTest::keyToAscii(Qt::Key_Backtab))))};
        QTest::newRow("tab") << "<tab>" << 1 << QStringList{key(Qt::Key_Tab, none, "\t")};
        QTest::newRow("enter on the keypad") << "<Enter>" << 1 << QStringList{key(Qt::Key_Enter, keypad, "")};
        QTest::newRow("keypad digit") << "<Keypad+5>" << 1 << QStringList{key(Qt::Key_5, keypad, "5")};
        QTest::newRow("keypad delete") << "<keypaddelete>" << 1 << QStringList{key(Qt::Key_Delete, keypad, "")};
        QTest::newRow("arrow adds keypad") << "<left>" << 1 << QStringList{key(Qt::Key_Left, keypad, "")};
        QTest::newRow("page up") << "<pageup>" << 1 << QStringList{key(Qt::Key_PageUp, none, "")};
        QTest::newRow("escape") << "<escape>" << 1 << QStringList{key(Qt::Key_Escape, none, QString(QChar(QTest::keyToAscii(Qt::Key_Escape))))};
        QTest::newRow("skipped between tokens")
            << QString::fromUtf8("1\t \n\u00e9.") << 3
            << QStringList{key(Qt::Key_1, none, "1"), key(Qt::Key_Space, none, " "), key(Qt::Key_Period, none, ".")};
        QTest::newRow("modifier and unknown key") << "<ctrl+foo>b" << 2 << QStringList{key(Qt::Key_B, none, "b")};
        QTest::newRow("sleep is no key") << "a<SLEEP:50>b" << 3
                                         << QStringList{key(Qt::Key_A, none, "a"), key(Qt::Key_B, none, "b")};
    }
    void keys()
    {
        QFETCH(QString, list);
        QFETCH(int, queued);
        QFETCH(QStringList, received);
        Session s;
        QCOMPARE(s.play(list), Session::count(queued));
        QCOMPARE(s.recorder->keys, received);
        QCOMPARE(s.runtime.call("qa", "getErrors"), Session::errors(QString()));
        // The player forgets what it posted once the next step came.
        QCOMPARE(QAEventPairs::count(), 0);
    }

    // A failure while playing reaches the test program as a QA error, the
    // player's list that "getErrors" reads, and a box; the View then takes
    // no further input.
    void errors_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("error");
        QTest::newRow("unknown key") << "<ctrl c>" << "Key \"Ctrlc\" not recognized !";
        QTest::newRow("unknown root") << "<ROOT:nowhere>" << "did not find widget for <ROOT:nowhere>";
        QTest::newRow("unknown action") << "(Foo->ok)" << "Mouse Sequence \"Foo->ok\" not recognized !";
        QTest::newRow("entry select")
            << "(EntrySelect[1,2]->ok)"
            << "event \"EntrySelect[1,2]\" for Mouse Sequence \"EntrySelect[1,2]->ok\" not known,\r\n valid are 1 or "
               "Left, 2 orMid, 3 or Right, +, Double-1 or DoubleLeft, Scroll[Down, PageDown, Up, PageUp] !";
        QTest::newRow("no widget") << "(1->missing)" << "widget \"missing\" for Mouse Sequence \"1->missing\" not found !";
        QTest::newRow("check on a button") << "(CheckOn->ok)" << "Widget 'ok(QPushButton)' is not a QCheckBox!";
        QTest::newRow("scroll a button") << "(Scroll[Down]->ok)" << "Widget 'ok(QPushButton)' is not a QScrollBar!";
        QTest::newRow("null on a two-state box") << "(CheckNULL->box)" << "CheckNULL only works in TriState toggleType";
        QTest::newRow("two of a name") << "(1->twice)" << "found more than 1 object for twice:2 class:QWidget";
    }
    void errors()
    {
        QFETCH(QString, list);
        QFETCH(QString, error);
        Session s;
        (new QPushButton(QStringLiteral("OK"), s.window()))->setObjectName(QStringLiteral("ok"));
        (new QCheckBox(s.window()))->setObjectName(QStringLiteral("box"));
        (new QWidget(s.window()))->setObjectName(QStringLiteral("twice"));
        (new QWidget(s.window()))->setObjectName(QStringLiteral("twice"));

        QCOMPARE(s.runtime.call("qa", "playEventList", {list + "a", "0", "0"}), Session::count(2));
        QString const batch = s.next();
        QVERIFY2(batch.endsWith(QAErrorAction), qPrintable(batch));
        QTRY_COMPARE(s.boxes.shown, QStringList{error});
        QCOMPARE(s.boxes.title, QStringLiteral("QAEventPlayer Error"));
        QVERIFY(s.runtime.view()->isQAErrorRaised());
        // The key after the failure never plays.
        QCOMPARE(s.runtime.call("qa", "getErrors"), Session::errors(error));
        // Time for a key that would play late.
        QTest::qWait(300);
        QCOMPARE(s.recorder->keys, QStringList());
        QCOMPARE(s.runtime.call("qa", "playEventList", {"b", "0", "0"}), Session::count(0));
        QCOMPARE(s.runtime.call("qa", "getErrors"), Session::errors(QString()));
    }

    // Nobody has to close the box: it goes after 4 s, and the errors stay
    // for the test program.
    void errorBoxClosesItself()
    {
        Session s;
        s.boxes.autoClose = false;
        QCOMPARE(s.runtime.call("qa", "playEventList", {"<nokey>", "0", "0"}), Session::count(1));
        QTRY_VERIFY_WITH_TIMEOUT(s.boxes.closedAt > 0, 8000);
        QCOMPARE(s.boxes.shown, QStringList{"Key \"Nokey\" not recognized !"});
        qint64 const open = s.boxes.closedAt - s.boxes.openedAt;
        // A coarse timer may fire up to 5% early; the watcher looks every 20 ms.
        QVERIFY2(open >= 3750 && open < 5000, qPrintable(QString::number(open)));
        QCOMPARE(QAEventPlayer::instance()->getErrors(), QStringLiteral("Key \"Nokey\" not recognized !"));

        // Fetching the errors closes an open box at once.
        Session t;
        t.boxes.whenOpen = [] { QAEventPlayer::instance()->clearErrors(); };
        QCOMPARE(t.runtime.call("qa", "playEventList", {"<nokey2>", "0", "0"}), Session::count(1));
        QTRY_VERIFY(t.boxes.closedAt > 0);
        QVERIFY2(t.boxes.closedAt - t.boxes.openedAt < 1000, qPrintable(QString::number(t.boxes.closedAt)));
        // Both errors were in the box's text, joined by a blank.
        QCOMPARE(t.boxes.shown, QStringList{"Key \"Nokey\" not recognized ! Key \"Nokey2\" not recognized !"});
        QCOMPARE(QAEventPlayer::instance()->getErrors(), QString());
    }

    // The list commands: FOCUS moves the focus before the next key, WAIT
    // holds the list until its widget appears, WAITCLOSE passes a hidden
    // widget, SLEEP pauses on a timer even below the pacing threshold.
    void listCommands()
    {
        Session s;
        auto* plain = new QLineEdit(s.window());
        plain->setObjectName(QStringLiteral("plain"));
        plain->show();
        QCOMPARE(s.play("<FOCUS:plain>x"), Session::count(2));
        QCOMPARE(plain->text(), QStringLiteral("x"));
        s.focusTarget();

        auto* hidden = new QWidget(s.window());
        hidden->setObjectName(QStringLiteral("hidden"));
        hidden->hide();
        QCOMPARE(s.play("<WAITCLOSE:hidden>a"), Session::count(2));
        QCOMPARE(s.recorder->keys, QStringList{key(Qt::Key_A, 0, "a")});

        QElapsedTimer clock;
        clock.start();
        qint64 appeared = -1;
        QTimer::singleShot(400, s.window(), [&] {
            (new QWidget(s.window()))->setObjectName(QStringLiteral("later"));
            appeared = clock.elapsed();
        });
        QCOMPARE(s.runtime.call("qa", "playEventList", {"<WAIT:later>b", "0", "0"}), Session::count(2));
        QTRY_VERIFY(s.recorder->keys.size() == 2);
        qint64 const typed = clock.elapsed();
        QVERIFY(appeared > 0);
        QVERIFY2(typed >= appeared, qPrintable(QStringLiteral("%1 %2").arg(typed).arg(appeared)));

        clock.restart();
        QCOMPARE(s.play("<SLEEP:400>c"), Session::count(2));
        // Timers may fire a little early.
        QVERIFY2(clock.elapsed() >= 370, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(s.recorder->keys.last(), key(Qt::Key_C, 0, "c"));
        QCOMPARE(s.runtime.call("qa", "getErrors"), Session::errors(QString()));
    }

    // A wait gives up after 15 s.
    void waitTimesOut()
    {
        Session s;
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(s.runtime.call("qa", "playEventList", {"<WAIT:never>", "0", "0"}), Session::count(1));
        QVERIFY(s.next(20000).endsWith(QAErrorAction));
        QVERIFY2(clock.elapsed() > 15000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(s.runtime.call("qa", "getErrors"), Session::errors("Wait Widget \"never\" did not appear !"));
    }

    // When neither a widget nor the View's nodes hold the focus, the player
    // retries a while and then fails the token with a QA error, which
    // "getErrors" reads, instead of holding the queue with nothing said.
    // The token fails alone: what was queued behind it plays, and so does a
    // later list once the focus is back.
    void aTokenWithNoFocusFailsAlone()
    {
        Session s;
        QAEventPlayer* const player = QAEventPlayer::instance();
        s.dropTheFocus();
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(player->playList(QStringLiteral("a"), s.runtime.view(), 0, 0, s.window()), 1);
        QCOMPARE(s.runtime.call("qa", "feedVMEvent", {"{Fed}", "0"}), R::status(0));
        QString batches;
        for (int i = 0; i < 3 && !batches.contains(QLatin1String("{Fed}")); ++i)
            batches += s.next();
        QVERIFY2(batches.contains(QAErrorAction) && batches.endsWith(QLatin1String("{Fed}")), qPrintable(batches));
        QTRY_COMPARE(s.boxes.shown, QStringList{"no widget has the focus for (a)"});
        QCOMPARE(s.recorder->keys, QStringList());
        QVERIFY(!s.runtime.view()->isQAErrorRaised());

        s.focusTarget();
        QCOMPARE(s.play("b"), Session::count(1));
        QCOMPARE(s.recorder->keys, QStringList{key(Qt::Key_B, 0, "b")});
        QCOMPARE(s.runtime.call("qa", "getErrors"), Session::errors("no widget has the focus for (a)"));
    }

    void theErrorBoxTakesNoToken_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QStringList>("tokens");
        QTest::addColumn<bool>("onX"); // else offscreen, which activates every window it shows
        for (bool const onX : {true, false}) {
            QByteArray const where = onX ? ", private display" : ", offscreen";
            QTest::newRow("two letters" + where) << "ab" << QStringList{"a", "b"} << onX;
            QTest::newRow("a letter, Enter, a letter" + where)
                << "a<Enter>b" << QStringList{"a", "Enter", "b"} << onX;
        }
    }
    // The box of the first error shows while the list goes on, and takes no
    // token: with the focus nowhere, each fails alone, none reaches the box
    // and an <Enter> does not press its button. Where the window manager
    // decides (the private display) the box never becomes the active
    // window, so a person's keys stay where they were too; where the
    // platform activates it anyway, the player still hands it nothing. The
    // tokens come at a person's pace: the box has long shown when the
    // second plays.
    void theErrorBoxTakesNoToken()
    {
        QFETCH(QString, list);
        QFETCH(QStringList, tokens);
        QFETCH(bool, onX);
        if (onX) {
            if (int const code = XSession::runCurrentRowInside(QStringLiteral("TestQAPlayer")); code >= 0) {
                QCOMPARE(code, 0);
                return;
            }
        }
        Session s;
        s.boxes.autoClose = false;
        BoxInput box;
        // The window system made the program's window the active one: a
        // window manager that finds none active may give a new window the
        // focus whatever it asks.
        QVERIFY(QTest::qWaitForWindowActive(s.window()->windowHandle()));
        s.dropTheFocus();
        if (QTest::currentTestFailed())
            return;
        QAEventPlayer* const player = QAEventPlayer::instance();
        QCOMPARE(player->playList(list, s.runtime.view(), 0, 500, s.window()), tokens.size());
        QTRY_VERIFY_WITH_TIMEOUT(!player->isPlaying(), 20000);
        QString const where = QStringLiteral("box got %1, active %2; field got %3")
                                  .arg(box.keys.join(QLatin1Char(' ')))
                                  .arg(box.activated)
                                  .arg(s.recorder->keys.join(QLatin1Char(' ')));
        QVERIFY2(box.keys.isEmpty(), qPrintable(where));
        QVERIFY2(!onX || !box.activated, qPrintable(where));
        QVERIFY2(s.recorder->keys.isEmpty(), qPrintable(where));
        // Still open: nothing pressed its button, nor did its time run out
        // before the last token played.
        QVERIFY(errorBox());
        QStringList failed;
        for (QString const& token : qAsConst(tokens))
            failed << QStringLiteral("no widget has the focus for (%1)").arg(token);
        QCOMPARE(s.boxes.shown, QStringList{failed.first()});
        QVERIFY(!s.runtime.view()->isQAErrorRaised());
        QCOMPARE(player->getErrors(), failed.join(QLatin1Char(' ')));
        player->clearErrors();
        QTRY_VERIFY(!errorBox());
    }

    // A name that is not below the list's root resolves in the window of
    // the field the runtime made current, also while another window has the
    // keyboard and no focus request is on its way: the wait ends at once.
    void namesResolveInTheWindowOfTheCurrentField()
    {
        Session s;
        (new QWidget(s.window()))->setObjectName(QStringLiteral("plain"));
        QWidget other;
        auto* const elsewhere = new QLineEdit(&other);
        other.show();
        QApplication::setActiveWindow(&other);
        elsewhere->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), elsewhere);
        QVERIFY(s.runtime.view()->getCurrentNode());
        QVERIFY(!s.runtime.view()->pendingInput().lastRequest());
        QAEventPlayer* const player = QAEventPlayer::instance();
        QCOMPARE(player->playList(QStringLiteral("<WAIT:plain>"), s.runtime.view(), 0, 0, &other), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!player->isPlaying(), 20000);
        QCOMPARE(player->getErrors(), QString());
    }

    // A root set for the lists makes names resolve in that top-level
    // window; a name that finds none clears it and is a QA error.
    void rootWidget()
    {
        Session s;
        QWidget other;
        other.setObjectName(QStringLiteral("other"));
        auto* inOther = new QPushButton(&other);
        inOther->setObjectName(QStringLiteral("press"));
        other.show();
        QCOMPARE(s.runtime.call("qa", "setRootWidget", {"other"}), R::values(0, {R::string(1, "other")}));
        QCOMPARE(s.runtime.call("qa", "getAttribute", {"objectName", "press", "className"}),
                 R::values(0, {R::integer(2, 0), R::string(1, "QPushButton")}));
        int clicked = 0;
        QObject::connect(inOther, &QPushButton::clicked, [&] { ++clicked; });
        s.focusTarget();
        QCOMPARE(s.play("(1->press)"), Session::count(1));
        QTRY_COMPARE(clicked, 1);

        QString const answer = s.runtime.call("qa", "setRootWidget", {"gone"});
        QVERIFY2(answer.endsWith(QAErrorAction + R::values(0, {R::string(1, "")})), qPrintable(answer));
        QCOMPARE(s.runtime.call("qa", "getErrors"), Session::errors("did not find widget for <ROOT:gone>"));
        QCOMPARE(s.runtime.call("qa", "getAttribute", {"objectName", "press", "className"}),
                 R::values(0, {R::integer(2, -1), R::string(1, "")}));
    }

    void settings()
    {
        Session s;
        QCOMPARE(s.runtime.call("qa", "setDragReleaseDelay", {"250"}), R::values(0, {R::integer(1, 0)}));
        QCOMPARE(s.runtime.call("qa", "setDragReleaseDelay", {"100"}), R::values(0, {R::integer(1, 250)}));
        QCOMPARE(QAEventPlayer::instance()->getDragReleaseDelay(), 100);
        QCOMPARE(s.runtime.call("qa", "setEventDelay", {"0", "ignored"}), R::status(0));
        QCOMPARE(s.runtime.call("qa", "setEventDelay"), R::status(-3));
    }

    // Mouse groups: which events reach the widget, and what they do.
    void mouse_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QList<QEvent::Type>>("events");
        using E = QList<QEvent::Type>;
        QTest::newRow("left click") << "(1->ok)" << "ok" << E{QEvent::MouseButtonPress, QEvent::MouseButtonRelease};
        QTest::newRow("text before the action") << "(xyz1->ok)" << "ok"
                                                << E{QEvent::MouseButtonPress, QEvent::MouseButtonRelease};
        QTest::newRow("right click") << "(Right->ok)" << "ok" << E{QEvent::MouseButtonPress, QEvent::MouseButtonRelease};
        QTest::newRow("press then release") << "(+->ok)" << "ok" << E{QEvent::MouseButtonPress, QEvent::MouseButtonRelease};
        QTest::newRow("double") << "(Double-1->ok)" << "ok" << E{QEvent::MouseButtonPress, QEvent::MouseButtonDblClick};
        QTest::newRow("context") << "(Context->ok)" << "ok" << E{QEvent::MouseButtonPress, QEvent::ContextMenu};
        QTest::newRow("move") << "(Move->ok)" << "ok" << E{QEvent::MouseMove};
        QTest::newRow("wheel") << "(WheelDown->bar)" << "bar" << E{QEvent::Wheel};
        QTest::newRow("check on") << "(CheckOn->box)" << "box" << E{QEvent::MouseButtonPress, QEvent::MouseButtonRelease};
        QTest::newRow("check off, already") << "(CheckOff->box)" << "box" << E{};
        QTest::newRow("scroll bar") << "(Scroll[PageDown]->bar)" << "bar" << E{};
    }
    void mouse()
    {
        QFETCH(QString, group);
        QFETCH(QString, target);
        QFETCH(QList<QEvent::Type>, events);
        Session s;
        auto* ok = new QPushButton(QStringLiteral("OK"), s.window());
        ok->setObjectName(QStringLiteral("ok"));
        ok->setMouseTracking(true);
        auto* box = new QCheckBox(s.window());
        box->setObjectName(QStringLiteral("box"));
        auto* bar = new QScrollBar(Qt::Vertical, s.window());
        bar->setObjectName(QStringLiteral("bar"));
        bar->setRange(0, 100);
        bar->setPageStep(30);
        bar->setValue(90);
        for (QWidget* w : QList<QWidget*>{ok, box, bar})
            w->show();
        int clicked = 0;
        QObject::connect(ok, &QPushButton::clicked, [&] { ++clicked; });
        InputRecorder recorder(s.window()->findChild<QWidget*>(target));

        QCOMPARE(s.play(group + "a"), Session::count(2));
        QTRY_COMPARE(s.recorder->keys.size(), 1);
        QCOMPARE(recorder.events, events);
        QCOMPARE(s.runtime.call("qa", "getErrors"), Session::errors(QString()));
        if (group == "(1->ok)" || group == "(xyz1->ok)" || group == "(+->ok)")
            QCOMPARE(clicked, 1);
        if (group.startsWith("(Check"))
            QCOMPARE(box->isChecked(), group == "(CheckOn->box)");
        if (group.startsWith("(Context"))
            QCOMPARE(recorder.reason, QContextMenuEvent::Keyboard);
        if (group.startsWith("(Scroll"))
            QCOMPARE(bar->value(), 100);
    }

    // The raw text reaches the runtime of the View it was queued for, with
    // the next batch.
    void feedVMEvent()
    {
        Session s;
        QCOMPARE(s.runtime.call("qa", "feedVMEvent", {"{ActionEvent 0{{idRef \"50\"}}{}}", "0"}), R::status(0));
        QCOMPARE(s.next(), QAErrorAction);
        QCOMPARE(s.runtime.call("qa", "feedVMEvent", {"x"}), R::status(-3));
    }

    // One player serves every connection: events play strictly in queue
    // order across Views, each from its own View's runtime.
    void twoConnectionsInQueueOrder()
    {
        Session one;
        Session two;
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(one.runtime.call("qa", "feedVMEvent", {"{One}", "600"}), R::status(0));
        QCOMPARE(two.runtime.call("qa", "feedVMEvent", {"{Two}", "0"}), R::status(0));
        QCOMPARE(one.runtime.call("qa", "feedVMEvent", {"{Later}", "600"}), R::status(0));
        // The second View's text waits for the first View's event.
        QCOMPARE(two.next(), QStringLiteral("{Two}"));
        qint64 const two_at = clock.elapsed();
        QVERIFY2(two_at >= 570, qPrintable(QString::number(two_at)));
        QString batch = one.next();
        if (batch == QLatin1String("{One}"))
            batch += one.next();
        QCOMPARE(batch, QStringLiteral("{One}{Later}"));
        // Both waits lie behind the last event, counted from the feeding:
        // when the second answer was read says nothing of when it was sent,
        // which a loaded machine delays.
        QVERIFY2(clock.elapsed() >= 2 * 570, qPrintable(QString::number(clock.elapsed())));
    }

    // What the runtime receives for typed keys and a click, batch by batch.
    void batchesOfTypedInput()
    {
        Session s;
        QLineEdit* a = s.edit("w_FormField_a");
        QApplication::setActiveWindow(a->window());
        a->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), a);
        a->setCursorPosition(5);
        QCOMPARE(s.play("xy<Tab>"), Session::count(3));
        QString const typed = QStringLiteral("{ConfigureEvent 0{{idRef \"20\"}{value \"alphaxy\"}{cursor \"7\"}{cursor2 \"7\"}}{}}");
        QCOMPARE(s.next(), typed + QStringLiteral("{KeyEvent 0{{keyName \"Tab\"}}{}}"));
        // A click into the other field (behind its short text) moves the
        // focus there; the runtime answered the first batch and set nothing
        // of the first field: it holds the value and caret it got, which
        // the field does not hand in again.
        QCOMPARE(s.play("(1->w_FormField_b)"), Session::count(1));
        QCOMPARE(s.next(), QStringLiteral("{ConfigureEvent 0{{idRef \"22\"}{cursor \"4\"}{cursor2 \"4\"}}{}}"));
    }

    // A View that goes while its events are queued takes them along; its
    // pending tick goes too, and the other View's events still play.
    void viewClosedWhileQueued()
    {
        auto one = std::make_unique<Session>();
        Session two;
        QCOMPARE(one->runtime.call("qa", "feedVMEvent", {"{One}", "800"}), R::status(0));
        QCOMPARE(two.runtime.call("qa", "feedVMEvent", {"{Two}", "800"}), R::status(0));
        QCOMPARE(QAEventPlayer::instance()->queuedEvents(), 2);
        one.reset();
        QCOMPARE(QAEventPlayer::instance()->queuedEvents(), 1);
        QCOMPARE(two.next(3000), QStringLiteral("{Two}"));
        QTRY_VERIFY(!QAEventPlayer::instance()->isPlaying());

        // Alone in the queue, a closing View leaves the player idle.
        auto three = std::make_unique<Session>();
        QCOMPARE(three->runtime.call("qa", "feedVMEvent", {"{Three}", "800"}), R::status(0));
        three.reset();
        QCOMPARE(QAEventPlayer::instance()->queuedEvents(), 0);
        QVERIFY(!QAEventPlayer::instance()->isPlaying());
        QCOMPARE(two.runtime.call("qa", "feedVMEvent", {"{Again}", "0"}), R::status(0));
        QCOMPARE(two.next(), QStringLiteral("{Again}"));
    }

    // A posted event is remembered only for its receiver, with its type,
    // while the receiver lives and until the player's next step.
    void eventPairs()
    {
        auto* receiver = new QObject;
        QEvent press(QEvent::MouseButtonPress);
        QEvent other(QEvent::KeyPress);
        QAEventPairs::add(receiver, &press);
        QVERIFY(!QAEventPairs::take(receiver, &other));
        QObject stranger;
        QVERIFY(!QAEventPairs::take(&stranger, &press));
        QVERIFY(QAEventPairs::take(receiver, &press));
        QVERIFY(!QAEventPairs::take(receiver, &press));

        // The same address holding an event of another type is not it.
        struct Retyped : QEvent {
            using QEvent::QEvent;
            void retype(Type type) { t = type; }
        } reused(QEvent::MouseButtonPress);
        QAEventPairs::add(receiver, &reused);
        reused.retype(QEvent::Wheel);
        QVERIFY(!QAEventPairs::take(receiver, &reused));
        QAEventPairs::dropUndelivered();
        QCOMPARE(QAEventPairs::count(), 0);

        QAEventPairs::add(receiver, &other);
        delete receiver;
        QCOMPARE(QAEventPairs::count(), 0);
    }
};

ZEL_TEST(TestQAPlayer);

} // namespace qaplayer

#include "tst_qaplayer.moc"
