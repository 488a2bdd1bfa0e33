/*
 * Creates shortcuts of the right class for their type, reads and writes the attributes common to
 * them, and starts them. A shortcut's store and key are derived from its fields each time they are
 * needed, so changing its name, path or storage place changes where serialize() writes. Subclasses
 * add their part through load(), serializeAttributes(), localCommands() and internalRun(). The
 * confirmer and the start feedback are shared by the whole process and consulted by run().
 */
#include "exe-monitor/config/shortcut.h"

#include "exe-monitor/config/configurationmanager.h"
#include "exe-monitor/config/directshortcut.h"
#include "exe-monitor/config/httpshortcut.h"
#include "exe-monitor/config/localshortcut.h"
#include "exe-monitor/foundation/diagnostics.h"
#include "exe-monitor/foundation/questionbox.h"
#include "exe-monitor/config/settingsmanager.h"

#include <QMessageBox>

const QString Shortcut::TYPE_ATTRIBUTE = QStringLiteral("type");
const QString Shortcut::NAME_ATTRIBUTE = QStringLiteral("name");
const QString Shortcut::ICON_FILEPATH_ATTRIBUTE = QStringLiteral("iconFilePath");

namespace {

bool askWithMessageBox(const QString& question)
{
    // Only Yes counts as consent; any other result refuses.
    return QuestionBox::askAndWait({QObject::tr("Confirmation"), question, QMessageBox::Warning,
                                    QMessageBox::Yes | QMessageBox::No, QMessageBox::No, nullptr, -1})
        == QMessageBox::Yes;
}

Shortcut::Confirmer& currentConfirmer()
{
    // A local static is initialised on first use, so it is ready whatever the order of static
    // initialisation. The returned reference lets setConfirmer() replace it.
    static Shortcut::Confirmer confirmer = askWithMessageBox;
    return confirmer;
}

Shortcut::StartFeedback& currentStartFeedback()
{
    // Starts as an empty function, which would throw if called; run() tests it first.
    static Shortcut::StartFeedback feedback;
    return feedback;
}

}

Shortcut::Shortcut(Type type)
    : m_Type(type)
{
}

Shortcut::~Shortcut() = default;

// The caller owns the new object. A value that matches no case also ends up as a direct shortcut.
Shortcut* Shortcut::create(Type type)
{
    switch (type) {
    case HTTP:
        return new HTTPShortcut;
    case Local:
        return new LocalShortcut;
    case Direct:
        break;
    }
    return new DirectShortcut;
}

Shortcut* Shortcut::create(Type type, const QString& name, bool storedInSettings, const QString& configurationPath)
{
    Shortcut* shortcut = create(type);
    // Loading follows construction because load() is virtual: called from the base constructor, it
    // would not reach the subclass's version.
    shortcut->bindAndLoad(name, storedInSettings, configurationPath);
    return shortcut;
}

Shortcut* Shortcut::create(Type type, const ShortcutStore& store, const QString& key)
{
    Shortcut* shortcut = create(type);
    // The key also serves as the name. No path is set, so serialize() returns false until the
    // caller supplies one or marks the shortcut as stored in the settings.
    shortcut->m_Name = key;
    shortcut->load(store, key);
    return shortcut;
}

void Shortcut::bindAndLoad(const QString& name, bool storedInSettings, const QString& configurationPath)
{
    m_Name = name;
    m_StoredInSettings = storedInSettings;
    m_ConfigurationPath = configurationPath;
    // Must come last: store() and storeKey() choose by the fields assigned above.
    load(*store(), storeKey());
}

void Shortcut::deleteMe()
{
    delete this;
}

ShortcutStore* Shortcut::store() const
{
    if (m_StoredInSettings)
        return SettingsManager::getInstance();
    return ConfigurationManager::getInstance();
}

// Has to branch on the same flag as store(), as each store expects its own kind of key.
QString Shortcut::storeKey() const
{
    return m_StoredInSettings ? m_Name : m_ConfigurationPath;
}

bool Shortcut::run()
{
    writeLog(LogMessage::Important, QObject::tr("Starting the shortcut '%1' (%2).").arg(m_Name, typeToString(m_Type)));
    if (m_FromOutside) {
        QStringList commands = localCommands();
        if (!commands.isEmpty()) {
            // Both texts are filled in by one arg() call, so a "%2" inside the shortcut's name is
            // not mistaken for the second placeholder.
            QString question = QObject::tr("The shortcut '%1' comes from a file opened from outside. "
                                           "It runs these commands on this computer:\n\n%2\n\nDo you want to run them?")
                                   .arg(m_Name, commands.join(QLatin1Char('\n')));
            if (!confirm(question)) {
                writeLog(LogMessage::Important, QObject::tr("The start of the shortcut '%1' was refused.").arg(m_Name));
                return false;
            }
        }
    }
    // Placed after the confirmation, so a refused start gives no feedback.
    if (currentStartFeedback())
        currentStartFeedback()();
    return internalRun();
}

