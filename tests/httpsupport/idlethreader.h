/*
 * Overrides the get, post, release and remove handlers with empty bodies, so a request handed to
 * it starts no worker and gets no reply from here, and a worker thread asking to be released or
 * removed stays untouched.
 */
#ifndef ZEL_TEST_IDLETHREADER_H
#define ZEL_TEST_IDLETHREADER_H

#include "controller/http/abstractnetworker.h"

// Takes requests without serving them: the caller drives a worker thread itself.
class IdleThreader : public AbstractNetworkThreader {
public:
    void on_get(AbstractNetworker*, const QUrl&, const HTTPShortcut&, const QByteArray&, const HttpHeaderData&,
                AbstractNetworker::RequestParameter) override {}
    void on_post(AbstractNetworker*, const QUrl&, const HTTPShortcut&, const QByteArray&, const HttpHeaderData&,
                 AbstractNetworker::RequestParameter) override {}
    void on_releaseNetworkWorkerThreadRequested(NetworkWorkerThread*) override {}
    void on_removeNetworkWorkerThreadRequested(NetworkWorkerThread*) override {}
};

#endif
