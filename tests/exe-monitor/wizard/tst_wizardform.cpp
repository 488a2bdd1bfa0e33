// The form class comes with the wizard's header.
#include "exe-monitor/wizard/shortcutwizard.h"
#include "tests/common/testrunner.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <QTextEdit>

// A dialog with two slots named after form widgets, as the wizard has them.
class NamedSlotsDialog : public QDialog {
    Q_OBJECT
public:
    // A counter and not a flag, so that a slot connected twice would show up as 2.
    int nextClicks = 0;
    QString typedName;
private slots:
    // Qt connects slots named on_<object>_<signal> by looking up the object name. Renaming the
    // widget or the slot still compiles but breaks the connection.
    void on_m_NextPushButton_clicked() { ++nextClicks; }
    void on_m_ShortcutNameLineEdit_textChanged(const QString& text) { typedName = text; }
};

// The form on its own: names, kinds, texts and the state setupUi leaves.
class TestWizardForm : public QObject {
    Q_OBJECT

    NamedSlotsDialog m_Dialog;
    // The form just holds pointers. The widgets are children of m_Dialog, which owns them.
    Ui_ShortcutWizard m_Form;

    // Widgets have no common way to read their text, so it depends on the kind. Push, radio and
    // check boxes all pass as QAbstractButton. Other kinds, line edits among them, give an empty
    // string, which is why their rows below have "" in second place.
    static QString text(QWidget* widget)
    {
        if (auto* box = qobject_cast<QGroupBox*>(widget))
            return box->title();
        if (auto* label = qobject_cast<QLabel*>(widget))
            return label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            return button->text();
        return QString();
    }

private slots:
    // The form is set up once for the class and its tests share the widgets, so a test must not
    // change a state that another one checks.
    void initTestCase() { m_Form.setupUi(&m_Dialog); }

