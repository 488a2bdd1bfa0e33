// The Debug page: recording and replaying protocol logs with real files,
// and the console's categories, verbosity and web component switch.

#include "controller/session/cfeaui.h"
#include "exe-monitor/config/settingsmanager.h"
#include "exe-monitor/monitor/monitor.h"
#include "exe-monitor/window/zel.h"
#include "tests/common/testrunner.h"
#include "tests/support/modalanswer.h"
#include "tests/exe-monitor/window/windowfixture.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <QTimer>

#include <functional>
#include <memory>

namespace debugpage {

const QString Hello =
    QStringLiteral("meta Connection{{encoding \"UTF-8\"}{protocolVersion \"102\"}{interfaceVersion \"110\"}}");

QString stored(const QString& key)
{
    SettingsManager::getInstance()->sync();
    QSettings file(SettingsManager::getInstance()->fileName(), QSettings::IniFormat);
    return file.value(QStringLiteral("ZEL/Monitor/") + key, QStringLiteral("<none>")).toString();
}

class TestDebugPage : public QObject {
    Q_OBJECT

    std::unique_ptr<WindowEnvironment> m_Environment;
    std::unique_ptr<ZEL> m_Window;
    Monitor* m_Monitor = Monitor::getInstance();
    QList<CFEAui*> m_EarlierSessions;

private slots:
    void initTestCase() { m_EarlierSessions = CFEAui::getSessions(); }
    void cleanupTestCase()
    {
        for (CFEAui* session : CFEAui::getSessions()) {
            if (!m_EarlierSessions.contains(session))
                delete session;
        }
    }
    void init()
    {
        m_Environment.reset(new WindowEnvironment);
        m_Monitor->setDebug(true);
        m_Window.reset(new ZEL);
    }
    void cleanup()
    {
        m_Monitor->loggingStop();
        if (m_Monitor->isLogRecording())
            m_Monitor->loggingRecord(QString(), false);
        m_Monitor->setLogTimeOut(-1);
        m_Window.reset();
        SettingsManager::getInstance()->remove(QStringLiteral("Monitor"));
        m_Environment.reset();
        m_Monitor->loadConfigurationAndSettings();
    }

    // Record into a path without ".log": the file gets the ending, takes the
    // session's lines, and plays back to the runtime orders it holds.
    void recordThenReplay()
    {
        ZEL& w = *m_Window;
        const QString base = m_Environment->path(QStringLiteral("session"));
        w.m_LoggingLineEdit->setText(base);
        QVERIFY(w.m_LoggingRecordPushButton->isEnabled());
        w.m_LoggingRecordPushButton->click();
        const QString file = base + QStringLiteral(".log");
        QCOMPARE(w.m_LoggingLineEdit->text(), file);
        QVERIFY(m_Monitor->isLogRecording());
        QVERIFY(w.m_LoggingRecordPushButton->isChecked());
        const QList<QWidget*> running = {w.m_LoggingPausePushButton, w.m_LoggingStopPushButton,
                                         w.m_LoggingProgressBar};
        for (QWidget* on : running)
            QVERIFY(on->isEnabled());
        const QList<QWidget*> idle = {w.m_LoggingPlayPushButton, w.m_LoggingLineEdit, w.m_LoggingNewPushButton,
                                      w.m_LoggingOpenPushButton};
        for (QWidget* off : idle)
            QVERIFY(!off->isEnabled());

        m_Monitor->writeLog(LogMessage::Comment, LogMessage::Important, QStringLiteral("NEW"), QStringLiteral("5"));
        m_Monitor->writeLog(LogMessage::Runtime, LogMessage::Important, Hello, QStringLiteral("5"));
        m_Monitor->writeLog(LogMessage::Runtime, LogMessage::Important, QStringLiteral("om 1{}"), QStringLiteral("5"));
        w.m_LoggingRecordPushButton->click();
        QVERIFY(!m_Monitor->isLogRecording());
        QVERIFY(w.m_LoggingLineEdit->isEnabled());
        QFile recorded(file);
        QVERIFY(recorded.open(QIODevice::ReadOnly));
        const QByteArray bytes = recorded.readAll();
        QVERIFY2(bytes.startsWith("LOGVERSION=2\n") && bytes.contains("om 1{}"), bytes.constData());

        QStringList orders;
        connect(m_Monitor, &Monitor::logWritten, this, [&orders](int type, int, const QString& text, const QString&) {
            if (type == LogMessage::Runtime)
                orders << text;
        });
        QSignalSpy stopped(m_Monitor, &Monitor::loggingStopped);
        m_Monitor->setLogTimeOut(10);
        w.m_LoggingPlayPushButton->click();
        QVERIFY(w.m_LoggingPlayPushButton->isChecked());
        QVERIFY(!w.m_LoggingRecordPushButton->isEnabled());
        QVERIFY(w.m_LoggingStopPushButton->isEnabled());
        QVERIFY(stopped.wait(5000));
        QVERIFY2(orders.contains(QStringLiteral("om 1{}")), qPrintable(orders.join('|')));
        QVERIFY(!w.m_LoggingPlayPushButton->isChecked());
        QVERIFY(w.m_LoggingLineEdit->isEnabled());
    }

