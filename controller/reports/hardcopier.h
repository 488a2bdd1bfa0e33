#ifndef ZEL_HARDCOPIER_H
#define ZEL_HARDCOPIER_H

#include <QList>
#include <QObject>
#include <QPair>
#include <QPixmap>

class QPrinter;
class QWidget;

// Prints pictures of application windows taken from the screen. The printer
// is kept, so that the choices of one print dialog are offered again the
// next time. GUI thread only.
class HardCopier : public QObject {
    Q_OBJECT
public:
    static HardCopier* getInstance();
    ~HardCopier() override;

    // The screen area of the widget's top-level window, frame included,
    // cut at the edges of the desktop.
    static QPixmap snapshot(QWidget const* widget);
    // Asks for a printer and prints the picture (scaled down to the page
    // with fit, never enlarged); true when the dialog was accepted.
    bool print(QPixmap const& picture, bool fit, QWidget* dialogParent = nullptr);
    // Takes the picture now and prints it from the event loop.
    void appendJob(QWidget const* widget, bool fit);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    HardCopier() = default;

    QList<QPair<QPixmap, bool>> m_jobs;
    QPrinter* m_printer = nullptr;
    int m_jobTimer = 0;
};

#endif
