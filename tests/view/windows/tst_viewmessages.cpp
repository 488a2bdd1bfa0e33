#include "exe-monitor/foundation/questionbox.h"
#include "tests/common/testrunner.h"
#include "tests/support/recordingasker.h"
#include "tests/view/messagefixture.h"
#include "view/windows/nmessage.h"
#include "view/windows/nwindow.h"
#include "view/windows/statusbar.h"

#include <QSignalSpy>
#include <QTest>

namespace viewmessages {

// A program with two modern windows, the second current, rendered after
// every batch as a live session renders.
struct Program : TimedStyleSession {
    RecordingAsker boxes;
    explicit Program(QStringList const& windowStyle = QStringList())
    {
        if (!windowStyle.isEmpty())
            addStyle(QStringLiteral("Window"), windowStyle);
        batch(QStringLiteral("{an 0 Window 10 {{name \"first\"}} {}}{an 0 Window 20 {{name \"second\"}} {}}"
                             "{un 0 {{currentWindow \"20\"}}}"));
    }
    void batch(QString const& commands)
    {
        QVERIFY(order(commands));
        view.updateGraphicalView();
    }
    StatusLabel* info(int window) const
    {
        auto* node = static_cast<NWindow*>(this->node(window).node());
        return node->getStatusBar() ? node->getStatusBar()->messageLabel() : nullptr;
    }
};

class TestViewMessages : public QObject {
    Q_OBJECT
private slots:
    // A message shows in its own window, else in the current one; updated
    // twice in one batch it is shown once; when it goes, its text goes.
    void shownOncePerBatchAndCleared()
    {
        Program p({"messagePosition=both"});
        QVERIFY(p.info(10) && p.info(20));
        p.batch(QStringLiteral("{an 10 Message 11 {{text \"a\"}} {}}{un 11 {{text \"b\"}}}{un 11 {{text \"Saved\"}}}"
                               "{an 0 Message 30 {{text \"Hello\"}} {}}"));
        QCOMPARE(p.info(10)->text(), QStringLiteral("Saved"));
        QCOMPARE(p.info(20)->text(), QStringLiteral("Hello"));
        QCOMPARE(p.boxes.asked.size(), 2);
        QCOMPARE(p.boxes.asked.at(0).title, QStringLiteral("Message"));
        QCOMPARE(p.boxes.asked.at(0).icon, QMessageBox::Information);

        p.batch(QStringLiteral("{rn 11}"));
        QVERIFY(p.info(10)->text().isNull());
        QCOMPARE(p.info(20)->text(), QStringLiteral("Hello"));
        QCOMPARE(p.boxes.asked.size(), 2);
    }

    // Created and removed in one batch: never displayed, nothing cleared.
    void createdAndRemovedInOneBatch()
    {
        Program p;
        p.info(20)->setText(QStringLiteral("before"));
        p.batch(QStringLiteral("{an 0 Message 30 {{text \"gone\"}} {}}{rn 30}"));
        QCOMPARE(p.info(20)->text(), QStringLiteral("before"));
        QVERIFY(p.view.getMessageQueue().isEmpty());
    }

    // A displayed message that goes while the program ends leaves the
    // window alone.
    void removedWhileClosing()
    {
        Program p;
        p.batch(QStringLiteral("{an 0 Message 30 {{type \"error\"}{text \"Bad\"}} {}}"));
        QCOMPARE(p.info(20)->text(), QStringLiteral("Bad"));
        p.view.setClosing(true);
        p.batch(QStringLiteral("{rn 30}"));
        QCOMPARE(p.info(20)->text(), QStringLiteral("Bad"));
    }

    // An error with text beeps once per display, unless ZELNOBEEP is set; a
    // pop-up error is a warning box titled "Error message" and leaves the
    // status bar alone.
    void errors_data()
    {
        QTest::addColumn<QString>("position");
        QTest::addColumn<bool>("noBeep");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("beeps");
        QTest::addColumn<bool>("box");
        QTest::addColumn<bool>("inBar");
        QTest::newRow("status bar") << "" << false << "Bad" << 1 << false << true;
        QTest::newRow("ZELNOBEEP") << "" << true << "Bad" << 0 << false << true;
        QTest::newRow("empty text") << "" << false << "" << 0 << false << true;
        QTest::newRow("popup") << "popup" << false << "Bad" << 1 << true << false;
        QTest::newRow("both") << "both" << false << "Bad" << 1 << true << true;
    }
    void errors()
    {
        QFETCH(QString, position);
        QFETCH(bool, noBeep);
        QFETCH(QString, text);
        QFETCH(int, beeps);
        QFETCH(bool, box);
        QFETCH(bool, inBar);
        if (noBeep)
            qputenv("ZELNOBEEP", "1");
        Program p(position.isEmpty() ? QStringList() : QStringList{"errorMessagePosition=" + position});
        p.info(20)->setText(QStringLiteral("before"));
        QSignalSpy beeped(&p.view, &View::errorBeeped);
        p.batch(QStringLiteral("{an 0 Message 30 {{type \"error\"}{text \"%1\"}} {}}").arg(text));
        QCOMPARE(beeped.count(), beeps);
        QCOMPARE(p.boxes.asked.size(), box ? 1 : 0);
        if (box) {
            QCOMPARE(p.boxes.asked.at(0).title, QStringLiteral("Error message"));
            QCOMPARE(p.boxes.asked.at(0).icon, QMessageBox::Warning);
            QCOMPARE(p.boxes.asked.at(0).text, text);
        }
        QCOMPARE(p.info(20)->text(), inBar ? (text.isEmpty() ? QString() : text) : QStringLiteral("before"));
        // Displayed again after every update.
        p.batch(QStringLiteral("{un 30 {{text \"%1\"}}}").arg(text));
        QCOMPARE(beeped.count(), 2 * beeps);
        qunsetenv("ZELNOBEEP");
    }
    // The current window's status bar shows the field's comment, and its
    // "OVR" is enabled only in overwrite mode.
    void commentAndInsertMode()
    {
        Program p;
        StatusBar* bar = p.view.getStatusBar();
        QVERIFY(bar);
        QCOMPARE(bar, static_cast<NWindow*>(p.node(20).node())->getStatusBar());
        p.view.displayComment(p.node(20), QStringLiteral("Customer number"));
        QCOMPARE(bar->commentLabel()->text(), QStringLiteral("Customer number"));
        p.view.setInsertMode(false);
        QVERIFY(bar->insertLabel()->isEnabled());
        p.view.setInsertMode(true);
        QVERIFY(!bar->insertLabel()->isEnabled());
    }
};

ZEL_TEST(TestViewMessages);

} // namespace viewmessages

#include "tst_viewmessages.moc"
