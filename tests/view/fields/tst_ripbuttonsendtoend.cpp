#include "controller/session/cfeaui.h"
#include "tests/common/testrunner.h"
#include "tests/support/pngfixtures.h"
#include "tests/support/runtimefiletransfer.h"
#include "tests/support/tcpruntime.h"
#include "tests/support/endtoendsession.h"
#include "view/widget/wpushbutton.h"
#include "view/widget/wtoolbutton.h"
#include "view/windows/compatwgrid.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

namespace ripbuttonsendtoend {

using EndToEnd::waitForFocus;
using EndToEnd::widget;

// A traditional screen: two RipFIELD_BMP fields, 14 (current, picture and
// key "F5") and 24 (key "F7" alone); a RipBUTTON (34) that the runtime never
// made active; a RipBMP (44) whose picture comes from the runtime.
QByteArray program()
{
    return "om 1{{an -1 UserInterface 0{{name \"rip\"}{text \"Rip\"}{uiMode \"traditional\"}{currentWindow \"10\"}"
           "{focus \"14\"}{runtimeStatus \"interactive\"}}{"
           "{Window 10{{name \"w\"}{text \"Rip window\"}{width \"40\"}{height \"6\"}}{"
           "{Form 11{{name \"f\"}}{{Screen 12{}{"
           "{FormField 14{{name \"code\"}{colName \"code\"}{active \"1\"}{dialogType \"Input\"}{value \"A1\"}}"
           "{{RipFIELD_BMP 15{{posY \"0\"}{width \"10\"}{config \"zoom F5\"}}{}}}}"
           "{FormField 24{{name \"other\"}{colName \"other\"}{active \"1\"}{dialogType \"Input\"}{value \"B2\"}}"
           "{{RipFIELD_BMP 25{{posY \"1\"}{width \"10\"}{config \"F7\"}}{}}}}"
           "{FormField 34{{name \"save\"}{colName \"save\"}}{{RipBUTTON 35{{posY \"2\"}{width \"8\"}{config \"Save\"}}{}}}}"
           "{FormField 44{{name \"logo\"}{colName \"logo\"}{active \"1\"}}"
           "{{RipBMP 45{{posY \"3\"}{width \"4\"}{config \"rip-e2e-logo.png open\"}}{}}}}"
           "}}}}}}}}}\n";
}

QString keyEvent(char const* key)
{
    return QStringLiteral("{KeyEvent 0{{keyName \"%1\"}}{}}").arg(QLatin1String(key));
}

// The session on its traditional screen, the runtime's current field (14)
// holding the keyboard focus.
struct Session : EndToEnd::RuntimeSession {
    // Pictures are nowhere but with the runtime.
    QTemporaryDir folder;
    QLineEdit* code = nullptr;
    WToolButton* otherButton = nullptr;

    bool start()
    {
        RuntimeFileTransfer::isolatePictures(QDir(folder.path()));
        if (!RuntimeSession::start(program(), QStringLiteral("Rip window")))
            return false;
        code = widget<QLineEdit>(QStringLiteral("w_FormField_code_FIELD"));
        otherButton = widget<WToolButton>(QStringLiteral("w_FormField_other_BUTTON"));
        return code && otherButton && waitForFocus(code);
    }
};

// Rip button fields on a traditional screen of the whole client, offscreen,
// driven by a runtime on 127.0.0.1.
class TestRipButtonsEndToEnd : public QObject {
    Q_OBJECT
private slots:
    // Alt+Down in the current field: the field's value, then its key, in
    // one batch.
    void keyFollowsTheFieldsValue()
    {
        Session s;
        QVERIFY(s.start());
        s.code->end(false);
        QTest::keyClicks(s.code, QStringLiteral("9"));
        QTest::keyClick(s.code, Qt::Key_Down, Qt::AltModifier);
        QCOMPARE(s.events(),
                 QStringLiteral("{ConfigureEvent 0{{idRef \"14\"}{value \"A19\"}{cursor \"3\"}{cursor2 \"3\"}}{}}")
                     + keyEvent("F5"));
    }

    // The button of a field that is not current first asks for the focus;
    // its key goes once the runtime made the field current, after that
    // field's value.
    void buttonOfAnotherField()
    {
        Session s;
        QVERIFY(s.start());
        QTest::mouseClick(s.otherButton, Qt::LeftButton);
        QString const request = s.events();
        QVERIFY2(request.startsWith(QStringLiteral("{ConfigureEvent 0{{idRef \"24\"}{cursor ")), qPrintable(request));
        QVERIFY2(!request.contains(QStringLiteral("KeyEvent")), qPrintable(request));

        s.runtime.send("om 2{{un 0{{focus \"24\"}}}}\n");
        QLineEdit* other = widget<QLineEdit>(QStringLiteral("w_FormField_other_FIELD"));
        QVERIFY(waitForFocus(other));
        QString const key = s.events();
        QVERIFY2(key.endsWith(keyEvent("F7")), qPrintable(key));
        QVERIFY2(!key.contains(QStringLiteral("idRef \"14\"")), qPrintable(key));
    }

    // The push and picture buttons sit in the screen's character grid; the
    // RipBUTTON's holder counts as active, its label is "config"; the RipBMP
    // and the RipFIELD_BMP ask the runtime for their pictures by file
    // transfer and show them.
    void buttonsOnTheScreen()
    {
        Session s;
        QVERIFY(s.start());
        auto* save = widget<WPushButton>(QStringLiteral("w_FormField_save"));
        auto* logo = widget<WPushButton>(QStringLiteral("w_FormField_logo"));
        QVERIFY(save && logo);
        QVERIFY(qobject_cast<CompatWGrid*>(save->parentWidget()));
        QCOMPARE(save->text(), QStringLiteral("Save"));
        QVERIFY(save->isEnabled());
        QVERIFY(logo->isFlat());

        // Both pictures are asked of the runtime: the RipBMP's and the one
        // of field 14's button.
        QMap<QByteArray, qint32> const requests = RuntimeFileTransfer::requests(s.runtime, 2);
        QCOMPARE(requests.keys(), (QList<QByteArray>{"rip-e2e-logo.png", "zoom"}));
        RuntimeFileTransfer::sendFile(s.runtime, requests.value("rip-e2e-logo.png"), PngFixtures::small(9, 6), "logo.png");
        RuntimeFileTransfer::sendFile(s.runtime, requests.value("zoom"), PngFixtures::small(5, 4), "zoom.png");
        QTRY_COMPARE(logo->iconSize(), QSize(9, 6));
        QCOMPARE(logo->imageName(), QStringLiteral("rip-e2e-logo.png"));
        auto* zoom = widget<WToolButton>(QStringLiteral("w_FormField_code_BUTTON"));
        QTRY_COMPARE(zoom->iconSize(), QSize(5, 4));
        QCOMPARE(zoom->imageName(), QStringLiteral("zoom"));

        // Clicks perform actions, which send nothing of the fields.
        QTest::mouseClick(save, Qt::LeftButton);
        QTest::mouseClick(logo, Qt::LeftButton);
        QCOMPARE(s.events(300), QString());
        s.runtime.send("om 2{{un 34{{value \"*\"}}}}\n");
        QTRY_VERIFY(!save->isEnabled());
        QCOMPARE(save->text(), QStringLiteral("Save"));
    }
};

ZEL_TEST(TestRipButtonsEndToEnd);

} // namespace ripbuttonsendtoend

#include "tst_ripbuttonsendtoend.moc"
