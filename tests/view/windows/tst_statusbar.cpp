/*
 * Drives the status bar with styles and messages and reads its labels and buttons back. Bar joins
 * a style session, a window and the status bar; a test adds styles, sends orders that create
 * message nodes, hands those nodes to the bar and compares texts, colours and arrows. The owner's
 * styles are in the session before the bar is built. An arrow's box runs inside the button's
 * click, so its handler has to be registered before the click.
 */
#include "tests/common/testrunner.h"
#include "tests/view/messagefixture.h"
#include "view/windows/nmessage.h"
#include "view/windows/statusbar.h"

#include <QLayout>
#include <QMainWindow>
#include <QPointer>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>

namespace statusbar {

// A main window named "w1" whose status bar belongs to the interface root.
struct Bar {
    TimedStyleSession session;
    QMainWindow window;
    StatusBar* bar = nullptr;

    explicit Bar(QStringList const& rootStyle = QStringList())
    {
        if (!rootStyle.isEmpty())
            session.addStyle(QStringLiteral("Window.main"), rootStyle);
        window.setObjectName(QStringLiteral("w1"));
        bar = new StatusBar(true, &session.view, session.node(0), &window);
    }
    // This body runs before the members are destroyed, so the bar goes while its window and
    // session still exist. A test whose bar deletes itself cannot use this struct.
    ~Bar() { delete bar; }

    // A Message node under the root; returns it.
    Shared<NMessage> message(QString const& attributes, int id = 100)
    {
        // "an" appends a node under node 0 and "un" updates one, so a second call with the same id
        // changes the first message. Separate messages need separate ids, as in messageColours().
        if (session.node(id))
            session.order(QStringLiteral("{un %1 {%2}}").arg(id).arg(attributes));
        else
            session.order(QStringLiteral("{an 0 Message %1 {%2} {}}").arg(id).arg(attributes));
        return Shared<NMessage>(session.node(id));
    }
};

// The names of the labels of the bar, left to right, top to bottom.
QStringList labelNames(QStatusBar* bar)
{
    QStringList names;
    // The search is recursive and so reaches labels inside a "w1_VBOX" widget. mid(3) drops the
    // window's prefix: "w1_STATUSBAR_INFO" gives "STATUSBAR_INFO".
    for (StatusLabel* label : bar->findChildren<StatusLabel*>())
        names << label->objectName().mid(3);
    return names;
}

// QTest calls a name_data() slot first and then runs the slot of that name once per row. The class
// has Q_OBJECT in a .cpp file, so the .moc include at the end is needed.
class TestStatusBar : public QObject {
    Q_OBJECT
private slots:
    void layouts_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<bool>("stacked");
        // The letters are read by layouts(): with "e" the error label is the message label, with
        // "c" the comment label is too.
        QTest::addColumn<QString>("shared"); // labels serving two or three roles
        QTest::addColumn<bool>("hidden");
        QStringList const def{"STATUSBAR_COMMENT", "STATUSBAR_INFO", "STATUSBAR_INSERT"};
        QTest::newRow("default") << "" << def << false << "me" << false;
        QTest::newRow("panels2 takes the default") << "panels2" << def << false << "me" << false;
        // A hidden bar still expects the default set of labels, because the style hides the bar
        // without keeping it from being built.
        QTest::newRow("none hides") << "none" << def << false << "me" << true;
        QTest::newRow("0 hides") << "0" << def << false << "me" << true;
        QTest::newRow("lines1") << "lines1"
                                << QStringList{"STATUSBAR_COMMENT", "STATUSBAR_INFO", "STATUSBAR_INSERT"} << true
                                << "me" << false;
        QTest::newRow("lines3") << "lines3"
                                << QStringList{"STATUSBAR_ERROR", "STATUSBAR_INFO", "STATUSBAR_COMMENT",
                                               "STATUSBAR_INSERT"}
                                << true << "" << false;
        // Neither the list nor the letters name a comment, so layouts() expects a null
        // commentLabel(), as for lines6. For panels1 the list lacks it too, but the "c" makes the
        // message label serve comments.
        QTest::newRow("lines4 has no comment")
            << "lines4" << QStringList{"STATUSBAR_ERROR", "STATUSBAR_INFO", "STATUSBAR_INSERT"} << true << ""
            << false;
        QTest::newRow("lines6 in the bar itself")
            << "lines6" << QStringList{"STATUSBAR_INFO", "STATUSBAR_INSERT"} << false << "me" << false;
        QTest::newRow("panels1 one label") << "panels1" << QStringList{"STATUSBAR_INFO", "STATUSBAR_INSERT"}
                                           << false << "mec" << false;
        QTest::newRow("panels6") << "panels6"
                                 << QStringList{"STATUSBAR_COMMENT", "STATUSBAR_ERROR", "STATUSBAR_INFO",
                                                "STATUSBAR_INSERT"}
                                 << false << "" << false;
    }
    void layouts()
    {
        QFETCH(QString, type);
        QFETCH(QStringList, labels);
        QFETCH(bool, stacked);
        QFETCH(QString, shared);
        QFETCH(bool, hidden);
        // An empty type passes no style at all, so the default row covers an absent style and not
        // an empty value.
        Bar b(type.isEmpty() ? QStringList() : QStringList{"statusBarType=" + type});
        QStatusBar* qbar = b.bar->statusBar();
        QCOMPARE(qbar, b.window.statusBar());
        QCOMPARE(qbar->objectName(), QStringLiteral("w1_STATUSBAR"));
        QCOMPARE(labelNames(qbar), labels);
        QCOMPARE(bool(qbar->findChild<QWidget*>(QStringLiteral("w1_VBOX"))), stacked);
        QCOMPARE(b.bar->errorLabel() == b.bar->messageLabel(), shared.contains('e'));
        QCOMPARE(b.bar->commentLabel() && b.bar->commentLabel() == b.bar->messageLabel(), shared.contains('c'));
        QCOMPARE(b.bar->commentLabel() == nullptr, !labels.contains("STATUSBAR_COMMENT") && !shared.contains('c'));
        QCOMPARE(b.bar->insertLabel()->text(), QStringLiteral("OVR"));
        // The window is not shown in this test, so isVisible() would be false in each row;
        // isHidden() reads the bar's own state.
        QCOMPARE(qbar->isHidden(), hidden);
        for (QToolButton* button : {b.bar->messageButton(), b.bar->errorButton()})
            QVERIFY(button->isHidden());

        // Messages still reach a hidden bar's labels.
        b.bar->displayMessage(b.message(QStringLiteral("{text \"saved\"}")));
        QCOMPARE(b.bar->messageLabel()->text(), QStringLiteral("saved"));
    }

