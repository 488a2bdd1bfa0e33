/*
 * Builds a login dialog from a custom form or the built-in one and keeps its OK button in step
 * with the input. Both routes end with the same widget pointers set, so the rest of the code does
 * not care which form is in use. The constructor fills the fields, a prepare operation then hides
 * what is not asked for and sets the first state of the OK button, and later edits update that
 * state through the text slots. The parent provider is shared by the whole process.
 */
#include "exe-monitor/config/loginbox.h"

#include "exe-monitor/config/configstrings.h"
#include "exe-monitor/config/configurationmanager.h"
#include "exe-monitor/config/dialogbuttons.h"
#include "ui_loginbox.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUiLoader>

// Outside any namespace, as Q_INIT_RESOURCE requires.
static void initConfigResources()
{
    // Resources linked in from a static library are not registered by themselves. This has to come
    // before either form is built, since a form may refer to them.
    Q_INIT_RESOURCE(config);
}

namespace {

std::function<QWidget*()>& parentProvider()
{
    // Created on first use, so a provider can be installed at any point of start-up; until then it
    // is an empty function.
    static std::function<QWidget*()> provider;
    return provider;
}

} // namespace

LoginBox::LoginBox(const QString& customFormFile, const QString& userName, const QString& password,
                   bool emptyPasswordAllowed, const QString& text, const QString& title, const QString& iconFile,
                   bool savePasswordOffered, bool stayOnTop, QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, stayOnTop ? flags | Qt::WindowStaysOnTopHint : flags)
    , m_EmptyPasswordAllowed(emptyPasswordAllowed)
{
    initConfigResources();
    // A custom form that cannot be used leaves no widgets behind, so the built-in form can be set
    // up on the same dialog. m_Ui stays null when the custom form is used.
    if (customFormFile.isEmpty() || !loadCustomForm(customFormFile)) {
        m_Ui = std::make_unique<Ui::LoginBox>();
        m_Ui->setupUi(this);
        m_OKPushButton = m_Ui->m_OKPushButton;
        m_CancelPushButton = m_Ui->m_CancelPushButton;
        m_UserNameLabel = m_Ui->m_UserNameLabel;
        m_UserNameLineEdit = m_Ui->m_UserNameLineEdit;
        m_PasswordLabel = m_Ui->m_PasswordLabel;
        m_PasswordLineEdit = m_Ui->m_PasswordLineEdit;
        m_SaveCheckBox = m_Ui->m_SaveCheckBox;
        m_TextLabel = m_Ui->m_TextLabel;
    }
    applyButtonsStyle();
    // checkForm does not require this label, so a custom form may lack it and the pointer may be
    // null.
    if (m_TextLabel) {
        m_TextLabel->setText(text);
        m_TextLabel->setVisible(!text.isEmpty());
    }
    setWindowTitle(title);
    if (!iconFile.isEmpty())
        setWindowIcon(QIcon(iconFile));
    // Setting the texts can already fire the textChanged slots, which use both line edits and the
    // OK button; those pointers must be set by now. The button state that results is provisional
    // until a prepare operation runs.
    m_UserNameLineEdit->setText(userName);
    m_PasswordLineEdit->setText(password);
    // When saving is not offered the box is unchecked as well as hidden, so a caller that reads it
    // gets false.
    m_SaveCheckBox->setChecked(savePasswordOffered);
    m_SaveCheckBox->setVisible(savePasswordOffered);
    if (userName.isEmpty())
        m_UserNameLineEdit->setFocus(Qt::OtherFocusReason);
    else
        m_PasswordLineEdit->setFocus(Qt::OtherFocusReason);
}

// Defined here because the header only declares Ui::LoginBox, and unique_ptr needs the complete
// type to delete it.
LoginBox::~LoginBox() = default;

bool LoginBox::loadCustomForm(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QUiLoader loader;
    // Relative paths inside the form are resolved against the folder of the form file, not the
    // current directory of the process.
    loader.setWorkingDirectory(QFileInfo(path).absoluteDir());
    QWidget* form = loader.load(&file, this);
    file.close();
    if (!form)
        return false;
    // The form is already a child of this dialog, so a rejected one must be deleted or it would
    // stay behind the built-in form. The layout is made only after this check, as a widget can
    // have just one.
    if (checkForm(form) != 0) {
        delete form;
        return false;
    }
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(form);
    m_OKPushButton = form->findChild<QPushButton*>(QStringLiteral("m_OKPushButton"));
    m_CancelPushButton = form->findChild<QPushButton*>(QStringLiteral("m_CancelPushButton"));
    m_UserNameLabel = form->findChild<QLabel*>(QStringLiteral("m_UserNameLabel"));
    m_UserNameLineEdit = form->findChild<QLineEdit*>(QStringLiteral("m_UserNameLineEdit"));
    m_PasswordLabel = form->findChild<QLabel*>(QStringLiteral("m_PasswordLabel"));
    m_PasswordLineEdit = form->findChild<QLineEdit*>(QStringLiteral("m_PasswordLineEdit"));
    m_SaveCheckBox = form->findChild<QCheckBox*>(QStringLiteral("m_SaveCheckBox"));
    m_TextLabel = form->findChild<QLabel*>(QStringLiteral("m_TextLabel"));
    // For the built-in form setupUi connects these slots by their names, on_object_signal; for a
    // loaded form it has to be done by hand. Renaming a slot would break the first route without a
    // compile error.
    connect(m_OKPushButton, SIGNAL(clicked()), this, SLOT(on_m_OKPushButton_clicked()));
    connect(m_CancelPushButton, SIGNAL(clicked()), this, SLOT(on_m_CancelPushButton_clicked()));
    connect(m_UserNameLineEdit, &QLineEdit::textChanged, this, &LoginBox::on_m_UserNameLineEdit_textChanged);
    connect(m_PasswordLineEdit, &QLineEdit::textChanged, this, &LoginBox::on_m_PasswordLineEdit_textChanged);
    return true;
}

