/*
 * Shows log lines in coloured text, in a common view and in a tab for each connection that has
 * written something. write() formats a line for both places, and getOrCreateTextEdit() makes a tab
 * the first time an id needs it. The tab's label, its page and the hash entry belong together:
 * closing a tab or clearing the console removes the entry along with the page, so a later line for
 * that id starts a new tab.
 */
#include "exe-monitor/monitor/debugconsole.h"

#include "exe-monitor/foundation/utilities.h"
#include "exe-monitor/config/dialogbuttons.h"
#include "exe-monitor/monitor/monitor.h"
#include "ui_debugconsole.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTabBar>
#include <QTextCharFormat>

// Outside any namespace, as Q_INIT_RESOURCE requires: the button icons live
// in the configuration library's resources.
static void registerDebugConsoleResources()
{
    Q_INIT_RESOURCE(config);
}

namespace {

// Types without a case of their own are shown in black.
QColor colourOf(LogMessage::MessageType type)
{
    switch (int(type)) {
    case LogMessage::Comment: return Qt::darkGreen;
    case LogMessage::FrontEnd: return Qt::blue;
    case LogMessage::Error: return Qt::darkRed;
    case LogMessage::WebContainer: return Qt::magenta;
    default: return Qt::black;
    }
}

void setUpView(QPlainTextEdit* view)
{
    view->setReadOnly(true);
    view->setTabChangesFocus(true);
    // Lines are only added by the program, so no undo history piles up for them.
    view->setUndoRedoEnabled(false);
    view->setBackgroundVisible(false);
}

// The entry and the empty line its own line feed leaves after it.
void append(QPlainTextEdit* view, const QTextCharFormat& format, const QString& entry)
{
    // Must come first: appended text takes the view's current character format.
    view->setCurrentCharFormat(format);
    view->appendPlainText(entry + QLatin1Char('\n'));
    view->centerCursor();
}

QString now()
{
    return QDateTime::currentDateTime().toString(Qt::TextDate);
}

}

DebugConsole::DebugConsole(QWidget* parent, Qt::WindowFlags flags)
    : QMainWindow(parent, flags)
    , m_Ui(std::make_unique<Ui::DebugConsole>())
{
    registerDebugConsoleResources();
    m_Ui->setupUi(this);
    m_Ui->m_TabWidget->setTabsClosable(true);
    QTabBar* bar = m_Ui->m_TabWidget->tabBar();
    // The first tab is the common view and must stay, so its close button is taken away. The
    // button exists only after setTabsClosable(true), and the style decides on which side it sits.
    QWidget* globalClose = bar->tabButton(0, QTabBar::RightSide);
    if (!globalClose)
        globalClose = bar->tabButton(0, QTabBar::LeftSide);
    if (globalClose) {
        globalClose->setEnabled(false);
        globalClose->hide();
    }
    setWindowTitle(Utilities::getFE_NAME() + tr(" - Debug Console"));
    applyDialogsButtonsStyle(Monitor::getInstance()->getDialogsButtonsStyle(), {m_Ui->m_ClearPushButton, m_Ui->m_ClosePushButton});
}

DebugConsole::~DebugConsole() = default;

void DebugConsole::write(LogMessage::MessageType type, const QString& text, const QString& id)
{
    // The id "-1" marks a line that belongs to no connection.
    const bool ofConnection = id != QLatin1String("-1");
    // Starts from the current format, so that the font is kept and only the colour changes.
    QTextCharFormat format = m_Ui->m_GlobalTextEdit->currentCharFormat();
    format.setForeground(QBrush(colourOf(type)));
    // Text "x" for id "7" appears here as the time followed by ":7 : x", and in the connection's
    // own tab without the id.
    append(m_Ui->m_GlobalTextEdit, format,
           now() + QLatin1Char(':') + (ofConnection ? id + QStringLiteral(" : ") : QString()) + text);
    if (ofConnection)
        append(getOrCreateTextEdit(id), format, now() + QLatin1Char(':') + text);
}

QPlainTextEdit* DebugConsole::getOrCreateTextEdit(const QString& id)
{
    if (QPlainTextEdit* view = m_TextEdits.value(id))
        return view;
    auto* page = new QWidget;
    page->setAccessibleName(id);
    page->setAccessibleDescription(tr("%1 log").arg(id));
    auto* layout = new QHBoxLayout(page);
    auto* view = new QPlainTextEdit(page);
    setUpView(view);
    layout->addWidget(view);
    // The tab widget takes over the page, and the page owns the view, so the hash holds pointers
    // it must not delete.
    m_Ui->m_TabWidget->addTab(page, id);
    m_TextEdits.insert(id, view);
    return view;
}

void DebugConsole::on_m_StaysOnTopCheck_stateChanged(int state)
{
    // Changing a window flag hides the window, hence the show() that follows.
    setWindowFlag(Qt::WindowStaysOnTopHint, state == Qt::Checked);
    show();
}

// Removed pages go at once: a cleared console holds no text of the old tabs.
void DebugConsole::on_m_ClearPushButton_clicked()
{
    m_Ui->m_GlobalTextEdit->clear();
    // Emptied before the pages are deleted, as the views it points to go with them.
    m_TextEdits.clear();
    // Runs down to 1: removal leaves lower indexes as they are, and tab 0 stays.
    for (int index = m_Ui->m_TabWidget->count() - 1; index >= 1; --index) {
        QWidget* page = m_Ui->m_TabWidget->widget(index);
        m_Ui->m_TabWidget->removeTab(index);
        delete page;
    }
}

void DebugConsole::on_m_TabWidget_tabCloseRequested(int index)
{
    if (index <= 0)
        return;
    // The label is the connection id and so the key of the hash.
    const QString id = m_Ui->m_TabWidget->tabText(index);
    if (!m_TextEdits.remove(id))
        return;
    QWidget* page = m_Ui->m_TabWidget->widget(index);
    // removeTab() does not delete the page, so that is done separately.
    m_Ui->m_TabWidget->removeTab(index);
    delete page;
}

void DebugConsole::on_m_ClosePushButton_clicked()
{
    // The next request to show the console builds a new, empty one.
    Monitor* monitor = Monitor::getInstance();
    // Another console registered with the monitor is left alone.
    if (monitor->getDebugConsole() == this)
        monitor->setDebugConsole(nullptr);
    // Deferred, because this slot runs inside a click of a button the window owns.
    deleteLater();
}

#include "moc_debugconsole.cpp"
