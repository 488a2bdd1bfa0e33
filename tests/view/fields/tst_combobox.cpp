#include "controller/session/controllerui.h"
#include "tests/common/testrunner.h"
#include "tests/view/formfixture.h"
#include "view/fields/fcombobox.h"
#include "view/fields/formelement.h"
#include "view/widget/wcombobox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

namespace combobox {

// One ComboBox field (FormField 4, ComboBox 5) in window "w", its items
// given as (id, name, text) with a null name for "no name".
struct ComboProgram {
    struct Item {
        int id;
        QString name;
        QString text;
    };

    ComboProgram(QString const& fieldAttributes, QList<Item> const& items,
                 QString const& comboAttributes = QString(), QString const& styles = QString())
        : program(QStringLiteral("{Form 2 {{name \"f\"}} {{Grid 3 {} {{FormField 4 {{name \"fruit\"}{colName \"fruit\"}"
                                 "{active \"1\"}%1} {{ComboBox 5 {%2} {%3}}}}}}}}")
                      .arg(fieldAttributes, comboAttributes, itemOrders(items)),
                  QString(), styles)
    {
        // The value is applied again once the list has settled.
        QTest::qWait(10);
    }

    static QString itemOrders(QList<Item> const& items)
    {
        QString orders;
        for (Item const& item : items) {
            QString const name = item.name.isNull() ? QString() : QStringLiteral("{name \"%1\"}").arg(item.name);
            orders += QStringLiteral("{Item %1 {%2{text \"%3\"}} {}}").arg(item.id).arg(name, item.text);
        }
        return orders;
    }

    FComboBox* adapter() const
    {
        auto* holder = dynamic_cast<FormElement*>(program.node(4).node());
        return holder ? dynamic_cast<FComboBox*>(holder->getFWidget()) : nullptr;
    }
    WComboBox* box() const { return adapter() ? adapter()->comboBox() : nullptr; }
    // The rows as shown, "|" between them.
    QString rows() const
    {
        QStringList texts;
        for (int row = 0; row < box()->itemCount(); ++row)
            texts << box()->itemTextAt(row);
        return texts.join(QLatin1Char('|'));
    }
    // An order as the session applies it: parsed, then rendered.
    bool update(QString const& orders)
    {
        bool const ok = program.session.parse(orders);
        program.session.view.updateGraphicalView();
        return ok;
    }

    FormProgram program;
};

QList<ComboProgram::Item> const fruit{{10, QStringLiteral("a"), QStringLiteral("Apple")},
                                      {11, QStringLiteral("b"), QStringLiteral("Banana")},
                                      {12, QStringLiteral("c"), QStringLiteral("Cherry")}};

class TestComboBox : public QObject {
    Q_OBJECT
private slots:
    // Where the null row stands: last for a nullable field, first while a
    // notNull field's value matches no item, absent otherwise; Construct
    // without editor always offers it last.
    void nullRow_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QList<int>>("ids");
        QTest::addColumn<bool>("top");
        QTest::newRow("nullable, value matches") << "{value \"b\"}" << "Apple|Banana|Cherry| " << "Banana"
                                                 << QList<int>{10, 11, 12} << false;
        QTest::newRow("nullable, no value") << "" << "Apple|Banana|Cherry| " << " " << QList<int>{10, 11, 12}
                                            << false;
        QTest::newRow("notNull, value matches") << "{notNull \"1\"}{value \"c\"}" << "Apple|Banana|Cherry"
                                                << "Cherry" << QList<int>{10, 11, 12} << false;
        QTest::newRow("notNull, value matches nothing")
            << "{notNull \"1\"}{value \"zz\"}" << " |Apple|Banana|Cherry" << " " << QList<int>{-1, 10, 11, 12} << true;
        QTest::newRow("construct offers no condition")
            << "{notNull \"1\"}{dialogType \"Construct\"}" << "Apple|Banana|Cherry| " << " "
            << QList<int>{10, 11, 12} << false;
    }
    void nullRow()
    {
        QFETCH(QString, field);
        QFETCH(QString, rows);
        QFETCH(QString, current);
        QFETCH(QList<int>, ids);
        QFETCH(bool, top);
        ComboProgram c(field, fruit);
        QVERIFY(c.program.ok);
        QVERIFY(c.box());
        QCOMPARE(c.rows(), rows);
        QCOMPARE(c.box()->currentText(), current);
        QCOMPARE(c.adapter()->rowIds(), ids);
        QCOMPARE(c.adapter()->nullItemAtTop(), top);
        QCOMPARE(c.box()->objectName(), QStringLiteral("w_FormField_fruit"));
    }

