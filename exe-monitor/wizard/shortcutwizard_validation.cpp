// Whether a page may be left: the rules read the red marks that the field
// handlers keep, and the terminal-string rules themselves.
#include "exe-monitor/wizard/shortcutwizard.h"

#include "exe-monitor/foundation/utilities.h"
#include "exe-monitor/monitor/messageboxmanager.h"
#include "exe-monitor/monitor/monitor.h"
#include "exe-monitor/monitor/shortcutsmodel.h"
#include "exe-monitor/wizard/requiredmark.h"

// The problem text is appended directly to the result of getFE_NAME(), which is why the callers'
// texts start with " - ". Both texts must arrive already translated, and the wizard itself is
// handed over as the message's owner window.
void ShortcutWizard::scheduleCritical(const QString& problem, const QString& hint)
{
    MessageBoxManager::getInstance()->scheduleMessage(Utilities::getFE_NAME() + problem, hint, this,
                                                      QMessageBox::Critical, QMessageBox::Ok, QMessageBox::NoButton,
                                                      nullptr, -1);
}

// Shared tail of the failed field rules. It decides nothing: the caller returns false itself,
// whether or not a message was shown. When showMessages is true, focus must not be null;
// checkTerminalStrings may have no field to point at and so calls scheduleCritical directly.
void ShortcutWizard::reportFailure(const QString& problem, const QString& hint, bool showMessages, QLineEdit* focus)
{
    // A silent check must leave the keyboard focus and the selection alone as well, not just hold
    // back the message.
    if (!showMessages)
        return;
    scheduleCritical(problem, hint);
    focus->setFocus(Qt::OtherFocusReason);
    focus->selectAll();
}

