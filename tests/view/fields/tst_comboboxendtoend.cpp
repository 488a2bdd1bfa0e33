#include "controller/session/cfeaui.h"
#include "controller/session/controllerui.h"
#include "tests/common/testrunner.h"
#include "tests/view/answerpace.h"
#include "tests/view/sessionsettle.h"
#include "tests/support/tcpruntime.h"
#include "tests/support/endtoendsession.h"
#include "tests/support/xdisplaysession.h"
#include "view/fields/formelement.h"
#include "view/fields/fwidget.h"
#include "view/widget/wcombobox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>

namespace comboboxendtoend {

using EndToEnd::activeWindow;
using EndToEnd::nextEvents;

// A window whose form holds one ComboBox field (FormField 14, ComboBox 15)
// with the items Apple, Banana, Blueberry and Cherry, current and asking for
// its changes at once ("OnChange"), in an input dialog; the dialog's own
// nodes follow its DialogInfo.
QByteArray program(QByteArray const& fieldAttributes, QByteArray const& styles, QByteArray const& secondField = QByteArray(),
                   QByteArray const& dialogNodes = QByteArray())
{
    QByteArray const styleList = styles.isEmpty() ? QByteArray()
        : "{StyleList 40{}{{Style 41{{name \"ComboBox\"}}{{StyleAttribute 42{" + styles + "}{}}}}}}";
    return "om 1{{an -1 UserInterface 0{{name \"combo\"}{text \"Combo\"}{currentWindow \"10\"}{focus \"14\"}"
           "{runtimeStatus \"interactive\"}}{" + styleList
        + "{Window 10{{name \"w\"}{text \"Combo window\"}}{"
          "{Form 11{{name \"f\"}}{{Grid 12{}{"
          "{FormField 14{{name \"fruit\"}{colName \"fruit\"}{active \"1\"}{dialogType \"Input\"}" + fieldAttributes
        + "}{{ComboBox 15{{width \"12\"}}{"
          "{Item 16{{name \"a\"}{text \"Apple\"}}{}}{Item 17{{name \"b\"}{text \"Banana\"}}{}}"
          "{Item 18{{name \"bl\"}{text \"Blueberry\"}}{}}{Item 19{{name \"c\"}{text \"Cherry\"}}{}}}}}}"
        + secondField + "}}}}"
          "{Dialog 30{{active \"1\"}}{{DialogInfo 31{{dialogType \"Input\"}}{"
          "{FieldInfo 32{{nodeIdRef \"14\"}}{{DialogEvent 33{{dialogEventType \"OnChange\"}}{}}}}}}" + dialogNodes
        + "}}}}}}}\n";
}

// Connects the session's runtime and sends the program; the field's combo
// box once its window shows, the window active, and the box settled; null
// when it did not show.
WComboBox* shownComboBox(EndToEnd::RuntimeSession& s, QByteArray const& program,
                         QString const& name = QStringLiteral("w_FormField_fruit"))
{
    if (!s.connect())
        return nullptr;
    s.runtime.send(program);
    QWidget* window = activeWindow(QStringLiteral("Combo window"));
    WComboBox* box = window ? window->findChild<WComboBox*>(name) : nullptr;
    // The value is applied again once the list has settled.
    if (box && !sessionSettled(s.view(), window))
        return nullptr;
    return box;
}

// What the user does: keys into the box or its editor, "\r" closes the
// list with the highlighted entry.
void type(WComboBox* box, QString const& keys)
{
    for (QChar key : keys) {
        QWidget* target = box->view()->isVisible() ? static_cast<QWidget*>(box->view())
                          : box->lineEdit()           ? static_cast<QWidget*>(box->lineEdit())
                                                      : box;
        if (key == QLatin1Char('\r'))
            QTest::keyClick(target, Qt::Key_Return);
        else if (key == QLatin1Char('\b'))
            QTest::keyClick(target, Qt::Key_Delete);
        else
            QTest::keyClicks(target, QString(key));
    }
}

// A runtime on 127.0.0.1 shows a ComboBox field in the whole client on a
// private X display; what the user picks reaches the runtime at once.
class TestComboBoxEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void onChange_data()
    {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<QByteArray>("styles");
        QTest::addColumn<QString>("itemsBefore");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("itemsAfter");
        QTest::addColumn<QString>("events");
        QTest::newRow("search picks an item")
            << QByteArray("{value \"a\"}") << QByteArray() << "Apple|Banana|Blueberry|Cherry|"
            << "c" << "Apple|Banana|Blueberry|Cherry|" << "{ConfigureEvent 0{{idRef \"14\"}{value \"c\"}}{}}";
        QTest::newRow("delete picks the null row")
            << QByteArray("{value \"b\"}") << QByteArray() << "Apple|Banana|Blueberry|Cherry|"
            << "\b" << "Apple|Banana|Blueberry|Cherry|" << "{ConfigureEvent 0{{idRef \"14\"}{value \"\"}}{}}";
        QTest::newRow("notNull: the null row at the top goes")
            << QByteArray("{notNull \"1\"}{value \"zz\"}") << QByteArray() << "Apple|Banana|Blueberry|Cherry"
            << "b" << "Apple|Banana|Blueberry|Cherry" << "{ConfigureEvent 0{{idRef \"14\"}{value \"b\"}}{}}";
        QTest::newRow("completer narrows the list")
            << QByteArray("{value \"a\"}") << QByteArray("{name \"comboboxCompleter\"}{value \"yes\"}")
            << "Apple|Banana|Blueberry|Cherry|" << "bl\r" << "Apple|Banana|Blueberry|Cherry|"
            << "{ConfigureEvent 0{{idRef \"14\"}{value \"bl\"}}{}}";
    }
    void onChange()
    {
        QFETCH(QByteArray, field);
        QFETCH(QByteArray, styles);
        QFETCH(QString, itemsBefore);
        QFETCH(QString, keys);
        QFETCH(QString, itemsAfter);
        QFETCH(QString, events);
        if (int const code = XSession::runCurrentRowInside(QStringLiteral("TestComboBoxEndToEnd")); code >= 0) {
            QCOMPARE(code, 0);
            return;
        }
        EndToEnd::RuntimeSession s;
        WComboBox* box = shownComboBox(s, program(field, styles));
        QVERIFY(box);
        QTRY_COMPARE(box->itemList(), itemsBefore);
        // Typing replaces the text of an editor, as after entering the field.
        if (QLineEdit* editor = box->lineEdit())
            editor->selectAll();
        type(box, keys);
        QCOMPARE(s.events(), events);
        QCOMPARE(box->itemList(), itemsAfter);
    }

