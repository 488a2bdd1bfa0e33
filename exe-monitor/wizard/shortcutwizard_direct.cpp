// The pages of a direct shortcut: host, terminal, port forwarding and the
// direct side of the authentication page.
#include "exe-monitor/wizard/shortcutwizard.h"

#include "exe-monitor/config/directshortcut.h"
#include "exe-monitor/foundation/utilities.h"
#include "exe-monitor/monitor/messageboxmanager.h"
#include "exe-monitor/wizard/requiredmark.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>

namespace {

// Accepts 1 to 65535. An empty text fails the conversion, while "0" and "70000" convert but fail
// the range.
bool isPort(const QString& text)
{
    bool ok = false;
    const int port = text.toInt(&ok);
    return ok && port >= 1 && port <= 65535;
}

// Converts without a range check: an empty or unreadable text gives 0, but "70000" comes back
// unchanged. Use isPort() to judge a field and this to store it.
int portOf(const QString& text)
{
    bool ok = false;
    const int port = text.toInt(&ok);
    return ok ? port : 0;
}

// Both variants expect the same string and differ only in their message, so either one can later
// be found and overwritten by the other.
TerminalString loginRefusedRule(bool kerberos)
{
    TerminalString rule(QStringLiteral("Access denied"), TerminalString::EndTerminal,
                        TerminalString::DoItOnce | TerminalString::Restart | TerminalString::ClearPassword |
                            TerminalString::UseMessage);
    // A free function has no tr() of its own, so these texts are translated in the QObject
    // context, not in the wizard's.
    rule.setMessage(kerberos
                        ? QObject::tr("Access denied. Please validate the Kerberos configuration.\n")
                        : QObject::tr("Invalid login. Please enter the login information again.\n"));
    rule.setTitle(QObject::tr("Error"));
    rule.setTimeOut(0);
    rule.setMessageLineCount(1);
    return rule;
}

}

