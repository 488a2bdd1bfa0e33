/*
 * Edits shortcuts through the wizard's own widgets, stores the result by way of the model, loads
 * it again and compares what a second wizard shows with what was entered. In the three round trips
 * the first wizard is gone before the model serializes and reloads, and the shortcut is then
 * looked up afresh by name. The other two tests store no result: one cancels an edit, one opens a
 * shortcut with a retired protocol, and both check that the object passed in keeps its values.
 * Model and configuration manager are singletons, so each test builds its own environment before
 * it touches them.
 */
#include "exe-monitor/config/configurationmanager.h"
#include "exe-monitor/config/directshortcut.h"
#include "exe-monitor/config/httpshortcut.h"
#include "exe-monitor/config/localshortcut.h"
#include "exe-monitor/foundation/utilities.h"
#include "exe-monitor/monitor/monitor.h"
#include "exe-monitor/monitor/shortcutsmodel.h"
#include "tests/common/testrunner.h"
#include "tests/exe-monitor/wizard/wizardfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTextEdit>

// What the wizard hands out, stored and read back, is what it shows again;
// what it was given stays as it was.
class TestWizardRoundTrip : public QObject {
    Q_OBJECT

    static Monitor::ShortcutsModel* model() { return Monitor::getInstance()->getShortcutsModel(); }

    // A stored direct shortcut "Sales" with 500 lines of scrollback.
    static Shortcut* storeSales(const WizardEnvironment& environment)
    {
        // Null means the file could not be opened or the model has no "Sales" after loading, so
        // callers check the pointer before they use it.
        QFile file(environment.path("config.xml"));
        if (!file.open(QIODevice::WriteOnly))
            return nullptr;
        file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<vnr version=\"2\">\n"
                   "  <Shortcut name=\"Sales\" type=\"direct\" hostName=\"erp\" protocol=\"3\">\n"
                   "    <TerminalSettings><TerminalSetting key=\"ScrollbackLines\" value=\"500\"/></TerminalSettings>\n"
                   "  </Shortcut>\n</vnr>\n");
        // Closing flushes the buffered text. The configuration manager opens the same path by name
        // next and could otherwise find the file empty or cut short.
        file.close();
        // The order matters: the manager must hold the new file before the model loads its
        // shortcuts from it, and the lookup can only find what that load brought in.
        ConfigurationManager::getInstance()->reInitialize(environment.path("config.xml"));
        model()->loadShortcuts();
        return model()->findShortcut("Sales");
    }

    // A failing QVERIFY returns from this helper only. The failure is recorded, but the calling
    // test goes on with its next line.
    static void show(ShortcutWizard* wizard)
    {
        wizard->show();
        QVERIFY(QTest::qWaitForWindowActive(wizard));
    }

    // Shows the settings page (its editor is built then) and returns its
    // scrollback field.
    static QLineEdit* scrollback(ShortcutWizard* wizard)
    {
        // Checking the stage button is what changes the page; no mouse click is involved.
        widget<QPushButton>(wizard, QStringLiteral("m_Stage7PushButton"))->setChecked(true);
        // QVERIFY needs a void function, so a page that did not change is reported as null and
        // each caller verifies the pointer itself.
        if (Wizard::currentPage(wizard) != widget<QWidget>(wizard, "m_KvlttyConfigPage"))
            return nullptr;
        // The match is on the end of the object name, so whatever the settings editor puts in
        // front of it does not matter.
        for (QLineEdit* field : wizard->findChildren<QLineEdit*>()) {
            if (field->objectName().endsWith(QLatin1String("QLineEditLinesofscrollback")))
                return field;
        }
        return nullptr;
    }

    // Gives the value of the first pair with this key. A missing key yields a null string, which
    // QCOMPARE treats like an empty one, so compare with a non-empty text to prove that the key is
    // there.
    static QString valueOf(const KvlttyConfig::Differences& pairs, const QString& key)
    {
        for (const auto& pair : pairs) {
            if (pair.first == key)
                return pair.second;
        }
        return QString();
    }