    // The ending is compared without case; an empty path records nothing.
    void recordingPaths()
    {
        ZEL& w = *m_Window;
        const QString upper = m_Environment->path(QStringLiteral("TRACE.LOG"));
        w.m_LoggingLineEdit->setText(upper);
        w.m_LoggingRecordPushButton->click();
        QCOMPARE(w.m_LoggingLineEdit->text(), upper);
        QVERIFY(QFile::exists(upper));
        w.m_LoggingRecordPushButton->click();
        QVERIFY(!m_Monitor->isLogRecording());

        w.m_LoggingLineEdit->clear();
        w.m_LoggingRecordPushButton->setEnabled(true);
        w.m_LoggingRecordPushButton->click();
        QVERIFY(!m_Monitor->isLogRecording());
        QVERIFY(w.m_LoggingLineEdit->isEnabled());
    }

    // Open starts in the folder of the file named and puts the chosen file
    // in; a cancelled chooser leaves the name as it was.
    void chooseLogFile()
    {
        const QString first = m_Environment->path(QStringLiteral("first.log"));
        const QString second = m_Environment->path(QStringLiteral("second.log"));
        for (const QString& path : {first, second})
            QFile(path).open(QIODevice::WriteOnly);
        m_Window->m_LoggingLineEdit->setText(first);
        QString startedIn;
        answerModalDialog<QFileDialog>([&startedIn, second](QFileDialog* dialog) {
            startedIn = dialog->directory().absolutePath();
            chooseFile(dialog, second);
        });
        m_Window->m_LoggingOpenPushButton->click();
        QCOMPARE(startedIn, QFileInfo(first).absolutePath());
        QCOMPARE(m_Window->m_LoggingLineEdit->text(), second);
        QCOMPARE(m_Window->m_LoggingLineEdit->cursorPosition(), 0);

        answerModalDialog<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
        m_Window->m_LoggingNewPushButton->click();
        QCOMPARE(m_Window->m_LoggingLineEdit->text(), second);
    }

