/*
 * Answers a modal login box with a scripted user name and password, then searches the trace lines
 * recorded meanwhile for both strings.
 */
#include "controller/http/guinetworkmanager.h"
#include "controller/http/networkauthentication.h"
#include "exe-monitor/config/loginbox.h"
#include "tests/common/recordingsink.h"
#include "tests/common/testrunner.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

// At the most detailed level the login box's trace says what the user did,
// never what was typed.
class TestLoginTrace : public QObject {
    Q_OBJECT
private slots:
    void loginBoxTraceHoldsNoSecret()
    {
        RecordingSink sink;
        {
            // This scope ends before the sink is read, so lines traced during destruction are
            // searched too.
            GUINetworkManager relay;
            NetworkAuthentication authentication(QUrl("http://127.0.0.1:1/app"));
            // Queued first because the request below blocks while the box is open; the timer fires
            // in the box's event loop.
            QTimer::singleShot(0, [] {
                auto* box = qobject_cast<LoginBox*>(QApplication::activeModalWidget());
                QVERIFY(box);
                box->m_UserNameLineEdit->setText("traced-user");
                box->m_PasswordLineEdit->setText("pw-never-traced");
                box->m_OKPushButton->click();
            });
            relay.loginBoxRequested(HTTPShortcut(), &authentication);
            // Proves the typed password arrived, so its absence from the trace means something.
            QCOMPARE(authentication.m_Url.password(), QString("pw-never-traced"));
        }
        QStringList texts;
        for (const RecordingSink::Line& line : sink.lines())
            texts << line.text;
        QCOMPARE(texts.filter("LOGIN BOX SHOWN[ACCEPTED]").size(), 1);
        QCOMPARE(texts.filter("] *** DELETED").size(), 1);
        // filter() matches substrings, so a password inside a longer line would count.
        QCOMPARE(texts.filter("pw-never-traced").size(), 0);
        QCOMPARE(texts.filter("traced-user").size(), 0);
    }
};

ZEL_TEST(TestLoginTrace);
#include "tst_logintrace.moc"
