/*
 * Drives a real ShortcutWizard through its named child widgets and checks how bad input is
 * reported: first the red mark on a caption, then the box, focus and selection that Next produces.
 * Data rows hold small step strings such as "set:name=value", which Wizard::apply carries out, so
 * one test body serves many rows. The tests share the Monitor singleton's shortcut model, so a
 * WizardEnvironment is built first to empty it, and is destroyed after the wizard. Marks are read
 * straight after a change, whereas boxes come later and are read only after BoxRecorder::settle().
 */
#include "exe-monitor/config/directshortcut.h"
#include "exe-monitor/foundation/utilities.h"
#include "exe-monitor/monitor/monitor.h"
#include "exe-monitor/monitor/shortcutsmodel.h"
#include "tests/common/testrunner.h"
#include "tests/exe-monitor/wizard/wizardfixture.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>

// The red marks that the field handlers keep, and the page checks that turn
// them into messages.
class TestWizardValidation : public QObject {
    Q_OBJECT

    static void addTaken()
    {
        // Call this after the WizardEnvironment is built, since its constructor reloads the model
        // and would drop the entry. The nullptr means that no existing shortcut is replaced, so
        // "Taken" is added.
        auto* taken = new DirectShortcut();
        taken->setName("Taken");
        Monitor::getInstance()->getShortcutsModel()->replaceShortcut(nullptr, taken);
    }

    // In this model column 0 holds the expected string and column 1 the action; the tests read and
    // edit rules through it instead of through the view's editors.
    static QAbstractItemModel* rules(ShortcutWizard* wizard)
    {
        return widget<QTableView>(wizard, "m_TerminalStringsTableView")->model();
    }

