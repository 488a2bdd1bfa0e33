#include "controller/session/cfeaui.h"
#include "controller/session/view.h"
#include "controller/session/pendinginput.h"
#include "tests/common/testrunner.h"
#include "tests/support/matrixruntime.h"
#include "tests/support/pngfixtures.h"
#include "tests/support/tcpruntime.h"
#include "tests/support/endtoendsession.h"
#include "tests/view/answerpace.h"
#include "tests/view/sessionsettle.h"
#include "view/widget/wbuttonedit.h"
#include "view/widget/wtoolbutton.h"

#include <QApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <memory>

namespace buttoneditendtoend {

using EndToEnd::waitForFocus;

// A window with an Edit (field 21, current) and a ButtonEdit (field 23,
// decoration 24) of the given attributes, both active in an Input dialog
// with the given actions.
QByteArray program(QByteArray const& buttonEdit, QByteArray const& focus = "21", QByteArray const& actions = {})
{
    return "om 1{{an -1 UserInterface 0{{name \"be\"}{text \"ButtonEdit\"}{currentWindow \"10\"}{focus \"" + focus
        + "\"}{runtimeStatus \"interactive\"}}{"
          "{Window 10{{name \"w\"}{text \"ButtonEdit window\"}}{"
          "{Form 11{{name \"f\"}}{{Grid 12{}{"
          "{FormField 21{{colName \"code\"}{active \"1\"}{dialogType \"Input\"}{value \"\"}}"
          "{{Edit 22{{width \"8\"}{posY \"0\"}}{}}}}"
          "{FormField 23{{colName \"customer\"}{active \"1\"}{dialogType \"Input\"}{value \"ACME\"}}"
          "{{ButtonEdit 24{{width \"12\"}{posY \"1\"}{action \"zoom\"}"
        + buttonEdit
        + "}{}}}}"
          "}}}}"
          "{Dialog 40{{active \"1\"}}{{DialogInfo 41{}{}}"
        + actions + "}}}}}}\n";
}

// A session of a runtime of that version showing the window of `program`.
struct Session : EndToEnd::RuntimeSession {
    QLineEdit* code = nullptr;
    WButtonEdit* field = nullptr;

    bool start(QByteArray const& order, QByteArray const& version = "3.20")
    {
        if (!RuntimeSession::start(order, QStringLiteral("ButtonEdit window"), version))
            return false;
        code = EndToEnd::widget<QLineEdit>(QStringLiteral("w_FormField_code"));
        field = EndToEnd::widget<WButtonEdit>(QStringLiteral("w_FormField_customer"));
        return code && field;
    }
};

QPoint buttonCentre(WButtonEdit* field)
{
    return field->button()->rect().center();
}

// A runtime on 127.0.0.1 shows a ButtonEdit field in the whole client,
// offscreen; the tests type and press into the real widgets and read what
// the runtime receives.
class TestButtonEditEndToEnd : public QObject {
    Q_OBJECT
private slots:
    // The editor is a field's line edit: typed text, then a click on
    // another field, sends the value and the cursor before the focus
    // request.
    void typedValueAndCursor()
    {
        Session s;
        QVERIFY(s.start(program(QByteArray(), "23")));
        QVERIFY(waitForFocus(s.field->editor()));
        QCOMPARE(s.field->editor()->text(), QStringLiteral("ACME"));
        s.field->editor()->selectAll();
        QTest::keyClicks(s.field->editor(), QStringLiteral("Globex"));
        QTest::keyClick(s.field->editor(), Qt::Key_Left);
        QTest::mouseClick(s.code, Qt::LeftButton, Qt::NoModifier, QPoint(3, s.code->height() / 2));
        QCOMPARE(s.events(),
                 QStringLiteral("{ConfigureEvent 0{{idRef \"23\"}{value \"Globex\"}{cursor \"5\"}{cursor2 \"5\"}}{}}"
                                "{ConfigureEvent 0{{idRef \"21\"}{cursor \"0\"}{cursor2 \"0\"}}{}}"));
    }

