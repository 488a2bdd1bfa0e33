/*
 * Tests the wizard's list of terminal rules at two levels. The first class drives the model
 * directly and checks what it refuses and how rows move. The second opens a whole wizard, finds
 * its widgets by object name and follows data from the selected row into the panel and from the
 * panel back into the model, where the results are read. Both fill the model with named() and read
 * its order back with names(), so that rows can be followed as letters.
 */
#include "tests/common/testrunner.h"
#include "tests/exe-monitor/wizard/wizardfixture.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>

#include <algorithm>

using Model = ShortcutWizard::TerminalStringsModel;

namespace terminalstrings {

// The rules differ in their string alone. All of them send the password, so a test can recognise a
// changed rule by any other action.
QList<TerminalString> named(const QStringList& names)
{
    QList<TerminalString> rules;
    for (const QString& name : names)
        rules << TerminalString(name, TerminalString::SendPassword, TerminalString::DoItOnce);
    return rules;
}

// A blank rule adds an empty string, which counts as an entry here but vanishes once the list is
// joined.
QStringList names(const Model& model)
{
    QStringList result;
    for (const TerminalString& rule : model.terminalStrings())
        result << rule.getExpectedString();
    return result;
}

// The rule model on its own: its refusals, moves and notifications.
class TestTerminalStringsModel : public QObject {
    Q_OBJECT

private slots:
    void underTheModelTester()
    {
        Model model;
        // The tester listens to the model's signals and checks its consistency at each change. In
        // Fatal mode the first broken rule aborts the program, so the calls below test more than
        // their return values.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.setTerminalStrings(named({"a", "b", "c"}));
        // From a b c this gives a, blank, blank, b, c, and row 1 is then named x. The move up
        // gives x, blank, a, b, c, and the move down gives blank, x, a, b, c. Index 5 equals the
        // row count by then, so the next insertion appends a sixth row.
        QVERIFY(model.insertRows(1, 2));
        QVERIFY(model.setData(model.index(1, 0), "x"));
        QVERIFY(model.setData(model.index(1, 1), int(TerminalString::EndTerminal)));
        QVERIFY(model.moveRowsUp(1, 2));
        QVERIFY(model.moveRowsDown(0, 1));
        QVERIFY(model.insertTerminalString(5, TerminalString()));
        QVERIFY(model.removeRows(0, model.rowCount()));
        QCOMPARE(model.rowCount(), 0);
    }

    void showsExpectedStringAndActionLabel()
    {
        Model model;
        model.setTerminalStrings(named({"password:"}));
        QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("password:"));
        QCOMPARE(model.index(0, 1).data().toString(), QStringLiteral("send password"));
        // The edit role can be written but not read back: data() gives nothing for it, while
        // setData without a role, as below, uses it and succeeds. Writing under the display role
        // is refused.
        QVERIFY(!model.index(0, 0).data(Qt::EditRole).isValid());
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("String"));
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Action"));
        QVERIFY(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
        QVERIFY(!model.setData(model.index(0, 0), "x", Qt::DisplayRole));
        QVERIFY(model.setData(model.index(0, 1), int(TerminalString::ExecuteCommand)));
        QCOMPARE(model.terminalStrings().at(0).getAction(), TerminalString::ExecuteCommand);
    }

