#include "exe-monitor/foundation/connectionsettings.h"
#include "tests/common/testrunner.h"
#include "tests/view/answerpace.h"
#include "tests/view/sessionsettle.h"
#include "tests/view/settingsfixture.h"
#include "tests/view/tables/arraysession.h"
#include "tests/view/tables/checksession.h"
#include "tests/view/webpages.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// A web component cell of a row that is not current, clicked once: once
// the runtime made the row current, what the person types goes to the
// page (not to the container the table focuses), whether the rows are a
// table's or those of a screen array shown as a table, whatever the
// runtime's pace.

namespace webcells {

int const PageTimeout = 30000;

// A component page that keeps the characters typed into it.
QByteArray const KeysPage = WebPages::readyPage(
    "keys", "var typed = '';\ndocument.onkeypress = function(e) { typed += String.fromCharCode(e.charCode); };\n",
    "keys");

using WebPages::evaluate;

using TableSession::mouseOnViewport;

// A click at a person's pace on a point of a viewport, then the runtime's
// answer to the row request at its pace; the page the row opens once it
// is ready, null when none did. `events` and `answer` are the session's.
template <typename Session>
WWebContainer* clickAndOpen(Session& s, QWidget* viewport, QPoint at, AnswerPace pace,
                            std::function<WWebContainer*()> const& page)
{
    mouseOnViewport(viewport, QEvent::MouseButtonPress, at, 1000);
    QString batch;
    if (pace == AnswerPace::DuringThePress) {
        batch = s.events();
        s.answer(batch);
    }
    mouseOnViewport(viewport, QEvent::MouseButtonRelease, at, PersonsPressMs);
    if (pace != AnswerPace::DuringThePress) {
        batch = s.events();
        answerAtTheRuntimesPace(pace, [&] { s.answer(batch); });
    }
    if (!batch.contains(QLatin1String("{currentRow \"1\"}"))) {
        qWarning("no row request: %s", qPrintable(batch));
        return nullptr;
    }
    WWebContainer* container = nullptr;
    bool const ready = QTest::qWaitFor(
        [&] { return (container = page()) && evaluate(container, QStringLiteral("ready")).toBool(); }, PageTimeout);
    return ready ? container : nullptr;
}

// The person types once the page shows and the session settled, as the
// window system delivers keys: to the widget with the keyboard focus. What
// the page got.
QString typeAbc(View* session, WWebContainer* container)
{
    if (!sessionSettled(session, container->window()))
        return QStringLiteral("<not settled>");
    if (QWidget* const focus = QApplication::focusWidget())
        QTest::keyClicks(focus, QStringLiteral("abc"));
    QString typed;
    // The caller compares what reached the page, whatever it was.
    (void)QTest::qWaitFor(
        [&] { return (typed = evaluate(container, QStringLiteral("typed")).toString()) == QLatin1String("abc"); },
        3000);
    return typed;
}

QByteArray const WebCell = "{WebComponent %1{{width \"20\"}{height \"1\"}{componentType \"keys\"}}{}}";

class TestWebCells : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        QString const folder = m_dir.filePath(QStringLiteral("webcomponents/keys"));
        QVERIFY(QDir().mkpath(folder));
        QFile page(folder + QStringLiteral("/keys.html"));
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write(KeysPage);
        page.close();
        ConnectionSettings::setWebComponentPath(
            QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("webcomponents"))).toString() + QLatin1Char('/'));
    }
    void cleanupTestCase() { ConnectionSettings::setWebComponentPath(QString()); }
    void init() { resetSettings(); }

    void keysAfterOneClickReachThePage_data()
    {
        QTest::addColumn<bool>("table");
        QTest::addColumn<QByteArray>("dialogType");
        QTest::addColumn<AnswerPace>("pace");
        QList<QPair<bool, QByteArray>> const kinds = {
            {true, "InputArray"}, {false, "InputArray"}, {false, "Input"}, {false, "Construct"}};
        for (auto const& kind : kinds) {
            for (AnswerPace const pace : answerPaces()) {
                QTest::newRow(qPrintable(QStringLiteral("%1, %2, %3")
                                             .arg(QLatin1String(kind.first ? "table" : "screen array shown as a table"),
                                                  QLatin1String(kind.second), QLatin1String(answerPaceName(pace)))))
                    << kind.first << kind.second << pace;
            }
        }
    }
    void keysAfterOneClickReachThePage()
    {
        QFETCH(bool, table);
        QFETCH(QByteArray, dialogType);
        QFETCH(AnswerPace, pace);
        if (table) {
            TableRuntime::Options options = CheckTables::checkTable(dialogType, 50);
            options.decorations[CheckTables::Check] = QByteArray(WebCell).replace("%1", "3001");
            options.columnValues[CheckTables::Check] = QStringLiteral("v");
            CheckTables::CheckSession s(options);
            QVERIFY(s.start());
            QVERIFY(sessionSettled(s.session(), s.view->window()));
            QPoint const at = s.view->visualRect(s.cell(1, CheckTables::Check)).center();
            WWebContainer* const container = clickAndOpen(s, s.view->viewport(), at, pace, [&] {
                return qobject_cast<WWebContainer*>(s.view->indexWidget(s.cell(1, CheckTables::Check)));
            });
            QVERIFY(container);
            QCOMPARE(typeAbc(s.session(), container), QStringLiteral("abc"));
            return;
        }
        MatrixRuntime::Options options;
        options.stepY = 1;
        options.dialogType = dialogType;
        options.decoration = QByteArray(WebCell).replace("%1", "101");
        options.rowValue = QStringLiteral("v");
        ArraySession::Session s(options);
        QVERIFY(s.start());
        QVERIFY(sessionSettled(s.session(), s.window));
        WWebContainer* const container = clickAndOpen(s, s.table()->viewport(), s.rowRect(1).center(), pace, [&] {
            return qobject_cast<WWebContainer*>(s.table()->indexWidget(s.table()->model()->index(1, 0)));
        });
        QVERIFY(container);
        QCOMPARE(typeAbc(s.session(), container), QStringLiteral("abc"));
    }
};

ZEL_TEST(TestWebCells);

} // namespace webcells

#include "tst_webcells.moc"
