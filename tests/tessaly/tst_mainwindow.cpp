/*
 * Drives the report viewer's main window from outside: reports arrive through a Streamer or from a
 * file, and the tests look at tabs, actions, labels and dialogs. The report manager is a single
 * instance shared by everything, so cleanup deletes it, along with the saved window state, between
 * tests. Modal dialogs are answered by a ModalAnswerer, which has to exist before the step that
 * opens the dialog. The last tests add a command interpreter on an in-memory channel and check
 * that closing a report there removes its tab first and ends the report afterwards.
 */
#include "tessaly/rwcommandinterpreter.h"
#include "tessaly/rwgotowidget.h"
#include "quirelle/report/rwreport.h"
#include "quirelle/report/rwreportmanager.h"
#include "quirelle/report/rwreportprintjob.h"
#include "quirelle/widgets/rwtabbedreportsvgwidget.h"
#include "tessaly/rwtessaly.h"
#include "tests/common/testrunner.h"
#include "tests/support/widgettestutil.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSettings>
#include <QTest>

using namespace WidgetTest;

// Q_INIT_RESOURCE declares the resource's loader in the namespace it is used
// in, and the loader is global.
inline void initTessalyResources()
{
    Q_INIT_RESOURCE(tessaly);
}

namespace mainwindow {
// The interpreter's channel in memory.
class MemoryChannel : public RWCommandInterpreterIODevice {
public:
    // Collects what the interpreter writes until the next command clears it.
    QByteArray output;
    void write(const QString& text) override { output += text.toLatin1(); }
    void write(const char* data, qint64 size) override { output.append(data, int(size)); }
    void write(const QByteArray& data) override { output += data; }
    void flush() override {}
    // Sends one line as if it had arrived from outside and returns the reply. This works because
    // the interpreter answers while the signal is being emitted, so the output is complete on
    // return.
    QByteArray command(const QByteArray& line)
    {
        output.clear();
        emit dataReceived(line + '\n');
        return output;
    }
};

// Builds the stream of a report with the given number of pages. With complete set to false the
// tail is left out, and the report then counts as still loading. The prolog carries processing
// instructions such as a print request.
QByteArray titled(const QByteArray& title, int pages, bool complete = true, const QByteArray& prolog = QByteArray())
{
    Stream s;
    s.title = title;
    s.prolog = prolog;
    QByteArray bytes = s.head();
    // Page ids count from 0, so the second page starts at the id page1.
    for (int i = 0; i < pages; ++i)
        bytes += Stream::page(i, halves("#ff0000", "#0000ff"));
    return complete ? bytes + Stream::tail() : bytes;
}

// Each slot creates its own window and expects to find neither reports nor a saved state from the
// slot before.
class TestMainWindow : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;

    static QString pageLabel(RWTessaly& w) { return w.getPageLabel()->text(); }

private slots:
    void initTestCase()
    {
        initTessalyResources();
        // Lets the pointer type travel in queued signals and in variants.
        qRegisterMetaType<RWReport*>();
    }
    // A window writes its state when it closes, so a leftover file would change what the next
    // window starts with.
    void init() { QFile::remove(RWTessaly::stateFilePath()); }
    void cleanup()
    {
        // Runs after the slot has returned, when a window held as a local variable is already
        // gone.
        RWReportManager::deleteInstance();
        QFile::remove(RWTessaly::stateFilePath());
    }

    void startsHiddenWithNothingToDo()
    {
        RWTessaly window;
        QVERIFY(!window.isVisible());
        QCOMPARE(window.windowTitle(), QStringLiteral("Solmar Report Viewer"));
        const Ui_UITessaly& ui = window.getUi();
        // Without a report none of these actions has anything to work on. The object name in the
        // message tells which one was enabled.
        for (QAction* a : {ui.printAction, ui.zoomInAction, ui.zoomOutAction, ui.firstPageAction, ui.lastPageAction,
                           ui.nextPageAction, ui.previousPageAction, ui.openURLAct})
            QVERIFY2(!a->isEnabled(), qPrintable(a->objectName()));
        QVERIFY(!window.getGoToWidget()->isEnabled());
        QCOMPARE(pageLabel(window), QString());
        QVERIFY(!window.getTabbedViewer()->isVisible());
        // The tool bars carry the icons of set 2 at the default resolution.
        QCOMPARE(ui.printAction->icon().availableSizes(), QList<QSize>{QSize(22, 22)});
        QCOMPARE(ui.nextPageAction->icon().availableSizes(), QList<QSize>{QSize(22, 22)});
    }

