// The form on the window: names, kinds, texts, placements and icons of the
// frame and the shortcuts, connections and terminals pages, and the focus
// chain of the whole form.
#include "exe-monitor/window/zel.h"
#include "tests/common/testrunner.h"
#include "tests/exe-monitor/window/windowfixture.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QPointer>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>

namespace zelform {

// Each test function, and each data row, works on a window of its own, so switching a mode in one
// can't affect the form seen by another. The two helpers turn the form into plain values to
// compare: placement() gives a layout and an index, nextFocusable() gives the next stop of the Tab
// key.
class TestZELForm : public QObject {
    Q_OBJECT

    WindowEnvironment m_Environment;
    // Becomes null when cleanup() deletes the window, so no stale pointer is left for the next
    // test.
    QPointer<ZEL> m_Window;

    // The layout of the window's tree that holds the widget or layout, and
    // its position there.
    QPair<QLayout*, int> placement(QObject* item) const
    {
        // findChildren() searches the whole tree, so layouts nested in other layouts and those
        // inside the pages are found as well as the outer one.
        const QList<QLayout*> layouts = m_Window->centralWidget()->findChildren<QLayout*>();
        for (QLayout* layout : layouts) {
            // The index counts each entry of the layout, spacers included. In the bottom row a
            // spacer has index 0, so the Start button after it is at 1.
            for (int i = 0; i < layout->count(); ++i) {
                QLayoutItem* entry = layout->itemAt(i);
                // An entry holds a widget, a nested layout or a spacer, and the accessors that
                // don't fit return null. A null item would therefore match the first entry of any
                // kind, so the caller must check it beforehand.
                if (entry->widget() == item || entry->layout() == item)
                    return {layout, i};
            }
        }
        // An object in no layout gives a null layout and -1; objectsArePlaced() checks the layout
        // before it asks for its name.
        return {nullptr, -1};
    }

    // Whether the widget is a part that Qt made for a widget of the form to
    // take the focus in its place (a tab widget's tab bar, a spin box's line
    // edit) or inside such a part (the tab bar's scroll buttons). Qt names
    // its parts "qt_..."; the tab widget's page stack is one too, but takes
    // no focus.
    static bool isPartOfAnother(QWidget* widget)
    {
        // The climb starts at the widget itself, so it catches the tab bar as well as the scroll
        // buttons inside it.
        for (QWidget* w = widget; w; w = w->parentWidget()) {
            // Both conditions must hold for the same ancestor. The fields of the options tabs also
            // lie under a "qt_" widget, the page stack, and a test of the name alone would drop
            // them all from the chain.
            if (w->objectName().startsWith(QLatin1String("qt_")) && (w->focusPolicy() & Qt::TabFocus))
                return true;
        }
        return false;
    }

    // The next widget of the form in the focus chain that takes the focus
    // by Tab.
    static QWidget* nextFocusable(QWidget* widget)
    {
        // The loop steps forward before it tests, so it doesn't stop at the widget it started
        // from. Qt's focus chain is a ring, so the search ends as long as one widget qualifies.
        // Policies combine several bits, hence the test of the Tab bit alone. Visibility isn't
        // considered, so widgets on pages that aren't in front count too.
        do
            widget = widget->nextInFocusChain();
        while (!(widget->focusPolicy() & Qt::TabFocus) || isPartOfAnother(widget));
        return widget;
    }

private slots:
    // Qt Test runs this before, and cleanup() after, each test function and each data row.
    void init() { m_Window = new ZEL; }
    void cleanup() { delete m_Window; }

    void windowKeepsAGivenNameElseIsCalledZEL()
    {
        // The ZEL window was given no name here, so it must carry the form's own.
        QCOMPARE(m_Window->objectName(), QStringLiteral("ZEL"));
        QCOMPARE(m_Window->iconSize(), QSize(48, 48));
        // A plain main window is filled by the form class directly, without the ZEL class around
        // it. The checks below thus show what the form itself sets: the size, the window icon,
        // page 0 in front and the Shortcuts button not yet checked.
        QMainWindow named;
        // The name has to be set before setupUi(), which may supply one only where none was given.
        named.setObjectName(QStringLiteral("Mine"));
        Ui_ZEL form;
        form.setupUi(&named);
        QCOMPARE(named.objectName(), QStringLiteral("Mine"));
        QCOMPARE(named.size(), QSize(428, 561));
        // An icon can be non-null and still have nothing to draw when its file is absent, so the
        // drawn pixmap is tested.
        QVERIFY(!named.windowIcon().pixmap(64).isNull());
        QCOMPARE(form.m_PageStackedWidget->currentIndex(), 0);
        QVERIFY(!form.m_ShortcutsPushButton->isChecked());
    }