    // A null row at the top goes once a matching value arrives, or when the
    // list pops up.
    void nullRowAtTopGoes()
    {
        ComboProgram c(QStringLiteral("{notNull \"1\"}{value \"zz\"}"), fruit);
        QVERIFY(c.update(QStringLiteral("{un 4 {{value \"a\"}}}")));
        QCOMPARE(c.rows(), QStringLiteral("Apple|Banana|Cherry"));
        QCOMPARE(c.box()->currentText(), QStringLiteral("Apple"));
        QCOMPARE(c.adapter()->rowIds(), (QList<int>{10, 11, 12}));

        QVERIFY(c.update(QStringLiteral("{un 4 {{value \"zz\"}}}")));
        QCOMPARE(c.rows(), QStringLiteral(" |Apple|Banana|Cherry"));
        c.box()->showPopup();
        QCOMPARE(c.rows(), QStringLiteral("Apple|Banana|Cherry"));
        QVERIFY(!c.adapter()->nullItemAtTop());
        c.box()->hidePopup();
    }

    // An item without name stands for the null value and takes the null
    // row's place; an item whose text is one blank pushes the null row's
    // text to two blanks.
    void itemsThatLookLikeTheNullRow()
    {
        ComboProgram named(QString(), {{20, QString(), QStringLiteral("(none)")}, fruit.at(0)});
        QCOMPARE(named.rows(), QStringLiteral("(none)|Apple"));
        QCOMPARE(named.box()->currentText(), QStringLiteral("(none)"));

        ComboProgram blank(QStringLiteral("{value \"zz\"}"), {{20, QStringLiteral("x"), QStringLiteral(" ")}, fruit.at(0)});
        QCOMPARE(blank.adapter()->nullItemText(), QStringLiteral("  "));
        QCOMPARE(blank.box()->currentText(), QStringLiteral("  "));
        QCOMPARE(blank.box()->itemList(), QStringLiteral(" |Apple|"));
    }

    // Items that come and go on a shown field keep the null row last; an
    // item without name that goes brings the null row back; a new text shows
    // at once.
    void itemsFollowTheRuntime()
    {
        ComboProgram c(QString(), {fruit.at(0), {20, QString(), QStringLiteral("(none)")}});
        QCOMPARE(c.rows(), QStringLiteral("Apple|(none)"));
        QVERIFY(c.update(QStringLiteral("{an 5 Item 21 {{name \"d\"}{text \"Date\"}} {}}")));
        QCOMPARE(c.rows(), QStringLiteral("Apple|(none)|Date"));
        QVERIFY(c.update(QStringLiteral("{rn 20}")));
        QCOMPARE(c.rows(), QStringLiteral("Apple|Date| "));
        QVERIFY(c.update(QStringLiteral("{an 5 Item 22 {{name \"e\"}{text \"Elder\"}} {}}")));
        QCOMPARE(c.rows(), QStringLiteral("Apple|Date|Elder| "));
        QVERIFY(c.update(QStringLiteral("{un 22 {{text \"Elderberry\"}}}")));
        QCOMPARE(c.rows(), QStringLiteral("Apple|Date|Elderberry| "));
        QCOMPARE(c.adapter()->rowIds(), (QList<int>{10, 21, 22}));
    }

