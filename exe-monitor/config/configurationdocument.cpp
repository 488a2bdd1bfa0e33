/*
 * Keeps one configuration file as a DOM tree and gives access to its monitor options and
 * shortcuts. Loading parses into a separate document, converts it and adopts it only on success;
 * otherwise an empty tree with just the root remains. Changes stay in memory until save is called,
 * which refuses after a damaged load. Shortcut access goes through a lazily built index by name,
 * so code that adds, replaces or renames shortcut elements must update or invalidate that index.
 */
#include "exe-monitor/config/configurationdocument.h"

#include "exe-monitor/config/configstrings.h"
#include "exe-monitor/config/configurationconverter.h"
#include "exe-monitor/config/configurationerrors.h"
#include "exe-monitor/foundation/diagnostics.h"
#include "exe-monitor/foundation/utilities.h"
#include "exe-monitor/config/xmlfile.h"

#include <QCoreApplication>
#include <QUrl>

using namespace ConfigStrings;

QString ShortcutStore::toText(const QVariant& value)
{
    // Booleans need their own case because QVariant would turn them into "true" and "false"; URLs
    // are percent-encoded, and other types use QVariant's own conversion.
    switch (value.userType()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::QUrl:
        return value.toUrl().toString(QUrl::FullyEncoded);
    default:
        return value.toString();
    }
}

ConfigurationDocument::ConfigurationDocument(const QString& fileName)
    : m_FileName(fileName)
{
    reset();
}

void ConfigurationDocument::reset()
{
    // Starts a new tree that already has its root, so the other methods can use documentElement
    // without checking it. Index entries still point into the old tree, hence the invalidation;
    // m_Damaged is left for the caller to set.
    m_Document = QDomDocument();
    QDomElement root = m_Document.createElement(g_XMLvnr);
    root.setAttribute(VERSION_ATTRIBUTE, Utilities::getFE_CONFIG_VERSION());
    m_Document.appendChild(root);
    m_ShortcutIndexValid = false;
}

ConfigurationDocument::LoadResult ConfigurationDocument::load()
{
    QDomDocument document;
    QString error;
    const XmlFile::ReadResult result = XmlFile::read(m_FileName, g_XMLvnr, &document, &error);
    return take(result, document, error);
}

ConfigurationDocument::LoadResult ConfigurationDocument::load(const QByteArray& bytes)
{
    // Takes the content from memory instead of the disk; m_FileName then serves for messages and
    // for a later save.
    QDomDocument document;
    QString error;
    const XmlFile::ReadResult result = XmlFile::parse(bytes, g_XMLvnr, &document, &error);
    return take(result, document, error);
}

ConfigurationDocument::LoadResult ConfigurationDocument::take(XmlFile::ReadResult result, QDomDocument& document,
                                                              QString& error)
{
    // Emptying the document first means that each path below that does not adopt the new one
    // leaves no shortcuts or options of an earlier load behind.
    reset();
    m_Damaged = false;
    switch (result) {
    case XmlFile::Missing:
        return Created;
    case XmlFile::Read:
        // The conversion works on the caller's document, so one that fails halfway never reaches
        // m_Document. It also fills error for the report below.
        if (ConfigurationConverter::convert(document, &error)) {
            m_Document = document;
            m_ShortcutIndexValid = false;
            return Loaded;
        }
        break;
    case XmlFile::Damaged:
        break;
    }
    // From here on isWritable and save refuse, which protects the file's content until another
    // load succeeds or finds it missing.
    m_Damaged = true;
    ConfigurationErrors::report(m_FileName,
                                QCoreApplication::translate("QObject",
                                                            "The configuration file '%1' cannot be used (%2). "
                                                            "It is left unchanged; its shortcuts and options are ignored.")
                                    .arg(m_FileName, error));
    return Damaged;
}

bool ConfigurationDocument::isWritable() const
{
    return !m_Damaged && XmlFile::isWritable(m_FileName);
}

bool ConfigurationDocument::save() const
{
    if (m_Damaged)
        return false;
    QString error;
    if (XmlFile::write(m_FileName, m_Document, &error))
        return true;
    Diagnostics::log(LogMessage::Error, LogMessage::Important,
                     QCoreApplication::translate("QObject", "The configuration file '%1' cannot be written: %2")
                         .arg(m_FileName, error));
    return false;
}

QString ConfigurationDocument::toString() const
{
    return QString::fromUtf8(XmlFile::toByteArray(m_Document));
}

QDomElement ConfigurationDocument::monitorElement(bool create)
{
    QDomElement root = m_Document.documentElement();
    QDomElement monitor = root.firstChildElement(MONITOR_TAG);
    // insertBefore with a null reference node inserts as the first child, so this also works on a
    // root without children.
    if (monitor.isNull() && create)
        monitor = root.insertBefore(m_Document.createElement(MONITOR_TAG), root.firstChild()).toElement();
    return monitor;
}

QVariant ConfigurationDocument::getMonitorAttribute(const QString& name, const QVariant& defaultValue, bool* found) const
{
    // Looks the element up directly instead of calling monitorElement, so reading never creates
    // it. A stored value comes back as a string, a missing one as defaultValue with its own type.
    QDomElement monitor = m_Document.documentElement().firstChildElement(MONITOR_TAG);
    bool has = !monitor.isNull() && monitor.hasAttribute(name);
    if (found)
        *found = has;
    return has ? QVariant(monitor.attribute(name)) : defaultValue;
}

void ConfigurationDocument::setMonitorAttribute(const QString& name, const QVariant& value)
{
    monitorElement(true).setAttribute(name, toText(value));
}

