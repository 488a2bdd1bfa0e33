/*
 * Gives the adapters between form elements and their Qt widgets a common base. Many of the virtual
 * methods are empty or return a neutral value, so a subclass overrides what its widget supports;
 * the rest answer questions about the element, its decoration, the view and the window. Timers are
 * started and killed through the view's timer manager, with 0 standing for no timer. The
 * destructor does not delete the widget itself; that takes a call of deleteWidget.
 */
#include "view/fwidget.h"

#include "controller/controllerui.h"
#include "controller/timermanager.h"
#include "controller/view.h"
#include "exe-monitor/foundation/utilities.h"
#include "view/names.h"
#include "view/nuserinterface.h"
#include "view/nvalue.h"
#include "view/nwindow.h"
#include "view/schema/auivalues.h"
#include "view/showscheduler.h"
#include "view/styleattributes.h"
#include "view/widget/sizefixable.h"
#include "view/widget/wcolor.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPalette>
#include <QPixmap>
#include <QSignalBlocker>
#include <QStyle>
#include <QTimerEvent>

#include <memory>

namespace {

bool hasTag(Node const* node, char const* tag)
{
    // A null node matches no tag, so callers may pass an unchecked pointer.
    return node && node->getTag() == tag;
}

// Decorations that show a value but never edit it.
bool isDisplayOnlyDecoration(Node const* decoration)
{
    return hasTag(decoration, NName::NodeLabel) || hasTag(decoration, NName::NodeProgressBar)
        || hasTag(decoration, NName::NodeImage);
}

bool isTrue(Node const* node, char const* name)
{
    return node && node->getAttribute(name) == QLatin1String("1");
}

} // namespace

FWidget::FWidget(View* view, Shared<FormElement> const& formElement, Shared<Decoration> const& decoration,
                 QObject* parent, QString const& name)
    : QObject(parent), m_view(view), m_formElement(formElement), m_decoration(decoration), m_flags()
{
    // The other flags start at zero. The active state starts as unknown, so neither active nor
    // inactive is assumed before it is first set.
    m_flags.activeState = ActiveUnknown;
    setObjectName(name);
}

FWidget::~FWidget()
{
    // A reset timer left running would outlive the object it reports to.
    if (m_resetTimer && m_view && m_view->getTimerManager())
        m_view->getTimerManager()->killTimer(m_resetTimer, __FILE__, __LINE__);
    delete m_pendingContextMenu;
    m_editor.clear();
}

void FWidget::deleteWidget()
{
    // The child widgets go with the widget; the pointer is cleared so that later calls see there
    // is none.
    delete m_widget.data();
    m_widget.clear();
}

// ---- FieldHost ----------------------------------------------------------------------

QString FWidget::picture() const
{
    // The decoration must be set for this and the next three answers. A null string says that no
    // picture is used.
    return m_decoration->isAUIPictureUsed() ? m_decoration->getAUIPicture() : QString();
}

QString FWidget::shift() const
{
    return m_decoration->getAUIShift();
}

bool FWidget::autoNext() const
{
    return m_decoration->getAUIAutoNext();
}

QString FWidget::sizePolicy() const
{
    return m_decoration->getAUISizePolicy();
}

// The dialog type lives on the holder's main container: the form field
// itself, or the screen array or table above a cell.
QString FWidget::dialogType() const
{
    // The nearest node with a dialog type wins, starting with the form element itself. Past the
    // root the walk ends with a null string.
    for (Node const* node = m_formElement.node(); node; node = node->getParent().node()) {
        if (node->hasAUIDialogType())
            return node->getAUIDialogType();
    }
    return QString();
}

bool FWidget::isCurrentField() const
{
    return m_formElement && m_formElement->isCurrentNode();
}

bool FWidget::isInTableView() const
{
    // Only an NValue can sit in a table view; for another element the cast gives null and the
    // answer is false.
    auto const* value = dynamic_cast<NValue const*>(m_formElement.node());
    return value && value->isInWTableView();
}

int FWidget::textLength(QString const& text) const
{
    // The unit depends on what is known: UTF-8 bytes without a view, UTF-16 units under character
    // semantics, otherwise the controller's own count. An "é" therefore counts 2 in the first case
    // and 1 in the second.
    if (!m_view)
        return text.toUtf8().size();
    Shared<NUserInterface> const& root = m_view->getMainNode();
    if (root && root->getAUICharLengthSemantics())
        return text.length();
    return m_view->getControllerUI()->MBStringLength(text);
}

int FWidget::pixelWidth() const
{
    // A negative value means not measured yet, so a width of 0 is cached like any other. The
    // subclass's getPixelWidth runs once, and a later change shows only after the cache has been
    // made negative again.
    if (m_cachedPixelWidth < 0)
        m_cachedPixelWidth = getPixelWidth();
    return m_cachedPixelWidth;
}