bool Shortcut::serialize() const
{
    // Tests for null, not empty: a shortcut with an empty but non-null name may still be written.
    // One kept outside the settings also needs a path, which is its key.
    if (m_Name.isNull() || (!m_StoredInSettings && m_ConfigurationPath.isEmpty()))
        return false;
    return serializeTo(*store(), storeKey());
}

bool Shortcut::serializeTo(ShortcutStore& target, const QString& key) const
{
    // Clearing first removes attributes that are not written again, such as an icon path that has
    // since become empty.
    target.clearShortcut(key);
    bool ok = target.setShortcutAttribute(key, NAME_ATTRIBUTE, m_Name);
    // The call stands left of "&& ok" so that it is made even if an earlier one failed.
    ok = target.setShortcutAttribute(key, TYPE_ATTRIBUTE, typeToString(m_Type)) && ok;
    if (!m_IconFilePath.isEmpty())
        ok = target.setShortcutAttribute(key, ICON_FILEPATH_ATTRIBUTE, m_IconFilePath) && ok;
    serializeAttributes(target, key);
    return ok;
}

void Shortcut::serializeAttributes(ShortcutStore&, const QString&) const
{
}

// Name and type are not read here: the type had to be known to choose the class, and the name is
// set by whoever creates the shortcut.
void Shortcut::load(const ShortcutStore& source, const QString& key)
{
    m_IconFilePath = readString(source, key, ICON_FILEPATH_ATTRIBUTE);
}

void Shortcut::setName(const QString& name)
{
    if (!m_StoredInSettings && !m_ConfigurationPath.isEmpty() && m_ConfigurationPath != name) {
        int slash = m_ConfigurationPath.lastIndexOf(QLatin1Char('/'));
        // Replaces what follows the last slash: "/home/x.zel/Old" renamed to "New" becomes
        // "/home/x.zel/New". Without a slash, lastIndexOf() gives -1, left(0) is empty and the
        // whole path becomes the name. Only this object changes; an entry already stored under the
        // old key is not moved.
        m_ConfigurationPath = m_ConfigurationPath.left(slash + 1) + name;
    }
    m_Name = name;
}

QStringList Shortcut::localCommands() const
{
    return QStringList();
}

// Accepts words as well as the enum's numbers: "HTTPS" and " 1 " give HTTP, "2" gives Local.
// Everything else, including empty text and "0", gives Direct.
Shortcut::Type Shortcut::stringToType(const QString& text)
{
    QString t = text.trimmed();
    if (t.contains(QLatin1String("http"), Qt::CaseInsensitive) || t == QLatin1String("1"))
        return HTTP;
    if (t.contains(QLatin1String("local"), Qt::CaseInsensitive) || t == QLatin1String("2"))
        return Local;
    return Direct;
}

QString Shortcut::typeToString(Type type)
{
    switch (type) {
    case HTTP:
        return QStringLiteral("http");
    case Local:
        return QStringLiteral("local");
    case Direct:
        break;
    }
    return QStringLiteral("direct");
}

bool Shortcut::pointerLessThan(Shortcut* a, Shortcut* b)
{
    // Types sort in enum order, Direct before HTTP before Local. Names within a type compare
    // case-sensitively, so "Zeta" comes before "alpha".
    if (a->m_Type != b->m_Type)
        return a->m_Type < b->m_Type;
    return a->m_Name < b->m_Name;
}

void Shortcut::setConfirmer(const Confirmer& confirmer)
{
    // An empty confirmer restores the message box, so confirm() always has a function to call.
    currentConfirmer() = confirmer ? confirmer : Confirmer(askWithMessageBox);
}

void Shortcut::setStartFeedback(const StartFeedback& feedback)
{
    currentStartFeedback() = feedback;
}

bool Shortcut::confirm(const QString& question)
{
    return currentConfirmer()(question);
}

void Shortcut::writeLog(LogMessage::MessageLevel level, const QString& text) const
{
    Diagnostics::log(LogMessage::Shortcut, level, text, m_Name);
}

void Shortcut::writeError(const QString& text) const
{
    Diagnostics::log(LogMessage::Error, LogMessage::Important, text, m_Name);
}

QString Shortcut::readString(const ShortcutStore& source, const QString& key, const QString& name,
                             const QString& defaultValue)
{
    return source.getShortcutAttribute(key, name, defaultValue).toString();
}

int Shortcut::readInt(const ShortcutStore& source, const QString& key, const QString& name, int defaultValue)
{
    bool ok = false;
    int value = source.getShortcutAttribute(key, name, defaultValue).toString().trimmed().toInt(&ok);
    // Text that is not entirely a number, such as "12px" or an empty string, yields the default
    // instead of the 0 that toInt() returns on failure.
    return ok ? value : defaultValue;
}

bool Shortcut::readBool(const ShortcutStore& source, const QString& key, const QString& name, bool defaultValue)
{
    bool found = false;
    QString text = source.getShortcutAttribute(key, name, QVariant(), &found).toString().trimmed().toLower();
    if (!found)
        return defaultValue;
    // The text was trimmed and lower-cased above, so " YES " matches too.
    if (text == QLatin1String("true") || text == QLatin1String("yes"))
        return true;
    bool ok = false;
    int number = text.toInt(&ok);
    return ok ? number != 0 : defaultValue;
}