    void consoleCategories_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("key");
        QTest::newRow("errors") << "m_ConsoleErrorsCheckBox" << int(LogMessage::Error) << "consoleDisplaysErrors";
        QTest::newRow("network threads") << "m_ConsoleNetworkThreadsCheckBox" << int(LogMessage::NetworkThreads)
                                         << "consoleDisplaysNetworkThreads";
        QTest::newRow("report viewer") << "m_ConsoleJUVCheckBox" << int(LogMessage::ReportViewer)
                                       << "consoleDisplaysJUV";
        QTest::newRow("HTTP") << "m_ConsoleHTTPCheckBox" << int(LogMessage::Http) << "consoleDisplaysHTTP";
        QTest::newRow("shortcuts") << "m_ConsoleShortcutsCheckBox" << int(LogMessage::Shortcut)
                                   << "consoleDisplaysShortcuts";
        QTest::newRow("web container") << "m_ConsoleWebContainerCheckBox" << int(LogMessage::WebContainer)
                                       << "consoleDisplaysWebContainer";
        QTest::newRow("file transfer") << "m_ConsoleFileTransferCheckBox" << int(LogMessage::FileTransfer)
                                       << "consoleDisplaysFileTransfer";
    }
    // Each box lets its type through (or not) at once and is stored at once,
    // even with the settings disabled; other types never depend on it.
    void consoleCategories()
    {
        QFETCH(QString, box);
        QFETCH(int, type);
        QFETCH(QString, key);
        auto* check = m_Window->findChild<QCheckBox*>(box);
        QVERIFY(check);
        SettingsManager::getInstance()->setSettingsDisabled(true);
        check->setChecked(true);
        QVERIFY(m_Monitor->isShownOnConsole(type, 0));
        QCOMPARE(stored(key), QStringLiteral("true"));
        check->setChecked(false);
        SettingsManager::getInstance()->setSettingsDisabled(false);
        QVERIFY(!m_Monitor->isShownOnConsole(type, 0));
        QCOMPARE(stored(key), QStringLiteral("false"));
        for (int always : {int(LogMessage::Comment), int(LogMessage::Runtime), int(LogMessage::FrontEnd)})
            QVERIFY(m_Monitor->isShownOnConsole(always, 0));
    }

    void verbosity_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("level");
        QTest::newRow("lowest") << 0 << "Lowest" << 0;
        QTest::newRow("low") << 1 << "Low" << 10;
        QTest::newRow("high") << 2 << "High" << 20;
        QTest::newRow("highest") << 3 << "Highest" << 100;
    }
    // The slider sets the level the console lets through, and a new window
    // puts the slider back where it was.
    void verbosity()
    {
        QFETCH(int, position);
        QFETCH(int, level);
        m_Window->m_ConsoleLevelSlider->setValue(position == 0 ? 3 : 0);
        m_Window->m_ConsoleLevelSlider->setValue(position);
        QTEST(m_Window->m_ConsoleVerbosityLabel->text(), "label");
        QCOMPARE(m_Monitor->getConsoleMinimumLevel(), level);
        QCOMPARE(stored(QStringLiteral("consoleMinimumLevel")), QString::number(level));
        QVERIFY(m_Monitor->isShownOnConsole(LogMessage::Comment, level));
        QVERIFY(!m_Monitor->isShownOnConsole(LogMessage::Comment, level + 1));
        m_Monitor->loadConfigurationAndSettings();
        ZEL again;
        QCOMPARE(again.m_ConsoleLevelSlider->value(), position);
    }

    void webComponentDebugger()
    {
        m_Window->m_WebComponentDebuggerCheckBox->setChecked(true);
        QVERIFY(m_Monitor->testFlag(Monitor::WebComponentDebug));
        QCOMPARE(stored(QStringLiteral("webComponentDebug")), QStringLiteral("true"));
        m_Window->m_WebComponentDebuggerCheckBox->setChecked(false);
        QVERIFY(!m_Monitor->testFlag(Monitor::WebComponentDebug));
    }

    void progressToolTip()
    {
        emit m_Monitor->loggingAddTooltipRequested(QStringLiteral("step 3 of 9"));
        QCOMPARE(m_Window->m_LoggingProgressBar->toolTip(), QStringLiteral("step 3 of 9"));
        emit m_Monitor->loggingRemoveTooltipRequested();
        QVERIFY(m_Window->m_LoggingProgressBar->toolTip().isNull());
    }
};

ZEL_TEST(TestDebugPage);

} // namespace debugpage

#include "tst_debugpage.moc"
