/*
 * Takes pictures of windows from the screen and prints them through a print dialog. appendJob
 * takes the picture at once and queues it; a zero timer then hands the queue to print(), one job
 * per shot, from the event loop. Direct and queued prints share the one printer, which is created
 * at the first print.
 */
#include "controller/reports/hardcopier.h"
#include "exe-monitor/foundation/questionbox.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QTimerEvent>
#include <QWidget>

HardCopier* HardCopier::getInstance()
{
    static HardCopier instance;
    return &instance;
}

HardCopier::~HardCopier()
{
    delete m_printer;
}

QPixmap HardCopier::snapshot(QWidget const* widget)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!widget || !screen)
        return QPixmap();
    QRect const frame = widget->window()->frameGeometry();
    QSize const desktop = screen->virtualSize();
    int const left = qMax(0, frame.left());
    int const top = qMax(0, frame.top());
    // QRect::right() is left + width - 1, hence the + 1. On a desktop 1920 wide, a frame from -10
    // to 789 gives left 0 and width 790; one from 1500 to 2000 gives width 420.
    int const width = frame.right() < desktop.width() ? frame.right() - left + 1 : desktop.width() - left;
    int const height = frame.bottom() < desktop.height() ? frame.bottom() - top + 1 : desktop.height() - top;
    // A window wholly outside the desktop leaves nothing to grab.
    if (width <= 0 || height <= 0)
        return QPixmap();
    return screen->grabWindow(0, left, top, width, height);
}

bool HardCopier::print(QPixmap const& picture, bool fit, QWidget* dialogParent)
{
    if (!m_printer)
        m_printer = new QPrinter(QPrinter::ScreenResolution);
    // The parent may go while the dialog runs, and the dialog with it.
    QPointer<QPrintDialog> dialog = new QPrintDialog(m_printer, dialogParent);
    bool const accepted = QuestionBox::execDialog(dialog) == QDialog::Accepted;
    // Null if the dialog went with its parent; deleting null does nothing.
    delete dialog.data();
    if (!accepted)
        return false;
    QPainter painter(m_printer);
    if (fit) {
        QRect const page = m_printer->pageRect();
        // A picture of 1000 x 500 on a page of 800 x 1100 gets the target 800 x 500 and, with its
        // ratio kept, is drawn 800 x 400.
        QSize const target = picture.size().boundedTo(page.size());
        painter.drawPixmap(0, 0, picture.scaled(target, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    } else {
        painter.drawPixmap(0, 0, picture);
    }
    return true;
}

void HardCopier::appendJob(QWidget const* widget, bool fit)
{
    m_jobs.append(qMakePair(snapshot(widget), fit));
    // A pending timer is replaced, so that no second one runs beside it.
    if (m_jobTimer)
        killTimer(m_jobTimer);
    m_jobTimer = startTimer(0);
}

void HardCopier::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_jobTimer) {
        QObject::timerEvent(event);
        return;
    }
    // Stopped before printing: the dialog runs an event loop in which a zero timer would fire
    // again and again.
    killTimer(m_jobTimer);
    m_jobTimer = 0;
    if (m_jobs.isEmpty())
        return;
    // Taken off the queue before print(), so that a job added while the dialog is open cannot
    // cause this one to be printed twice.
    QPair<QPixmap, bool> const job = m_jobs.takeFirst();
    print(job.first, job.second);
    if (!m_jobs.isEmpty())
        m_jobTimer = startTimer(0);
}

#include "moc_hardcopier.cpp"
