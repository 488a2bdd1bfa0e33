#include "controller/session/cfeaui.h"
#include "tests/common/testrunner.h"
#include "tests/support/pngfixtures.h"
#include "tests/support/runtimefiletransfer.h"
#include "tests/support/tcpruntime.h"
#include "tests/support/endtoendsession.h"
#include "view/widget/wdragimagelabel.h"
#include "view/widget/wimagescrollview.h"

#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

namespace imageendtoend {

using EndToEnd::activeWindow;
using EndToEnd::nextEvents;

// A window with a current Edit field (14) and an Image field (24) whose
// value names a picture that only the runtime has; its dialog's action
// "drag" is shown nowhere.
QByteArray const Program =
    "om 1{{an -1 UserInterface 0{{name \"pics\"}{text \"Pictures\"}{currentWindow \"10\"}{focus \"14\"}"
    "{runtimeStatus \"interactive\"}}{"
    "{Window 10{{name \"w\"}{text \"Picture window\"}}{"
    "{Form 11{{name \"f\"}}{{Grid 12{}{"
    "{FormField 14{{name \"who\"}{colName \"who\"}{active \"1\"}{dialogType \"Input\"}{value \"x\"}}"
    "{{Edit 15{{width \"10\"}}{}}}}"
    "{FormField 24{{name \"photo\"}{colName \"photo\"}{active \"1\"}{dialogType \"Input\"}"
    "{value \"pics/logo.png\"}}{{Image 25{{posY \"1\"}{pixelWidth \"60\"}{pixelHeight \"40\"}"
    "{sizePolicy \"fixed\"}}{}}}}"
    "}}}}"
    "{Dialog 30{{active \"1\"}}{{DialogInfo 31{{dialogType \"Input\"}}{}}"
    "{Action 32{{name \"drag\"}{active \"1\"}{defaultView \"no\"}}{}}}}"
    "}}}}}\n";

// A runtime on 127.0.0.1 names a picture of an Image field that the client
// does not have: the client asks for it by file transfer and shows it.
class TestImageEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void pictureFromTheRuntime()
    {
        QTemporaryDir folder;
        RuntimeFileTransfer::isolatePictures(QDir(folder.path()));
        EndToEnd::RuntimeSession s;
        QVERIFY(s.connect());
        s.runtime.send(Program);
        qint32 id = 0;
        QByteArray name;
        QVERIFY(RuntimeFileTransfer::nextRequest(s.runtime, id, name));
        QCOMPARE(name, QByteArray("pics/logo.png"));

        QWidget* window = activeWindow(QStringLiteral("Picture window"));
        QVERIFY(window);
        auto* image = window->findChild<WImageScrollView*>(QStringLiteral("w_FormField_photo_ScrollView"));
        QVERIFY(image);
        RuntimeFileTransfer::sendFile(s.runtime, id, PngFixtures::small(30, 20), "logo.png");
        QTRY_VERIFY(image->hasImage());
        QCOMPARE(image->label()->pixmap()->size(), QSize(30, 20));
        QTRY_COMPARE(image->grab().toImage().pixelColor(10, 10), QColor(Qt::red));

        // A click on the picture asks the s.runtime for nothing: the image
        // never takes the focus.
        QTest::mouseClick(image->label(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QCOMPARE(s.events(500), QString());
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("w_FormField_who"));

        // A drag of the picture performs the window's "drag" action as it
        // starts (the offscreen platform ends the drag at once).
        QTest::mousePress(image->label(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QPoint const away(5 + QApplication::startDragDistance() + 1, 5);
        QMouseEvent move(QEvent::MouseMove, away, image->label()->mapToGlobal(away), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(image->label(), &move);
        QCOMPARE(s.events(), QStringLiteral("{ActionEvent 0{{idRef \"32\"}}{}}"));
    }
};

ZEL_TEST(TestImageEndToEnd);

} // namespace imageendtoend

#include "tst_imageendtoend.moc"
