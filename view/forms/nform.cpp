#include "view/forms/nform.h"

#include "controller/session/controllerui.h"
#include "controller/session/timermanager.h"
#include "controller/session/view.h"
#include "exe-monitor/config/settingsmanager.h"
#include "exe-monitor/foundation/utilities.h"
#include "view/tables/tableprivate.h"
#include "view/tables/ntable.h"
#include "view/tables/nmatrix.h"
#include "view/actions/localactionmanager.h"
#include "view/actions/nactiondefaultlist.h"
#include "view/forms/nformprivate.h"
#include "view/forms/wscrollview.h"
#include "view/widget/wbasegrid.h"
#include "view/widget/wcolor.h"
#include "view/windows/nuserinterface.h"
#include "view/windows/nwindow.h"
#include "view/windows/wmainwindow.h"

#include <QEvent>
#include <QLayout>
#include <QPushButton>
#include <QTimerEvent>

namespace {

QString const sTooComplex = QStringLiteral("Current form (LAYOUT) is too complex for the current window");
QString const sWidth = QStringLiteral("width");
QString const sHeight = QStringLiteral("height");
QString const sVersion = QStringLiteral("version");
QString const sDisplayArray = QStringLiteral("DisplayArray");

SettingsManager* settings()
{
    return SettingsManager::getInstance();
}

} // namespace

NForm::NForm(View* view, Shared<Node> const& parent, int id)
    : QObject(nullptr)
    , AuiForm(view, parent, id)
{
}

NForm::~NForm() = default;

Shared<NWindow> NForm::ownWindow()
{
    return getOwnWindow();
}

// ---- Strategy ---------------------------------------------------------------------

int NForm::chooseMode(int windowMode, bool hasScreen, bool* tooComplex)
{
    int const screenMode = hasScreen ? 1 : 0;
    if (tooComplex)
        *tooComplex = false;
    if (qMax(windowMode, 0) == screenMode)
        return screenMode;
    if (hasScreen)
        return 0;
    // A layout form in a character-cell window: the runtime is told, and the
    // form is still built so that the destruction that follows finds it whole.
    if (tooComplex)
        *tooComplex = true;
    return 1;
}

void NForm::createPrivate()
{
    if (m_private)
        return;
    Shared<NWindow> const window = ownWindow();
    View* const view = getView();
    Shared<NUserInterface> const root = view ? view->getMainNode() : Shared<NUserInterface>();
    bool const traditionalUI = root && root->isTraditional();
    bool const hasScreen = traditionalUI && !getChildrenList(NName::NodeScreen, true).isEmpty();
    bool tooComplex = false;
    int const mode = chooseMode(window ? window.data()->getMode() : 0, hasScreen, &tooComplex);
    if (tooComplex && view && view->getControllerUI())
        view->getControllerUI()->destroy(ControllerUI::LayoutError, sTooComplex);
    if (mode == 1)
        m_private = new NFormPrivateCompat(Shared<Node>(this));
    else
        m_private = new NFormPrivateModern(Shared<Node>(this));
}

// ---- Node operations --------------------------------------------------------------

void NForm::createWidget()
{
    // Known before the version arrives, so that a form that forces default
    // settings writes no version either.
    Shared<NWindow> const window = ownWindow();
    m_forceDefaultSettings = (window && Utilities::isSAYesLike(window.data()->getStyleProperty(SA_forceDefaultSettings, nullptr)))
        || Utilities::isSAYesLike(getStyleProperty(SA_forceDefaultSettings, nullptr));
    initializeAUIVersion();
    createPrivate();
    QWidget* const widget = m_private->createWidget();
    m_mainWidget = widget;
    m_grid = dynamic_cast<WBaseGrid*>(widget);
    if (widget)
        widget->setProperty("bgRoleProperty", 2);
    initializeAUIVisibleId();
}

