#ifndef ZEL_AUTHORIZEDHOSTSMANAGER_H
#define ZEL_AUTHORIZEDHOSTSMANAGER_H

#include <QDomDocument>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <functional>

// The TLS hosts that the user trusts for good although their certificates do
// not verify: hosts.xml beside config.xml, <hosts> holding one
// <host address=".." name=".." digest=".."/> per host (digest: Base64 of the
// certificate's SHA-1). A damaged file is reported and never written over.
// GUI thread only.
class AuthorizedHostsManager : public QObject {
    Q_OBJECT
public:
    static const QString HOSTS_TAG;         // "hosts"
    static const QString HOST_TAG;          // "host"
    static const QString ADDRESS_ATTRIBUTE; // "address"
    static const QString NAME_ATTRIBUTE;    // "name"
    static const QString DIGEST_ATTRIBUTE;  // "digest"

    // Shows the question and answers with one of the offered buttons; the
    // default is a warning box "Certificate mismatch". Tests install their own.
    using Asker = std::function<QMessageBox::StandardButton(const QString& text, QMessageBox::StandardButtons buttons)>;

    static AuthorizedHostsManager* getInstance();
    static QString getDefaultFileName();

    // Reloads from fileName (empty: the default file beside config.xml).
    void reInitialize(const QString& fileName = QString());
    const QString& getFileName() const { return m_FileName; }

    // True without asking when the host is stored with this digest. Else asks
    // Yes / Yes to all / No (Yes to all only when the file can be written):
    // Yes trusts it for this call, Yes to all also stores it and writes the
    // file, No refuses.
    bool askAuthorization(const QString& text, const QString& address, const QString& name, const QString& digest);
    bool isAuthorized(const QString& address, const QString& name, const QString& digest) const;
    void addHost(const QString& address, const QString& name, const QString& digest);

    bool isWritable() const;
    // Writes the file when hosts were added since it was read or written.
    bool serialize();
    QString toString() const;

    void setAsker(const Asker& asker);

private:
    AuthorizedHostsManager();

    QString m_FileName;
    QDomDocument m_Document;
    bool m_Damaged = false;
    bool m_Modified = false;
    Asker m_Asker;
};

#endif
