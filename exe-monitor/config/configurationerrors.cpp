/*
 * Logs each report and then emits it from a single instance, created on first use and kept for the
 * life of the process.
 */
#include "exe-monitor/config/configurationerrors.h"

#include "exe-monitor/foundation/diagnostics.h"

ConfigurationErrors* ConfigurationErrors::getInstance()
{
    static ConfigurationErrors* instance = new ConfigurationErrors;
    return instance;
}

void ConfigurationErrors::report(const QString& fileName, const QString& text)
{
    Diagnostics::log(LogMessage::Error, LogMessage::Important, text);
    emit getInstance()->fileError(fileName, text);
}

#include "moc_configurationerrors.cpp"