    void followsTheArrivingPages()
    {
        RWTessaly window;
        const Ui_UITessaly& ui = window.getUi();
        Streamer streamer;
        const QByteArray stream = titled("Three", 3);
        // Cutting just before the second page makes the first piece contain exactly one whole
        // page.
        const int second = stream.indexOf("<g id=\"page1\">");
        streamer.send(stream.left(second));
        QVERIFY(streamer.waitForPages(1));
        // The window shows itself when the first page arrives; the test never calls show.
        QVERIFY(window.isVisible());
        QVERIFY(window.isMaximized());
        QCOMPARE(window.getTabbedViewer()->count(), 1);
        QCOMPARE(window.windowTitle(), QStringLiteral("Three - Solmar Report Viewer"));
        QVERIFY(ui.printAction->isEnabled());
        QVERIFY(ui.zoomInAction->isEnabled());
        // The total counts the pages that have arrived so far, so it grows from 1 to 3 while the
        // stream continues.
        QCOMPARE(pageLabel(window), QStringLiteral("Page: 1 of 1"));
        QVERIFY(!ui.nextPageAction->isEnabled());

        streamer.send(stream.mid(second));
        QVERIFY(streamer.waitForPages(3));
        QCOMPARE(pageLabel(window), QStringLiteral("Page: 1 of 3"));
        // The new pages enable going forward without moving the view, which stays on page 1.
        QVERIFY(ui.nextPageAction->isEnabled());
        QVERIFY(ui.lastPageAction->isEnabled());
        QVERIFY(!ui.previousPageAction->isEnabled());

        // The page entry goes to a page; the position follows.
        auto* field = window.getGoToWidget()->findChild<QLineEdit*>();
        // The entry counts from 1 and the viewer from 0, so 3 leads to index 2.
        field->setText("3");
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(window.getViewer()->getCurrentPageIndex(), 2);
        QCOMPARE(pageLabel(window), QStringLiteral("Page: 3 of 3"));
        QVERIFY(!ui.nextPageAction->isEnabled());
        QVERIFY(ui.previousPageAction->isEnabled());
        ui.firstPageAction->trigger();
        QCOMPARE(pageLabel(window), QStringLiteral("Page: 1 of 3"));

        // Eleven steps are enough to reach the upper zoom limit, where the action turns itself
        // off.
        for (int i = 0; i < 11; ++i)
            ui.zoomInAction->trigger();
        QVERIFY(!ui.zoomInAction->isEnabled());
        QVERIFY(ui.zoomOutAction->isEnabled());

        // The last tab closed: nothing to print or zoom.
        ui.closeReportAction->trigger();
        QCOMPARE(window.getTabbedViewer()->count(), 0);
        QVERIFY(!ui.printAction->isEnabled());
        QVERIFY(!ui.zoomOutAction->isEnabled());
        QCOMPARE(pageLabel(window), QString());
    }

    void silentPrintingShowsNoReport_data()
    {
        QTest::addColumn<QByteArray>("instruction");
        QTest::addColumn<QString>("dialog");
        // An instruction in the prolog asks for printing. The first row answers the print dialog
        // with a rejection; the second expects a message box because there is no printer to use.
        QTest::newRow("print dialog, rejected") << QByteArray("<?ShowPrintDialog?>\n") << "QPrintDialog";
        QTest::newRow("default printer") << QByteArray("<?PrintOnDefaultPrinter?>\n") << "QMessageBox";
    }
    void silentPrintingShowsNoReport()
    {
        QFETCH(QByteArray, instruction);
        QFETCH(QString, dialog);
        RWTessaly window;
        QString error;
        const QString file = writeFile(m_dir, "silent.svg", titled("Silent", 2, true, instruction));
        // On a system with a default printer the message box would not be the outcome, so the
        // second row cannot be checked there.
        if (dialog == "QMessageBox" && !QPrinterInfo::defaultPrinter().isNull())
            QSKIP("this system has a default printer");
        // Has to be in place before loadReport, because the dialog opens and is answered within
        // that call.
        ModalAnswerer answerer;
        QVERIFY(RWReportManager::getInstance()->loadReport(file, error, true));
        QVERIFY(answerer.asked);
        QCOMPARE(answerer.dialogClass, dialog);
        QCOMPARE(window.getTabbedViewer()->count(), 0);
        QVERIFY(!window.isVisible());
        // Nothing prints it and nothing shows it: it ends.
        QTRY_VERIFY(RWReportManager::getInstance()->getReports().isEmpty());
    }