    // A press on the button of a field that is not current asks for the
    // focus at cursor 0 and clicks nothing; its release is swallowed. Once
    // the runtime gives the focus, a left press clicks the button once,
    // which sends the field's cursor and its action, and not
    // again at the field's next focus; a right press never clicks. A click
    // whose request the runtime refused (it keeps the focus on the Edit)
    // is dropped: the person's Tab into the field later clicks nothing.
    void buttonPressedOffFocus_data()
    {
        QTest::addColumn<int>("mouseButton");
        QTest::addColumn<bool>("refusedFirst");
        QTest::addColumn<int>("clicksAfterFocus");
        QTest::addColumn<QString>("eventsAfterFocus");
        QTest::newRow("left") << int(Qt::LeftButton) << false << 1
                              << QStringLiteral("{ConfigureEvent 0{{idRef \"23\"}{cursor \"4\"}}{}}"
                                                "{ActionEvent 0{{idRef \"24\"}{fieldIdRef \"24\"}}{}}");
        QTest::newRow("right") << int(Qt::RightButton) << false << 0 << QString();
        QTest::newRow("left, refused, then Tab") << int(Qt::LeftButton) << true << 0 << QString();
    }
    void buttonPressedOffFocus()
    {
        QFETCH(int, mouseButton);
        QFETCH(bool, refusedFirst);
        QFETCH(int, clicksAfterFocus);
        QFETCH(QString, eventsAfterFocus);
        Session s;
        QVERIFY(s.start(program("{actionActive \"1\"}")));
        QVERIFY(waitForFocus(s.code));
        QVERIFY(s.field->button()->isEnabled());
        QSignalSpy clicks(s.field->button(), &QToolButton::clicked);
        QTest::mouseClick(s.field->button(), Qt::MouseButton(mouseButton), Qt::NoModifier, buttonCentre(s.field));
        QCOMPARE(s.events(),
                 QStringLiteral("{ConfigureEvent 0{{idRef \"23\"}{cursor \"0\"}{cursor2 \"0\"}}{}}"));
        QCOMPARE(clicks.count(), 0);
        QVERIFY(!s.field->button()->isDown());
        if (refusedFirst) {
            s.answer("om 2{{un 21{{value \"\"}}}}\n");
            QVERIFY(s.quiet());
        }

        s.runtime.send("om 2{{un 0{{focus \"23\"}}}}\n");
        QVERIFY(waitForFocus(s.field->editor()));
        QTRY_COMPARE(clicks.count(), clicksAfterFocus);
        QVERIFY(!s.view()->pendingInput().isPressed(s.view()->getNode(23).node()));
        // The field is current now: the click asks for no focus.
        QCOMPARE(s.events(eventsAfterFocus.isEmpty() ? 300 : 5000), eventsAfterFocus);

        s.answer("om 3{{un 0{{focus \"21\"}}}}\n");
        s.answer("om 4{{un 0{{focus \"23\"}}}}\n");
        // No click may follow the focus: time for a late one to come.
        QTest::qWait(200);
        QCOMPARE(clicks.count(), clicksAfterFocus);
    }

