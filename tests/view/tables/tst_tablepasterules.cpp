#include "tests/common/testrunner.h"
#include "tests/view/tables/tablesession.h"
#include "view/tables/pasteintable.h"

#include <QClipboard>
#include <QTextEdit>

namespace tablepasterules {

// Which clipboard texts a cell edited with a TextEdit keeps for itself and
// which go over several cells, through the real session and its runtime.

using TableSession::Session;
using TableSession::configure;

class TestTableTextEditPaste : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { QApplication::clipboard()->clear(); }

    void textEditKeepsWhatItAccepts_data()
    {
        QTest::addColumn<QByteArray>("accepts");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("spread");
        // A TextEdit takes line breaks and refuses tabs unless told otherwise.
        QTest::newRow("line breaks, accepted by default") << QByteArray() << QStringLiteral("one\ntwo") << false;
        QTest::newRow("line breaks, refused") << QByteArray("{wantReturns \"0\"}") << QStringLiteral("one\ntwo") << true;
        QTest::newRow("tabs, refused by default") << QByteArray() << QStringLiteral("one\ttwo") << true;
        QTest::newRow("tabs, accepted") << QByteArray("{wantTabs \"1\"}") << QStringLiteral("one\ttwo") << false;
        QTest::newRow("tabs accepted, line breaks refused")
            << QByteArray("{wantTabs \"1\"}{wantReturns \"0\"}") << QStringLiteral("one\ttwo\nthree") << true;
        QTest::newRow("both accepted") << QByteArray("{wantTabs \"1\"}") << QStringLiteral("one\ttwo\nthree") << false;
    }

    // A text that the TextEdit accepts whole is its own paste and stays in
    // the cell; any other goes cell by cell, the first cell out with the
    // Tab that asks for the next.
    void textEditKeepsWhatItAccepts()
    {
        QFETCH(QByteArray, accepts);
        QFETCH(QString, text);
        QFETCH(bool, spread);
        TableRuntime::Options options;
        options.dialogType = "InputArray";
        options.columns = 3;
        options.rows = 50;
        options.dialog = true;
        options.decorations[0] = "{TextEdit 3000{{width \"12\"}{height \"1\"}" + accepts + "}{}}";
        Session s(options);
        QVERIFY(s.start());
        // The cell's editor is the column's own TextEdit field.
        QTRY_VERIFY(s.view->indexWidget(s.model()->index(0, 0)));
        auto* const editor = s.view->indexWidget(s.model()->index(0, 0))->findChild<QTextEdit*>();
        QVERIFY(editor);
        Shared<NTable> const table = s.node();
        QVERIFY(table->isPastable());
        QApplication::clipboard()->setText(text);
        table->editPaste();
        PasteInTable* const paste = s.session()->pasteInTable();
        if (spread) {
            QString const sent = s.events();
            QVERIFY2(sent.contains(configure(QStringLiteral("{value \"one\"}"), TableRuntime::valueId(0, 0))),
                     qPrintable(sent));
            QVERIFY2(sent.contains(QLatin1String("{keyName \"Tab\"}")), qPrintable(sent));
            QVERIFY(paste && paste->isUnderWay());
            paste->clear();
        } else {
            QVERIFY(editor->toPlainText().contains(text));
            QVERIFY(!paste || !paste->isUnderWay());
            QCOMPARE(s.events(500), QString());
        }
    }
};

ZEL_TEST(TestTableTextEditPaste);

} // namespace tablepasterules

#include "tst_tablepasterules.moc"