    // operation, row, count -> accepted, order afterwards (from a b c d e).
    void refusalsAndMoves_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("order");
        // The underscore marks the blank new row for the reader and is removed before the
        // comparison. Row 5 equals the row count, the last place where an insertion is accepted.
        QTest::newRow("insert at end") << "insert" << 5 << 1 << true << "abcde_";
        QTest::newRow("insert past end") << "insert" << 6 << 1 << false << "abcde";
        QTest::newRow("insert none") << "insert" << 0 << 0 << false << "abcde";
        QTest::newRow("insert negative") << "insert" << -1 << 1 << false << "abcde";
        QTest::newRow("remove last two") << "remove" << 3 << 2 << true << "abc";
        // Rows 4 and 5 are asked for but 4 is the last, so the whole request is refused and row 4
        // stays too.
        QTest::newRow("remove past end") << "remove" << 4 << 2 << false << "abcde";
        QTest::newRow("remove none") << "remove" << 1 << 0 << false << "abcde";
        // For a move up, count is the number of rows that move, each by one place: b and c pass a
        // together.
        QTest::newRow("up block") << "up" << 1 << 2 << true << "bcade";
        QTest::newRow("up first") << "up" << 0 << 1 << false << "abcde";
        QTest::newRow("up past end") << "up" << 4 << 2 << false << "abcde";
        QTest::newRow("up last") << "up" << 4 << 1 << true << "abced";
        // For a move down, count is the distance that a single row travels: b passes c and d, and
        // a c d b e results. It is the same as moving rows 2 and 3 up by one.
        QTest::newRow("down by two") << "down" << 1 << 2 << true << "acdbe";
        QTest::newRow("down last") << "down" << 4 << 1 << false << "abcde";
        QTest::newRow("down into the end") << "down" << 3 << 1 << true << "abced";
        // The distance must fit as well: two places down from row 3 would be row 5, behind the
        // last one.
        QTest::newRow("down past end") << "down" << 3 << 2 << false << "abcde";
        QTest::newRow("down negative count") << "down" << 1 << -1 << false << "abcde";
        QTest::newRow("string at end") << "string" << 5 << 1 << true << "abcde*";
        QTest::newRow("string past end") << "string" << 6 << 1 << false << "abcde";
    }

    void refusalsAndMoves()
    {
        QFETCH(QString, operation);
        QFETCH(int, row);
        QFETCH(int, count);
        QFETCH(bool, accepted);
        QFETCH(QString, order);
        Model model;
        model.setTerminalStrings(named({"a", "b", "c", "d", "e"}));
        bool result = false;
        if (operation == "insert")
            result = model.insertRows(row, count);
        else if (operation == "remove")
            result = model.removeRows(row, count);
        else if (operation == "up")
            result = model.moveRowsUp(row, count);
        else if (operation == "down")
            result = model.moveRowsDown(row, count);
        else
            result = model.insertTerminalString(row, TerminalString("*", TerminalString::InputBox, 0));
        // The order is compared after refusals too, so a call that returns false must have left
        // the list untouched.
        QCOMPARE(result, accepted);
        QCOMPARE(names(model).join(QString()), QString(order).remove('_'));
        // The joined names cannot show a blank row, so the new row is read directly. It must ask
        // the user for a value, have no time-out (-1) and clear the password. The "string"
        // operation is left out because it inserts the rule it is given.
        if (accepted && operation == "insert") {
            const TerminalString& fresh = model.terminalStrings().at(row);
            QCOMPARE(fresh.getAction(), TerminalString::InputBox);
            QCOMPARE(fresh.getTimeOut(), -1);
            QVERIFY(fresh.testFlag(TerminalString::ClearPassword));
        }
    }

    // The rule to replace is found by its expected string and not by its row, so the match is
    // placed second, behind a rule that must be passed over.
    void replaceChangesTheFirstMatchOnly()
    {
        Model model;
        model.setTerminalStrings(named({"x", "Access denied", "Access denied"}));
        TerminalString rule("Access denied", TerminalString::EndTerminal, TerminalString::Restart);
        rule.setMessage("m");
        model.replaceTerminalString(rule);
        QCOMPARE(model.terminalStrings().at(1), rule);
        QCOMPARE(model.terminalStrings().at(2).getAction(), TerminalString::SendPassword);
        const QList<TerminalString> before = model.terminalStrings();
        // The comparison is case-sensitive. Without a match nothing is replaced, and the rule is
        // not appended either.
        model.replaceTerminalString(TerminalString("access denied", TerminalString::InputBox, 0));
        QCOMPARE(model.terminalStrings(), before);
    }
};

