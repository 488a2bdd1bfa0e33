#ifndef ZEL_TESTS_SETTINGSTEXT_H
#define ZEL_TESTS_SETTINGSTEXT_H

#include "terminalconf/conf.h"
#include "terminalconf/kvlttyconfig.h"

#include <QByteArray>

// Store and session text helpers of the terminal-settings tests.
namespace SettingsText {
// Loads a store from session text (a new store, freed by the caller).
Conf* load(const QByteArray& session);
QByteArray save(Conf* conf);
// One line "Key=value" of saved text, or a null array.
QByteArray line(const QByteArray& saved, const QByteArray& key);
// A store value as text: ints in decimal, lists and tables as "a,b,c",
// maps as "sub=value;sub=value", files and fonts by their string.
QByteArray describe(Conf* conf, int key);
int keyNumber(const QByteArray& name);
// The base session text: what an empty session saves, with the base
// session's own lines.
QByteArray baseSessionText();
// The value of the pair with that key; null when there is none.
QString pairValue(const KvlttyConfig::Differences& pairs, const QString& key);
}

#endif
