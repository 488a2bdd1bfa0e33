#ifndef ZEL_WMESSAGEBOX_H
#define ZEL_WMESSAGEBOX_H

#include <QMessageBox>
#include <QPointer>
#include <QString>

class View;

// The program's message box: the runtime's "winmsg" menus, the status-tip
// boxes of the status bar and the boxes the monitor queues. Window modal;
// while it runs, the parent window's title reads the caption (the title
// comes back unless something set another meanwhile). Texts are shown
// as plain text: they come from runtimes.
//
// Without standard key handling, keys go to the View's actions first and
// Escape never closes the box. When the parent goes while the box runs
// (parentDestroyed), the box ends with -1, leaves the parent, and still tells
// the View's TimerManager that it ended and deletes itself, so that the
// View's idle callbacks do not stay held back.
class WMessageBox : public QMessageBox {
    Q_OBJECT
    Q_PROPERTY(QString caption READ getCaption)
public:
    WMessageBox(QString const& caption, QString const& text, Icon icon, int button0, int button1, int button2,
                QWidget* parent, View* view, bool standardKeyHandling);
    WMessageBox(Icon icon, QString const& title, QString const& text, StandardButtons buttons, QWidget* parent,
                Qt::WindowFlags flags, View* view, bool standardKeyHandling);
    ~WMessageBox() override;

    QString const& getCaption() const { return m_caption; }
    // The parent is about to go: ends the box with -1 and detaches it.
    void parentDestroyed();

    // The window flags of a box built from a caption on this platform.
    static Qt::WindowFlags platformFlags();

public slots:
    void activate();
    // Runs the box; the box deletes itself afterwards.
    int exec() override;

signals:
    void messageBoxDestroyed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void setUp();
    void setMessageBoxActive(bool active);

    QPointer<View> m_view;
    bool m_parentDestroyed = false;
    bool m_standardKeyHandling;
    QString m_caption;
};

#endif
