#include "view/fields/fwebcontainer.h"

#include "controller/session/auiconnection.h"
#include "controller/session/controllerui.h"
#include "controller/web/fnetworkaccessmanager.h"
#include "controller/http/proxymanager.h"
#include "controller/session/view.h"
#include "exe-monitor/foundation/diagnostics.h"
#include "view/actions/actionmanager.h"
#include "view/actions/actionnode.h"
#include "view/fields/nwebcomponent.h"
#include "view/tree/schema/auiitems.h"

#include <QEventLoop>
#include <QPointer>
#include <QLabel>

FWebContainer::FWebContainer(View* view, Shared<FormElement> const& holder, Shared<Decoration> const& decoration,
                             QWidget* parent, WebContainerMode mode, QString const& address)
    : FWidget(view, holder, decoration, nullptr, QString())
    , m_mode(mode)
    , m_address(address)
{
    // The bridge is deleted later, never under a running page script.
    if (mode == ComponentMode)
        m_bridge = new JScriptReceiver(this);
    QString const name = holder ? holder->getExplicitName() : decoration->getExplicitName();
    QString error;
    WebContainer* const widget = WebContainer::create(this, parent, name, mode, m_bridge, &error);
    if (!widget) {
        // The field stays, saying why it shows no page.
        writeLog(LogMessage::Error, error);
        setWidget(new QLabel(error, parent));
        return;
    }
    m_webWidget = widget;
    setWidget(widget);
    // A table opens the editor of its current cell and hands the keyboard
    // focus to the editor's widget, this container: the page takes it then,
    // as a field's page takes it when the runtime makes the field current.
    if (isInTableView())
        widget->installEventFilter(this);
    fixSize();
    if (mode == ComponentMode) {
        if (!address.isEmpty())
            widget->load(address);
        auto const* component = dynamic_cast<NWebComponent const*>(decoration.node());
        if (component && component->getPropertyDict()) {
            m_propertiesPending = true;
            queue();
        }
    }
    fixSize();
}

FWebContainer::~FWebContainer()
{
    if (m_queued && getView())
        getView()->removeWebComponentToUpdate(this);
    endFocusWaits();
    if (m_bridge)
        m_bridge->deleteLater();
    // A page script may be running under this widget (SetFocus waits in a
    // nested loop): the page goes once the script returned.
    if (m_webWidget) {
        m_webWidget->hide();
        m_webWidget->setParent(nullptr);
        m_webWidget->deleteLater();
    }
}

void FWebContainer::fixSize()
{
    if (!m_webWidget || getDecoration()->getAUISizePolicy() != NEnum::Fixed)
        return;
    m_webWidget->recordFixedSize(QSize(pixelWidth(), pixelHeight()));
}

void FWebContainer::queue()
{
    if (m_queued || !getView())
        return;
    m_queued = true;
    getView()->addWebComponentToUpdate(this);
}

void FWebContainer::updateAttribute(char const* name, QString const& value)
{
    if (name == NAttr::Value || name == NAttr::Image) {
        if (m_mode == UrlMode) {
            if (m_webWidget && value != m_webWidget->url().toString())
                m_webWidget->load(value);
            return;
        }
        if (value != m_value) {
            m_valuePending = true;
            queue();
        }
        m_value = value;
        return;
    }
    if (name == NAttr::ScrollBars) {
        if (!m_webWidget)
            return;
        bool const vertical = value == NEnum::Vertical || value == NEnum::Both;
        bool const horizontal = value == NEnum::Horizontal || value == NEnum::Both;
        m_webWidget->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        m_webWidget->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        return;
    }
    FWidget::updateAttribute(name, value);
}

void FWebContainer::mustUpdateProperties()
{
    queue();
    m_propertiesPending = true;
}

void FWebContainer::updatePropertiesAndValue()
{
    m_queued = false;
    if (!m_componentReady || m_mode != ComponentMode || !m_webWidget)
        return;
    if (m_propertiesPending) {
        auto const* component = dynamic_cast<NWebComponent const*>(getDecoration().node());
        QString const json = component ? component->getJSonProperties() : QString();
        if (!json.isEmpty())
            m_webWidget->setFProperty(json);
        m_propertiesPending = false;
    }
    if (m_valuePending) {
        if (getFormElement() && getFormElement()->isAUIValueUsed())
            m_webWidget->setValue(m_value);
        m_valuePending = false;
    }
}

void FWebContainer::setComponentReady(bool ready)
{
    if (!ready)
        return;
    m_componentReady = true;
    updatePropertiesAndValue();
    // A page made for a field that has the focus already (the cell a
    // table opens on the row the runtime made current) hears it now.
    tellPageFocus();
}

bool FWebContainer::dataChanged(QString const& value)
{
    if (!getFormElement() || !isCurrentField())
        return false;
    m_value = value;
    doOnChange();
    return true;
}

void FWebContainer::askForValueValidation(bool)
{
    sendValue(m_value);
}

