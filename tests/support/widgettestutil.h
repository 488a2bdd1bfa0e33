#ifndef WIDGETTESTUTIL_H
#define WIDGETTESTUTIL_H

// Report streams, loading and pixel checks shared by the viewer widget and
// viewer program tests.

#include "quirelle/report/rwreport.h"
#include "quirelle/report/rwreportmanager.h"

#include <QAbstractButton>
#include <QApplication>
#include <QByteArray>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>
#include <QColor>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>
#include <QTemporaryDir>

#include <cstdlib>

namespace WidgetTest {

// A page body that fills the top half with one colour and the bottom half
// with another.
inline QByteArray halves(const char* top, const char* bottom, double w = 595, double h = 842)
{
    return QByteArray("<rect x=\"0\" y=\"0\" width=\"") + QByteArray::number(w) + "\" height=\"" + QByteArray::number(h / 2)
        + "\" fill=\"" + top + "\"/><rect x=\"0\" y=\"" + QByteArray::number(h / 2) + "\" width=\""
        + QByteArray::number(w) + "\" height=\"" + QByteArray::number(h / 2) + "\" fill=\"" + bottom + "\"/>";
}

struct Stream {
    double width = 595;
    double height = 842;
    QByteArray title;
    // Processing instructions before the root element.
    QByteArray prolog;

    QByteArray head() const
    {
        QByteArray s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + prolog
            + "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\""
            + QByteArray::number(width) + "\" height=\"" + QByteArray::number(height) + "\" viewBox=\"0 0 "
            + QByteArray::number(width) + " " + QByteArray::number(height) + "\">\n";
        if (!title.isEmpty())
            s += "<metadata><Description title=\"" + title + "\"/></metadata>\n";
        return s + "<pageSet><pages>\n";
    }
    static QByteArray page(int index, const QByteArray& body)
    {
        return "<g id=\"page" + QByteArray::number(index) + "\">" + body + "</g>\n";
    }
    static QByteArray tail() { return "</pages></pageSet>\n</svg>\n"; }

    QByteArray whole(const QList<QByteArray>& bodies) const
    {
        QByteArray s = head();
        for (int i = 0; i < bodies.size(); ++i)
            s += page(i, bodies.at(i));
        return s + tail();
    }
};

inline QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    f.write(bytes);
    return path;
}

// Loads a whole report file synchronously; the newest report of the manager.
inline RWReport* loadSync(const QString& path)
{
    QString error;
    if (!RWReportManager::getInstance()->loadReport(path, error, true))
        return nullptr;
    return RWReportManager::getInstance()->getReports().last();
}

inline bool near(const QColor& a, const QColor& b, int tolerance = 40)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

inline QColor pixel(const QImage& image, double fx, double fy)
{
    return image.pixelColor(int(fx * (image.width() - 1)), int(fy * (image.height() - 1)));
}

// Answers the next modal dialog: a message box with the button of that text
// (or rejects it), any other dialog by rejecting it. Records what it was
// asked.
class ModalAnswerer : public QObject {
public:
    explicit ModalAnswerer(const QString& button = QString())
        : m_button(button)
    {
        poll();
    }
    bool asked = false;
    QString askedTitle;
    QString askedText;
    QString dialogClass;

private:
    void poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) {
            QTimer::singleShot(10, this, [this] { poll(); });
            return;
        }
        asked = true;
        askedTitle = modal->windowTitle();
        dialogClass = QString::fromLatin1(modal->metaObject()->className());
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            askedText = box->text();
            for (QAbstractButton* b : box->buttons()) {
                if (b->text() == m_button) {
                    b->click();
                    return;
                }
            }
        }
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    }
    QString m_button;
};

// A report arriving on a loopback connection in pieces, as the runtime
// sends it.
class Streamer {
public:
    Streamer()
    {
        RWReportManager* manager = RWReportManager::getInstance();
        manager->listenAt(0, false);
        m_socket.connectToHost(QHostAddress::LocalHost, quint16(manager->getListenPort()));
        m_socket.waitForConnected(5000);
    }
    void send(const QByteArray& bytes)
    {
        m_socket.write(bytes);
        m_socket.flush();
    }
    // Waits until the report has announced at least `pages` pages.
    RWReport* waitForPages(int pages)
    {
        QElapsedTimer timer;
        timer.start();
        RWReport* report = nullptr;
        while (!(report = found(pages)) && timer.elapsed() < 5000)
            QTest::qWait(10);
        return report;
    }
    void close() { m_socket.disconnectFromHost(); }
    QTcpSocket& socket() { return m_socket; }

private:
    RWReport* found(int pages)
    {
        const QList<RWReport*> reports = RWReportManager::getInstance()->getReports();
        for (RWReport* r : reports) {
            if (r->getSystemId().isEmpty() && r->getCurrentNumberOfPages() >= pages)
                return r;
        }
        return nullptr;
    }
    QTcpSocket m_socket;
};

}

#endif
