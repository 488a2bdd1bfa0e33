// The window's properties as test automation reads and writes them by name,
// the text of a table model, and the tie-breaking sort proxies.
#include "exe-monitor/config/shortcut.h"
#include "exe-monitor/monitor/connectionsmodel.h"
#include "exe-monitor/monitor/monitor.h"
#include "exe-monitor/monitor/shortcutsmodel.h"
#include "exe-monitor/window/sortproxies.h"
#include "exe-monitor/window/zel.h"
#include "tests/common/testrunner.h"
#include "tests/exe-monitor/window/windowfixture.h"

#include <QPointer>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

namespace zelproperties {

// Passing nullptr as the shortcut to replace appends a new one instead of exchanging an existing
// one. The model belongs to the monitor singleton, so the shortcut shows up in every window built
// on it, and it stays until cleanup() resets the list. The pointer is handed over here and not
// deleted by the tests.
void addShortcut(Shortcut::Type type, const QString& name)
{
    Shortcut* shortcut = Shortcut::create(type);
    shortcut->setName(name);
    Monitor::getInstance()->getShortcutsModel()->replaceShortcut(nullptr, shortcut);
}

// The display texts of a column, top to bottom.
QStringList column(const QAbstractItemModel* model, int column)
{
    QStringList texts;
    for (int row = 0; row < model->rowCount(); ++row)
        texts.append(model->index(row, column).data().toString());
    return texts;
}

// A table whose rows are "a|b|c" texts, with headers.
class TextTable : public QStandardItemModel {
public:
    TextTable(const QStringList& headers, const QStringList& rows)
    {
        setHorizontalHeaderLabels(headers);
        setColumnCount(headers.size());
        for (const QString& row : rows) {
            QList<QStandardItem*> items;
            // Empty parts are kept by split, so "x||z" becomes three items with an empty one in
            // the middle and the columns after it stay aligned. appendRow then takes ownership of
            // the items.
            for (const QString& cell : row.split(QLatin1Char('|')))
                items.append(new QStandardItem(cell));
            appendRow(items);
        }
    }
};

// printTableModel takes a table model.
class TableOf : public QAbstractTableModel {
public:
    // TextTable is a QStandardItemModel, which is no QAbstractTableModel, hence this wrapper. The
    // source is borrowed, not owned, and must outlive the wrapper. Its change signals are not
    // forwarded, so this suits one-off reads and not a live view.
    explicit TableOf(QAbstractItemModel* model) : m_Model(model) {}
    int rowCount(const QModelIndex& = QModelIndex()) const override { return m_Model->rowCount(); }
    int columnCount(const QModelIndex& = QModelIndex()) const override { return m_Model->columnCount(); }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // The incoming index belongs to this wrapper, and a model must only be given its own
        // indexes, so the cell is looked up again in the source by row and column.
        return m_Model->index(index.row(), index.column()).data(role);
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        return m_Model->headerData(section, orientation, role);
    }

private:
    QAbstractItemModel* m_Model;
};

// Each test, and each data row, gets a fresh window, but the monitor behind it is one singleton
// for the whole run. Whatever a test changes in the monitor, it has to put back itself, apart from
// the shortcuts, which cleanup() handles.
class TestZELProperties : public QObject {
    Q_OBJECT

    WindowEnvironment m_Environment;
    // A guarded pointer turns null when the window is destroyed, so the delete in cleanup() stays
    // harmless even if a test has already got rid of the window.
    QPointer<ZEL> m_Window;

private slots:
    void init() { m_Window = new ZEL; }
    void cleanup()
    {
        delete m_Window;
        // The list outlives the window. Without this reset, rows added by addShortcut would still
        // be there for a later test that compares the whole text of the "shortcuts" property.
        Monitor::getInstance()->getShortcutsModel()->clearShortcuts();
        Monitor::getInstance()->getShortcutsModel()->loadShortcuts();
    }

    // property, written value, read value
    void writtenPropertiesReadBack_data()
    {
        QTest::addColumn<QString>("name");
        // QVariant columns let text, number and boolean properties share one test body.
        QTest::addColumn<QVariant>("written");
        QTest::addColumn<QVariant>("read");
        QTest::newRow("srvUrl") << "srvUrl" << QVariant("http://server:8080/app") << QVariant("http://server:8080/app");
        QTest::newRow("pictureUrl") << "pictureUrl" << QVariant("http://pictures/") << QVariant("http://pictures/");
        QTest::newRow("proxyMode") << "proxyMode" << QVariant("url") << QVariant("url");
        QTest::newRow("PKCS12ClientCertificate") << "PKCS12ClientCertificate" << QVariant("/tmp/me.p12") << QVariant("/tmp/me.p12");
        QTest::newRow("KerberosREALM") << "KerberosREALM" << QVariant("EXAMPLE.ORG") << QVariant("EXAMPLE.ORG");
        QTest::newRow("forcedUserName") << "forcedUserName" << QVariant("alice") << QVariant("alice");
        QTest::newRow("PingTimeOut") << "PingTimeOut" << QVariant(45) << QVariant(45);
        QTest::newRow("proxy without scheme") << "proxy" << QVariant("cache:3128") << QVariant("http://cache:3128");
        QTest::newRow("proxy with https") << "proxy" << QVariant("https://cache:3128") << QVariant("https://cache:3128");
        QTest::newRow("proxy with a capital scheme") << "proxy" << QVariant("HTTP://cache") << QVariant("http://HTTP://cache");
        QTest::newRow("debug") << "debug" << QVariant(true) << QVariant(true);
        QTest::newRow("admin") << "admin" << QVariant(true) << QVariant(true);
    }

