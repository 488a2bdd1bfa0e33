// The Debug page of the monitor window: protocol-log recording and replay,
// and what the debug console shows. Nothing here waits for Apply: each
// control acts on the monitor at once, and the console switches are stored
// at once (always, even while the user settings are disabled).

#include "exe-monitor/window/zel.h"

#include "exe-monitor/config/settingsmanager.h"
#include "exe-monitor/foundation/utilities.h"
#include "exe-monitor/monitor/monitor.h"

#include <QFileDialog>
#include <QProgressBar>

namespace {

// Pairs the text shown beside the verbosity slider with the level handed to the monitor. The array
// index is the slider position, so reordering entries changes what each position means.
struct Verbosity {
    // QT_TRANSLATE_NOOP only marks the literal for translation under the ZEL context; the text
    // stays untranslated here until tr() looks it up when the slider moves.
    const char* label;
    int level;
};

// Slider positions 0 to 3.
const Verbosity VERBOSITIES[] = {
    {QT_TRANSLATE_NOOP("ZEL", "Lowest"), 0},
    {QT_TRANSLATE_NOOP("ZEL", "Low"), 10},
    {QT_TRANSLATE_NOOP("ZEL", "High"), 20},
    {QT_TRANSLATE_NOOP("ZEL", "Highest"), 100},
};


}

void ZEL::loggingTooltipAdd(const QString& text)
{
    m_LoggingProgressBar->setToolTip(text);
}

void ZEL::loggingTooltipRemove()
{
    m_LoggingProgressBar->setToolTip(QString());
}

void ZEL::on_m_LoggingNewPushButton_clicked()
{
    const QString path = Utilities::normalizePath(QFileDialog::getSaveFileName(
        this, tr("Choose a new log file"), startDirectoryOf(m_LoggingLineEdit->text()), tr("Logs (*.log)")));
    // A cancelled dialog returns a null string; an empty path leaves the line edit as it was.
    // Choosing a name creates no file here.
    if (!path.isEmpty())
        showTextFromStart(m_LoggingLineEdit, path);
}

void ZEL::on_m_LoggingOpenPushButton_clicked()
{
    const QString path = Utilities::normalizePath(QFileDialog::getOpenFileName(
        this, tr("Choose an existing log file"), startDirectoryOf(m_LoggingLineEdit->text()), tr("Logs (*.log)")));
    if (!path.isEmpty())
        showTextFromStart(m_LoggingLineEdit, path);
}

// Called by both the play and the record slot, with the button that was toggled as active. That
// button's own enabled state is left alone, so it can be toggled again to end the run, while the
// opposite button and the file controls are locked for as long as it lasts.
void ZEL::enableLoggingControls(bool running, QPushButton* active)
{
    m_LoggingPausePushButton->setEnabled(running);
    m_LoggingStopPushButton->setEnabled(running);
    m_LoggingProgressBar->setEnabled(running);
    QPushButton* other = active == m_LoggingPlayPushButton ? m_LoggingRecordPushButton : m_LoggingPlayPushButton;
    other->setEnabled(!running);
    m_LoggingLineEdit->setEnabled(!running);
    m_LoggingNewPushButton->setEnabled(!running);
    m_LoggingOpenPushButton->setEnabled(!running);
    // Done on starting and on stopping alike, so a pause never carries over into the next run. If
    // the button was checked, its toggled slot calls loggingPause(false) before the caller reaches
    // loggingPlay or loggingRecord.
    m_LoggingPausePushButton->setChecked(false);
    if (running)
        other->setChecked(false);
}

void ZEL::on_m_LoggingPlayPushButton_toggled(bool play)
{
    enableLoggingControls(play, m_LoggingPlayPushButton);
    Monitor::getInstance()->loggingPlay(m_LoggingLineEdit->text(), play);
}

void ZEL::on_m_LoggingPausePushButton_toggled(bool pause)
{
    Monitor::getInstance()->loggingPause(pause);
}

