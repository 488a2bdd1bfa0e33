#include "tests/common/testrunner.h"
#include "tests/view/widget/fakefieldhost.h"
#include "tests/view/widget/rightclick.h"
#include "view/widget/wspinedit.h"

#include <QSignalSpy>
#include <QTest>

namespace wspinedit {

// A spin box of a shown field, range and keyboard tracking as its adapter
// sets them, showing `value`.
struct SpinForm {
    FakeFieldHost host;
    WSpinEdit spin{nullptr, QStringLiteral("w_FormField_n"), &host};

    explicit SpinForm(int value, QString const& format = QString())
    {
        host.format = format;
        spin.setRange(-100000000, 100000000);
        spin.setKeyboardTracking(false);
        spin.setValue(value);
        spin.show();
    }
};

class TestWSpinEdit : public QObject {
    Q_OBJECT
private slots:
    void formatValue_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("# blanks, & the last digit") << "##&" << 5 << "  5";
        QTest::newRow("& zeros") << "&&&" << 5 << "005";
        QTest::newRow("+ on a positive value") << "+###" << 12 << "+ 12";
        QTest::newRow("+ on a negative value") << "+###" << -12 << "- 12";
        QTest::newRow("- on a negative value") << "-###" << -12 << "- 12";
        QTest::newRow("- on a positive value is a blank") << "-###" << 12 << "  12";
        QTest::newRow("digits beyond the placeholders go") << "##" << 123 << "23";
        QTest::newRow("no sign placeholder drops the minus") << "###" << -7 << "  7";
        QTest::newRow("other characters are copied") << "-#,##&." << 1234 << " 1,234.";
        QTest::newRow("zero with & only") << "&" << 0 << "0";
        QTest::newRow("zero has its digit under #") << "##" << 0 << " 0";
        QTest::newRow("a digit left of the sign") << "##+#" << 5 << QString();
        QTest::newRow("two signs") << "+-#" << 5 << QString();
        QTest::newRow("the smallest integer") << "+&&&&&&&&&&" << INT_MIN << "-2147483648";
    }
    // The Part's table and the edges of the placeholders.
    void formatValue()
    {
        QFETCH(QString, format);
        QFETCH(int, value);
        QFETCH(QString, text);
        QCOMPARE(WSpinEdit::formatValue(format, value), text);
    }

    // The box shows its value through the field's format; without one, or
    // with one that places a sign wrongly, as a plain spin box does.
    void textThroughTheFieldsFormat_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("shown");
        QTest::newRow("none") << QString() << "-42";
        QTest::newRow("empty") << "" << "-42";
        QTest::newRow("signed") << "-&&&&" << "-0042";
        QTest::newRow("sign not leftmost") << "#-##" << "-42";
    }
    void textThroughTheFieldsFormat()
    {
        QFETCH(QString, format);
        QFETCH(QString, shown);
        SpinForm form(-42, format);
        QCOMPARE(form.spin.text(), shown);
    }

    // A typed number is the value at once, with no signal per key; Return
    // signals it once. A formatted text keeps its number (" 57", not 0).
    void typedNumberIsTakenAtOnce_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("start");
        QTest::addColumn<bool>("selectFirst");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("value");
        QTest::newRow("42 over a selection") << QString() << 7 << true << "42" << 42;
        QTest::newRow("a digit after a formatted value") << "##&" << 5 << false << "7" << 57;
        QTest::newRow("a minus alone is no number yet") << QString() << 7 << true << "-" << 7;
    }
    void typedNumberIsTakenAtOnce()
    {
        QFETCH(QString, format);
        QFETCH(int, start);
        QFETCH(bool, selectFirst);
        QFETCH(QString, keys);
        QFETCH(int, value);
        SpinForm form(start, format);
        QSignalSpy changes(&form.spin, QOverload<int>::of(&QSpinBox::valueChanged));
        if (selectFirst)
            form.spin.selectAll();
        else
            form.spin.editor()->end(false);
        QTest::keyClicks(&form.spin, keys);
        QCOMPARE(form.spin.value(), value);
        QCOMPARE(changes.count(), 0);
        QTest::keyClick(&form.spin, Qt::Key_Return);
        QCOMPARE(changes.count(), value == start ? 0 : 1);
        if (value != start)
            QCOMPARE(changes.first().first().toInt(), value);
        QTest::keyClick(&form.spin, Qt::Key_Return);
        QCOMPARE(changes.count(), value == start ? 0 : 1);
    }

    // Typing back to the value it had is no change; an arrow still is one.
    void typingBackIsNoChange()
    {
        SpinForm form(7);
        QSignalSpy changes(&form.spin, QOverload<int>::of(&QSpinBox::valueChanged));
        form.spin.selectAll();
        QTest::keyClicks(&form.spin, QStringLiteral("4"));
        form.spin.selectAll();
        QTest::keyClicks(&form.spin, QStringLiteral("7"));
        QTest::keyClick(&form.spin, Qt::Key_Return);
        QCOMPARE(changes.count(), 0);
        QTest::keyClick(&form.spin, Qt::Key_Up);
        QCOMPARE(changes.count(), 1);
        QCOMPARE(form.spin.value(), 8);
    }

    // The editor is the field's line edit, and the spin box's validator
    // stays on it: a length limit installs no byte-length validator.
    void editorKeepsTheSpinBoxValidator()
    {
        SpinForm form(1);
        WLineEdit* editor = form.spin.editor();
        QVERIFY(editor);
        QCOMPARE(editor->objectName(), QStringLiteral("w_FormField_n_Editor"));
        QValidator const* spinValidator = editor->validator();
        QVERIFY(spinValidator);
        editor->setLengthLimit(2);
        editor->setReadOnly(true);
        editor->setReadOnly(false);
        QCOMPARE(editor->validator(), spinValidator);
        QTest::keyClick(&form.spin, Qt::Key_End);
        QTest::keyClicks(&form.spin, QStringLiteral("234"));
        QCOMPARE(form.spin.value(), 1234);
    }

    void sizeHint_data()
    {
        QTest::addColumn<bool>("frame");
        QTest::newRow("framed") << true;
        QTest::newRow("frameless") << false;
    }
    // As wide as the adapter's pixel width; without a frame the frame's
    // width is lost twice in height.
    void sizeHint()
    {
        QFETCH(bool, frame);
        SpinForm form(1);
        form.host.width = 137;
        form.host.frame = 3;
        form.spin.setFrame(frame);
        QSize const hint = form.spin.sizeHint();
        QCOMPARE(hint.width(), 137);
        QCOMPARE(hint.height(), form.spin.QAbstractSpinBox::sizeHint().height() - (frame ? 0 : 6));
        QCOMPARE(form.spin.minimumSizeHint(), hint);
    }

    // The box's menu is its editor's: the edit menu while editable, the
    // field's menu when read-only, none with Control held.
    void contextMenu_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("menu");
        QTest::newRow("editable") << false << int(Qt::NoModifier) << "edit";
        QTest::newRow("read-only") << true << int(Qt::NoModifier) << "field";
        QTest::newRow("Control") << false << int(Qt::ControlModifier) << "";
    }
    void contextMenu()
    {
        QFETCH(bool, readOnly);
        QFETCH(int, modifiers);
        QFETCH(QString, menu);
        SpinForm form(1);
        form.host.makeMenu = fieldMenu;
        form.spin.editor()->setReadOnly(readOnly);
        QCOMPARE(menuKind(rightClick(&form.spin, Qt::KeyboardModifiers(modifiers))), menu);
    }
};

ZEL_TEST(TestWSpinEdit);

} // namespace wspinedit

#include "tst_wspinedit.moc"