// The widgets are live while they are filled, so each changed value runs its slot. The order below
// makes sure that what those slots write is either wanted or overwritten by a later step.
void ShortcutWizard::loadFromDirectShortcut(const DirectShortcut* shortcut)
{
    loadFromShortcut(shortcut);

    // The enum value serves as the list index and is cast back on saving, so the entries of the
    // combo box must stay in the order of EmulationType.
    m_EmulationTypeComboBox->setCurrentIndex(shortcut->getEmulationType());
    m_TerminalBackspaceCheckBox->setChecked(shortcut->mustSendControlH());
    m_TerminalPortCheckBox->setChecked(shortcut->isTerminalPortUsed());
    // Follows the check box, whose state decides whether the text is judged as a port. If the box
    // is clear, a change of protocol button below still replaces this number with 23 or 22.
    m_TerminalPortLineEdit->setText(QString::number(shortcut->getTerminalPort()));
    m_TerminalShowCheckBox->setChecked(shortcut->showTerminal());
    m_HostCommandShellCheckBox->setChecked(shortcut->mustStartShell());
    // An encoding that isn't in the list gives -1, which leaves the combo box without a current
    // entry.
    m_TerminalEncodingComboBox->setCurrentIndex(
        m_TerminalEncodingComboBox->findText(shortcut->getTerminalEncoding(), Qt::MatchExactly | Qt::MatchCaseSensitive));

    switch (shortcut->getProtocol()) {
    case DirectShortcut::TELNET:
        m_TELNETRadioButton->setChecked(true);
        break;
    // The protocol is converted on loading, and saving has no RLOGIN branch, so an accepted dialog
    // stores SSH2.
    case DirectShortcut::RLOGIN:
        m_SSH2RadioButton->setChecked(true);
        MessageBoxManager::getInstance()->scheduleMessage(
            Utilities::getFE_NAME() + tr(" - Import shortcut"),
            tr("Sorry, but for strong security concern, RLOGIN protocol is no more supported. SSH2 protocol will be "
               "used instead."),
            this, QMessageBox::Warning, QMessageBox::Ok, QMessageBox::NoButton, nullptr, -1);
        break;
    case DirectShortcut::SSH:
        m_SSHRadioButton->setChecked(true);
        break;
    case DirectShortcut::SSH2:
        m_SSH2RadioButton->setChecked(true);
        break;
    }

    // Comes before the forwarding mode, because choosing the automatic mode may add or rename a
    // rule. Loaded afterwards, the stored list would wipe out that change.
    m_TerminalStringsModel.setTerminalStrings(shortcut->getTerminalStrings());
    resizeTerminalStringsTable();

    switch (shortcut->getForwardingMode()) {
    case DirectShortcut::ForwardingDisabled:
        m_ForwardingDisabledRadioButton->setChecked(true);
        break;
    case DirectShortcut::ForwardingPort:
        m_ForwardingPortRadioButton->setChecked(true);
        break;
    case DirectShortcut::ForwardingCommand:
        m_ForwardingCommandRadioButton->setChecked(true);
        break;
    case DirectShortcut::ForwardingURL:
        m_ForwardingURLRadioButton->setChecked(true);
        break;
    case DirectShortcut::ForwardingAutomatic:
        m_ForwardingAutoRadioButton->setChecked(true);
        break;
    }
    // The two spin boxes push each other, and setting the minimum first still ends with the stored
    // pair. With 5000 to 5010 stored and a maximum of 4000 showing, the minimum lifts the maximum
    // to 5000 and the next line sets 5010.
    m_ForwardingAutoMinSpinBox->setValue(shortcut->getForwardingAutoMinPort());
    m_ForwardingAutoMaxSpinBox->setValue(shortcut->getForwardingAutoMaxPort());
    m_ForwardingPortLineEdit->setText(QString::number(shortcut->getForwardingPort()));
    m_ForwardingCommandLineEdit->setText(shortcut->getForwardingCommand());
    m_ForwardingURLLineEdit->setText(shortcut->getForwardingURL().toString(QUrl::StripTrailingSlash).trimmed());
    m_ForwardingURLCheckBox->setChecked(shortcut->isForwardingPasswordShared());

    // Runs with the rules already in the model, since switching the authentication button
    // overwrites the "Access denied" rule there.
    loadFromAuthenticatedShortcut(shortcut);

    m_HostNameLineEdit->setText(shortcut->getHostName());
    m_HostCommandTextEdit->setText(shortcut->getHostCommand());
    m_KerberosLineEdit->setText(shortcut->getKerberosREALM());
}