    // A press on the button of a field that is not current, given as the
    // window system gives it, at a person's pace: released on the button or
    // dragged off and released elsewhere, the runtime answering the focus
    // request while the mouse button is down or after the release. The
    // action (the key of a RipFIELD_BMP) goes once when the release lay on
    // the button, and never when it did not; nothing is left drawn down.
    // A screen array's ButtonEdit cell is made the current row by the
    // runtime's answer, in an input array as in an Input dialog, where the
    // row takes no input until it is current; a RipFIELD_BMP's button asks
    // only once clicked.
    void buttonPressReleasedOnOrOff_data()
    {
        addReleaseRows("where", {"ButtonEdit field", "ButtonEdit array cell", "ButtonEdit array cell of an Input",
                                 "RipFIELD_BMP field"},
                       QStringLiteral("%1, released %2, answered %3"), QStringLiteral("on the button"));
    }
    void buttonPressReleasedOnOrOff()
    {
        QFETCH(QString, where);
        QFETCH(bool, releasedOnIt);
        QFETCH(bool, answeredWhileHeld);
        bool const cell = where.contains(QLatin1String("array"));
        bool const rip = where.startsWith(QLatin1String("Rip"));
        std::unique_ptr<MatrixRuntime> array;
        std::unique_ptr<EndToEnd::RuntimeSession> session;
        QAbstractButton* button = nullptr;
        // The runtime's answer to the focus request it got.
        std::function<void(QString const&)> answerRequest;
        if (cell) {
            MatrixRuntime::Options options;
            options.rows = 20;
            if (where.endsWith(QLatin1String("of an Input")))
                options.dialogType = "Input";
            options.decoration = "{ButtonEdit 101{{width \"10\"}{gridWidth \"10\"}{posX \"1\"}{posY \"1\"}"
                                 "{action \"zoom\"}{actionActive \"1\"}}{}}";
            array = std::make_unique<MatrixRuntime>(options);
            session = std::make_unique<EndToEnd::RuntimeSession>();
            QWidget* const shown = session->start(array->program(), QStringLiteral("Array window"));
            QVERIFY(shown);
            // What the client asks while the array starts.
            for (QString batch = session->events(500); !batch.isEmpty(); batch = session->events(300))
                session->answer(array->answer(batch));
            QList<WButtonEdit*> rows = shown->findChildren<WButtonEdit*>();
            std::sort(rows.begin(), rows.end(), [](WButtonEdit* a, WButtonEdit* b) { return a->y() < b->y(); });
            QVERIFY(rows.size() >= 3);
            button = rows.at(2)->button();
            answerRequest = [&session, &array](QString const& events) { session->answer(array->answer(events)); };
        } else {
            auto* const form = new EndToEnd::RuntimeSession;
            session.reset(form);
            QByteArray const decoration = rip ? "{RipFIELD_BMP 24{{width \"12\"}{posY \"1\"}{config \"F7\"}}{}}"
                                              : "{ButtonEdit 24{{width \"12\"}{posY \"1\"}{action \"zoom\"}"
                                                "{actionActive \"1\"}}{}}";
            QByteArray order = program(QByteArray());
            order.replace(order.indexOf("{ButtonEdit 24"), order.indexOf("{}}}}", order.indexOf("{ButtonEdit 24")) + 3
                              - order.indexOf("{ButtonEdit 24"),
                          decoration);
            QVERIFY(form->start(order, QStringLiteral("ButtonEdit window")));
            button = EndToEnd::widget<QAbstractButton>(QStringLiteral("w_FormField_customer_BUTTON"));
            answerRequest = [form](QString const&) { form->focus(23); };
        }
        // Another row of an Input takes no input: its button is disabled
        // until the row is current.
        QVERIFY(button && button->isEnabled() != where.endsWith(QLatin1String("of an Input")));
        QWidget* const window = button->window();
        QPoint const on = button->mapTo(window, button->rect().center());
        QPoint const off = button->mapTo(window, QPoint(-60, button->height() / 2));
        QTest::mousePress(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, on);
        // A RipFIELD_BMP's button asks only once clicked.
        QString request = rip ? QString() : session->events();
        if (!rip)
            QVERIFY2(request.contains(QLatin1String("cursor")), qPrintable(request));
        if (answeredWhileHeld && !rip)
            answerRequest(request);
        // A person's pace: the button down a moment, moved off before its
        // release.
        if (releasedOnIt) {
            QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, on, 80);
        } else {
            QTest::mouseMove(window->windowHandle(), off, 80);
            QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, off);
        }
        if (rip && releasedOnIt)
            request = session->events();
        if (!request.isEmpty() && (!answeredWhileHeld || rip))
            answerRequest(request);
        QVERIFY(sessionSettled(session->view(), window));
        QString rest;
        for (QString events = session->events(500); !events.isEmpty(); events = session->events(300))
            rest += events;
        QString const action = rip ? QStringLiteral("{KeyEvent 0{{keyName \"F7\"}}{}}")
                                   : QStringLiteral("{ActionEvent 0{{idRef \"%1\"}").arg(cell ? 101 : 24);
        QVERIFY2(rest.count(action) == (releasedOnIt ? 1 : 0), qPrintable(rest));
        QVERIFY(!button->isDown());
    }

    // A press on the editor of a field that is not current asks for the
    // focus at the pressed character; the button does not click when the
    // focus comes.
    void editorPressedOffFocus()
    {
        Session s;
        QVERIFY(s.start(program("{actionActive \"1\"}")));
        QVERIFY(waitForFocus(s.code));
        QSignalSpy clicks(s.field->button(), &QToolButton::clicked);
        QLineEdit* editor = s.field->editor();
        QPoint at(-1, -1);
        for (int x = 0; x < editor->width() && at.x() < 0; ++x) {
            if (editor->cursorPositionAt(QPoint(x, editor->height() / 2)) == 2)
                at = QPoint(x, editor->height() / 2);
        }
        QVERIFY(at.x() >= 0);
        QTest::mouseClick(editor, Qt::LeftButton, Qt::NoModifier, at);
        QCOMPARE(s.events(),
                 QStringLiteral("{ConfigureEvent 0{{idRef \"23\"}{cursor \"2\"}{cursor2 \"2\"}}{}}"));
        QCOMPARE(QApplication::focusWidget(), s.code);
        s.runtime.send("om 2{{un 23{{cursor \"2\"}{cursor2 \"2\"}}}{un 0{{focus \"23\"}}}}\n");
        QVERIFY(waitForFocus(editor));
        QCOMPARE(editor->cursorPosition(), 2);
        // No click may follow the focus: time for a late one to come.
        QTest::qWait(200);
        QCOMPARE(clicks.count(), 0);
    }

    // The button's enabled state follows the runtime's version: from 2.4
    // "actionActive" (the incoming value, not the one stored before it)
    // and the field's active state or the action's; before 2.4 the
    // action view's "_Active" alone (the action "zoom" of the dialog,
    // absent, active or not), which "actionActive" does not change.
    void buttonByRuntimeVersion_data()
    {
        QTest::addColumn<QByteArray>("version");
        QTest::addColumn<QByteArray>("zoom");
        QTest::addColumn<QByteArray>("initial");
        QTest::addColumn<QList<QByteArray>>("updates");
        QTest::addColumn<QList<bool>>("enabled");
        QTest::newRow("3.20: actionActive")
            << QByteArray("3.20") << QByteArray() << QByteArray("{actionActive \"0\"}")
            << QList<QByteArray>{"{un 24{{actionActive \"1\"}}}", "{un 24{{actionActive \"0\"}}}",
                                 "{un 24{{actionActive \"1\"}}}"}
            << QList<bool>{false, true, false, true};
        QTest::newRow("3.20: an inactive field disables the button")
            << QByteArray("3.20") << QByteArray() << QByteArray("{actionActive \"1\"}")
            << QList<QByteArray>{"{un 23{{active \"0\"}}}", "{un 23{{active \"1\"}}}"}
            << QList<bool>{true, false, true};
        QTest::newRow("3.20: an active action keeps an inactive field's button")
            << QByteArray("3.20") << QByteArray("1") << QByteArray("{actionActive \"1\"}")
            << QList<QByteArray>{"{un 23{{active \"0\"}}}", "{un 42{{active \"0\"}}}"}
            << QList<bool>{true, true, false};
        QTest::newRow("3.20: an active action does not help while actionActive is 0")
            << QByteArray("3.20") << QByteArray("1") << QByteArray()
            << QList<QByteArray>{"{un 24{{actionActive \"1\"}}}"} << QList<bool>{false, true};
        QTest::newRow("2.4 counts as new") << QByteArray("2.4") << QByteArray() << QByteArray("{actionActive \"0\"}")
                                          << QList<QByteArray>{"{un 24{{actionActive \"2\"}}}"}
                                          << QList<bool>{false, true};
        QTest::newRow("2.30: _Active, not actionActive")
            << QByteArray("2.30") << QByteArray("1") << QByteArray("{actionActive \"1\"}")
            << QList<QByteArray>{"{un 42{{active \"0\"}}}", "{un 24{{actionActive \"1\"}}}",
                                 "{un 42{{active \"1\"}}}", "{un 24{{actionActive \"0\"}}}"}
            << QList<bool>{true, false, false, true, true};
        QTest::newRow("2.30: an inactive field's action view keeps it disabled")
            << QByteArray("2.30") << QByteArray("1") << QByteArray()
            << QList<QByteArray>{"{un 23{{active \"0\"}}}"} << QList<bool>{true, false};
        QTest::newRow("2.30: no action") << QByteArray("2.30") << QByteArray() << QByteArray("{actionActive \"1\"}")
                                         << QList<QByteArray>{} << QList<bool>{false};
    }
    void buttonByRuntimeVersion()
    {
        QFETCH(QByteArray, version);
        QFETCH(QByteArray, zoom);
        QFETCH(QByteArray, initial);
        QFETCH(QList<QByteArray>, updates);
        QFETCH(QList<bool>, enabled);
        Session s;
        QByteArray const actions
            = zoom.isEmpty() ? QByteArray() : "{Action 42{{name \"zoom\"}{active \"" + zoom + "\"}}{}}";
        QVERIFY(s.start(program(initial, "21", actions), version));
        QCOMPARE(s.view()->getVMVersionStr(), QString::fromLatin1(version));
        QCOMPARE(s.field->button()->isEnabled(), enabled.at(0));
        for (int i = 0; i < updates.size(); ++i) {
            s.answer("om " + QByteArray::number(i + 2) + "{" + updates.at(i) + "}\n");
            QVERIFY2(s.field->button()->isEnabled() == enabled.at(i + 1), updates.at(i).constData());
        }
    }

    // The button performs its action: the field itself goes out while
    // "actionActive" asks for it, else the action the decoration names,
    // with the field as the clicked view. Alt+Down in the editor clicks.
    void buttonPerformsTheAction_data()
    {
        QTest::addColumn<QByteArray>("version");
        QTest::addColumn<QByteArray>("attributes");
        QTest::addColumn<bool>("byKey");
        QTest::addColumn<QString>("event");
        QByteArray const field("{ActionEvent 0{{idRef \"24\"}{fieldIdRef \"24\"}}{}}");
        QByteArray const action("{ActionEvent 0{{idRef \"42\"}{fieldIdRef \"24\"}}{}}");
        QTest::newRow("actionActive: the field") << QByteArray("3.20") << QByteArray("{actionActive \"1\"}") << false
                                                 << QString::fromLatin1(field);
        QTest::newRow("actionActive by Alt+Down") << QByteArray("3.20") << QByteArray("{actionActive \"1\"}") << true
                                                  << QString::fromLatin1(field);
        QTest::newRow("2.30: the action") << QByteArray("2.30") << QByteArray() << false
                                          << QString::fromLatin1(action);
        QTest::newRow("2.30: the action by Alt+Down") << QByteArray("2.30") << QByteArray() << true
                                                      << QString::fromLatin1(action);
    }
    void buttonPerformsTheAction()
    {
        QFETCH(QByteArray, version);
        QFETCH(QByteArray, attributes);
        QFETCH(bool, byKey);
        QFETCH(QString, event);
        Session s;
        QVERIFY(s.start(program(attributes, "23", "{Action 42{{name \"zoom\"}{active \"1\"}}{}}"), version));
        QVERIFY(waitForFocus(s.field->editor()));
        QTRY_VERIFY(s.field->button()->isEnabled());
        if (byKey)
            QTest::keyClick(s.field->editor(), Qt::Key_Down, Qt::AltModifier);
        else
            QTest::mouseClick(s.field->button(), Qt::LeftButton, Qt::NoModifier, buttonCentre(s.field));
        QCOMPARE(s.events(), event);

        // The action goes inactive: an older runtime's button follows it.
        s.answer("om 2{{un 42{{active \"0\"}}}}\n");
        QCOMPARE(s.field->button()->isEnabled(), !attributes.isEmpty());
    }

    // "uneditable" makes the editor read-only and leaves the button usable;
    // a query is typed in all the same, and an inactive field stays
    // read-only.
    void uneditable_data()
    {
        QTest::addColumn<QByteArray>("attributes");
        QTest::addColumn<QByteArray>("update");
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("input") << QByteArray("{uneditable \"1\"}") << QByteArray("{un 23{{dialogType \"Input\"}}}")
                               << true;
        QTest::newRow("construct") << QByteArray("{uneditable \"1\"}")
                                   << QByteArray("{un 23{{dialogType \"Construct\"}}}") << false;
        QTest::newRow("uneditable arriving in a construct")
            << QByteArray() << QByteArray("{un 23{{dialogType \"Construct\"}}}{un 24{{uneditable \"1\"}}}") << false;
        QTest::newRow("notEditable 0 on an inactive field")
            << QByteArray() << QByteArray("{un 23{{active \"0\"}}}{un 24{{notEditable \"0\"}}}") << true;
    }
    void uneditable()
    {
        QFETCH(QByteArray, attributes);
        QFETCH(QByteArray, update);
        QFETCH(bool, readOnly);
        Session s;
        QVERIFY(s.start(program("{actionActive \"1\"}" + attributes, "23")));
        QLineEdit* editor = s.field->editor();
        QVERIFY(waitForFocus(editor));
        s.answer("om 2{{un 23{{value \"\"}}}" + update + "}\n");
        QCOMPARE(editor->isReadOnly(), readOnly);
        if (!readOnly) {
            QTest::keyClicks(editor, QStringLiteral("x"));
            QCOMPARE(editor->text(), QStringLiteral("x"));
        }
        QCOMPARE(s.field->button()->isEnabled(), s.view()->getNode(23)->getAttribute(NAttr::Active) == "1");
    }

    // The decoration's "image" shows on the button through the image
    // service; test automation reads its name.
    void imageOnTheButton()
    {
        QTemporaryDir folder;
        QFile file(folder.filePath(QStringLiteral("zoom.png")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(PngFixtures::small(12, 9));
        file.close();
        Session s;
        QVERIFY(s.start(program("{actionActive \"1\"}{image \"" + file.fileName().toUtf8() + "\"}")));
        WButtonEditButton* button = s.field->button();
        QTRY_COMPARE(button->iconSize(), QSize(12, 9));
        QCOMPARE(button->imageName(), View::normalizeImageName(file.fileName()));
        QCOMPARE(button->minimumHeight(), button->sizeHint().height());
    }
};

ZEL_TEST(TestButtonEditEndToEnd);

} // namespace buttoneditendtoend

#include "tst_buttoneditendtoend.moc"
