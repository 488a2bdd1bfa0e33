// The identification fields, the HTTP, client-certificate and local pages,
// and the custom login form and user fields of the authentication page.
#include "exe-monitor/wizard/shortcutwizard.h"

#include "exe-monitor/config/httpshortcut.h"
#include "exe-monitor/config/loginbox.h"
#include "exe-monitor/config/localshortcut.h"
#include "exe-monitor/foundation/utilities.h"
#include "exe-monitor/monitor/messageboxmanager.h"
#include "exe-monitor/monitor/monitor.h"
#include "exe-monitor/monitor/shortcutsmodel.h"
#include "exe-monitor/wizard/requiredmark.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPair>
#include <QUiLoader>
#include <QUrl>

#include <memory>

namespace {

bool isServerURL(const QString& text)
{
    const QUrl url = QUrl::fromEncoded(text.toLatin1(), QUrl::TolerantMode);
    return !text.isEmpty() && url.isValid() && !url.host().isEmpty();
}

// True for a regular file only. A folder that exists is refused, and so is an empty path.
bool isExistingFile(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() && info.isFile();
}

// Tests the ending of the name only, not the content of the file, and the comparison is
// case-sensitive.
bool isPKCS12Name(const QString& path)
{
    return path.endsWith(HTTPShortcut::PKCS12_P12_EXTENSION) || path.endsWith(HTTPShortcut::PKCS12_PFX_EXTENSION);
}

QString urlText(const QUrl& url)
{
    return QString::fromLatin1(url.toEncoded(QUrl::StripTrailingSlash));
}

QUrl textUrl(const QString& text)
{
    return QUrl::fromEncoded(text.toLatin1(), QUrl::TolerantMode);
}

// Where a chooser opens: the field's file's folder, the field's folder, or
// the application's folder.
QString startFolder(const QString& current)
{
    // An empty field or a path that does not exist gives the application's folder, even when the
    // parent folder of that path exists.
    const QFileInfo info(current);
    if (info.exists())
        return info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    return QCoreApplication::applicationDirPath();
}

}

// The text is built on the first call and kept in a function static, so the returned reference
// stays valid for later calls.
const QString& ShortcutWizard::getPKCS12Extensions()
{
    static const QString extensions = QStringLiteral("*.") + HTTPShortcut::PKCS12_P12_EXTENSION +
                                      QStringLiteral(" *.") + HTTPShortcut::PKCS12_PFX_EXTENSION;
    return extensions;
}

// ---- Loading and building ------------------------------------------------------------

void ShortcutWizard::loadFromHTTPShortcut(const HTTPShortcut* shortcut)
{
    // The shared fields come first, then those of this type. Each setText() or setChecked() that
    // changes a widget emits its signal, so the field handlers below run while the page is being
    // filled.
    loadFromShortcut(shortcut);
    m_HTTPServerLineEdit->setText(urlText(shortcut->getUrl()));
    switch (shortcut->getProxyType()) {
    case HTTPShortcut::ProxyNone:
        m_ProxyDirectRadioButton->setChecked(true);
        break;
    case HTTPShortcut::ProxyURL:
        m_ProxyURLRadioButton->setChecked(true);
        break;
    case HTTPShortcut::ProxySystem:
        m_ProxySystemRadioButton->setChecked(true);
        break;
    case HTTPShortcut::ProxyMonitor:
        m_ProxyMonitorRadioButton->setChecked(true);
        break;
    }
    // The proxy address is loaded for every proxy type, so a user who switches to the URL button
    // finds the stored address again.
    m_ProxyURLLineEdit->setText(urlText(shortcut->getProxyURL()));
    m_ProxyBypassCheckBox->setChecked(shortcut->isProxyBypass());
    loadFromAuthenticatedShortcut(shortcut);
    if (shortcut->getCertificateMode() == HTTPShortcut::CertificateDisabled)
        m_ClientCertificateDisabledRadioButton->setChecked(true);
    else if (shortcut->getCertificateMode() == HTTPShortcut::CertificateFile)
        m_ClientCertificateFileRadioButton->setChecked(true);
    // The certificate field is filled before the key field because the key's check reads the
    // certificate's name to decide whether a separate key is needed.
    m_CertificateFileLineEdit->setText(Utilities::normalizePath(shortcut->getCertificateFile()));
    m_CertificateKeyFileLineEdit->setText(Utilities::normalizePath(shortcut->getCertificateKeyFile()));
    m_HTTPKerberosLineEdit->setText(shortcut->getKerberosREALM());
}