int FWidget::pixelHeight() const
{
    if (m_cachedPixelHeight < 0)
        m_cachedPixelHeight = getPixelHeight();
    return m_cachedPixelHeight;
}

void FWidget::askForValueValidation(bool)
{
}

void FWidget::checkSendFocusRequest(int)
{
}

// Keys reach the accelerators and actions once those exist; until then no
// key is taken here.
bool FWidget::offerKey(QKeyEvent*)
{
    return false;
}

bool FWidget::mustInvokeContextMenuLater(QContextMenuEvent const*, QWidget const*)
{
    return false;
}

bool FWidget::doContextMenuInTable(QContextMenuEvent const*, QMenu*)
{
    return false;
}

QMenu* FWidget::createContextMenu(QWidget*)
{
    return nullptr;
}

void FWidget::scheduleSizeFix(QWidget* widget)
{
    // The cast gives null for a null widget and for one that is not SizeFixable; neither is
    // queued.
    if (auto* const fixable = dynamic_cast<SizeFixable*>(widget)) {
        if (m_view)
            m_view->getShowScheduler().addWidgetToBeFixed(fixable);
    }
}

// ---- Attributes -----------------------------------------------------------------------

void FWidget::updateAttribute(char const*, QString const&) {}
void FWidget::afterUpdateDone() {}
void FWidget::setActive(bool) {}
void FWidget::setReadOnly(bool readOnly)
{
    // Only the flag is stored. A subclass whose widget must refuse input has to pass the change on
    // itself.
    m_flags.readOnly = readOnly;
}
void FWidget::setSelected(bool) {}
void FWidget::setFocus() {}
bool FWidget::hasFocus() const
{
    // This asks the widget alone: focus on one of its children or on m_editor does not count,
    // unless a focus proxy leads there.
    return m_widget && m_widget->hasFocus();
}
void FWidget::focusOut() {}
void FWidget::updateCursor() const {}
void FWidget::sendCursor() const {}
void FWidget::setFont() {}
void FWidget::setColor() {}
void FWidget::applyColor(WColor const&, WColor const&) {}
void FWidget::doApplyColor(WColor const&, WColor const&) const {}

void FWidget::applyBackground(QPixmap const& image, bool flag) const
{
    // With the flag set, QFrame and its subclasses, labels among them, are left without the image.
    if (!m_widget || (flag && qobject_cast<QFrame*>(m_widget.data())))
        return;
    Utilities::setWidgetBackgroundImage(m_widget, image);
}

void FWidget::setWidgetBackground(WColor const& color) const
{
    if (m_widget)
        Utilities::setWidgetBackground(m_widget, color);
}

void FWidget::applyLookAndFeel(QStyle* style)
{
    if (m_widget)
        Utilities::setWidgetStyle(m_widget, style);
}

bool FWidget::mustUnsetPalette() const
{
    return true;
}

WColor FWidget::getForegroundColorForCurrentRowInMatrix() const
{
    // The active group is named outright, so the colour does not change when the window becomes
    // inactive.
    return QApplication::palette().color(QPalette::Active, QPalette::HighlightedText);
}

void FWidget::updateAlignment() const {}

int FWidget::getFrameWidth() const
{
    // Before a widget exists the application's style answers; pixelMetric accepts the null widget.
    QStyle const* const style = m_widget ? m_widget->style() : QApplication::style();
    return style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, m_widget);
}

int FWidget::getPixelWidth() const
{
    return 0;
}

int FWidget::getPixelHeight() const
{
    return 0;
}

QList<QWidget*> FWidget::getWidgetList() const
{
    QList<QWidget*> list;
    if (m_widget) {
        // findChildren searches the whole subtree, not just direct children. An editor that lies
        // inside the widget is listed here and again below, so callers can't rely on unique
        // entries.
        list << m_widget;
        list << m_widget->findChildren<QWidget*>();
    }
    if (m_editor) {
        list << m_editor;
        list << m_editor->findChildren<QWidget*>();
    }
    return list;
}

void FWidget::setBuddy(QWidget* buddy)
{
    // From now on the buddy's events pass through this adapter's eventFilter, where only the
    // watched object tells them from those of the widget.
    if (buddy)
        buddy->installEventFilter(this);
}

bool FWidget::handleLocalAccelerators(QKeyEvent*)
{
    return false;
}

void FWidget::editCopy() const {}
void FWidget::editCut() const {}
void FWidget::editPaste() const {}
void FWidget::setInsertMode(bool) {}
void FWidget::setWidgetFrame(bool) {}
void FWidget::setPixmap(QPixmap const&, QString const&, bool, Node::pixmapType) {}

void FWidget::setSVG(QByteArray const& data, QString const& name, bool flag, Node::pixmapType type)
{
    QPixmap pixmap;
    // Data that can't be read leaves the pixmap null, and setPixmap is still called with it; an
    // override has to cope with that.
    pixmap.loadFromData(data, "SVG");
    setPixmap(pixmap, name, flag, type);
}

