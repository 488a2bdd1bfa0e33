#ifndef ZEL_HTTPTRACE_H
#define ZEL_HTTPTRACE_H

#include <QByteArray>
#include <QString>
#include <QUrl>

#include "exe-monitor/foundation/insensitivestring.h"

// The HTTP stack's trace lines: "DATE[...] *** THIS[...] *** THREAD[...] ***
// FUNCTION[...] *** FILE[...] *** " and the message. Nothing secret goes into
// a trace: URLs lose their password, credential and cookie fields their value.
namespace HttpTrace {

bool enabled(int threshold);
QString prefix(const void* self, const char* function, const char* file, int line);
QString safeUrl(const QUrl& url);
// The header fields as "'name' = 'value' " pairs, secrets masked.
QString fields(const HttpHeaderData& fields);
// Raw request or answer head with the values of secret fields masked.
QByteArray maskHead(const QByteArray& head);
bool isSecretField(const QString& name);

} // namespace HttpTrace

#endif
