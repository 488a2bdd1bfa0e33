#include "tests/common/testrunner.h"
#include "tests/view/messagefixture.h"
#include "view/windows/nmessage.h"
#include "view/windows/wmainwindow.h"

#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>

class TestMessages : public QObject {
    Q_OBJECT
private slots:
    // Messages look their styles up in the pseudo-state message (0x200),
    // errors in error (0x400); the element's answer meets the "*" styles'
    // and the more specific state wins, the element on a tie.
    void styleStates_data()
    {
        QTest::addColumn<QStringList>("styles"); // selector|name=value
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("expected");
        QStringList const both{"Message:message|textColor=green", "Message:error|textColor=red"};
        QTest::newRow("message state") << both << "" << "green";
        QTest::newRow("error state") << both << "error" << "red";
        QTest::newRow("element beats star on a tie")
            << QStringList{"*|textColor=blue", "Message|textColor=green"} << "" << "green";
        QTest::newRow("star's pseudo-state beats plain element")
            << QStringList{":message|textColor=blue", "Message|textColor=green"} << "" << "blue";
        QTest::newRow("only star") << QStringList{"*|textColor=blue"} << "error" << "blue";
        QTest::newRow("error style not for plain message")
            << QStringList{"Message:error|textColor=red", "*|fontSize=3"} << "" << QString();
    }
    void styleStates()
    {
        QFETCH(QStringList, styles);
        QFETCH(QString, type);
        QFETCH(QString, expected);
        TimedStyleSession s;
        for (QString const& style : styles) {
            QStringList const parts = style.split('|');
            s.addStyle(parts.at(0), {parts.at(1)});
        }
        s.order(QStringLiteral("{an 0 Message 100 {{text \"t\"}{type \"%1\"}} {}}").arg(type));
        Shared<NMessage> const message(s.node(100));
        QCOMPARE(message->getStyleProperty(SA_textColor, nullptr), expected);
        int state = -1;
        message->getStyleProperty(SA_textColor, &state);
        QCOMPARE(state, type == "error" ? 0x400 : 0x200);
    }

    // The View's queues: each message once, by its current type; a message
    // that goes leaves them.
    void queues()
    {
        TimedStyleSession s;
        View& view = s.view;
        s.order(QStringLiteral("{an 0 Message 100 {{text \"a\"}} {}}{an 0 Message 101 {{type \"error\"}} {}}"));
        Shared<NMessage> const plain(s.node(100));
        Shared<NMessage> const error(s.node(101));
        view.renderNodes(false);
        QCOMPARE(view.getMessageQueue(), QList<Shared<NMessage>>{plain});
        QCOMPARE(view.getErrorQueue(), QList<Shared<NMessage>>{error});

        s.order(QStringLiteral("{un 100 {{text \"b\"}}}{un 100 {{text \"c\"}}}"));
        QCOMPARE(view.getMessageQueue().count(plain), 1);

        s.order(QStringLiteral("{un 100 {{type \"error\"}}}"));
        QVERIFY(view.getMessageQueue().isEmpty());
        QCOMPARE(view.getErrorQueue().count(plain), 1);

        s.order(QStringLiteral("{rn 100}{rn 101}"));
        QVERIFY(view.getErrorQueue().isEmpty());
    }

    // Without standard key handling Escape never closes a box; a box without
    // View still answers Return with its default button.
    void keys_data()
    {
        QTest::addColumn<bool>("standard");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("result"); // -1: still open
        QTest::newRow("monitor box ignores Escape") << false << int(Qt::Key_Escape) << -1;
        QTest::newRow("monitor box answers Return") << false << int(Qt::Key_Return) << int(QMessageBox::Ok);
        QTest::newRow("standard box closes on Escape") << true << int(Qt::Key_Escape) << int(QMessageBox::Cancel);
    }
    void keys()
    {
        QFETCH(bool, standard);
        QFETCH(int, key);
        QFETCH(int, result);
        auto* box = new WMessageBox(QMessageBox::Question, QStringLiteral("t"), QStringLiteral("q"),
                                    QMessageBox::Ok | QMessageBox::Cancel, nullptr, Qt::Dialog, nullptr, standard);
        box->setDefaultButton(QMessageBox::Ok);
        QPointer<WMessageBox> guard(box);
        int answer = -100;
        bool stillOpen = false;
        onNextMessageBox([&](WMessageBox* shown) {
            QTest::keyClick(shown, Qt::Key(key));
            stillOpen = shown->isVisible();
            if (stillOpen)
                shown->done(-1);
        });
        answer = box->exec();
        QCOMPARE(stillOpen, result == -1);
        if (result != -1)
            QCOMPARE(answer, result);
        QTRY_VERIFY(!guard);
    }

    // While the box runs, its parent window's title reads the caption.
    void captionInParentTitle()
    {
        QMainWindow window;
        window.setWindowTitle(QStringLiteral("Orders"));
        window.show();
        auto* box = new WMessageBox(QStringLiteral("Please confirm"), QStringLiteral("text"),
                                    QMessageBox::Information, QMessageBox::Ok, 0, 0, &window, nullptr, true);
        QString during;
        onNextMessageBox([&](WMessageBox* shown) {
            during = window.windowTitle();
            shown->accept();
        });
        box->exec();
        QCOMPARE(during, QStringLiteral("Please confirm"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Orders"));
    }

    // The parent goes while the box runs: the box ends with -1, the View's
    // timers learn that no box is open any more, and the box is deleted.
    void parentGoesWhileRunning()
    {
        TimerManager timers;
        FakeConnection connection;
        View view(&connection, &timers);
        auto* window = new QMainWindow;
        window->show();
        QPointer<WMessageBox> box = new WMessageBox(QMessageBox::Information, QStringLiteral("t"),
                                                    QStringLiteral("x"), QMessageBox::Ok, window, Qt::Dialog,
                                                    &view, false);
        bool activeWhileOpen = false;
        onNextMessageBox([&](WMessageBox* shown) {
            activeWhileOpen = !timers.isIdle();
            shown->parentDestroyed();
            delete window;
        });
        QCOMPARE(box->exec(), -1);
        QVERIFY(activeWhileOpen);
        QVERIFY(timers.isIdle());
        QTRY_VERIFY(!box);
    }

    // A program window that goes while its box runs tells the box itself,
    // before Qt deletes the box as its child: the box ends with -1 and the
    // View's timers learn that no box is open any more.
    void programWindowGoesWhileRunning()
    {
        TimerManager timers;
        FakeConnection connection;
        View view(&connection, &timers);
        WMainWindow* window = WMainWindow::createWMainWindow(nullptr, QStringLiteral("w"), &view, Qt::Window);
        window->show();
        QPointer<WMessageBox> box = new WMessageBox(QMessageBox::Information, QStringLiteral("t"),
                                                    QStringLiteral("x"), QMessageBox::Ok, window, Qt::Dialog,
                                                    &view, false);
        onNextMessageBox([&](WMessageBox*) { delete window; });
        QCOMPARE(box->exec(), -1);
        QVERIFY(timers.isIdle());
        QTRY_VERIFY(!box);
    }

    // Text from a runtime is never read as markup.
    void plainText()
    {
        WMessageBox box(QMessageBox::Information, QStringLiteral("t"), QStringLiteral("<b>x</b>"),
                        QMessageBox::Ok, nullptr, Qt::Dialog, nullptr, true);
        QCOMPARE(box.textFormat(), Qt::PlainText);
        QCOMPARE(box.windowModality(), Qt::WindowModal);
    }
};

ZEL_TEST(TestMessages);
#include "tst_messages.moc"
