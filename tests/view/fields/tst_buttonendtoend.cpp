#include "controller/session/cfeaui.h"
#include "tests/common/testrunner.h"
#include "tests/support/pngfixtures.h"
#include "tests/support/runtimefiletransfer.h"
#include "tests/support/tcpruntime.h"
#include "tests/support/endtoendsession.h"
#include "tests/support/xdisplaysession.h"
#include "view/widget/wpushbutton.h"

#include <QTemporaryDir>
#include <QTest>

namespace buttonendtoend {

using EndToEnd::activeWindow;
using EndToEnd::nextEvents;

// A window whose form holds two Buttons naming pictures that no local
// folder has, so the runtime is asked for them.
QByteArray const Program =
    "om 1{{an -1 UserInterface 0{{name \"buttons\"}{text \"Buttons\"}{currentWindow \"10\"}"
    "{runtimeStatus \"interactive\"}}{"
    "{Window 10{{name \"w\"}{text \"Button window\"}}{"
    "{Form 11{{name \"f\"}}{{Grid 12{}{"
    "{Button 14{{name \"save\"}{text \"Save\"}{comment \"Stores the row\"}{image \"pics/save.png\"}{posY \"0\"}}{}}"
    "{Button 15{{name \"print\"}{text \"Print\"}{image \"pics/print.png\"}{posY \"1\"}}{}}"
    "}}}}}}}}}\n";

// A runtime on 127.0.0.1 shows Buttons in the whole client on a private X
// display; their pictures come by the runtime's file transfer.
class TestButtonEndToEnd : public QObject {
    Q_OBJECT
private slots:
    // Each button asks once for its picture and shows the dots meanwhile;
    // the file sent becomes the icon, the one the runtime cannot send stays
    // the dots. A click sends nothing until actions exist.
    void picturesByFileTransfer()
    {
        if (int const code = XSession::runCurrentRowInside(QStringLiteral("TestButtonEndToEnd")); code >= 0) {
            QCOMPARE(code, 0);
            return;
        }
        QTemporaryDir folder;
        RuntimeFileTransfer::isolatePictures(QDir(folder.path()));
        EndToEnd::RuntimeSession s;
        QVERIFY(s.connect());
        s.runtime.send(Program);

        QMap<QByteArray, qint32> const requests = RuntimeFileTransfer::requests(s.runtime, 2);
        QCOMPARE(requests.keys(), (QList<QByteArray>{"pics/print.png", "pics/save.png"}));

        QWidget* window = activeWindow(QStringLiteral("Button window"));
        QVERIFY(window);
        auto* save = window->findChild<WPushButton*>(QStringLiteral("w_Button_save"));
        auto* print = window->findChild<WPushButton*>(QStringLiteral("w_Button_print"));
        QVERIFY(save && print);
        QTRY_VERIFY(save->isVisible());
        QCOMPARE(save->text(), QStringLiteral("Save"));
        QCOMPARE(save->toolTip(), QStringLiteral("Stores the row"));
        QCOMPARE(save->iconSize(), QSize(12, 10)); // the dots meanwhile

        RuntimeFileTransfer::sendFile(s.runtime, requests.value("pics/save.png"), PngFixtures::small(24, 16), "save.png");
        s.runtime.send(5, RuntimeFileTransfer::ftBody(RuntimeFileTransfer::Error, requests.value("pics/print.png"),
                                                     "File not available"));

        QTRY_COMPARE(save->iconSize(), QSize(24, 16));
        QCOMPARE(save->imageName(), QStringLiteral("pics/save.png"));
        // The refused picture leaves the placeholder: time for a late change.
        QTest::qWait(100);
        QCOMPARE(print->iconSize(), QSize(12, 10));
        QTRY_VERIFY(save->width() >= 24 + save->fontMetrics().horizontalAdvance(save->text()));

        QTest::mouseClick(save, Qt::LeftButton, Qt::NoModifier, save->rect().center());
        QCOMPARE(s.events(500), QString());
    }
};

ZEL_TEST(TestButtonEndToEnd);

} // namespace buttonendtoend

#include "tst_buttonendtoend.moc"