bool FWebContainer::needFocus()
{
    if (isCurrentField())
        return true;
    if (!getFormElement())
        return false;
    getFormElement()->sendFocusRequest(-1);
    QPointer<FWebContainer> const self(this);
    QEventLoop loop;
    m_focusLoops.append(&loop);
    QPointer<ControllerUI> const queue = getView() ? getView()->getControllerUI() : nullptr;
    loop.exec();
    // The keys typed meanwhile reach the page once this call has returned.
    if (queue)
        queue->resumeTypeAhead();
    // The field may have gone while the loop ran: nothing of it is touched.
    if (!self)
        return false;
    m_focusLoops.removeOne(&loop);
    return isCurrentField();
}

bool FWebContainer::endFocusWaits()
{
    if (m_focusLoops.isEmpty())
        return false;
    // An outer loop ends once the calls inside it have returned.
    for (QEventLoop* const loop : qAsConst(m_focusLoops))
        loop->exit();
    m_focusLoops.clear();
    return true;
}

void FWebContainer::setFocus()
{
    if (m_webWidget) {
        m_webWidget->setFocus(Qt::ShortcutFocusReason);
        m_webWidget->focusPage();
    }
    if (m_pageFocus == PageFocus::None)
        m_pageFocus = PageFocus::Owed;
    tellPageFocus();
    if (endFocusWaits() && getView())
        getView()->getControllerUI()->deferTypeAhead();
}

// The field is given the focus again on every activation of its window,
// and a table cell's container each time its table focuses the editor:
// the page hears only that its field became current, once until the field
// loses it, since a page acts on it (focuses its input, selects its text,
// asks the runtime for the focus) as it would for a field just entered.
void FWebContainer::tellPageFocus()
{
    if (m_pageFocus != PageFocus::Owed || !m_componentReady || !m_webWidget)
        return;
    m_pageFocus = PageFocus::Told;
    m_webWidget->transmitSetFocus();
}

bool FWebContainer::eventFilter(QObject* watched, QEvent* event)
{
    // The type first: the container's own destruction sends it events
    // (a child removed) after it stopped being a WebContainer, and the
    // guarded pointer's comparison would cast it to one.
    if (event->type() == QEvent::FocusIn && watched == m_webWidget)
        setFocus();
    return FWidget::eventFilter(watched, event);
}

void FWebContainer::focusOut()
{
    m_pageFocus = PageFocus::None;
    if (endFocusWaits())
        return;
    if (m_webWidget)
        m_webWidget->transmitFocusOut();
}

// The page learns whether the window's action was there to perform.
bool FWebContainer::execAction(QString const& name)
{
    View* const view = getView();
    if (!view)
        return false;
    Shared<ActionNode> const action
        = view->getActionManager()->getActionNodeByNameAndWindow(name, getDecoration()->getOwnWindow());
    if (!ActionManager::canTrigger(action.data()))
        return false;
    action->perform();
    return true;
}

int FWebContainer::pixelSize(bool width) const
{
    Node const* const decoration = getDecoration().node();
    if (m_mode == UrlMode) {
        auto const* image = dynamic_cast<AuiImage const*>(decoration);
        if (image && (image->getAUIAutoScale() || image->getAUISizePolicy() == NEnum::Fixed)) {
            if (width && image->isAUIPixelWidthUsed())
                return image->getAUIPixelWidth();
            if (!width && image->isAUIPixelHeightUsed())
                return image->getAUIPixelHeight();
        } else {
            return width ? FWidget::getPixelWidth() : FWidget::getPixelHeight();
        }
    }
    int const pixels = pixelsOf(width ? decoration->getAUIWidth() : decoration->getAUIHeight());
    if (pixels >= 0)
        return pixels;
    return width ? FWidget::getPixelWidth() : FWidget::getPixelHeight();
}

int FWebContainer::getPixelWidth() const
{
    return pixelSize(true);
}

int FWebContainer::getPixelHeight() const
{
    return pixelSize(false);
}

QString FWebContainer::stretch() const
{
    return getDecoration()->getAttribute(NAttr::Stretch);
}

// A component page, and a browser page that scales to its field, may
// shrink to almost nothing in a stretched direction.
bool FWebContainer::narrowMinimum() const
{
    if (m_mode == ComponentMode)
        return true;
    auto const* image = dynamic_cast<AuiImage const*>(getDecoration().node());
    return image && image->getAUIAutoScale();
}

QString FWebContainer::componentLocation() const
{
    return getView() ? getView()->getWebComponentPath() : QString();
}

QNetworkAccessManager* FWebContainer::createNetworkAccessManager(WebContainer* container, QObject* parent)
{
    return new FNetworkAccessManager(getView(), container, parent);
}

QUrl FWebContainer::proxyFor(QUrl const& url) const
{
    return ProxyManager::resolveMonitorProxy(url);
}

void FWebContainer::writeLog(int level, QString const& text) const
{
    AUIConnection const* const connection = getView() ? getView()->getConnection() : nullptr;
    Diagnostics::log(LogMessage::WebContainer, LogMessage::MessageLevel(level), text,
                     connection ? connection->getConnectionId() : QStringLiteral("-1"));
}

bool FWebContainer::pagePressed(QWidget* widget, QMouseEvent* event)
{
    Node const* node = getFormElement() ? static_cast<Node const*>(getFormElement().node())
                                        : static_cast<Node const*>(getDecoration().node());
    if (node->checkCtrlRightClick(widget, event))
        return true;
    askForArrayRow();
    return false;
}

#include "moc_fwebcontainer.cpp"
