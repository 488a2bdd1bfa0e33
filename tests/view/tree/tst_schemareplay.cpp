#include "tests/common/testrunner.h"
#include "tests/support/recordingholder.h"
#include "tests/view/fieldschematypes.h"
#include "tests/view/treefixture.h"
#include "view/fields/decoration.h"
#include "view/fields/formelement.h"
#include "view/tree/schema/auischema.h"

#include <QTest>

// The replay of a widget-type node's received attributes into the value
// holder that shows it.

namespace schemareplay {

// A widget-type node and a recording holder in one View.
struct ReplayFixture {
    explicit ReplayFixture(QString const& tag)
        : decoration(static_cast<Decoration*>(schemaClasses().value(tag).make(&session.view, 1)))
        , holder(new RecordingHolder(&session.view))
    {
    }
    ~ReplayFixture()
    {
        decoration->destroyNode();
        holder->destroyNode();
    }
    QStringList replay()
    {
        holder->clear();
        decoration->updateFWidget(Shared<FormElement>(holder));
        return holder->texts;
    }
    void set(char const* name, QString const& value) { decoration->setAttribute(name, value); }

    Session session;
    Shared<Decoration> decoration;
    Shared<RecordingHolder> holder;
};

class TestSchemaReplay : public QObject {
    Q_OBJECT
private slots:
    void everyAttributeInTableOrder_data()
    {
        QTest::addColumn<QString>("tag");
        for (char const* tag : {"Edit", "ButtonEdit", "TextEdit", "DateEdit", "CheckBox", "ComboBox",
                                "RadioGroup", "ProgressBar", "RipBMP", "RipBUTTON", "RipCHECK", "RipCOMBO",
                                "RipFIELD_BMP", "RipLABEL", "RipRADIO", "Slider", "SpinEdit", "TimeEdit",
                                "WebComponent"})
            QTest::newRow(tag) << QString::fromLatin1(tag);
    }
    // Every attribute arrives, last one first; the replay follows the table,
    // with interned names and the text forms of the kinds, and leaves the
    // unknown store out.
    void everyAttributeInTableOrder()
    {
        QFETCH(QString, tag);
        ReplayFixture f(tag);
        QVERIFY(f.replay().isEmpty());

        Node* node = f.decoration.data();
        int const count = node->getAttributesCount();
        QStringList expected;
        for (int i = count - 1; i >= 0; --i) {
            char const* name = node->getAttributeName(i);
            // The text form tells the kind: a text comes back unchanged, an
            // integer as its number, a flag as "1".
            f.set(name, QString::number(-(i + 1)));
        }
        for (int i = 0; i < count; ++i) {
            char const* name = node->getAttributeName(i);
            expected << QStringLiteral("%1=%2").arg(QLatin1String(name), node->getAttribute(name));
        }
        f.set(NAttr::FieldIdRef, QStringLiteral("7"));
        QCOMPARE(f.replay(), expected);
        for (int i = 0; i < count; ++i)
            QVERIFY(f.holder->names[i] == node->getAttributeName(i));

        // The node is unchanged: a second replay says the same.
        QCOMPARE(f.replay(), expected);
    }

    // Only what was received, in table order whatever the order of arrival,
    // with the text forms of the kinds.
    void receivedOnly()
    {
        ReplayFixture f(QStringLiteral("Edit"));
        f.set(NAttr::IsPassword, QStringLiteral("2"));
        f.set(NAttr::Format, QStringLiteral("dd.mm.yyyy"));
        f.set(NAttr::ColName, QStringLiteral("c")); // not an Edit attribute
        QCOMPARE(f.replay(), QStringList({"format=dd.mm.yyyy", "isPassword=1"}));
        // A text goes as the member itself, not a copy.
        auto* edit = static_cast<AuiEdit*>(f.decoration.data());
        QVERIFY(f.holder->addresses.first() == &edit->getAUIFormat());
        QCOMPARE(edit->getAUIColor(), QStringLiteral("black")); // default, never sent
    }

    void textForms_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("replayed");
        QTest::newRow("flag 0") << "bold" << "0" << "bold=0";
        QTest::newRow("flag yes") << "dim" << "yes" << "dim=0";
        QTest::newRow("flag empty") << "blink" << "" << "blink=0";
        QTest::newRow("flag 2") << "reverse" << "2" << "reverse=1";
        QTest::newRow("flag -1") << "underline" << "-1" << "underline=1";
        QTest::newRow("int 007") << "maxLength" << "007" << "maxLength=7";
        QTest::newRow("int -3") << "posX" << "-3" << "posX=-3";
        QTest::newRow("int 12abc") << "posY" << "12abc" << "posY=0";
        QTest::newRow("text empty") << "picture" << "" << "picture=";
        QTest::newRow("text as sent") << "comment" << " a{b} " << "comment= a{b} ";
    }
    void textForms()
    {
        QFETCH(QString, name);
        QFETCH(QString, sent);
        QFETCH(QString, replayed);
        ReplayFixture f(QStringLiteral("Edit"));
        f.set(interned(name), sent);
        QCOMPARE(f.replay(), QStringList{replayed});
    }

    // The values that the node's init completes count as received.
    void completedGridSize()
    {
        ReplayFixture f(QStringLiteral("SpinEdit"));
        f.set(NAttr::GridHeight, QStringLiteral("3"));
        f.decoration->init();
        QCOMPARE(f.replay(), QStringList({"gridWidth=1", "gridHeight=3"}));
    }
};

ZEL_TEST(TestSchemaReplay);

} // namespace schemareplay

#include "tst_schemareplay.moc"