// Writes the pages into one working copy that is created on the first call. Later calls update and
// return the same object, so a pointer obtained earlier sees the new values too.
DirectShortcut* ShortcutWizard::getUpdatedDirectShortcut()
{
    if (!m_DirectShortcut) {
        // Cloning leaves the given shortcut untouched and starts from its stored values. The cast
        // gives null for a missing shortcut or one of another kind, and then a blank one is used.
        const auto* original = dynamic_cast<const DirectShortcut*>(m_OriginalShortcut);
        m_DirectShortcut = original ? static_cast<DirectShortcut*>(original->clone()) : new DirectShortcut();
    }
    DirectShortcut* shortcut = m_DirectShortcut;

    // SSH2 is the fallback, so it is also stored if none of the three buttons is checked.
    if (m_TELNETRadioButton->isChecked())
        shortcut->setProtocol(DirectShortcut::TELNET);
    else if (m_SSHRadioButton->isChecked())
        shortcut->setProtocol(DirectShortcut::SSH);
    else
        shortcut->setProtocol(DirectShortcut::SSH2);
    shortcut->setEmulationType(static_cast<DirectShortcut::EmulationType>(m_EmulationTypeComboBox->currentIndex()));
    shortcut->setMustSendControlH(m_TerminalBackspaceCheckBox->isChecked());
    shortcut->setTerminalPortUsed(m_TerminalPortCheckBox->isChecked());
    // Stored even when the box is clear. The flag set just before tells whether the number counts.
    shortcut->setTerminalPort(portOf(m_TerminalPortLineEdit->text()));
    shortcut->setShowTerminal(m_TerminalShowCheckBox->isChecked());
    shortcut->setMustStartShell(m_HostCommandShellCheckBox->isChecked());

    // There is no final else: with no button checked, the copy keeps the mode it had.
    if (m_ForwardingDisabledRadioButton->isChecked())
        shortcut->setForwardingMode(DirectShortcut::ForwardingDisabled);
    else if (m_ForwardingPortRadioButton->isChecked())
        shortcut->setForwardingMode(DirectShortcut::ForwardingPort);
    else if (m_ForwardingAutoRadioButton->isChecked())
        shortcut->setForwardingMode(DirectShortcut::ForwardingAutomatic);
    else if (m_ForwardingCommandRadioButton->isChecked())
        shortcut->setForwardingMode(DirectShortcut::ForwardingCommand);
    else if (m_ForwardingURLRadioButton->isChecked())
        shortcut->setForwardingMode(DirectShortcut::ForwardingURL);
    shortcut->setForwardingAutoMinPort(m_ForwardingAutoMinSpinBox->value());
    shortcut->setForwardingAutoMaxPort(m_ForwardingAutoMaxSpinBox->value());
    shortcut->setForwardingPort(portOf(m_ForwardingPortLineEdit->text()));
    shortcut->setForwardingCommand(m_ForwardingCommandLineEdit->text());
    shortcut->setForwardingURL(QUrl(m_ForwardingURLLineEdit->text().trimmed(), QUrl::TolerantMode));
    shortcut->setForwardingPasswordShared(m_ForwardingURLCheckBox->isChecked());

    saveAuthenticationAttributes(shortcut);

    // Includes the rule changes made by the forwarding and authentication buttons, not just those
    // typed into the table.
    shortcut->setTerminalStrings(m_TerminalStringsModel.terminalStrings());
    shortcut->setTerminalEncoding(m_TerminalEncodingComboBox->currentText());
    shortcut->setHostName(m_HostNameLineEdit->text());
    shortcut->setHostCommand(m_HostCommandTextEdit->toPlainText());
    return shortcut;
}

// Columns come first because the height of a row with wrapped text depends on the column widths.
void ShortcutWizard::resizeTerminalStringsTable()
{
    m_TerminalStringsTableView->resizeColumnsToContents();
    m_TerminalStringsTableView->resizeRowsToContents();
}

// ---- Host page -----------------------------------------------------------------

void ShortcutWizard::on_m_HostNameLineEdit_textChanged(const QString& text)
{
    // The mark has to be set before the buttons are refreshed, otherwise they would lag one edit
    // behind. The other field handlers keep the same order.
    RequiredMark::set(m_HostNameLabel, text.isEmpty());
    updateStageButtons();
}

// ---- Terminal page ---------------------------------------------------------------

void ShortcutWizard::on_m_TerminalPortCheckBox_stateChanged(int state)
{
    const bool checked = state == Qt::Checked;
    m_TerminalPortLineEdit->setEnabled(checked);
    if (checked) {
        // Ticking the box doesn't change the text, so textChanged won't fire and the field has to
        // be judged by hand.
        on_m_TerminalPortLineEdit_textChanged(m_TerminalPortLineEdit->text());
    } else {
        // An unused port can't be wrong. Only the mark goes; the text stays for when the box is
        // ticked again.
        RequiredMark::set(m_TerminalPortCheckBox, false);
        updateStageButtons();
    }
}

void ShortcutWizard::on_m_TerminalPortLineEdit_textChanged(const QString& text)
{
    // The check box doubles as the field's caption and carries the mark. An empty field is marked
    // with the box ticked and accepted with it clear.
    RequiredMark::set(m_TerminalPortCheckBox, m_TerminalPortCheckBox->checkState() != Qt::Unchecked && !isPort(text));
    updateStageButtons();
}