    void positions_data()
    {
        QTest::addColumn<QString>("position");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("button");
        QTest::newRow("whole text") << "" << "one\ntwo\nthree" << false;
        QTest::newRow("statustip: first line and arrow") << "statustip" << "one" << true;
        QTest::newRow("both: first line and arrow") << "both" << "one" << true;
        QTest::newRow("popup keeps the previous text") << "popup" << "before" << false;
    }
    void positions()
    {
        QFETCH(QString, position);
        QFETCH(QString, shown);
        QFETCH(bool, button);
        Bar b(position.isEmpty() ? QStringList() : QStringList{"messagePosition=" + position});
        // A child widget counts as visible only while its window is shown, and the arrow is
        // checked with isVisible().
        b.window.show();
        // The old text tells a label left alone from one that was rewritten: "popup" has to keep
        // "before".
        b.bar->messageLabel()->setText(QStringLiteral("before"));
        b.bar->displayMessage(b.message(QStringLiteral("{text \"one\ntwo\nthree\"}")));
        QCOMPARE(b.bar->messageLabel()->text(), shown);
        QCOMPARE(b.bar->messageButton()->isVisible(), button);
        // The tool tip repeats the shown part, "one" for "statustip", and not the whole text.
        if (position != QLatin1String("popup"))
            QCOMPARE(b.bar->messageLabel()->toolTip(), shown);
    }

    // The arrow opens the whole text in a box titled "Message"; a message's
    // own "position" style wins over the owner's.
    void arrowOpensWholeText()
    {
        // With the owner's "popup" alone the arrow would stay hidden, as positions() shows, so a
        // visible arrow proves that the message's own style was used.
        Bar b({"messagePosition=popup"});
        b.session.addStyle(QStringLiteral("Message"), {"position=statustip"});
        b.window.show();
        b.bar->displayMessage(b.message(QStringLiteral("{text \"one\ntwo\"}")));
        QVERIFY(b.bar->messageButton()->isVisible());
        QString title, text;
        // The click returns after the box has ended, so the handler has to be in place before it.
        // Its accept() ends the box, and the captured strings are compared afterwards.
        onNextMessageBox([&](WMessageBox* box) {
            title = box->getCaption();
            text = box->text();
            box->accept();
        });
        b.bar->messageButton()->click();
        QCOMPARE(title, QStringLiteral("Message"));
        QCOMPARE(text, QStringLiteral("one\ntwo"));
        QVERIFY(!b.bar->getMessageBox());
    }

