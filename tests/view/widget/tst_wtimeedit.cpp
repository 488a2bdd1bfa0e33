#include "tests/common/testrunner.h"
#include "tests/view/widget/fakefieldhost.h"
#include "tests/view/widget/rightclick.h"
#include "view/widget/wtimeedit.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace wtimeedit {

// A TimeEdit field's adapter: its "autoNext", and the keys the
// accelerators take.
class TimeHost : public FakeFieldHost {
public:
    bool next = false;
    QList<int> takenKeys;

    bool autoNext() const override { return next; }
    bool offerKey(QKeyEvent* event) override { return takenKeys.contains(event->key()); }
};

// A shown time edit in the 24-hour display, whatever the test machine's
// locale, at `time`.
struct TimeForm {
    TimeHost host;
    WTimeEdit edit{nullptr, QStringLiteral("w_FormField_t"), &host};

    explicit TimeForm(QTime const& time = QTime(0, 0))
    {
        edit.setDisplayFormat(QStringLiteral("HH:mm:ss"));
        edit.setTime(time);
        edit.show();
    }
    // Typing needs the focus: it selects the section the keys fill.
    bool focus()
    {
        QApplication::setActiveWindow(&edit);
        edit.setFocus();
        return QTest::qWaitForWindowActive(&edit) && edit.hasFocus();
    }
};

class TestWTimeEdit : public QObject {
    Q_OBJECT
private slots:
    void displayFormat_data()
    {
        QTest::addColumn<QString>("localeFormat");
        QTest::addColumn<QString>("display");
        QTest::newRow("upper-case AM/PM") << "h:mm:ss AP t" << "hh:mm:ss AP";
        QTest::newRow("lower-case am/pm") << "h:mm:ss ap t" << "hh:mm:ss ap";
        QTest::newRow("both: upper case wins") << "a h:mm:ss A" << "hh:mm:ss AP";
        QTest::newRow("24 hours") << "HH:mm:ss t" << "HH:mm:ss";
        QTest::newRow("empty") << "" << "HH:mm:ss";
    }
    // The clock of the user's locale.
    void displayFormat()
    {
        QFETCH(QString, localeFormat);
        QFETCH(QString, display);
        QCOMPARE(WTimeEdit::displayFormatFor(localeFormat), display);
    }

    // The widget takes the system locale's clock when it is made.
    void displayFollowsTheSystemLocale()
    {
        TimeHost host;
        WTimeEdit edit(nullptr, QStringLiteral("t"), &host);
        QCOMPARE(edit.displayFormat(), WTimeEdit::displayFormatFor(QLocale::system().timeFormat(QLocale::LongFormat)));
    }

    // Typing the last seconds digit of an "autoNext" field moves on, once;
    // never in a query, a read-only field or without "autoNext".
    void autoNext_data()
    {
        QTest::addColumn<bool>("next");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<int>("moves");
        QTest::newRow("autoNext in Input") << true << "Input" << false << 1;
        QTest::newRow("autoNext in Construct") << true << "Construct" << false << 0;
        QTest::newRow("without autoNext") << false << "Input" << false << 0;
        QTest::newRow("read-only") << true << "Input" << true << 0;
    }
    void autoNext()
    {
        QFETCH(bool, next);
        QFETCH(QString, dialog);
        QFETCH(bool, readOnly);
        QFETCH(int, moves);
        TimeForm form;
        form.host.next = next;
        form.host.dialog = dialog;
        form.edit.setReadOnly(readOnly);
        QSignalSpy reached(&form.edit, &WTimeEdit::autoNextReached);
        QVERIFY(form.focus());
        QTest::keyClicks(&form.edit, QStringLiteral("23595"));
        QCOMPARE(reached.count(), 0);
        QTest::keyClicks(&form.edit, QStringLiteral("8"));
        QCOMPARE(reached.count(), moves);
        if (!readOnly)
            QCOMPARE(form.edit.time(), QTime(23, 59, 58));
    }

    // Keys go to the accelerators first; a key they take does not reach
    // the time edit.
    void keysOfferedFirst()
    {
        TimeForm form(QTime(10, 0));
        QVERIFY(form.focus());
        form.host.takenKeys << Qt::Key_Up;
        QTest::keyClick(&form.edit, Qt::Key_Up);
        QCOMPARE(form.edit.time(), QTime(10, 0));
        QTest::keyClick(&form.edit, Qt::Key_Down);
        QCOMPARE(form.edit.time(), QTime(9, 0));
    }

    void sizeHint_data()
    {
        QTest::addColumn<bool>("frame");
        QTest::newRow("framed") << true;
        QTest::newRow("frameless") << false;
    }
    // Wider than Qt's hint by 8/5 of its height, at most a quarter of its
    // width and at least 16; a frameless one loses the frame twice.
    void sizeHint()
    {
        QFETCH(bool, frame);
        TimeForm form;
        form.host.frame = 2;
        form.edit.setFrame(frame);
        QSize const qt = form.edit.QTimeEdit::sizeHint();
        int const extra = qMax(qMin(8 * qt.height() / 5, qt.width() / 4), 16);
        QCOMPARE(form.edit.sizeHint(), QSize(qt.width() + extra, qt.height() - (frame ? 0 : 4)));
        QCOMPARE(form.edit.minimumSizeHint(), form.edit.sizeHint());
    }

    // An editable field shows its line edit's menu; a read-only or inactive
    // one the field's; Control held shows none.
    void contextMenu_data()
    {
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("menu");
        QTest::newRow("editable") << true << false << int(Qt::NoModifier) << "edit";
        QTest::newRow("read-only") << true << true << int(Qt::NoModifier) << "field";
        QTest::newRow("inactive") << false << false << int(Qt::NoModifier) << "field";
        QTest::newRow("Control") << true << false << int(Qt::ControlModifier) << "";
    }
    void contextMenu()
    {
        QFETCH(bool, active);
        QFETCH(bool, readOnly);
        QFETCH(int, modifiers);
        QFETCH(QString, menu);
        TimeForm form;
        form.host.active = active;
        form.host.makeMenu = fieldMenu;
        form.edit.setReadOnly(readOnly);
        QCOMPARE(menuKind(rightClick(&form.edit, Qt::KeyboardModifiers(modifiers))), menu);
        QCOMPARE(form.host.menusMade, menu == QLatin1String("field") ? 1 : 0);
        QVERIFY(form.edit.findChildren<QMenu*>().isEmpty());
    }
};

ZEL_TEST(TestWTimeEdit);

} // namespace wtimeedit

#include "tst_wtimeedit.moc"