void ShortcutWizard::on_m_TELNETRadioButton_toggled(bool checked)
{
    // The button that loses the selection is toggled as well. This test makes one switch count
    // once.
    if (checked)
        onProtocolChosen(DirectShortcut::TELNET);
}

void ShortcutWizard::on_m_SSHRadioButton_toggled(bool checked)
{
    if (checked)
        onProtocolChosen(DirectShortcut::SSH);
}

void ShortcutWizard::on_m_SSH2RadioButton_toggled(bool checked)
{
    if (checked)
        onProtocolChosen(DirectShortcut::SSH2);
}

// Editing never replaces stored rules; only an empty table of a new
// shortcut receives the protocol's defaults.
void ShortcutWizard::onProtocolChosen(int protocol)
{
    // Changing the protocol doesn't toggle the direct button, so its handler is called by hand to
    // bring the stages in line with the new protocol.
    on_m_DirectRadioButton_toggled(true);
    // A ticked box means a port of the user's own, which is kept: 2222 survives a switch from SSH2
    // to TELNET, whereas an unticked 22 becomes 23. This precedes the return below so that it
    // applies to existing shortcuts too.
    if (!m_TerminalPortCheckBox->isChecked())
        m_TerminalPortLineEdit->setText(protocol == DirectShortcut::TELNET ? QStringLiteral("23")
                                                                           : QStringLiteral("22"));
    // A single row is enough to block the defaults. Once TELNET's rules are in the table, a switch
    // to SSH2 here changes the port but not the rules.
    if (m_TerminalStringsModel.rowCount() > 0 || dynamic_cast<const DirectShortcut*>(m_OriginalShortcut))
        return;
    m_TerminalStringsModel.setTerminalStrings(
        DirectShortcut::getDefaultTerminalStrings(static_cast<DirectShortcut::TerminalProtocol>(protocol)));
    // The authentication button may have been chosen while the table was still empty, so the fresh
    // defaults need the Kerberos message applied now.
    if (protocol != DirectShortcut::TELNET && !m_AuthenticationStandardRadioButton->isChecked())
        replaceAccessDeniedRule(true);
    resizeTerminalStringsTable();
}

// ---- Port forwarding page ------------------------------------------------------------

void ShortcutWizard::onForwardingModeChosen(bool enabled, QWidget* detailsPage)
{
    // Must precede any call of the text handlers, which read the group box's enabled state to
    // decide whether a field matters.
    m_ForwardingDetailsGroupBox->setEnabled(enabled);
    m_ForwardingStackedWidget->setCurrentWidget(detailsPage);
}

void ShortcutWizard::on_m_ForwardingDisabledRadioButton_toggled(bool checked)
{
    if (!checked)
        return;
    onForwardingModeChosen(false, m_ForwardingPortPage);
    // With the group box now disabled, each of these calls clears its mark. Without them a bad
    // value from the previous mode would go on blocking the later stages.
    on_m_ForwardingPortLineEdit_textChanged(m_ForwardingPortLineEdit->text());
    on_m_ForwardingCommandLineEdit_textChanged(m_ForwardingCommandLineEdit->text());
    on_m_ForwardingURLLineEdit_textChanged(m_ForwardingURLLineEdit->text());
}

void ShortcutWizard::on_m_ForwardingAutoRadioButton_toggled(bool checked)
{
    if (!checked)
        return;
    onForwardingModeChosen(true, m_ForwardingAutoPage);
    // The rule is put into the working list at once, and no handler on this page takes it out when
    // another mode is chosen.
    addAutoPortForwardingTerminalString();
}

void ShortcutWizard::on_m_ForwardingPortRadioButton_toggled(bool checked)
{
    if (!checked)
        return;
    onForwardingModeChosen(true, m_ForwardingPortPage);
    // The text is unchanged, but whether it matters has just changed with the mode, so it is
    // judged again here.
    on_m_ForwardingPortLineEdit_textChanged(m_ForwardingPortLineEdit->text());
}

