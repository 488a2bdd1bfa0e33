/*
 * Checks a login dialog in its three modes, both with its built-in form and with a form loaded
 * from a .ui file. Forms are composed as XML, written into a temporary folder and handed to the
 * dialog by path; a form that fails the dialog's check is replaced by the built-in one. Two labels
 * tell which form is in use: customMarker exists in the written form, m_LoginLabel in the built-in
 * one. Most tests create the box, pick a mode with a prepare method, show it and then read its
 * widgets. The configuration singleton is shared, so it is set up anew before each test.
 */
#include "exe-monitor/config/configstrings.h"
#include "exe-monitor/config/configurationmanager.h"
#include "exe-monitor/config/loginbox.h"
#include "tests/common/testrunner.h"

#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace loginbox {

// A Designer form holding the named widgets, each as <class, name>.
QByteArray uiForm(const QString& topClass, const QList<QPair<QString, QString>>& widgets)
{
    // Names and classes go into the XML unescaped, so callers must pass text without characters
    // such as < or &.
    QByteArray xml = "<?xml version=\"1.0\"?><ui version=\"4.0\"><class>Custom</class><widget class=\""
        + topClass.toUtf8() + "\" name=\"Custom\"><layout class=\"QVBoxLayout\" name=\"l\">";
    for (const auto& w : widgets)
        xml += "<item><widget class=\"" + w.first.toUtf8() + "\" name=\"" + w.second.toUtf8() + "\"/></item>";
    return xml + "</layout></widget></ui>";
}

// Tests address entries by position, so the order matters: index 0 is the OK button and index 6
// the save box. These positions match the bits of checkForm: 1 << 0 = 1 and 1 << 6 = 64. The last
// entry is not required by the check; it marks the form as the custom one.
const QList<QPair<QString, QString>> completeForm = {
    {"QPushButton", "m_OKPushButton"},  {"QPushButton", "m_CancelPushButton"},
    {"QLabel", "m_UserNameLabel"},      {"QLineEdit", "m_UserNameLineEdit"},
    {"QLabel", "m_PasswordLabel"},      {"QLineEdit", "m_PasswordLineEdit"},
    {"QCheckBox", "m_SaveCheckBox"},    {"QLabel", "customMarker"}};