void ShortcutWizard::loadFromLocalShortcut(const LocalShortcut* shortcut)
{
    loadFromShortcut(shortcut);
    m_LocalExecutableLineEdit->setText(Utilities::normalizePath(shortcut->getExecutable()));
    m_LocalWorkingDirectoryLineEdit->setText(Utilities::normalizePath(shortcut->getWorkingDirectory()));
    m_LocalParametersLineEdit->setText(shortcut->getParameters());
}

// Builds a new shortcut from the widgets instead of changing the loaded one. The object has no
// parent or smart pointer here, so the caller takes charge of its lifetime.
HTTPShortcut* ShortcutWizard::getUpdatedHTTPShortcut() const
{
    auto* shortcut = new HTTPShortcut();
    shortcut->setUrl(textUrl(m_HTTPServerLineEdit->text()));
    if (m_ProxyMonitorRadioButton->isChecked())
        shortcut->setProxyType(HTTPShortcut::ProxyMonitor);
    else if (m_ProxyDirectRadioButton->isChecked())
        shortcut->setProxyType(HTTPShortcut::ProxyNone);
    else if (m_ProxySystemRadioButton->isChecked())
        shortcut->setProxyType(HTTPShortcut::ProxySystem);
    else
        shortcut->setProxyType(HTTPShortcut::ProxyURL);
    // The address and the bypass choice are stored whatever the type is, which lets
    // loadFromHTTPShortcut() show them again later.
    shortcut->setProxyURL(textUrl(m_ProxyURLLineEdit->text()));
    shortcut->setProxyBypass(m_ProxyBypassCheckBox->isChecked());
    saveAuthenticationAttributes(shortcut);
    shortcut->setCertificateMode(m_ClientCertificateDisabledRadioButton->isChecked() ? HTTPShortcut::CertificateDisabled
                                                                                     : HTTPShortcut::CertificateFile);
    // Both paths are kept even when the certificate is disabled, so enabling it again does not
    // mean choosing the files a second time.
    shortcut->setCertificateFile(Utilities::normalizePath(m_CertificateFileLineEdit->text()));
    shortcut->setCertificateKeyFile(Utilities::normalizePath(m_CertificateKeyFileLineEdit->text()));
    return shortcut;
}

// Returns a new object that the caller takes charge of, as getUpdatedHTTPShortcut() does. Paths
// are normalized, but the parameters are free text and are stored as typed.
LocalShortcut* ShortcutWizard::getUpdatedLocalShortcut() const
{
    auto* shortcut = new LocalShortcut();
    shortcut->setExecutable(Utilities::normalizePath(m_LocalExecutableLineEdit->text()));
    shortcut->setWorkingDirectory(Utilities::normalizePath(m_LocalWorkingDirectoryLineEdit->text()));
    shortcut->setParameters(m_LocalParametersLineEdit->text());
    return shortcut;
}

// ---- Field handlers ------------------------------------------------------------------

void ShortcutWizard::on_m_ShortcutNameLineEdit_textChanged(const QString& text)
{
    bool acceptable = !text.isEmpty() && !text.contains(QLatin1Char('/'));
    if (acceptable) {
        const Shortcut* existing = Monitor::getInstance()->getShortcutsModel()->findShortcut(text);
        // A name that is already in the model is a conflict unless it belongs to the shortcut
        // being edited. Without the second test, an unchanged name would be refused when an
        // existing shortcut is edited.
        acceptable = !existing || existing == m_OriginalShortcut;
    }
    RequiredMark::set(m_ShortcutNameLabel, !acceptable);
    updateStageButtons();
}

void ShortcutWizard::on_m_IconLineEdit_textChanged(const QString& text)
{
    // The icon is optional: an empty field is fine, but a path that is given must lead to a file.
    RequiredMark::set(m_IconLabel, !text.isEmpty() && !isExistingFile(text));
    updateStageButtons();
}

