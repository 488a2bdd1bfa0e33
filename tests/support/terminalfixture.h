/*
 * Gives a test a private folder and the environment variables through which it talks to the fake
 * kvltty: script() leaves the files to play, and argv() and typed() read back files that carry a
 * run's number. Meanwhile an event filter on the whole application watches for dialogs as they are
 * shown, records message boxes in boxes and passes input and login boxes to answer(). The
 * application object must exist before the fixture is made, and inputAnswer and onDialog must be
 * set before the dialog they concern appears.
 */
#ifndef ZEL_TEST_TERMINALFIXTURE_H
#define ZEL_TEST_TERMINALFIXTURE_H

#include "exe-monitor/config/directshortcut.h"
#include "exe-monitor/config/loginbox.h"
#include "exe-monitor/monitor/monitor.h"
#include "exe-monitor/monitor/terminalsmodel.h"
#include "exe-monitor/monitor/zelterminal.h"
#include "tests/support/monitortestenv.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

// A session's surroundings: the fake kvltty's folder and script, a probed
// host (a listener on 127.0.0.1), the monitor listening on a free port,
// every message box recorded ("title: text") and the session's dialogs
// answered (input boxes with inputAnswer, login boxes with the password).
class TerminalFixture : public QObject {
public:
    TerminalFixture()
    {
        qputenv("FAKE_KVLTTY_DIR", m_Dir.path().toLocal8Bit());
        qputenv("FAKE_KVLTTY_SCRIPT", path(QStringLiteral("script")).toLocal8Bit());
        qputenv("PUTTYSESSIONS", path(QStringLiteral("sessions")).toLocal8Bit());
        QDir(m_Dir.path()).mkpath(QStringLiteral("sessions"));
        // No port is given, so the system picks a free one, which probePort() reports.
        m_Probe.listen(QHostAddress::LocalHost);
        Monitor* monitor = Monitor::getInstance();
        monitor->setListeningMode(Monitor::LOCALHOST);
        // The monitor is a singleton that outlives the fixture, so a port it already has is kept.
        if (monitor->getPort() <= 0)
            monitor->setPort(MonitorTestEnv::freePort(), false, false);
        DirectShortcut::setLauncher(&ZELTerminal::start);
        qApp->installEventFilter(this);
    }
    ~TerminalFixture() override
    {
        // Both hooks are global, so they are undone here, while the members the filter uses still
        // exist.
        qApp->removeEventFilter(this);
        DirectShortcut::setLauncher(nullptr);
    }

    QString path(const QString& name) const { return m_Dir.filePath(name); }
    int probePort() const { return int(m_Probe.serverPort()); }

    // A shortcut to the probed host whose password is known to the session.
    DirectShortcut shortcut(const QString& name = QStringLiteral("Sales")) const
    {
        DirectShortcut s;
        s.setName(name);
        s.setHostName(QStringLiteral("127.0.0.1"));
        s.setTerminalPortUsed(true);
        s.setTerminalPort(probePort());
        s.setUserName(QStringLiteral("alice"));
        s.setPassword(QStringLiteral("s3cret-pw"));
        s.setOption(AuthenticatedShortcut::AskPasswordAfterRestart, false);
        s.setHostCommand(QStringLiteral("run app"));
        s.setShowTerminal(true);
        return s;
    }

    // The script of every run, or of run `run` only.
    void script(const QByteArray& text, int run = -1) const
    {
        QFile file(run < 0 ? path(QStringLiteral("script")) : path(QStringLiteral("script.%1").arg(run)));
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(text);
    }
    QByteArray read(const QString& name, int run = 0) const
    {
        QFile file(path(QStringLiteral("%1.%2").arg(name).arg(run)));
        // A file that is not there yet reads as empty, just like one without content.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QStringList argv(int run = 0) const
    {
        // Empty parts are skipped, so an empty argument vanishes and those after it move up one
        // index.
        return QString::fromUtf8(read(QStringLiteral("argv"), run)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // Standard input of a run without the control commands.
    QByteArray typed(int run = 0) const
    {
        // Each kept line gets its line end back, also the empty piece after the last one, hence
        // the chop at the end: "a\n", a line starting with a zero byte, then "b\n" gives "a\nb\n".
        QByteArray out;
        for (const QByteArray& line : read(QStringLiteral("stdin"), run).split('\n')) {
            if (!line.startsWith('\0'))
                out += line + '\n';
        }
        out.chop(1);
        return out;
    }
    bool listed(ZELTerminal* terminal) const
    {
        Monitor::TerminalsModel* model = Monitor::getInstance()->getTerminalsModel();
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->terminalAt(row) == terminal)
                return true;
        }
        return false;
    }

    QStringList boxes;
    QString inputAnswer;
    // Takes over the session's dialogs when set.
    std::function<void(QDialog*)> onDialog;

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        if (auto* box = qobject_cast<QMessageBox*>(object)) {
            boxes << box->windowTitle() + QStringLiteral(": ") + box->text();
        } else if (auto* input = qobject_cast<QInputDialog*>(object)) {
            input->setTextValue(inputAnswer);
            answer(input);
        } else if (auto* login = qobject_cast<LoginBox*>(object)) {
            // This differs from the password in shortcut(), so a test can tell which of the two
            // reached the session.
            login->m_PasswordLineEdit->setText(QStringLiteral("typed-pw"));
            answer(login);
        }
        return false;
    }

private:
    void answer(QDialog* dialog)
    {
        if (onDialog) {
            onDialog(dialog);
            return;
        }
        // Accepting inside the Show event would come before exec() enters its loop and would not
        // end it. The timer fires once events run again, and not at all if the dialog is gone by
        // then.
        QTimer::singleShot(0, dialog, &QDialog::accept);
    }

    QTemporaryDir m_Dir;
    QTcpServer m_Probe;
};

#endif
