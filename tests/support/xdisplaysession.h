#ifndef ZEL_TEST_XDISPLAYSESSION_H
#define ZEL_TEST_XDISPLAYSESSION_H

#include "tests/support/privatedisplay.h"

#include <QDrag>
#include <QGuiApplication>
#include <QImage>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

// A private X display with openbox, where the test program runs one of its
// own test functions again, so that the X server and its window manager
// place, decorate and paint the windows.
class XSession {
public:
    ~XSession() { stopWindowManager(); }
    // Whether this process already draws on such a display.
    static bool inside() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

    // Outside such a display, starts one and runs the current test function
    // and row of `testClass` again inside it: the child's exit code, or 99
    // when the display could not start. Inside: -1, the caller goes on.
    static int runCurrentRowInside(QString const& testClass)
    {
        if (inside())
            return -1;
        XSession session;
        if (!session.start()) {
            qWarning("Xvfb with openbox did not start");
            return 99;
        }
        return session.run(testClass, QString::fromLatin1(QTest::currentTestFunction()) + QLatin1Char(':')
                                          + QString::fromLatin1(QTest::currentDataTag()));
    }

    // A loaded machine can be slow to bring up the server or the window
    // manager, or lose one of them on the way: each try starts both afresh.
    bool start()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty())
            return false;
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (startOnce())
                return true;
            stopWindowManager();
            m_display.reset();
        }
        return false;
    }

    // Runs `function` (with its data tag) of `testClass` of this program on
    // the display; its output joins the test's. A child that did not start,
    // crashed or ran past `timeoutMs` (-1: no limit) gives 98, never a code
    // the caller takes for "inside".
    int run(QString const& testClass, QString const& function, int timeoutMs = 240000) const
    {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), m_display->name());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("-only"), testClass, function});
        if (!child.waitForStarted(10000)) {
            qWarning("the test program did not start on the private display");
            return 98;
        }
        if (!child.waitForFinished(timeoutMs)) {
            qWarning("the test program on the private display did not end within %d s", timeoutMs / 1000);
            child.kill();
            child.waitForFinished(5000);
            return 98;
        }
        if (child.exitStatus() != QProcess::NormalExit) {
            qWarning("the test program on the private display crashed");
            return 98;
        }
        return child.exitCode();
    }

    // What the X server shows of a window, or of the whole screen
    // (ImageMagick's import), inside this display.
    static QImage screenshot(WId window) { return importPicture(QString::number(window)); }
    static QImage rootScreenshot() { return importPicture(QStringLiteral("root")); }

    // xdotool on this display; the pointer moved by it, with a pause for the
    // program to take the move.
    static void xdotool(QStringList const& arguments) { tool(QStringLiteral("xdotool"), arguments); }
    static void movePointer(QPoint at)
    {
        xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
        QTest::qWait(100);
    }
    // The real pointer at `at` of the widget, once the window manager has
    // placed its window; false when it never came over the widget.
    static bool pointerOver(QWidget* target, QPoint const& at)
    {
        return QTest::qWaitFor([&] {
            movePointer(target->mapToGlobal(at));
            return target->underMouse();
        }, 20000);
    }
    // A click of the real pointer's button (1 left, 3 right) at `at` of
    // the widget, once the window manager has placed its window; false
    // when the pointer never came over the widget.
    static bool click(QWidget* target, QPoint const& at, int button = 1)
    {
        bool const over = pointerOver(target, at);
        if (over)
            xdotool({QStringLiteral("click"), QString::number(button)});
        return over;
    }

    // Runs the script once a real drag runs (`dragRuns` tells): the drag's
    // own event loop plays it, as the test waits for the drag's start.
    static void whenDragRuns(std::function<bool()> dragRuns, std::function<void()> script)
    {
        auto* const poll = new QTimer();
        poll->setInterval(20);
        QObject::connect(poll, &QTimer::timeout, [poll, dragRuns, script] {
            if (!dragRuns())
                return;
            poll->stop();
            poll->deleteLater();
            script();
        });
        poll->start();
    }

    // Drags text out of a field with the left button: the pointer goes to
    // `at` of `target` (the field, or the viewport of a text edit) once the
    // window manager has placed the window there, presses on the selected
    // text and moves until a drag of the window's runs; `during` runs in
    // the drag's own event loop, then the text is dropped beside every
    // window, where nobody takes it. False when the press did not reach the
    // target or no drag ran; a drag left running by a fault is cancelled
    // after a minute instead of holding the test.
    static bool dragTextOut(QWidget* target, QPoint at, std::function<void()> during)
    {
        QPointer<QWidget> const field = target;
        QPointer<QWidget> const window = target->window();
        QPoint from;
        bool const over = QTest::qWaitFor([&] {
            from = field ? field->mapToGlobal(at) : QPoint();
            movePointer(from);
            return field && field->underMouse();
        }, 20000);
        if (!over)
            return false;
        xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
        if (!QTest::qWaitFor([] { return QGuiApplication::mouseButtons() & Qt::LeftButton; }))
            return false;
        QTimer stuckDrag;
        stuckDrag.setSingleShot(true);
        QObject::connect(&stuckDrag, &QTimer::timeout, [] { QDrag::cancel(); });
        stuckDrag.start(60000);
        bool ran = false;
        whenDragRuns([window] { return window && !window->findChildren<QDrag*>().isEmpty(); }, [&] {
            ran = true;
            during();
            movePointer(QPoint(2, 2));
            xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
        });
        movePointer(from + QPoint(4, 0));
        movePointer(from + QPoint(24, 0));
        return QTest::qWaitFor([&ran] { return ran; }, 20000);
    }

    static QString tool(QString const& program, QStringList const& arguments,
                        QString const& display = QString())
    {
        QProcess process;
        if (!display.isEmpty()) {
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("DISPLAY"), display);
            process.setProcessEnvironment(environment);
        }
        process.start(program, arguments);
        process.waitForFinished(10000);
        return QString::fromLocal8Bit(process.readAllStandardOutput());
    }

private:
    bool startOnce()
    {
        m_display = std::make_unique<PrivateDisplay>();
        if (!m_display->start())
            return false;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), m_display->name());
        m_wm.setProcessEnvironment(environment);
        m_wm.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        if (!m_wm.waitForStarted(10000))
            return false;
        // The window manager is up once it announces itself on the root.
        QElapsedTimer clock;
        clock.start();
        while (m_wm.state() == QProcess::Running && clock.elapsed() < 30000) {
            if (onDisplay(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                    .contains(QLatin1String("window id")))
                return true;
            QThread::msleep(50);
        }
        return false;
    }

    void stopWindowManager()
    {
        if (m_wm.state() == QProcess::NotRunning)
            return;
        m_wm.terminate();
        if (!m_wm.waitForFinished(3000)) {
            m_wm.kill();
            m_wm.waitForFinished(3000);
        }
    }

    static QImage importPicture(QString const& window)
    {
        QProcess import;
        import.start(QStringLiteral("import"), {QStringLiteral("-window"), window, QStringLiteral("png:-")});
        if (!import.waitForFinished(20000))
            return QImage();
        return QImage::fromData(import.readAllStandardOutput(), "PNG");
    }

    QString onDisplay(QString const& program, QStringList const& arguments) const
    {
        return tool(program, arguments, m_display->name());
    }

    std::unique_ptr<PrivateDisplay> m_display;
    QProcess m_wm;
};

#endif
