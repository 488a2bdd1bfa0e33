/*
 * Remembers which hosts the user has accepted for good, in an XML document held in memory and
 * backed by a file. askAuthorization() looks a host up first and asks the user only when it is not
 * listed; the answer "yes to all" adds the host and writes the file. Two flags guard the file:
 * m_Modified marks additions not yet written, and m_Damaged blocks writing over a file that could
 * not be used.
 */
#include "exe-monitor/config/authorizedhostsmanager.h"

#include "exe-monitor/config/configurationerrors.h"
#include "exe-monitor/config/configurationmanager.h"
#include "exe-monitor/foundation/diagnostics.h"
#include "exe-monitor/foundation/questionbox.h"
#include "exe-monitor/config/xmlfile.h"

#include <QDir>
#include <QFileInfo>

// The document is a "hosts" root with one "host" element per entry, which carries address, name
// and digest as attributes.
const QString AuthorizedHostsManager::HOSTS_TAG = QStringLiteral("hosts");
const QString AuthorizedHostsManager::HOST_TAG = QStringLiteral("host");
const QString AuthorizedHostsManager::ADDRESS_ATTRIBUTE = QStringLiteral("address");
const QString AuthorizedHostsManager::NAME_ATTRIBUTE = QStringLiteral("name");
const QString AuthorizedHostsManager::DIGEST_ATTRIBUTE = QStringLiteral("digest");

namespace {

QMessageBox::StandardButton askWithMessageBox(const QString& text, QMessageBox::StandardButtons buttons)
{
    return QuestionBox::askAndWait(
        {AuthorizedHostsManager::tr("Certificate mismatch"), text, QMessageBox::Warning, buttons, QMessageBox::Yes,
         nullptr, -1, Qt::RichText});
}

}

AuthorizedHostsManager* AuthorizedHostsManager::getInstance()
{
    // Created on first use and not deleted, so it is still there for code that runs late at exit.
    static AuthorizedHostsManager* instance = new AuthorizedHostsManager;
    return instance;
}

AuthorizedHostsManager::AuthorizedHostsManager()
    : m_Asker(askWithMessageBox)
{
    reInitialize();
}

QString AuthorizedHostsManager::getDefaultFileName()
{
    return QFileInfo(ConfigurationManager::getDefaultFileName()).absolutePath() + QStringLiteral("/hosts.xml");
}

void AuthorizedHostsManager::reInitialize(const QString& fileName)
{
    // The path is made absolute now, so a later change of the working directory does not lead
    // serialize() to another file.
    m_FileName = QDir::cleanPath(QFileInfo(fileName.isEmpty() ? getDefaultFileName() : fileName).absoluteFilePath());
    QString error;
    // Additions not yet written go away with the old document, so nothing is left to save.
    m_Modified = false;
    m_Damaged = XmlFile::read(m_FileName, HOSTS_TAG, &m_Document, &error) == XmlFile::Damaged;
    if (m_Damaged) {
        // The replacement needs a root element: addHost() appends to it, and without one the new
        // entry would be lost.
        m_Document = QDomDocument();
        m_Document.appendChild(m_Document.createElement(HOSTS_TAG));
        ConfigurationErrors::report(m_FileName, tr("The authorized hosts file '%1' cannot be used (%2). "
                                                   "It is left unchanged; its hosts are not trusted.")
                                                    .arg(m_FileName, error));
    }
}

void AuthorizedHostsManager::setAsker(const Asker& asker)
{
    // An empty asker brings the message box back, so m_Asker can be called without a test.
    m_Asker = asker ? asker : Asker(askWithMessageBox);
}

bool AuthorizedHostsManager::isAuthorized(const QString& address, const QString& name, const QString& digest) const
{
    QDomElement root = m_Document.documentElement();
    for (QDomElement host = root.firstChildElement(HOST_TAG); !host.isNull(); host = host.nextSiblingElement(HOST_TAG)) {
        // All three values must match exactly. A known address and name with a new digest is not
        // authorized, so the user is asked again.
        if (host.attribute(ADDRESS_ATTRIBUTE) == address && host.attribute(NAME_ATTRIBUTE) == name &&
            host.attribute(DIGEST_ATTRIBUTE) == digest)
            return true;
    }
    return false;
}

void AuthorizedHostsManager::addHost(const QString& address, const QString& name, const QString& digest)
{
    // Besides avoiding duplicates, this keeps m_Modified unset when nothing changes.
    if (isAuthorized(address, name, digest))
        return;
    QDomElement host = m_Document.createElement(HOST_TAG);
    host.setAttribute(ADDRESS_ATTRIBUTE, address);
    host.setAttribute(NAME_ATTRIBUTE, name);
    host.setAttribute(DIGEST_ATTRIBUTE, digest);
    m_Document.documentElement().appendChild(host);
    m_Modified = true;
}

bool AuthorizedHostsManager::askAuthorization(const QString& text, const QString& address, const QString& name,
                                              const QString& digest)
{
    if (isAuthorized(address, name, digest))
        return true;
    QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No;
    // The lasting answer is offered only when it could be written to the file.
    if (isWritable())
        buttons |= QMessageBox::YesToAll;
    // Yes holds for this one call and is not recorded. YesToAll returns true even if writing
    // fails: the host then stays listed in memory. Any other answer refuses.
    switch (m_Asker(text, buttons)) {
    case QMessageBox::Yes:
        return true;
    case QMessageBox::YesToAll:
        addHost(address, name, digest);
        serialize();
        return true;
    default:
        return false;
    }
}

bool AuthorizedHostsManager::isWritable() const
{
    return !m_Damaged && XmlFile::isWritable(m_FileName);
}

bool AuthorizedHostsManager::serialize()
{
    // With nothing to write the result is true, even for a damaged file, since no addition is
    // lost.
    if (!m_Modified)
        return true;
    if (m_Damaged)
        return false;
    QString error;
    if (XmlFile::write(m_FileName, m_Document, &error)) {
        // The flag is cleared only after a successful write, so a later call tries again after a
        // failure.
        m_Modified = false;
        return true;
    }
    Diagnostics::log(LogMessage::Error, LogMessage::Important,
                     tr("The authorized hosts file '%1' cannot be written: %2").arg(m_FileName, error));
    return false;
}

QString AuthorizedHostsManager::toString() const
{
    return QString::fromUtf8(XmlFile::toByteArray(m_Document));
}

#include "moc_authorizedhostsmanager.cpp"