// The rule table and panel inside the wizard.
class TestTerminalStringsEditor : public QObject {
    Q_OBJECT

    std::unique_ptr<WizardEnvironment> m_Environment;
    std::unique_ptr<ShortcutWizard> m_Wizard;
    // Both pointers come from the current wizard and are not owned here; init looks them up again
    // for each test.
    QTableView* m_Table = nullptr;
    Model* m_Model = nullptr;

    template <class T>
    T* w(const char* name)
    {
        return widget<T>(m_Wizard.get(), name);
    }
    // Each call adds to the selection, so rows that are not neighbours can be chosen, and an empty
    // list leaves nothing selected. The Rows flag widens column 0 to the whole row, which
    // selectedRows() needs in order to list it.
    void select(const QList<int>& rows)
    {
        m_Table->clearSelection();
        for (int row : rows)
            m_Table->selectionModel()->select(m_Model->index(row, 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    QList<int> selected() const
    {
        QList<int> rows;
        for (const QModelIndex& index : m_Table->selectionModel()->selectedRows())
            rows << index.row();
        // selectedRows() promises no order, so the rows are sorted before they are compared.
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    // The panel has two separate stacks, this one for an action's details and the next for its
    // check boxes, and a change of action can turn either.
    QWidget* detailPage() { return w<QStackedWidget>("m_TerminalStringsStackedWidget")->currentWidget(); }
    QWidget* flagsPage() { return w<QStackedWidget>("m_TerminalStringsCheckboxStackedWidget")->currentWidget(); }

private slots:
    void init()
    {
        m_Environment = std::make_unique<WizardEnvironment>();
        m_Wizard = Wizard::open();
        m_Table = w<QTableView>("m_TerminalStringsTableView");
        // The cast holds as long as the table shows the rule model itself. With a proxy model in
        // between it would be wrong, and table rows would no longer be model rows.
        m_Model = static_cast<Model*>(m_Table->model());
        m_Model->setTerminalStrings(named({"a", "b", "c", "d", "e"}));
    }
    void cleanup()
    {
        // The wizard goes before the environment that it was opened in, the reverse of init.
        m_Wizard.reset();
        m_Environment.reset();
    }

    void buttonsFollowTheSelection_data()
    {
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<bool>("up");
        QTest::addColumn<bool>("down");
        QTest::addColumn<bool>("remove");
        // Up needs a selection without the first row, Down one without the last, and Delete and
        // the panel need just some selection. With rows 0 and 4 chosen, both moves are blocked but
        // deleting is still possible.
        QTest::newRow("none") << QList<int>{} << false << false << false;
        QTest::newRow("first") << QList<int>{0} << false << true << true;
        QTest::newRow("last") << QList<int>{4} << true << false << true;
        QTest::newRow("first and last") << QList<int>{0, 4} << false << false << true;
        QTest::newRow("middle") << QList<int>{2} << true << true << true;
    }

    void buttonsFollowTheSelection()
    {
        QFETCH(QList<int>, rows);
        QFETCH(bool, up);
        QFETCH(bool, down);
        QFETCH(bool, remove);
        select(rows);
        QCOMPARE(w<QPushButton>("m_TerminalStringsUpPushButton")->isEnabled(), up);
        QCOMPARE(w<QPushButton>("m_TerminalStringsDownPushButton")->isEnabled(), down);
        QCOMPARE(w<QPushButton>("m_TerminalStringsDeletePushButton")->isEnabled(), remove);
        QCOMPARE(w<QWidget>("m_TerminalStringsPageGroupBox")->isEnabled(), remove);
    }

    void selectedBlocksMoveTogether()
    {
        select({1, 2});
        w<QPushButton>("m_TerminalStringsUpPushButton")->click();
        QCOMPARE(names(*m_Model), (QStringList{"b", "c", "a", "d", "e"}));
        QCOMPARE(selected(), (QList<int>{0, 1}));
        // The table must still allow several rows to be selected after a move, or the user could
        // not go on moving the block.
        QCOMPARE(m_Table->selectionMode(), QAbstractItemView::ExtendedSelection);

        // The list is now b c a d e, and a and d pass e together. The model's moveRowsDown(2, 2)
        // would instead carry a alone past d and e, giving b c d e a.
        select({2, 3});
        w<QPushButton>("m_TerminalStringsDownPushButton")->click();
        QCOMPARE(names(*m_Model), (QStringList{"b", "c", "e", "a", "d"}));
        QCOMPARE(selected(), (QList<int>{3, 4}));
        QVERIFY(!w<QPushButton>("m_TerminalStringsDownPushButton")->isEnabled());
    }

    void deleteKeepsARowSelected()
    {
        m_Model->setTerminalStrings(named({"a", "b", "c", "d"}));
        // The rows have a gap between them. Removing row 0 first would shift the rest, and row 2
        // would then be d instead of c; the result b d shows that both rows asked for were
        // removed.
        select({0, 2});
        w<QPushButton>("m_TerminalStringsDeletePushButton")->click();
        QCOMPARE(names(*m_Model), (QStringList{"b", "d"}));
        QCOMPARE(selected(), (QList<int>{0}));

        select({0, 1});
        w<QPushButton>("m_TerminalStringsDeletePushButton")->click();
        QCOMPARE(m_Model->rowCount(), 0);
        // With no rule left, both stacks must return to their neutral pages and not keep showing
        // the deleted rule.
        QCOMPARE(flagsPage(), w<QWidget>("m_TerminalStringsOncePage"));
        QCOMPARE(detailPage(), w<QWidget>("m_TerminalStringsEmptyPage"));
    }

    void aNewRuleShowsItsDefaults()
    {
        // A value other than 0 is put in first, so the 0 found below must come from showing the
        // new rule.
        w<QSpinBox>("m_TerminalStringsTimeoutSpinBox")->setValue(7);
        w<QPushButton>("m_TerminalStringsNewPushButton")->click();
        QCOMPARE(m_Model->rowCount(), 6);
        QCOMPARE(m_Table->currentIndex().row(), 5);
        QCOMPARE(m_Model->index(5, 1).data().toString(), QStringLiteral("ask a value from user"));
        QCOMPARE(detailPage(), w<QWidget>("m_TerminalStringsDialogPage"));
        QVERIFY(!w<QWidget>("m_TerminalStringsDefaultValueLineEdit")->isHidden());
        QCOMPARE(w<QComboBox>("m_TerminalStringsStaticMessageComboBox")->currentText(), QStringLiteral("static"));
        QVERIFY(w<QCheckBox>("m_TerminalStringsClearPasswordCheckBox")->isChecked());
        QVERIFY(w<QCheckBox>("m_TerminalStringsClearPasswordCheckBox_2")->isChecked());
        QVERIFY(!w<QCheckBox>("m_TerminalStringsTimeoutCheckBox")->isChecked());
        // The rule's -1 appears as an unchecked box and a 0 in the spin box.
        QCOMPARE(w<QSpinBox>("m_TerminalStringsTimeoutSpinBox")->value(), 0);
        // Showing the rule leaves it without a time-out.
        QCOMPARE(m_Model->terminalStrings().at(5).getTimeOut(), -1);
    }

    void thePanelFollowsTheActionAndWritesBack()
    {
        select({1});
        m_Table->setCurrentIndex(m_Model->index(1, 1));
        m_Table->edit(m_Model->index(1, 1));
        auto* combo = m_Table->findChild<QComboBox*>();
        QVERIFY(combo);
        // The list offers 13 actions in the order of the enumeration, so an action's value serves
        // as its index here and below.
        QCOMPARE(combo->count(), 13);
        QCOMPARE(combo->currentIndex(), int(TerminalString::SendPassword));
        // The panel follows the choice before it is committed.
        combo->setCurrentIndex(TerminalString::ExecuteCommand);
        QCOMPARE(detailPage(), w<QWidget>("m_TerminalStringsCommandPage"));
        combo->setCurrentIndex(TerminalString::EndTerminal);
        QCOMPARE(flagsPage(), w<QWidget>("m_TerminalStringsEndTerminalPage"));
        combo->setCurrentIndex(TerminalString::ExecuteCommand);
        // commitData is a protected slot of the view, so it is called by name through the
        // meta-object. Until then the choice has changed the panel alone.
        QVERIFY(QMetaObject::invokeMethod(m_Table, "commitData", Q_ARG(QWidget*, combo)));
        QCOMPARE(m_Model->terminalStrings().at(1).getAction(), TerminalString::ExecuteCommand);

        auto* command = w<QLineEdit>("m_TerminalStringsCommandLineEdit");
        command->setText("ls -l");
        QCOMPARE(m_Model->terminalStrings().at(1).getCommand(), QStringLiteral("ls -l"));
        // An empty command is not stored: the label is marked and the rule keeps its last command.
        command->clear();
        QVERIFY(Wizard::isMarked(w<QWidget>("m_TerminalStringsCommandLabel")));
        QCOMPARE(m_Model->terminalStrings().at(1).getCommand(), QStringLiteral("ls -l"));

        w<QCheckBox>("m_TerminalStringsTimeoutCheckBox")->setChecked(true);
        w<QSpinBox>("m_TerminalStringsTimeoutSpinBox")->setValue(9);
        QCOMPARE(m_Model->terminalStrings().at(1).getTimeOut(), 9);
        // Unchecking the box writes -1 and not the 9 still entered, and disables the spin box.
        w<QCheckBox>("m_TerminalStringsTimeoutCheckBox")->setChecked(false);
        QCOMPARE(m_Model->terminalStrings().at(1).getTimeOut(), -1);
        QVERIFY(!w<QSpinBox>("m_TerminalStringsTimeoutSpinBox")->isEnabled());

        auto* lines = w<QSpinBox>("m_TerminalStringsMessageSpinBox");
        // The spin box starts at 1, so 0 is raised to 1, and the label uses the singular.
        lines->setValue(0);
        QCOMPARE(lines->value(), 1);
        QCOMPARE(w<QLabel>("m_TerminalStringsMessageLinesLabel")->text(), QStringLiteral("line"));
        lines->setValue(3);
        QCOMPARE(w<QLabel>("m_TerminalStringsMessageLinesLabel")->text(), QStringLiteral("lines"));
        QCOMPARE(m_Model->terminalStrings().at(1).getMessageLineCount(), 3);

        // Index 1 is the choice other than "static": it clears the flag UseMessage and turns the
        // message stack to another page.
        w<QComboBox>("m_TerminalStringsStaticMessageComboBox")->setCurrentIndex(1);
        QVERIFY(!m_Model->terminalStrings().at(1).testFlag(TerminalString::UseMessage));
        QCOMPARE(w<QStackedWidget>("m_TerminalStringsMessageStackedWidget")->currentWidget(),
                 w<QWidget>("m_TerminalStringsMessagePage"));

        // Texts of the dialog page are written when editing ends.
        auto* title = w<QLineEdit>("m_TerminalStringsTitleLineEdit");
        title->setText("T");
        // setText does not emit editingFinished, so the title has not reached the rule yet. The
        // command field above is different and writes on each change of its text.
        QVERIFY(m_Model->terminalStrings().at(1).getTitle().isEmpty());
        emit title->editingFinished();
        QCOMPARE(m_Model->terminalStrings().at(1).getTitle(), QStringLiteral("T"));
    }
};

ZEL_TEST(TestTerminalStringsModel);
ZEL_TEST(TestTerminalStringsEditor);

} // namespace terminalstrings

#include "tst_terminalstrings.moc"
