#ifndef ZEL_CONNECTIONSETTINGS_H
#define ZEL_CONNECTIONSETTINGS_H

#include <QString>

// The one home of the monitor's settings that runtime connections apply. The
// monitor fills it (command line, configuration, run-time changes); a
// connection reads it when it needs a value, so a change reaches every
// connection that starts after it: the security level when a runtime says
// hello, the ping time-out and the cache folder when its session starts.
// Any thread may read and write.
class ConnectionSettings {
public:
    // The level as set: 0 accepts every runtime, 1 asks the user each time,
    // 2 accepts a runtime with the client's key and asks about the others,
    // 3 accepts only a runtime with the key; -1 while none was given (the
    // monitor then takes the configured one).
    static int securityLevel();
    static void setSecurityLevel(int level);
    // The level a runtime is checked at: the level set, 2 while none is set
    // or it is below 0, 3 for one above 3.
    static int securityLevelInForce();

    // Seconds without data from the runtime before a ping; below 1 no ping.
    static int pingTimeout();
    static void setPingTimeout(int seconds);

    // Where files of the runtime land and what the monitor empties at start
    // and at exit: the folder "ftcache" in the user's cache location, fixed
    // on first use, unless set. Every call makes sure the folder exists.
    static QString fileTransferCacheLocation();
    // An empty path goes back to the default.
    static void setFileTransferCacheLocation(const QString& path);
    // Removes every plain file of that folder; sub-folders stay.
    static void cleanFileTransferCache();

    // The port the monitor listens on; -1 while it listens on none.
    static int listeningPort();
    static void setListeningPort(int port);

    // Where the web components of a session without application server
    // live: "file://" and the folder "webcomponents" beside the program's
    // folder (made when missing), ending with "/"; fixed on first use.
    static QString webComponentPath();
    // Another location (a "file:" or "http(s):" URL); an empty one goes
    // back to the folder beside the program.
    static void setWebComponentPath(const QString& path);
    // The monitor's "webComponentDebug": pages get the web inspector.
    static bool webComponentDebug();
    static void setWebComponentDebug(bool on);

    // Where the image service looks for pictures by name: the configured
    // images folder ("imagesPath"; the default one while none is set) and
    // the default one, "../pics" beside the program's folder, else
    // "../misc/pics", else the program's folder, fixed on first use.
    static QString imagesPath();
    static void setImagesPath(const QString& path);
    static QString defaultImagesPath();
    // An empty path goes back to the folder found beside the program.
    static void setDefaultImagesPath(const QString& path);
    // The base of relative picture names of application-server sessions
    // whose server announced none; empty when unset.
    static QString pictureUrl();
    static void setPictureUrl(const QString& url);
};

#endif