void NForm::afterChildrenCreation()
{
    SettingsManager* const store = settings();
    Shared<NWindow> const window = ownWindow();
    if (window && !store->isSettingsDisabled() && !m_forceDefaultSettings) {
        QString const key = getSettingsKey();
        bool found = false;
        int const width = store->getValue(key + sWidth, -1, &found).toInt();
        if (found && width != -1) {
            int const height = store->getValue(key + sHeight, -1, &found).toInt();
            if (found && height != -1)
                window.data()->setStoredFormSize(QSize(width, height));
        }
    }
    QWidget* const sized = m_scrollView ? static_cast<QWidget*>(m_scrollView) : m_mainWidget;
    if (!sized)
        return;
    if (isAUIMinWidthUsed()) {
        int const width = getDefaultPixelWidth(sized->fontMetrics(), getAUIMinWidth());
        if (m_scrollView)
            m_scrollView->setMinimumWidth(width);
        else
            sized->setMinimumWidth(width);
    }
    if (isAUIMinHeightUsed()) {
        int const height = getPixelHeight(sized->fontMetrics(), getAUIMinHeight());
        if (m_scrollView)
            m_scrollView->setMinimumHeight(height);
        else
            sized->setMinimumHeight(height);
    }
}

void NForm::updateAttribute(char const* name, QString const& value)
{
    if (name == NAttr::Hidden) {
        AuiForm::updateAttribute(name, value);
        for (Shared<Node> const& child : getChildren()) {
            if (child->getTag() != NName::NodeTopMenu)
                continue;
            if (value == QLatin1String("1"))
                child->destroyWidget();
            else
                child->createWidget();
            break;
        }
    } else if (name == NAttr::Version) {
        updateVersion(value);
    } else if (name == NAttr::VisibleId) {
        if (View* view = getView())
            view->addFormForCheckVisibleId(Shared<NForm>(this));
        m_checkVisibleId = true;
    }
}

void NForm::addGraphicalChild(Shared<Node> const& child)
{
    if (child->flags().inGraphicalParent || !child->getMainWidget() || !m_grid)
        return;
    m_grid->addWidget(child->getMainWidget(), 1, 1);
    child->flags().inGraphicalParent = true;
}

void NForm::removeGraphicalChild(Shared<Node> const& child)
{
    if (!child->flags().inGraphicalParent)
        return;
    if (m_grid && child->getMainWidget())
        m_grid->remove(child->getMainWidget());
    child->flags().inGraphicalParent = false;
}

void NForm::eventuallyAddGridSpacers(bool& spacerX, bool& spacerY)
{
    spacerX = true;
    spacerY = true;
}

void NForm::setPixmap(QPixmap const& pixmap, QString const& name, bool background, pixmapType type)
{
    if (background) {
        AuiForm::setPixmap(pixmap, name, background, type);
        return;
    }
    if (QWidget* windowWidget = getParent() ? getParent()->getMainWidget() : nullptr)
        windowWidget->setWindowIcon(QIcon(pixmap));
}

void NForm::showWidget()
{
    Shared<NWindow> const window = ownWindow();
    QWidget* const shown = m_scrollView ? static_cast<QWidget*>(m_scrollView) : m_mainWidget;
    if (window)
        window.data()->setCurrentForm(shown);
    if (shown)
        shown->show();
    if (window && !window.data()->testFlag(NWindow::Traditional)
        && Utilities::isSAYesLike(getStyleProperty(SA_resetFormSize, nullptr))) {
        if (TimerManager* timers = getView() ? getView()->getTimerManager() : nullptr) {
            timers->killTimer(m_resetSizeTimer, __FILE__, __LINE__);
            m_resetSizeTimer = timers->startTimer(this, 200, __FILE__, __LINE__);
        }
        resizeToSizeHint();
    }
}

void NForm::hideWidget()
{
    // In the traditional mode the grid is the outermost widget.
    if (QWidget* const outer = m_scrollView ? static_cast<QWidget*>(m_scrollView) : m_mainWidget)
        outer->hide();
    if (getParent())
        getParent()->removeGraphicalChild(Shared<Node>(this));
    for (Shared<Node> const& child : getChildren())
        child->hideNode();
}

void NForm::showNode()
{
    AuiForm::showNode();
    if (flags().showingNodes)
        return;
    for (Shared<Node> const& child : getChildren()) {
        if (!child->isHidden())
            child->showNode();
    }
}

void NForm::hideNode()
{
    AuiForm::hideNode();
    if (flags().showingNodes)
        return;
    for (Shared<Node> const& child : getChildren())
        child->hideNode();
}

