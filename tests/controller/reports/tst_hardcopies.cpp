#include "controller/reports/hardcopier.h"
#include "tests/common/testrunner.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QPrintDialog>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace hardcopies {

// A frameless window of four coloured quarters, so that a picture of it
// shows where it was taken.
class QuarterWindow : public QWidget {
public:
    QuarterWindow()
    {
        setWindowFlags(Qt::FramelessWindowHint);
        resize(120, 80);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const int w = width() / 2, h = height() / 2;
        painter.fillRect(0, 0, w, h, Qt::red);
        painter.fillRect(w, 0, width() - w, h, Qt::green);
        painter.fillRect(0, h, w, height() - h, Qt::blue);
        painter.fillRect(w, h, width() - w, height() - h, Qt::yellow);
    }
};

class TestHardCopies : public QObject {
    Q_OBJECT

    // Closes the print dialogs that open, counting them.
    struct DialogCloser {
        int seen = 0;
        QList<QPrinter*> printers;
        QTimer timer;
        DialogCloser()
        {
            QObject::connect(&timer, &QTimer::timeout, [this] {
                if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
                    ++seen;
                    printers << dialog->printer();
                    dialog->reject();
                }
            });
            timer.start(20);
        }
    };

private slots:
    // The picture of a window, written to a file and read back, has the
    // window's size and colours; a window partly off the screen is cut at
    // the screen's edges.
    void pictureOfAWindow_data()
    {
        QTest::addColumn<QPoint>("position");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QColor>("topLeft");
        QTest::addColumn<QColor>("bottomRight");
        const QSize screen = QGuiApplication::primaryScreen()->size();
        QTest::newRow("on the screen") << QPoint(50, 40) << QSize(120, 80) << QColor(Qt::red) << QColor(Qt::yellow);
        QTest::newRow("left and top outside") << QPoint(-30, -20) << QSize(90, 60) << QColor(Qt::red)
                                              << QColor(Qt::yellow);
        QTest::newRow("right and bottom outside")
            << QPoint(screen.width() - 40, screen.height() - 20) << QSize(40, 20) << QColor(Qt::red) << QColor(Qt::red);
    }
    void pictureOfAWindow()
    {
        QFETCH(QPoint, position);
        QFETCH(QSize, size);
        QFETCH(QColor, topLeft);
        QFETCH(QColor, bottomRight);
        QuarterWindow window;
        window.move(position);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* inner = new QWidget(&window);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("hardcopy.png"));
        QVERIFY(HardCopier::snapshot(inner).save(file));
        const QImage picture(file);
        QCOMPARE(picture.size(), size);
        QCOMPARE(picture.pixelColor(0, 0), topLeft);
        QCOMPARE(picture.pixelColor(size.width() - 1, size.height() - 1), bottomRight);
    }

    // Each queued job asks with its own dialog, on the same printer; a
    // cancelled dialog prints nothing and does not cancel the next.
    void queuedJobsAskOneAfterTheOther()
    {
        QuarterWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        DialogCloser closer;
        HardCopier::getInstance()->appendJob(&window, true);
        HardCopier::getInstance()->appendJob(&window, false);
        QTRY_COMPARE(closer.seen, 2);
        QCOMPARE(closer.printers.at(0), closer.printers.at(1));
        QVERIFY(!HardCopier::getInstance()->print(HardCopier::snapshot(&window), true));
        QCOMPARE(closer.seen, 3);
        QCOMPARE(closer.printers.at(2), closer.printers.at(0));
    }
};

ZEL_TEST(TestHardCopies);

} // namespace hardcopies

#include "tst_hardcopies.moc"