void ShortcutWizard::on_m_HTTPServerLineEdit_textChanged(const QString& text)
{
    RequiredMark::set(m_HTTPServerLabel, !isServerURL(text));
    // The handler of the type button is run again for the new address, but only while HTTP is the
    // chosen type. For another type, the mark alone changes.
    if (m_HTTPRadioButton->isChecked()) {
        on_m_HTTPRadioButton_toggled(true);
        updateStageButtons();
    }
}

void ShortcutWizard::on_m_ProxyURLLineEdit_textChanged(const QString& text)
{
    // The mark is put on the radio button, which serves as the label of this field.
    RequiredMark::set(m_ProxyURLRadioButton, !isServerURL(text));
    updateStageButtons();
}

void ShortcutWizard::on_m_ProxyURLRadioButton_toggled(bool checked)
{
    m_ProxyURLLineEdit->setEnabled(checked);
    m_ProxyBypassCheckBox->setEnabled(checked);
    if (checked) {
        // Enabling the field does not emit textChanged, so the check is called directly to mark an
        // address that is empty or malformed from the start.
        on_m_ProxyURLLineEdit_textChanged(m_ProxyURLLineEdit->text());
    } else {
        // With another proxy type the address is not used, so a bad one must not stay marked.
        RequiredMark::set(m_ProxyURLRadioButton, false);
        updateStageButtons();
    }
}

void ShortcutWizard::on_m_ClientCertificateDisabledRadioButton_toggled(bool checked)
{
    m_ClientCertificateDetailsGroupBox->setEnabled(!checked);
    updateStageButtons();
}

void ShortcutWizard::on_m_ClientCertificateFileRadioButton_toggled(bool checked)
{
    if (!checked)
        return;
    // Choosing this button changes no text, so both checks are called by hand to bring the marks
    // up to date before the page is shown.
    on_m_CertificateFileLineEdit_textChanged(m_CertificateFileLineEdit->text());
    on_m_CertificateKeyFileLineEdit_textChanged(m_CertificateKeyFileLineEdit->text());
    m_ClientCertificateStackedWidget->setCurrentWidget(m_CertificatePage);
}

void ShortcutWizard::on_m_ClientCertificateCryptoAPIRadioButton_toggled(bool checked)
{
    if (checked)
        m_ClientCertificateStackedWidget->setCurrentWidget(m_CryptoAPIPage);
}

void ShortcutWizard::on_m_CryptoAPISearchComboBox_currentIndexChanged(int) {}

// A PKCS#12 bundle holds its key: the key field is not used.
void ShortcutWizard::on_m_CertificateFileLineEdit_textChanged(const QString& text)
{
    RequiredMark::set(m_CertificateFileLabel, text.isEmpty() || !isExistingFile(text));
    const bool bundle = isPKCS12Name(QFileInfo(text).fileName());
    // The casts give the list one element type; three different widget pointer types would not let
    // the compiler deduce it.
    for (QWidget* widget : {static_cast<QWidget*>(m_CertificateKeyFileLabel),
                            static_cast<QWidget*>(m_CertificateKeyFileLineEdit),
                            static_cast<QWidget*>(m_CertificateKeyFilePushButton)})
        widget->setEnabled(!bundle);
    // The empty argument does not mark the key as required: the called handler reads the
    // certificate field, finds a bundle name there and clears the mark. This removes a mark left
    // from an earlier certificate that needed a key.
    if (bundle)
        on_m_CertificateKeyFileLineEdit_textChanged(QString());
    updateStageButtons();
}

void ShortcutWizard::on_m_CertificateKeyFileLineEdit_textChanged(const QString& text)
{
    // A bundle name in the certificate field makes any key text acceptable, even none. Otherwise
    // the key must be an existing file.
    const bool acceptable =
        isPKCS12Name(m_CertificateFileLineEdit->text()) || (!text.isEmpty() && isExistingFile(text));
    RequiredMark::set(m_CertificateKeyFileLabel, !acceptable);
    updateStageButtons();
}