    void loadErrors_data()
    {
        QTest::addColumn<QByteArray>("prolog");
        QTest::addColumn<QString>("dialog");
        // An exception described in the stream gets a dialog of its own; other load errors use a
        // plain message box.
        QTest::newRow("remote exception") << QByteArray("<?Exception className='E' message='boom' stackTrace='at x'?>\n")
                                          << "RWLoadErrorDialog";
        QTest::newRow("plain error") << QByteArray() << "QMessageBox";
    }
    void loadErrors()
    {
        QFETCH(QByteArray, prolog);
        QFETCH(QString, dialog);
        RWTessaly window;
        Streamer streamer;
        // The stream stops inside its second page, so closing the connection leaves an incomplete
        // document.
        streamer.send(titled("Broken", 1, false, prolog) + "<g id=\"page1\">");
        QVERIFY(streamer.waitForPages(1));
        // Created before the connection closes, since closing is what leads to the error. The
        // dialog appears later, from the event loop, so the check has to wait for it.
        ModalAnswerer answerer;
        streamer.close();
        QTRY_VERIFY(answerer.asked);
        QCOMPARE(answerer.dialogClass, dialog);
        QCOMPARE(answerer.askedTitle, QStringLiteral("Load Error"));
        // Only the plain box has a fixed text here; for an exception the class of the dialog is
        // what counts.
        if (dialog == "QMessageBox")
            QCOMPARE(answerer.askedText, QStringLiteral("Premature end of file"));
        // The tab stays.
        QCOMPARE(window.getTabbedViewer()->count(), 1);
    }

    void closingAsksWhileReportsLoad()
    {
        auto* window = new RWTessaly;
        Streamer first;
        // Sent without its tail, so the report stays in the loading list and closing has to ask.
        first.send(titled("Slow", 1, false));
        QVERIFY(first.waitForPages(1));
        {
            // The braces give each question its own answerer, with the label of the button to
            // press. After Cancel the window and its tab must be unchanged.
            ModalAnswerer answerer("Cancel");
            QVERIFY(!window->close());
            QCOMPARE(answerer.askedText, QStringLiteral("Report \"Slow\" is not complete\nAre you sure you want to quit?"));
            QVERIFY(window->isVisible());
            QCOMPARE(window->getTabbedViewer()->count(), 1);
        }
        Streamer second;
        second.send(titled("Slower", 1, false));
        // The second report is awaited in the loading list, because from two reports on the
        // question gives their number instead of a title.
        QTRY_COMPARE(RWReportManager::getInstance()->getLoadingReports().size(), 2);
        {
            ModalAnswerer answerer("Cancel");
            // Asks the same question as close() without closing the window.
            QVERIFY(!window->canClose());
            QCOMPARE(answerer.askedText,
                     QStringLiteral("There are 2 running jobs that will be canceled.\nAre you sure you want to quit?"));
        }
        {
            ModalAnswerer answerer("&Yes");
            // Agreeing closes the window and removes the tabs of both unfinished reports.
            QVERIFY(window->close());
            QVERIFY(answerer.asked);
        }
        QCOMPARE(window->getTabbedViewer()->count(), 0);
        delete window;
    }