    // name -> class, text, tool tip, status tip, accessible name, accessible description
    void widgetsCarryTheirTexts_data()
    {
        // The name serves both as the row's label and as the object name to look up, so a failure
        // report names the widget. The six strings must stay in the order in which the test builds
        // its actual list.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("expected");
        auto row = [](const char* name, const QStringList& expected) { QTest::newRow(name) << name << expected; };
        // The page buttons show just an icon, so their text is empty and the tool tip and
        // accessible name have to say what they open.
        row("m_ShortcutsPushButton", {"QPushButton", "", "Shortcuts", "Show Shortcuts page", "Shortcuts", "Show Shortcuts page"});
        row("m_ConnectionsPushButton", {"QPushButton", "", "Connections", "Show Connections page", "Connections", "Show Connections page"});
        row("m_TerminalsPushButton", {"QPushButton", "", "Terminals", "Show Terminals page", "Terminals", "Show Terminals page"});
        row("m_OptionsPushButton", {"QPushButton", "", "Options", "Show Options page", "Options", "Show Options page"});
        row("m_DebugPushButton", {"QPushButton", "", "Debug", "Show Debug Page", "Debug", "Show Debug Page"});
        // The ampersand marks the shortcut key in the button's text. Tool tips and accessible
        // names are plain text and go without it.
        row("m_StartPushButton", {"QPushButton", "&Start !", "Start !", "Start selected shortcut", "Start", "Start selected shortcut"});
        row("m_AboutPushButton", {"QPushButton", "&About...", "About...", "Show the About box", "About", "Show the About box"});
        row("m_QuitPushButton", {"QPushButton", "&Quit", "Quit", "Quit the Solmar Desktop Client", "Quit", "Quit the Solmar Desktop Client"});
        // Pages and tables aren't buttons, so their second string is empty; what identifies them
        // to assistive tools is the accessible name and description.
        row("m_ShortcutsPage", {"QWidget", "", "", "", "Shortcut", "Shortcut page"});
        row("m_ShortcutsTableView", {"QTableView", "", "", "", "Shortcut", "Displays the available shortcuts"});
        row("m_ShortcutsNewPushButton", {"QPushButton", "&New...", "New...", "New shortcut", "New", "New shortcut"});
        row("m_ShortcutsDeletePushButton", {"QPushButton", "&Delete", "Delete", "Delete selected shortcut", "Delete", "Delete selected shortcut"});
        row("m_ShortcutsEditPushButton", {"QPushButton", "&Edit...", "Edit...", "Edit selected shortcut", "Edit", "Edit selected shortcut"});
        row("m_ShortcutsDuplicatePushButton", {"QPushButton", "D&uplicate...", "Duplicate...", "Duplicate selected shortcut", "Duplicate", "Duplicate selected shortcut"});
        // These texts equal those of m_StartPushButton in the bottom row; the two buttons differ
        // in name and place.
        row("m_AdminStartPushButton", {"QPushButton", "&Start !", "Start !", "Start selected shortcut", "Start", "Start selected shortcut"});
        row("m_ConnectionsPage", {"QWidget", "", "", "", "Connections", "Connections page"});
        row("m_ConnectionsTableView", {"QTableView", "", "", "", "Connection list", "Displays the available connections"});
        row("m_ConnectionsSwitchPushButton", {"QPushButton", "&Switch", "Switch", "Switch to selected connection", "Switch", "Switch to selected connection"});
        row("m_ConnectionsClosePushButton", {"QPushButton", "Cl&ose", "Close", "Close selected connection", "Close", "Close selected connection"});
        row("m_ConnectionsCloseAllPushButton", {"QPushButton", "Close &All", "Close All", "Close all connections", "Close all", "Close all connections"});
        row("m_TerminalsPage", {"QWidget", "", "", "", "Terminals", "Terminals page"});
        row("m_TerminalsTableView", {"QTableView", "", "", "", "Terminal list", "Displays the available terminals"});
        row("m_TerminalsClosePushButton", {"QPushButton", "Cl&ose", "Close", "Close selected terminal", "Close", "Close selected terminal"});
        // The terminals page's button says "connections", as it always has.
        row("m_TerminalsCloseAllPushButton", {"QPushButton", "Close &All", "Close All", "Close all connections", "Close all", "Close all connections"});
    }

