/*
 * Tests the one queue through which the monitor shows its message boxes and modal dialogs.
 * Scheduled boxes and questions wait in it and are answered from the event loop, through a
 * receiver's slot, the executed signal or a callback, while showMessage and execDialog block their
 * caller until the box has ended. Unless a test removes it, ZEL_MESSAGEBOX_ANSWER answers the
 * boxes, so no user is needed. The variable belongs to the whole process, so a test that changes
 * it has to put it back. The last test reads the program's sources and looks for dialogs run
 * outside the queue.
 */
#include "exe-monitor/monitor/messageboxmanager.h"
#include "controller/http/guinetworkmanager.h"
#include "controller/http/networkauthentication.h"
#include "controller/http/pkcs12context.h"
#include "exe-monitor/config/httpshortcut.h"
#include "exe-monitor/foundation/questionbox.h"
#include "tests/support/monitortestenv.h"
#include "tests/common/testrunner.h"
#include "tests/common/testutil.h"

#include <QAbstractButton>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>

// A receiver of the queue's answers, as the monitor's parts are.
class AnswerReceiver : public QObject {
    Q_OBJECT
public:
    QList<int> ids;
public slots:
    void on_MessageBoxManager_executed(int id, QMessageBox::StandardButton) { ids << id; }
};

// Boxes are answered automatically in this area; some cases need a box that
// stays open until the test ends it.
class ManualAnswers {
public:
    // Has to live as long as the box it is meant for. Without the variable nothing presses a
    // button, so the test itself must end the box, by a closing time or through its window.
    ManualAnswers() : m_saved(qgetenv("ZEL_MESSAGEBOX_ANSWER")) { qunsetenv("ZEL_MESSAGEBOX_ANSWER"); }
    ~ManualAnswers() { qputenv("ZEL_MESSAGEBOX_ANSWER", m_saved); }

private:
    QByteArray m_saved;
};

class TestMessageBoxes : public QObject {
    Q_OBJECT
private:
    MessageBoxManager* manager = MessageBoxManager::getInstance();

private slots:
    void queuedInOrderWithIncreasingIds()
    {
        AnswerReceiver receiver;
        QSignalSpy executed(manager, &MessageBoxManager::executed);
        const int first = manager->scheduleInformationBox("t", "one", nullptr, QMessageBox::Ok, QMessageBox::NoButton,
                                                          &receiver);
        const int second = manager->scheduleWarningBox("t", "two", nullptr, QMessageBox::Yes | QMessageBox::No,
                                                       QMessageBox::No, &receiver);
        const int third = manager->scheduleCriticalBox("t", "three", nullptr, QMessageBox::Ok, QMessageBox::NoButton,
                                                       &receiver);
        QCOMPARE(second, first + 1);
        QCOMPARE(third, first + 2);
        QTRY_COMPARE(receiver.ids, (QList<int>{first, second, third}));
        QCOMPARE(executed.count(), 3);
        // The automatic answer takes the default button.
        QCOMPARE(executed.at(1).at(1).value<QMessageBox::StandardButton>(), QMessageBox::No);
        QCOMPARE(manager->pendingCount(), 0);
    }

    void everyReceiverGetsEveryAnswer()
    {
        AnswerReceiver a, b;
        // Passing a receiver does not limit the answers to its own box: a gets forB too, and b
        // gets forA. A receiver has to compare the id with the one its schedule call returned.
        const int forA = manager->scheduleInformationBox("t", "a", nullptr, QMessageBox::Ok, QMessageBox::NoButton, &a);
        const int forB = manager->scheduleInformationBox("t", "b", nullptr, QMessageBox::Ok, QMessageBox::NoButton, &b);
        QTRY_COMPARE(b.ids, (QList<int>{forA, forB}));
        QCOMPARE(a.ids, b.ids);
    }

    void receiverGoneBeforeTheAnswer()
    {
        QSignalSpy executed(manager, &MessageBoxManager::executed);
        auto* receiver = new AnswerReceiver;
        manager->scheduleInformationBox("t", "x", nullptr, QMessageBox::Ok, QMessageBox::NoButton, receiver);
        // Deleted before the event loop runs, so the box is still pending. The queue has to drop
        // it without showing it, which brings pendingCount to 0 with no executed signal.
        delete receiver;
        QTRY_COMPARE(manager->pendingCount(), 0);
        // The box must not run: time for a late one.
        QTest::qWait(50);
        QCOMPARE(executed.count(), 0);
    }

