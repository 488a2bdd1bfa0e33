#include "controller/cfeaui.h"
#include "controller/controllerui.h"
#include "tests/common/testrunner.h"
#include "tests/support/tcpruntime.h"
#include "tests/view/windows/endtoend.h"
#include "view/widget/wtextedit.h"

#include <QApplication>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

namespace {

using EndToEnd::widget;

// A window with two TextEdit fields, both active in an Input dialog: 21 is
// plain and current, 23 is rich ("textFormat" "html").
QByteArray program()
{
    return "om 1{{an -1 UserInterface 0{{name \"texts\"}{text \"Texts\"}{currentWindow \"10\"}{focus \"21\"}"
           "{runtimeStatus \"interactive\"}}{"
           "{StyleList 2{}{{Style 3{{name \"TextEdit.rich\"}}{{StyleAttribute 4{{name \"textFormat\"}"
           "{value \"html\"}}{}}}}}}"
           "{Window 10{{name \"w\"}{text \"Texts window\"}}{"
           "{Form 11{{name \"f\"}}{{Grid 12{}{"
           "{FormField 21{{colName \"note\"}{active \"1\"}{dialogType \"Input\"}{value \"\"}}"
           "{{TextEdit 22{{width \"20\"}{height \"3\"}{gridHeight \"3\"}{posY \"0\"}}{}}}}"
           "{FormField 23{{colName \"rich\"}{active \"1\"}{dialogType \"Input\"}{value \"<p>one</p><p>caf&#233; two</p>\"}}"
           "{{TextEdit 24{{style \"rich\"}{width \"20\"}{height \"3\"}{gridHeight \"3\"}{posY \"4\"}}{}}}}"
           "}}}}}}}}}\n";
}

struct Session {
    TcpRuntime runtime;
    WTextEdit* note = nullptr;
    WTextEdit* rich = nullptr;

    bool start()
    {
        if (!EndToEnd::connectTrustedRuntime(runtime))
            return false;
        runtime.send(program());
        if (!EndToEnd::activeWindow(QStringLiteral("Texts window")))
            return false;
        note = widget<WTextEdit>("w_FormField_note");
        rich = widget<WTextEdit>("w_FormField_rich");
        return note && rich && EndToEnd::waitForFocus(note);
    }
    // The point of the rich field's text before plain position `position`.
    QPoint richPoint(int position) const
    {
        QTextCursor cursor(rich->document());
        cursor.setPosition(position);
        return rich->cursorRect(cursor).center() + QPoint(1, 0);
    }
    ~Session()
    {
        runtime.close();
        QTRY_VERIFY(CFEAui::getSessions().isEmpty());
    }
};

} // namespace

class TestTextEditEndToEnd : public QObject {
    Q_OBJECT
private slots:
    // Typed lines, then a click into the rich field: the plain field's value
    // with its cursor, then the rich field's focus request at the clicked
    // character's place in its HTML value. When the runtime hands the focus
    // over with that HTML value and cursor, the caret lands on the clicked
    // character.
    void valuesAndHtmlCursors()
    {
        Session s;
        QVERIFY(s.start());
        QCOMPARE(s.rich->toPlainText(), QStringLiteral("one\ncaf\u00e9 two"));
        QTest::keyClicks(s.note, QStringLiteral("ab"));
        QTest::keyClick(s.note, Qt::Key_Return);
        QTest::keyClicks(s.note, QStringLiteral("cd"));
        QCOMPARE(s.note->toPlainText(), QStringLiteral("ab\ncd"));

        int const plain = 9; // before "two"
        QTest::mouseClick(s.rich->viewport(), Qt::LeftButton, Qt::NoModifier, s.richPoint(plain));
        QString const html = s.rich->text();
        int const at = html.indexOf(QLatin1String("two</"));
        QVERIFY(at > 0);
        QCOMPARE(EndToEnd::nextEvents(s.runtime),
                 QStringLiteral("{ConfigureEvent 0{{idRef \"21\"}{value \"ab\\ncd\"}{cursor \"5\"}{cursor2 \"5\"}}{}}"
                                "{ConfigureEvent 0{{idRef \"23\"}{cursor \"%1\"}{cursor2 \"%1\"}}{}}")
                     .arg(at));
        QCOMPARE(s.rich->textCursor().position(), 0);

        s.runtime.send(QStringLiteral("om 2{{un 21{{value \"ab\\ncd\"}}}{un 23{{value \"%1\"}{cursor \"%2\"}"
                                      "{cursor2 \"%2\"}}}{un 0{{focus \"23\"}}}}\n")
                           .arg(ControllerUI::prepareString(html))
                           .arg(at)
                           .toUtf8());
        QVERIFY(EndToEnd::waitForFocus(s.rich));
        QTRY_COMPARE(s.rich->textCursor().position(), plain);

        // A selection typed over goes out as HTML value and HTML cursors.
        QTextCursor cursor = s.rich->textCursor();
        cursor.setPosition(0);
        cursor.setPosition(3, QTextCursor::KeepAnchor);
        s.rich->setTextCursor(cursor);
        for (QChar const c : QStringLiteral("\u00fcber"))
            QTest::sendKeyEvent(QTest::Click, s.rich, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QCOMPARE(s.rich->toPlainText(), QStringLiteral("\u00fcber\ncaf\u00e9 two"));
        QTest::mouseClick(s.note->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
        QString const typed = s.rich->text();
        int const end = typed.indexOf(QLatin1String("</p>"));
        QVERIFY(typed.mid(end - 10, 10).endsWith(QLatin1String("&#252;ber")));
        QString const events = EndToEnd::nextEvents(s.runtime);
        QVERIFY2(events.startsWith(QStringLiteral("{ConfigureEvent 0{{idRef \"23\"}{value \"%1\"}{cursor \"%2\"}"
                                                  "{cursor2 \"%2\"}}{}}")
                                       .arg(ControllerUI::prepareString(typed))
                                       .arg(end)),
                 qPrintable(events));
        QVERIFY2(events.endsWith(QLatin1String("{ConfigureEvent 0{{idRef \"21\"}{cursor \"0\"}{cursor2 \"0\"}}{}}")),
                 qPrintable(events));
    }
};

ZEL_TEST(TestTextEditEndToEnd);
#include "tst_texteditendtoend.moc"
