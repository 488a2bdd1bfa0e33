/*
 * Gives the wizard tests a private folder of sample files, an empty configuration, a recorder for
 * message boxes and a small step language. WizardEnvironment points the process-wide managers at
 * its own config.xml and puts the previous file back at the end, so tests must not overlap.
 * Wizard::apply finds widgets by object name and uses the environment to turn placeholders into
 * real paths.
 */
#include "tests/exe-monitor/wizard/wizardfixture.h"

#include "exe-monitor/config/configurationmanager.h"
#include "exe-monitor/config/settingsmanager.h"
#include "exe-monitor/monitor/messageboxmanager.h"
#include "exe-monitor/monitor/monitor.h"
#include "exe-monitor/monitor/shortcutsmodel.h"
#include "tests/support/monitortestenv.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>
#include <QTextEdit>

BoxRecorder::BoxRecorder()
{
    // A filter on the application sees the events of all its widgets, so boxes are noticed without
    // the test holding a pointer to them.
    qApp->installEventFilter(this);
}

BoxRecorder::~BoxRecorder()
{
    qApp->removeEventFilter(this);
}

void BoxRecorder::settle()
{
    // Boxes are queued, so wait for the queue to empty first; the extra 20 ms lets remaining
    // events be delivered.
    QTRY_COMPARE(MessageBoxManager::getInstance()->pendingCount(), 0);
    QTest::qWait(20);
}

bool BoxRecorder::eventFilter(QObject* watched, QEvent* event)
{
    // Title, text and icon are copied on show, as the box may be gone when the test looks.
    if (event->type() == QEvent::Show) {
        if (auto* box = qobject_cast<QMessageBox*>(watched))
            boxes.append({box->windowTitle(), box->text(), box->icon()});
    }
    // Returning false lets the event go on to its receiver; the recorder only watches.
    return false;
}

namespace wizardfixture {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace wizardfixture

WizardEnvironment::WizardEnvironment(bool writableConfiguration)
{
    using wizardfixture::writeFile;
    // The redirected home, settings and automatic answers of the monitor's tests.
    QVERIFY(MonitorTestEnv::folder().size() > 0);
    qputenv("PUTTYDIR", path(QStringLiteral("putty")).toLocal8Bit());
    qputenv("PUTTYSESSIONS", path(QStringLiteral("putty/sessions")).toLocal8Bit());
    writeFile(file(), "text");
    QDir(m_Dir.path()).mkpath(QStringLiteral("folder"));
    writeFile(executable(), "#!/bin/sh\n");
    QFile::setPermissions(executable(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    writeFile(bundle(), "bundle");
    writeFile(path(QStringLiteral("config.xml")), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<vnr version=\"2\"/>\n");

    ConfigurationManager* configuration = ConfigurationManager::getInstance();
    // Remembered before reInitialize changes it, as the destructor needs the old name.
    m_PreviousConfiguration = configuration->getFileName();
    configuration->setAdminMode(writableConfiguration);
    configuration->reInitialize(path(QStringLiteral("config.xml")));
    // Settings are cleared before the model loads from them, so the tests start without shortcuts.
    SettingsManager::getInstance()->clearShortcuts();
    Monitor::getInstance()->getShortcutsModel()->loadShortcuts();
}

WizardEnvironment::~WizardEnvironment()
{
    Monitor::getInstance()->getShortcutsModel()->clearShortcuts();
    SettingsManager::getInstance()->clearShortcuts();
    ConfigurationManager* configuration = ConfigurationManager::getInstance();
    configuration->setAdminMode(false);
    configuration->reInitialize(m_PreviousConfiguration);
}

QString WizardEnvironment::expand(QString text) const
{
    text.replace(QLatin1String("{file}"), file());
    text.replace(QLatin1String("{folder}"), folder());
    text.replace(QLatin1String("{exe}"), executable());
    text.replace(QLatin1String("{p12}"), bundle());
    text.replace(QLatin1String("{missing}"), missing());
    return text;
}

std::unique_ptr<ShortcutWizard> Wizard::open(Shortcut* shortcut)
{
    return std::make_unique<ShortcutWizard>(shortcut);
}

bool Wizard::isMarked(const QWidget* caption)
{
    // Buttons are asked for WindowText and other captions for their own foreground role, since the
    // mark is looked up in that colour.
    const QPalette::ColorRole role =
        qobject_cast<const QAbstractButton*>(caption) ? QPalette::WindowText : caption->foregroundRole();
    return caption->palette().color(role) == QColor(Qt::red);
}

QWidget* Wizard::currentPage(ShortcutWizard* wizard)
{
    return widget<QStackedWidget>(wizard, QStringLiteral("m_MainStackedWidget"))->currentWidget();
}

void Wizard::apply(ShortcutWizard* wizard, const WizardEnvironment& environment, const QString& step)
{
    const QString verb = step.section(QLatin1Char(':'), 0, 0);
    const QString rest = step.section(QLatin1Char(':'), 1);
    if (verb == QLatin1String("set")) {
        const QString name = rest.section(QLatin1Char('='), 0, 0);
        const QString text = environment.expand(rest.section(QLatin1Char('='), 1));
        if (auto* line = widget<QLineEdit>(wizard, name))
            line->setText(text);
        else if (auto* edit = widget<QTextEdit>(wizard, name))
            edit->setPlainText(text);
        else
            QFAIL(qPrintable(QStringLiteral("no field ") + name));
        return;
    }
    if (verb == QLatin1String("page")) {
        auto* page = widget<QWidget>(wizard, rest);
        QVERIFY2(page, qPrintable(rest));
        widget<QStackedWidget>(wizard, QStringLiteral("m_MainStackedWidget"))->setCurrentWidget(page);
        return;
    }
    // The remaining verbs act on buttons. click() does nothing on a disabled button, whereas
    // setChecked() works on one too.
    auto* button = widget<QAbstractButton>(wizard, rest);
    QVERIFY2(button, qPrintable(rest));
    if (verb == QLatin1String("check"))
        button->setChecked(true);
    else if (verb == QLatin1String("uncheck"))
        button->setChecked(false);
    else if (verb == QLatin1String("click"))
        button->click();
    else
        QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
}
