/*
 * Implements a main window that keeps its frame within the available area of its screen and stores
 * the layout of its tool bars and docks. Layout requests, state changes, resizes and screen
 * changes start short timers, and timerEvent() then runs checkGeometry() or moveWhenTooLarge().
 * m_geometryStage tells where a check stands: 0 is idle, 1 is a check requested, 2 is a check
 * after the scroll view was asked for a new hint. m_geometryRetries bounds the attempts. The
 * timers come from the view's timer manager, so without one no delayed check, move or print runs.
 */
#include "view/windows/wmainwindow.h"

#include "controller/reports/hardcopier.h"
#include "controller/session/timermanager.h"
#include "controller/session/view.h"
#include "exe-monitor/config/settingsmanager.h"
#include "exe-monitor/foundation/utilities.h"
#include "view/actions/ntoolbar.h"
#include "view/windows/nuserinterface.h"
#include "view/windows/wmessagebox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPair>
#include <QResizeEvent>
#include <QScreen>
#include <QStatusBar>
#include <QWindow>

WCentralWidget::WCentralWidget(QString const& name, QWidget* parent)
    : QWidget(parent)
    , m_layout(new QGridLayout(this))
{
    setObjectName(name);
    m_layout->setSpacing(0);
}

QSize WCentralWidget::sizeHint() const
{
    return m_content ? m_content->sizeHint() : QWidget::sizeHint();
}

WMainWindow::WMainWindow(QString const& name, QWidget* parent, View* view, Qt::WindowFlags flags)
    : QMainWindow(parent, flags)
    , m_view(view)
{
    // The screen that later moves and desk changes are compared with; it changes only when the
    // screen timer fires.
    m_screen = currentScreen();
    QMainWindow::setFocusPolicy(Qt::NoFocus);
    setObjectName(name);
    auto* central = new WCentralWidget(name + QLatin1String("_CentralWidget"), this);
    central->setAutoFillBackground(false);
    setCentralWidget(central);
    // Qt 5 reports screen changes per QScreen: any change of a screen's
    // available area counts as a change of that screen.
    auto watch = [this](QScreen* screen) {
        // The index is looked up when the signal arrives, because it can shift as screens come and
        // go. With this window as the context, Qt drops the connection when the window is
        // destroyed.
        connect(screen, &QScreen::availableGeometryChanged, this,
                [this, screen] { deskChanged(QGuiApplication::screens().indexOf(screen)); });
        connect(screen, &QScreen::geometryChanged, this,
                [this, screen] { deskChanged(QGuiApplication::screens().indexOf(screen)); });
    };
    for (QScreen* screen : QGuiApplication::screens())
        watch(screen);
    connect(qApp, &QGuiApplication::screenAdded, this, watch);
}

WMainWindow::~WMainWindow()
{
    // Message boxes learn that their parent goes before Qt deletes them.
    for (WMessageBox* box : findChildren<WMessageBox*>())
        box->parentDestroyed();
    if (m_view && m_view->getTimerManager()) {
        for (int* id : {&m_printTimer, &m_geometryTimer, &m_screenTimer, &m_moveTimer})
            killTimer(*id);
    }
}

WMainWindow* WMainWindow::createWMainWindow(QWidget* parent, QString const& name, View* view,
                                            Qt::WindowFlags flags)
{
    auto* window = new WMainWindow(name, parent, view, flags);
    // The image name comes from the nearest main window among the ancestors; without one it keeps
    // its initial value.
    for (QWidget* w = parent; w; w = w->parentWidget()) {
        if (auto* main = qobject_cast<WMainWindow*>(w)) {
            window->m_imageName = main->m_imageName;
            break;
        }
    }
    return window;
}

// ---- Kind ------------------------------------------------------------------------

bool WMainWindow::isMDIChild() const
{
    return parentWidget() && parentWidget()->inherits("WMdiSubWindow");
}

bool WMainWindow::isTabbedMdiChild() const
{
    QWidget* parent = parentWidget();
    // The stacked widget is the direct parent of a tab's window, so the tab area itself is the
    // grandparent.
    return parent && parent->inherits("QStackedWidget") && parent->parentWidget()
        && parent->parentWidget()->inherits("WTabbedMdi");
}