// Finds the branch for the given page and stops at its first failed rule, so one attempt to leave
// gives at most one message. True means that the page may be left. Outside the terminal-strings
// page the verdict comes from the marks and the chosen radio buttons, and the texts are not
// validated again; a handler that forgets to update its mark therefore changes the result here.
bool ShortcutWizard::checkRequiredFields(QWidget* page, bool showMessages)
{
    using RequiredMark::isSet;
    // No page means no rules, so a null page passes.
    if (!page)
        return true;

    if (page == m_StartPage) {
        if (isSet(m_ShortcutNameLabel)) {
            // One mark, three wordings: chosen only when it is shown.
            const QString name = m_ShortcutNameLineEdit->text();
            // Tested before the duplicate search, so a marked name such as "a/b" is reported for
            // its '/' and is never looked up.
            if (name.contains(QLatin1Char('/'))) {
                reportFailure(tr(" - Shortcut name contains a forbidden character"),
                              tr("Please enter a name with no '/' character."), showMessages, m_ShortcutNameLineEdit);
            } else if (showMessages && [&] {
                           // The model is searched only when a message will be shown, since the
                           // answer changes the wording and not the result. The shortcut being
                           // edited is excluded by pointer, because finding itself under its own
                           // name is no clash.
                           const Shortcut* existing = Monitor::getInstance()->getShortcutsModel()->findShortcut(name);
                           return existing && existing != m_OriginalShortcut;
                       }()) {
                reportFailure(tr(" - A shortcut with the same name already exists"),
                              tr("Please enter a different name for this shortcut."), showMessages,
                              m_ShortcutNameLineEdit);
            } else {
                // This branch also takes every marked name in a silent check; reportFailure then
                // does nothing, and the false below is the same for all three wordings.
                reportFailure(tr(" - Shortcut name is missing"), tr("Please enter a name for this shortcut."),
                              showMessages, m_ShortcutNameLineEdit);
            }
            return false;
        }
        // Reached only with an unmarked name, so a page with both faults reports the name first
        // and the icon on the next attempt.
        if (isSet(m_IconLabel)) {
            reportFailure(tr(" - Shortcut icon file doesn't exist"),
                          tr("Please enter a valid icon file or leave the field blank."), showMessages, m_IconLineEdit);
            return false;
        }
        return true;
    }

    if (page == m_HostPage) {
        if (isSet(m_HostNameLabel)) {
            reportFailure(tr(" - Host name is missing"), tr("Enter a valid host name."), showMessages,
                          m_HostNameLineEdit);
            return false;
        }
        return true;
    }

    if (page == m_TerminalPage) {
        // Here the mark sits on the check box itself, not on a label. Its checked state is not
        // asked for, so the mark has to be cleared when the box is unchecked, or the page stays
        // blocked.
        if (isSet(m_TerminalPortCheckBox)) {
            reportFailure(tr(" - Terminal port is missing or invalid"),
                          tr("Please enter a valid port for this shortcut or uncheck \"Specific port\"."),
                          showMessages, m_TerminalPortLineEdit);
            return false;
        }
        return true;
    }

    if (page == m_ForwardingPage) {
        // A mark counts only while its own mode is chosen. With the port label marked but the
        // command mode selected and its label unmarked, the page passes, so stale marks of the
        // other modes do no harm.
        if (m_ForwardingPortRadioButton->isChecked() && isSet(m_ForwardingPortLabel)) {
            reportFailure(tr(" - Specific forwarding port is missing or invalid"),
                          tr("Please enter a valid port or choose a different port forwarding mode."), showMessages,
                          m_ForwardingPortLineEdit);
            return false;
        }
        if (m_ForwardingCommandRadioButton->isChecked() && isSet(m_ForwardingCommandLabel)) {
            reportFailure(tr(" - Command port request is missing"),
                          tr("Please enter a valid command or choose a different port forwarding mode."),
                          showMessages, m_ForwardingCommandLineEdit);
            return false;
        }
        if (m_ForwardingURLRadioButton->isChecked() && isSet(m_ForwardingURLLabel)) {
            reportFailure(tr(" - HTTP port request URL is missing"),
                          tr("Please enter a valid URL or choose a different port forwarding mode."), showMessages,
                          m_ForwardingURLLineEdit);
            return false;
        }
        return true;
    }

    if (page == m_AuthenticationPage) {
        if (isSet(m_CustomLoginLabel)) {
            reportFailure(tr(" - Custom Login file doesn't exist or incorrect"),
                          tr("Please enter a valid Custom Login file or leave the field blank."), showMessages,
                          m_CustomLoginLineEdit);
            return false;
        }
        // The mark alone decides, without a look at the chosen authentication method; whatever
        // switches the method has to keep this mark in step.
        if (isSet(m_KeyFileLabel)) {
            reportFailure(tr(" - SSH key file is missing or invalid"),
                          tr("Please enter a valid SSH key file or choose a different authentication method."),
                          showMessages, m_KeyFileLineEdit);
            return false;
        }
        return true;
    }

    // The one page whose check can change data: it may add a rule even when showMessages is false.
    if (page == m_TerminalStringsPage)
        return checkTerminalStrings(showMessages);

    if (page == m_HTTPPage) {
        if (isSet(m_HTTPServerLabel)) {
            reportFailure(tr(" - Web server URL is missing or invalid"),
                          tr("Please enter a valid URL or choose a different connection type."), showMessages,
                          m_HTTPServerLineEdit);
            return false;
        }
        // The radio button is both the mode's selector and the carrier of the mark, so both states
        // are needed: a marked but unselected button must not block the page.
        if (m_ProxyURLRadioButton->isChecked() && isSet(m_ProxyURLRadioButton)) {
            reportFailure(tr(" - Proxy URL is missing or invalid"),
                          tr("Please enter a valid URL or choose a different HTTP proxy mode."), showMessages,
                          m_ProxyURLLineEdit);
            return false;
        }
        return true;
    }

    if (page == m_ClientCertificatePage) {
        // With any other certificate mode the two file marks below do not matter, so they are not
        // read at all.
        if (!m_ClientCertificateFileRadioButton->isChecked())
            return true;
        if (isSet(m_CertificateFileLabel)) {
            reportFailure(tr(" - Certificate file is missing or invalid"),
                          tr("Please enter a valid certificate file or choose a different client certificate mode."),
                          showMessages, m_CertificateFileLineEdit);
            return false;
        }
        if (isSet(m_CertificateKeyFileLabel)) {
            reportFailure(
                tr(" - Certificate key file is missing or invalid"),
                tr("Please enter a valid certificate key file or choose a different client certificate mode."),
                showMessages, m_CertificateKeyFileLineEdit);
            return false;
        }
        return true;
    }

    if (page == m_LocalPage) {
        if (isSet(m_LocalExecutableLabel)) {
            reportFailure(tr(" - Local executable file is missing or invalid"),
                          tr("Please enter a valid executable file or choose a different connection type."),
                          showMessages, m_LocalExecutableLineEdit);
            return false;
        }
        if (isSet(m_LocalWorkingDirectoryLabel)) {
            reportFailure(tr(" - Local working directory is invalid"),
                          tr("Please enter a valid working directory or choose a different connection type."),
                          showMessages, m_LocalWorkingDirectoryLineEdit);
            return false;
        }
        return true;
    }

    // A page without a branch above has no required fields and can always be left.
    return true;
}

