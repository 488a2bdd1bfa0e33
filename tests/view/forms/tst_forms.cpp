#include "exe-monitor/config/settingsmanager.h"
#include "tests/common/testrunner.h"
#include "tests/view/formfixture.h"
#include "view/forms/nfolder.h"
#include "view/forms/nformprivate.h"
#include "view/forms/wscrollview.h"
#include "view/widget/wgrid2.h"
#include "view/widget/wtabwidget.h"
#include "view/windows/compatwgrid.h"

#include <QGridLayout>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QTest>

namespace forms {

QString form(int id, QString const& attributes, QString const& children = QString())
{
    return QStringLiteral("{Form %1 {%2} {%3}}").arg(id).arg(attributes, children);
}

SettingsManager* settings()
{
    return SettingsManager::getInstance();
}

// The window was shown and is not waiting to be shown again, and the user
// left it at `size`.
void markShown(NWindow* window, QSize const& size)
{
    window->flags().showStateApplied = true;
    window->flags().scheduledToBeShown = false;
    window->getMainWidget()->resize(size);
}

// The Form node: which strategy builds it, the widgets of each, the size and
// version it keeps in the user settings, and its services to the fields.
class TestForms : public QObject {
    Q_OBJECT
private slots:
    // Each class runs in a process of its own: the redirection is this
    // class's alone.
    void initTestCase() { redirectSettings(); }

    void init()
    {
        settings()->clear();
        settings()->setSettingsDisabled(false);
    }

    void strategyChoice_data()
    {
        QTest::addColumn<int>("windowMode");
        QTest::addColumn<bool>("hasScreen");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("tooComplex");
        QTest::newRow("modern window, layout form") << 0 << false << 0 << false;
        QTest::newRow("traditional window, screen form") << 1 << true << 1 << false;
        QTest::newRow("modern window, screen form") << 0 << true << 0 << false;
        QTest::newRow("traditional window, layout form") << 1 << false << 1 << true;
        QTest::newRow("window without strategy") << -1 << false << 0 << false;
    }
    void strategyChoice()
    {
        QFETCH(int, windowMode);
        QFETCH(bool, hasScreen);
        QFETCH(int, mode);
        QFETCH(bool, tooComplex);
        bool told = !tooComplex;
        QCOMPARE(NForm::chooseMode(windowMode, hasScreen, &told), mode);
        QCOMPARE(told, tooComplex);
    }

    // In a program: a Screen form of a traditional program is traditional,
    // unless its window is the modern "Prompt"; layout forms are modern.
    void strategyInProgram_data()
    {
        QTest::addColumn<bool>("traditionalProgram");
        QTest::addColumn<QString>("windowName");
        QTest::addColumn<QString>("formChild");
        QTest::addColumn<bool>("traditionalWindow");
        QTest::addColumn<int>("mode");
        QString const screen = QStringLiteral("{Screen 20 {} {}}");
        QString const grid = QStringLiteral("{Grid 20 {} {}}");
        QTest::newRow("modern program, screen") << false << "w" << screen << false << 0;
        QTest::newRow("traditional program, screen") << true << "w" << screen << true << 1;
        QTest::newRow("traditional program, layout") << true << "w" << grid << false << 0;
        QTest::newRow("traditional Prompt, screen") << true << "Prompt" << screen << false << 0;
    }
    void strategyInProgram()
    {
        QFETCH(bool, traditionalProgram);
        QFETCH(QString, windowName);
        QFETCH(QString, formChild);
        QFETCH(bool, traditionalWindow);
        QFETCH(int, mode);
        FormProgram program(form(5, QStringLiteral("{name \"f\"}"), formChild),
                            traditionalProgram ? QStringLiteral("{uiMode \"traditional\"}") : QString(), QString(),
                            QStringLiteral("{name \"%1\"}{width \"40\"}{height \"10\"}").arg(windowName));
        QVERIFY(program.ok);
        QCOMPARE(program.window()->testFlag(NWindow::Traditional), traditionalWindow);
        QCOMPARE(program.as<NForm>(5)->getMode(), mode);
        QCOMPARE(program.session.connection.destroyStatus(), 0);
    }