class TestLoginBox : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_Dir;

    // Returns the full path for the LoginBox constructor. The local QFile closes when the function
    // returns, which flushes the bytes before the dialog opens the file. Writing the same name
    // again replaces the earlier form.
    QString writeForm(const QString& name, const QByteArray& xml)
    {
        QFile file(m_Dir.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(xml);
        return file.fileName();
    }

    // Fills in the constructor arguments that most tests don't care about: null password and text,
    // title "t", not on top, no parent. Without a parent nothing else deletes the box, so callers
    // hold it in a QScopedPointer.
    static LoginBox* box(const QString& form, const QString& user = QString(), bool save = false,
                         bool emptyAllowed = true)
    {
        return new LoginBox(form, user, QString(), emptyAllowed, QString(), QStringLiteral("t"), QString(), save,
                            false, nullptr);
    }

private slots:
    // Qt Test calls this before each test function and before each data row, so the singleton is
    // set up again even between two rows of one table.
    void init() { ConfigurationManager::getInstance()->reInitialize(m_Dir.filePath(QStringLiteral("config.xml"))); }

    // Each row breaks the complete form in at most one way: a widget of the wrong class under the
    // right name, a missing widget, or a top-level QDialog instead of a plain widget.
    void formCheck_data()
    {
        QTest::addColumn<QString>("topClass");
        QTest::addColumn<int>("dropped");     // index into completeForm, -1 none
        QTest::addColumn<QString>("replacement"); // class of the dropped name instead, or empty
        QTest::addColumn<unsigned>("problems");
        QTest::newRow("complete") << "QWidget" << -1 << QString() << 0u;
        QTest::newRow("ok is a label") << "QWidget" << 0 << "QLabel" << 1u;
        QTest::newRow("no save box") << "QWidget" << 6 << QString() << 64u;
        QTest::newRow("top is a dialog") << "QDialog" << -1 << QString() << 128u;
    }

    void formCheck()
    {
        QFETCH(QString, topClass);
        QFETCH(int, dropped);
        QFETCH(QString, replacement);
        QFETCH(unsigned, problems);
        // Works on a copy, so the shared list stays complete for the next row.
        auto widgets = completeForm;
        if (dropped >= 0) {
            if (replacement.isEmpty())
                widgets.removeAt(dropped);
            else
                widgets[dropped].first = replacement;
        }
        QScopedPointer<LoginBox> dialog(box(writeForm("f.ui", uiForm(topClass, widgets))));
        // A form with any problem is dropped as a whole: its marker is gone too, not just the
        // faulty widget. The two labels must therefore be exact opposites.
        QCOMPARE(bool(dialog->findChild<QLabel*>("customMarker")), problems == 0);
        QCOMPARE(bool(dialog->findChild<QLabel*>("m_LoginLabel")), problems != 0);

        // An empty widget lacks all seven required names, which sets bits 0 to 6: 1 + 2 + 4 + 8 +
        // 16 + 32 + 64 = 127. A dialog as top widget adds 128, giving 255.
        QWidget bare;
        QCOMPARE(LoginBox::checkForm(&bare), 127u);
        QDialog dialogForm;
        QCOMPARE(LoginBox::checkForm(&dialogForm), 255u);
    }

    void missingOrEmptyFormPathGivesTheOwnForm()
    {
        // A null path means no custom form was asked for; absent.ui is never written, so it stands
        // for a form that can't be opened. Both must end in a usable box whose password field
        // hides its text.
        for (const QString& path : {QString(), m_Dir.filePath("absent.ui")}) {
            QScopedPointer<LoginBox> dialog(box(path));
            QVERIFY(dialog->findChild<QLabel*>("m_LoginLabel"));
            QCOMPARE(dialog->m_PasswordLineEdit->echoMode(), QLineEdit::Password);
        }
    }

    // The OK rule per mode, on the own form and on a custom one.
    void okButtonFollowsTheMode_data()
    {
        QTest::addColumn<bool>("custom");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("emptyAllowed");
        QTest::addColumn<bool>("okAtStart");
        QTest::addColumn<QString>("typeInto");
        QTest::addColumn<bool>("okAfterTyping");
        // Runs the same five rules on both forms, ten rows in all. The prefix ends in a space, so
        // a row reads "own user box".
        for (bool custom : {false, true}) {
            const char* f = custom ? "custom " : "own ";
            QTest::addRow("%suser box", f) << custom << "user" << true << false << "user" << true;
            QTest::addRow("%slogin box", f) << custom << "login" << true << false << "user" << true;
            // Typing a user name alone is not enough here: the password is still empty, so OK must
            // stay disabled.
            QTest::addRow("%slogin box, password needed", f) << custom << "login" << false << false << "user" << false;
            // Nothing is typed in this row, so the second check repeats the first.
            QTest::addRow("%spassword box, empty allowed", f) << custom << "password" << true << true << "" << true;
            QTest::addRow("%spassword box, password needed", f)
                << custom << "password" << false << false << "password" << true;
        }
    }

    void okButtonFollowsTheMode()
    {
        QFETCH(bool, custom);
        QFETCH(QString, mode);
        QFETCH(bool, emptyAllowed);
        QFETCH(bool, okAtStart);
        QFETCH(QString, typeInto);
        QFETCH(bool, okAfterTyping);
        const QString form = custom ? writeForm("c.ui", uiForm("QWidget", completeForm)) : QString();
        QScopedPointer<LoginBox> dialog(box(form, QString(), false, emptyAllowed));
        QCOMPARE(bool(dialog->findChild<QLabel*>("customMarker")), custom);
        if (mode == "user")
            dialog->prepareUserBox();
        else if (mode == "login")
            dialog->prepareLoginBox();
        else
            dialog->preparePasswordBox();
        dialog->show();
        QCOMPARE(dialog->m_OKPushButton->isEnabled(), okAtStart);
        // Real key events are sent instead of calling setText, so the button has to react to the
        // same signals as when a user types.
        if (typeInto == "user")
            QTest::keyClicks(dialog->m_UserNameLineEdit, "joe");
        else if (typeInto == "password")
            QTest::keyClicks(dialog->m_PasswordLineEdit, "pw");
        QCOMPARE(dialog->m_OKPushButton->isEnabled(), okAfterTyping);
    }

    void fieldsAndSaveBoxTakeTheArguments()
    {
        LoginBox shown(QString(), "joe", "secret", true, "Realm text", "Title", QString(), true, true, nullptr);
        shown.prepareLoginBox();
        shown.show();
        QCOMPARE(shown.m_UserNameLineEdit->text(), QString("joe"));
        QCOMPARE(shown.m_PasswordLineEdit->text(), QString("secret"));
        // isVisible() is true only when the ancestors are shown as well, hence the show() before
        // these checks.
        QVERIFY(shown.m_SaveCheckBox->isVisible() && shown.m_SaveCheckBox->isChecked());
        QVERIFY(shown.m_TextLabel->isVisible());
        QCOMPARE(shown.windowTitle(), QString("Title"));
        QVERIFY(shown.windowFlags() & Qt::WindowStaysOnTopHint);
        // focusWidget() also works when the window is not active, so the test doesn't depend on a
        // window manager. With the user name given, the cursor belongs in the password field;
        // without it, as below, in the user field.
        QCOMPARE(shown.focusWidget(), shown.m_PasswordLineEdit);

        QScopedPointer<LoginBox> plain(box(QString()));
        plain->prepareLoginBox();
        plain->show();
        // The dialog is already shown, so false means the widget itself is hidden, not merely its
        // window.
        QVERIFY(!plain->m_SaveCheckBox->isVisible() && !plain->m_SaveCheckBox->isChecked());
        QVERIFY(!plain->m_TextLabel->isVisible());
        QCOMPARE(plain->focusWidget(), plain->m_UserNameLineEdit);
    }

    void execAnswers()
    {
        for (int button = 0; button < 3; ++button) {
            // The user name is needed: with an empty one OK is disabled, click() does nothing and
            // exec() would never return.
            QScopedPointer<LoginBox> dialog(box(QString(), "joe"));
            dialog->prepareLoginBox();
            // A zero timer fires once exec() runs its event loop, so the click meets a dialog that
            // is already waiting. Capturing by reference works because exec() blocks until the
            // lambda has run.
            QTimer::singleShot(0, dialog.data(), [&] {
                if (button == 0)
                    dialog->m_OKPushButton->click();
                else if (button == 1)
                    dialog->m_CancelPushButton->click();
                else
                    dialog->close();
            });
            // OK gives 1; cancelling and closing the window both give 0.
            QCOMPARE(dialog->exec(), button == 0 ? 1 : 0);
        }
    }

    void buttonsFollowTheDialogsButtonsStyle_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<bool>("flat");
        QTest::addColumn<bool>("icon");
        QTest::addColumn<int>("iconSize");
        // The size in this row is not compared, since there is no icon.
        QTest::newRow("none") << 0 << false << false << 24;
        QTest::newRow("with icons") << 1 << false << true << 16;
        QTest::newRow("flat, with icons") << 2 << true << true << 24;
    }

    void buttonsFollowTheDialogsButtonsStyle()
    {
        QFETCH(int, style);
        QFETCH(bool, flat);
        QFETCH(bool, icon);
        QFETCH(int, iconSize);
        // Set before the box is created, so that the buttons can take the style while they are
        // being built.
        ConfigurationManager::getInstance()->setMonitorAttribute(ConfigStrings::DIALOGS_BUTTONS_STYLE_ATTRIBUTE, style);
        QScopedPointer<LoginBox> dialog(box(QString()));
        for (QPushButton* button : {dialog->m_OKPushButton, dialog->m_CancelPushButton}) {
            QCOMPARE(button->isFlat(), flat);
            QCOMPARE(!button->icon().isNull(), icon);
            if (icon)
                QCOMPARE(button->iconSize(), QSize(iconSize, iconSize));
        }
    }
};

ZEL_TEST(TestLoginBox);

} // namespace loginbox

#include "tst_loginbox.moc"