void NForm::applyStyle(int* state)
{
    if (!m_scrollView)
        return;
    applyStyleTo(m_scrollView, state);
    applyLookAndFeel(state);
}

void NForm::applyLookAndFeel(int* state)
{
    if (!m_scrollView)
        return;
    QWidget* const parent = m_scrollView->parentWidget();
    applyLookAndFeelToList(QList<QWidget*>() << m_scrollView << m_scrollView->viewport() << m_mainWidget, state,
                           parent ? parent->style() : nullptr);
}

void NForm::applyColor(WColor const& foreground, WColor const& background)
{
    if (!m_scrollView)
        return;
    m_scrollView->setPalette(QPalette());
    Utilities::setWidgetForeAndBack(m_scrollView, foreground, background, QPalette::All, nullptr);
}

void NForm::destroy()
{
    if (TimerManager* timers = getView() ? getView()->getTimerManager() : nullptr) {
        timers->killTimer(m_geometryTimer, __FILE__, __LINE__);
        timers->killTimer(m_resetSizeTimer, __FILE__, __LINE__);
    }
    QObject::disconnect(this, nullptr, nullptr, nullptr);
    m_actionDefaultList.reset();
    // The node machinery deletes the outermost widget: the scroll view, or
    // the character-cell grid, which would otherwise stay on its window.
    if (m_scrollView)
        m_mainWidget = m_scrollView;
    if (m_checkVisibleId && getView())
        getView()->removeFormForCheckVisibleId(Shared<NForm>(this));
    m_checkVisibleId = false;
    storeSize();
    delete m_private;
    m_private = nullptr;
    AuiForm::destroy();
}

// ---- Stored size and version ------------------------------------------------------------

QString NForm::getSettingsKey() const
{
    return SettingsManager::getFormKey(Utilities::settingsKeyElement(getAUIName()));
}

void NForm::updateVersion(QString const& version)
{
    SettingsManager* const store = settings();
    if (store->isSettingsDisabled() || m_forceDefaultSettings)
        return;
    QString const key = getSettingsKey();
    bool found = false;
    QString const stored = store->getValue(key + sVersion, QString(), &found).toString();
    if (!found || stored != version) {
        // A new version of the form: its stored sizes no longer fit.
        store->remove(key);
        emit store->formSettingsChanged();
    }
    store->setValue(key + sVersion, version);
    emit store->formSettingsChanged();
}

void NForm::storeSize()
{
    SettingsManager* const store = settings();
    if (store->isSettingsDisabled() || m_forceDefaultSettings)
        return;
    Shared<NWindow> const window = ownWindow();
    auto* const mainWindow = window ? qobject_cast<WMainWindow*>(window.data()->getMainWidget()) : nullptr;
    // Only a window that was shown, and is not waiting to be shown again,
    // has a size the user chose.
    if (!mainWindow || !window->flags().showStateApplied || window->flags().scheduledToBeShown)
        return;
    QSize const size = mainWindow->getRestoredSize();
    QString const key = getSettingsKey();
    store->setValue(key + sWidth, size.width());
    emit store->formSettingsChanged();
    store->setValue(key + sHeight, size.height());
    emit store->formSettingsChanged();
}

void NForm::resizeToSizeHint()
{
    Shared<NWindow> const window = ownWindow();
    QWidget* const windowWidget = window ? window.data()->getMainWidget() : nullptr;
    if (!windowWidget)
        return;
    QWidget* top = windowWidget;
    if (window.data()->isMDIChild() && windowWidget->parentWidget())
        top = windowWidget->parentWidget();
    top->updateGeometry();
    top->ensurePolished();
    if (QLayout* layout = top->layout())
        layout->activate();
    QSize const hint = top->sizeHint();
    top->resize(hint);
    if (auto* mainWindow = qobject_cast<WMainWindow*>(windowWidget))
        mainWindow->setRestoredSize(hint);
}

// ---- Form services ------------------------------------------------------------------

void NForm::addDefaultButton(QPushButton* button)
{
    if (button && !m_defaultButtons.contains(button))
        m_defaultButtons.append(button);
}

void NForm::removeDefaultButton(QPushButton* button)
{
    m_defaultButtons.removeAll(button);
}

