// Later starts that name a shortcut file on a web server: the monitor
// downloads the file and runs its shortcut with the options of the start
// that asked for it, against a real server on 127.0.0.1.

#include "exe-monitor/config/directshortcut.h"
#include "exe-monitor/config/passwordsmanager.h"
#include "exe-monitor/config/shortcutfile.h"
#include "exe-monitor/monitor/monitor.h"
#include "tests/common/testrunner.h"
#include "tests/common/testutil.h"
#include "tests/httpsupport/httpservers.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QTest>

#include <memory>

namespace shortcutfilestarts {

// The boxes shown while it lives, as "title: text".
class BoxRecorder : public QObject {
public:
    BoxRecorder() { qApp->installEventFilter(this); }
    ~BoxRecorder() override { qApp->removeEventFilter(this); }
    QStringList boxes;

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            if (auto* box = qobject_cast<QMessageBox*>(object))
                boxes << box->windowTitle() + QStringLiteral(": ") + box->text();
        return false;
    }
};

class TestShortcutFileStarts : public QObject {
    Q_OBJECT
private:
    HttpServers m_servers;
    int m_port = 0;
    // What each started direct shortcut ran with: its name, user, command
    // and the password stored for its user.
    QStringList m_runs;

    QUrl url(const QString& name) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/%2").arg(m_port).arg(name));
    }

    bool writeShortcutFile(const QString& name)
    {
        std::unique_ptr<Shortcut> shortcut(Shortcut::create(Shortcut::Direct));
        shortcut->setName(name);
        auto* direct = static_cast<DirectShortcut*>(shortcut.get());
        direct->setHostName(QStringLiteral("127.0.0.1"));
        direct->setUserName(QStringLiteral("stored"));
        direct->setHostCommand(QStringLiteral("stored command"));
        return ShortcutFile::exportShortcuts(QDir(m_servers.folder()).filePath(name + ShortcutFile::EXTENSION),
                                             {shortcut.get()});
    }

    // A second start sends "shortcutFile" only when it has nothing else to
    // ask for (its own command would make it "direct", a start that is not
    // minimised "show"); a command field still reaches the shortcut of a
    // file when a message carries one.
    static QString startMessage(const QUrl& file, const QString& user, const QString& password,
                                const QString& command)
    {
        Monitor::StartOptions options;
        options.shortcutFileUrl = file;
        options.user = user;
        options.password = password;
        options.minimized = true;
        QStringList fields = Monitor::buildInstanceMessage(options).split(QLatin1Char('\n'));
        fields[10] = command;
        return fields.join(QLatin1Char('\n'));
    }

private slots:
    void initTestCase()
    {
        const QString script = TestUtil::fixture(QStringLiteral("exe-monitor/monitor/shortcutfilepeer.py"));
        REQUIRE_SERVER(m_servers, m_servers.startPythonPeer(script, {}, &m_port));
        QVERIFY(writeShortcutFile(QStringLiteral("First")));
        QVERIFY(writeShortcutFile(QStringLiteral("Second")));
        DirectShortcut::setLauncher([this](const DirectShortcut& direct) {
            const QString key =
                PasswordsManager::generatePasswordKey(direct.getUserName(), direct.getHostName(), direct.getTerminalPort());
            m_runs << QStringList{direct.getName(), direct.getUserName(), direct.getHostCommand(),
                                  PasswordsManager::getInstance()->getPassword(key, false)}
                          .join(QLatin1Char('|'));
            return true;
        });
    }

    void cleanupTestCase() { DirectShortcut::setLauncher(nullptr); }

    // The server answers neither download before both are asked for: the
    // second start arrives while the first one's file is on its way.
    void overlappingStartsRunWithTheirOwnOptions()
    {
        m_runs.clear();
        Monitor* monitor = Monitor::getInstance();
        monitor->processInstanceMessage(startMessage(url("First.zel"), "ann", "pw-ann", "run first"));
        monitor->processInstanceMessage(startMessage(url("Second.zel"), "bob", "pw-bob", "run second"));
        QTRY_COMPARE_WITH_TIMEOUT(m_runs.size(), 2, 20000);
        m_runs.sort();
        QCOMPARE(m_runs, (QStringList{"First|ann|run first|pw-ann", "Second|bob|run second|pw-bob"}));
    }

    // A file the server does not have is a warning; nothing runs.
    void missingFileIsAWarning()
    {
        m_runs.clear();
        BoxRecorder recorder;
        Monitor* monitor = Monitor::getInstance();
        monitor->processInstanceMessage(startMessage(url("Absent.zel"), "ann", "pw-ann", "run"));
        monitor->processInstanceMessage(startMessage(url("Second.zel"), "bob", "pw-bob", "run second"));
        QTRY_COMPARE_WITH_TIMEOUT(m_runs.size(), 1, 20000);
        QCOMPARE(m_runs, QStringList{"Second|bob|run second|pw-bob"});
        QTRY_COMPARE(recorder.boxes,
                     QStringList{"Cannot download the zel file: The remote zel file cannot be downloaded. Please "
                                 "check network status, zel file URL and try again."});
    }
};

ZEL_TEST(TestShortcutFileStarts);

} // namespace shortcutfilestarts

#include "tst_shortcutfilestarts.moc"