    void writtenPropertiesReadBack()
    {
        QFETCH(QString, name);
        QFETCH(QVariant, written);
        QFETCH(QVariant, read);
        // setProperty returns true only for a declared, writable property. A misspelt name would
        // merely create a dynamic property on this one object and return false, so the check also
        // guards the names in the table.
        QVERIFY(m_Window->setProperty(qPrintable(name), written));
        QCOMPARE(m_Window->property(qPrintable(name)), read);
        // The monitor holds the value: another window reads the same.
        ZEL other;
        QCOMPARE(other.property(qPrintable(name)), read);
        // Both flags live beyond this window, so they are switched off after every row, whichever
        // property the row wrote. A failing check above returns early and skips this, so later
        // failures may only be a consequence of the first. The other written values are not
        // restored.
        m_Window->setProperty("debug", false);
        m_Window->setProperty("admin", false);
    }

    void pingTimeOutWinsOverTheConfiguration()
    {
        m_Window->setProperty("PingTimeOut", 33);
        // Reloading the configuration must not replace a value that was set through the property:
        // 33 is still read afterwards.
        Monitor::getInstance()->loadConfigurationAndSettings();
        QCOMPARE(m_Window->property("PingTimeOut").toInt(), 33);
    }

    void readOnlyPropertiesRefuseWrites()
    {
        // For a declared property without a setter, setProperty returns false. The name is passed
        // as the failure message, since the loop would otherwise not tell which property accepted
        // the write.
        for (const char* name : {"applicationCount", "zelCount", "shortcuts", "VMConnections", "terminalConnections"})
            QVERIFY2(!m_Window->setProperty(name, 3), name);
        // The count is that of the one window made by init(), so the refused 3 has left no trace.
        QCOMPARE(m_Window->property("zelCount").toInt(), 1);
    }