    // Collects column 0 in row order, so a position in the list is also the row of that rule in
    // the table.
    static QStringList expectedStrings(ShortcutWizard* wizard)
    {
        QStringList strings;
        for (int row = 0; row < rules(wizard)->rowCount(); ++row)
            strings << rules(wizard)->index(row, 0).data().toString();
        return strings;
    }

private slots:
    // Each row gives the steps, the caption whose colour is looked at, and whether it must be red
    // afterwards. The caption is a label or, for optional settings, the check box or radio button
    // that turns the setting on.
    void fieldRules_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("marked");
        // The values are streamed in the order of the addColumn calls above, because QTest matches
        // data to columns by position.
        auto row = [](const char* name, const QStringList& steps, const char* caption, bool marked) {
            QTest::newRow(name) << steps << QString::fromLatin1(caption) << marked;
        };
        // QLineEdit signals a change only when the text really differs, so "x" goes in first to
        // make the clearing count as a change.
        row("name empty", {"set:m_ShortcutNameLineEdit=x", "set:m_ShortcutNameLineEdit="}, "m_ShortcutNameLabel", true);
        row("name with slash", {"set:m_ShortcutNameLineEdit=a/b"}, "m_ShortcutNameLabel", true);
        row("name of another shortcut", {"set:m_ShortcutNameLineEdit=Taken"}, "m_ShortcutNameLabel", true);
        // The comparison of names is case-sensitive: "taken" may stand beside the existing
        // "Taken".
        row("name in other case", {"set:m_ShortcutNameLineEdit=taken"}, "m_ShortcutNameLabel", false);
        // The icon is optional, so clearing it leaves no mark, although a path that is given has
        // to name a file; the folder in the next row exists and is still refused.
        row("icon empty", {"set:m_IconLineEdit={file}", "set:m_IconLineEdit="}, "m_IconLabel", false);
        row("icon folder", {"set:m_IconLineEdit={folder}"}, "m_IconLabel", true);
        row("icon file", {"set:m_IconLineEdit={file}"}, "m_IconLabel", false);
        // With no steps at all the host caption is already red, so the mark is set while the
        // wizard is being opened and not just on the first edit.
        row("host empty", {}, "m_HostNameLabel", true);
        row("host", {"set:m_HostNameLineEdit=h-1.example"}, "m_HostNameLabel", false);
        // The port is judged only while its check box is on, and the check box itself carries the
        // mark.
        row("specific port empty", {"check:m_TerminalPortCheckBox", "set:m_TerminalPortLineEdit="},
            "m_TerminalPortCheckBox", true);
        // Zero is a number but not an accepted port, so a check for digits alone would not be
        // enough.
        row("specific port 0", {"check:m_TerminalPortCheckBox", "set:m_TerminalPortLineEdit=0"},
            "m_TerminalPortCheckBox", true);
        // The field is still empty at the end; unchecking the box has to clear the mark without
        // the text being touched.
        row("specific port unchecked again",
            {"check:m_TerminalPortCheckBox", "set:m_TerminalPortLineEdit=", "uncheck:m_TerminalPortCheckBox"},
            "m_TerminalPortCheckBox", false);
        row("forwarding port 0", {"check:m_ForwardingPortRadioButton", "set:m_ForwardingPortLineEdit=0"},
            "m_ForwardingPortLabel", true);
        row("forwarding port", {"check:m_ForwardingPortRadioButton", "set:m_ForwardingPortLineEdit=7000"},
            "m_ForwardingPortLabel", false);
        row("forwarding command empty", {"check:m_ForwardingCommandRadioButton"}, "m_ForwardingCommandLabel", true);
        row("forwarding URL without host",
            {"check:m_ForwardingURLRadioButton", "set:m_ForwardingURLLineEdit=http://"}, "m_ForwardingURLLabel", true);
        // Choosing URL with an empty field sets the mark, and leaving that mode has to take it
        // away again, or a field no longer in use would stay red.
        row("forwarding marks cleared by Disabled",
            {"check:m_ForwardingURLRadioButton", "check:m_ForwardingDisabledRadioButton"}, "m_ForwardingURLLabel",
            false);
        // A key path has to lead to an existing file: the folder and the missing path are both
        // refused.
        row("key file folder", {"set:m_KeyFileLineEdit={folder}"}, "m_KeyFileLabel", true);
        row("key file missing", {"set:m_KeyFileLineEdit={missing}"}, "m_KeyFileLabel", true);
        row("key file", {"set:m_KeyFileLineEdit={file}"}, "m_KeyFileLabel", false);
        row("server empty", {"check:m_HTTPRadioButton"}, "m_HTTPServerLabel", true);
        row("server scheme only", {"check:m_HTTPRadioButton", "set:m_HTTPServerLineEdit=https://"},
            "m_HTTPServerLabel", true);
        row("server", {"check:m_HTTPRadioButton", "set:m_HTTPServerLineEdit=https://h.example/app"},
            "m_HTTPServerLabel", false);
        // Here the radio button doubles as the caption, so Wizard::isMarked reads its colour by
        // the rule for buttons.
        row("proxy URL empty", {"check:m_ProxyURLRadioButton"}, "m_ProxyURLRadioButton", true);
        row("proxy URL", {"check:m_ProxyURLRadioButton", "set:m_ProxyURLLineEdit=http://proxy:3128"},
            "m_ProxyURLRadioButton", false);
        // The URL is still empty, but it no longer matters once another proxy mode is chosen.
        row("proxy mode left", {"check:m_ProxyURLRadioButton", "check:m_ProxySystemRadioButton"},
            "m_ProxyURLRadioButton", false);
        row("certificate missing", {"check:m_ClientCertificateFileRadioButton"}, "m_CertificateFileLabel", true);
        // The certificate itself is accepted here, so what remains is the key file, and the mark
        // is expected on the key's caption instead.
        row("PEM certificate needs a key",
            {"check:m_ClientCertificateFileRadioButton", "set:m_CertificateFileLineEdit={file}"},
            "m_CertificateKeyFileLabel", true);
        // The key path is made wrong before the bundle is chosen. Setting the certificate
        // therefore has to judge the key again and clear its mark, not just leave it as it was.
        row("PKCS#12 needs no key",
            {"check:m_ClientCertificateFileRadioButton", "set:m_CertificateKeyFileLineEdit={missing}",
             "set:m_CertificateFileLineEdit={p12}"},
            "m_CertificateKeyFileLabel", false);
        row("custom login missing", {"set:m_CustomLoginLineEdit={missing}"}, "m_CustomLoginLabel", true);
        // The file exists but holds the plain word "text", so the check has to look at the content
        // and not just at the path.
        row("custom login not a form", {"set:m_CustomLoginLineEdit={file}"}, "m_CustomLoginLabel", true);
        row("executable empty", {"check:m_LocalRadioButton"}, "m_LocalExecutableLabel", true);
        // These rows don't select the local connection type first: the handler judges the path
        // whatever type is chosen. The fixture gives execute permission to {exe} and not to
        // {file}.
        row("executable not executable", {"set:m_LocalExecutableLineEdit={file}"}, "m_LocalExecutableLabel", true);
        row("executable", {"set:m_LocalExecutableLineEdit={exe}"}, "m_LocalExecutableLabel", false);
        // An empty working directory is allowed. The field is filled first so that emptying it is
        // a real change.
        row("working directory empty", {"set:m_LocalWorkingDirectoryLineEdit={file}",
                                        "set:m_LocalWorkingDirectoryLineEdit="},
            "m_LocalWorkingDirectoryLabel", false);
        row("working directory a file", {"set:m_LocalWorkingDirectoryLineEdit={file}"}, "m_LocalWorkingDirectoryLabel",
            true);
        // New adds a rule to edit before the command is typed and cleared, so an emptied command
        // is what turns the caption red.
        row("rule command cleared", {"click:m_TerminalStringsNewPushButton", "set:m_TerminalStringsCommandLineEdit=x",
                                     "set:m_TerminalStringsCommandLineEdit="},
            "m_TerminalStringsCommandLabel", true);
    }

    // Applies the steps and reads the colour at once, with no event loop in between, so the
    // handlers have to update the marks within the setText or setChecked call itself.
    void fieldRules()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, caption);
        QFETCH(bool, marked);
        WizardEnvironment environment;
        // The shortcut named "Taken" has to be in the model before the steps type that name, as
        // the rows about duplicates compare against it.
        addTaken();
        auto wizard = Wizard::open();
        for (const QString& step : steps)
            Wizard::apply(wizard.get(), environment, step);
        QCOMPARE(Wizard::isMarked(widget<QWidget>(wizard.get(), caption)), marked);
    }

    // The key fields are switched off for a certificate taken as a PKCS#12 bundle, and that is
    // decided by the file name with its exact case.
    void pkcs12DisablesTheKeyFieldsCaseSensitively()
    {
        WizardEnvironment environment;
        auto wizard = Wizard::open();
        ShortcutWizard* w = wizard.get();
        widget<QRadioButton>(w, "m_ClientCertificateFileRadioButton")->setChecked(true);
        auto* certificate = widget<QLineEdit>(w, "m_CertificateFileLineEdit");
        certificate->setText(environment.bundle());
        QVERIFY(!widget<QWidget>(w, "m_CertificateKeyFileLineEdit")->isEnabled());
        QVERIFY(!widget<QWidget>(w, "m_CertificateKeyFilePushButton")->isEnabled());
        // The copy has the same bytes as the bundle and differs in name alone, so a different
        // outcome can't come from the content or from a file that doesn't exist.
        QFile::copy(environment.bundle(), environment.path("CLIENT.P12"));
        certificate->setText(environment.path("CLIENT.P12"));
        QVERIFY(widget<QWidget>(w, "m_CertificateKeyFileLineEdit")->isEnabled());
        // Once the key fields are enabled again their check counts too, so a missing key file
        // turns the caption red.
        widget<QLineEdit>(w, "m_CertificateKeyFileLineEdit")->setText(environment.missing());
        QVERIFY(Wizard::isMarked(widget<QWidget>(w, "m_CertificateKeyFileLabel")));
    }

    // page x marks -> the box (title, text), the field that gets the focus;
    // an empty problem means the page passes.
    void pageChecks_data()
    {
        // The problem column holds just the end of the box title; pageChecks puts
        // Utilities::getFE_NAME() in front, which is why the texts begin with a space and a dash.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("problem");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("focus");
        auto row = [](const char* name, const QStringList& steps, const char* problem, const char* hint,
                      const char* focus) {
            QTest::newRow(name) << steps << QString::fromLatin1(problem) << QString::fromLatin1(hint)
                                << QString::fromLatin1(focus);
        };
        const QStringList start{"page:m_StartPage"};
        row("name missing", start, " - Shortcut name is missing", "Please enter a name for this shortcut.",
            "m_ShortcutNameLineEdit");
        // "a/b" breaks two rules at once, because pageChecks also adds a shortcut of that name.
        // The message about the character has to win over the one about the duplicate.
        row("name with slash, also taken", {"set:m_ShortcutNameLineEdit=a/b", "page:m_StartPage"},
            " - Shortcut name contains a forbidden character", "Please enter a name with no '/' character.",
            "m_ShortcutNameLineEdit");
        row("name taken", {"set:m_ShortcutNameLineEdit=Taken", "page:m_StartPage"},
            " - A shortcut with the same name already exists", "Please enter a different name for this shortcut.",
            "m_ShortcutNameLineEdit");
        // Both name and icon are wrong, and one box is expected, for the name. The page check thus
        // stops at the first problem in its own order, not at the field edited last.
        row("name before icon", {"set:m_IconLineEdit={missing}", "page:m_StartPage"}, " - Shortcut name is missing",
            "Please enter a name for this shortcut.", "m_ShortcutNameLineEdit");
        // A valid name is typed first, as the missing name would otherwise be reported before the
        // icon.
        row("icon", {"set:m_ShortcutNameLineEdit=N", "set:m_IconLineEdit={folder}", "page:m_StartPage"},
            " - Shortcut icon file doesn't exist", "Please enter a valid icon file or leave the field blank.",
            "m_IconLineEdit");
        row("host", {"page:m_HostPage"}, " - Host name is missing", "Enter a valid host name.", "m_HostNameLineEdit");
        row("terminal port", {"check:m_TerminalPortCheckBox", "set:m_TerminalPortLineEdit=", "page:m_TerminalPage"},
            " - Terminal port is missing or invalid",
            "Please enter a valid port for this shortcut or uncheck \"Specific port\".", "m_TerminalPortLineEdit");
        row("forwarding port", {"check:m_ForwardingPortRadioButton", "set:m_ForwardingPortLineEdit=",
                                "page:m_ForwardingPage"},
            " - Specific forwarding port is missing or invalid",
            "Please enter a valid port or choose a different port forwarding mode.", "m_ForwardingPortLineEdit");
        row("forwarding command", {"check:m_ForwardingCommandRadioButton", "page:m_ForwardingPage"},
            " - Command port request is missing",
            "Please enter a valid command or choose a different port forwarding mode.", "m_ForwardingCommandLineEdit");
        row("forwarding URL", {"check:m_ForwardingURLRadioButton", "page:m_ForwardingPage"},
            " - HTTP port request URL is missing",
            "Please enter a valid URL or choose a different port forwarding mode.", "m_ForwardingURLLineEdit");
        // The URL was marked and is still empty, but with Auto selected the page passes: the check
        // goes by the chosen mode before it looks at marks.
        row("automatic forwarding ignores the other marks",
            {"check:m_ForwardingURLRadioButton", "check:m_ForwardingAutoRadioButton", "set:m_ForwardingPortLineEdit=",
             "page:m_ForwardingPage"},
            "", "", "");
        // Two bad paths on one page: the custom login is reported ahead of the key file.
        row("custom login", {"set:m_CustomLoginLineEdit={missing}", "set:m_KeyFileLineEdit={missing}",
                             "page:m_AuthenticationPage"},
            " - Custom Login file doesn't exist or incorrect",
            "Please enter a valid Custom Login file or leave the field blank.", "m_CustomLoginLineEdit");
        row("key file", {"set:m_KeyFileLineEdit={folder}", "page:m_AuthenticationPage"},
            " - SSH key file is missing or invalid",
            "Please enter a valid SSH key file or choose a different authentication method.", "m_KeyFileLineEdit");
        row("server", {"check:m_HTTPRadioButton", "page:m_HTTPPage"}, " - Web server URL is missing or invalid",
            "Please enter a valid URL or choose a different connection type.", "m_HTTPServerLineEdit");
        // The server gets a valid URL so that the check gets past it and reaches the proxy.
        row("proxy URL", {"check:m_HTTPRadioButton", "set:m_HTTPServerLineEdit=https://h", "check:m_ProxyURLRadioButton",
                          "page:m_HTTPPage"},
            " - Proxy URL is missing or invalid", "Please enter a valid URL or choose a different HTTP proxy mode.",
            "m_ProxyURLLineEdit");
        // The same steps as above plus a change to Direct, after which the empty proxy URL no
        // longer holds the page back.
        row("proxy direct", {"check:m_HTTPRadioButton", "set:m_HTTPServerLineEdit=https://h",
                             "check:m_ProxyURLRadioButton", "check:m_ProxyDirectRadioButton", "page:m_HTTPPage"},
            "", "", "");
        row("certificate", {"check:m_HTTPRadioButton", "set:m_HTTPServerLineEdit=https://h",
                            "check:m_ClientCertificateFileRadioButton", "page:m_ClientCertificatePage"},
            " - Certificate file is missing or invalid",
            "Please enter a valid certificate file or choose a different client certificate mode.",
            "m_CertificateFileLineEdit");
        // The plain file passes as a certificate but is not a bundle, so the empty key field
        // becomes the problem.
        row("certificate key", {"check:m_HTTPRadioButton", "set:m_HTTPServerLineEdit=https://h",
                                "check:m_ClientCertificateFileRadioButton", "set:m_CertificateFileLineEdit={file}",
                                "page:m_ClientCertificatePage"},
            " - Certificate key file is missing or invalid",
            "Please enter a valid certificate key file or choose a different client certificate mode.",
            "m_CertificateKeyFileLineEdit");
        // Disabling client certificates leaves the certificate field empty, and the page has to
        // pass all the same.
        row("certificate disabled", {"check:m_HTTPRadioButton", "set:m_HTTPServerLineEdit=https://h",
                                     "check:m_ClientCertificateFileRadioButton",
                                     "check:m_ClientCertificateDisabledRadioButton", "page:m_ClientCertificatePage"},
            "", "", "");
        row("executable", {"check:m_LocalRadioButton", "page:m_LocalPage"},
            " - Local executable file is missing or invalid",
            "Please enter a valid executable file or choose a different connection type.", "m_LocalExecutableLineEdit");
        // The executable is valid here, so the working directory is the one field left to report;
        // it names a file where a folder is needed.
        row("working directory", {"check:m_LocalRadioButton", "set:m_LocalExecutableLineEdit={exe}",
                                  "set:m_LocalWorkingDirectoryLineEdit={file}", "page:m_LocalPage"},
            " - Local working directory is invalid",
            "Please enter a valid working directory or choose a different connection type.",
            "m_LocalWorkingDirectoryLineEdit");
        // Name and host are still blank, yet Next raises no box here: a page answers for its own
        // fields and not for those of earlier pages.
        row("settings page", {"page:m_KvlttyConfigPage"}, "", "", "");
    }

    // Brings the wizard to the page named in the steps, presses Next once, and compares the box,
    // the page, the focus and the selection. A row with an empty problem has to leave the page or
    // close the wizard without a box.
    void pageChecks()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, problem);
        QFETCH(QString, hint);
        QFETCH(QString, focus);
        WizardEnvironment environment;
        addTaken();
        // The second existing shortcut has a name that the wizard itself would refuse. It makes
        // "a/b" both forbidden and taken, which the row about the order of the two messages
        // depends on.
        auto* other = new DirectShortcut();
        other->setName("a/b");
        Monitor::getInstance()->getShortcutsModel()->replaceShortcut(nullptr, other);
        BoxRecorder recorder;
        auto wizard = Wizard::open();
        ShortcutWizard* w = wizard.get();
        for (const QString& step : steps)
            Wizard::apply(w, environment, step);
        // The page is remembered before Next, so that staying and moving on can be told apart
        // afterwards.
        QWidget* page = Wizard::currentPage(w);
        w->show();
        // Next moves the focus to the bad field, so the window is shown and active before the
        // button is pressed.
        QVERIFY(QTest::qWaitForWindowActive(w));

        // The silent checks behind the stage buttons schedule nothing.
        recorder.settle();
        // No box may have come up from the steps or from showing the window; the one counted
        // further down is then known to come from Next.
        QVERIFY(recorder.boxes.isEmpty());

        widget<QPushButton>(w, "m_NextPushButton")->click();
        recorder.settle();
        // Which page follows isn't checked. If Next closed the wizard as accepted, the new
        // shortcut belongs to the caller and is deleted here to avoid a leak.
        if (problem.isEmpty()) {
            QVERIFY(recorder.boxes.isEmpty());
            if (w->result() == QDialog::Accepted)
                delete w->getShortcut();
            else
                QVERIFY(Wizard::currentPage(w) != page);
            return;
        }
        QCOMPARE(Wizard::currentPage(w), page);
        // Exactly one box, even for rows with several bad fields.
        QCOMPARE(recorder.boxes.size(), 1);
        QCOMPARE(recorder.boxes.at(0).title, Utilities::getFE_NAME() + problem);
        QCOMPARE(recorder.boxes.at(0).text, hint);
        QCOMPARE(recorder.boxes.at(0).icon, QMessageBox::Critical);
        auto* field = widget<QLineEdit>(w, focus);
        QCOMPARE(w->focusWidget(), field);
        // The whole text of the bad field is selected, so typing replaces it. For "a/b" the
        // selection has to be "a/b"; for an empty field both sides are empty.
        QCOMPARE(field->selectedText(), field->text());
    }

    // Besides the steps known to Wizard::apply, these rows use "action:row=value" and
    // "expect:row=text", which the test writes into the model itself. Rows count from 0, so the
    // six defaults fill 0 to 5 and the first new rule is row 6. Two new rules without an expected
    // string are rows 6 and 7, and 7 is the one reported.
    void ruleScanReportsTheLastFailingRow_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("problem");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("focus");
        // The table starts with the six default rules.
        QTest::newRow("two empty expected strings")
            << QStringList{"click:m_TerminalStringsNewPushButton", "click:m_TerminalStringsNewPushButton"}
            << " - Expected String is missing" << 7 << "m_TerminalStringsTableView";
        // Row 6 is given action 5 and an emptied command, while row 7 gets an expected string and
        // is complete. The scan therefore has to come back to row 6 and not simply select the last
        // row.
        QTest::newRow("command missing")
            << QStringList{"click:m_TerminalStringsNewPushButton", "action:6=5", "expect:6=go",
                           "set:m_TerminalStringsCommandLineEdit=x", "set:m_TerminalStringsCommandLineEdit=",
                           "click:m_TerminalStringsNewPushButton", "expect:7=later"}
            << " - Command is missing" << 6 << "m_TerminalStringsCommandLineEdit";
        // The same pattern with action 6, where the string to send is the missing part and its
        // field gets the focus.
        QTest::newRow("string to send missing")
            << QStringList{"click:m_TerminalStringsNewPushButton", "action:6=6", "expect:6=go",
                           "set:m_TerminalStringsStringToSendLineEdit=x", "set:m_TerminalStringsStringToSendLineEdit="}
            << " - String to return is missing" << 6 << "m_TerminalStringsStringToSendLineEdit";
        // Both fields are left marked, but the new rule keeps the action it was created with,
        // which needs neither of them. Marks alone must not stop the page; -1 and the empty focus
        // are not read in this case.
        QTest::newRow("marks without such rules")
            << QStringList{"click:m_TerminalStringsNewPushButton", "expect:6=go",
                           "set:m_TerminalStringsCommandLineEdit=x", "set:m_TerminalStringsCommandLineEdit=",
                           "set:m_TerminalStringsStringToSendLineEdit=x", "set:m_TerminalStringsStringToSendLineEdit="}
            << "" << -1 << "";
    }

    // Builds the rules, presses Next on the rule page, and checks which row the scan made current
    // and which widget got the focus.
    void ruleScanReportsTheLastFailingRow()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, problem);
        QFETCH(int, row);
        QFETCH(QString, focus);
        WizardEnvironment environment;
        BoxRecorder recorder;
        auto wizard = Wizard::open();
        ShortcutWizard* w = wizard.get();
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w));
        // The earlier stages are complete, so the rule page is really checked.
        Wizard::apply(w, environment, "set:m_ShortcutNameLineEdit=N");
        Wizard::apply(w, environment, "set:m_HostNameLineEdit=h");
        for (const QString& step : steps) {
            // For "expect:6=go" the target is "6" and the value "go". For the other verbs these
            // two are not used, as Wizard::apply splits the step again.
            const QString target = step.section(':', 1).section('=', 0, 0);
            const QString value = step.section('=', 1);
            // Writing with EditRole is the way an editor in the table would do it, so the model's
            // change signals reach the wizard as they would for a user.
            if (step.startsWith("action:"))
                rules(w)->setData(rules(w)->index(target.toInt(), 1), value.toInt(), Qt::EditRole);
            else if (step.startsWith("expect:"))
                rules(w)->setData(rules(w)->index(target.toInt(), 0), value, Qt::EditRole);
            else
                Wizard::apply(w, environment, step);
        }
        Wizard::apply(w, environment, "page:m_TerminalStringsPage");
        auto* table = widget<QTableView>(w, "m_TerminalStringsTableView");
        // The current row is moved to 0 first. A failing rule at row 6 or 7 can then be current
        // afterwards only because the scan selected it.
        table->setCurrentIndex(rules(w)->index(0, 0));
        widget<QPushButton>(w, "m_NextPushButton")->click();
        recorder.settle();
        if (problem.isEmpty()) {
            QVERIFY(recorder.boxes.isEmpty());
            // With no problem found, Next leads from the rules to this page.
            QCOMPARE(Wizard::currentPage(w), widget<QWidget>(w, "m_KvlttyConfigPage"));
            return;
        }
        QCOMPARE(recorder.boxes.size(), 1);
        QCOMPARE(recorder.boxes.at(0).title, Utilities::getFE_NAME() + problem);
        QCOMPARE(table->currentIndex().row(), row);
        QCOMPARE(w->focusWidget(), widget<QWidget>(w, focus));
        // The failure also shows outside the page: this stage button stays disabled while a rule
        // is incomplete.
        QVERIFY(!widget<QPushButton>(w, "m_Stage7PushButton")->isEnabled());
    }

    // Automatic forwarding depends on a rule that expects "<KVLAUTOPORT>=". The wizard has to keep
    // that rule present while the mode is on, by adding or rewriting it, and has to tell the user
    // when it did.
    void automaticForwardingRuleIsRestoredWithANotice()
    {
        WizardEnvironment environment;
        BoxRecorder recorder;
        auto wizard = Wizard::open();
        ShortcutWizard* w = wizard.get();
        // The silent checks reach the rule page only behind complete stages.
        Wizard::apply(w, environment, "set:m_ShortcutNameLineEdit=N");
        Wizard::apply(w, environment, "set:m_HostNameLineEdit=h");
        // The number of rules before the mode is switched on; later steps compare with it to show
        // that nothing is lost or doubled.
        const int defaults = rules(w)->rowCount();
        widget<QRadioButton>(w, "m_ForwardingAutoRadioButton")->setChecked(true);
        // The default rules already end with the automatic rule.
        QCOMPARE(rules(w)->rowCount(), defaults);
        recorder.settle();
        QVERIFY(recorder.boxes.isEmpty());

        // Removed: the silent check behind the stage buttons puts it back.
        auto* table = widget<QTableView>(w, "m_TerminalStringsTableView");
        // The automatic rule is the last default one, at defaults - 1, so this is the row to
        // delete.
        table->selectRow(defaults - 1);
        widget<QPushButton>(w, "m_TerminalStringsDeletePushButton")->click();
        // The count is back to the old value right after the click, before events are processed:
        // the rule is restored at once and only the notice is delayed until settle().
        QCOMPARE(rules(w)->rowCount(), defaults);
        QCOMPARE(rules(w)->index(defaults - 1, 0).data().toString(), QStringLiteral("<KVLAUTOPORT>="));
        recorder.settle();
        // Here at least one notice is enough, as the first box is the one compared; the rewrite
        // further down has to give exactly one.
        QVERIFY(!recorder.boxes.isEmpty());
        QCOMPARE(recorder.boxes.at(0).title, Utilities::getFE_NAME() + " - Auto Port forwarding...");
        // The text is compared character by character, including the space before the semicolon
        // and the line breaks.
        QCOMPARE(recorder.boxes.at(0).text,
                 QStringLiteral("Please check the following:\n - The required Terminal String for automatic port "
                                "forwarding was added ; \nplease confirm the execution order or change the port "
                                "forwarding type."));
        QCOMPARE(recorder.boxes.at(0).icon, QMessageBox::Warning);

        // Another expected string on the last forwarding rule is rewritten,
        // not doubled.
        recorder.boxes.clear();
        // The row still exists but now expects "port=", so the required string is gone without the
        // count having changed.
        rules(w)->setData(rules(w)->index(defaults - 1, 0), "port=", Qt::EditRole);
        // Changing the host to a different, valid name makes the field checks run again while the
        // earlier stages stay complete.
        widget<QLineEdit>(w, "m_HostNameLineEdit")->setText("h2");
        QCOMPARE(rules(w)->rowCount(), defaults);
        QCOMPARE(rules(w)->index(defaults - 1, 0).data().toString(), QStringLiteral("<KVLAUTOPORT>="));
        recorder.settle();
        QCOMPARE(recorder.boxes.size(), 1);
    }

    // With Kerberos as the method, the rule for "Access denied" has to carry a message about
    // Kerberos, and that message has to reach the finished shortcut.
    void kerberosLoginRefusedRuleFollowsTheMethod()
    {
        WizardEnvironment environment;
        auto wizard = Wizard::open();
        ShortcutWizard* w = wizard.get();
        auto* table = widget<QTableView>(w, "m_TerminalStringsTableView");
        // The table is emptied so that the rules examined below are known to be created after the
        // change of method, not left over from opening the wizard.
        table->selectAll();
        widget<QPushButton>(w, "m_TerminalStringsDeletePushButton")->click();
        QCOMPARE(rules(w)->rowCount(), 0);
        widget<QRadioButton>(w, "m_AuthenticationKererosRadioButton")->setChecked(true);
        widget<QRadioButton>(w, "m_SSHRadioButton")->setChecked(true);
        // Choosing Kerberos and then SSH has to fill the empty table again.
        QVERIFY(rules(w)->rowCount() > 0);
        // The position is kept because the shortcut's terminal strings are read with the same
        // index further down; this holds as long as they are saved in table order.
        const int denied = expectedStrings(w).indexOf("Access denied");
        QVERIFY(denied >= 0);

        Wizard::apply(w, environment, "set:m_ShortcutNameLineEdit=K");
        Wizard::apply(w, environment, "set:m_HostNameLineEdit=h");
        // Accepts directly instead of going page by page with Next; name and host are filled in
        // first.
        w->accept();
        auto* shortcut = dynamic_cast<DirectShortcut*>(w->getShortcut());
        QVERIFY(shortcut);
        // getShortcut() returns a raw pointer that the caller has to delete. It is taken over
        // before the comparisons, since a failing QCOMPARE returns from the test at once.
        std::unique_ptr<DirectShortcut> owned(shortcut);
        QCOMPARE(shortcut->getTerminalStrings().at(denied).getMessage(),
                 QStringLiteral("Access denied. Please validate the Kerberos configuration.\n"));
        QCOMPARE(shortcut->getAuthenticationMode(), AuthenticatedShortcut::Kerberos);
        QCOMPARE(shortcut->getProtocol(), DirectShortcut::SSH);
    }

    // The password boxes depend on one another: a user name enables "don't ask again", which in
    // turn enables "even after restart". Turning off the first condition has to clear the
    // dependent boxes and not just grey them out, or a hidden choice would stay set.
    void passwordOptionsFormAChain()
    {
        WizardEnvironment environment;
        auto wizard = Wizard::open();
        ShortcutWizard* w = wizard.get();
        auto box = [w](const char* name) { return widget<QCheckBox>(w, name); };
        // Don't ask again needs a user name.
        QVERIFY(!box("m_DontAskAgainCheckBox")->isEnabled());
        widget<QLineEdit>(w, "m_StandardUserLineEdit")->setText("bob");
        QVERIFY(box("m_DontAskAgainCheckBox")->isEnabled());
        box("m_DontAskAgainCheckBox")->setChecked(true);
        QVERIFY(box("m_EvenAfterRestartCheckBox")->isEnabled());
        box("m_EvenAfterRestartCheckBox")->setChecked(true);

        // Two boxes further down the chain are checked at this point, so the loop below proves
        // that they were really cleared.
        box("m_PasswordRequiredCheckBox")->setChecked(false);
        for (const char* name : {"m_KeepPasswordCheckBox", "m_DontAskAgainCheckBox", "m_AllowPersitentSaveCheckBox",
                                 "m_EvenAfterRestartCheckBox"})
            QVERIFY2(!box(name)->isChecked(), name);
        QVERIFY(!box("m_KeepPasswordCheckBox")->isEnabled());
        QVERIFY(!box("m_EvenAfterRestartCheckBox")->isEnabled());
    }

    // Moving one end of the range past the other has to drag the other along, so the minimum never
    // ends up above the maximum.
    void automaticRangeStaysOrdered()
    {
        WizardEnvironment environment;
        auto wizard = Wizard::open();
        auto* minimum = widget<QSpinBox>(wizard.get(), "m_ForwardingAutoMinSpinBox");
        auto* maximum = widget<QSpinBox>(wizard.get(), "m_ForwardingAutoMaxSpinBox");
        // The new maximum of 1025 has to bring the minimum to 1025 as well.
        maximum->setValue(1025);
        QCOMPARE(minimum->value(), 1025);
        // Now the other direction: the minimum jumps from 1025 to 65535 and pushes the maximum up
        // from 1025.
        minimum->setValue(65535);
        QCOMPARE(maximum->value(), 65535);
        // 2000 is below the maximum of 65535 and moves nothing; lowering the maximum to 1500 then
        // crosses it and pulls the minimum down to 1500.
        minimum->setValue(2000);
        maximum->setValue(1500);
        QCOMPARE(minimum->value(), 1500);
    }

    // A small form file: the login box's seven fields but one, under a top
    // level of the class given.
    static QByteArray loginForm(const QString& topClass, const QString& left)
    {
        const QList<QPair<QString, QString>> fields = {
            {"QPushButton", "m_OKPushButton"},   {"QPushButton", "m_CancelPushButton"},
            {"QLabel", "m_UserNameLabel"},       {"QLineEdit", "m_UserNameLineEdit"},
            {"QLabel", "m_PasswordLabel"},       {"QLineEdit", "m_PasswordLineEdit"},
            {"QCheckBox", "m_SaveCheckBox"}};
        QString ui = QStringLiteral("<ui version=\"4.0\"><class>Login</class><widget class=\"%1\" name=\"Login\">")
                         .arg(topClass);
        // The widget whose name equals left is skipped. An empty left equals none of the names,
        // which gives the complete form.
        for (const auto& field : fields) {
            if (field.second != left)
                ui += QStringLiteral("<widget class=\"%1\" name=\"%2\"/>").arg(field.first, field.second);
        }
        return (ui + QStringLiteral("</widget></ui>")).toUtf8();
    }

    // Covers a good form, a file that is no form, forms that lack one widget, and forms of the
    // wrong top class. An empty warning means that no box may appear, even if the caption is
    // marked.
    void customLoginForms_data()
    {
        QTest::addColumn<QByteArray>("form");
        QTest::addColumn<bool>("marked");
        QTest::addColumn<QString>("warning");
        QTest::newRow("complete") << loginForm("QWidget", QString()) << false << QString();
        QTest::newRow("not a form") << QByteArray("hello") << true << QString();
        const QString missing = QStringLiteral("The following items are missing:\n- ");
        const QList<QPair<QString, QString>> children = {
            {"m_OKPushButton", "QPushButton"}, {"m_CancelPushButton", "QPushButton"},
            {"m_UserNameLabel", "QLabel"},     {"m_UserNameLineEdit", "QLineEdit"},
            {"m_PasswordLabel", "QLabel"},     {"m_PasswordLineEdit", "QLineEdit"},
            {"m_SaveCheckBox", "QCheckBox"}};
        // One row per widget. Without m_SaveCheckBox, for example, the text has to end in: A
        // QCheckBox named "m_SaveCheckBox".
        for (const auto& child : children)
            QTest::newRow(qPrintable("without " + child.first))
                << loginForm("QWidget", child.first) << true
                << missing + QStringLiteral("A %1 named \"%2\"").arg(child.second, child.first);
        // Two faults are joined in one box: first the list of missing items, then the line about
        // the top class.
        QTest::newRow("dialog without save box")
            << loginForm("QDialog", "m_SaveCheckBox") << true
            << missing + QStringLiteral("A QCheckBox named \"m_SaveCheckBox\"\nThe form must be a QWidget");
        // QDialog derives from QWidget and is still refused, so the class has to match exactly.
        // Nothing is missing here, so the heading for missing items is left out too.
        QTest::newRow("complete dialog") << loginForm("QDialog", QString()) << true
                                         << QStringLiteral("The form must be a QWidget");
    }

    // Writes the form to disk, enters its path, and checks the mark at once and the warning after
    // the queue of boxes has run dry.
    void customLoginForms()
    {
        QFETCH(QByteArray, form);
        QFETCH(bool, marked);
        QFETCH(QString, warning);
        WizardEnvironment environment;
        const QString path = environment.path("login.ui");
        {
            // The inner block closes the file, which writes out its buffer, before the wizard
            // reads it.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(form);
        }
        BoxRecorder recorder;
        auto wizard = Wizard::open();
        widget<QLineEdit>(wizard.get(), "m_CustomLoginLineEdit")->setText(path);
        QCOMPARE(Wizard::isMarked(widget<QWidget>(wizard.get(), "m_CustomLoginLabel")), marked);
        recorder.settle();
        // This also covers the file that is no form at all: its caption is red, but no box is
        // expected.
        if (warning.isEmpty()) {
            QVERIFY(recorder.boxes.isEmpty());
            return;
        }
        QCOMPARE(recorder.boxes.size(), 1);
        QCOMPARE(recorder.boxes.at(0).title, QStringLiteral("Invalid Custom Login file"));
        QCOMPARE(recorder.boxes.at(0).text, warning);
        QCOMPARE(recorder.boxes.at(0).icon, QMessageBox::Warning);
    }
};

// The class with Q_OBJECT is defined in this .cpp, so moc's output has to be included after it,
// where the class is complete.
ZEL_TEST(TestWizardValidation);
#include "tst_wizardvalidation.moc"