    // name -> class, text, tool tip, status tip, accessible name and description
    void widgetsCarryTheirTexts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("expected");
        // The widget's name is also the row's name, so a failure tells which widget is wrong.
        auto row = [](const char* name, const QStringList& expected) { QTest::newRow(name) << name << expected; };
        // The ampersand marks the shortcut letter. text() returns it unchanged, so it belongs to
        // the expected string.
        row("m_NextPushButton", {"QPushButton", "Ne&xt", "Next", "Show next page", "Next", "Show next page"});
        row("m_Stage5PushButton", {"QPushButton", "", "5", "Stage 5", "5", "Stage 5"});
        row("m_IconLineEdit", {"QLineEdit", "", "Specify the icon to use for the application",
                               "Specify the icon to use for the application", "Application's icon", ""});
        row("m_IconPushButton", {"QPushButton", "", "Choose...", "Choose an icon to use", "Choose",
                                 "Choose an icon to use"});
        // The comparison is exact, so the two blanks after the comma count, as do the trailing
        // blanks in the URL row further down.
        row("m_HTTPRadioButton", {"QRadioButton", "HTTP,  through a web server",
                                  "The shortcut will open a connection to a remote web server",
                                  "The shortcut will open a connection to a remote web server", "HTTP",
                                  "The shortcut will open a connection to a remote web server"});
        row("m_ConnectionTypeGroupBox", {"QGroupBox", "Connection type", "", "", "Connection type", "Connection type"});
        row("m_TerminalBackspaceCheckBox", {"QCheckBox", "Backspace key sends Control-H",
                                            "The \"backspace\" key will send control-h",
                                            "The \"backspace\" key will send control-h", "Control-H",
                                            "The \"backspace\" key will send control-h"});
        row("m_KeyFilePushButton", {"QPushButton", "", "Choose...", "Choose an SSH key file", "Choose",
                                    "Choose an SSH key file"});
        // The title and the accessible name differ in the capital S, and both are checked as they
        // stand.
        row("m_TerminalStringsGroupBox", {"QGroupBox", "Terminal strings", "", "", "Terminal Strings", ""});
        row("m_TerminalStringsDownPushButton", {"QPushButton", "D&own", "Down", "Push selected terminal string down",
                                                "Down", "Push selected terminal string down"});
        // This row makes sure that the form gives the field no help texts at all.
        row("m_HTTPServerLineEdit", {"QLineEdit", "", "", "", "", ""});
        row("m_ForwardingURLLineEdit", {"QLineEdit", "", "Specify the URL where to find the remote port information ",
                                        "Specify the URL where to find the remote port information ", "URL",
                                        "Specify the URL where to find the remote port information "});
        row("m_LocalWorkingDirectoryPushButton",
            {"QPushButton", "", "Choose...", "Choose the directory where the file will be executed",
             "Choose Working directory", "Choose the directory where the file will be executed"});
        row("m_KvlttyConfigPageGroupBox", {"QGroupBox", "Kvltty Configuration", "", "", "", ""});
        row("m_SettingsWarning", {"QLabel", "Config file is read-only ! Shortcut must be in settings !", "", "", "", ""});
    }

    void widgetsCarryTheirTexts()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, expected);
        // findChild searches all levels below the dialog and returns null for an unknown name, so
        // the pointer is checked before it is used.
        auto* widget = m_Dialog.findChild<QWidget*>(name);
        QVERIFY(widget);
        // The order must match that of the expected lists. className() gives the exact class, so a
        // subclass in place of a plain Qt widget would fail.
        const QStringList actual{widget->metaObject()->className(), text(widget), widget->toolTip(),
                                 widget->statusTip(), widget->accessibleName(), widget->accessibleDescription()};
        QCOMPARE(actual, expected);
    }

    void setupLeavesTheFirstPages()
    {
        QCOMPARE(m_Dialog.objectName(), QStringLiteral("ShortcutWizard"));
        QCOMPARE(m_Form.m_MainStackedWidget->currentWidget(), m_Form.m_StartPage);
        QCOMPARE(m_Form.m_MainStackedWidget->count(), 10);
        // Ten pages have the indexes 0 to 9, so this is the last one.
        QCOMPARE(m_Form.m_MainStackedWidget->widget(9), m_Form.m_KvlttyConfigPage);
        QCOMPARE(m_Form.m_ForwardingStackedWidget->currentWidget(), m_Form.m_ForwardingAutoPage);
        QCOMPARE(m_Form.m_AuthenticationStackedWidget->currentWidget(), m_Form.m_AuthenticationStandardPage);
        // The bare form starts on the dialog page, although a wizard whose rule list has become
        // empty shows the empty page.
        QCOMPARE(m_Form.m_TerminalStringsStackedWidget->currentWidget(), m_Form.m_TerminalStringsDialogPage);
        QCOMPARE(m_Form.m_TerminalStringsCheckboxStackedWidget->currentWidget(), m_Form.m_TerminalStringsOncePage);
        QCOMPARE(m_Form.m_ClientCertificateStackedWidget->currentWidget(), m_Form.m_CryptoAPIPage);
        // Layouts count as children too, so the page has neither widgets nor a layout.
        QCOMPARE(m_Form.m_TerminalStringsEmptyPage->children().size(), 0);
        QCOMPARE(m_Form.m_TerminalStringsStaticMessageComboBox->count(), 2);
        QCOMPARE(m_Form.m_TerminalStringsStaticMessageComboBox->itemText(1), QStringLiteral("remaining lines"));
        // setupUi leaves this list empty, so its entries have to come from the code that uses the
        // form.
        QCOMPARE(m_Form.m_EmulationTypeComboBox->count(), 0);
        QVERIFY(!m_Form.m_DirectRadioButton->isChecked());
        // Auto-exclusive buttons allow at most one to be checked but do not check one by
        // themselves, so after setupUi the first stage is still unchecked.
        QVERIFY(!m_Form.m_Stage1PushButton->isChecked());
        QVERIFY(m_Form.m_Stage1PushButton->autoExclusive() && m_Form.m_Stage1PushButton->isCheckable());
        QVERIFY(m_Form.m_CancelPushButton->isDefault());
        QVERIFY(!m_Form.m_AuthenticationDetailsGroupBox->isFlat());
        QVERIFY(m_Form.m_IdentificationGroupBox->isFlat());
    }

    void rangesAndLimits()
    {
        for (QSpinBox* box : {m_Form.m_ForwardingAutoMinSpinBox, m_Form.m_ForwardingAutoMaxSpinBox}) {
            QCOMPARE(box->minimum(), 1025);
            QCOMPARE(box->maximum(), 65535);
        }
        // The two boxes start at opposite ends, so an untouched form covers the whole range from
        // 1025 to 65535, the highest port number.
        QCOMPARE(m_Form.m_ForwardingAutoMinSpinBox->value(), 1025);
        QCOMPARE(m_Form.m_ForwardingAutoMaxSpinBox->value(), 65535);
        QCOMPARE(m_Form.m_TerminalStringsMessageSpinBox->minimum(), 1);
        QCOMPARE(m_Form.m_TerminalStringsMessageSpinBox->maximum(), 99);
        QCOMPARE(m_Form.m_TerminalStringsTimeoutSpinBox->maximum(), 99);
        // The limit is on characters and not on the value: six are one more than the longest port
        // number needs.
        QCOMPARE(m_Form.m_ForwardingPortLineEdit->maxLength(), 6);
        // This is QLineEdit's own default, so the form sets no limit here, unlike for the
        // forwarding port.
        QCOMPARE(m_Form.m_TerminalPortLineEdit->maxLength(), 32767);
        // Tab moves on to the next widget instead of being typed into the command, and pasted text
        // loses its formatting.
        QVERIFY(m_Form.m_HostCommandTextEdit->tabChangesFocus());
        QVERIFY(!m_Form.m_HostCommandTextEdit->acceptRichText());
        QCOMPARE(m_Form.m_CryptoAPIStackedWidget->toolTip(), QStringLiteral("Specify the string to search for"));
    }

    void slotsAreBoundByName()
    {
        m_Form.m_NextPushButton->click();
        // setText emits textChanged just as typing does, so the slot receives "x" without any key
        // events.
        m_Form.m_ShortcutNameLineEdit->setText("x");
        QCOMPARE(m_Dialog.nextClicks, 1);
        QCOMPARE(m_Dialog.typedName, QStringLiteral("x"));
    }

    // setupUi names a dialog only if it has no name yet. The unnamed m_Dialog therefore became
    // "ShortcutWizard", while this one keeps "Mine".
    void aNamedDialogKeepsItsName()
    {
        QDialog dialog;
        dialog.setObjectName("Mine");
        Ui_ShortcutWizard form;
        form.setupUi(&dialog);
        QCOMPARE(dialog.objectName(), QStringLiteral("Mine"));
        // The dialog has not been shown, so this is the size that the form sets, before any layout
        // or window manager could change it.
        QCOMPARE(dialog.size(), QSize(619, 556));
    }
};

ZEL_TEST(TestWizardForm);
#include "tst_wizardform.moc"