    void autoCloseTime()
    {
        ManualAnswers manual;
        QElapsedTimer clock;
        clock.start();
        // The 400 is the time in milliseconds after which the box closes itself. No button was
        // pressed, so the answer is NoButton; the 350 below leaves 50 ms for timer tolerance.
        const int answer = manager->showMessage("t", "closes itself", nullptr, QMessageBox::Information,
                                                QMessageBox::Ok, QMessageBox::NoButton, 400);
        QVERIFY(clock.elapsed() >= 350);
        QCOMPARE(answer, int(QMessageBox::NoButton));
    }

    void boxEndsWithItsWindow()
    {
        ManualAnswers manual;
        auto* window = new QWidget;
        // The box builds its object name from this one: Orders gives Orders_MessageBox.
        window->setObjectName(QStringLiteral("Orders"));
        QMessageBox* seen = nullptr;
        // showMessage blocks further down, so this timer fires while the box is open. Deleting the
        // window there ends the box, and the call returns -1, which stands for no button at all.
        QTimer::singleShot(100, [&] {
            seen = manager->getTopLevelMessageBox(window);
            delete window;
        });
        QCOMPARE(manager->showMessage("t", "x", window, QMessageBox::Warning), -1);
        QVERIFY(seen);
        QCOMPARE(seen ? seen->objectName() : QString(), QStringLiteral("Orders_MessageBox"));
        QWidget other;
        QVERIFY(!manager->getTopLevelMessageBox(&other));
    }

    // The questions of the lower layers queue behind the scheduled boxes and
    // get their answer through their callback, unless their context is gone.
    void questionsQueueAndAnswerThroughTheirContext()
    {
        AnswerReceiver receiver;
        QObject context;
        auto* gone = new QObject;
        QList<int> answers;
        // Stays -1 if the callback does not run. A 1 at the end shows that the scheduled box had
        // its answer before the question did.
        int answeredBefore = -1;
        const int scheduled = manager->scheduleInformationBox("t", "scheduled", nullptr, QMessageBox::Ok,
                                                              QMessageBox::NoButton, &receiver);
        QuestionBox::Question question;
        question.title = QStringLiteral("t");
        question.text = QStringLiteral("question");
        question.buttons = QMessageBox::Yes | QMessageBox::No;
        question.defaultButton = QMessageBox::No;
        manager->ask(question, &context, [&](QMessageBox::StandardButton button) {
            answeredBefore = receiver.ids.size();
            answers << int(button);
        });
        manager->ask(question, gone, [&](QMessageBox::StandardButton button) { answers << int(button); });
        // Both questions are still queued here. The one whose context is deleted has to leave the
        // queue without calling its lambda, so answers ends with one No and not two.
        delete gone;
        QTRY_COMPARE(manager->pendingCount(), 0);
        QTRY_COMPARE(answers, QList<int>{int(QMessageBox::No)});
        QCOMPARE(receiver.ids, QList<int>{scheduled});
        QCOMPARE(answeredBefore, 1);
        // No second answer may come: time for a late one.
        QTest::qWait(50);
        QCOMPARE(answers.size(), 1);
    }

    // Texts of runtimes and shortcut files are shown as written: markup
    // could hide what the user is asked about.
    void boxesShowPlainText()
    {
        ManualAnswers manual;
        auto* window = new QWidget;
        QString shown;
        // Starts as the wrong format, so the check at the end fails if the timer finds no box.
        Qt::TextFormat format = Qt::RichText;
        QTimer::singleShot(100, [&] {
            if (QMessageBox* box = manager->getTopLevelMessageBox(window)) {
                shown = box->text();
                format = box->textFormat();
            }
            // Stands outside the if, because showMessage returns only when the box ends and nobody
            // presses a button here.
            delete window;
        });
        manager->showMessage("t", "<b>rm -rf ~</b>", window, QMessageBox::Warning);
        QCOMPARE(shown, QStringLiteral("<b>rm -rf ~</b>"));
        QCOMPARE(format, Qt::PlainText);
    }

