// The form's options and debug pages: the limits, texts and kinds that the
// pages' handlers and their users rely on.

#include "exe-monitor/window/zel.h"
#include "tests/common/testrunner.h"
#include "tests/exe-monitor/window/windowfixture.h"

#include <QRadioButton>
#include <QTest>

#include <memory>

namespace optionsdebugform {

// The form alone: the window's own loading fills some of these texts.
struct FormWindow : QMainWindow, Ui_ZEL {
    FormWindow() { setupUi(this); }
};

class TestOptionsDebugForm : public QObject {
    Q_OBJECT

    std::unique_ptr<WindowEnvironment> m_Environment;
    std::unique_ptr<FormWindow> m_Window;

private slots:
    void init()
    {
        m_Environment.reset(new WindowEnvironment);
        m_Window.reset(new FormWindow);
    }
    void cleanup()
    {
        m_Window.reset();
        m_Environment.reset();
    }

    void properties_data()
    {
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QVariant>("value");
        auto row = [](const char* object, const char* property, const QVariant& value) {
            QTest::addRow("%s.%s", object, property) << object << property << value;
        };
        row("m_CacheLimitSpinBox", "minimum", 1);
        row("m_CacheLimitSpinBox", "maximum", 999);
        row("m_CacheLimitSpinBox", "wrapping", true);
        row("m_CacheLimitSpinBox", "accelerated", true);
        row("m_CacheLimitSpinBox", "text", "32 MB");
        row("m_PingSpinBox", "value", 120);
        row("m_PingSpinBox", "wrapping", false);
        row("m_SecuritySlider", "maximum", 3);
        row("m_SecuritySlider", "pageStep", 1);
        row("m_SecuritySlider", "orientation", int(Qt::Vertical));
        row("m_ConsoleLevelSlider", "maximum", 3);
        row("m_ConsoleLevelSlider", "minimumWidth", 200);
        row("m_ConsoleLevelSlider", "toolTip", QString());
        row("m_ConsoleLevelSlider", "statusTip", "Select the verbosity of the debug console");
        row("m_ConsoleLevelSlider", "whatsThis", "Select the verbosity of the debug console");
        row("m_OptionsApplyPushButton", "text", "A&pply");
        row("m_OptionsRestorePushButton", "statusTip", "Restore previous settings");
        row("m_ProxyBypassCheckBox", "text", "Bypass proxy for local addresses");
        row("m_ProxyBypassCheckBox", "accessibleName", "Bypass proxy fo local addresses");
        row("m_ReportFontGroupBox", "accessibleName", "Font ");
        row("m_MonospaceFontCheckBox", "toolTip", "The default \"fixed\" font will be overridden");
        row("m_MonospaceFontLineEdit", "toolTip", QString());
        row("m_DefaultFontLineEdit", "toolTip", "Default font name");
        row("m_DefaultFontLineEdit", "readOnly", true);
        row("m_ReportPrinterUseLineEdit", "readOnly", true);
        row("m_ProxyURLLineEdit", "readOnly", false);
        row("m_WebComponentDebuggerCheckBox", "text", "Enable WebComponent debugger");
        row("m_WebComponentDebuggerCheckBox", "toolTip", QString());
        row("m_DisplayTrayNotificationsCheckBox", "accessibleName", QString());
        row("m_SettingsClearPushButton", "text", "C&lear");
        row("m_PasswordsClearPushButton", "toolTip", "Clear...");
        row("m_ConsoleJUVCheckBox", "toolTip",
            "When checked, displays messages about Report Viewer in the debug console");
        row("m_LoggingPlayPushButton", "checkable", true);
        row("m_LoggingStopPushButton", "checkable", false);
        row("m_LoggingRecordPushButton", "maximumSize", QSize(32, 32));
        row("m_DebugPage", "accessibleDescription", "Debug page");
    }
    void properties()
    {
        QFETCH(QString, object);
        QFETCH(QString, property);
        QFETCH(QVariant, value);
        QObject* widget = m_Window->findChild<QObject*>(object);
        QVERIFY2(widget, qPrintable(object));
        QVariant actual = widget->property(qPrintable(property));
        if (value.userType() == QMetaType::Int && actual.userType() != QMetaType::Int)
            actual = actual.toInt();
        QCOMPARE(actual, value);
    }

    void optionTabs()
    {
        QTabWidget* tabs = m_Window->m_OptionsTabWidget;
        QCOMPARE(tabs->currentIndex(), 0);
        QStringList titles, tips, names;
        for (int i = 0; i < tabs->count(); ++i) {
            titles << tabs->tabText(i);
            tips << tabs->tabToolTip(i);
            names << tabs->widget(i)->objectName();
        }
        QCOMPARE(names, (QStringList{"m_PreferencesTab", "m_AdvancedTab", "m_ConnectionTab", "m_Securitytab",
                                     "m_ReportTab"}));
        QCOMPARE(titles, (QStringList{"Preferences", "Advanced", "Connection", "Security", "Report"}));
        QCOMPARE(tips, (QStringList{"Preferences", "", "Connection", "Security", "Report"}));
    }

    // Stepping past the ends: the cache limit wraps, the ping stops.
    void spinBoxEnds()
    {
        QSpinBox* cache = m_Window->m_CacheLimitSpinBox;
        cache->setValue(999);
        cache->stepUp();
        QCOMPARE(cache->value(), 1);
        cache->stepDown();
        QCOMPARE(cache->value(), 999);
        QSpinBox* ping = m_Window->m_PingSpinBox;
        ping->setValue(1);
        ping->stepDown();
        QCOMPARE(ping->value(), 1);
    }

    // Three exclusive sets of radio buttons, one per group box.
    void radioGroups()
    {
        for (const char* box : {"m_ProxyGroupBox", "m_ReportPrinterGroupBox", "m_ReportFontGroupBox"}) {
            const QList<QRadioButton*> buttons = m_Window->findChild<QGroupBox*>(box)->findChildren<QRadioButton*>();
            QVERIFY(buttons.size() >= 3);
            for (QRadioButton* button : buttons)
                button->setChecked(true);
            int checked = 0;
            for (QRadioButton* button : buttons)
                checked += button->isChecked();
            QCOMPARE(checked, 1);
            QVERIFY(buttons.last()->isChecked());
        }
    }
};

ZEL_TEST(TestOptionsDebugForm);

} // namespace optionsdebugform

#include "tst_optionsdebugform.moc"
