#include "controller/view.h"
#include "view/compatwgrid.h"
#include "view/nwindow.h"
#include "view/nwindowprivatecompat.h"
#include "view/statusbar.h"
#include "view/wmessagebox.h"
#include "tests/common/testrunner.h"
#include "tests/view/treefixture.h"

#include <QTest>

#include <cmath>

namespace {

// A traditional program with one window, rendered.
struct CompatSession : Session {
    CompatSession(QString const& rootAttributes, QString const& windowAttributes, QString const& children = QString())
    {
        ok = parse(QStringLiteral("om 0 {{an 0 UserInterface 0 {{uiMode \"traditional\"}%1} "
                                  "{{Window 1 {%2} {%3}}}}}\n")
                       .arg(rootAttributes, windowAttributes, children));
        view.updateGraphicalView();
    }
    NWindow* window() const { return dynamic_cast<NWindow*>(node(1).node()); }
    NWindowPrivateCompat* strategy() const { return static_cast<NWindowPrivateCompat*>(window()->getPrivate()); }
    CompatWGrid* grid() const { return qobject_cast<CompatWGrid*>(window()->getMainWidget()); }

    bool ok = false;
};

} // namespace

// Windows of the traditional mode: their cell grid, its size from the
// window's width and height, and the message and comment lines.
class TestCompatWindow : public QObject {
    Q_OBJECT
private slots:
    void gridSizedInCells()
    {
        CompatSession session(QString(), QStringLiteral("{name \"w1\"}{width \"40\"}{height \"10\"}{border \"1\"}"));
        QVERIFY(session.ok);
        CompatWGrid* grid = session.grid();
        QVERIFY(grid);
        QCOMPARE(session.window()->getMode(), 1);
        QCOMPARE(grid->objectName(), QStringLiteral("w1_Window"));
        // The show pass shows a traditional window itself, not the scheduler.
        QVERIFY(grid->isVisible());
        QVERIFY(!session.node(1)->flags().scheduledToBeShown);
        // A bordered window has a column on each side and half a line above
        // and below its cells.
        QCOMPARE(grid->minimumSize(), QSize(int(std::lround(grid->getCellWidth() * 42)), 11 * grid->getCellHeightInt()));
        QCOMPARE(grid->frameShape(), QFrame::StyledPanel);
        QCOMPARE(grid->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    }

    // A size change waits for the end of the order batch.
    void sizeChangeAppliedAfterTheBatch()
    {
        CompatSession session(QString(), QStringLiteral("{name \"w1\"}{width \"40\"}{height \"10\"}"));
        CompatWGrid* grid = session.grid();
        QSize const before = grid->minimumSize();
        session.window()->updateAttribute(NAttr::Width, QStringLiteral("60"));
        session.window()->setAttributeIntern(NAttr::Width, QStringLiteral("60"));
        QCOMPARE(grid->minimumSize(), before);
        session.window()->afterUpdateDone();
        QCOMPARE(grid->minimumSize().width(), int(std::lround(grid->getCellWidth() * 60)));
    }

    // The window named "screen" takes the interface's size.
    void screenTakesTheInterfaceSize()
    {
        CompatSession screen(QStringLiteral("{width \"80\"}{height \"25\"}"),
                             QStringLiteral("{name \"screen\"}{width \"10\"}{height \"5\"}"));
        QCOMPARE(screen.window()->getAUIWidth(), QStringLiteral("80"));
        QCOMPARE(screen.window()->getAUIHeight(), QStringLiteral("25"));
        CompatSession other(QStringLiteral("{width \"80\"}{height \"25\"}"),
                            QStringLiteral("{name \"w1\"}{width \"10\"}{height \"5\"}"));
        QCOMPARE(other.window()->getAUIWidth(), QStringLiteral("10"));
    }

    // The comment stands on its line of the window, below the border; a
    // window whose comment line is hidden shows none.
    void commentLine()
    {
        CompatSession session(QString(), QStringLiteral("{name \"w1\"}{width \"40\"}{height \"10\"}{border \"1\"}"
                                                        "{commentLine \"-1\"}"));
        NWindowPrivateCompat* strategy = session.strategy();
        StatusLabel* label = strategy->commentLabel();
        QVERIFY(label);
        QCOMPARE(label->objectName(), QStringLiteral("w1_Window_CommentLabel"));
        QVERIFY(label->isHidden());
        session.window()->setComment(session.node(1), QStringLiteral("Enter the customer"));
        QVERIFY(!label->isHidden());
        QCOMPARE(label->text(), QStringLiteral("Enter the customer"));
        // Line 9 of 10, one more for the border; the row is counted from 1.
        QCOMPARE(label->compatRow(), 9 + 1 + 1);

        CompatSession hidden(QString(), QStringLiteral("{name \"w1\"}{height \"10\"}{commentLineHidden \"1\"}"));
        hidden.window()->setComment(hidden.node(1), QStringLiteral("text"));
        QVERIFY(hidden.strategy()->commentLabel()->isHidden());
    }

    // A message shows on the message line and goes with an empty text.
    void messageLine()
    {
        CompatSession session(QString(), QStringLiteral("{name \"w1\"}{width \"40\"}{height \"10\"}{messageLine \"2\"}"),
                              QStringLiteral("{Message 2 {{text \"Saved\"}{type \"info\"}} {}}"));
        QVERIFY(session.ok);
        Shared<NMessage> const message(session.node(2));
        session.window()->setMessage(message);
        StatusLabel* label = session.strategy()->messageLabel();
        QVERIFY(!label->isHidden());
        QCOMPARE(label->text(), QStringLiteral("Saved"));
        QCOMPARE(label->toolTip(), QStringLiteral("Saved"));
        QCOMPARE(label->compatRow(), 3);
        session.node(2)->setAttributeIntern(NAttr::Text, QString());
        session.window()->setMessage(message);
        QVERIFY(label->isHidden());
    }

    // The monospace font of the traditional mode stops at a window built
    // the modern way.
    void monospaceOnlyInTraditionalWindows()
    {
        QString const children = QStringLiteral("{Message 2 {{text \"x\"}} {}}");
        CompatSession traditional(QString(), QStringLiteral("{name \"w1\"}"), children);
        CompatSession prompt(QString(), QStringLiteral("{name \"Prompt\"}"), children);
        QString const monospace = QFont::substitute(QStringLiteral("monospace"));
        QFont base;
        base.setFamily(QStringLiteral("Sans Serif"));
        QCOMPARE(prompt.window()->getMode(), 0);
        QCOMPARE(traditional.node(2)->computeFont(base, 0).family(), monospace);
        QVERIFY(prompt.node(2)->computeFont(base, 0).family() != monospace);
    }
};

ZEL_TEST(TestCompatWindow);
#include "tst_compatwindow.moc"