    void boxOfItsOwnButtonsThroughExecDialog_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("clicked");
        QTest::newRow("its own button by text") << QByteArray("Overwrite") << "Overwrite";
        QTest::newRow("a standard button by name") << QByteArray("Cancel") << "Cancel";
        // The default button is &Merge; the expected text has no ampersand, since the shortcut
        // mark is stripped before the comparison.
        QTest::newRow("default") << QByteArray("default") << "Merge";
    }

    // A scripted run answers a box of buttons of its own like any box, and
    // never takes it as accepted with no button pressed.
    void boxOfItsOwnButtonsThroughExecDialog()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, clicked);
        const QByteArray saved = qgetenv("ZEL_MESSAGEBOX_ANSWER");
        qputenv("ZEL_MESSAGEBOX_ANSWER", answer);
        QMessageBox box(QMessageBox::Question, "t", "merge?", QMessageBox::Cancel);
        box.setDefaultButton(box.addButton("&Merge", QMessageBox::YesRole));
        box.addButton("Overwrite", QMessageBox::YesRole);
        manager->execDialog(&box);
        qputenv("ZEL_MESSAGEBOX_ANSWER", saved);
        // Both added buttons have the same role, so only the clicked button itself tells Merge
        // from Overwrite. It would be null if the box had ended with no button pressed.
        QVERIFY(box.clickedButton());
        QCOMPARE(box.clickedButton()->text().remove(QLatin1Char('&')), clicked);
    }

    void otherThreadsNeverBlock()
    {
        AnswerReceiver receiver;
        int scheduled = 0, shown = 0;
        QThread* worker = QThread::create([&] {
            scheduled = manager->scheduleWarningBox("t", "from a worker", nullptr, QMessageBox::Ok,
                                                    QMessageBox::NoButton, &receiver);
            shown = manager->showWarningBox("t", "asked at once from a worker");
        });
        worker->start();
        // The main thread waits here without running its event loop. If a call in the worker
        // waited for the main thread to show a box, neither would move on and the 5000 ms would
        // run out. So the direct question gives -1, and the scheduled box is answered only later,
        // when QTRY_VERIFY runs the loop.
        QVERIFY(worker->wait(5000));
        delete worker;
        QCOMPARE(shown, -1);
        QTRY_VERIFY(receiver.ids.contains(scheduled));
        QTRY_COMPARE(manager->pendingCount(), 0);
    }

    // The dialogs of the layers below (the certificate key's password box,
    // the HTTP login box) go through the queue, so a scripted run answers
    // them as well.
    void dialogsOfTheLayersBelowAreAnswered_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("default") << QByteArray("default") << true;
        QTest::newRow("Ok") << QByteArray("Ok") << true;
        QTest::newRow("Cancel") << QByteArray("Cancel") << false;
        QTest::newRow("No") << QByteArray("No") << false;
    }
    void dialogsOfTheLayersBelowAreAnswered()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, accepted);
        const QByteArray saved = qgetenv("ZEL_MESSAGEBOX_ANSWER");
        qputenv("ZEL_MESSAGEBOX_ANSWER", answer);
        // The lower layers ask through QuestionBox, which reaches the manager only by this
        // setting. It is set to null again before the checks, as a failing one leaves the test
        // early.
        QuestionBox::setAsker(manager);
        HTTPShortcut shortcut;
        shortcut.setOption(AuthenticatedShortcut::KeepPassword, false);
        const QString password = PKCS12Context::askPassword(shortcut, QStringLiteral("scripted-key"));
        // The HTTP login box of a server that asks for a login.
        GUINetworkManager relay;
        NetworkAuthentication login(QUrl(QStringLiteral("http://alice@127.0.0.1:9/app")));
        login.m_ChallengeText = "Basic realm=\"zel\"";
        relay.loginBoxRequested(shortcut, &login);
        QuestionBox::setAsker(nullptr);
        qputenv("ZEL_MESSAGEBOX_ANSWER", saved);
        // A null password means the box was refused; one accepted with nothing typed still gives a
        // string that is not null.
        QCOMPARE(!password.isNull(), accepted);
        QCOMPARE(login.m_State, accepted ? NetworkAuthentication::AUTHENTICATION_STATE_ENTERED
                                         : NetworkAuthentication::AUTHENTICATION_STATE_CANCELLED);
        if (accepted)
            QCOMPARE(login.m_Url.userName(), QStringLiteral("alice"));
    }

    // Every modal dialog of the program runs through the one queue: the
    // sources hold no other exec() of a dialog. What else runs exec() is an
    // event loop, named below with its reason.
    void noDialogOutsideTheQueue()
    {
        struct Allowed {
            const char* file; // the file's name: folders may move
            // What stands before exec(): a variable's name, a class with its colons, or nothing
            // for a plain call.
            const char* receiver;
            const char* reason;
        };
        static const Allowed allowed[] = {
            {"messageboxmanager.cpp", "box", "the queue shows its boxes"},
            {"messageboxmanager.cpp", "dialog", "the queue runs the dialogs"},
            {"questionbox.cpp", "dialog", "the queue's seam, before the monitor exists"},
            {"questionbox.cpp", "loop", "event loop"},
            {"zelterminal.cpp", "loop", "event loop"},
            {"main.cpp", "app", "the application's loop"},
            {"connectionbackendthread.cpp", "", "a thread's loop"},
            {"networkworkerthread.cpp", "", "a thread's loop"},
            {"networkmanager.cpp", "", "a thread's loop"},
            {"spelldictionaryloader.cpp", "", "a thread's loop"},
            {"fwebcontainer.cpp", "loop", "event loop"},
            // The view layer's own boxes, left to its owners.
            {"nmenuchoices.cpp", "box", "view layer"},
            {"statusbar.cpp", "box", "view layer"},
            {"wmessagebox.cpp", "QDialog::", "view layer"},
        };
        // The first group takes the name before a dot or an arrow, the second a class with its
        // colons. So box->exec() gives box, QDialog::exec() gives QDialog::, and a plain exec() or
        // one behind another call, as in f()->exec(), gives an empty receiver.
        static const QRegularExpression call(QStringLiteral("(?:(\\w+)\\s*(?:\\.|->)|(\\w+::)|\\b)exec\\(\\)"));
        // Lines with int exec() or int Name::exec() declare or define the method and do not call
        // it.
        static const QRegularExpression declaration(QStringLiteral("\\bint\\s+(\\w+::)?exec\\(\\)"));
        QStringList found;
        for (const char* folder : {"exe-monitor", "controller", "terminalconf", "view"}) {
            QDirIterator it(TestUtil::sourceDir() + QLatin1Char('/') + QLatin1String(folder), {"*.cpp", "*.h"}, QDir::Files,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                QFile file(it.next());
                QVERIFY(file.open(QIODevice::ReadOnly));
                const QString name = QFileInfo(file.fileName()).fileName();
                int number = 0;
                for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
                    ++number;
                    // Cut at the first double slash, so a line comment that mentions exec() is not
                    // taken for a call.
                    const QString code = line.section(QLatin1String("//"), 0, 0);
                    if (declaration.match(code).hasMatch())
                        continue;
                    auto matches = call.globalMatch(code);
                    while (matches.hasNext()) {
                        const auto match = matches.next();
                        // At most one of the two groups has matched, so the sum is that one or
                        // empty.
                        const QString receiver = match.captured(1) + match.captured(2);
                        bool ok = false;
                        // File and receiver have to fit in the same entry: box is allowed in
                        // statusbar.cpp, but box.exec() in main.cpp would be reported.
                        for (const Allowed& a : allowed)
                            ok = ok || (name == QLatin1String(a.file) && receiver == QLatin1String(a.receiver));
                        if (!ok)
                            found << QStringLiteral("%1:%2: %3").arg(file.fileName()).arg(number).arg(line.trimmed());
                    }
                }
            }
        }
        // The findings of all folders are gathered first, so one run names every place with its
        // line.
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    }
};

ZEL_TEST(TestMessageBoxes);
#include "tst_messageboxes.moc"