QString WMainWindow::mdiType() const
{
    // The child test comes first: an MDI child without a central widget is still reported as a
    // child.
    if (isMDIChild())
        return QStringLiteral("MDI child");
    if (!centralWidget())
        return QStringLiteral("Hidden UserInterface");
    return centralWidget()->inherits("WWorkspace") ? QStringLiteral("MDI Container") : QStringLiteral("Normal");
}

QString WMainWindow::centralWidgetPtr() const
{
    return Utilities::pointerToString(centralWidget());
}

QString WMainWindow::paletteForegroundColor() const
{
    return palette().brush(palette().currentColorGroup(), foregroundRole()).color().name();
}

QString WMainWindow::paletteBackgroundColor() const
{
    return palette().brush(palette().currentColorGroup(), backgroundRole()).color().name();
}

// ---- Bars and showing ------------------------------------------------------------

QMenuBar* WMainWindow::menuBar()
{
    // Set even when the bar exists already, so the flag records that somebody asked for it.
    m_flags |= MenuBarRequested;
    if (m_menuBar)
        return m_menuBar;
    m_menuBar = new QMenuBar(this);
    // A native menu bar would leave the child's frame on platforms with a global menu; this one
    // stays inside the child.
    if (isMDIChild())
        m_menuBar->setNativeMenuBar(false);
    m_menuBar->setObjectName(QStringLiteral("MenuBar"));
    setMenuBar(m_menuBar);
    // A bar in an embedded window that is not visible yet is left alone. For the others the style
    // of the current window decides, and without a current window the bar is shown.
    if ((windowFlags() & Qt::Window) || m_menuBar->isVisible()) {
        Shared<Node> current;
        if (m_view && m_view->getMainNode())
            current = m_view->getMainNode()->getCurrentWindow();
        bool hide = false;
        if (current) {
            QString const value = current->getStyleProperty(SA_hideTopMenu, nullptr);
            hide = value == QLatin1String("1") || value == QLatin1String("yes") || value == QLatin1String("true");
        }
        m_menuBar->setVisible(!hide);
    }
    return m_menuBar;
}

QStatusBar* WMainWindow::statusBar() const
{
    // Qt creates the bar at the first call, so merely asking gives the window a status bar.
    return QMainWindow::statusBar();
}

void WMainWindow::show()
{
    if (m_menuBar)
        m_menuBar->setVisible(true);
    // The flag is up only during setVisible(), so that code called from there can recognise the
    // show in progress.
    m_flags |= InShow;
    setVisible(true);
    m_flags &= ~InShow;
}

void WMainWindow::setFocus()
{
    if ((parentWidget() && parentWidget()->inherits("QWinWidget")) || isInShowProcess())
        return;
    QWidget::setFocus(Qt::OtherFocusReason);
}

void WMainWindow::activateWindow()
{
    if (parentWidget() && parentWidget()->inherits("QWinWidget"))
        return;
    QWidget::activateWindow();
}

// Qt's own handler would ignore the key and let it go on to the parent; left accepted, it ends
// here.
void WMainWindow::keyPressEvent(QKeyEvent*)
{
}

void WMainWindow::closeEvent(QCloseEvent*)
{
}

bool WMainWindow::focusNextPrevChild(bool)
{
    // False tells Qt that no next widget was found, so its own tab order does not move the focus.
    return false;
}

void WMainWindow::print(bool fit)
{
    // The choice is kept in a flag because the job is only queued 400 ms later. Another call
    // within that time restarts the wait, and its choice replaces the earlier one.
    if (fit)
        m_flags |= PrintFit;
    else
        m_flags &= ~PrintFit;
    killTimer(m_printTimer);
    startTimer(m_printTimer, 400);
}

void WMainWindow::setScrollView(QWidget* scrollView, bool adaptMinSize)
{
    m_scrollView = scrollView;
    m_scrollViewAdapts = adaptMinSize;
}

void WMainWindow::setWindowState(Qt::WindowStates state)
{
    QWidget::setWindowState(state);
}

// Qt 5 on X11 has no separate zoom: the maximised state is the zoom.
Qt::WindowStates WMainWindow::windowState() const
{
    Qt::WindowStates state = QWidget::windowState();
    if (!isMDIChild()) {
        if (isMaximized())
            state |= Qt::WindowMaximized;
        else
            state &= ~Qt::WindowMaximized;
    }
    return state;
}

QSize WMainWindow::size() const
{
    // For an MDI child the size is that of the sub-window around it, frame included.
    if (isMDIChild())
        return parentWidget()->size();
    return QWidget::size();
}

