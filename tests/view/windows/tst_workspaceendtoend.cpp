#include "controller/session/cfeaui.h"
#include "controller/session/view.h"
#include "tests/common/testrunner.h"
#include "tests/support/endtoendsession.h"
#include "tests/support/tcpruntime.h"
#include "tests/support/xdisplaysession.h"
#include "view/forms/nvalue.h"
#include "view/tables/nmatrix.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>

#include <memory>
#include <vector>

namespace workspaceendtoend {

// A window whose form is larger than the container: a field at its top
// (current first), a tall and wide text, a screen array of five rows to the
// right and a field at the bottom right.
QByteArray window(QByteArray const& title)
{
    QByteArray values;
    for (int i = 0; i < 5; ++i)
        values += "{Value " + QByteArray::number(1000 + i) + "{{value \"row" + QByteArray::number(i) + "\"}}{}}";
    return "{Window 10{{name \"w\"}{text \"" + title + "\"}}{{Form 11{{name \"f\"}}{{Grid 12{}{"
           "{FormField 13{{name \"f.a\"}{active \"1\"}{dialogType \"Input\"}}"
           "{{Edit 14{{width \"8\"}{posX \"1\"}{posY \"1\"}}{}}}}"
           "{FormField 15{{name \"f.t\"}{active \"1\"}{dialogType \"Input\"}}"
           "{{TextEdit 16{{width \"150\"}{height \"40\"}{gridWidth \"150\"}{gridHeight \"40\"}{posX \"1\"}"
           "{posY \"2\"}}{}}}}"
           "{Matrix 100{{name \"m\"}{colName \"m\"}{pageSize \"5\"}{bufferSize \"5\"}{size \"5\"}{offset \"0\"}"
           "{currentRow \"0\"}{dialogType \"InputArray\"}{active \"1\"}{stepY \"2\"}}"
           "{{Edit 101{{width \"10\"}{posX \"100\"}{posY \"20\"}}{}}{ValueList 102{}{"
        + values
        + "}}}}"
          "{FormField 20{{name \"f.b\"}{active \"1\"}{dialogType \"Input\"}}"
          "{{Edit 21{{width \"8\"}{posX \"140\"}{posY \"43\"}}{}}}}"
          "}}}}}}";
}

QByteArray root(QByteArray const& attributes, QByteArray const& children)
{
    return "om 1{{an -1 UserInterface 0{" + attributes
        + "{currentWindow \"10\"}{focus \"13\"}{runtimeStatus \"interactive\"}}{" + children + "}}}\n";
}

QString where(QWidget* widget, QMdiArea* area)
{
    QWidget* const port = area->viewport();
    QRect const r(widget->mapTo(port, QPoint()), widget->size());
    return QStringLiteral("%1,%2 %3x%4 in %5x%6, scroll bars at %7, %8")
        .arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).arg(port->width()).arg(port->height())
        .arg(area->horizontalScrollBar()->value()).arg(area->verticalScrollBar()->value());
}

// Whether the start of the widget, where a line edit's cursor stands, shows
// with its whole height: the form's scroll view shows the cursor, not always
// the whole field, and the area cannot scroll past its window.
bool inView(QWidget* widget)
{
    QRect const start(0, 0, qMin(widget->width(), 24), widget->height());
    return widget->isVisible() && widget->visibleRegion().intersected(start) == QRegion(start);
}

// The size of the window as the X server holds it (xdotool asks it).
QSize serverSize(QWidget* window)
{
    QString const answer = XSession::tool(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"),
                                                                     QString::number(window->winId())});
    QRegularExpressionMatch const size = QRegularExpression(QStringLiteral("Geometry: (\\d+)x(\\d+)")).match(answer);
    return size.hasMatch() ? QSize(size.captured(1).toInt(), size.captured(2).toInt()) : QSize();
}

// Both runtimes hang up before either session waits for the client to let
// all sessions go.
struct HangUp {
    std::vector<TcpRuntime*> runtimes;
    ~HangUp()
    {
        for (TcpRuntime* runtime : runtimes)
            runtime->close();
    }
};

