/*
 * Creates one shared notices object at the first call.
 */
#include "controller/http/httpnotices.h"

#include <QCoreApplication>

HttpNotices* HttpNotices::instance()
{
    static HttpNotices* notices = [] {
        auto* created = new HttpNotices;
        // If a worker calls first, the object would otherwise belong to that worker's thread.
        if (QCoreApplication::instance())
            created->moveToThread(QCoreApplication::instance()->thread());
        return created;
    }();
    return notices;
}

#include "moc_httpnotices.cpp"
