#include "exe-monitor/config/configurationerrors.h"

#include "exe-monitor/monitor/monitor.h"

ConfigurationErrors* ConfigurationErrors::getInstance()
{
    static ConfigurationErrors* instance = new ConfigurationErrors;
    return instance;
}

void ConfigurationErrors::report(const QString& fileName, const QString& text)
{
    Monitor::getInstance()->writeLog(LogMessage::Error, LogMessage::Important, text);
    emit getInstance()->fileError(fileName, text);
}