    // monitor's mode -> text read
    void listeningModeReads_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << "NONE";
        QTest::newRow("1") << 1 << "ANY";
        QTest::newRow("2") << 2 << "LOCALHOST";
        QTest::newRow("3") << 3 << "AUTO";
        // A mode outside 0 to 3 is read as "AUTO", the same text as mode 3.
        QTest::newRow("outside") << 7 << "AUTO";
    }

    void listeningModeReads()
    {
        QFETCH(int, mode);
        QFETCH(QString, text);
        Monitor::getInstance()->setListeningMode(mode);
        QCOMPARE(m_Window->property("listeningMode").toString(), text);
        // The mode is kept by the shared monitor, so it goes back to AUTO for the tests that
        // follow.
        Monitor::getInstance()->setListeningMode(Monitor::AUTO);
    }

    void listeningModeWrittenWithoutServerOnlyStoresIt()
    {
        Monitor* monitor = Monitor::getInstance();
        QVERIFY(!monitor->isListening());
        // The text is given in lower case although reading yields "LOCALHOST", so this also covers
        // writing without regard to that spelling.
        m_Window->setProperty("listeningMode", QStringLiteral("localhost"));
        // QCOMPARE needs both sides to have the same type, hence the cast of the enumerator to
        // int.
        QCOMPARE(monitor->getListeningMode(), int(Monitor::LOCALHOST));
        QVERIFY(!monitor->isListening());
        monitor->setListeningMode(Monitor::AUTO);
    }

    void debugWrittenTwiceSignalsOnce()
    {
        // The spy has to be connected before the first write. Of the two equal writes only the
        // first changes the value, so exactly one signal is expected.
        QSignalSpy changed(Monitor::getInstance(), &Monitor::debugChanged);
        QPointer<ZEL> second = new ZEL;
        m_Window->setProperty("debug", true);
        m_Window->setProperty("debug", true);
        QCOMPARE(changed.count(), 1);
        // The property was written on the other window, so the button here follows the monitor's
        // state. isHidden() is used because neither window is ever shown: isVisible() would be
        // false for the button in both states.
        QVERIFY(!second->m_DebugPushButton->isHidden());
        m_Window->setProperty("debug", false);
        QVERIFY(second->m_DebugPushButton->isHidden());
        delete second;
    }

    // Rows come in the model's order, whatever the user sorted.
    void listsAreTheModelsInTheirOwnOrder()
    {
        // With no shortcuts the text is the header line alone, without a line break after it. This
        // relies on the configuration providing none.
        QCOMPARE(m_Window->property("shortcuts").toString(), QStringLiteral("Name|Type"));
        addShortcut(Shortcut::Local, QStringLiteral("Zeta"));
        addShortcut(Shortcut::HTTP, QStringLiteral("Alpha"));
        // Sorting affects only the model the view displays, which gives Alpha, Zeta. The property
        // still lists Zeta before Alpha, the order in which they were added.
        m_Window->m_ShortcutsTableView->sortByColumn(0, Qt::AscendingOrder);
        QCOMPARE(column(m_Window->m_ShortcutsTableView->model(), 0), QStringList({"Alpha", "Zeta"}));
        QCOMPARE(m_Window->property("shortcuts").toString(),
                 QStringLiteral("Name|Type\nZeta|%1\nAlpha|%2")
                     .arg(Shortcut::typeToString(Shortcut::Local), Shortcut::typeToString(Shortcut::HTTP)));

        Monitor::getInstance()->addConnection(42, QStringLiteral("Orders"), QStringLiteral("GUI"));
        const QStringList lines = m_Window->property("VMConnections").toString().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.at(0), QStringLiteral("Name|Id|Type|Date"));
        // The last column is a date that differs on each run, so only the start of the line is
        // compared.
        QVERIFY2(lines.at(1).startsWith(QLatin1String("Orders|42|GUI|")), qPrintable(lines.at(1)));
        QCOMPARE(m_Window->property("applicationCount").toInt(), 1);
        // The connection is in the shared monitor, where it would raise applicationCount for later
        // tests.
        Monitor::getInstance()->getConnectionsModel()->removeConnection(42);
        QCOMPARE(m_Window->property("terminalConnections").toString(), QStringLiteral("Name|Id|Date"));
    }

    // headers, rows -> text
    void tableModelText_data()
    {
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("text");
        QTest::newRow("no rows") << QStringList({"Name", "Type"}) << QStringList() << "Name|Type";
        QTest::newRow("no columns") << QStringList() << QStringList() << "";
        QTest::newRow("rows, no trailing separators")
            << QStringList({"A", "B", "C"}) << QStringList({"1|2|3", "x||z"}) << "A|B|C\n1|2|3\nx||z";
    }

    void tableModelText()
    {
        QFETCH(QStringList, headers);
        QFETCH(QStringList, rows);
        QFETCH(QString, text);
        // The source is declared first so that it is destroyed last, because the wrapper holds a
        // plain pointer to it.
        TextTable source(headers, rows);
        TableOf table(&source);
        QCOMPARE(printTableModel(&table), text);
    }

    // proxy, rows, sort column -> the rows' first two columns after an ascending sort
    void sortTiesComeInDescendingTieBreakOrder_data()
    {
        // The number serves two purposes: it picks the proxy in the test body (0 for shortcuts,
        // otherwise connections), and it is the column that proxy breaks ties by, the name in
        // column 0 or the id in column 1.
        QTest::addColumn<int>("tieBreak");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<int>("sortColumn");
        QTest::addColumn<QStringList>("sorted");
        // Shortcuts: by type, equal types by name, the later name first.
        QTest::newRow("shortcuts by type")
            << 0 << QStringList({"Alpha|Direct", "Beta|HTTP", "Gamma|Direct"}) << 1
            << QStringList({"Gamma|Direct", "Alpha|Direct", "Beta|HTTP"});
        // Connections: by name, equal names by id, the higher id first.
        QTest::newRow("connections by name")
            << 1 << QStringList({"Orders|1|GUI", "Orders|3|GUI", "Bills|2|GUI"}) << 0
            << QStringList({"Bills|2", "Orders|3", "Orders|1"});
        // Sorting by the tie-break column itself uses no tie-break.
        QTest::newRow("connections by id")
            << 1 << QStringList({"B|2|x", "A|1|x", "C|3|x"}) << 1 << QStringList({"A|1", "B|2", "C|3"});
    }

    // In the tie rows the source lists the tied entries in the opposite order to the expected one,
    // Alpha before Gamma and id 1 before id 3. A sort that merely kept equal rows in source order
    // would therefore fail.
    void sortTiesComeInDescendingTieBreakOrder()
    {
        QFETCH(int, tieBreak);
        QFETCH(QStringList, rows);
        QFETCH(int, sortColumn);
        QFETCH(QStringList, sorted);
        // Three headers fit both kinds of rows. Shortcut rows fill only two columns, and only the
        // first two are read back.
        TextTable source({"c0", "c1", "c2"}, rows);
        // Declared after the source, the proxy is destroyed before the model it refers to.
        std::unique_ptr<QSortFilterProxyModel> proxy;
        if (tieBreak == 0)
            proxy.reset(new ShortcutsProxyModel);
        else
            proxy.reset(new ConnectionsProxyModel);
        proxy->setSourceModel(&source);
        proxy->sort(sortColumn, Qt::AscendingOrder);
        QStringList actual;
        for (int row = 0; row < proxy->rowCount(); ++row)
            actual.append(proxy->index(row, 0).data().toString() + QLatin1Char('|')
                          + proxy->index(row, 1).data().toString());
        QCOMPARE(actual, sorted);
    }
};

ZEL_TEST(TestZELProperties);

} // namespace zelproperties

#include "tst_zelproperties.moc"