// A container of 640 x 420 pixels on a display with a window manager, its
// window's form larger than its MDI area: the runtime's focus on a row of a
// screen array, then on a field, out of view, brings it into view, in the
// container's own window and in a child program's.
class TestWorkspaceEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void theFocusIsScrolledIntoView_data()
    {
        QTest::addColumn<bool>("child");
        QTest::newRow("the container's own window") << false;
        QTest::newRow("a child program's window") << true;
    }
    void theFocusIsScrolledIntoView()
    {
        QFETCH(bool, child);
        REQUIRE_PROGRAMS(QStringLiteral("Xvfb"), QStringLiteral("openbox"), QStringLiteral("xdotool"));
        if (int const code = XSession::runCurrentRowInside(QStringLiteral("TestWorkspaceEndToEnd")); code >= 0) {
            QCOMPARE(code, 0);
            return;
        }
        std::unique_ptr<EndToEnd::RuntimeSession> program;
        EndToEnd::RuntimeSession container;
        HangUp hangUp{{&container.runtime}};
        QVERIFY(container.connect());
        // The container asks for its size before its window shows, so that the
        // window manager maps it so and no later answer of its changes it.
        container.runtime.send(root("{name \"box\"}{text \"Box\"}{type \"container\"}{width \"640px\"}{height \"420px\"}",
                                    child ? "" : window("Own")));
        QWidget* main = nullptr;
        QTRY_VERIFY((main = EndToEnd::shownWindows().value(QStringLiteral("Box"))));
        QVERIFY(QTest::qWaitForWindowExposed(main));
        // What the X server holds, not only what the client asked for.
        QTRY_COMPARE(serverSize(main), QSize(640, 420));
        QCOMPARE(main->size(), QSize(640, 420));
        if (child) {
            program = std::make_unique<EndToEnd::RuntimeSession>();
            hangUp.runtimes.push_back(&program->runtime);
            QVERIFY(program->connect());
            program->runtime.send(root("{name \"kid\"}{text \"Kid\"}{type \"child\"}{container \"box\"}",
                                       window("Child")));
            QTRY_COMPARE(CFEAui::getSessions().size(), 2);
        }
        EndToEnd::RuntimeSession& session = child ? *program : container;
        // The runtime of the window is the latest session.
        QTRY_VERIFY(CFEAui::getSessions().last()->getView()->getNode(21));
        View* view = CFEAui::getSessions().last()->getView();
        auto* hscroll = EndToEnd::widget<QScrollBar>(QStringLiteral("USERINTERFACE_Box_WORKSPACE_hscroll"));
        auto* vscroll = EndToEnd::widget<QScrollBar>(QStringLiteral("USERINTERFACE_Box_WORKSPACE_vscroll"));
        auto* area = EndToEnd::widget<QMdiArea>(QStringLiteral("USERINTERFACE_Box_WORKSPACE"));
        QVERIFY(area && hscroll && vscroll);
        QTRY_VERIFY(hscroll->isVisible() && vscroll->isVisible());
        // The window opens at the area's left edge: nothing of it lies left of
        // the area, and its first field shows without a scroll.
        QWidget* first = view->getNode(13)->getMainWidget();
        QTRY_COMPARE(hscroll->minimum(), 0);
        QTRY_VERIFY2(inView(first), qPrintable(where(first, area)));
        QCOMPARE(hscroll->value(), 0);
        QCOMPARE(vscroll->value(), vscroll->minimum());

        // Row 3 of the screen array.
        session.answer("om 2{{un 100{{currentRow \"2\"}}}{un 0{{focus \"100\"}}}}\n");
        auto* array = dynamic_cast<NMatrix*>(view->getNode(100).node());
        QVERIFY(array);
        QTRY_VERIFY(array->getFocusedValue() && array->getFocusedValue()->getId() == 1002);
        QWidget* cell = array->getFocusedValue()->getMainWidget();
        QTRY_VERIFY2(inView(cell), qPrintable(where(cell, area)));
        // The field at the bottom right.
        session.focus(20);
        QWidget* field = view->getNode(20)->getMainWidget();
        QTRY_VERIFY2(inView(field), qPrintable(where(field, area)));
        QVERIFY(!inView(first));
        // And back to the top.
        session.focus(13);
        QTRY_VERIFY2(inView(first), qPrintable(where(first, area)));
    }
};

ZEL_TEST(TestWorkspaceEndToEnd);

} // namespace workspaceendtoend

#include "tst_workspaceendtoend.moc"
