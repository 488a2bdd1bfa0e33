#include "controller/session/controllerui.h"
#include "controller/session/timermanager.h"
#include "controller/session/view.h"
#include "exe-monitor/config/settingsmanager.h"
#include "exe-monitor/foundation/questionbox.h"
#include "exe-monitor/monitor/messageboxmanager.h"
#include "tests/common/testrunner.h"
#include "tests/support/privatedisplay.h"
#include "tests/support/xdisplaysession.h"
#include "tests/view/treefixture.h"
#include "view/forms/wscrollview.h"
#include "view/windows/nuserinterface.h"
#include "view/windows/nwindow.h"
#include "view/windows/nwindowprivate.h"
#include "view/windows/showscheduler.h"
#include "view/windows/wmainwindow.h"
#include "view/windows/wmdisubwindow.h"
#include "view/windows/wtabbedmdi.h"
#include "view/windows/wworkspace.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QLayout>
#include <QStyle>
#include <QTest>

namespace nwindowwidgets {

// The settings of this process live in a folder of the test's own.
QTemporaryDir& settingsFolder()
{
    static QTemporaryDir dir;
    return dir;
}

// A program with windows: the root, its styles and the windows, rendered
// as the runtime's first order would render them.
// A form of `levels` groups, each inside the one before, a label innermost.
QString nestedGroupsForm(int levels)
{
    QString groups = QStringLiteral("{Label 99 {{text \"inside\"}} {}}");
    for (int level = levels - 1; level >= 0; --level)
        groups = QStringLiteral("{Group %1 {{name \"g%1\"}{text \"Level %1\"}} {%2}}").arg(100 + level).arg(groups);
    return QStringLiteral("{Form 2 {{name \"f\"}} {%1}}").arg(groups);
}

// A connection on which the runtime waits for input.
struct WaitingConnection : FakeConnection {
    bool canSend() const override { return true; }
    // The event batches the runtime gets.
    void sendEvents(QString const& records, QString const&) override { sent << records; }
    QStringList sent;
};

// The menus shown while it lives, as "name:entry|entry", each closed at
// once so that a modal menu returns.
class MenuWatcher : public QObject {
public:
    MenuWatcher() { qApp->installEventFilter(this); }
    ~MenuWatcher() override { qApp->removeEventFilter(this); }
    QStringList shown;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* menu = qobject_cast<QMenu*>(watched);
        if (menu && event->type() == QEvent::Show) {
            QStringList entries;
            for (QAction* action : menu->actions())
                entries << action->text();
            shown << menu->objectName() + QLatin1Char(':') + entries.join(QLatin1Char('|'));
            QTimer::singleShot(0, menu, &QMenu::close);
        }
        return false;
    }
};

// The Hide events each widget gets while it lives.
class HideCounter : public QObject {
public:
    HideCounter() { qApp->installEventFilter(this); }
    ~HideCounter() override { qApp->removeEventFilter(this); }
    QHash<QObject*, int> perWidget;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide && watched->isWidgetType())
            ++perWidget[watched];
        return false;
    }
};

struct WindowSession {
    TimerManager timers;
    WaitingConnection connection;
    View view{&connection, &timers};
    Parser parser{&connection, &view};

    explicit WindowSession(QString const& windows, QString const& styles = QString(),
                           QString const& rootAttributes = QStringLiteral("{name \"app\"}"))
    {
        QString const styleList = styles.isEmpty() ? QString() : QStringLiteral("{StyleList 2 {} {%1}}").arg(styles);
        ok = parse(QStringLiteral("om 0 {{an 0 UserInterface 0 {%1} {%2%3}}}\n")
                       .arg(rootAttributes, styleList, windows));
        view.updateGraphicalView();
    }
    bool parse(QString const& text) { return parser.parse(text); }
    Shared<Node> node(int id) const { return view.getNode(id); }
    NWindow* window(int id) const { return dynamic_cast<NWindow*>(node(id).node()); }
    WMainWindow* widget(int id) const { return qobject_cast<WMainWindow*>(window(id)->getMainWidget()); }

    bool ok = false;
};

QString style(int id, QString const& selector, QStringList const& pairs)
{
    QString children;
    int pairId = id * 100;
    for (QString const& pair : pairs) {
        int const eq = pair.indexOf(QLatin1Char('='));
        children += QStringLiteral("{StyleAttribute %1 {{name \"%2\"}{value \"%3\"}} {}}")
                        .arg(pairId++).arg(pair.left(eq), pair.mid(eq + 1));
    }
    return QStringLiteral("{Style %1 {{name \"%2\"}} {%3}}").arg(id).arg(selector, children);
}

QString window(int id, QString const& name, QString const& extra = QString(), QString const& children = QString())
{
    return QStringLiteral("{Window %1 {{name \"%2\"}%3} {%4}}").arg(id).arg(name, extra, children);
}

// The X window that the window manager reads as the window's owner
// (WM_TRANSIENT_FOR), 0 when none.
WId transientFor(WId window)
{
    QString const text = XSession::tool(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window),
                                                                   QStringLiteral("WM_TRANSIENT_FOR")});
    int const at = text.indexOf(QLatin1String("0x"));
    return at < 0 ? 0 : text.mid(at).section(QLatin1Char(' '), 0, 0).trimmed().toULongLong(nullptr, 16);
}

