#include "tests/common/testrunner.h"
#include "tests/view/rootfixture.h"
#include "tests/support/xdisplaysession.h"
#include "view/windows/mdimanager.h"

#include <QStandardPaths>
#include <QTest>

#include <memory>

// Containers and children find each other by name through the process-wide
// registry; every refusal reaches the refused program's runtime.
class TestMDIManager : public QObject {
    Q_OBJECT
private slots:
    void cleanup()
    {
        // Programs end with their test: no name stays registered.
        for (QString const& name : QStringList{"box", "other", ""})
            QVERIFY(!MDIManager::getInstance()->isSubscribed(name));
    }

    void secondContainerOfANameIsRefused()
    {
        ProgramSession first;
        QVERIFY(first.start(QStringLiteral("{type \"container\"}{name \"box\"}")));
        ProgramSession second;
        second.start(QStringLiteral("{type \"container\"}{name \"box\"}"));
        QCOMPARE(second.connection.destroyStatus(), -100);
        QCOMPARE(second.connection.destroyMessage(), QStringLiteral("The container 'box' already exists"));
        QVERIFY(second.view.isErroneous());
        QCOMPARE(MDIManager::getInstance()->getContainer(QStringLiteral("box")), &first.view);
        QCOMPARE(first.connection.destroyStatus(), 0);
    }

    void childNeedsARegisteredContainer_data()
    {
        QTest::addColumn<QString>("container");
        QTest::newRow("empty name") << QString();
        QTest::newRow("unknown name") << QStringLiteral("other");
    }
    void childNeedsARegisteredContainer()
    {
        QFETCH(QString, container);
        ProgramSession child;
        child.start(QStringLiteral("{type \"child\"}{container \"%1\"}").arg(container));
        QCOMPARE(child.connection.destroyStatus(), -102);
        QCOMPARE(child.connection.destroyMessage(), QStringLiteral("The container '%1' doesn't exist").arg(container));
        QVERIFY(!child.root() || !child.root()->getMainWidget());
    }

    void endingContainerEndsEveryChildFirst()
    {
        auto container = std::make_unique<ProgramSession>();
        QVERIFY(container->start(QStringLiteral("{type \"container\"}{name \"box\"}")));
        std::vector<std::unique_ptr<ProgramSession>> children;
        for (int i = 0; i < 3; ++i) {
            children.push_back(std::make_unique<ProgramSession>());
            QVERIFY(children.back()->start(
                QStringLiteral("{type \"child\"}{container \"box\"}{name \"%1\"}").arg(i < 2 ? "kid" : "other")));
        }
        MDIManager* manager = MDIManager::getInstance();
        QCOMPARE(manager->getChildCount(QStringLiteral("box")), 3);
        QCOMPARE(manager->getChildInstances(QStringLiteral("box"), QStringLiteral("kid")), 2);
        QCOMPARE(manager->getChildInstances(QStringLiteral("box"), QStringLiteral("none")), 0);
        QCOMPARE(manager->getChildCount(QStringLiteral("nobox")), 0);

        container->view.end();
        for (auto const& child : children) {
            QCOMPARE(child->connection.destroyStatus(), -101);
            QCOMPARE(child->connection.destroyMessage(), QStringLiteral("The container 'box' was destroyed"));
            QVERIFY(child->view.isParentDeleted());
            QVERIFY(!child->root());
        }
        QVERIFY(!manager->isSubscribed(QStringLiteral("box")));
        container.reset();
        children.clear();
    }

    // A container that ends before its widgets were built frees its name
    // too: the registry never keeps a View that is gone.
    void containerWithoutWidgetsFreesItsName()
    {
        {
            ProgramSession container;
            QVERIFY(container.parse(QStringLiteral("{an 0 UserInterface 0 {{type \"container\"}{name \"box\"}} {}}")));
            QVERIFY(MDIManager::getInstance()->isSubscribed(QStringLiteral("box")));
            QVERIFY(!container.root()->getMainWidget());
        }
        QVERIFY(!MDIManager::getInstance()->isSubscribed(QStringLiteral("box")));
    }

    void childLeavesItsContainerWhenItEnds()
    {
        ProgramSession container;
        QVERIFY(container.start(QStringLiteral("{type \"container\"}{name \"box\"}")));
        {
            ProgramSession child;
            QVERIFY(child.start(QStringLiteral("{type \"child\"}{container \"box\"}")));
            QCOMPARE(child.view.getMDIContainer(), &container.view);
            QCOMPARE(child.root()->getMainWidget(), container.root()->getMainWidget());
        }
        QCOMPARE(MDIManager::getInstance()->getChildCount(QStringLiteral("box")), 0);
        // The borrowed main window stays with the container.
        QVERIFY(container.root()->getMainWidget());
    }

    // A child program that starts while its container's window is on screen
    // behind another window brings the container's window to the front and
    // activates it (its interface's focus widget is in that window); the
    // window manager of a real X display decides.
    void childProgramRaisesItsContainer()
    {
        for (char const* program : {"Xvfb", "openbox", "xdotool"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
                QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QString::fromLatin1(program))));
        }
        if (int const code = XSession::runCurrentRowInside(QStringLiteral("TestMDIManager")); code >= 0) {
            QCOMPARE(code, 0);
            return;
        }
        ProgramSession container;
        QVERIFY(container.start(QStringLiteral("{type \"container\"}{name \"box\"}")));
        QWidget* window = container.root()->getMainWidget();
        QVERIFY(window);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QWidget other;
        other.setWindowTitle(QStringLiteral("other"));
        other.resize(300, 200);
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        // As a user's click would: the window manager may refuse a program's
        // own request to take the focus from its other window.
        XSession::xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"),
                           QString::number(other.winId())});
        QTRY_VERIFY_WITH_TIMEOUT(other.isActiveWindow(), 10000);

        ProgramSession child;
        QVERIFY(child.start(QStringLiteral("{type \"child\"}{container \"box\"}")));
        QTRY_VERIFY_WITH_TIMEOUT(window->isActiveWindow(), 10000);
    }
};

ZEL_TEST(TestMDIManager);
#include "tst_mdimanager.moc"
