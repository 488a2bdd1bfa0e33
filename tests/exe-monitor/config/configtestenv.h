#ifndef ZEL_CONFIGTESTENV_H
#define ZEL_CONFIGTESTENV_H

#include <QString>
#include <QStringList>

// Every test of this area runs with the user settings (and the password key
// beside them) redirected, before main, into one temporary folder of the
// process: the developer's home is never touched.
namespace ConfigTestEnv {
QString settingsFolder();
// Fails the calling test unless the settings store lives in that folder.
bool settingsAreRedirected();
// Empties the settings store and resets its flags.
void clearSettings();
QByteArray readFile(const QString& fileName);
void writeFile(const QString& fileName, const QByteArray& bytes);
}

#endif