void WMainWindow::setMaximized(bool on)
{
    // Maximized and Minimized exclude each other: setting one clears the other, while clearing one
    // leaves the other as it is.
    if (on)
        m_flags = (m_flags | Maximized) & ~Minimized;
    else
        m_flags &= ~Maximized;
}

void WMainWindow::setMinimized(bool on)
{
    if (on)
        m_flags = (m_flags | Minimized) & ~Maximized;
    else
        m_flags &= ~Minimized;
}

// ---- Sizes ---------------------------------------------------------------------------

static bool validRestoredSize(QSize const& size)
{
    // One zero side is accepted: 0 x 20 is valid, but 0 x 0 and Qt's default size of -1 x -1 are
    // not.
    return size.width() >= 0 && size.height() >= 0 && !(size.width() == 0 && size.height() == 0);
}

void WMainWindow::saveRestoredSize()
{
    // While maximised, the current size is not the one to return to, so the size before the last
    // resize, noted by resizeEvent(), is taken. If that is invalid too, the size hint stands in.
    if (!(windowState() & Qt::WindowMaximized))
        m_restoredSize = size();
    else
        m_restoredSize = m_sizeBeforeResize;
    if (!validRestoredSize(m_restoredSize))
        m_restoredSize = sizeHint();
}

void WMainWindow::setRestoredSize(QSize const& size)
{
    // An invalid size means that the window's own state decides.
    if (!validRestoredSize(size)) {
        saveRestoredSize();
        return;
    }
    m_restoredSize = size;
    // Also noted as the size before the resize, so that saveRestoredSize() finds it if the window
    // is maximised without another resize event.
    m_sizeBeforeResize = size;
}

QSize WMainWindow::getRestoredSize() const
{
    // An MDI child uses the stored size, then the sub-window's size, then the hint. Other windows
    // rely on Qt's normal geometry and do not look at the stored size.
    if (isMDIChild()) {
        if (validRestoredSize(m_restoredSize))
            return m_restoredSize;
        QSize const frame = parentWidget()->size();
        if (frame.width() >= 0 && frame.height() >= 0)
            return frame;
        return sizeHint();
    }
    return normalGeometry().size();
}

QSize WMainWindow::minimumSizeHint() const
{
    QSize hint = QMainWindow::minimumSizeHint();
    // The uncapped hint is kept for firstMinimumSizeHint(). The result is capped to the available
    // area: a hint of 2000 x 500 on an area of 1920 x 1040 gives 1920 x 500.
    m_lastMinimumSizeHint = hint;
    int width = 0;
    int height = 0;
    getMaxGeometry(width, height);
    return QSize(qMin(hint.width(), width), qMin(hint.height(), height));
}

QSize WMainWindow::firstMinimumSizeHint()
{
    // The value is given out once; every later call gets -1 x -1.
    if (testFlag(FirstMinimumSizeHintGiven))
        return QSize(-1, -1);
    m_flags |= FirstMinimumSizeHintGiven;
    if (m_lastMinimumSizeHint == QSize(-1, -1))
        m_lastMinimumSizeHint = QMainWindow::minimumSizeHint();
    return m_lastMinimumSizeHint;
}

QSize WMainWindow::sizeHint() const
{
    m_flags |= InSizeHint;
    QSize const hint = QMainWindow::sizeHint();
    m_flags &= ~InSizeHint;
    return hint;
}

