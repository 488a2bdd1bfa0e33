/*
 * Runs a modal message box that shares the keyboard with the runtime and survives the loss of its
 * parent. exec brackets the nested event loop: it reports the box to the View's TimerManager and
 * lends the caption to the parent window, then undoes both and schedules the box's deletion.
 * parentDestroyed and closeEvent end that loop early with -1 and -2.
 */
#include "view/windows/wmessagebox.h"

#include "controller/session/controllerui.h"
#include "controller/session/timermanager.h"
#include "controller/session/view.h"
#include "exe-monitor/foundation/utilities.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QStyleHints>


// Static because the first constructor calls it for its base class, before the object itself
// exists.
Qt::WindowFlags WMessageBox::platformFlags()
{
    if (Utilities::isApple())
        return Qt::Sheet | Qt::MSWindowsFixedSizeDialogHint;
    if (Utilities::isAtLeastVista())
        return Qt::MSWindowsFixedSizeDialogHint;
    return Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint;
}

WMessageBox::WMessageBox(QString const& caption, QString const& text, Icon icon, int button0, int button1,
                         int button2, QWidget* parent, View* view, bool standardKeyHandling)
    : QMessageBox(caption, text, icon, button0, button1, button2, parent, platformFlags())
    , m_view(view)
    , m_standardKeyHandling(standardKeyHandling)
    , m_caption(caption)
{
    setUp();
}

WMessageBox::WMessageBox(Icon icon, QString const& title, QString const& text, StandardButtons buttons,
                         QWidget* parent, Qt::WindowFlags flags, View* view, bool standardKeyHandling)
    : QMessageBox(icon, title, text, buttons, parent, flags)
    , m_view(view)
    , m_standardKeyHandling(standardKeyHandling)
    , m_caption(title)
{
    setUp();
}

void WMessageBox::setUp()
{
    setTextFormat(Qt::PlainText);
    setWindowModality(Qt::WindowModal);
    // Tab reaches every widget of the program from now on, buttons included.
    QGuiApplication::styleHints()->setTabFocusBehavior(Qt::TabFocusAllControls);
}

WMessageBox::~WMessageBox()
{
    emit messageBoxDestroyed();
}

void WMessageBox::setMessageBoxActive(bool active)
{
    if (m_view && m_view->getTimerManager())
        m_view->getTimerManager()->setMessageBoxActive(active);
}

void WMessageBox::parentDestroyed()
{
    // Set before detaching, since resizeEvent and the end of exec both test it. Detaching comes
    // before done so that the parent's destructor does not delete the box while exec is still on
    // the stack.
    m_parentDestroyed = true;
    setParent(nullptr);
    done(-1);
}

void WMessageBox::activate()
{
    activateWindow();
}

int WMessageBox::exec()
{
    setMessageBoxActive(true);
    // Guarded pointer, as the window can be deleted while the nested loop runs.
    QPointer<QWidget> parentWindow = parentWidget() ? parentWidget()->window() : nullptr;
    QString const savedTitle = parentWindow ? parentWindow->windowTitle() : QString();
    if (parentWindow)
        parentWindow->setWindowTitle(m_caption);
    setWindowTitle(m_caption);
    int const result = QDialog::exec();
    // A title set meanwhile (a menu's text, the window's new text) stays.
    if (!m_parentDestroyed && parentWindow && parentWindow->windowTitle() == m_caption)
        parentWindow->setWindowTitle(savedTitle);
    setMessageBoxActive(false);
    // The box must therefore be created with new, and callers should keep only the returned
    // result.
    deleteLater();
    return result;
}

void WMessageBox::keyPressEvent(QKeyEvent* event)
{
    if (m_standardKeyHandling) {
        QMessageBox::keyPressEvent(event);
    } else if (m_view && m_view->getControllerUI()->checkForActionKey(event)) {
        // The runtime's accelerators work while the box waits for an answer.
        event->accept();
    } else {
        // Every other key but Escape works the box: a box without a View
        // (the monitor's) still answers Return with its default button.
        event->ignore();
        // Escape without an action stays ignored, so it leaves the box open and ends in the beep
        // below.
        if (event->key() != Qt::Key_Escape)
            QMessageBox::keyPressEvent(event);
    }
    if (!event->isAccepted())
        QApplication::beep();
}

void WMessageBox::resizeEvent(QResizeEvent* event)
{
    if (!m_parentDestroyed)
        QMessageBox::resizeEvent(event);
}

void WMessageBox::closeEvent(QCloseEvent* event)
{
    QMessageBox::closeEvent(event);
    // Replaces whatever result the base class set, so exec returns -2 for a box closed through its
    // window frame.
    done(-2);
}

#include "moc_wmessagebox.cpp"