    void widgetsCarryTheirTexts()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, expected);
        auto* widget = m_Window->findChild<QWidget*>(name);
        // Stops at a name that finds nothing, with that name in the message, before the null
        // pointer would be used below.
        QVERIFY2(widget, qPrintable(name));
        // The cast gives null for pages and tables, and their text then counts as empty. This lets
        // one test cover all kinds of widgets.
        auto* button = qobject_cast<QAbstractButton*>(widget);
        // className() gives the exact class, so a subclass in place of a QPushButton would fail
        // even though it works as one. Comparing the whole list checks all six values at once.
        const QStringList actual = {QString::fromLatin1(widget->metaObject()->className()),
                                    button ? button->text() : QString(),
                                    widget->toolTip(),
                                    widget->statusTip(),
                                    widget->accessibleName(),
                                    widget->accessibleDescription()};
        QCOMPARE(actual, expected);
    }

    // object -> the layout that holds it and its position there
    void objectsArePlaced_data()
    {
        // The position is the index that placement() returns, so spacers take a number too. For
        // the grid layout it is the order in which the entries were added, not a row or column.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("layout");
        QTest::addColumn<int>("position");
        auto row = [](const char* name, const char* layout, int position) {
            QTest::newRow(name) << name << layout << position;
        };
        // The capital M of M_CommandLayout is part of its real name, and the lookup of object
        // names is case-sensitive.
        row("m_HeaderLayout", "gridLayout", 0);
        row("m_PageGroupBox", "gridLayout", 1);
        row("M_CommandLayout", "gridLayout", 2);
        row("m_ShortcutsPushButton", "m_HeaderLayout", 0);
        row("m_DebugPushButton", "m_HeaderLayout", 4);
        row("m_PageStackedWidget", "vboxLayout", 0);
        // The gaps at 0, 2 and 4 are spacers, which bottomRowCentresStartAndFramesQuit() checks.
        row("m_StartPushButton", "M_CommandLayout", 1);
        row("m_AboutPushButton", "M_CommandLayout", 3);
        row("m_QuitPushButton", "M_CommandLayout", 5);
        row("m_ShortcutsTableView", "hboxLayout", 0);
        row("m_ShortcutCommandLayout", "hboxLayout", 1);
        row("m_ShortcutsDuplicatePushButton", "m_ShortcutCommandLayout", 3);
        row("m_AdminStartPushButton", "m_ShortcutCommandLayout", 5);
        row("m_ConnectionsTableView", "hboxLayout1", 0);
        row("m_ConnectionsCloseAllPushButton", "m_ConnectionCommandLayout", 2);
        row("m_TerminalsTableView", "hboxLayout2", 0);
        row("m_TerminalsHidePushButton", "m_TerminalsCommandLayout", 0);
    }

    void objectsArePlaced()
    {
        QFETCH(QString, name);
        QFETCH(QString, layout);
        QFETCH(int, position);
        // The editing buttons are in the page only in administration mode.
        m_Window->setAdminMode(true);
        // The lookup asks for any QObject because the names belong to layouts as well as widgets.
        QObject* item = m_Window->findChild<QObject*>(name);
        QVERIFY2(item, qPrintable(name));
        const QPair<QLayout*, int> actual = placement(item);
        // An object can exist in the window without being in a layout; this tells that case apart
        // from a wrong layout or position.
        QVERIFY2(actual.first, qPrintable(name));
        QCOMPARE(actual.first->objectName(), layout);
        QCOMPARE(actual.second, position);
        m_Window->setAdminMode(false);
    }

    void bottomRowCentresStartAndFramesQuit()
    {
        // The row alternates spacer and button: Start at 1, About at 3, Quit at 5. Start is
        // centred by the expanding spacers at 0 and 2, and Quit has a fixed gap of 24 pixels on
        // each side from those at 4 and 6.
        QLayout* row = m_Window->M_CommandLayout;
        const QList<QPair<int, QSize>> spacers = {{0, {0, 13}}, {2, {0, 13}}, {4, {24, 0}}, {6, {24, 0}}};
        for (const auto& expected : spacers) {
            // spacerItem() returns null for a widget or a nested layout, so the next check also
            // proves that this index holds a spacer. itemAt() returns null past the end, so the
            // row must have at least seven entries.
            QSpacerItem* spacer = row->itemAt(expected.first)->spacerItem();
            QVERIFY(spacer);
            QCOMPARE(spacer->sizeHint(), expected.second);
            // Index 2 is below 4 and must expand; index 4 isn't and must be fixed.
            QCOMPARE(spacer->sizePolicy().horizontalPolicy(),
                     expected.first < 4 ? QSizePolicy::Expanding : QSizePolicy::Fixed);
        }
        // This layout holds the page stack, which without margins fills the group box to its
        // edges.
        QCOMPARE(m_Window->vboxLayout->contentsMargins(), QMargins(0, 0, 0, 0));
    }

    void pageButtonsAreFlatCheckableAndExclusive()
    {
        for (QPushButton* button : {m_Window->m_ShortcutsPushButton, m_Window->m_ConnectionsPushButton,
                                    m_Window->m_TerminalsPushButton, m_Window->m_OptionsPushButton,
                                    m_Window->m_DebugPushButton}) {
            QVERIFY(button->isCheckable());
            // Auto-exclusive buttons with the same parent behave like radio buttons: checking one
            // unchecks the others. That needs checkable buttons, hence the check before it.
            QVERIFY(button->autoExclusive());
            QVERIFY(button->isFlat());
            QCOMPARE(button->iconSize(), QSize(48, 48));
            // Asking for the pixmap and not just the icon catches a resource path that leads
            // nowhere, since such an icon needn't be null.
            QVERIFY2(!button->icon().pixmap(48).isNull(), qPrintable(button->objectName()));
        }
    }

    // Every icon of the form comes from a resource that is there.
    void commandButtonsShowTheirIcons()
    {
        for (QPushButton* button : m_Window->findChildren<QPushButton*>()) {
            // The icon size picks out the command buttons. Those of the page row have 48 by 48 and
            // are skipped, as is any button without the 24-pixel look.
            if (button->iconSize() != QSize(24, 24))
                continue;
            QVERIFY2(button->isFlat(), qPrintable(button->objectName()));
            QVERIFY2(!button->icon().pixmap(24).isNull(), qPrintable(button->objectName()));
        }
    }

    void tablesAreSetForSelectionNotEditing()
    {
        for (QTableView* table : {m_Window->m_ShortcutsTableView, m_Window->m_ConnectionsTableView,
                                  m_Window->m_TerminalsTableView}) {
            // With this policy the view shows no menu itself but emits
            // customContextMenuRequested(), which leaves the menu to the window.
            QCOMPARE(table->contextMenuPolicy(), Qt::CustomContextMenu);
            QCOMPARE(table->editTriggers(), QAbstractItemView::NoEditTriggers);
            // With cell navigation on, Tab would move from cell to cell and not leave the table
            // for the next widget of the form.
            QVERIFY(!table->tabKeyNavigation());
            QVERIFY(table->alternatingRowColors());
            QCOMPARE(table->selectionBehavior(), QAbstractItemView::SelectRows);
            QVERIFY(!table->showGrid());
            QVERIFY(table->isSortingEnabled());
            // The comparison is itself the expected value: true for the shortcuts table and false
            // for the other two, so dropping is limited to shortcuts.
            QCOMPARE(table->acceptDrops(), table == m_Window->m_ShortcutsTableView);
        }
    }

    // Tab goes through every widget that takes the focus, in the order of
    // creation: the page buttons, pages 0 to 4 (the options tabs, then
    // Apply and Restore, then the debug page), the bottom row last, and
    // from there back to the first page button.
    void focusChainFollowsCreation()
    {
        // The list covers every options tab, including those not in front. A widget added to the
        // form has to be entered here at the place where it is created, or the comparison fails.
        const QStringList expected = {
            "m_ShortcutsPushButton", "m_ConnectionsPushButton", "m_TerminalsPushButton", "m_OptionsPushButton",
            "m_DebugPushButton", "m_ShortcutsTableView", "m_ShortcutsNewPushButton", "m_ShortcutsDeletePushButton",
            "m_ShortcutsEditPushButton", "m_ShortcutsDuplicatePushButton", "m_AdminStartPushButton",
            "m_ConnectionsTableView", "m_ConnectionsSwitchPushButton", "m_ConnectionsClosePushButton",
            "m_ConnectionsCloseAllPushButton", "m_TerminalsTableView", "m_TerminalsHidePushButton",
            "m_TerminalsClosePushButton", "m_TerminalsCloseAllPushButton", "m_OptionsTabWidget", "m_ImagesLineEdit",
            "m_ImagesBrowsePushButton", "m_IconLineEdit", "m_IconBrowsePushButton", "m_DefaultFontCheckBox",
            "m_DefaultFontLineEdit", "m_DefaultFontChoosePushButton", "m_DefaultFontRestorePushButton",
            "m_MonospaceFontCheckBox", "m_MonospaceFontLineEdit", "m_MonospaceFontChoosePushButton",
            "m_MonospaceFontRestorePushButton", "m_CacheClearPushButton", "m_CacheUseCheckBox", "m_CacheLimitSpinBox",
            "m_WebComponentCacheClearPushButton", "m_SettingsClearPushButton", "m_SettingsDisableCheckBox",
            "m_SettingsReadOnlyCheckBox", "m_DialogsButtonsComboBox", "m_MonitorButtonsComboBox",
            "m_ProxyDirectRadioButton", "m_ProxySystemRadioButton", "m_ProxyURLRadioButton", "m_ProxyURLLineEdit",
            "m_ProxyBypassCheckBox", "m_HTTPRetriesCheckBox", "m_HTTPRetriesLineEdit", "m_PingCheckBox",
            "m_PingSpinBox", "m_DisplayTrayNotificationsCheckBox", "m_SecuritySlider", "m_PasswordsClearPushButton",
            "m_ReportPrinterAlwaysRadioButton", "m_ReportPrinterUseRadioButton", "m_ReportPrinterUseLineEdit",
            "m_ReportPrinterChoosePushButton", "m_ReportPrinterOnceRadioButton", "m_ReportPrinterDefaultRadioButton",
            "m_ReportFontAlwaysRadioButton", "m_ReportFontUseRadioButton", "m_ReportFontUseLineEdit",
            "m_ReportFontChoosePushButton", "m_ReportFontDefaultRadioButton", "m_ReportFontOnceRadioButton",
            "m_OptionsApplyPushButton", "m_OptionsRestorePushButton", "m_LoggingLineEdit", "m_LoggingNewPushButton",
            "m_LoggingOpenPushButton", "m_LoggingPlayPushButton", "m_LoggingPausePushButton",
            "m_LoggingRecordPushButton", "m_LoggingStopPushButton", "m_ConsoleShowPushButton",
            "m_ConsoleErrorsCheckBox", "m_ConsoleNetworkThreadsCheckBox", "m_ConsoleJUVCheckBox",
            "m_ConsoleHTTPCheckBox", "m_ConsoleShortcutsCheckBox", "m_ConsoleWebContainerCheckBox",
            "m_ConsoleFileTransferCheckBox", "m_ConsoleLevelSlider", "m_WebComponentDebuggerCheckBox",
            "m_StartPushButton", "m_AboutPushButton", "m_QuitPushButton"};
        QStringList chain;
        QWidget* widget = m_Window->m_ShortcutsPushButton;
        // The name is added before the step, so the chain begins with the first page button and
        // doesn't repeat it when the ring closes. The size limit ends a chain that never returns
        // to the start: it stops one name beyond the expected length, which is enough for the
        // comparison to fail and show the extra name.
        do {
            chain.append(widget->objectName());
            widget = nextFocusable(widget);
        } while (widget != m_Window->m_ShortcutsPushButton && chain.size() <= expected.size());
        QCOMPARE(chain, expected);
    }
};

ZEL_TEST(TestZELForm);

} // namespace zelform

#include "tst_zelform.moc"
