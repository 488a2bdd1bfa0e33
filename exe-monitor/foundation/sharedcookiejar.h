#ifndef ZEL_SHAREDCOOKIEJAR_H
#define ZEL_SHAREDCOOKIEJAR_H

class QNetworkCookieJar;
class QObject;

// The program's one cookie jar, shared by every web page of every session.
// The monitor owns it (it is the jar's parent) and may replace it; the old
// jar is deleted on the next turn of the event loop, after the current one
// already names its successor, so a page that follows the old jar's
// destroyed() finds the new one. GUI thread only.
class SharedCookieJar {
public:
    // Made on first use, with the owner as parent (the application without
    // one).
    static QNetworkCookieJar* get();
    // The new jar becomes current and goes to the owner.
    static void replace(QNetworkCookieJar* jar);
    static void setOwner(QObject* owner);
    static QObject* owner();

    SharedCookieJar() = delete;
};

#endif