    // A layout form that reaches a character-cell window ends the program
    // with -5; the form is still built, traditionally.
    void layoutFormInTraditionalWindowEndsProgram()
    {
        FormProgram program(QString(), QStringLiteral("{uiMode \"traditional\"}"), QString(),
                            QStringLiteral("{width \"40\"}{height \"10\"}"));
        QVERIFY(program.ok);
        QVERIFY(program.window()->testFlag(NWindow::Traditional));
        QVERIFY(program.session.parse(QStringLiteral("{an 1 Form 5 {{name \"f\"}} {}}")));
        program.session.view.updateGraphicalView();

        QCOMPARE(program.session.connection.destroyStatus(), -5);
        QCOMPARE(program.session.connection.destroyMessage(),
                 QStringLiteral("Current form (LAYOUT) is too complex for the current window"));
        auto* form = program.as<NForm>(5);
        QVERIFY(form);
        QCOMPARE(form->getMode(), 1);
        QVERIFY(!form->getScrollView());
    }

    // A modern form is a scroll view in the window holding the form grid;
    // its single layout child sits in cell (1, 1).
    void modernWidgets()
    {
        BuilderOverride grid{QStringLiteral("Grid"), &Grid::build};
        FormProgram program(form(5, QStringLiteral("{name \"f1\"}"), QStringLiteral("{Grid 20 {} {}}")));
        QVERIFY(program.ok);
        auto* form = program.as<NForm>(5);
        QCOMPARE(form->getMode(), 0);
        WScrollView* scrollView = form->getScrollView();
        QVERIFY(scrollView);
        auto* formGrid = qobject_cast<WGrid2*>(form->getMainWidget());
        QVERIFY(formGrid);
        QCOMPARE(scrollView->objectName(), formGrid->objectName() + QStringLiteral("_ScrollView"));
        QCOMPARE(scrollView->getChild(), formGrid);
        QVERIFY(scrollView->widgetResizable());
        QVERIFY(scrollView->acceptDrops());
        QVERIFY(scrollView->isAncestorOf(formGrid));
        QVERIFY(program.window()->getMainWidget()->isAncestorOf(scrollView));
        QCOMPARE(formGrid->property("bgRoleProperty").toInt(), 2);

        QGridLayout* layout = formGrid->getGridLayout();
        QCOMPARE(layout->objectName(), QStringLiteral("grForm"));
        QCOMPARE(layout->contentsMargins(), QMargins(2, 2, 2, 2));
        int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
        int const index = layout->indexOf(program.node(20)->getMainWidget());
        QVERIFY(index >= 0);
        layout->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
        QCOMPARE(QPoint(column, row), QPoint(1, 1));

        // Taken out and put back: the cell is used once.
        form->removeGraphicalChild(program.node(20));
        QCOMPARE(layout->indexOf(program.node(20)->getMainWidget()), -1);
        form->addGraphicalChild(program.node(20));
        form->addGraphicalChild(program.node(20));
        QVERIFY(layout->indexOf(program.node(20)->getMainWidget()) >= 0);
    }

    // Only an explicit no of the window's "formScroll" keeps the form from
    // shrinking to the screen.
    void formScroll_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("adapts");
        QTest::newRow("absent") << QString() << true;
        QTest::newRow("auto") << "auto" << true;
        QTest::newRow("none") << "none" << false;
        QTest::newRow("0") << "0" << false;
    }
    void formScroll()
    {
        QFETCH(QString, value);
        QFETCH(bool, adapts);
        QString const styles
            = value.isNull() ? QString() : styleList({{QStringLiteral("Window"), QStringLiteral("formScroll"), value}});
        FormProgram program(form(5, QStringLiteral("{name \"f1\"}")), QString(), styles);
        QVERIFY(program.ok);
        QCOMPARE(program.as<NForm>(5)->getScrollView()->adaptMinSize(), adapts);
    }

