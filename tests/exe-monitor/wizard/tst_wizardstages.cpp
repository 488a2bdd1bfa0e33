/*
 * Checks the wizard's frame without storing a shortcut: which stages appear for a kind, protocol
 * and address scheme, when the stage, Next, Previous and Finish buttons are enabled, and how keys
 * and clicks change the page. Tests that send keys or clicks show the window first and wait until
 * it is active, because focus depends on that. The others read a wizard that is never shown and
 * therefore ask isHidden() instead of isVisible(). The last test changes the configuration shared
 * through singletons and loads another one before it ends.
 */
#include "exe-monitor/config/configurationmanager.h"
#include "exe-monitor/config/directshortcut.h"
#include "exe-monitor/monitor/monitor.h"
#include "exe-monitor/foundation/utilities.h"
#include "tests/common/testrunner.h"
#include "tests/exe-monitor/wizard/wizardfixture.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <QTextEdit>

// The frame: which pages make up the stages, how the user moves between
// them, and the start state of a new shortcut.
class TestWizardStages : public QObject {
    Q_OBJECT

    static QPushButton* stage(ShortcutWizard* wizard, int i)
    {
        return widget<QPushButton>(wizard, QStringLiteral("m_Stage%1PushButton").arg(i));
    }
    // The tool tips of the stages in use, which name their pages.
    static QStringList stages(ShortcutWizard* wizard)
    {
        // The first stage is always in use. Counting stops at the first hidden button, so the
        // stages in use must be the leading ones without a gap: TELNET uses six, and only button 7
        // is hidden.
        QStringList names{stage(wizard, 1)->toolTip()};
        for (int i = 2; i <= 7 && !stage(wizard, i)->isHidden(); ++i)
            names << stage(wizard, i)->toolTip();
        return names;
    }

private slots:
    // Each row holds the steps to apply to a new wizard and the tool tips expected afterwards, in
    // stage order. Buttons are not tied to a page: number 4 is port forwarding for SSH,
    // authentication for TELNET and the client certificate for https.
    void stagesFollowKindProtocolAndScheme_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("expected");
        const QString start = QStringLiteral("Connection type");
        // No steps at all: a new wizard already starts as a direct SSH 2 shortcut.
        QTest::newRow("direct SSH 2") << QStringList()
                                      << QStringList{start, "Host information", "Terminal options",
                                                     "Port forwarding mode", "Authentication", "Terminal strings",
                                                     "Kvltty Configuration"};
        QTest::newRow("direct SSH") << QStringList{"check:m_SSHRadioButton"}
                                    << QStringList{start, "Host information", "Terminal options",
                                                   "Port forwarding mode", "Authentication", "Terminal strings",
                                                   "Kvltty Configuration"};
        QTest::newRow("direct TELNET") << QStringList{"check:m_TELNETRadioButton"}
                                       << QStringList{start, "Host information", "Terminal options", "Authentication",
                                                      "Terminal strings", "Kvltty Configuration"};
        QTest::newRow("http") << QStringList{"check:m_HTTPRadioButton", "set:m_HTTPServerLineEdit=http://h/app"}
                              << QStringList{start, "Web server", "Authentication"};
        // The scheme is recognised whatever its case, so HTTPS adds the certificate stage just as
        // https would.
        QTest::newRow("https typed") << QStringList{"check:m_HTTPRadioButton", "set:m_HTTPServerLineEdit=HTTPS://h/app"}
                                     << QStringList{start, "Web server", "Authentication", "Client certificate mode"};
        // The https address is entered before the kind is chosen and then changed to http, so the
        // certificate stage must also go away again and not only appear.
        QTest::newRow("https, then http") << QStringList{"set:m_HTTPServerLineEdit=https://h", "check:m_HTTPRadioButton",
                                                         "set:m_HTTPServerLineEdit=http://h"}
                                          << QStringList{start, "Web server", "Authentication"};
        QTest::newRow("local") << QStringList{"check:m_LocalRadioButton"}
                               << QStringList{start, "Local execution information"};
    }

    void stagesFollowKindProtocolAndScheme()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, expected);
        WizardEnvironment environment;
        auto wizard = Wizard::open();
        // The steps run in the order of the row, which matters where a later one undoes an earlier
        // one.
        for (const QString& step : steps)
            Wizard::apply(wizard.get(), environment, step);
        QCOMPARE(stages(wizard.get()), expected);
        // With two stages, as for a local shortcut, the label is hidden; with three or more it
        // must be there.
        QCOMPARE(widget<QLabel>(wizard.get(), "m_OptionalLabel")->isHidden(), expected.size() == 2);
    }

    void newShortcutStartState()
    {
        WizardEnvironment environment;
        auto wizard = Wizard::open();
        ShortcutWizard* w = wizard.get();
        QCOMPARE(w->windowTitle(), Utilities::getFE_NAME() + " - New Shortcut");
        QCOMPARE(Wizard::currentPage(w), widget<QWidget>(w, "m_StartPage"));
        QVERIFY(stage(w, 1)->isChecked());
        // These are the choices a user gets without touching anything. The name is passed as the
        // message, so a failure says which button was not checked.
        for (const char* checked : {"m_DirectRadioButton", "m_SSH2RadioButton", "m_ForwardingDisabledRadioButton",
                                    "m_AuthenticationStandardRadioButton", "m_PasswordRequiredCheckBox",
                                    "m_KeepPasswordCheckBox", "m_AllowPersitentSaveCheckBox",
                                    "m_LoginAlwaysOnTopCheckBox", "m_ProxyMonitorRadioButton",
                                    "m_ClientCertificateDisabledRadioButton"})
            QVERIFY2(widget<QAbstractButton>(w, checked)->isChecked(), checked);
        QCOMPARE(widget<QComboBox>(w, "m_EmulationTypeComboBox")->currentText(), QStringLiteral("XTerm R6"));
        QCOMPARE(widget<QLineEdit>(w, "m_TerminalPortLineEdit")->text(), QStringLiteral("22"));
        // The expected count comes from the same default list the wizard uses, so a change to that
        // list does not break this check.
        QCOMPARE(widget<QTableView>(w, "m_TerminalStringsTableView")->model()->rowCount(),
                 DirectShortcut::getDefaultTerminalStrings(DirectShortcut::SSH2).size());
        // All seven stages are in use from the start, but the later ones stay locked while the
        // name is missing.
        for (int i = 2; i <= 7; ++i) {
            QVERIFY(!stage(w, i)->isHidden());
            QVERIFY(!stage(w, i)->isEnabled());
        }
        QVERIFY(!widget<QPushButton>(w, "m_FinishPushButton")->isEnabled());
        // Next is enabled although the page is incomplete: clicking it is how the user learns what
        // is missing.
        QVERIFY(widget<QPushButton>(w, "m_NextPushButton")->isEnabled());
        QVERIFY(!widget<QPushButton>(w, "m_PreviousPushButton")->isEnabled());
        // A QIcon made from a path that does not exist need not be null, so the resource files are
        // looked up directly.
        for (const char* icon : {"open", "new", "cancel", "up", "down", "previous", "next", "ok", "1", "7"})
            QVERIFY2(QFile::exists(QStringLiteral(":/ZEL/%1.svg").arg(icon)), icon);
        QVERIFY(!widget<QPushButton>(w, "m_FinishPushButton")->icon().isNull());
        // Nothing the platform does not offer is shown.
        QVERIFY(widget<QWidget>(w, "m_ClientCertificateCryptoAPIRadioButton")->isHidden());
        QVERIFY(widget<QWidget>(w, "m_CryptoAPIStackedWidget")->isHidden());
    }

    void telnetDropsForwardingAndKerberos()
    {
        WizardEnvironment environment;
        auto wizard = Wizard::open();
        ShortcutWizard* w = wizard.get();
        // Counted before the protocol changes, to show below that the rules already in the table
        // stay.
        const int rules = widget<QTableView>(w, "m_TerminalStringsTableView")->model()->rowCount();
        // Kerberos is chosen first so that TELNET has something to take back. Hiding the group is
        // not enough: the choice must return to standard, or a hidden option would remain
        // selected.
        widget<QRadioButton>(w, "m_AuthenticationKererosRadioButton")->setChecked(true);
        widget<QRadioButton>(w, "m_TELNETRadioButton")->setChecked(true);
        QVERIFY(widget<QWidget>(w, "m_AuthenticationGroupBox")->isHidden());
        QVERIFY(widget<QRadioButton>(w, "m_AuthenticationStandardRadioButton")->isChecked());
        QVERIFY(widget<QWidget>(w, "m_KeyFileLineEdit")->isHidden());
        // The port follows the protocol, from the 22 of a new SSH 2 shortcut to 23.
        QCOMPARE(widget<QLineEdit>(w, "m_TerminalPortLineEdit")->text(), QStringLiteral("23"));
        // Only an empty table receives the protocol's defaults.
        QCOMPARE(widget<QTableView>(w, "m_TerminalStringsTableView")->model()->rowCount(), rules);
    }

    void nextChecksThePageAndMovesOn()
    {
        WizardEnvironment environment;
        // Created before the wizard, so that it is already watching when the first message box
        // comes up.
        BoxRecorder recorder;
        auto wizard = Wizard::open();
        ShortcutWizard* w = wizard.get();
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w));
        auto* next = widget<QPushButton>(w, "m_NextPushButton");
        auto* name = widget<QLineEdit>(w, "m_ShortcutNameLineEdit");

        // The name is still empty, so the click must bring up one message, keep the page and put
        // the focus in the field to be filled.
        next->click();
        recorder.settle();
        QCOMPARE(Wizard::currentPage(w), widget<QWidget>(w, "m_StartPage"));
        QCOMPARE(recorder.boxes.size(), 1);
        QCOMPARE(recorder.boxes.at(0).title, Utilities::getFE_NAME() + " - Shortcut name is missing");
        QCOMPARE(recorder.boxes.at(0).text, QStringLiteral("Please enter a name for this shortcut."));
        QCOMPARE(recorder.boxes.at(0).icon, QMessageBox::Critical);
        QCOMPARE(w->focusWidget(), name);
        QCOMPARE(name->selectedText(), name->text());

        QTest::keyClicks(name, "Sales");
        // A stage opens only when the ones before it are complete. The name unlocks stage 2, but
        // the host page is still empty, so stage 3 stays locked.
        QVERIFY(stage(w, 2)->isEnabled());
        QVERIFY(!stage(w, 3)->isEnabled());
        next->click();
        QCOMPARE(Wizard::currentPage(w), widget<QWidget>(w, "m_HostPage"));
        QVERIFY(stage(w, 2)->isChecked());
        QCOMPARE(w->focusWidget(), widget<QLineEdit>(w, "m_HostNameLineEdit"));
        QTest::keyClicks(widget<QLineEdit>(w, "m_HostNameLineEdit"), "erp.example");
        // Every page of a new SSH 2 shortcut is now complete.
        QVERIFY(widget<QPushButton>(w, "m_FinishPushButton")->isEnabled());
        QVERIFY(stage(w, 7)->isEnabled());

        widget<QPushButton>(w, "m_PreviousPushButton")->click();
        QCOMPARE(Wizard::currentPage(w), widget<QWidget>(w, "m_StartPage"));
        // Clearing the name again takes the later stages away.
        name->clear();
        QVERIFY(!stage(w, 2)->isEnabled());
        QVERIFY(!widget<QPushButton>(w, "m_FinishPushButton")->isEnabled());
        // Still the one box from the first click: none of the later moves, nor clearing the name,
        // raised another.
        QCOMPARE(recorder.boxes.size(), 1);
    }

    void stageButtonsIgnoreSpaceUnlessFocusedAndUnchecked()
    {
        WizardEnvironment environment;
        auto wizard = Wizard::open();
        ShortcutWizard* w = wizard.get();
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w));
        // The name unlocks stage 2. A disabled button would ignore Space anyway, and the next
        // check would then prove nothing.
        widget<QLineEdit>(w, "m_ShortcutNameLineEdit")->setText("Sales");
        QPushButton* second = stage(w, 2);
        QVERIFY(second->isEnabled());

        // The key event goes straight to the button although it does not have the focus, and must
        // neither check it nor change the page.
        QTest::keyClick(second, Qt::Key_Space);
        QVERIFY(!second->isChecked());
        QCOMPARE(Wizard::currentPage(w), widget<QWidget>(w, "m_StartPage"));

        // The same key with the focus on the unchecked button does change the page.
        second->setFocus();
        QTest::keyClick(second, Qt::Key_Space);
        QVERIFY(second->isChecked());
        QCOMPARE(Wizard::currentPage(w), widget<QWidget>(w, "m_HostPage"));

        // The current stage's button is inert: a click there never moves.
        QTest::mouseClick(second, Qt::LeftButton);
        QVERIFY(second->isChecked());
        QCOMPARE(Wizard::currentPage(w), widget<QWidget>(w, "m_HostPage"));
        QTest::mouseClick(stage(w, 1), Qt::LeftButton);
        QCOMPARE(Wizard::currentPage(w), widget<QWidget>(w, "m_StartPage"));
    }

    void returnInTheHostCommandMovesOn()
    {
        WizardEnvironment environment;
        auto wizard = Wizard::open();
        ShortcutWizard* w = wizard.get();
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w));
        // With name and host filled in the page is complete, so moving on is not held up by a
        // message about missing input.
        widget<QLineEdit>(w, "m_ShortcutNameLineEdit")->setText("Sales");
        widget<QLineEdit>(w, "m_HostNameLineEdit")->setText("erp.example");
        stage(w, 2)->setChecked(true);
        auto* command = widget<QTextEdit>(w, "m_HostCommandTextEdit");
        command->setFocus();
        QTest::keyClicks(command, "run app");
        // Return moves to the next page even with Shift held down, where a text edit would
        // normally insert a line break. The text must therefore stay as typed.
        QTest::keyClick(command, Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(command->toPlainText(), QStringLiteral("run app"));
        // The page may change only after the key event has returned, so this retries while the
        // event loop runs.
        QTRY_COMPARE(Wizard::currentPage(w), widget<QWidget>(w, "m_TerminalPage"));
        // The page must stay: time for a late change.
        QTest::qWait(200);
        QCOMPARE(Wizard::currentPage(w), widget<QWidget>(w, "m_TerminalPage"));
    }

    void buttonStyleZeroShowsToolTipsAsText()
    {
        WizardEnvironment environment;
        {
            // The inner block destroys the file object, which closes and flushes it before the
            // configuration is read from that path.
            QFile file(environment.path("config.xml"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("<?xml version=\"1.0\"?>\n<vnr version=\"2\"><Monitor dialogsButtonsStyle=\"0\"/></vnr>\n");
        }
        ConfigurationManager::getInstance()->reInitialize(environment.path("config.xml"));
        // The monitor has to take over the new button style before the wizard is opened, as the
        // buttons are checked without any further step.
        Monitor::getInstance()->loadConfigurationAndSettings();
        auto wizard = Wizard::open();
        auto* icon = widget<QPushButton>(wizard.get(), "m_IconPushButton");
        QCOMPARE(icon->text(), QStringLiteral("Choose..."));
        QVERIFY(icon->icon().isNull());
        QVERIFY(!icon->isFlat());
        // The style does not reach every button: under the same configuration this one keeps its
        // icon and stays flat and without text.
        auto* folder = widget<QPushButton>(wizard.get(), "m_LocalWorkingDirectoryPushButton");
        QVERIFY(folder->text().isEmpty());
        QVERIFY(!folder->icon().isNull());
        QVERIFY(folder->isFlat());
        // The ampersand belongs to the text and marks x as the key used with Alt.
        QCOMPARE(widget<QPushButton>(wizard.get(), "m_NextPushButton")->text(), QStringLiteral("Ne&xt"));

        // No such file is written here, so this loads a configuration without the button style.
        // Both singletons outlive the test, and wizards opened later would otherwise still show
        // text in place of icons.
        ConfigurationManager::getInstance()->reInitialize(environment.path("missing.xml"));
        Monitor::getInstance()->loadConfigurationAndSettings();
    }
};

ZEL_TEST(TestWizardStages);
#include "tst_wizardstages.moc"
