/*
 * Builds the kvltty settings page of a direct shortcut and gives its child objects predictable
 * names. KvlttyConfig::widget() creates the page and calls fill(), which lets the base class build
 * the controls and then walks the object tree with travers(). For each unnamed child, suffixOf()
 * derives a suffix from the child's role and setObjectName() joins it to the parent's name. The
 * order matters: a parent must have its name before its children are visited, so the constructor
 * names the page first.
 */
#include "terminalconf/kvlttyconfigwidget.h"

#include "terminalconf/kvlttyconfig.h"
#include "terminalconf/panels.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QTreeWidgetItem>

namespace {

// What the wizard edits on its own stages, and the two keyboard choices
// that kvltty's launch decides.
const char* const kHidden[] = {
    "Session/Specify the destination you want to connect to",
    "Session/Load, save or delete a stored session",
    "Terminal/Keyboard/Change the sequences sent by:/The Backspace key",
    "Terminal/Keyboard/Change the sequences sent by:/The Function keys and keypad",
    "Connection/Rlogin",
    "Connection/SSH/Auth",
    "Connection/SSH/Tunnels",
    "Connection/Data/Login details",
    "Connection/Data/Terminal details",
    "Connection/Rlogin/Data to send to the server",
    "Connection/SSH/Data to send to the server",
    "Connection/SSH/Protocol options/Don't start a shell or command at all",
    "Connection/SSH/Protocol options/Preferred SSH protocol version:",
};

}

KvlttyConfigWidget::KvlttyConfigWidget()
    : ConfigWidget(false, setup_config_box)
{
    for (const char* entry : kHidden)
        m_hidden.insert(QString::fromUtf8(entry));
    // The page has no parent yet, so it becomes "ConfigWidgetKvltty", the prefix of the names
    // below it.
    setObjectName(this, QStringLiteral("Kvltty"));
}

void KvlttyConfigWidget::fill(Conf* conf, QDialog* dialog, int midsession, int protcfginfo)
{
    // The children must exist before travers() can name them, so the base class runs first.
    ConfigWidget::fill(conf, dialog, midsession, protcfginfo);
    travers(this);
}

void KvlttyConfigWidget::setObjectName(QObject* object, const QString& suffix)
{
    QObject* parent = object->parent();
    // A layout's suffix from suffixOf() already holds its class name, so the class is not added
    // again: under parent "P" the first vertical layout becomes "PQVBoxLayout_0".
    if (qobject_cast<QLayout*>(object))
        object->setObjectName((parent ? parent->objectName() : QString()) + suffix);
    else if (parent)
        object->setObjectName(parent->objectName() + object->metaObject()->className() + suffix);
    else
        object->setObjectName(object->metaObject()->className() + suffix);
}

QString KvlttyConfigWidget::suffixOf(QObject* child, int& layouts) const
{
    if (qobject_cast<QLayout*>(child))
        return QStringLiteral("%1_%2").arg(child->metaObject()->className()).arg(layouts++);

    QString suffix;
    auto* widget = qobject_cast<QWidget*>(child);
    if (QTreeWidgetItem* item = m_itemOfPage.value(widget)) {
        // Joins the tree titles from the root down, so a page at Connection, SSH, Auth gets
        // "ConnectionSSHAuth".
        for (; item; item = item->parent())
            suffix.prepend(item->text(0));
    } else if (union control* ctrl = m_controlOfWidget.value(widget)) {
        auto* button = qobject_cast<QAbstractButton*>(widget);
        QButtonGroup* group = button ? button->group() : nullptr;
        // Buttons of one radio group share a control, so each takes its own caption, with the
        // group id as index into the captions.
        if (ctrl->generic.type == CTRL_RADIOBUTTONS && group && group->id(button) >= 0)
            suffix = QString::fromUtf8(ctrl->radio.buttons[group->id(button)]);
        else if (ctrl->generic.label)
            suffix = QString::fromUtf8(ctrl->generic.label);
    } else if (auto* box = qobject_cast<QGroupBox*>(child)) {
        suffix = box->title();
    } else if (auto* label = qobject_cast<QLabel*>(child)) {
        suffix = label->text();
    }
    return suffix.remove(' ');
}

// A parent is named before its children, so every name spells the path
// from the page down; names already given are kept.
void KvlttyConfigWidget::travers(QObject* object)
{
    if (!object)
        return;
    int layouts = 0;
    for (QObject* child : object->children()) {
        if (child->objectName().isEmpty())
            setObjectName(child, suffixOf(child, layouts));
        // Children that already had a name are entered too, since unnamed objects may sit below
        // them.
        travers(child);
    }
}

// Defined beside the page so that users of the store alone do not pull in
// the renderer.
KvlttyConfigWidget* KvlttyConfig::widget() const
{
    auto* page = new KvlttyConfigWidget();
    page->fill(m_Conf, nullptr, 0, 0);
    return page;
}