    // The first show of the current window with an action panel and no
    // dialog yet: the form's view asks for its whole size hint, so the panel
    // does not squeeze the form; otherwise its own minimum size stays 0. A
    // dialog that comes later gives the room back a moment after.
    void firstShowRaisesTheMinimumSize_data()
    {
        QTest::addColumn<QString>("panel");
        QTest::addColumn<bool>("dialog");
        QTest::addColumn<QString>("formScroll");
        QTest::addColumn<bool>("raised");
        QTest::addColumn<bool>("dialogAfter");
        QTest::newRow("panel") << "right" << false << QString() << true << false;
        QTest::newRow("no panel") << "none" << false << QString() << false << false;
        QTest::newRow("a dialog came first") << "right" << true << QString() << false << false;
        QTest::newRow("form scroll off") << "right" << false << "none" << false << false;
        QTest::newRow("a dialog came after") << "right" << false << QString() << true << true;
    }
    void firstShowRaisesTheMinimumSize()
    {
        QFETCH(QString, panel);
        QFETCH(bool, dialog);
        QFETCH(QString, formScroll);
        QFETCH(bool, raised);
        QFETCH(bool, dialogAfter);
        QList<QStringList> rows{{QStringLiteral("Window"), QStringLiteral("actionPanelPosition"), panel},
                                {QStringLiteral("Window"), QStringLiteral("ringMenuPosition"), panel}};
        if (!formScroll.isNull())
            rows.append({QStringLiteral("Window"), QStringLiteral("formScroll"), formScroll});
        FormProgram program(form(5, QStringLiteral("{name \"f\"}"), QStringLiteral("{Grid 20 {} {}}")),
                            QStringLiteral("{currentWindow \"1\"}"), styleList(rows));
        QVERIFY(program.ok);
        QCOMPARE(bool(program.window()->getDialogActionFrame()), panel != QLatin1String("none"));
        QCOMPARE(bool(program.window()->getMenuActionFrame()), panel != QLatin1String("none"));
        if (dialog)
            program.window()->prepareUpdateActivation(true);
        WScrollView* scrollView = program.as<NForm>(5)->getScrollView();
        QWidget* window = program.window()->getMainWidget();
        window->resize(200, 100);
        QSize const hint = scrollView->sizeHint();
        QVERIFY(hint.isValid() && !hint.isEmpty());
        QCOMPARE(scrollView->minimumSize(), QSize(0, 0));

        QShowEvent show;
        QApplication::sendEvent(window, &show);
        QCOMPARE(scrollView->minimumSize(), raised ? hint : QSize(0, 0));
        // The floors of the minimum size hint are not touched.
        QVERIFY(scrollView->minimumSizeHint().width() >= 50);
        if (dialogAfter) {
            program.window()->prepareUpdateActivation(true);
            QCOMPARE(scrollView->minimumSize(), hint);
            QTRY_COMPARE(scrollView->minimumSize(), QSize(0, 0));
            QVERIFY(scrollView->minimumSizeHint().width() >= 50);
        }
    }