private slots:
    // Changes one plain field and one terminal setting, then cancels. Both are read from the
    // original afterwards and must still be "erp" and "500", which shows that the wizard does not
    // write into the object it was given.
    void cancelLeavesTheOriginalUntouched()
    {
        WizardEnvironment environment;
        Shortcut* original = storeSales(environment);
        QVERIFY(original);
        auto wizard = Wizard::open(original);
        ShortcutWizard* w = wizard.get();
        show(w);
        QCOMPARE(w->windowTitle(), Utilities::getFE_NAME() + " - Edit Shortcut");
        widget<QLineEdit>(w, "m_HostNameLineEdit")->setText("other");
        QLineEdit* lines = scrollback(w);
        QVERIFY(lines);
        // Proves that the stored 500 reached the editor before 900 overwrites it; otherwise the
        // last check could hold although the setting was never open for editing.
        QCOMPARE(lines->text(), QStringLiteral("500"));
        lines->setText("900");

        widget<QPushButton>(w, "m_CancelPushButton")->click();
        QCOMPARE(w->result(), int(QDialog::Rejected));
        // After a cancel the wizard returns the very pointer it was opened with, not a copy.
        // Callers must not take it for a new object.
        QCOMPARE(w->getShortcut(), original);
        auto* direct = dynamic_cast<DirectShortcut*>(original);
        QCOMPARE(direct->getHostName(), QStringLiteral("erp"));
        QCOMPARE(valueOf(direct->getTerminalSettingsDiff(), "ScrollbackLines"), QStringLiteral("500"));

        // Opened without a shortcut and rejected, the wizard has nothing to give back, hence null.
        auto fresh = Wizard::open();
        fresh->reject();
        QCOMPARE(fresh->getShortcut(), nullptr);
    }

    void directShortcutRoundTrip()
    {
        WizardEnvironment environment;
        Shortcut* original = storeSales(environment);
        QVERIFY(original);
        // Serves as the old row count and as the index of the row added below: with 3 rules the
        // new one is row 3 and the reloaded table has 4 rows. It is read now because the original
        // is not touched again once it has been replaced.
        const int rules = dynamic_cast<DirectShortcut*>(original)->getTerminalStrings().size();
        {
            // The block ends the wizard's life before the model saves and reloads, so no open
            // wizard still refers to the shortcut that was replaced.
            auto wizard = Wizard::open(original);
            ShortcutWizard* w = wizard.get();
            show(w);
            // Each step is an action, an object name and, for "set", a value after the equals
            // sign. A word in braces stands for a path from the environment: {file} must read back
            // as environment.file(). The last step adds the table row that is filled in further
            // down.
            for (const char* step :
                 {"set:m_ShortcutNameLineEdit=Sales 2", "set:m_HostNameLineEdit=erp2.example",
                  "set:m_HostCommandTextEdit=run @KVL", "check:m_TerminalPortCheckBox",
                  "set:m_TerminalPortLineEdit=2222", "check:m_TerminalShowCheckBox", "check:m_HostCommandShellCheckBox",
                  "check:m_ForwardingPortRadioButton", "set:m_ForwardingPortLineEdit=7000",
                  "set:m_StandardUserLineEdit=bob", "set:m_KeyFileLineEdit={file}", "check:m_DontAskAgainCheckBox",
                  "click:m_TerminalStringsNewPushButton"})
                Wizard::apply(w, environment, step);
            // The enum value doubles as the position in the combo box, here and in the check after
            // reloading, so the entries and the enum must keep the same order.
            widget<QComboBox>(w, "m_EmulationTypeComboBox")->setCurrentIndex(DirectShortcut::VT100Plus);
            widget<QComboBox>(w, "m_TerminalEncodingComboBox")->setCurrentText("UTF-8");
            auto* table = widget<QTableView>(w, "m_TerminalStringsTableView");
            // Column 0 is the text, with a non-ASCII letter to show that it survives being stored.
            // Column 1 takes the action as an enum number but displays it as words, which is why
            // the reloaded row is compared with "execute the host command".
            table->model()->setData(table->model()->index(rules, 0), "é go", Qt::EditRole);
            table->model()->setData(table->model()->index(rules, 1), int(TerminalString::SendCommand), Qt::EditRole);
            QLineEdit* lines = scrollback(w);
            QVERIFY(lines);
            lines->setText("900");
            // click() does nothing on a disabled button, so an incomplete page would otherwise
            // only show up as a wrong result code below.
            QVERIFY(widget<QPushButton>(w, "m_FinishPushButton")->isEnabled());
            widget<QPushButton>(w, "m_FinishPushButton")->click();
            QCOMPARE(w->result(), int(QDialog::Accepted));
            Shortcut* result = w->getShortcut();
            // Accepting yields a separate object, which then takes the original's place in the
            // model.
            QVERIFY(result && result != original);
            QVERIFY(model()->replaceShortcut(original, result));
        }
        QVERIFY(model()->serialize());
        // Loading rebuilds the list from storage, so the checks below see what was written and not
        // the object handed over above. The old name must be gone: the renamed shortcut replaces
        // its entry and does not join it.
        model()->loadShortcuts();
        QVERIFY(!model()->findShortcut("Sales"));
        auto* stored = dynamic_cast<DirectShortcut*>(model()->findShortcut("Sales 2"));
        QVERIFY(stored);
        QVERIFY(!stored->isStoredInSettings());

        auto wizard = Wizard::open(stored);
        ShortcutWizard* w = wizard.get();
        show(w);
        QCOMPARE(widget<QLineEdit>(w, "m_ShortcutNameLineEdit")->text(), QStringLiteral("Sales 2"));
        QCOMPARE(widget<QLineEdit>(w, "m_HostNameLineEdit")->text(), QStringLiteral("erp2.example"));
        QCOMPARE(widget<QTextEdit>(w, "m_HostCommandTextEdit")->toPlainText(), QStringLiteral("run @KVL"));
        QVERIFY(widget<QCheckBox>(w, "m_TerminalPortCheckBox")->isChecked());
        QCOMPARE(widget<QLineEdit>(w, "m_TerminalPortLineEdit")->text(), QStringLiteral("2222"));
        QVERIFY(widget<QCheckBox>(w, "m_TerminalShowCheckBox")->isChecked());
        QVERIFY(widget<QCheckBox>(w, "m_HostCommandShellCheckBox")->isChecked());
        QCOMPARE(widget<QComboBox>(w, "m_EmulationTypeComboBox")->currentIndex(), int(DirectShortcut::VT100Plus));
        QCOMPARE(widget<QComboBox>(w, "m_TerminalEncodingComboBox")->currentText(), QStringLiteral("UTF-8"));
        QVERIFY(widget<QRadioButton>(w, "m_ForwardingPortRadioButton")->isChecked());
        QCOMPARE(widget<QLineEdit>(w, "m_ForwardingPortLineEdit")->text(), QStringLiteral("7000"));
        QCOMPARE(widget<QLineEdit>(w, "m_StandardUserLineEdit")->text(), QStringLiteral("bob"));
        QCOMPARE(widget<QLineEdit>(w, "m_KeyFileLineEdit")->text(), environment.file());
        QVERIFY(widget<QCheckBox>(w, "m_DontAskAgainCheckBox")->isChecked());
        QAbstractItemModel* table = widget<QTableView>(w, "m_TerminalStringsTableView")->model();
        QCOMPARE(table->rowCount(), rules + 1);
        QCOMPARE(table->index(rules, 0).data().toString(), QStringLiteral("é go"));
        QCOMPARE(table->index(rules, 1).data().toString(), QStringLiteral("execute the host command"));
        QLineEdit* lines = scrollback(w);
        QVERIFY(lines);
        QCOMPARE(lines->text(), QStringLiteral("900"));
    }

    void readOnlyConfigurationStoresInTheSettings()
    {
        // With false the configuration cannot be written: the wizard forces storage in the
        // settings, and serialize() reports failure further down.
        WizardEnvironment environment(false);
        {
            auto wizard = Wizard::open();
            ShortcutWizard* w = wizard.get();
            auto* store = widget<QCheckBox>(w, "m_StoreInSettingsCheckBox");
            QVERIFY(store->isChecked());
            QVERIFY(!store->isEnabled());
            // isHidden() tells whether the label itself was hidden. isVisible() would be false
            // here in any case, as this wizard is never shown.
            QVERIFY(!widget<QLabel>(w, "m_SettingsWarning")->isHidden());
            for (const char* step :
                 {"check:m_HTTPRadioButton", "set:m_ShortcutNameLineEdit=Web",
                  "set:m_HTTPServerLineEdit=https://apps.example/ua/r/sales/", "check:m_ProxyURLRadioButton",
                  "set:m_ProxyURLLineEdit=http://proxy.example:3128", "check:m_ProxyBypassCheckBox",
                  "set:m_StandardUserLineEdit=ann", "check:m_ClientCertificateFileRadioButton",
                  "set:m_CertificateFileLineEdit={p12}", "set:m_IconLineEdit={file}"})
                Wizard::apply(w, environment, step);
            QVERIFY(widget<QPushButton>(w, "m_FinishPushButton")->isEnabled());
            w->accept();
            Shortcut* result = w->getShortcut();
            QVERIFY(dynamic_cast<HTTPShortcut*>(result));
            QVERIFY(result->isStoredInSettings());
            // With null as the first argument there is nothing to replace, and the new shortcut is
            // simply added.
            QVERIFY(model()->replaceShortcut(nullptr, result));
        }
        // False refers to the configuration that could not be written. The shortcut itself went to
        // the settings, so the load that follows still finds it.
        QVERIFY(!model()->serialize());
        model()->loadShortcuts();
        auto* stored = dynamic_cast<HTTPShortcut*>(model()->findShortcut("Web"));
        QVERIFY(stored);
        QVERIFY(stored->isStoredInSettings());
        QCOMPARE(stored->getIconFilePath(), environment.file());

        auto wizard = Wizard::open(stored);
        ShortcutWizard* w = wizard.get();
        QVERIFY(widget<QRadioButton>(w, "m_HTTPRadioButton")->isChecked());
        // The address was entered with a slash at the end and comes back without it:
        // ".../r/sales/" becomes ".../r/sales".
        QCOMPARE(widget<QLineEdit>(w, "m_HTTPServerLineEdit")->text(),
                 QStringLiteral("https://apps.example/ua/r/sales"));
        QVERIFY(widget<QRadioButton>(w, "m_ProxyURLRadioButton")->isChecked());
        QCOMPARE(widget<QLineEdit>(w, "m_ProxyURLLineEdit")->text(), QStringLiteral("http://proxy.example:3128"));
        QVERIFY(widget<QCheckBox>(w, "m_ProxyBypassCheckBox")->isChecked());
        QCOMPARE(widget<QLineEdit>(w, "m_StandardUserLineEdit")->text(), QStringLiteral("ann"));
        QVERIFY(widget<QRadioButton>(w, "m_ClientCertificateFileRadioButton")->isChecked());
        QCOMPARE(widget<QLineEdit>(w, "m_CertificateFileLineEdit")->text(), environment.bundle());
        QVERIFY(widget<QCheckBox>(w, "m_StoreInSettingsCheckBox")->isChecked());
        // A fourth stage is in use because the address is https, and it is enabled only if the
        // stages before it are complete.
        QVERIFY(widget<QPushButton>(w, "m_Stage4PushButton")->isEnabled());
    }

    void localShortcutRoundTrip()
    {
        WizardEnvironment environment;
        {
            auto wizard = Wizard::open();
            ShortcutWizard* w = wizard.get();
            QVERIFY(widget<QCheckBox>(w, "m_StoreInSettingsCheckBox")->isEnabled());
            show(w);
            // The settings page was shown before the kind changed: the working
            // direct shortcut goes, the result is a new local shortcut.
            Wizard::apply(w, environment, "set:m_ShortcutNameLineEdit=Tool");
            Wizard::apply(w, environment, "set:m_HostNameLineEdit=h");
            QVERIFY(scrollback(w));
            // The folder is entered with a detour, "{folder}/../folder", and must be stored as the
            // plain path. The quotes in the parameters must come back exactly as typed.
            for (const char* step :
                 {"check:m_LocalRadioButton", "check:m_StoreInSettingsCheckBox", "set:m_LocalExecutableLineEdit={exe}",
                  "set:m_LocalWorkingDirectoryLineEdit={folder}/../folder", "set:m_LocalParametersLineEdit=-x \"a b\""})
                Wizard::apply(w, environment, step);
            widget<QPushButton>(w, "m_FinishPushButton")->click();
            QVERIFY(dynamic_cast<LocalShortcut*>(w->getShortcut()));
            QVERIFY(model()->replaceShortcut(nullptr, w->getShortcut()));
        }
        model()->serialize();
        model()->loadShortcuts();
        auto* stored = dynamic_cast<LocalShortcut*>(model()->findShortcut("Tool"));
        QVERIFY(stored);
        QCOMPARE(stored->getWorkingDirectory(), environment.folder());
        auto wizard = Wizard::open(stored);
        ShortcutWizard* w = wizard.get();
        QCOMPARE(widget<QLineEdit>(w, "m_LocalExecutableLineEdit")->text(), environment.executable());
        QCOMPARE(widget<QLineEdit>(w, "m_LocalWorkingDirectoryLineEdit")->text(), environment.folder());
        QCOMPARE(widget<QLineEdit>(w, "m_LocalParametersLineEdit")->text(), QStringLiteral("-x \"a b\""));
        QVERIFY(widget<QPushButton>(w, "m_FinishPushButton")->isEnabled());
        QVERIFY(widget<QLabel>(w, "m_OptionalLabel")->isHidden());
    }

    void retiredRloginLoadsAsSsh2WithOneWarning()
    {
        WizardEnvironment environment;
        // The recorder has to exist before the wizard opens, since opening is what raises the
        // warning; settle() lets the box appear before the count is checked.
        BoxRecorder recorder;
        // Lives on the stack, so the wizard must not delete what it was given. Being declared
        // first, it also outlives the wizard.
        DirectShortcut original;
        original.setName("Old");
        original.setHostName("h");
        original.setProtocol(DirectShortcut::RLOGIN);
        auto wizard = Wizard::open(&original);
        QVERIFY(widget<QRadioButton>(wizard.get(), "m_SSH2RadioButton")->isChecked());
        recorder.settle();
        QCOMPARE(recorder.boxes.size(), 1);
        QCOMPARE(recorder.boxes.at(0).title, Utilities::getFE_NAME() + " - Import shortcut");
        QCOMPARE(recorder.boxes.at(0).icon, QMessageBox::Warning);
        wizard->accept();
        // This result is never passed to the model, so the test owns it and has to free it.
        std::unique_ptr<Shortcut> result(wizard->getShortcut());
        QCOMPARE(dynamic_cast<DirectShortcut*>(result.get())->getProtocol(), DirectShortcut::SSH2);
        QCOMPARE(original.getProtocol(), DirectShortcut::RLOGIN);
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the moc output has to be included after it
// for the test to link.
ZEL_TEST(TestWizardRoundTrip);
#include "tst_wizardroundtrip.moc"