void ZEL::on_m_LoggingRecordPushButton_toggled(bool record)
{
    QString path = Utilities::normalizePath(m_LoggingLineEdit->text());
    if (path.isEmpty())
        return;
    // The suffix is added only when recording starts, and case is ignored: "session" becomes
    // "session.log", while "trace.LOG" stays as it is.
    if (record && !path.endsWith(QLatin1String(".log"), Qt::CaseInsensitive)) {
        path += QLatin1String(".log");
        // The completed name goes back into the line edit because the toggle that stops the
        // recording reads the path from there again.
        m_LoggingLineEdit->setText(path);
    }
    enableLoggingControls(record, m_LoggingRecordPushButton);
    Monitor::getInstance()->loggingRecord(path, record);
}

void ZEL::on_m_ConsoleShowPushButton_clicked()
{
    Monitor::getInstance()->showDebugConsole();
}

// Shared by the check boxes of this page: the running monitor gets the flag first, then the same
// value is stored under the attribute.
void ZEL::setConsoleFlag(int flag, const QString& attribute, int state)
{
    // A partially checked box counts as off.
    const bool on = state == Qt::Checked;
    Monitor::getInstance()->setFlag(Monitor::Flag(flag), on);
    SettingsManager::getInstance()->setMonitorAttribute(attribute, on, true);
}

void ZEL::on_m_ConsoleErrorsCheckBox_stateChanged(int state)
{
    setConsoleFlag(Monitor::ConsoleErrors, Monitor::CONSOLE_DISPLAYS_ERRORS_ATTRIBUTE, state);
}

void ZEL::on_m_ConsoleNetworkThreadsCheckBox_stateChanged(int state)
{
    setConsoleFlag(Monitor::ConsoleNetworkThreads, Monitor::CONSOLE_DISPLAYS_NETWORKTHREADS_ATTRIBUTE, state);
}

void ZEL::on_m_ConsoleJUVCheckBox_stateChanged(int state)
{
    setConsoleFlag(Monitor::ConsoleJUV, Monitor::CONSOLE_DISPLAYS_JUV_ATTRIBUTE, state);
}

void ZEL::on_m_ConsoleHTTPCheckBox_stateChanged(int state)
{
    setConsoleFlag(Monitor::ConsoleHTTP, Monitor::CONSOLE_DISPLAYS_HTTP_ATTRIBUTE, state);
}

void ZEL::on_m_ConsoleShortcutsCheckBox_stateChanged(int state)
{
    setConsoleFlag(Monitor::ConsoleShortcuts, Monitor::CONSOLE_DISPLAYS_SHORTCUTS_ATTRIBUTE, state);
}

void ZEL::on_m_ConsoleWebContainerCheckBox_stateChanged(int state)
{
    setConsoleFlag(Monitor::ConsoleWebContainer, Monitor::CONSOLE_DISPLAYS_WEBCONTAINER_ATTRIBUTE, state);
}

void ZEL::on_m_ConsoleFileTransferCheckBox_stateChanged(int state)
{
    setConsoleFlag(Monitor::ConsoleFileTransfer, Monitor::CONSOLE_DISPLAYS_FILETRANSFER_ATTRIBUTE, state);
}

void ZEL::on_m_WebComponentDebuggerCheckBox_stateChanged(int state)
{
    setConsoleFlag(Monitor::WebComponentDebug, Monitor::WEBCOMPONENT_DEBUG_ATTRIBUTE, state);
}

void ZEL::on_m_ConsoleLevelSlider_valueChanged(int position)
{
    // Used for a position outside the table, in which case the label keeps its previous text.
    int level = 10;
    if (position >= 0 && position < int(sizeof(VERBOSITIES) / sizeof(VERBOSITIES[0]))) {
        m_ConsoleVerbosityLabel->setText(tr(VERBOSITIES[position].label));
        // Position 2, for example, shows "High" and gives level 20.
        level = VERBOSITIES[position].level;
    }
    Monitor::getInstance()->setConsoleMinimumLevel(level);
    // The level is stored, not the slider position: position 3 is saved as 100.
    SettingsManager::getInstance()->setMonitorAttribute(Monitor::CONSOLE_MINIMUM_LEVEL_ATTRIBUTE, level, true);
}
