#include "controller/session/cfeaui.h"
#include "tests/common/testrunner.h"
#include "tests/support/tcpruntime.h"
#include "tests/support/endtoendsession.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QTest>

// Fields with "autoNext" move on by themselves once full, against a runtime
// on 127.0.0.1: the runtime gets the value, then the key of the client's
// "nextfield" action.

namespace autonextendtoend {

// Field 21 (current) is a plain Edit; 23 takes 3 characters, 25 has the
// picture "##", 27 is a TimeEdit, 29 takes 3 characters in a query; all
// but 21 move on when full.
QByteArray const program =
    "om 1{{an -1 UserInterface 0{{name \"autonext\"}{text \"Auto next\"}{currentWindow \"10\"}{focus \"21\"}"
    "{runtimeStatus \"interactive\"}}{"
    "{Window 10{{name \"w\"}{text \"Auto next window\"}}{"
    "{Form 11{{name \"f\"}}{{Grid 12{}{"
    "{FormField 21{{colName \"first\"}{active \"1\"}{dialogType \"Input\"}{value \"\"}}"
    "{{Edit 22{{width \"8\"}{posY \"0\"}}{}}}}"
    "{FormField 23{{colName \"code\"}{active \"1\"}{dialogType \"Input\"}{value \"\"}}"
    "{{Edit 24{{width \"8\"}{maxLength \"3\"}{autoNext \"1\"}{posY \"1\"}}{}}}}"
    "{FormField 25{{colName \"day\"}{active \"1\"}{dialogType \"Input\"}{value \"\"}}"
    "{{Edit 26{{width \"8\"}{picture \"##\"}{autoNext \"1\"}{posY \"2\"}}{}}}}"
    "{FormField 27{{colName \"at\"}{active \"1\"}{dialogType \"Input\"}{value \"00:00:00\"}}"
    "{{TimeEdit 28{{width \"8\"}{autoNext \"1\"}{posY \"3\"}}{}}}}"
    "{FormField 29{{colName \"query\"}{active \"1\"}{dialogType \"Construct\"}{value \"\"}}"
    "{{Edit 30{{width \"8\"}{maxLength \"3\"}{autoNext \"1\"}{posY \"4\"}}{}}}}"
    "}}}}"
    "{Dialog 40{{active \"1\"}}{{DialogInfo 41{}{}}}}"
    "}}}}}\n";

QString const Tab = QStringLiteral("{KeyEvent 0{{keyName \"Tab\"}}{}}");

// Every batch the runtime gets until it has been quiet for half a second.
QString allEvents(TcpRuntime& runtime)
{
    QString events = EndToEnd::nextEvents(runtime, 2000);
    for (QString more = EndToEnd::nextEvents(runtime, 500); !more.isEmpty(); more = EndToEnd::nextEvents(runtime, 500))
        events += more;
    return events;
}

class TestAutoNextEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void fullFieldMovesOn_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("widget");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("events");
        QTest::newRow("length reached")
            << 23 << "w_FormField_code" << "abc"
            << QStringLiteral("{ConfigureEvent 0{{idRef \"23\"}{value \"abc\"}{cursor \"3\"}{cursor2 \"3\"}}{}}") + Tab;
        QTest::newRow("not full") << 23 << "w_FormField_code" << "ab" << QString();
        QTest::newRow("picture filled")
            << 25 << "w_FormField_day" << "12"
            << QStringLiteral("{ConfigureEvent 0{{idRef \"25\"}{value \"12\"}{cursor \"2\"}{cursor2 \"2\"}}{}}") + Tab;
        QTest::newRow("time filled")
            << 27 << "w_FormField_at" << "101112"
            << QStringLiteral("{ConfigureEvent 0{{idRef \"27\"}{value \"10:11:12\"}}{}}") + Tab;
        QTest::newRow("a query never moves on") << 29 << "w_FormField_query" << "abc" << QString();
    }
    void fullFieldMovesOn()
    {
        QFETCH(int, field);
        QFETCH(QString, widget);
        QFETCH(QString, keys);
        QFETCH(QString, events);
        EndToEnd::RuntimeSession s;
        QVERIFY(s.start(program, QStringLiteral("Auto next window")));
        auto* editor = EndToEnd::widget<QWidget>(widget);
        QVERIFY(editor);
        s.focus(field);
        QVERIFY(EndToEnd::waitForFocus(editor));
        // Typing starts at the beginning (the first section of a time).
        if (auto* time = qobject_cast<QDateTimeEdit*>(editor))
            time->setSelectedSection(QDateTimeEdit::HourSection);
        else
            QTest::keyClick(editor, Qt::Key_Home);
        QTest::keyClicks(editor, keys);
        QCOMPARE(allEvents(s.runtime), events);
    }
};

ZEL_TEST(TestAutoNextEndToEnd);

} // namespace autonextendtoend

#include "tst_autonextendtoend.moc"