QStringList ConfigurationDocument::getShortcutNames() const
{
    QStringList names;
    for (QDomElement e = m_Document.documentElement().firstChildElement(SHORTCUT_TAG); !e.isNull();
         e = e.nextSiblingElement(SHORTCUT_TAG))
        names.append(e.attribute(NAME_ATTRIBUTE));
    return names;
}

void ConfigurationDocument::clearShortcuts()
{
    QDomElement root = m_Document.documentElement();
    // Searches from the start each time, because a removed element no longer has siblings to
    // continue from.
    while (!root.firstChildElement(SHORTCUT_TAG).isNull())
        root.removeChild(root.firstChildElement(SHORTCUT_TAG));
    m_ShortcutIndex.clear();
    // An empty index is the exact picture of a document without shortcuts, so it counts as valid
    // and needs no new pass.
    m_ShortcutIndexValid = true;
}

QDomElement ConfigurationDocument::shortcutElement(const QString& name) const
{
    const QDomElement root = m_Document.documentElement();
    if (m_ShortcutIndexValid) {
        // With a valid index a miss is final and costs no search. That holds only as long as each
        // newly created shortcut element is also inserted into the index.
        const QDomElement known = m_ShortcutIndex.value(name);
        if (known.isNull())
            return known;
        // A hit is used only if the element still hangs under the root and still has this name;
        // otherwise the index is rebuilt.
        if (known.parentNode() == root && known.attribute(NAME_ATTRIBUTE) == name)
            return known;
    }
    // One pass indexes every shortcut, the first of each name.
    m_ShortcutIndex.clear();
    for (QDomElement e = root.firstChildElement(SHORTCUT_TAG); !e.isNull(); e = e.nextSiblingElement(SHORTCUT_TAG)) {
        const QString key = e.attribute(NAME_ATTRIBUTE);
        // For two shortcuts named "A" the first in document order wins, and the second cannot be
        // reached by name while the first keeps it.
        if (!m_ShortcutIndex.contains(key))
            m_ShortcutIndex.insert(key, e);
    }
    m_ShortcutIndexValid = true;
    return m_ShortcutIndex.value(name);
}

QDomElement ConfigurationDocument::createShortcutElement(const QString& name)
{
    // This lookup also leaves the index valid, so the single insert below is enough to keep it
    // complete.
    QDomElement element = shortcutElement(name);
    if (element.isNull()) {
        element = m_Document.createElement(SHORTCUT_TAG);
        element.setAttribute(NAME_ATTRIBUTE, name);
        m_Document.documentElement().appendChild(element);
        m_ShortcutIndex.insert(name, element);
    }
    return element;
}

QVariant ConfigurationDocument::getShortcutAttribute(const QString& key, const QString& name, const QVariant& defaultValue,
                                                     bool* found) const
{
    QDomElement element = shortcutElement(key);
    bool has = !element.isNull() && element.hasAttribute(name);
    if (found)
        *found = has;
    return has ? QVariant(element.attribute(name)) : defaultValue;
}

bool ConfigurationDocument::setShortcutAttribute(const QString& key, const QString& name, const QVariant& value)
{
    createShortcutElement(key).setAttribute(name, toText(value));
    // A renamed shortcut may uncover another of its old name.
    if (name == NAME_ATTRIBUTE)
        m_ShortcutIndexValid = false;
    return true;
}

QList<ShortcutStore::AttributeMap> ConfigurationDocument::getShortcutRecords(const QString& key, const QString& listTag,
                                                                             const QString& itemTag, bool* found) const
{
    QList<AttributeMap> records;
    // A null element yields null children, so an unknown shortcut gives an empty result with
    // *found false. A list element without items also gives an empty result, but with *found true.
    QDomElement list = shortcutElement(key).firstChildElement(listTag);
    if (found)
        *found = !list.isNull();
    for (QDomElement item = list.firstChildElement(itemTag); !item.isNull(); item = item.nextSiblingElement(itemTag)) {
        AttributeMap record;
        QDomNamedNodeMap attributes = item.attributes();
        for (int i = 0; i < attributes.count(); ++i) {
            QDomAttr attribute = attributes.item(i).toAttr();
            record.insert(attribute.name(), attribute.value());
        }
        records.append(record);
    }
    return records;
}

bool ConfigurationDocument::setShortcutRecords(const QString& key, const QString& listTag, const QString& itemTag,
                                               const QList<AttributeMap>& records)
{
    QDomElement shortcut = createShortcutElement(key);
    QDomElement old = shortcut.firstChildElement(listTag);
    QDomElement list = m_Document.createElement(listTag);
    // Replacing the old list keeps its position in the shortcut and drops its previous items;
    // records are not merged. Empty records still leave an empty list element, which
    // getShortcutRecords reports as found.
    if (old.isNull())
        shortcut.appendChild(list);
    else
        shortcut.replaceChild(list, old);
    for (const AttributeMap& record : records) {
        QDomElement item = m_Document.createElement(itemTag);
        for (auto it = record.cbegin(); it != record.cend(); ++it)
            item.setAttribute(it.key(), it.value());
        list.appendChild(item);
    }
    return true;
}

void ConfigurationDocument::clearShortcut(const QString& key)
{
    // An unknown key does nothing; unlike the setters, this method does not create the shortcut.
    QDomElement element = shortcutElement(key);
    if (element.isNull())
        return;
    QDomElement fresh = m_Document.createElement(SHORTCUT_TAG);
    fresh.setAttribute(NAME_ATTRIBUTE, key);
    // Swapping in a fresh element drops all attributes and children but keeps the shortcut's place
    // in the order. The index must then be pointed at the new element, since the old one is
    // detached.
    element.parentNode().replaceChild(fresh, element);
    m_ShortcutIndex.insert(key, fresh);
}