    // The value shown for the runtime's value: an item's text by name; in
    // Construct "=" is the item without name.
    void valueToText_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("by name") << "" << "b" << "Banana";
        QTest::newRow("names are case-sensitive") << "" << "B" << " ";
        QTest::newRow("construct: = is the null item") << "{dialogType \"Construct\"}" << "=" << "(any)";
    }
    void valueToText()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, text);
        QList<ComboProgram::Item> items = fruit;
        items << ComboProgram::Item{13, QString(), QStringLiteral("(any)")};
        ComboProgram c(field, items);
        QVERIFY(c.update(QStringLiteral("{un 4 {{value \"%1\"}}}").arg(value)));
        QCOMPARE(c.box()->currentText(), text);
    }

    // A pick by the user becomes the item's name when the runtime asks for
    // the value; the null row sends the empty value.
    void pickSendsTheName_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("pick");
        QTest::addColumn<QString>("sent");
        QTest::newRow("item") << "{value \"a\"}" << "Cherry" << "c";
        QTest::newRow("null row") << "{value \"a\"}" << " " << "";
        QTest::newRow("construct: item without name") << "{dialogType \"Construct\"}{value \"a\"}" << "(any)" << "=";
    }
    void pickSendsTheName()
    {
        QFETCH(QString, field);
        QFETCH(QString, pick);
        QFETCH(QString, sent);
        QList<ComboProgram::Item> items = fruit;
        items << ComboProgram::Item{13, QString(), QStringLiteral("(any)")};
        ComboProgram c(field, items);
        c.box()->setCurrentIndex(c.box()->findItem(pick));
        QTRY_VERIFY(c.adapter()->isValueTouched());
        c.adapter()->askForValueValidation(false);

        c.program.session.view.getControllerUI()->flush();
        QString const batches = c.program.session.connection.m_sent.join(QLatin1Char('\n'));
        QVERIFY2(batches.contains(QStringLiteral("{ConfigureEvent 0{{idRef \"4\"}{value \"%1\"}}{}}").arg(sent)), qPrintable(batches));
    }

    // Nothing is sent before the user touched the field.
    void untouchedSendsNothing()
    {
        ComboProgram c(QStringLiteral("{value \"a\"}"), fruit);
        c.adapter()->askForValueValidation(true);
        c.program.session.view.getControllerUI()->flush();
        QVERIFY(!c.program.session.connection.m_sent.join(QString()).contains(QLatin1String("ConfigureEvent")));
    }

    // Editable boxes, queryEditable in Construct and the completer edit
    // through a line edit; the test proxy then leaves its name to it.
    void editor_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("combo");
        QTest::addColumn<QString>("styles");
        QTest::addColumn<bool>("editable");
        QTest::newRow("plain") << "{dialogType \"Input\"}" << "" << "" << false;
        QTest::newRow("editable") << "{dialogType \"Input\"}" << "{editable \"1\"}" << "" << true;
        QTest::newRow("queryEditable outside construct") << "{dialogType \"Input\"}" << "{queryEditable \"1\"}" << ""
                                                         << false;
        QTest::newRow("queryEditable in construct") << "{dialogType \"Construct\"}" << "{queryEditable \"1\"}" << ""
                                                    << true;
        QTest::newRow("completer") << "{dialogType \"Input\"}" << "" << styleList({{"ComboBox", "comboboxCompleter", "yes"}}) << true;
    }
    void editor()
    {
        QFETCH(QString, field);
        QFETCH(QString, combo);
        QFETCH(QString, styles);
        QFETCH(bool, editable);
        ComboProgram c(field + QStringLiteral("{value \"b\"}"), fruit, combo, styles);
        QVERIFY(c.program.ok);
        QCOMPARE(c.box()->isEditable(), editable);
        QCOMPARE(c.adapter()->getEditor() != nullptr, editable);
        QString const name = c.box()->objectName();
        QCOMPARE(c.box()->qaProxy()->objectName(), name + (editable ? "_PROXY" : "_Edit"));
        if (editable) {
            QCOMPARE(c.adapter()->getEditor()->objectName(), name + "_Edit");
            QCOMPARE(c.adapter()->getEditor()->text(), QStringLiteral("Banana"));
        }
    }

    // A free text in an editable box is sent as typed; in Construct a text
    // that matches an item only without regard to case sends its name.
    void typedTextIsSent_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("combo");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent");
        QTest::newRow("free text") << "{dialogType \"Input\"}" << "{editable \"1\"}" << "Kiwi" << "Kiwi";
        QTest::newRow("case matters outside construct") << "{dialogType \"Input\"}" << "{editable \"1\"}" << "banana"
                                                        << "banana";
        QTest::newRow("construct ignores case") << "{dialogType \"Construct\"}" << "{queryEditable \"1\"}" << "banana"
                                                << "b";
    }
    void typedTextIsSent()
    {
        QFETCH(QString, field);
        QFETCH(QString, combo);
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        ComboProgram c(field, fruit, combo);
        QLineEdit* editor = c.adapter()->getEditor();
        QVERIFY(editor);
        editor->setText(typed);
        QTRY_VERIFY(c.adapter()->isValueTouched());
        c.adapter()->askForValueValidation(false);
        c.program.session.view.getControllerUI()->flush();
        QString const batches = c.program.session.connection.m_sent.join(QLatin1Char('\n'));
        QVERIFY2(batches.contains(QStringLiteral("{ConfigureEvent 0{{idRef \"4\"}{value \"%1\"}}{}}").arg(sent)), qPrintable(batches));
    }

    // Delete in a nullable box without an item for the empty value selects
    // the null row.
    void deleteSelectsTheNullRow()
    {
        ComboProgram c(QStringLiteral("{value \"b\"}"), fruit);
        c.program.window()->getMainWidget()->show();
        QTest::keyClick(c.box(), Qt::Key_Delete);
        QCOMPARE(c.box()->currentText(), QStringLiteral(" "));
    }

    // Copying takes the shown text, never a password field's.
    void copyToClipboard_data()
    {
        QTest::addColumn<QString>("combo");
        QTest::addColumn<QString>("copied");
        QTest::newRow("plain") << "" << "Banana";
        QTest::newRow("password") << "{isPassword \"1\"}" << "untouched";
    }
    void copyToClipboard()
    {
        QFETCH(QString, combo);
        QFETCH(QString, copied);
        ComboProgram c(QStringLiteral("{value \"b\"}"), fruit, combo);
        QApplication::clipboard()->setText(QStringLiteral("untouched"));
        c.adapter()->copyToClipboard();
        QCOMPARE(QApplication::clipboard()->text(), copied);
    }

    // The enabled state follows "active" alone.
    void activeEnables()
    {
        ComboProgram c(QStringLiteral("{value \"b\"}"), fruit);
        QVERIFY(c.box()->isEnabled());
        QVERIFY(c.update(QStringLiteral("{un 4 {{active \"0\"}}}")));
        QVERIFY(!c.box()->isEnabled());
    }
};

ZEL_TEST(TestComboBox);

} // namespace combobox

#include "tst_combobox.moc"