    // Tab or Backtab in the open list of a completer box takes the
    // highlighted entry and leaves the field: its value, then the move to
    // the next or previous field, which the runtime gets as that key, in
    // one batch.
    void tabLeavesTheCompleterList_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("move");
        QTest::newRow("Tab") << int(Qt::Key_Tab) << QStringLiteral("{KeyEvent 0{{keyName \"Tab\"}}{}}");
        QTest::newRow("Backtab") << int(Qt::Key_Backtab) << QStringLiteral("{KeyEvent 0{{keyName \"Shift-Tab\"}}{}}");
    }
    void tabLeavesTheCompleterList()
    {
        QFETCH(int, key);
        QFETCH(QString, move);
        if (int const code = XSession::runCurrentRowInside(QStringLiteral("TestComboBoxEndToEnd")); code >= 0) {
            QCOMPARE(code, 0);
            return;
        }
        EndToEnd::RuntimeSession s;
        WComboBox* box = shownComboBox(s, program("{value \"a\"}", "{name \"comboboxCompleter\"}{value \"yes\"}"));
        QVERIFY(box);
        box->lineEdit()->selectAll();
        type(box, QStringLiteral("bl"));
        QTRY_VERIFY(box->view()->isVisible());
        QTest::keyClick(box->view(), Qt::Key(key));
        QTRY_VERIFY(!box->view()->isVisible());
        QCOMPARE(s.events(), QStringLiteral("{ConfigureEvent 0{{idRef \"14\"}{value \"bl\"}}{}}") + move);
    }

    // Keys from the keyboard, which reach the box itself (it keeps the
    // focus its editor hands it): a box with a text entry takes them as
    // text, so that a value no entry offers can be typed, in an input
    // dialog as in a query; the caret keys move in that text. A box
    // without one searches its entries (the control). Typed after a click
    // on the box's text while another field is current, before the
    // runtime answered that click (0.6 s late), the keys go in once it
    // made the box current, at the caret the click asked for.
    void typedFromTheKeyboard_data()
    {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<bool>("entry");
        QTest::addColumn<bool>("clicked");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("sent");
        QByteArray const input = "{value \"a\"}";
        QByteArray const query = "{value \"a\"}{dialogType \"Construct\"}";
        QTest::newRow("editable, free text") << input << true << false << "Kiwi" << "AppleKiwi" << "AppleKiwi";
        QTest::newRow("editable, a letter of an entry") << input << true << false << "c" << "Applec" << "Applec";
        QTest::newRow("editable, Left then text") << input << true << false << "<x" << "Applxe" << "Applxe";
        QTest::newRow("editable, typed before the answer to a click")
            << input << true << true << "Kiwi" << "AppleKiwi" << "AppleKiwi";
        QTest::newRow("query, free text") << query << true << false << "Kiwi" << "AppleKiwi" << "AppleKiwi";
        QTest::newRow("query, typed before the answer to a click")
            << query << true << true << "Kiwi" << "AppleKiwi" << "AppleKiwi";
        QTest::newRow("no text entry searches") << input << false << false << "c" << "Cherry" << "c";
    }
    void typedFromTheKeyboard()
    {
        QFETCH(QByteArray, field);
        QFETCH(bool, entry);
        QFETCH(bool, clicked);
        QFETCH(QString, keys);
        QFETCH(QString, shown);
        QFETCH(QString, sent);
        if (int const code = XSession::runCurrentRowInside(QStringLiteral("TestComboBoxEndToEnd")); code >= 0) {
            QCOMPARE(code, 0);
            return;
        }
        EndToEnd::RuntimeSession s;
        QByteArray const withEntry = entry ? QByteArray("{editable \"1\"}{queryEditable \"1\"}") : QByteArray();
        QByteArray const size = "{FormField 24{{name \"size\"}{colName \"size\"}{active \"1\"}{dialogType \"Input\"}"
                                "{value \"s\"}}{{Edit 25{{posY \"1\"}{width \"12\"}}{}}}}";
        QByteArray text = program(field, QByteArray(), size);
        text.replace("{ComboBox 15{{width \"12\"}}", "{ComboBox 15{{width \"12\"}" + withEntry + "}");
        WComboBox* box = shownComboBox(s, text);
        QVERIFY(box);
        QTRY_VERIFY(box->hasFocus());
        QCOMPARE(bool(box->lineEdit()), entry);
        QLineEdit* const editor = box->lineEdit();
        QString request;
        if (clicked) {
            s.focus(24);
            QVERIFY(sessionSettled(s.view(), box->window()));
            QVERIFY(XSession::click(editor, QPoint(editor->width() - 4, editor->height() / 2)));
            request = s.events();
            QVERIFY2(request.contains(QStringLiteral("{idRef \"14\"}{cursor \"5\"}")), qPrintable(request));
        } else if (editor) {
            editor->setCursorPosition(editor->text().size());
        }
        for (QChar key : keys) {
            if (key == QLatin1Char('<'))
                XSession::xdotool({QStringLiteral("key"), QStringLiteral("Left")});
            else
                XSession::xdotool({QStringLiteral("type"), QString(key)});
        }
        if (clicked) {
            QCOMPARE(editor->text(), QStringLiteral("Apple"));
            answerAtTheRuntimesPace(AnswerPace::Later, [&] {
                s.answer("om 3{{un 14{{cursor \"5\"}{cursor2 \"5\"}}}{un 0{{focus \"14\"}}}}\n");
            });
        }
        QTRY_COMPARE(box->currentText(), shown);
        QVERIFY(sessionSettled(s.view(), box->window()));
        s.view()->getCurrentNode()->askForValueValidation(false);
        QString const events = s.events();
        QVERIFY2(events.contains(QStringLiteral("{idRef \"14\"}{value \"%1\"}").arg(sent)), qPrintable(events));
    }

    // The runtime moves the focus away while the list is open, and the user
    // still picks an entry: the dialog is touched, and the pick waits for
    // the field to be current again. A value the runtime sends meanwhile
    // replaces the pick: the focus then sends nothing (no second touch,
    // no value), and the runtime gets the user's next key alone.
    void pickWhileNotCurrentGivesWayToTheRuntime_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("events");
        QString const tab = QStringLiteral("{KeyEvent 0{{keyName \"Tab\"}}{}}");
        QTest::newRow("the runtime's value since")
            << QByteArray("{un 14{{value \"b\"}}}") << tab;
        QTest::newRow("no value since")
            << QByteArray() << QStringLiteral("{ConfigureEvent 0{{idRef \"14\"}{value \"c\"}}{}}{ActionEvent 0{{idRef \"35\"}}{}}");
    }
    void pickWhileNotCurrentGivesWayToTheRuntime()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, events);
        if (int const code = XSession::runCurrentRowInside(QStringLiteral("TestComboBoxEndToEnd")); code >= 0) {
            QCOMPARE(code, 0);
            return;
        }
        QByteArray const size = "{FormField 24{{name \"size\"}{colName \"size\"}{active \"1\"}{dialogType \"Input\"}"
                                "{value \"s\"}}{{Edit 25{{posY \"1\"}{width \"12\"}}{}}}}";
        QByteArray const touchAction = "{Action 35{{name \"dialogtouched\"}{active \"1\"}}{}}";
        EndToEnd::RuntimeSession s;
        WComboBox* box = shownComboBox(s, program("{value \"a\"}", QByteArray(), size, touchAction));
        QVERIFY(box);
        QTest::keyClick(box, Qt::Key_Down, Qt::AltModifier);
        QTRY_VERIFY(box->view()->isVisible());
        s.focus(24);
        QVERIFY(box->view()->isVisible());
        type(box, QStringLiteral("c\r"));
        // The touch goes at once (after the current field's cursor), the
        // pick waits.
        QString const touched = s.events();
        QVERIFY2(touched.endsWith(QStringLiteral("{ActionEvent 0{{idRef \"35\"}}{}}"))
                     && !touched.contains(QStringLiteral("{idRef \"14\"}")),
                 qPrintable(touched));
        QCOMPARE(box->currentText(), QStringLiteral("Cherry"));

        s.answer("om 3{" + answer + "{un 0{{focus \"14\"}}}}\n");
        auto* field = dynamic_cast<FormElement*>(s.node(14).node());
        QVERIFY(field && field->getFWidget());
        // Whatever the focus set going has gone out before the user's key.
        QTRY_VERIFY(!field->getFWidget()->isValidationPending());
        QTRY_VERIFY(box->hasFocus());
        QTest::keyClick(box, Qt::Key_Tab);
        QCOMPARE(s.events(), events);
    }

    // A letter picks an entry of a box without editor, and a key that asks
    // for the value comes at once, before the box's own timer hands in the
    // pick (an action's accelerator, Tab): the runtime gets the picked
    // value, once, before the key.
    void keyAtOnceAfterAPick_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("event");
        QTest::newRow("an action key") << int(Qt::Key_F5) << QStringLiteral("{ActionEvent 0{{idRef \"35\"}}{}}");
        QTest::newRow("Tab") << int(Qt::Key_Tab) << QStringLiteral("{KeyEvent 0{{keyName \"Tab\"}}{}}");
    }
    void keyAtOnceAfterAPick()
    {
        QFETCH(int, key);
        QFETCH(QString, event);
        QByteArray const calc = "{Action 35{{name \"calc\"}{acceleratorName \"F5\"}{active \"1\"}{defaultView \"no\"}}{}}";
        EndToEnd::RuntimeSession s;
        WComboBox* box = shownComboBox(s, program("{value \"a\"}", QByteArray(), QByteArray(), calc));
        QVERIFY(box);
        QVERIFY(!box->lineEdit());
        QTRY_VERIFY(box->hasFocus());
        QTest::keyClick(box, Qt::Key_B);
        QTest::keyClick(box, Qt::Key(key));
        QCOMPARE(box->currentText(), QStringLiteral("Banana"));
        // The runtime takes each batch and answers it.
        QString got;
        for (QString events = s.events(); !events.isEmpty(); events = s.events(500)) {
            got += events;
            s.answer("om 2{{un 14{{value \"b\"}}}}\n");
        }
        QCOMPARE(got, QStringLiteral("{ConfigureEvent 0{{idRef \"14\"}{value \"b\"}}{}}") + event);
    }

    // A click on a field that is not current only asks the runtime for the
    // focus; the list opens once the runtime made the field current, also
    // when the runtime first answers an earlier batch (an action key) that
    // waited. A press released off the box is a cancelled one, and a click
    // whose request the runtime refused (it keeps field 14) is dropped: the
    // list stays closed when the field becomes current later.
    void clickAsksForTheFocusFirst_data()
    {
        QTest::addColumn<QString>("pace");
        QTest::newRow("granted") << QStringLiteral("granted");
        QTest::newRow("after an earlier batch") << QStringLiteral("earlier");
        QTest::newRow("released off the box") << QStringLiteral("off");
        QTest::newRow("refused, then Tab") << QStringLiteral("refused");
    }
    void clickAsksForTheFocusFirst()
    {
        if (int const code = XSession::runCurrentRowInside(QStringLiteral("TestComboBoxEndToEnd")); code >= 0) {
            QCOMPARE(code, 0);
            return;
        }
        QByteArray const size = "{FormField 24{{name \"size\"}{colName \"size\"}{active \"1\"}{dialogType \"Input\"}"
                                "{value \"s\"}}{{ComboBox 25{{posY \"1\"}{width \"12\"}}{"
                                "{Item 26{{name \"s\"}{text \"Small\"}}{}}{Item 27{{name \"l\"}{text \"Large\"}}{}}}}}}";
        EndToEnd::RuntimeSession s;
        WComboBox* box = shownComboBox(s, program("{value \"a\"}", QByteArray(), size), QStringLiteral("w_FormField_size"));
        QVERIFY(box);
        QFETCH(QString, pace);
        if (pace == QLatin1String("earlier")) {
            s.view()->getControllerUI()->keyPress(QStringLiteral("F2"), -1);
            QVERIFY(s.events().contains(QStringLiteral("KeyEvent")));
        }
        if (pace == QLatin1String("off")) {
            QTest::mousePress(box, Qt::LeftButton, Qt::NoModifier, box->rect().center());
            QTest::mouseRelease(box, Qt::LeftButton, Qt::NoModifier, QPoint(box->width() + 40, -20), 60);
        } else {
            QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, box->rect().center());
        }
        if (pace == QLatin1String("earlier")) {
            // The request waits behind the earlier batch, answered first.
            QVERIFY(s.quiet());
            s.answer("om 2{{un 14{{value \"a\"}}}}\n");
        }
        QCOMPARE(s.events(), QStringLiteral("{ConfigureEvent 0{{idRef \"24\"}{cursor \"0\"}{cursor2 \"0\"}}{}}"));
        QVERIFY(!box->view()->isVisible());
        QCOMPARE(box->currentText(), QStringLiteral("Small"));
        if (pace == QLatin1String("refused"))
            s.answer("om 3{{un 0{{focus \"14\"}}}}\n");
        s.answer("om 4{{un 0{{focus \"24\"}}}}\n");
        if (pace == QLatin1String("off") || pace == QLatin1String("refused")) {
            QTRY_VERIFY(box->hasFocus());
            // The list must not open, also once what the focus set off ran
            // its course.
            QVERIFY(sessionSettled(s.view(), box->window()));
            QVERIFY(!box->view()->isVisible());
            return;
        }
        QTRY_VERIFY(box->view()->isVisible());
        box->hidePopup();
    }
};

ZEL_TEST(TestComboBoxEndToEnd);

} // namespace comboboxendtoend

#include "tst_comboboxendtoend.moc"