void ShortcutWizard::on_m_ForwardingCommandRadioButton_toggled(bool checked)
{
    if (!checked)
        return;
    onForwardingModeChosen(true, m_ForwardingCommandPage);
    on_m_ForwardingCommandLineEdit_textChanged(m_ForwardingCommandLineEdit->text());
}

void ShortcutWizard::on_m_ForwardingURLRadioButton_toggled(bool checked)
{
    if (!checked)
        return;
    onForwardingModeChosen(true, m_ForwardingURLPage);
    on_m_ForwardingURLLineEdit_textChanged(m_ForwardingURLLineEdit->text());
}

void ShortcutWizard::on_m_ForwardingAutoMinSpinBox_valueChanged(int value)
{
    // Keeps minimum <= maximum by moving the other end: a minimum of 9000 against a maximum of
    // 8000 raises the maximum to 9000. That triggers the slot below, which finds the two equal and
    // stops.
    if (value > m_ForwardingAutoMaxSpinBox->value())
        m_ForwardingAutoMaxSpinBox->setValue(value);
}

void ShortcutWizard::on_m_ForwardingAutoMaxSpinBox_valueChanged(int value)
{
    // The mirror case: a maximum of 7000 against a minimum of 8000 lowers the minimum to 7000.
    if (value < m_ForwardingAutoMinSpinBox->value())
        m_ForwardingAutoMinSpinBox->setValue(value);
}

void ShortcutWizard::on_m_ForwardingPortLineEdit_textChanged(const QString& text)
{
    RequiredMark::set(m_ForwardingPortLabel, m_ForwardingDetailsGroupBox->isEnabled() && !isPort(text));
    updateStageButtons();
}

void ShortcutWizard::on_m_ForwardingCommandLineEdit_textChanged(const QString& text)
{
    // Any text that isn't empty passes, a single space included. The command itself isn't
    // examined.
    RequiredMark::set(m_ForwardingCommandLabel, m_ForwardingDetailsGroupBox->isEnabled() && text.isEmpty());
    updateStageButtons();
}

void ShortcutWizard::on_m_ForwardingURLLineEdit_textChanged(const QString& text)
{
    const QUrl url(text, QUrl::TolerantMode);
    const bool acceptable = !text.isEmpty() && url.isValid() && !url.host().isEmpty();
    RequiredMark::set(m_ForwardingURLLabel, m_ForwardingDetailsGroupBox->isEnabled() && !acceptable);
    updateStageButtons();
}

// Makes sure a port forwarding rule expects the automatic string, and returns true if the table
// had to change. Repeated calls add nothing, so switching modes back and forth doesn't pile up
// rules.
bool ShortcutWizard::addAutoPortForwardingTerminalString()
{
    const QList<TerminalString>& rules = m_TerminalStringsModel.terminalStrings();
    int last = -1;
    // Searches from the end and stops at the first hit, so with several forwarding rules the last
    // one is adapted and the earlier ones stay as they are.
    for (int row = rules.size() - 1; row >= 0 && last < 0; --row) {
        if (rules.at(row).getAction() == TerminalString::PortForwarding)
            last = row;
    }
    if (last < 0) {
        TerminalString rule(TerminalString::AUTO_PORTFORWARDING_STRING, TerminalString::PortForwarding,
                            TerminalString::DoItOnce);
        rule.setTimeOut(0);
        rule.setMessageLineCount(1);
        // The list's size as row appends, so the new rule comes after all existing ones.
        m_TerminalStringsModel.insertTerminalString(rules.size(), rule);
        return true;
    }
    if (rules.at(last).getExpectedString() == TerminalString::AUTO_PORTFORWARDING_STRING)
        return false;
    // Going through setData() changes just the expected string and keeps the rule's other
    // settings, where inserting a new rule would leave two.
    const QModelIndex index = m_TerminalStringsModel.index(last, 0);
    m_TerminalStringsModel.setData(index, TerminalString::AUTO_PORTFORWARDING_STRING, Qt::EditRole);
    return true;
}

