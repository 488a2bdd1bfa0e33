#include "tests/common/testrunner.h"
#include "tests/view/widget/buttonframehost.h"
#include "view/widget/wcalendar.h"
#include "view/widget/wdateedit.h"

#include <QTest>

namespace wdateedit {

// A DateEdit adapter: a date 90 pixels wide.
using DateHost = ButtonFrameTestHost;

class TestWDateEdit : public QObject {
    Q_OBJECT
private slots:
    // The parts are found by the frame's name, the editor is handed to the
    // adapter and takes the frame's focus; the button never takes the focus.
    void composition()
    {
        DateHost host;
        WDateEdit frame(nullptr, QStringLiteral("D"), &host);
        auto* editor = frame.findChild<WDateEditEditor*>(QStringLiteral("D_FIELD"));
        auto* button = frame.findChild<WDateEditButton*>(QStringLiteral("D_BUTTON"));
        QVERIFY(editor);
        QVERIFY(button);
        QCOMPARE(host.editor, editor);
        QCOMPARE(frame.focusProxy(), editor);
        QCOMPARE(button->focusPolicy(), Qt::NoFocus);
        QVERIFY(!button->icon().isNull());
        QCOMPARE(frame.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
        QCOMPARE(button->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    }

    // The editor is as wide as the adapter's date width; the button as high
    // as the editor; the frame holds both side by side.
    void sizes()
    {
        DateHost host;
        WDateEdit frame(nullptr, QStringLiteral("D"), &host);
        QSize const editor = frame.editor()->sizeHint();
        QSize const button = frame.button()->sizeHint();
        QCOMPARE(editor.width(), 90);
        QCOMPARE(button.height(), editor.height());
        QCOMPARE(frame.sizeHint(), QSize(editor.width() + button.width(), editor.height()));
        QCOMPARE(frame.minimumSizeHint(), frame.sizeHint());
    }

    // One free column between editor and button and one at the right end.
    void geometry()
    {
        DateHost host;
        WDateEdit frame(nullptr, QStringLiteral("D"), &host);
        int const bw = frame.button()->sizeHint().width();
        frame.resize(200, 22);
        frame.show();
        QCOMPARE(frame.button()->geometry(), QRect(200 - bw, 0, bw - 1, 22));
        QCOMPARE(frame.editor()->geometry(), QRect(0, 0, 200 - bw - 1, 22));
    }

    // A font or style change makes the next size hint ask the adapter for
    // the date width again; other changes keep the cached one.
    void fontChangeRecomputesTheWidth()
    {
        DateHost host;
        WDateEdit frame(nullptr, QStringLiteral("D"), &host);
        frame.editor()->sizeHint();
        int const before = host.computed;
        frame.editor()->setEnabled(false);
        frame.editor()->sizeHint();
        QCOMPARE(host.computed, before);
        host.editorWidth = 140;
        QFont font = frame.editor()->font();
        font.setPointSize(font.pointSize() + 6);
        frame.editor()->setFont(font);
        QCOMPARE(frame.editor()->sizeHint().width(), 140);
        QCOMPARE(host.computed, before + 1);
    }

    // A picture that fits is shown as it is; one wider or higher than the
    // button is scaled to the button's height, a wide and low one enlarged
    // to it (the ButtonEdit's button only shrinks).
    void pictures()
    {
        DateHost host;
        WDateEdit frame(nullptr, QStringLiteral("D"), &host);
        WDateEditButton* button = frame.button();
        QCOMPARE(button->iconSize(), WCalendar::buttonPicture().size());
        int const height = button->sizeHint().height();
        struct Case {
            QSize picture;
            QSize shown;
        };
        QList<Case> const cases = {
            {QSize(200, 100), QSize(2 * height, height)},
            {QSize(8, 8), QSize(8, 8)},
            {QSize(100, 10), QSize(10 * height, height)},
        };
        for (Case const& c : cases) {
            QPixmap picture(c.picture);
            picture.fill(Qt::red);
            button->setPixmap(picture);
            QCOMPARE(button->iconSize(), c.shown);
        }
    }

    // A right click on the frame reaches the editor's menu only in a table.
    void frameMenuOnlyInATable()
    {
        DateHost host;
        host.current = false;
        host.menuEntries.clear();
        WDateEdit frame(nullptr, QStringLiteral("D"), &host);
        frame.resize(200, 22);
        QContextMenuEvent outside(QContextMenuEvent::Mouse, QPoint(199, 5));
        QCoreApplication::sendEvent(&frame, &outside);
        QVERIFY(host.delayedOn.isEmpty());
        host.inTable = true;
        QCoreApplication::sendEvent(&frame, &outside);
        QCOMPARE(host.delayedOn, QStringList{QStringLiteral("D_FIELD")});
    }

    // The adapter may go first: the frame still sizes itself.
    void adapterGone()
    {
        auto* host = new DateHost;
        WDateEdit frame(nullptr, QStringLiteral("D"), host);
        delete host;
        QVERIFY(frame.editor()->sizeHint().width() > 0);
        QVERIFY(frame.sizeHint().isValid());
    }
};

ZEL_TEST(TestWDateEdit);

} // namespace wdateedit

#include "tst_wdateedit.moc"