// The subject, issuer and hash fields all mark the same label, so the field edited last decides
// its state.
void ShortcutWizard::on_m_SubjectLineEdit_textChanged(const QString& text)
{
    RequiredMark::set(m_CryptoAPISearchLabel, text.isEmpty());
}

void ShortcutWizard::on_m_IssuerLineEdit_textChanged(const QString& text)
{
    RequiredMark::set(m_CryptoAPISearchLabel, text.isEmpty());
}

void ShortcutWizard::on_m_HashLineEdit_textChanged(const QString& text)
{
    RequiredMark::set(m_CryptoAPISearchLabel, text.isEmpty());
}

void ShortcutWizard::on_m_CustomLoginLineEdit_textChanged(const QString& text)
{
    // An empty field is accepted, so the custom form is optional. The usability check loads the
    // form and runs on every change of the text, but a half-typed path normally stops at its file
    // test, without a message.
    RequiredMark::set(m_CustomLoginLabel, !text.isEmpty() && !isCustomLoginFileUsable(text));
    updateStageButtons();
}

// A form file that exists, opens, loads and holds every field of the login
// box. A form that loads but lacks fields is also explained in a box.
bool ShortcutWizard::isCustomLoginFileUsable(const QString& path)
{
    if (!isExistingFile(path))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QUiLoader loader;
    // The form is created as a child of the wizard but owned by the smart pointer. Deleting a
    // child takes it off its parent's list, so it is destroyed once, on leaving the method.
    std::unique_ptr<QWidget> form(loader.load(&file, this));
    file.close();
    if (!form)
        return false;
    // The result is a set of bits, one for each problem, and 0 means that the form is complete.
    const unsigned problems = LoginBox::checkForm(form.get());
    if (problems == 0)
        return true;
    MessageBoxManager::getInstance()->scheduleMessage(tr("Invalid Custom Login file"), customLoginProblems(problems),
                                                      this, QMessageBox::Warning, QMessageBox::Ok,
                                                      QMessageBox::NoButton, nullptr, -1);
    return false;
}

// Turns the problem bits into the message text. With NO_OK_BUTTON and NOT_A_PLAIN_WIDGET set, the
// result is the heading, a line for m_OKPushButton, and the sentence about the QWidget on a line
// of its own.
QString ShortcutWizard::customLoginProblems(unsigned problems)
{
    const QPair<unsigned, QString> items[] = {
        {LoginBox::NO_OK_BUTTON, tr("\n- A QPushButton named \"m_OKPushButton\"")},
        {LoginBox::NO_CANCEL_BUTTON, tr("\n- A QPushButton named \"m_CancelPushButton\"")},
        {LoginBox::NO_USER_NAME_LABEL, tr("\n- A QLabel named \"m_UserNameLabel\"")},
        {LoginBox::NO_USER_NAME_EDIT, tr("\n- A QLineEdit named \"m_UserNameLineEdit\"")},
        {LoginBox::NO_PASSWORD_LABEL, tr("\n- A QLabel named \"m_PasswordLabel\"")},
        {LoginBox::NO_PASSWORD_EDIT, tr("\n- A QLineEdit named \"m_PasswordLineEdit\"")},
        {LoginBox::NO_SAVE_CHECK_BOX, tr("\n- A QCheckBox named \"m_SaveCheckBox\"")},
    };
    QString text;
    for (const auto& item : items) {
        if (problems & item.first)
            text += item.second;
    }
    // The heading is added only once an item is known to be missing. It needs no line break of its
    // own, since each item starts with one.
    if (!text.isEmpty())
        text.prepend(tr("The following items are missing:"));
    if (problems & LoginBox::NOT_A_PLAIN_WIDGET) {
        if (!text.isEmpty())
            text += QLatin1Char('\n');
        text += tr("The form must be a QWidget");
    }
    return text;
}

void ShortcutWizard::on_m_StandardUserLineEdit_textChanged(const QString& text)
{
    // "Don't ask again" makes sense only with a user name and a kept password. When either is
    // absent the box is also unchecked, so that a disabled box does not keep an old choice.
    const bool usable = !text.isEmpty() && m_KeepPasswordCheckBox->isChecked();
    m_DontAskAgainCheckBox->setEnabled(usable);
    if (!usable)
        m_DontAskAgainCheckBox->setChecked(false);
}