// Collects all problems instead of stopping at the first: a QDialog form without the save check
// box gives 128 + 64 = 192. A widget with the right name but another type counts as missing. The
// form must not be null.
unsigned LoginBox::checkForm(QWidget* form)
{
    unsigned problems = 0;
    // The exact class name is compared, so a subclass of QWidget is refused too; the form is
    // placed inside this dialog and must not be a window class such as QDialog.
    if (qstrcmp(form->metaObject()->className(), "QWidget") != 0)
        problems |= NOT_A_PLAIN_WIDGET;
    if (!form->findChild<QPushButton*>(QStringLiteral("m_OKPushButton")))
        problems |= NO_OK_BUTTON;
    if (!form->findChild<QPushButton*>(QStringLiteral("m_CancelPushButton")))
        problems |= NO_CANCEL_BUTTON;
    if (!form->findChild<QLabel*>(QStringLiteral("m_UserNameLabel")))
        problems |= NO_USER_NAME_LABEL;
    if (!form->findChild<QLineEdit*>(QStringLiteral("m_UserNameLineEdit")))
        problems |= NO_USER_NAME_EDIT;
    if (!form->findChild<QLabel*>(QStringLiteral("m_PasswordLabel")))
        problems |= NO_PASSWORD_LABEL;
    if (!form->findChild<QLineEdit*>(QStringLiteral("m_PasswordLineEdit")))
        problems |= NO_PASSWORD_EDIT;
    if (!form->findChild<QCheckBox*>(QStringLiteral("m_SaveCheckBox")))
        problems |= NO_SAVE_CHECK_BOX;
    return problems;
}

void LoginBox::applyButtonsStyle()
{
    applyDialogsButtonsStyle(ConfigurationManager::getInstance()
                                 ->getMonitorAttribute(ConfigStrings::DIALOGS_BUTTONS_STYLE_ATTRIBUTE, 2)
                                 .toInt(),
                             {m_OKPushButton, m_CancelPushButton});
}

// A field that is not shown counts as filled. With both shown and empty passwords not allowed,
// "anna" and "" disable OK; with the user name hidden, the password "x" alone enables it. Texts
// are not trimmed, so a single space counts as input.
void LoginBox::updateOkButton(bool userNameShown, const QString& userName, bool passwordShown,
                              const QString& password)
{
    const bool userOk = !userNameShown || !userName.isEmpty();
    const bool passwordOk = m_EmptyPasswordAllowed || !passwordShown || !password.isEmpty();
    m_OKPushButton->setEnabled(userOk && passwordOk);
}

void LoginBox::alertUser()
{
    // A duration of 0 keeps the alert going until the window is activated.
    if (parentWidget())
        QApplication::alert(this, 0);
}

void LoginBox::prepareLoginBox()
{
    // The flags are constants because the box is not shown yet: isVisible() would be false for
    // both fields and OK would be enabled with nothing entered.
    updateOkButton(true, m_UserNameLineEdit->text(), true, m_PasswordLineEdit->text());
    alertUser();
}

void LoginBox::prepareUserBox()
{
    // Nothing shows these widgets again, so a box is prepared for one purpose only.
    m_PasswordLabel->hide();
    m_PasswordLineEdit->hide();
    m_SaveCheckBox->hide();
    updateOkButton(true, m_UserNameLineEdit->text(), false, QString());
    alertUser();
}

void LoginBox::preparePasswordBox()
{
    m_UserNameLabel->hide();
    m_UserNameLineEdit->hide();
    updateOkButton(false, QString(), true, m_PasswordLineEdit->text());
    alertUser();
}

void LoginBox::on_m_OKPushButton_clicked()
{
    accept();
}

void LoginBox::on_m_CancelPushButton_clicked()
{
    reject();
}

// Before the box is shown every field counts as hidden; afterwards a field
// hidden by the prepare operation stays out of the rule.
void LoginBox::on_m_UserNameLineEdit_textChanged(const QString& text)
{
    updateOkButton(m_UserNameLineEdit->isVisible(), text, m_PasswordLineEdit->isVisible(),
                   m_PasswordLineEdit->text());
}

void LoginBox::on_m_PasswordLineEdit_textChanged(const QString& text)
{
    updateOkButton(m_UserNameLineEdit->isVisible(), m_UserNameLineEdit->text(), m_PasswordLineEdit->isVisible(),
                   text);
}

QWidget* LoginBox::defaultParent()
{
    // The provider is asked at each call, so the parent can change between boxes.
    return parentProvider() ? parentProvider()() : nullptr;
}

void LoginBox::setDefaultParentProvider(std::function<QWidget*()> provider)
{
    parentProvider() = std::move(provider);
}

#include "moc_loginbox.cpp"