    // An empty text clears the label to a blank with a transparent
    // background; the label's text() is then null.
    void emptyTextClears()
    {
        Bar b;
        b.bar->displayError(b.message(QStringLiteral("{text \"bad\"}{type \"error\"}")));
        QCOMPARE(b.bar->errorLabel()->text(), QStringLiteral("bad"));
        // This uses the default id 100 again, so it updates the node that showed "bad".
        b.bar->displayError(b.message(QStringLiteral("{text \"\"}")));
        QVERIFY(b.bar->errorLabel()->text().isNull());
        // The qualified call reads the text that QLabel draws, while the label's own text()
        // reports null for this blank.
        QCOMPARE(b.bar->errorLabel()->QLabel::text(), QStringLiteral(" "));
        QCOMPARE(b.bar->errorLabel()->palette().color(b.bar->errorLabel()->backgroundRole()).alpha(), 0);
    }

    // Colours: the message's pseudo-state styles, the runtime colour, and
    // reverse video; rich text only with textFormat "html".
    void messageColours()
    {
        Bar b;
        b.session.addStyle(QStringLiteral("Message:message"), {"textColor=#00ff00"});
        b.session.addStyle(QStringLiteral("Message:error"), {"textColor=#ff0000", "textFormat=html"});
        b.bar->displayMessage(b.message(QStringLiteral("{text \"m\"}")));
        // The default layout has one label for messages and errors, so this pointer serves both
        // kinds below.
        QLabel* label = b.bar->messageLabel();
        QCOMPARE(label->palette().color(label->foregroundRole()), QColor("#00ff00"));
        QCOMPARE(label->textFormat(), Qt::PlainText);
        b.bar->displayError(b.message(QStringLiteral("{text \"e\"}{type \"error\"}"), 101));
        QCOMPARE(label->palette().color(label->foregroundRole()), QColor("#ff0000"));
        QCOMPARE(label->textFormat(), Qt::RichText);
        b.bar->displayMessage(b.message(QStringLiteral("{text \"m\"}{color \"blue\"}{reverse \"1\"}"), 102));
        QCOMPARE(label->palette().color(label->backgroundRole()), QColor(WColor::translateBackColor("blue")));
    }

    // The comment pop-up is titled "Comment"; the comment label shows the
    // text as a status tip with its own arrow.
    void comment()
    {
        Bar b({"commentPosition=both"});
        b.window.show();
        b.bar->displayComment(QStringLiteral("first\nsecond"));
        QCOMPARE(b.bar->commentLabel()->text(), QStringLiteral("first"));
        QVERIFY(b.bar->commentButton()->isVisible());
        // Without the monitor the question interface opens a plain box.
        QMessageBox* popup = nullptr;
        // The pop-up may open after displayComment() has returned, so the event loop runs and the
        // search repeats until a visible box is found or the time is up.
        QTRY_VERIFY((popup = [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
                    return box;
            // A lambda's deduced return type has to be the same in each return statement, hence
            // the cast.
            return static_cast<QMessageBox*>(nullptr);
        }()));
        QCOMPARE(popup->windowTitle(), QStringLiteral("Comment"));
        QCOMPARE(popup->text(), QStringLiteral("first\nsecond"));
        popup->accept();
    }

    // The window goes while a status-tip box runs: the box ends, and the
    // status bar deletes itself once exec() returned.
    void destroyWhileBoxOpen()
    {
        // Set up by hand, because Bar would delete the bar itself and holds its window as a
        // member, which the handler below could not delete.
        TimedStyleSession session;
        session.addStyle(QStringLiteral("Window.main"), {"messagePosition=statustip"});
        auto* window = new QMainWindow;
        window->setObjectName(QStringLiteral("w1"));
        QPointer<StatusBar> bar = new StatusBar(true, &session.view, session.node(0), window);
        window->show();
        session.order(QStringLiteral("{an 0 Message 100 {{text \"a\nb\"}} {}}"));
        bar->displayMessage(Shared<NMessage>(session.node(100)));
        bool returnedTrue = false;
        QPointer<WMessageBox> seen;
        onNextMessageBox([&](WMessageBox* box) {
            seen = box;
            // The box still runs inside the button's click here, so the bar has to outlive its
            // window until that call has unwound.
            returnedTrue = bar->destroy();
            delete window;
        });
        bar->messageButton()->click();
        QVERIFY(returnedTrue);
        // The objects may be deleted from the event loop, so the pointers are polled until they
        // turn null.
        QTRY_VERIFY(!bar);
        QTRY_VERIFY(!seen);
    }

    void minimumSize()
    {
        StatusLabel label(nullptr, QStringLiteral("l"), false);
        label.setText(QString());
        QLabel m(QStringLiteral("M"));
        // An empty label asks for as much room as a label holding "M", so clearing the text does
        // not shrink its minimum.
        QCOMPARE(label.minimumSizeHint(), m.minimumSizeHint());
        QCOMPARE(label.compatRow(), 0);
        QVERIFY(label.text().isNull());
    }
};

ZEL_TEST(TestStatusBar);

} // namespace statusbar

#include "tst_statusbar.moc"
