/*
 * Shows text for either a field host or a label owner, and asks whichever it has for the menu and
 * the size policy. Blink and debug highlights paint over the background, while the label's own
 * colour is saved and comes back when both are off. As a table cell's editor the label passes
 * mouse events on to its parent, and it may keep a release event that checkHide posts before
 * hiding.
 */
#include "view/widget/wlabel.h"

#include "exe-monitor/foundation/utilities.h"
#include "view/widget/fieldcontextmenu.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>

// Both colours also serve as markers: isHighlight compares with their exact values, so a
// background of the same colour is taken for a highlight and is not saved.
QColor const WLabel::BlinkColor(254, 2, 3);
QColor const WLabel::DebugColor(254, 254, 204);

WLabel::WLabel(QWidget* parent, QString const& name, FieldHost* host)
    : QLabel(parent), SizeFixable(this), m_host(host)
{
    setObjectName(name);
}

// The guard follows the owner's object, and later uses test it together with m_owner, because the
// owner may go before the label.
WLabel::WLabel(QWidget* parent, QString const& name, LabelOwner* owner)
    : QLabel(parent), SizeFixable(this), m_owner(owner), m_ownerGuard(owner ? owner->ownerObject() : nullptr)
{
    setObjectName(name);
    if (owner) {
        setAccessibleName(owner->accessibleName());
        setAccessibleDescription(owner->accessibleDescription());
    }
}

WLabel::~WLabel()
{
    // Still owned here if checkHide has not posted it.
    delete m_pendingEvent;
}

// ---- Highlights ---------------------------------------------------------------

bool WLabel::isHighlight(QColor const& color) const
{
    return color.rgb() == BlinkColor.rgb() || color.rgb() == DebugColor.rgb();
}

QColor WLabel::currentBackground() const
{
    return palette().color(backgroundRole());
}

void WLabel::initColor(bool on)
{
    // Saves the background when none is saved yet or when the first highlight goes on. With debug
    // already on, a blink keeps the saved colour, since the one showing is the highlight.
    if (m_savedColorValid && (!on || m_blink || m_debug))
        return;
    QColor const color = currentBackground();
    if (isHighlight(color))
        return;
    m_savedColor = color;
    m_savedColorValid = true;
}

void WLabel::setBlink(bool on)
{
    // Must run before m_blink changes, because initColor reads the old flags.
    initColor(on);
    m_blink = on;
    // A call that comes in while updateColor is painting only changes the flag and does not start
    // a second update.
    if (!m_updatingColor) {
        m_updatingColor = true;
        updateColor();
    }
}

void WLabel::setDebug(bool on)
{
    initColor(on);
    m_debug = on;
    if (!m_updatingColor) {
        m_updatingColor = true;
        updateColor();
    }
}

void WLabel::updateColor()
{
    // Blink wins over debug. With both on, ending the blink shows the debug colour, and ending
    // debug too restores the saved one.
    if (m_blink || m_debug)
        Utilities::setWidgetBackground(this, m_blink ? BlinkColor : DebugColor, nullptr, true);
    else if (m_savedColorValid)
        setPaletteBackgroundColor(m_savedColor);
    m_updatingColor = false;
}

void WLabel::setPaletteBackgroundColor(QColor const& color)
{
    // The colour given is the label's own from now on; saving the one shown
    // before would bring a highlight back after the next restore.
    if (!isHighlight(color)) {
        m_savedColorValid = true;
        m_savedColor = color;
    }
    // During a highlight the new colour is only stored; updateColor paints it once both flags are
    // off.
    if (!m_blink && !m_debug)
        Utilities::setWidgetBackground(this, color, nullptr, true);
}

QString WLabel::paletteBackgroundColor() const
{
    return palette().brush(backgroundRole()).color().name();
}

QString WLabel::paletteForegroundColor() const
{
    return palette().brush(QPalette::Text).color().name();
}

// ---- Size ----------------------------------------------------------------------

QSize WLabel::sizeHint() const
{
    // The bitwise or tests both sides at once: a negative side makes the result negative, 0 and 0
    // give 0, and 80 and 20 give 84, so only the last is used.
    QSize const& fixed = getFixedSize();
    // Both recorded and not both 0.
    if ((fixed.width() | fixed.height()) > 0)
        return fixed;
    return QLabel::sizeHint();
}

QSize WLabel::minimumSizeHint() const
{
    // Keeps a layout from squeezing the label below its hint.
    return sizeHint();
}

void WLabel::showEvent(QShowEvent* event)
{
    QLabel::showEvent(event);
    if (FieldHost* host = m_host.get()) {
        if (host->isInTableView() || hasFixedSize())
            return;
        if (host->sizePolicy() == QLatin1String("initial"))
            host->scheduleSizeFix(this);
    } else if (m_owner && m_ownerGuard) {
        if (!hasFixedSize() && m_owner->sizePolicy() == QLatin1String("initial"))
            m_owner->scheduleSizeFix(this);
    }
}

// ---- Menu and mouse ----------------------------------------------------------------

void WLabel::contextMenuEvent(QContextMenuEvent* event)
{
    // Turns null if the menu is deleted while the table handles it, so the test below does not run
    // a deleted menu.
    QPointer<QMenu> menu;
    if (FieldHost* host = m_host.get()) {
        menu = host->createContextMenu(this);
        if (host->isInTableView() && host->doContextMenuInTable(event, menu))
            return;
    } else if (m_owner && m_ownerGuard) {
        menu = m_owner->createContextMenu(this);
    }
    if (menu)
        execAndDeleteMenu(menu, event->globalPos());
}

bool WLabel::isTableEditor() const
{
    FieldHost* const host = m_host.get();
    return host && host->isInTableView();
}

void WLabel::mousePressEvent(QMouseEvent* event)
{
    QLabel::mousePressEvent(event);
    if (!isTableEditor())
        return;
    // Comes after the base class, which may accept the event; an ignored event goes on to the
    // parent widget.
    event->ignore();
    if (m_host->dialogType() == QLatin1String("DisplayArray") && openExternalLinks()) {
        // QLabel follows a link on release, not on press. The press is copied as a release at the
        // same position, for checkHide to deliver if the editor is hidden first.
        auto* release = new QMouseEvent(QEvent::MouseButtonRelease, event->localPos(), event->windowPos(),
                                        event->screenPos(), event->button(), event->buttons(), event->modifiers());
        if (release != m_pendingEvent)
            delete m_pendingEvent;
        m_pendingEvent = release;
    }
}

void WLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    if (isTableEditor())
        event->ignore();
}

void WLabel::mouseMoveEvent(QMouseEvent* event)
{
    QLabel::mouseMoveEvent(event);
    if (isTableEditor())
        event->ignore();
}

void WLabel::checkHide()
{
    if (m_pendingEvent) {
        // The event queue takes ownership and delivers the event later, after hide() below.
        // Clearing the pointer keeps the destructor from deleting it a second time.
        QApplication::postEvent(this, m_pendingEvent);
        m_pendingEvent = nullptr;
    }
    hide();
}

#include "moc_wlabel.cpp"