void NForm::setCurrentDefaultButton(QPushButton* button)
{
    if (m_currentDefaultButton)
        m_currentDefaultButton->setDefault(false);
    if (button)
        button->setDefault(true);
    m_currentDefaultButton = button;
    // While a push button has the focus it is the only default one.
    for (QPointer<QPushButton> const& candidate : qAsConst(m_defaultButtons)) {
        if (candidate)
            candidate->setDefault(!button);
    }
}

void NForm::addNodeForLocalActions(Shared<Node> const& node)
{
    QString const name = node->getAttribute(NAttr::TabName);
    if (!m_localActionNodes.contains(name))
        m_localActionNodes.insert(name, node);
}

void NForm::appendLocalActions(Shared<Node> const& dialog) const
{
    View* view = getView();
    if (!view)
        return;
    for (auto it = m_localActionNodes.constBegin(); it != m_localActionNodes.constEnd(); ++it)
        view->getLocalActionManager()->createNavigationLocalActions(dialog, it.key());
}

void NForm::removeNodeForLocalActions(Shared<Node> const& node)
{
    // Only the registered node takes its name with it.
    QString const name = node->getAttribute(NAttr::TabName);
    if (m_localActionNodes.value(name) == node)
        m_localActionNodes.remove(name);
}

namespace {

// The editor open in the current cell; null when none is.
QWidget* currentCellWidget(TablePrivate* table)
{
    auto* const view = dynamic_cast<TablePrivateItemView*>(table);
    return view ? view->indexWidget(view->getCurrentIndex()) : nullptr;
}

} // namespace

void NForm::ensureChildVisible(Shared<Node> const& reference, Shared<Node> const& node)
{
    if (!node || !node->getMainWidget())
        return;
    if (reference == node && node->getDialogType() == sDisplayArray)
        return;
    // A screen array or table shows the cell being edited, not the whole
    // array.
    QWidget* target = node->getMainWidget();
    if (auto* const matrix = dynamic_cast<NMatrix*>(node.node())) {
        TablePrivate* const table = matrix->getTablePrivate();
        if (matrix->isEx()) {
            if (table && table->getWidget())
                target = table->getWidget();
        } else if (node->getDialogType() != sDisplayArray && table) {
            target = currentCellWidget(table);
        }
    } else if (auto* const table = dynamic_cast<NTable*>(node.node())) {
        if (node->getDialogType() != sDisplayArray)
            target = currentCellWidget(table->getPrivate());
    }
    // No editor open in the current cell: nothing to show.
    if (m_scrollView && target)
        m_scrollView->ensureChildVisible(target);
}

void NForm::updateGeometry()
{
    if (m_scrollView) {
        if (TimerManager* timers = getView() ? getView()->getTimerManager() : nullptr) {
            timers->killTimer(m_geometryTimer, __FILE__, __LINE__);
            m_geometryTimer = timers->startTimer(this, 0, __FILE__, __LINE__);
        }
    }
    if (Shared<NWindow> const window = ownWindow())
        window.data()->setFlag(NWindow::GeometryChanged, false);
}

void NForm::dialogAttached()
{
    if (m_scrollView)
        m_scrollView->dialogAttached();
}

// ---- Events -------------------------------------------------------------------------------

bool NForm::eventFilter(QObject* watched, QEvent* event)
{
    // The type first: while the scroll view is being destroyed its guard must
    // not be read as a WScrollView.
    if (event->type() == QEvent::Resize && watched == m_mainWidget && m_scrollView) {
        m_scrollView->updateGeometry(__FILE__, __LINE__);
        if (Shared<NWindow> const window = ownWindow())
            window.data()->setFlag(NWindow::GeometryChanged, false);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void NForm::timerEvent(QTimerEvent* event)
{
    TimerManager* const timers = getView() ? getView()->getTimerManager() : nullptr;
    if (event->timerId() == m_geometryTimer && timers) {
        timers->killTimer(m_geometryTimer, __FILE__, __LINE__);
        if (m_scrollView)
            m_scrollView->updateGeometry(__FILE__, __LINE__);
    } else if (event->timerId() == m_resetSizeTimer && timers) {
        timers->killTimer(m_resetSizeTimer, __FILE__, __LINE__);
        resizeToSizeHint();
    } else {
        QObject::timerEvent(event);
    }
}

#include "moc_nform.cpp"