int WMainWindow::currentScreen() const
{
    // The native window knows its screen best. Before it exists, the centre of the frame decides,
    // then that of the enclosing window, then the primary screen. Without any screen the result is
    // -1.
    QScreen* screen = nullptr;
    if (windowHandle())
        screen = windowHandle()->screen();
    if (!screen)
        screen = QGuiApplication::screenAt(frameGeometry().center());
    if (!screen && !isWindow() && window())
        screen = QGuiApplication::screenAt(window()->frameGeometry().center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return QGuiApplication::screens().indexOf(screen);
}

QRect WMainWindow::availableGeometry() const
{
    // value() gives null for an index of -1, which leads to the primary screen.
    QScreen* screen = QGuiApplication::screens().value(currentScreen());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void WMainWindow::getMaxGeometry(int& width, int& height) const
{
    QRect const area = availableGeometry();
    width = area.width();
    height = area.height();
    // Besides answering, the call compares the area with the one seen last. Going from 1920 x 1080
    // to 1920 x 1040 raises the flag, which stays up until resetKeeper(). The first call has only
    // zeros to compare with and raises nothing.
    if ((width != m_availableWidth || height != m_availableHeight) && m_availableWidth && m_availableHeight) {
        m_flags |= AvailableAreaChanged;
        if (m_scrollView && m_scrollViewAdapts)
            m_scrollView->updateGeometry();
    }
    m_availableWidth = width;
    m_availableHeight = height;
}

int WMainWindow::getMaxWidth() const
{
    int width = 0;
    int height = 0;
    getMaxGeometry(width, height);
    return width;
}

int WMainWindow::getMaxHeight() const
{
    int width = 0;
    int height = 0;
    getMaxGeometry(width, height);
    return height;
}

// ---- Geometry keeper ---------------------------------------------------------------

void WMainWindow::startTimer(int& id, int interval)
{
    // Without a manager the id stays as it was, so callers kill the old timer first, which leaves
    // it at 0.
    if (m_view && m_view->getTimerManager())
        id = m_view->getTimerManager()->startTimer(this, interval, __FILE__, __LINE__);
}

void WMainWindow::killTimer(int& id)
{
    if (id && m_view && m_view->getTimerManager())
        m_view->getTimerManager()->killTimer(id, __FILE__, __LINE__);
    // Cleared even without a manager, so timerEvent() cannot match a stale id.
    id = 0;
}

void WMainWindow::requestCheck()
{
    // Restarting the timer merges a burst of requests into one check, 10 ms after the last of
    // them.
    killTimer(m_geometryTimer);
    startTimer(m_geometryTimer, 10);
}

// Ends a round of checks. The move still runs, with a timer of 0 ms so that the current event
// finishes first, because a frame of the right size may stick out of the area.
void WMainWindow::resetKeeper()
{
    killTimer(m_geometryTimer);
    m_geometryStage = 0;
    m_geometryRetries = 0;
    m_flags &= ~AvailableAreaChanged;
    killTimer(m_moveTimer);
    startTimer(m_moveTimer, 0);
}

void WMainWindow::deskChanged(int screen)
{
    if (screen != m_screen)
        return;
    // getMaxGeometry() raises the flag as a side effect. Only the change from down to up starts a
    // check, so further signals during a round do not set its stage back.
    bool const before = testFlag(AvailableAreaChanged);
    int width = 0;
    int height = 0;
    getMaxGeometry(width, height);
    if (!before && testFlag(AvailableAreaChanged)) {
        m_geometryStage = 1;
        requestCheck();
    }
}

void WMainWindow::setScrollViewMinimum(int size)
{
    if (m_scrollView)
        m_scrollView->setMinimumSize(size, size);
}

bool WMainWindow::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Move: {
        int const screen = currentScreen();
        if (screen != -1 && screen != m_screen) {
            // The wait restarts with each move on the foreign screen, so a window dragged across
            // is handled only once it has rested for 500 ms.
            killTimer(m_screenTimer);
            startTimer(m_screenTimer, 500);
        }
        break;
    }
    case QEvent::LayoutRequest:
        // A stage other than 0 means that a round is running; the layout requests it causes itself
        // must not start it again.
        if (!testFlag(SeparatorDrag) && m_geometryStage == 0) {
            m_geometryStage = 1;
            requestCheck();
        }
        break;
    case QEvent::WindowStateChange: {
        if (isMDIChild() && m_scrollView) {
            Qt::WindowStates const state = QWidget::windowState();
            // A minimised child matches neither branch and keeps the scroll view's minimum size; a
            // restored one gets it removed.
            if (state & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
                setScrollViewMinimum(100);
                auto* sub = static_cast<QMdiSubWindow*>(parentWidget());
                QMdiArea* area = sub->mdiArea();
                // Resize events are sent only if the sub-window outgrew the viewport, from the
                // inside outwards. The flag blocks a second round if they lead back here.
                if (!testFlag(PropagatingResize) && area
                    && (sub->height() > area->viewport()->height() || sub->width() > area->viewport()->width())) {
                    m_flags |= PropagatingResize;
                    Utilities::sendResizeEvents(this, false);
                    Utilities::sendResizeEvents(sub, false);
                    if (sub->parentWidget())
                        Utilities::sendResizeEvents(sub->parentWidget(), false);
                    m_flags &= ~PropagatingResize;
                }
            } else if (!(state & Qt::WindowMinimized)) {
                setScrollViewMinimum(0);
            }
        }
        // Unlike a layout request, a state change starts over even in the middle of a round, with
        // fresh retries.
        m_geometryStage = 1;
        m_geometryRetries = 0;
        requestCheck();
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease: {
        bool const press = event->type() == QEvent::MouseButtonPress;
        if (press && static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            return QMainWindow::event(event);
        // Qt has to see the event first: it accepts a left press on the main window when a dock
        // separator is grabbed, and that acceptance is what marks the drag. Until the release,
        // layout requests start no check and checkGeometry() leaves the window alone.
        bool const result = QMainWindow::event(event);
        if (event->isAccepted() && m_scrollView) {
            if (press) {
                m_flags |= SeparatorDrag;
                setScrollViewMinimum(100);
            } else {
                setScrollViewMinimum(0);
                m_flags &= ~SeparatorDrag;
            }
        }
        return result;
    }
    default:
        break;
    }
    return QMainWindow::event(event);
}

void WMainWindow::resizeEvent(QResizeEvent* event)
{
    m_sizeBeforeResize = event->oldSize();
    QSize const frame = frameGeometry().size();
    QSize const client = event->size();
    // Frame and client differ in both directions only once the decoration is known. That frame
    // size is kept for moveWhenTooLarge(), since later answers may lack the decoration.
    if (frame.width() != client.width() && frame.height() != client.height())
        m_frameSize = frame;
    int width = 0;
    int height = 0;
    getMaxGeometry(width, height);
    // A frame that fits ends a running round, and one too large in both directions starts a round.
    // If it is too large in only one, the stage stays as it is.
    if (frame.width() <= width && frame.height() <= height) {
        if (m_geometryStage != 0)
            resetKeeper();
    } else if (frame.width() > width && frame.height() > height && m_geometryStage == 0) {
        m_geometryStage = 1;
        requestCheck();
    }
    QMainWindow::resizeEvent(event);
}

void WMainWindow::timerEvent(QTimerEvent* event)
{
    int const id = event->timerId();
    // Each branch kills its timer before acting. That makes the timers single-shot, and lets the
    // action start the same one again without losing it.
    if (id && id == m_geometryTimer) {
        killTimer(m_geometryTimer);
        checkGeometry();
    } else if (id && id == m_moveTimer) {
        killTimer(m_moveTimer);
        moveWhenTooLarge();
    } else if (id && id == m_screenTimer) {
        killTimer(m_screenTimer);
        // Asked again, because the window may have returned to its old screen during the wait.
        int const screen = currentScreen();
        if (screen != -1 && screen != m_screen) {
            m_screen = screen;
            deskChanged(screen);
        }
    } else if (id && id == m_printTimer) {
        killTimer(m_printTimer);
        HardCopier::getInstance()->appendJob(this, testFlag(PrintFit));
    } else {
        QMainWindow::timerEvent(event);
    }
}

void WMainWindow::checkGeometry()
{
    QSize const frame = frameGeometry().size();
    int const fw = frame.width();
    int const fh = frame.height();
    int const w = width();
    int const h = height();
    Qt::WindowStates const state = windowState();
    int aw = 0;
    int ah = 0;
    getMaxGeometry(aw, ah);

    // Windows whose size is settled elsewhere are left out. A maximised or full-screen window is
    // checked only after the available area changed. Past this test the scroll view is known to
    // exist, which the last step relies on.
    bool const exempt = isMDIChild() || (centralWidget() && centralWidget()->inherits("WWorkspace"))
        || isTabbedMdiChild() || (state & Qt::WindowMinimized)
        || ((state & (Qt::WindowFullScreen | Qt::WindowMaximized)) && !testFlag(AvailableAreaChanged))
        || testFlag(SeparatorDrag) || !m_scrollView || !m_scrollViewAdapts;
    if (exempt) {
        // Back to idle, so that the next layout request can start a round.
        m_geometryStage = 0;
        return;
    }

    int targetWidth = fw;
    int targetHeight = fh;
    bool tooLarge = false;
    // In Qt's window flags these four bits together are the splash screen type, which has no frame
    // to subtract or wait for.
    bool const splash = (int(windowFlags()) & 0xf) == 0xf;
    bool tooWide = fw > aw;
    bool skipWidth = false;
    if (fh > ah) {
        // resize() takes the client size, so the frame's share is subtracted. With a frame of 1010
        // x 1130, a client of 1000 x 1100 and an area of 1920 x 1080, the height becomes 1080 - 30
        // = 1050 and the width stays 1010 - 10 = 1000.
        targetHeight = ah - (fh - h);
        tooLarge = true;
        if (splash && !tooWide)
            skipWidth = true;
    } else if (splash) {
        targetHeight = fh;
        if (!tooWide)
            skipWidth = true;
    } else {
        targetHeight = h;
    }
    if (!skipWidth) {
        targetWidth = qMin(fw, aw) - (fw - w);
        if (fw > aw)
            tooLarge = true;
        if (fw == w && fh == h && !splash) {
            // The frame is not known yet: wait for it twice at most.
            if (m_geometryRetries > 1)
                return;
            ++m_geometryRetries;
            killTimer(m_geometryTimer);
            startTimer(m_geometryTimer, 50);
            return;
        }
    }
    if (!tooLarge) {
        resetKeeper();
        return;
    }
    // A window that cannot shrink far enough would otherwise be resized for ever; two attempts end
    // it.
    if (m_geometryRetries > 1)
        return;
    if (m_geometryStage == 2) {
        limitResizeAndMove(QSize(targetWidth, targetHeight));
    } else if (m_geometryStage == 1) {
        // The first pass only asks the scroll view for a new hint, which may be enough. The second
        // pass, 10 ms later, resizes if the window is still too large.
        m_scrollView->updateGeometry();
        m_geometryStage = 2;
        requestCheck();
    }
}

void WMainWindow::limitResizeAndMove(QSize const& size)
{
    resize(size);
    // resize() can run resizeEvent() at once, which sets the stage to 0 when the frame fits. Only
    // a round still open gets another check.
    if (m_geometryStage != 0) {
        m_geometryStage = 1;
        requestCheck();
    }
    killTimer(m_moveTimer);
    startTimer(m_moveTimer, 0);
    ++m_geometryRetries;
}

void WMainWindow::moveWhenTooLarge()
{
    QRect const area = availableGeometry();
    QRect const frame = frameGeometry();
    QSize const frameSize = m_frameSize.isEmpty() ? frameGeometry().size() : m_frameSize;
    bool const buttonHeld = QGuiApplication::mouseButtons() != Qt::NoButton;
    int x = frame.x();
    int y = frame.y();
    // A smaller frame is shifted just far enough: in an area from 0 to 1919, a frame 800 wide at x
    // 1500 would end at 2299 and moves to 1120. While a mouse button is held it stays, since the
    // user may be dragging it. A frame as large as the area or larger goes to the left edge in any
    // case.
    if (frameSize.width() < area.width()) {
        if (!buttonHeld) {
            if (x + frameSize.width() - 1 > area.right())
                x = area.right() - frameSize.width() + 1;
            if (x < area.left())
                x = area.left();
        }
    } else {
        x = area.left();
    }
    // Moves half of the side borders out of the area: a frame of 1930 around a client of 1920
    // shifts left by 5.
    if (windowState() & Qt::WindowMaximized)
        x -= (frameSize.width() - width()) / 2;
    if (frameSize.height() < area.height()) {
        if (!buttonHeld) {
            if (y + frameSize.height() - 1 > area.bottom())
                y = area.bottom() - frameSize.height() + 1;
            if (y < area.top())
                y = area.top();
        }
    } else {
        y = area.top();
    }
    // Moving only on a real change avoids needless move events.
    if (x != frame.x() || y != frame.y())
        move(x, y);
}

// ---- Settings ------------------------------------------------------------------------

void WMainWindow::prependWToolBar(Qt::ToolBarArea area, WToolBar* toolBar, bool withBreak)
{
    QList<WToolBar*>& list = m_toolBars[area];
    if (!list.isEmpty()) {
        insertToolBar(list.first(), toolBar);
        // The list still starts with the old first bar here, so the break falls between the new
        // bar and that one.
        if (withBreak)
            insertToolBarBreak(list.first());
    } else {
        addToolBar(area, toolBar);
    }
    list.prepend(toolBar);
    // False at the start skips the comparison of dock areas; only the text setting is applied.
    bool unused = false;
    loadToolbarSettings(toolBar, unused);
}

void WMainWindow::loadToolbarSettings(WToolBar* toolBar, bool& sameArea)
{
    // Before the window's settings were loaded the prefix is empty: the
    // setting is read from the top of the store.
    SettingsManager* settings = SettingsManager::getInstance();
    QString const key = m_settingsPrefix + QLatin1String("toolBars/") + toolBar->objectName();
    bool found = false;
    QVariant const text = settings->getValue(key + QLatin1String("/usesTextLabel"), 0, &found);
    // Without a stored value the bar keeps what the program gave it.
    if (found && toolBar->node())
        toolBar->node()->enableText(toolBar, text.toInt() != 0);
    // The result is only ever lowered, so one bar in another area decides for all. A bar with
    // nothing stored compares as an empty area name.
    if (sameArea && storedDockArea(key) != toolBar->dockAreaName())
        sameArea = false;
}

// Settings written by earlier versions of the client keep the area under
// "vuzDockArea"; it is read when the current key is missing and the next save
// writes the current one.
QString WMainWindow::storedDockArea(QString const& key)
{
    SettingsManager* settings = SettingsManager::getInstance();
    bool found = false;
    QVariant const area = settings->getValue(key + QLatin1String("/ktbDockArea"), QVariant(), &found);
    if (found)
        return area.toString();
    return settings->getValue(key + QLatin1String("/vuzDockArea")).toString();
}

void WMainWindow::removeWToolBar(WToolBar* toolBar)
{
    for (auto it = m_toolBars.begin(); it != m_toolBars.end();) {
        it->removeAll(toolBar);
        // Areas without bars are dropped from the map; erase() hands back the next position, so
        // the loop must not advance as well.
        if (it->isEmpty())
            it = m_toolBars.erase(it);
        else
            ++it;
    }
}

void WMainWindow::saveWindowSettings(QString const& prefix)
{
    SettingsManager* settings = SettingsManager::getInstance();
    // The version 0 has to match the one given to restoreState(), which refuses a state saved
    // under another number.
    settings->setValue(prefix + QLatin1String("windowSettings"), saveState(0), false);
    for (QList<WToolBar*> const& area : m_toolBars) {
        for (WToolBar* toolBar : area) {
            QString const key = prefix + QLatin1String("toolBars/") + toolBar->objectName();
            settings->setValue(key + QLatin1String("/usesTextLabel"),
                               toolBar->isTextShown() ? QStringLiteral("1") : QStringLiteral("0"));
            settings->setValue(key + QLatin1String("/ktbDockArea"), toolBar->dockAreaName());
        }
    }
}

// The text settings are applied at every call; the dock layout is restored
// once per window, and only while every tool bar is still in the area it was
// saved from: the program may have moved them since.
void WMainWindow::loadWindowSettings(QString const& prefix, QList<QDockWidget*> const& keptDocks)
{
    // Kept for tool bars added later, which prependWToolBar() loads under the same prefix.
    m_settingsPrefix = prefix;
    bool sameAreas = true;
    for (QList<WToolBar*> const& area : m_toolBars) {
        for (WToolBar* toolBar : area)
            loadToolbarSettings(toolBar, sameAreas);
    }
    // Both the root and the window ask for it when a program opens with its
    // window: the first restore counts.
    if (!sameAreas || testFlag(StateRestored))
        return;
    QByteArray const state = SettingsManager::getInstance()
                                 ->getValue(prefix + QLatin1String("windowSettings"), QByteArray(), nullptr, false)
                                 .toByteArray();
    if (state.isEmpty())
        return;
    // Restoring the state can move these docks too, so their areas are noted before it and put
    // back after it. A dock that was in no area is not added.
    QList<QPair<QDockWidget*, Qt::DockWidgetArea>> areas;
    for (QDockWidget* dock : keptDocks) {
        if (dock)
            areas.append({dock, dockWidgetArea(dock)});
    }
    restoreState(state, 0);
    updateGeometry();
    m_flags |= StateRestored;
    for (auto const& kept : areas) {
        if (kept.second != Qt::NoDockWidgetArea)
            addDockWidget(kept.second, kept.first);
    }
    // A tool bar the user closed comes back: the program decides which tool
    // bars a window has.
    for (QList<WToolBar*> const& area : m_toolBars) {
        for (WToolBar* toolBar : area)
            toolBar->setVisible(true);
    }
}

#include "moc_wmainwindow.cpp"
