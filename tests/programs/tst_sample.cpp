// The bundled sample, replayed by the built zel as scripts/run.sh does it,
// on a private X display: the window shows with its form, the client takes
// every order without an error line, and zel keeps running after the replay
// until it is ended.
#include "tests/common/testrunner.h"
#include "tests/programs/zelprocess.h"
#include "tests/support/monitortestenv.h"
#include "tests/support/privatedisplay.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace sample {

QImage picture(QString const& display, QString const& window)
{
    QProcess import;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    import.setProcessEnvironment(environment);
    import.start(QStringLiteral("import"), {QStringLiteral("-window"), window, QStringLiteral("png:-")});
    import.waitForFinished(20000);
    return QImage::fromData(import.readAllStandardOutput(), "PNG");
}

int colours(QImage const& image)
{
    QSet<QRgb> seen;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            seen.insert(image.pixel(x, y));
    return seen.size();
}

class TestSample : public QObject {
    Q_OBJECT
private slots:
    void replaysTheSampleWithoutErrorsAndKeepsRunning()
    {
        PrivateDisplay display;
        QVERIFY2(display.start(), "Xvfb and xdotool");
        QTemporaryDir home;
        QString const recorded = home.filePath(QStringLiteral("replayed.log"));
        QString const sample = QDir(TestUtil::sourceDir()).filePath(QStringLiteral("samples/customers.log"));
        QVERIFY2(QFile::exists(sample), qPrintable(sample));
        ZelProcess zel(home.path(),
                       {"-n", "-p", QString::number(MonitorTestEnv::freePort()), "-l", sample, "-t", "100", "-r",
                        recorded},
                       QStringLiteral("Yes"),
                       {{QStringLiteral("DISPLAY"), display.name()}, {QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb")}});

        QString window;
        // A zel that did not come up says why on its standard error.
        QTRY_VERIFY2_WITH_TIMEOUT(!(window = display.window(QStringLiteral("^Customers$"))).isEmpty(),
                                  zel.err().constData(), 20000);

        // Every order is replayed and taken: the last one is recorded, and
        // neither an error nor the end of the session is.
        QByteArray log;
        QTRY_VERIFY_WITH_TIMEOUT((log = [&] {
                                     QFile file(recorded);
                                     return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
                                 }())
                                     .contains("om 3{"),
                                 20000);
        QTest::qWait(500);
        QFile file(recorded);
        QVERIFY(file.open(QIODevice::ReadOnly));
        log = file.readAll();
        QVERIFY2(!log.contains(":ERROR:"), log.constData());
        QVERIFY2(!log.contains("end of connection"), log.constData());
        QVERIFY2(zel.isRunning(), zel.err().constData());
        // Nor does zel's own output hold one: no critical or fatal line, no
        // message box (a refused order would show one).
        for (char const* mark : {"Critical:", "Fatal:", "message box"})
            QVERIFY2(!zel.err().contains(mark), zel.err().constData());
        QVERIFY2(!zel.out().contains("ERROR"), zel.out().constData());

        // The form gives the window its size and its drawing.
        QImage const shot = picture(display.name(), window);
        QVERIFY(!shot.isNull());
        QVERIFY2(shot.width() > 200 && shot.height() > 150,
                 qPrintable(QStringLiteral("%1x%2").arg(shot.width()).arg(shot.height())));
        QVERIFY(colours(shot) > 4);

        // Ending asks, as any end does while the replayed application still
        // has its row.
        zel.terminate();
        QCOMPARE(zel.exitCode(), 0);
    }
};

ZEL_TEST(TestSample);

} // namespace sample

#include "tst_sample.moc"
