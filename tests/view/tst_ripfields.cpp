#include "tests/common/testrunner.h"
#include "tests/view/choicefixture.h"
#include "view/widget/wlabel.h"

#include <QTest>

// The Rip fields of traditional screens with their real adapters and
// widgets: what the runtime's attributes show and what the user's input
// sends.

class TestRipFields : public QObject {
    Q_OBJECT
private slots:
    // The label shows the value as sent, special values included; "right"
    // is the only other alignment.
    void labelValueAndJustify_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("justify");
        QTest::addColumn<int>("alignment");
        int const left = Qt::AlignLeft | Qt::AlignVCenter;
        QTest::newRow("exclamation mark, right") << "!" << "right" << int(Qt::AlignRight | Qt::AlignVCenter);
        QTest::newRow("star, center aligns left") << "*" << "center" << left;
        QTest::newRow("text, left") << "a  b" << "left" << left;
    }
    void labelValueAndJustify()
    {
        QFETCH(QString, value);
        QFETCH(QString, justify);
        QFETCH(int, alignment);
        ChoiceForm form(QStringLiteral("{RipLABEL 5 {{justify \"%1\"}} {}}").arg(justify),
                        QStringLiteral("{value \"%1\"}").arg(value));
        auto* const label = qobject_cast<WLabel*>(form.widget());
        QVERIFY(label);
        QCOMPARE(label->text(), value);
        QCOMPARE(int(label->alignment()), alignment);
        QVERIFY(label->isEnabled());
        // A later value replaces the text; the label asks nothing of the
        // runtime.
        QVERIFY(form.send(QStringLiteral("{un 4 {{value \"<b>x</b>\"}}}")));
        QCOMPARE(label->text(), QStringLiteral("<b>x</b>"));
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QTest::mouseClick(label, Qt::LeftButton);
        QVERIFY(form.sent().isEmpty());
    }
};

ZEL_TEST(TestRipFields);

#include "tst_ripfields.moc"