    // The traditional form grid is as large as its window in cells: the
    // width rounded after the multiplication, the cell height truncated
    // before it.
    void traditionalGridSize_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<double>("cellWidth");
        QTest::addColumn<double>("cellHeight");
        QTest::addColumn<QSize>("size");
        QTest::newRow("80x25") << 80 << 25 << 7.5 << 15.9 << QSize(600, 375);
        QTest::newRow("half a pixel rounds up") << 3 << 2 << 7.5 << 15.9 << QSize(23, 30);
    }
    void traditionalGridSize()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(double, cellWidth);
        QFETCH(double, cellHeight);
        QFETCH(QSize, size);
        QCOMPARE(NFormPrivateCompat::minimumGridSize(width, height, cellWidth, cellHeight), size);
    }

    // The size the user left a shown window at is stored under the form's
    // escaped name and restored with the same version; a new version drops
    // it.
    void storedSizeAndVersion()
    {
        QString const key = QStringLiteral("Forms/orders%2F1/");
        {
            FormProgram program(form(5, QStringLiteral("{name \"orders/1\"}{version \"1\"}")));
            QVERIFY(program.ok);
            QCOMPARE(program.as<NForm>(5)->getSettingsKey(), key);
            QCOMPARE(settings()->getValue(key + QStringLiteral("version")).toString(), QStringLiteral("1"));
            markShown(program.window(), QSize(500, 300));
            program.node(5)->destroyNode();
        }
        QCOMPARE(settings()->getValue(key + QStringLiteral("width")).toInt(), 500);
        QCOMPARE(settings()->getValue(key + QStringLiteral("height")).toInt(), 300);
        {
            FormProgram same(form(5, QStringLiteral("{name \"orders/1\"}{version \"1\"}")));
            QCOMPARE(same.window()->getStoredFormSize(), QSize(500, 300));
        }
        {
            FormProgram newer(form(5, QStringLiteral("{name \"orders/1\"}{version \"2\"}")));
            QCOMPARE(newer.window()->getStoredFormSize(), QSize(0, 0));
            bool found = true;
            settings()->getValue(key + QStringLiteral("width"), -1, &found);
            QVERIFY(!found);
            QCOMPARE(settings()->getValue(key + QStringLiteral("version")).toString(), QStringLiteral("2"));
        }
    }

    // A window that was never shown, or waits to be shown again, stores no
    // size; a stored -1 is no size.
    void sizeStoredOnlyForShownWindow_data()
    {
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("queued");
        QTest::newRow("never shown") << false << false;
        QTest::newRow("queued for showing") << true << true;
    }
    void sizeStoredOnlyForShownWindow()
    {
        QFETCH(bool, shown);
        QFETCH(bool, queued);
        settings()->setValue(QStringLiteral("Forms/f/width"), -1);
        settings()->setValue(QStringLiteral("Forms/f/height"), 200);
        FormProgram program(form(5, QStringLiteral("{name \"f\"}")));
        QCOMPARE(program.window()->getStoredFormSize(), QSize(0, 0));
        markShown(program.window(), QSize(500, 300));
        program.window()->flags().showStateApplied = shown;
        program.window()->flags().scheduledToBeShown = queued;
        program.node(5)->destroyNode();
        QCOMPARE(settings()->getValue(QStringLiteral("Forms/f/width")).toInt(), -1);
    }

    // "forceDefaultSettings" of the window wins over the form's own: the
    // form neither reads nor writes its size or version.
    void forceDefaultSettings()
    {
        settings()->setValue(QStringLiteral("Forms/f/width"), 500);
        settings()->setValue(QStringLiteral("Forms/f/height"), 300);
        settings()->setValue(QStringLiteral("Forms/f/version"), QStringLiteral("1"));
        QString const styles = styleList({{QStringLiteral("Window"), QStringLiteral("forceDefaultSettings"),
                                           QStringLiteral("yes")},
                                          {QStringLiteral("Form"), QStringLiteral("forceDefaultSettings"),
                                           QStringLiteral("no")}});
        FormProgram program(form(5, QStringLiteral("{name \"f\"}{version \"2\"}")), QString(), styles);
        QVERIFY(program.as<NForm>(5)->isForceDefaultSettings());
        QCOMPARE(program.window()->getStoredFormSize(), QSize(0, 0));
        markShown(program.window(), QSize(640, 480));
        program.node(5)->destroyNode();
        QCOMPARE(settings()->getValue(QStringLiteral("Forms/f/width")).toInt(), 500);
        QCOMPARE(settings()->getValue(QStringLiteral("Forms/f/version")).toString(), QStringLiteral("1"));
    }

    // "resetFormSize" fits a modern window to its form whenever the form
    // shows.
    void resetFormSize_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("fitted");
        QTest::newRow("yes") << "yes" << true;
        QTest::newRow("absent") << QString() << false;
    }
    void resetFormSize()
    {
        QFETCH(QString, value);
        QFETCH(bool, fitted);
        BuilderOverride buttons{QStringLiteral("Button"), &Field::build};
        QString const styles
            = value.isNull() ? QString() : styleList({{QStringLiteral("Form"), QStringLiteral("resetFormSize"), value}});
        FormProgram program(form(5, QStringLiteral("{name \"f\"}"),
                                 QStringLiteral("{Grid 20 {} {{Button 22 {} {}}}}")),
                            QString(), styles);
        QVERIFY(program.ok);
        QWidget* window = program.window()->getMainWidget();
        QCOMPARE(window->size() == window->sizeHint(), fitted);
    }

    // Without a focused push button every candidate is default-capable;
    // a focused one is the only default button, a candidate included.
    void defaultButtons()
    {
        FormProgram program(form(5, QStringLiteral("{name \"f\"}")));
        NForm* form = program.as<NForm>(5);
        QPushButton a, b, other;
        form->addDefaultButton(&a);
        form->addDefaultButton(&b);
        form->addDefaultButton(&a);

        form->setCurrentDefaultButton(nullptr);
        QVERIFY(a.isDefault() && b.isDefault());
        form->setCurrentDefaultButton(&other);
        QVERIFY(other.isDefault() && !a.isDefault() && !b.isDefault());
        form->setCurrentDefaultButton(&a);
        QVERIFY(!other.isDefault() && !a.isDefault() && !b.isDefault());
        form->removeDefaultButton(&a);
        form->setCurrentDefaultButton(nullptr);
        QVERIFY(!a.isDefault() && b.isDefault());
        {
            QPushButton gone;
            form->addDefaultButton(&gone);
            form->setCurrentDefaultButton(&gone);
        }
        form->updateDefaultButtons(); // a deleted button is skipped
        QVERIFY(b.isDefault());

        // Qt takes the flag away when another push button takes the focus;
        // the next graphical update gives it back.
        b.setDefault(false);
        program.session.view.updateGraphicalView();
        QVERIFY(b.isDefault());
    }

    // Local actions address the first table registered under a name; only
    // that table takes the name with it.
    void localActionTargets()
    {
        FormProgram program(form(5, QStringLiteral("{name \"f\"}"),
                                 QStringLiteral("{Grid 20 {} {{Table 21 {{tabName \"t\"}} {}}"
                                                "{Table 22 {{tabName \"t\"}} {}}}}")));
        QVERIFY(program.ok);
        NForm* form = program.as<NForm>(5);
        form->addNodeForLocalActions(program.node(21));
        form->addNodeForLocalActions(program.node(22));
        QCOMPARE(form->getNodeForLocalAction(QStringLiteral("t")), program.node(21));
        form->removeNodeForLocalActions(program.node(22));
        QCOMPARE(form->getNodeForLocalAction(QStringLiteral("t")), program.node(21));
        form->removeNodeForLocalActions(program.node(21));
        QVERIFY(!form->getNodeForLocalAction(QStringLiteral("t")));
    }

    // After a render pass the runtime's focus brings the pages around the
    // field to the front, then the form scrolls it into view; windows whose
    // layout lost a widget are laid out again.
    void focusAfterRender()
    {
        BuilderOverride buttons{QStringLiteral("Button"), &Field::build};
        QString const tall = QStringLiteral("{Button 22 {{posX \"0\"}{posY \"0\"}{gridHeight \"1\"}} {}}"
                                            "{Button 23 {{posX \"0\"}{posY \"80\"}{gridHeight \"1\"}} {}}");
        QString const pages = QStringLiteral("{Folder 24 {{posX \"2\"}} {{Page 31 {{text \"One\"}} "
                                             "{{Button 41 {} {}}}}{Page 32 {{text \"Two\"}} {{Button 42 {} {}}}}}}");
        FormProgram program(form(5, QStringLiteral("{name \"f\"}"),
                                 QStringLiteral("{Grid 20 {} {%1%2}}").arg(tall, pages)));
        QVERIFY(program.ok);
        // The first field alone is taller than the window.
        program.node(22)->getMainWidget()->setMinimumHeight(1000);
        QWidget* window = program.window()->getMainWidget();
        window->resize(300, 200);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QScrollBar* bar = program.as<NForm>(5)->getScrollView()->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);
        QCOMPARE(bar->value(), 0);

        QVERIFY(program.session.parse(QStringLiteral("{un 0 {{focus \"42\"}}}")));
        program.session.view.updateGraphicalView();
        auto* folder = program.as<NFolder>(24);
        QCOMPARE(folder->getTabWidget()->currentIndex(), 1);

        QVERIFY(program.session.parse(QStringLiteral("{un 0 {{focus \"23\"}}}")));
        program.session.view.updateGraphicalView();
        QVERIFY(bar->value() > 0);

        program.window()->setFlag(NWindow::GeometryChanged, true);
        program.session.view.updateGraphicalView();
        QVERIFY(!program.window()->testFlag(NWindow::GeometryChanged));
    }

    // A received "visibleId" scrolls that field into view once.
    void visibleId()
    {
        BuilderOverride buttons{QStringLiteral("Button"), &Field::build};
        FormProgram program(form(5, QStringLiteral("{name \"f\"}"),
                                 QStringLiteral("{Grid 20 {} {{Button 22 {{posY \"0\"}} {}}"
                                                "{Button 23 {{posY \"80\"}} {}}}}")));
        // The first field alone is taller than the window.
        program.node(22)->getMainWidget()->setMinimumHeight(1000);
        QWidget* window = program.window()->getMainWidget();
        window->resize(300, 200);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        NForm* form = program.as<NForm>(5);
        QScrollBar* bar = form->getScrollView()->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);

        QVERIFY(program.session.parse(QStringLiteral("{un 5 {{visibleId \"23\"}}}")));
        QVERIFY(form->isCheckingVisibleId());
        program.session.view.updateGraphicalView();
        QVERIFY(!form->isCheckingVisibleId());
        QVERIFY(bar->value() > 0);

        // Once checked, the form is out of the list: scrolling back stays.
        bar->setValue(0);
        program.session.view.updateGraphicalView();
        QCOMPARE(bar->value(), 0);
    }
};

ZEL_TEST(TestForms);

} // namespace forms

#include "tst_forms.moc"