    void remembersItsWindowState()
    {
        {
            // The inner block destroys this window before the file is read, so what is checked is
            // what closing has saved.
            RWTessaly window;
            QVERIFY(window.getShowMaximized());
            window.showNormal();
            QVERIFY(window.close());
        }
        QSettings state(RWTessaly::stateFilePath(), QSettings::IniFormat);
        QCOMPARE(state.value("isMaximize").toBool(), false);
        QVERIFY(state.contains("geometry"));
        QVERIFY(state.contains("windowState"));
        // A new window takes up the saved state: it no longer wants to be maximized, which was the
        // default for the first one.
        RWTessaly again;
        QVERIFY(!again.getShowMaximized());
    }

    void interpreterCloseLetsTheViewerGoFirst()
    {
        RWTessaly window;
        auto* channel = new MemoryChannel;
        RWCommandInterpreter interpreter(channel);
        // The test makes this connection itself. Through it the window drops its tab while the
        // interpreter is still handling the close command.
        connect(&interpreter, &RWCommandInterpreter::closingReport, &window, &RWTessaly::onInterpreterClosingReport);
        Streamer streamer;
        streamer.send(titled("Shown", 2));
        RWReport* report = streamer.waitForPages(2);
        QVERIFY(report);
        // Becomes null when the report is deleted, so the test can tell whether it still exists
        // without touching it.
        QPointer<RWReport> guard(report);
        QCOMPARE(window.getTabbedViewer()->count(), 1);

        // It prints: after "close" it lives on for its print job, out of the
        // interpreter's reach.
        auto* printer = new QPrinter(QPrinter::HighResolution);
        // Writing to a PDF file means that no printer is needed.
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(m_dir.filePath("close.pdf"));
        RWReportPrintJob* job = report->createPrintJob(printer, 0, INT_MAX);
        // The report can be asked for its name without being selected first. A line with "$" ends
        // each reply.
        QCOMPARE(channel->command("getReportName"), QByteArray("Shown\n$\n"));
        QCOMPARE(channel->command("close"), QByteArray("$\n"));
        QCOMPARE(window.getTabbedViewer()->count(), 0);
        // Gives pending events a chance to run, so that the check of guard means more than that
        // nothing has happened yet.
        QCoreApplication::processEvents();
        QVERIFY(guard);
        QCOMPARE(channel->command("list"), QByteArray("$\n"));
        // Selecting an unknown name is accepted without an error. It shows only at the next
        // command that needs the report.
        QCOMPARE(channel->command("select Shown"), QByteArray("$\n"));
        QCOMPARE(channel->command("getNumberOfPages"), QByteArray("ERROR: failed to find report Shown\n$\n"));
        // The job was the last thing keeping the report alive, so the report goes away soon after
        // it is cancelled.
        job->cancel();
        QTRY_VERIFY(guard.isNull());
    }

    void interpreterCloseWithoutPrinting()
    {
        RWTessaly window;
        auto* channel = new MemoryChannel;
        RWCommandInterpreter interpreter(channel);
        connect(&interpreter, &RWCommandInterpreter::closingReport, &window, &RWTessaly::onInterpreterClosingReport);
        Streamer streamer;
        // The report is still loading and nothing prints it, so closing it also has to end the
        // connection to its sender.
        streamer.send(titled("Gone", 1, false));
        QPointer<RWReport> guard(streamer.waitForPages(1));
        QVERIFY(guard);
        // Two lines in one block: each runs once.
        channel->output.clear();
        // Bypasses command() to deliver both lines at once. The two "$" show that each was
        // answered, and the empty list that the report was already out of reach.
        emit channel->dataReceived("close\nlist\n");
        QCOMPARE(channel->output, QByteArray("$\n$\n"));
        QCOMPARE(window.getTabbedViewer()->count(), 0);
        // The tab is gone at once, but the report itself is deleted later, so this has to wait.
        QTRY_VERIFY(guard.isNull());
        // The sender learns that the report was closed.
        QTRY_VERIFY(streamer.socket().bytesAvailable() > 0 || streamer.socket().waitForReadyRead(50));
        QCOMPARE(streamer.socket().readAll(), QByteArray("CLOSE\n"));
    }
};

ZEL_TEST(TestMainWindow);

} // namespace mainwindow

#include "tst_mainwindow.moc"