// The client windows of the display, bottom to top, as the window manager
// stacks them.
QList<WId> clientStacking()
{
    QString const text = XSession::tool(QStringLiteral("xprop"), {QStringLiteral("-root"),
                                                                   QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    QList<WId> windows;
    for (QString const& part : text.section(QLatin1Char('#'), 1).split(QLatin1Char(','), Qt::SkipEmptyParts))
        windows << part.trimmed().toULongLong(nullptr, 16);
    return windows;
}

// Modern windows on real widgets (offscreen): construction from the styles,
// showing by the scheduler, the runtime's control of activation and close,
// first placement and the stored settings.
class TestNWindowWidgets : public QObject {
    Q_OBJECT
private slots:
    // Redirected here rather than at start-up, where the program's other
    // files redirect the settings to folders of their own.
    void initTestCase()
    {
        for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
            QSettings::setPath(format, QSettings::UserScope, settingsFolder().path());
    }

    void init()
    {
        SettingsManager* settings = SettingsManager::getInstance();
        QVERIFY(settings->fileName().startsWith(settingsFolder().path()));
        settings->clear();
        settings->setSettingsDisabled(false);
    }

    void buildsAMainWindowFromTheStyles()
    {
        WindowSession session(window(1, QStringLiteral("w1"), QStringLiteral("{text \"Customers\"}"))
                                  + window(3, QStringLiteral("w2"), QStringLiteral("{style \"splash\"}")),
                              style(10, QStringLiteral("Window.splash"), {QStringLiteral("border=none")}));
        QVERIFY(session.ok);
        WMainWindow* w1 = session.widget(1);
        QVERIFY(w1);
        QCOMPARE(w1->objectName(), QStringLiteral("w1_Window"));
        QCOMPARE(w1->windowTitle(), QStringLiteral("Customers"));
        QVERIFY(w1->isWindow());
        QVERIFY(session.window(1)->getStatusBar());
        QVERIFY(w1->windowFlags() & Qt::WindowCloseButtonHint);
        QCOMPARE(session.widget(3)->windowFlags() & Qt::WindowType_Mask, Qt::SplashScreen);
        // The title falls back to the name when the runtime gave no text.
        QCOMPARE(session.widget(3)->windowTitle(), QStringLiteral("w2"));
    }

    // The scheduler shows a window with a form once the loop is quiet; the
    // root of a normal program never shows its own main window.
    void shownByTheScheduler()
    {
        WindowSession session(window(1, QStringLiteral("w1"), QString(), QStringLiteral("{Form 2 {} {}}")));
        QVERIFY(session.ok);
        QVERIFY(!session.widget(1)->isVisible());
        QTRY_VERIFY(session.widget(1)->isVisible());
        QWidget* rootWidget = session.view.getMainNode()->getMainWidget();
        QVERIFY(!rootWidget || !rootWidget->isVisible());
    }

    // A form larger than the screen (deeply nested groups) opens its window
    // within the screen's available area, the form scrolling inside; the
    // window never shows at the form's full size.
    void largeFormOpensWithinTheScreen()
    {
        WindowSession session(window(1, QStringLiteral("w1"), QString(), nestedGroupsForm(60)));
        QVERIFY(session.ok);
        WMainWindow* widget = session.widget(1);
        QTRY_VERIFY(widget->isVisible());
        QVERIFY2(widget->width() <= widget->getMaxWidth() && widget->height() <= widget->getMaxHeight(),
                 qPrintable(QStringLiteral("%1x%2").arg(widget->width()).arg(widget->height())));
        auto* scroll = widget->findChild<WScrollView*>();
        QVERIFY(scroll && scroll->widget());
        QVERIFY(scroll->widget()->height() > scroll->viewport()->height());
    }

    // Removing a shown window of nested groups hides each of its widgets
    // once: hiding every level again walked the whole subtree below it.
    void removalHidesEachWidgetOnce()
    {
        WindowSession session(window(1, QStringLiteral("w1"), QString(), nestedGroupsForm(20)));
        QVERIFY(session.ok);
        QTRY_VERIFY(session.widget(1)->isVisible());
        HideCounter hides;
        QVERIFY(session.parse(QStringLiteral("om 1 {{rn 1}}\n")));
        QVERIFY(!hides.perWidget.isEmpty());
        int most = 0;
        for (int count : qAsConst(hides.perWidget))
            most = qMax(most, count);
        QCOMPARE(most, 1);
    }

    // The runtime owns the windows: a close click asks it with the window's
    // "close" action when the window takes input and may close, and the
    // window stays until the runtime removes it.
    void closeIsSwallowed_data()
    {
        QTest::addColumn<QString>("dialogActive");
        QTest::addColumn<QString>("optionClose");
        QTest::addColumn<QString>("sent");
        QString const close = QStringLiteral("{ActionEvent 0{{idRef \"21\"}}{}}");
        QTest::newRow("active") << "1" << QString() << close;
        QTest::newRow("close yes") << "1" << "yes" << close;
        QTest::newRow("inactive dialog") << "0" << QString() << QString();
        QTest::newRow("close no") << "1" << "no" << QString();
        QTest::newRow("close none") << "1" << "none" << QString();
    }
    void closeIsSwallowed()
    {
        QFETCH(QString, dialogActive);
        QFETCH(QString, optionClose);
        QString const styles = optionClose.isNull()
            ? QString()
            : style(5, QStringLiteral("Window"), {QStringLiteral("windowOptionClose=") + optionClose});
        WindowSession session(window(1, QStringLiteral("w1"), QString(),
                                     QStringLiteral("{Dialog 20 {{active \"%1\"}} "
                                                    "{{Action 21 {{name \"close\"}{active \"1\"}} {}}}}")
                                         .arg(dialogActive)),
                              styles);
        QVERIFY(session.ok);
        session.view.updateGraphicalView();
        QCloseEvent close;
        QApplication::sendEvent(session.widget(1), &close);
        QVERIFY(!close.isAccepted());
        session.view.getControllerUI()->flush();
        QTEST(session.connection.sent.join(QString()), "sent");
        QVERIFY(session.window(1)->getMainWidget());
    }

    // A key that reaches the window, or the interface root's main window,
    // goes to the actions first.
    void keyOfTheWindowIsAnAction_data()
    {
        QTest::addColumn<bool>("root");
        QTest::newRow("window") << false;
        QTest::newRow("interface root") << true;
    }
    void keyOfTheWindowIsAnAction()
    {
        QFETCH(bool, root);
        WindowSession session(window(1, QStringLiteral("w1"), QString(),
                                     QStringLiteral("{Dialog 20 {{active \"1\"}} {{Action 21 {{name \"save\"}"
                                                    "{acceleratorName \"F5\"}{active \"1\"}} {}}}}")),
                              QString(), QStringLiteral("{name \"app\"}{currentWindow \"1\"}"));
        QVERIFY(session.ok);
        session.view.updateGraphicalView();
        QObject* filter = root ? static_cast<QObject*>(session.view.getMainNode().data()) : session.window(1);
        QWidget* widget = root ? session.view.getMainNode()->getMainWidget() : session.widget(1);
        QVERIFY(widget);
        QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
        QVERIFY(filter->eventFilter(widget, &f5));
        QKeyEvent f6(QEvent::KeyPress, Qt::Key_F6, Qt::NoModifier);
        QVERIFY(!filter->eventFilter(widget, &f6));
        session.view.getControllerUI()->flush();
        QCOMPARE(session.connection.sent.join(QString()), QStringLiteral("{ActionEvent 0{{idRef \"21\"}}{}}"));
    }

    // A key of no action that reaches the window while a screen array has
    // the runtime's focus is the array's: a display array sends a letter to
    // the runtime, an array without current row swallows it. With the focus
    // on a field, the window lets the key through.
    void keyOfTheWindowGoesToTheFocusedMatrix_data()
    {
        QTest::addColumn<int>("focus");
        QTest::addColumn<int>("currentRow");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("sent");
        QTest::newRow("display array") << 4 << 1 << true << "{KeyEvent 0{{keyName \"x\"}}{}}";
        QTest::newRow("no current row") << 4 << -1 << true << "";
        QTest::newRow("a field") << 6 << 1 << false << "";
    }
    void keyOfTheWindowGoesToTheFocusedMatrix()
    {
        QFETCH(int, focus);
        QFETCH(int, currentRow);
        WindowSession session(
            window(1, QStringLiteral("w1"), QString(),
                   QStringLiteral("{Form 2 {} {{Grid 3 {} {{Matrix 4 {{dialogType \"DisplayArray\"}{active \"1\"}"
                                  "{currentRow \"%1\"}{offset \"0\"}{pageSize \"3\"}{size \"5\"}} "
                                  "{{Edit 5 {{width \"5\"}} {}}}}"
                                  "{FormField 6 {{active \"1\"}{dialogType \"Input\"}} {{Edit 7 {{width \"5\"}} {}}}}}}}}"
                                  "{Dialog 20 {{active \"1\"}} {}}")
                       .arg(currentRow)),
            QString(), QStringLiteral("{name \"app\"}{currentWindow \"1\"}{focus \"%1\"}").arg(focus));
        QVERIFY(session.ok);
        session.view.updateGraphicalView();
        QCOMPARE(session.view.getCurrentNode().node(), session.node(focus).node());
        QKeyEvent x(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QTEST(session.window(1)->eventFilter(session.widget(1), &x), "taken");
        session.view.getControllerUI()->flush();
        QTEST(session.connection.sent.join(QString()), "sent");
    }

    // Around the form, half the layout spacing on each side an action panel
    // docks on, the style's own margin on the others.
    void formMarginsByThePanelSides_data()
    {
        QTest::addColumn<QString>("actionPanel");
        QTest::addColumn<QString>("ringMenu");
        QTest::addColumn<QString>("halved"); // sides as l, t, r, b
        QTest::newRow("left and right") << "left" << "right" << "lr";
        QTest::newRow("both on top") << "top" << "top" << "t";
        QTest::newRow("bottom") << "bottom" << "none" << "b";
        QTest::newRow("no panel") << "none" << "none" << "";
    }
    void formMarginsByThePanelSides()
    {
        QFETCH(QString, actionPanel);
        QFETCH(QString, ringMenu);
        QFETCH(QString, halved);
        WindowSession session(window(1, QStringLiteral("w1"), QString(), QStringLiteral("{Form 2 {} {}}")),
                              style(10, QStringLiteral("Window"),
                                    {QStringLiteral("actionPanelPosition=") + actionPanel,
                                     QStringLiteral("ringMenuPosition=") + ringMenu}));
        QVERIFY(session.ok);
        QWidget* central = session.widget(1)->centralWidget();
        QVERIFY(central && central->layout());
        QStyle* style = central->style();
        int const h = style->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, central) / 2;
        int const v = style->pixelMetric(QStyle::PM_LayoutVerticalSpacing, nullptr, central) / 2;
        auto side = [&](char name, int half, QStyle::PixelMetric own) {
            return halved.contains(QLatin1Char(name)) ? half : style->pixelMetric(own, nullptr, central);
        };
        QMargins const expected(side('l', h, QStyle::PM_LayoutLeftMargin), side('t', v, QStyle::PM_LayoutTopMargin),
                                side('r', h, QStyle::PM_LayoutRightMargin),
                                side('b', v, QStyle::PM_LayoutBottomMargin));
        QCOMPARE(central->layout()->contentsMargins(), expected);
    }

    // A context menu asked on the window outside a field, or on the
    // interface root's main window, offers the program's actions; a program
    // without actions shows none.
    void contextMenuOfTheActions_data()
    {
        QTest::addColumn<QString>("actions");
        QTest::addColumn<bool>("root");
        QTest::addColumn<QStringList>("shown");
        QString const save = QStringLiteral("{Action 21 {{name \"save\"}{text \"Save\"}{contextMenu \"yes\"}{active \"1\"}} {}}");
        QTest::newRow("actions") << save << false << QStringList{QStringLiteral("default_contextmenu:Save")};
        QTest::newRow("none") << "" << false << QStringList();
        QTest::newRow("root, actions") << save << true << QStringList{QStringLiteral("solmar_popup:Save")};
        QTest::newRow("root, none") << "" << true << QStringList();
    }
    void contextMenuOfTheActions()
    {
        QFETCH(QString, actions);
        QFETCH(bool, root);
        WindowSession session(window(1, QStringLiteral("w1"), QString(),
                                     QStringLiteral("{Dialog 20 {{active \"1\"}} {%1}}").arg(actions)),
                              QString(), QStringLiteral("{name \"app\"}{currentWindow \"1\"}"));
        QVERIFY(session.ok);
        session.view.updateGraphicalView();
        QObject* filter = root ? static_cast<QObject*>(session.view.getMainNode().data()) : session.window(1);
        QWidget* widget = root ? session.view.getMainNode()->getMainWidget() : session.widget(1);
        QVERIFY(widget);
        MenuWatcher shownMenus;
        QContextMenuEvent ask(QContextMenuEvent::Keyboard, QPoint(10, 10), widget->mapToGlobal(QPoint(10, 10)));
        QVERIFY(filter->eventFilter(widget, &ask));
        QTEST(shownMenus.shown, "shown");
    }

    // A user's activation of a window that accepts input asks the runtime
    // to make it current; a window that accepts none gives the front back
    // to the runtime's current window.
    void activation()
    {
        WindowSession session(window(1, QStringLiteral("w1"), QString(), QStringLiteral("{Form 2 {} {}}"))
                                  + window(3, QStringLiteral("w2"), QString(),
                                           QStringLiteral("{Dialog 4 {{active \"1\"}} {}}"))
                                  + window(5, QStringLiteral("w3")),
                              QString(), QStringLiteral("{name \"app\"}{currentWindow \"1\"}"));
        QVERIFY(session.ok);
        QVERIFY(session.parse(QStringLiteral("om 1 {{un 0 {{currentWindow \"1\"}}}}\n")));
        Shared<NWindow> const current = session.view.getCurrentWindowNode();
        QCOMPARE(current.node(), session.node(1).node());

        QEvent activate(QEvent::WindowActivate);
        QVERIFY(!session.window(3)->eventFilter(session.widget(3), &activate));
        QVERIFY(session.view.getControllerUI()->hasEvents());

        QVERIFY(!session.window(5)->eventFilter(session.widget(5), &activate));
        QCOMPARE(session.view.getShowScheduler().pendingResetCurrentWindow().node(), session.node(1).node());
        QVERIFY(!session.window(1)->eventFilter(session.widget(1), &activate));
        QCOMPARE(session.view.getShowScheduler().pendingResetCurrentFocus().node(), session.node(1).node());
    }

    // The mouse over a window of a busy program shows the wait cursor, once
    // however often it enters; it goes once the runtime waits for input.
    void busyCursor()
    {
        WindowSession session(window(1, QStringLiteral("w1")), QString(),
                              QStringLiteral("{name \"app\"}{runtimeStatus \"processing\"}"));
        QVERIFY(!QApplication::overrideCursor());
        QEvent enter(QEvent::Enter);
        session.window(1)->eventFilter(session.widget(1), &enter);
        session.window(1)->eventFilter(session.widget(1), &enter);
        QVERIFY(QApplication::overrideCursor());
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        session.node(0)->setAttributeIntern(NAttr::RuntimeStatus, QStringLiteral("interactive"));
        session.window(1)->eventFilter(session.widget(1), &enter);
        QVERIFY(!QApplication::overrideCursor());
    }

    // "center2" centres the window's size hint on the window current before
    // it; "field" opens it below the field that last took the runtime's
    // focus.
    void placedOnThePreviousWindowOrTheField()
    {
        WindowSession session(window(1, QStringLiteral("w1"), QString(), QStringLiteral("{Form 2 {} {}}")), QString(),
                              QStringLiteral("{name \"app\"}{currentWindow \"1\"}"));
        QTRY_VERIFY(session.widget(1)->isVisible());
        session.widget(1)->setGeometry(100, 100, 400, 300);
        QVERIFY(session.parse(QStringLiteral("om 1 {{an 0 StyleList 2 {} {%1}}{an 0 Window 3 {{name \"w2\"}"
                                             "{style \"centred\"}} {{Form 4 {} {}}}}{un 0 {{currentWindow \"3\"}}}}\n")
                                  .arg(style(10, QStringLiteral("Window.centred"), {QStringLiteral("position=center2")}))));
        session.view.updateGraphicalView();
        QTRY_VERIFY(session.widget(3)->isVisible());
        QSize const hint = session.widget(3)->sizeHint();
        QCOMPARE(session.widget(3)->pos(), QPoint(100 + (400 - hint.width()) / 2, 100 + (300 - hint.height()) / 2));

        QLineEdit field;
        field.setGeometry(300, 200, 120, 24);
        field.show();
        QVERIFY(QTest::qWaitForWindowExposed(&field));
        session.view.storePreviousField(&field);
        QVERIFY(session.parse(QStringLiteral("om 2 {{an 2 Style 20 {{name \"Window.below\"}} "
                                             "{{StyleAttribute 2000 {{name \"position\"}{value \"field\"}} {}}}}"
                                             "{an 0 Window 5 {{name \"w3\"}{style \"below\"}} {{Form 6 {} {}}}}}\n")));
        session.view.updateGraphicalView();
        QTRY_VERIFY(session.widget(5)->isVisible());
        QCOMPARE(session.widget(5)->pos(), field.mapToGlobal(QPoint(0, field.height())));
    }

    // A container's own window lives in an MDI sub-window of the container's
    // area, or as a page of its tab area, and shows in the container's
    // status bar; removing the window takes its page away.
    void containerWindows()
    {
        QString const container = QStringLiteral("{name \"mdi\"}{type \"container\"}");
        WindowSession mdi(window(1, QStringLiteral("w1"), QString(), QStringLiteral("{Form 2 {} {}}")), QString(),
                          container);
        QVERIFY(mdi.ok);
        NWindow* w1 = mdi.window(1);
        QVERIFY(w1->isMDIChild());
        auto* sub = qobject_cast<WMdiSubWindow*>(mdi.widget(1)->parentWidget());
        QVERIFY(sub);
        QCOMPARE(sub->objectName(), QStringLiteral("w1_Window_MDISubWindow"));
        QVERIFY(mdi.view.getMainNode()->getWorkspace()->subWindowList().contains(sub));
        QCOMPARE(w1->getStatusBar(), mdi.view.getMainNode()->getStatusBar());
        QVERIFY(mdi.parse(QStringLiteral("om 1 {{rn 1}}\n")));
        QVERIFY(!mdi.view.getMainNode()->getWorkspace()->subWindowList().contains(sub));

        WindowSession tabs(window(1, QStringLiteral("w1"), QString(), QStringLiteral("{Form 2 {} {}}")),
                           style(10, QStringLiteral("Window.main"), {QStringLiteral("tabbedContainer=yes")}),
                           QStringLiteral("{name \"tabs\"}{type \"container\"}"));
        QVERIFY(tabs.ok);
        WTabbedMdi* area = tabs.view.getMainNode()->getTabWidget();
        QVERIFY(area);
        QVERIFY(tabs.window(1)->getPrivate() && static_cast<NWindowPrivate*>(tabs.window(1)->getPrivate())->isInTabbedMdi());
        QVERIFY(area->getWindowList().contains(tabs.widget(1)));
        QVERIFY(tabs.parse(QStringLiteral("om 1 {{rn 1}}\n")));
        QCOMPARE(area->count(), 0);
    }

    // State and position go to the settings when a shown window goes and
    // come back for the next window of that name; forceDefaultSettings
    // neither reads nor writes them.
    void settingsKeepStateAndPosition()
    {
        QString const key = QStringLiteral("Application/app/Windows/w1/");
        SettingsManager* settings = SettingsManager::getInstance();
        {
            WindowSession session(window(1, QStringLiteral("w1"), QString(), QStringLiteral("{Form 2 {} {}}")));
            QTRY_VERIFY(session.widget(1)->isVisible());
            session.widget(1)->move(120, 80);
            QVERIFY(session.parse(QStringLiteral("om 1 {{rn 1}}\n")));
        }
        QCOMPARE(settings->getValue(key + QStringLiteral("state")).toString(), QStringLiteral("normal"));
        QCOMPARE(settings->getValue(key + QStringLiteral("posX")).toInt(), 120);
        QCOMPARE(settings->getValue(key + QStringLiteral("posY")).toInt(), 80);

        WindowSession again(window(1, QStringLiteral("w1"), QString(), QStringLiteral("{Form 2 {} {}}")));
        QVERIFY(again.window(1)->testFlag(NWindow::StoredPositionValid));
        QCOMPARE(again.window(1)->getStoredPosition(), QPoint(120, 80));
        QTRY_VERIFY(again.widget(1)->isVisible());
        QTRY_COMPARE(again.widget(1)->pos(), QPoint(120, 80));

        settings->clear();
        {
            WindowSession forced(window(1, QStringLiteral("w1"), QString(), QStringLiteral("{Form 2 {} {}}")),
                                 style(10, QStringLiteral("Window"), {QStringLiteral("forceDefaultSettings=yes")}));
            QTRY_VERIFY(forced.widget(1)->isVisible());
            QVERIFY(forced.parse(QStringLiteral("om 1 {{rn 1}}\n")));
        }
        QVERIFY(!settings->contains(SettingsManager::fullKey(key + QStringLiteral("state"))));
    }

    // The first show places the window; later shows leave it alone.
    void firstPlacement()
    {
        QRect const area = QGuiApplication::primaryScreen()->availableGeometry();
        WindowSession session(window(1, QStringLiteral("w1"), QString(), QStringLiteral("{Form 2 {} {}}"))
                                  + window(3, QStringLiteral("w2"), QStringLiteral("{style \"centered\"}"),
                                           QStringLiteral("{Form 4 {} {}}")),
                              style(10, QStringLiteral("Window.centered"), {QStringLiteral("position=center")}));
        QTRY_VERIFY(session.widget(3)->isVisible());
        WMainWindow* centered = session.widget(3);
        QSize const hint = centered->sizeHint();
        QTRY_COMPARE(centered->pos(), QPoint(area.x() + (area.width() - hint.width()) / 2,
                                             area.y() + (area.height() - hint.height()) / 2));
        centered->hide();
        centered->move(5, 5);
        centered->show();
        // It must not be placed again: time for a late placement.
        QTest::qWait(50);
        QTRY_COMPARE(centered->pos(), QPoint(5, 5));
    }

    void storedPositionIsClampedIntoTheScreens()
    {
        QRect const area = QGuiApplication::primaryScreen()->availableGeometry();
        QString const key = QStringLiteral("Application/app/Windows/w1/");
        SettingsManager* settings = SettingsManager::getInstance();
        settings->setValue(key + QStringLiteral("state"), QStringLiteral("normal"));
        settings->setValue(key + QStringLiteral("posX"), area.right() + 500);
        settings->setValue(key + QStringLiteral("posY"), -300);
        WindowSession session(window(1, QStringLiteral("w1"), QString(), QStringLiteral("{Form 2 {} {}}")));
        QTRY_VERIFY(session.widget(1)->isVisible());
        WMainWindow* widget = session.widget(1);
        QTRY_COMPARE(widget->y(), area.top());
        // Back inside with the width it had before showing.
        QVERIFY(widget->x() >= area.left());
        QVERIFY(widget->x() <= area.right());
    }

    // ---- Focus resets ---------------------------------------------------------------

    // The runtime's focus on a choice of a menu comes back to its button:
    // through the window's ring-menu panel, or, without one, through the
    // choice itself (a dialog menu's own window).
    void theFocusComesBackToTheChoice_data()
    {
        QTest::addColumn<QString>("ringMenuPosition");
        QTest::addColumn<QString>("menuStyle");
        QTest::newRow("ring menu in the panel") << "right" << "";
        QTest::newRow("dialog menu without panel") << "none" << "dialog";
    }
    void theFocusComesBackToTheChoice()
    {
        QFETCH(QString, ringMenuPosition);
        QFETCH(QString, menuStyle);
        WindowSession session(
            window(1, QStringLiteral("w1"), QString(),
                   QStringLiteral("{Form 2 {} {}}{Menu 20 {{name \"m\"}{text \"Choose\"}{style \"%1\"}{active \"1\"}} {"
                                  "{MenuAction 21 {{name \"query\"}{text \"Query\"}{active \"1\"}} {}}"
                                  "{MenuAction 22 {{name \"add\"}{text \"Add\"}{active \"1\"}} {}}}}")
                       .arg(menuStyle)),
            style(10, QStringLiteral("Window"), {QStringLiteral("ringMenuPosition=") + ringMenuPosition}),
            QStringLiteral("{name \"app\"}{currentWindow \"1\"}{focus \"22\"}"));
        QVERIFY(session.ok);
        QCOMPARE(bool(session.window(1)->getMenuActionFrame()), ringMenuPosition != QLatin1String("none"));
        QWidget* add = nullptr;
        QWidget* query = nullptr;
        QTRY_VERIFY((add = session.node(22)->getMainWidget()) && (query = session.node(21)->getMainWidget()));
        QTRY_VERIFY(add->isVisible());
        QApplication::setActiveWindow(add->window());
        QVERIFY(QTest::qWaitForWindowActive(add->window()));
        // Out of the panel (its current choice stays), or onto another
        // choice of the menu's own window.
        QWidget* elsewhere = session.window(1)->getMenuActionFrame() ? session.widget(1)->centralWidget() : query;
        elsewhere->setFocusPolicy(Qt::StrongFocus);
        elsewhere->setFocus();
        QTRY_VERIFY(elsewhere->hasFocus());
        // At once: the dialog menu's window gives its choice the focus later
        // on its own.
        session.window(1)->resetCurrentFocus();
        QVERIFY(add->hasFocus());
    }

    // A menu opened over a window while a box of the queue is open stands
    // over the box.
    void aMenuStandsOverTheOpenBox()
    {
        WindowSession session(window(1, QStringLiteral("w1"), QString(), QStringLiteral("{Form 2 {} {}}")));
        QVERIFY(session.ok);
        QCOMPARE(session.window(1)->getTopLevelWidget(), static_cast<QWidget*>(session.widget(1)));
        QByteArray const scripted = qgetenv("ZEL_MESSAGEBOX_ANSWER");
        qunsetenv("ZEL_MESSAGEBOX_ANSWER");
        MessageBoxManager* boxes = MessageBoxManager::getInstance();
        QuestionBox::setAsker(boxes);
        QWidget* seen = nullptr;
        QWidget* open = nullptr;
        QTimer::singleShot(0, [&] {
            open = boxes->getTopLevelMessageBox(session.widget(1));
            seen = session.window(1)->getTopLevelWidget();
            if (open)
                qobject_cast<QDialog*>(open)->done(QMessageBox::Ok);
        });
        boxes->showMessage(QStringLiteral("t"), QStringLiteral("x"), session.widget(1), QMessageBox::Information);
        QuestionBox::setAsker(nullptr);
        if (!scripted.isNull())
            qputenv("ZEL_MESSAGEBOX_ANSWER", scripted);
        QVERIFY(open);
        QCOMPARE(seen, open);
        QCOMPARE(session.window(1)->getTopLevelWidget(), static_cast<QWidget*>(session.widget(1)));
    }

    // A dialog menu the runtime opens while a box of the queue is open over
    // its window stands in front of the box, a transient of it that the box
    // does not block, without being its child: answering the box leaves the
    // menu window and its buttons to the menu, which the runtime still
    // updates and removes, and gives the menu window back to its own window,
    // above which the window manager keeps it when the user clicks that
    // window. The menu's text is the window's title while the menu lives,
    // never the box's.
    void aDialogMenuOutlivesTheBoxItOpenedOver()
    {
        REQUIRE_PROGRAMS(QStringLiteral("Xvfb"), QStringLiteral("openbox"), QStringLiteral("xdotool"),
                         QStringLiteral("xprop"));
        if (int const code = XSession::runCurrentRowInside(QStringLiteral("TestNWindowWidgets")); code >= 0) {
            QCOMPARE(code, 0);
            return;
        }
        WindowSession session(
            window(1, QStringLiteral("w1"), QStringLiteral("{text \"Orders\"}"), QStringLiteral("{Form 2 {} {}}")));
        QVERIFY(session.ok);
        WMainWindow* windowWidget = session.widget(1);
        QTRY_VERIFY(windowWidget->isVisible());
        windowWidget->resize(600, 400);
        QVERIFY(QTest::qWaitForWindowExposed(windowWidget));
        QByteArray const scripted = qgetenv("ZEL_MESSAGEBOX_ANSWER");
        qunsetenv("ZEL_MESSAGEBOX_ANSWER");
        MessageBoxManager* boxes = MessageBoxManager::getInstance();
        QuestionBox::setAsker(boxes);
        QPointer<QWidget> box;
        QWindow* boxHandle = nullptr;
        QPointer<QWidget> menuWindow;
        QPointer<QWidget> button;
        QString boxTitleAfter;
        QWidget* menuParent = nullptr;
        QWindow* transient = nullptr;
        QTimer::singleShot(0, [&] {
            box = boxes->getTopLevelMessageBox(windowWidget);
            if (!box)
                return;
            boxHandle = box->windowHandle();
            session.parse(QStringLiteral(
                "om 1 {{an 1 Menu 20 {{name \"m\"}{text \"Choose\"}{style \"dialog\"}{active \"1\"}} {"
                "{MenuAction 21 {{name \"query\"}{text \"Query\"}{active \"1\"}} {}}}}}\n"));
            session.view.updateGraphicalView();
            button = session.node(21)->getMainWidget();
            menuWindow = button ? button->window() : nullptr;
            boxTitleAfter = box->windowTitle();
            if (menuWindow && QTest::qWaitForWindowExposed(menuWindow)) {
                menuParent = menuWindow->parentWidget();
                transient = menuWindow->windowHandle()->transientParent();
                // The user picks the choice while the box is still open.
                QTest::mouseClick(menuWindow->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                                  button->mapTo(menuWindow, button->rect().center()));
            }
            qobject_cast<QDialog*>(box.data())->done(QMessageBox::Ok);
        });
        boxes->showMessage(QStringLiteral("Queued"), QStringLiteral("x"), windowWidget, QMessageBox::Information);
        QuestionBox::setAsker(nullptr);
        if (!scripted.isNull())
            qputenv("ZEL_MESSAGEBOX_ANSWER", scripted);
        QVERIFY(boxHandle);
        QVERIFY(menuWindow && button);
        QCOMPARE(boxTitleAfter, QStringLiteral("Queued"));
        QVERIFY(menuParent != box);
        QCOMPARE(transient, boxHandle);
        session.view.getControllerUI()->flush();
        QTRY_VERIFY(session.connection.sent.join(QString()).contains(QLatin1String("{ActionEvent 0{{idRef \"21\"}}{}}")));
        // The queue deletes its box; the menu keeps its window, which is its
        // own window's transient again.
        QTRY_VERIFY(!box);
        QVERIFY2(menuWindow && button, "the menu window went with the box");
        QTRY_COMPARE(menuWindow->windowHandle()->transientParent(), windowWidget->windowHandle());
        QTRY_COMPARE(transientFor(menuWindow->winId()), windowWidget->winId());
        // A click on the window, beside the menu, raises the window; the menu
        // stays above it.
        QRect const menuFrame = menuWindow->frameGeometry();
        QRect const windowFrame = windowWidget->frameGeometry();
        QPoint click = windowWidget->mapToGlobal(QPoint(5, windowWidget->height() - 5));
        if (menuFrame.contains(click))
            click = windowWidget->mapToGlobal(QPoint(windowWidget->width() - 5, windowWidget->height() - 5));
        QVERIFY2(windowFrame.contains(click) && !menuFrame.contains(click), "no place to click beside the menu");
        XSession::xdotool({QStringLiteral("mousemove"), QString::number(click.x()), QString::number(click.y()),
                           QStringLiteral("click"), QStringLiteral("1")});
        QTRY_VERIFY(windowWidget->isActiveWindow());
        QList<WId> const stacking = clientStacking();
        QVERIFY2(stacking.contains(menuWindow->winId()) && stacking.contains(windowWidget->winId()),
                 qPrintable(XSession::tool(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")})));
        QVERIFY(stacking.indexOf(menuWindow->winId()) > stacking.indexOf(windowWidget->winId()));

        QCOMPARE(windowWidget->windowTitle(), QStringLiteral("Choose"));
        QVERIFY(session.parse(QStringLiteral("om 2 {{un 20 {{text \"Pick\"}}}}\n")));
        session.view.updateGraphicalView();
        QCOMPARE(menuWindow->windowTitle(), QStringLiteral("Pick"));
        QCOMPARE(windowWidget->windowTitle(), QStringLiteral("Pick"));
        QVERIFY(session.parse(QStringLiteral("om 3 {{rn 20}}\n")));
        session.view.updateGraphicalView();
        QTRY_VERIFY(!menuWindow);
        QVERIFY(!button);
        QCOMPARE(windowWidget->windowTitle(), QStringLiteral("Orders"));
    }

    // Should anything but the menu delete its window, the menu and its
    // choices forget what went with it: the runtime's update and removal
    // touch nothing of it.
    void aDialogMenuForgetsAWindowDeletedUnderIt()
    {
        WindowSession session(window(
            1, QStringLiteral("w1"), QStringLiteral("{text \"Orders\"}"),
            QStringLiteral("{Form 2 {} {}}{Menu 20 {{name \"m\"}{text \"Choose\"}{style \"dialog\"}{active \"1\"}} {"
                           "{MenuAction 21 {{name \"query\"}{text \"Query\"}{active \"1\"}} {}}}}")));
        QVERIFY(session.ok);
        QWidget* button = nullptr;
        QTRY_VERIFY((button = session.node(21)->getMainWidget()));
        delete button->window();
        QVERIFY(!session.node(20)->getMainWidget());
        QVERIFY(!session.node(21)->getMainWidget());
        QVERIFY(session.parse(QStringLiteral("om 1 {{un 20 {{text \"Pick\"}{comment \"c\"}{active \"0\"}}}}\n")));
        session.view.updateGraphicalView();
        QVERIFY(session.parse(QStringLiteral("om 2 {{rn 20}}\n")));
        session.view.updateGraphicalView();
        QVERIFY(!session.node(20));
    }

    // "previous" opens the window where the window current before it is.
    void placedOverThePreviousWindow()
    {
        WindowSession session(window(1, QStringLiteral("w1"), QString(), QStringLiteral("{Form 2 {} {}}")), QString(),
                              QStringLiteral("{name \"app\"}{currentWindow \"1\"}"));
        QTRY_VERIFY(session.widget(1)->isVisible());
        session.widget(1)->move(140, 90);
        QVERIFY(session.parse(QStringLiteral("om 1 {{an 0 StyleList 2 {} {%1}}{an 0 Window 3 {{name \"w2\"}"
                                             "{style \"follow\"}} {{Form 4 {} {}}}}{un 0 {{currentWindow \"3\"}}}}\n")
                                  .arg(style(10, QStringLiteral("Window.follow"), {QStringLiteral("position=previous")}))));
        session.view.updateGraphicalView();
        QTRY_VERIFY(session.widget(3)->isVisible());
        QTRY_COMPARE(session.widget(3)->pos(), QPoint(140, 90));
    }
};

ZEL_TEST(TestNWindowWidgets);

// Maximizing is the window system's: run on the private X server by
// TestNWindowOnX11 (the offscreen platform does not keep the state).
class TestNWindowMaximized : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("runs on the private X server");
    }

    // A window asked maximized is maximized once its main window is done
    // with its geometry.
    void maximizedAfterTheGeometryWork()
    {
        WindowSession session(window(1, QStringLiteral("w1"), QStringLiteral("{style \"big\"}"),
                                     QStringLiteral("{Form 2 {} {}}")),
                              style(10, QStringLiteral("Window.big"), {QStringLiteral("windowState=maximized")}));
        QVERIFY(session.widget(1)->isMaximizedPending());
        QTRY_VERIFY(session.widget(1)->isMaximized());
    }
};

ZEL_TEST_CHILD(TestNWindowMaximized);

// The same windows on an X server of the test's own with a window manager,
// which has the last word on placement, activation and maximizing.
class TestNWindowOnX11 : public QObject {
    Q_OBJECT
private slots:
    void underAWindowManager()
    {
        REQUIRE_PROGRAMS(QStringLiteral("openbox"));
        PrivateDisplay display;
        REQUIRE_DISPLAY(display);
        QProcess manager;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), display.name());
        manager.setProcessEnvironment(environment);
        manager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        QVERIFY(manager.waitForStarted());
        QTest::qWait(500);

        QProcess windows;
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        windows.setProcessEnvironment(environment);
        windows.setProcessChannelMode(QProcess::MergedChannels);
        windows.start(QCoreApplication::applicationFilePath(), {QStringLiteral("-only"), QStringLiteral("TestNWindowMaximized")});
        QVERIFY(windows.waitForFinished(120000));
        QByteArray const output = windows.readAll();
        manager.kill();
        manager.waitForFinished(3000);
        if (windows.exitCode() != 0)
            qWarning().noquote() << output;
        QCOMPARE(windows.exitCode(), 0);
    }
};

ZEL_TEST(TestNWindowOnX11);

} // namespace nwindowwidgets

#include "tst_nwindowwidgets.moc"