void ShortcutWizard::on_m_LocalExecutableLineEdit_textChanged(const QString& text)
{
    const QFileInfo info(text);
    // The executable is required: it must be an existing file that the current user may run.
    RequiredMark::set(m_LocalExecutableLabel, text.isEmpty() || !isExistingFile(text) || !info.isExecutable());
    updateStageButtons();
}

void ShortcutWizard::on_m_LocalWorkingDirectoryLineEdit_textChanged(const QString& text)
{
    // The working directory is optional, but when given it must be an existing folder.
    RequiredMark::set(m_LocalWorkingDirectoryLabel, !text.isEmpty() && !QFileInfo(text).isDir());
    updateStageButtons();
}

// ---- Choosers --------------------------------------------------------------------------

QString ShortcutWizard::chooseFile(const QString& current, const QString& caption, const QString& filter)
{
    // Returns an empty string when the user cancels, which setChosenPath() takes as "no change".
    return QFileDialog::getOpenFileName(this, caption, startFolder(current), filter);
}

// The start of a long path stays visible.
void ShortcutWizard::setChosenPath(QLineEdit* field, const QString& path)
{
    const QString normalized = Utilities::normalizePath(path);
    // A cancelled dialog must not wipe what the field already holds.
    if (normalized.isEmpty())
        return;
    // Setting the text emits textChanged when the path differs, so a chosen path goes through the
    // same check as a typed one.
    field->setText(normalized);
    field->setCursorPosition(0);
}

void ShortcutWizard::on_m_IconPushButton_clicked()
{
    setChosenPath(m_IconLineEdit, chooseFile(m_IconLineEdit->text(), tr("Choose an icon"),
                                             tr("Icons (*.png *.xpm *.jpg *.tiff *.bmp *.gif *.ico *.svg)")));
}

void ShortcutWizard::on_m_CustomLoginPushButton_clicked()
{
    setChosenPath(m_CustomLoginLineEdit,
                  chooseFile(m_CustomLoginLineEdit->text(), tr("Choose a custom login page"), tr("UI Files (*.ui)")));
}

void ShortcutWizard::on_m_CertificateFilePushButton_clicked()
{
    // The ";;" separates two entries in the dialog's filter list, one for PEM files and one for
    // bundles.
    setChosenPath(m_CertificateFileLineEdit,
                  chooseFile(m_CertificateFileLineEdit->text(), tr("Choose a client certificate file"),
                             tr("PEM certificate (%1);;PKCS12 certificate bundle (%2)")
                                 .arg(PEM_EXTENSIONS, getPKCS12Extensions())));
}

void ShortcutWizard::on_m_CertificateKeyFilePushButton_clicked()
{
    setChosenPath(m_CertificateKeyFileLineEdit, chooseFile(m_CertificateKeyFileLineEdit->text(),
                                                           tr("Choose a client certificate key file"),
                                                           tr("PEM certificate key (*.key)")));
}

void ShortcutWizard::on_m_LocalExecutablePushButton_clicked()
{
    setChosenPath(m_LocalExecutableLineEdit, chooseFile(m_LocalExecutableLineEdit->text(),
                                                        tr("Choose an executable file"),
                                                        tr("Executable file (%1)").arg(EXECUTABLE_EXTENSIONS)));
}

void ShortcutWizard::on_m_LocalWorkingDirectoryPushButton_clicked()
{
    const QFileInfo current(m_LocalWorkingDirectoryLineEdit->text());
    // Opens at the folder in the field if it exists, otherwise at the application's folder. A
    // cancelled dialog returns an empty string, and the field keeps its value.
    const QString folder = current.exists() ? current.absoluteFilePath() : QCoreApplication::applicationDirPath();
    setChosenPath(m_LocalWorkingDirectoryLineEdit,
                  QFileDialog::getExistingDirectory(this, tr("Choose the working directory"), folder,
                                                    QFileDialog::ShowDirsOnly));
}
