/*
 * Jar and owner are held in QPointers, which become null when the object dies, so the next request
 * makes a new jar and a lost owner gives way to the application.
 */
#include "exe-monitor/foundation/sharedcookiejar.h"

#include <QCoreApplication>
#include <QNetworkCookieJar>
#include <QPointer>

namespace {
QPointer<QNetworkCookieJar> s_jar;
QPointer<QObject> s_owner;
}

QObject* SharedCookieJar::owner()
{
    return s_owner ? s_owner.data() : QCoreApplication::instance();
}

void SharedCookieJar::setOwner(QObject* owner)
{
    s_owner = owner;
    // An existing jar moves along, or it would be deleted with its former parent.
    if (s_jar)
        s_jar->setParent(SharedCookieJar::owner());
}

QNetworkCookieJar* SharedCookieJar::get()
{
    if (!s_jar)
        s_jar = new QNetworkCookieJar(owner());
    return s_jar;
}

void SharedCookieJar::replace(QNetworkCookieJar* jar)
{
    // Without this check, the current jar would be scheduled for deletion.
    if (jar == s_jar)
        return;
    QNetworkCookieJar* const old = s_jar;
    s_jar = jar;
    if (jar)
        jar->setParent(owner());
    if (old)
        old->deleteLater();
}