// The automatic forwarding rule is restored (with a notice) whenever it is
// missing, even by a silent check; the rules are then not scanned.
bool ShortcutWizard::checkTerminalStrings(bool showMessages)
{
    // The order of the two conditions matters: the second one inserts the rule, so it must run
    // only while automatic forwarding is chosen.
    if (m_ForwardingAutoRadioButton->isChecked() && addAutoPortForwardingTerminalString()) {
        MessageBoxManager::getInstance()->scheduleMessage(
            Utilities::getFE_NAME() + tr(" - Auto Port forwarding..."),
            tr("Please check the following:\n") +
                tr(" - The required Terminal String for automatic port forwarding was added ; \nplease confirm the "
                   "execution order or change the port forwarding type."),
            this, QMessageBox::Warning, QMessageBox::Ok, QMessageBox::NoButton, nullptr, -1);
        // The table gets the focus so that the user can look at the execution order the notice
        // speaks of. The result is still true: the notice does not hold the page back.
        m_TerminalStringsTableView->setFocus(Qt::OtherFocusReason);
        return true;
    }

    const QList<TerminalString>& rules = m_TerminalStringsModel.terminalStrings();
    // The scan runs from the last row up and stops at the first bad one. With empty expected
    // strings in rows 1 and 3, row 3 is reported now and row 1 only after row 3 has been
    // corrected.
    for (int row = rules.size() - 1; row >= 0; --row) {
        const TerminalString& rule = rules.at(row);
        QString problem;
        QString hint;
        // Stays null for a missing expected string; then only the table row is pointed out.
        QLineEdit* field = nullptr;
        // This rule reads the stored string of each row, while the two below combine the row's
        // action with a mark on the page.
        if (rule.getExpectedString().isEmpty()) {
            problem = tr(" - Expected String is missing");
            hint = tr("Please enter a string to look for.");
        } else if (rule.getAction() == TerminalString::ExecuteCommand &&
                   RequiredMark::isSet(m_TerminalStringsCommandLabel)) {
            // The test of the action keeps a marked command field from blocking a list in which no
            // rule executes a command.
            problem = tr(" - Command is missing");
            hint = tr("Please enter a command to execute.");
            field = m_TerminalStringsCommandLineEdit;
        } else if (rule.getAction() == TerminalString::StringToReturn &&
                   RequiredMark::isSet(m_TerminalStringsStringToSendLabel)) {
            problem = tr(" - String to return is missing");
            hint = tr("Please enter a string to send.");
            field = m_TerminalStringsStringToSendLineEdit;
        } else {
            continue;
        }
        if (showMessages) {
            scheduleCritical(problem, hint);
            m_TerminalStringsTableView->setFocus(Qt::OtherFocusReason);
            // The row is made current before the edit field is focused, so that the focus ends on
            // the field when there is one.
            m_TerminalStringsTableView->setCurrentIndex(m_TerminalStringsModel.index(row, 0));
            if (field) {
                field->setFocus(Qt::OtherFocusReason);
                field->selectAll();
            }
        }
        return false;
    }
    // Also the result for an empty list: terminal strings are optional.
    return true;
}