void FWidget::setSVGByFile(QString const& fileName, QString const& name, bool flag, Node::pixmapType type)
{
    QPixmap pixmap;
    pixmap.load(fileName, "SVG");
    setPixmap(pixmap, name, flag, type);
}

void FWidget::setMovie(QByteArray const& data, QString const& name, bool flag, Node::pixmapType type)
{
    QPixmap pixmap;
    // A QPixmap holds one image, so an animation is reduced to a still picture. Without a format
    // name Qt detects the format from the data.
    pixmap.loadFromData(data);
    setPixmap(pixmap, name, flag, type);
}

void FWidget::addItem(Shared<Node> const&) {}
void FWidget::removeItem(Shared<Node> const&) {}
void FWidget::updateItem(Shared<Node> const&, char const*, QString const&) {}
void FWidget::setAccessibleProperties() {}
void FWidget::setAccessiblePropertiesImplementation(QString const&, QString const&) {}
void FWidget::scheduleResetValue() {}
int FWidget::getBasicSelectorState() const
{
    return 0;
}
bool FWidget::isReadOnly() const
{
    return m_flags.readOnly;
}
void FWidget::invokeContextMenu() {}

// ---- Slots ------------------------------------------------------------------------------

void FWidget::copyToClipboard() const {}
void FWidget::doOnChange() {}
void FWidget::valueChanged() {}
void FWidget::clicked() {}

bool FWidget::eventFilter(QObject* watched, QEvent* event)
{
    // QObject's filter returns false, so an event that a subclass leaves to the base goes on to
    // its widget.
    return QObject::eventFilter(watched, event);
}

void FWidget::timerEvent(QTimerEvent* event)
{
    QObject::timerEvent(event);
}

// ---- FieldHost: WComboBox ---------------------------------------------------------------

QString FWidget::styleAttribute(QString const& name) const
{
    // The table is built at the first call and then shared by all adapters. A name it does not
    // hold becomes SA_None and yields a null string, the same answer as without a form element.
    static QHash<QString, SA_Name> const names = getStyleAttributeMap();
    Node* holder = m_formElement.data();
    SA_Name const attribute = names.value(name, SA_None);
    if (!holder || attribute == SA_None)
        return QString();
    return holder->getStyleProperty(attribute, nullptr);
}

int FWidget::startSessionTimer(QObject* object, int interval, char const* file, int line)
{
    TimerManager* timers = m_view ? m_view->getTimerManager() : nullptr;
    return timers ? timers->startTimer(object, interval, file, line) : 0;
}

void FWidget::killSessionTimer(int& id, char const* file, int line)
{
    // The id comes by reference and is set to 0 even if no manager is there to kill it, so a
    // caller can test it for a running timer.
    if (TimerManager* timers = m_view ? m_view->getTimerManager() : nullptr)
        timers->killTimer(id, file, line);
    id = 0;
}

void FWidget::registerQAWidget(QWidget* widget)
{
    if (m_view && m_formElement)
        m_view->addQWidget(widget, Shared<Node>(m_formElement));
}

// ---- FieldHost: WLineEdit ---------------------------------------------------------------

bool FWidget::isInsertMode() const
{
    // Without a view, typing inserts.
    return !m_view || m_view->isInsertMode();
}

bool FWidget::isInNormalWindow() const
{
    // The form element is asked first and the decoration only in its place. Without a window the
    // answer is false, but a window whose style names no type counts as normal.
    Node const* holder = m_formElement ? static_cast<Node const*>(m_formElement.data()) : m_decoration.data();
    Shared<NWindow> const window = holder ? holder->getOwnWindow() : Shared<NWindow>();
    if (!window)
        return false;
    QString const type = window->getStyleProperty(SA_windowType, nullptr);
    return type.isEmpty() || type == QLatin1String("normal");
}

bool FWidget::isFormField() const
{
    return hasTag(m_formElement.data(), NName::NodeFormField);
}

bool FWidget::holdsViewFocus() const
{
    if (!m_view || !m_formElement)
        return false;
    Node const* current = m_view->getCurrentNode().data();
    if (!current)
        return false;
    // The view's current node may be the element itself or, for a cell, its main container. The
    // second case holds for every cell of that Matrix or Table, so it does not tell which cell has
    // the focus; isCurrentField asks the element about that.
    if (m_formElement.data() == current)
        return true;
    auto const* value = dynamic_cast<NValue const*>(m_formElement.node());
    return value && value->getMainContainer().data() == current;
}

bool FWidget::isFieldAlive() const
{
    // Each null check stands before the calls that need the pointer. The field already counts as
    // gone while its node is being destroyed, its view deleted or the application ended, even
    // though the pointers are still set.
    return m_formElement && !m_formElement->flags().destroying && m_view && !m_view->isBeingDeleted()
        && !m_view->isApplicationEnded();
}