// ---- Authentication page, direct side ----------------------------------------------

void ShortcutWizard::replaceAccessDeniedRule(bool kerberos)
{
    // The whole rule is replaced, so a title or option the user changed on the "Access denied"
    // rule is lost when the authentication method is switched.
    m_TerminalStringsModel.replaceTerminalString(loginRefusedRule(kerberos));
}

void ShortcutWizard::on_m_AuthenticationStandardRadioButton_toggled(bool checked)
{
    if (!checked)
        return;
    m_AuthenticationStackedWidget->setCurrentWidget(m_AuthenticationStandardPage);
    replaceAccessDeniedRule(false);
}

void ShortcutWizard::on_m_AuthenticationKererosRadioButton_toggled(bool checked)
{
    if (!checked)
        return;
    m_AuthenticationStackedWidget->setCurrentWidget(m_AuthenticationKerberosPage);
    replaceAccessDeniedRule(true);
}

void ShortcutWizard::on_m_PasswordRequiredCheckBox_stateChanged(int state)
{
    // Starts a chain: clearing this box clears the keep box, whose slot clears the two boxes that
    // depend on it, and theirs clears the after-restart box.
    const bool required = state == Qt::Checked;
    m_KeepPasswordCheckBox->setEnabled(required);
    if (!required)
        m_KeepPasswordCheckBox->setChecked(false);
}

void ShortcutWizard::on_m_KeepPasswordCheckBox_stateChanged(int state)
{
    const bool keep = state == Qt::Checked;
    // This option needs a user name as well. The name is read only when the keep box changes, so a
    // later edit of the name has to be followed up by that field's own slot.
    m_DontAskAgainCheckBox->setEnabled(keep && !m_StandardUserLineEdit->text().isEmpty());
    m_AllowPersitentSaveCheckBox->setEnabled(keep);
    // Disabling a check box doesn't untick it, and a leftover tick would still be reported by
    // isChecked().
    if (!keep) {
        m_DontAskAgainCheckBox->setChecked(false);
        m_AllowPersitentSaveCheckBox->setChecked(false);
    }
}

void ShortcutWizard::updateEvenAfterRestart()
{
    // Both options are needed. With only one ticked, the box is disabled and loses its tick.
    const bool usable = m_DontAskAgainCheckBox->isChecked() && m_AllowPersitentSaveCheckBox->isChecked();
    m_EvenAfterRestartCheckBox->setEnabled(usable);
    if (!usable)
        m_EvenAfterRestartCheckBox->setChecked(false);
}

void ShortcutWizard::on_m_DontAskAgainCheckBox_stateChanged(int)
{
    updateEvenAfterRestart();
}

void ShortcutWizard::on_m_AllowPersitentSaveCheckBox_stateChanged(int)
{
    updateEvenAfterRestart();
}

void ShortcutWizard::on_m_KeyFileLineEdit_textChanged(const QString& text)
{
    // The key file is optional, so an empty field passes. Any other text must name an existing
    // file; a folder or a missing path is marked.
    RequiredMark::set(m_KeyFileLabel, !text.isEmpty() && !QFileInfo(text).isFile());
    updateStageButtons();
}

void ShortcutWizard::on_m_KeyFilePushButton_clicked()
{
    const QFileInfo current(m_KeyFileLineEdit->text());
    QString folder = QCoreApplication::applicationDirPath();
    // An existing file opens the dialog in its folder and an existing folder opens it there. An
    // empty or missing path falls back to the program's folder.
    if (current.exists())
        folder = current.isDir() ? current.filePath() : current.absolutePath();
    const QString chosen = QFileDialog::getOpenFileName(
        this, tr("Choose a Private key file"), folder,
        tr("PuTTY key file (*.ppk);; OpenSSH key file (id_*);;Tectia SSH key file (*);;(*)"));
    // After a cancel the chosen path is a null string, and it is passed on without a test here.
    setChosenPath(m_KeyFileLineEdit, chosen);
}
