/*
 * Checks how a label switches its highlight colours, reports its size, registers for a size fix,
 * treats mouse events and runs its context menu. Each test builds a host first and a label on top
 * of it, drives the label through its methods or through events sent straight to it, and then
 * compares the label's state or the host's records. A function ending in _data feeds its rows to
 * the test of the same name. The last test deletes the host before the label, so the events that
 * follow find the label on its own.
 */
#include "tests/common/testrunner.h"
#include "tests/view/widget/choicehost.h"
#include "view/widget/wlabel.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

namespace wlabel {

// The adapter side a label asks: the choice widgets' host, with the dialog
// type and the menu each test chooses (the base's makeMenu and dialog).
class FakeHost : public ChoiceHost {
public:
    // The qualified call skips virtual dispatch and goes straight to FakeFieldHost, whatever the
    // classes in between override, so the menu comes from the makeMenu the test sets.
    QMenu* createContextMenu(QWidget* parent) override { return FakeFieldHost::createContextMenu(parent); }
};

// Reads the colour through the widget's own background role, so the check still holds if the label
// paints with a role other than the default.
QColor background(QWidget const& widget)
{
    return widget.palette().color(widget.backgroundRole());
}

class TestWLabel : public QObject {
    Q_OBJECT
private slots:
    // Each step switches one highlight; the label shows the colour of the
    // strongest one on (blink over debug) and its own colour without any.
    void highlights_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QColor>("shown");
        QColor const own(10, 120, 30);
        QTest::newRow("blink and debug") << QStringList{"blink+", "debug+"} << WLabel::BlinkColor;
        // Debug was switched on while blink covered it; the label must remember it and fall back
        // to it, not to its own colour.
        QTest::newRow("blink goes, debug stays") << QStringList{"blink+", "debug+", "blink-"} << WLabel::DebugColor;
        QTest::newRow("both go") << QStringList{"debug+", "blink+", "blink-", "debug-"} << own;
        QTest::newRow("twice on and off") << QStringList{"blink+", "blink-", "blink+", "blink-"} << own;
        // A colour set while blink is on becomes the new own colour: blink ends on yellow, not on
        // the (10, 120, 30) set at the start.
        QTest::newRow("own colour set during a highlight") << QStringList{"blink+", "own", "blink-"} << QColor(Qt::yellow);
    }
    void highlights()
    {
        QFETCH(QStringList, steps);
        QFETCH(QColor, shown);
        FakeHost host;
        WLabel label(nullptr, QStringLiteral("l"), &host);
        label.setPaletteBackgroundColor(QColor(10, 120, 30));
        // A trailing plus means on, anything else off. A step that is neither "own" nor starts
        // with "blink" goes to setDebug, so a misspelt step would silently switch debug.
        for (QString const& step : steps) {
            if (step == QLatin1String("own"))
                label.setPaletteBackgroundColor(Qt::yellow);
            else if (step.startsWith(QLatin1String("blink")))
                label.setBlink(step.endsWith(QLatin1Char('+')));
            else
                label.setDebug(step.endsWith(QLatin1Char('+')));
        }
        QCOMPARE(background(label), shown);
        // The getter returns a name and not a QColor; the own colour (10, 120, 30) compares as
        // "#0a781e".
        QCOMPARE(label.paletteBackgroundColor(), shown.name());
    }

    void highlightColourIsNeverSaved()
    {
        FakeHost host;
        WLabel label(nullptr, QStringLiteral("l"), &host);
        // The own colour is made equal to a highlight colour, which the label takes for a
        // highlight already showing.
        label.setPaletteBackgroundColor(WLabel::DebugColor);
        label.setBlink(true);
        label.setBlink(false);
        // Nothing was saved, so nothing is restored: the blink colour stays.
        QCOMPARE(background(label), WLabel::BlinkColor);
    }

    void sizeHints_data()
    {
        QTest::addColumn<QSize>("fixed");
        QTest::addColumn<bool>("usesFixed");
        QTest::newRow("not recorded") << QSize(-1, -1) << false;
        QTest::newRow("empty") << QSize(0, 0) << false;
        QTest::newRow("recorded") << QSize(140, 9) << true;
        // One positive side is enough for a recorded size. QSize::isEmpty() is true for 140 x 0 as
        // well as for 0 x 0, so it could not tell this row from the "empty" one.
        QTest::newRow("no height") << QSize(140, 0) << true;
    }
    void sizeHints()
    {
        QFETCH(QSize, fixed);
        QFETCH(bool, usesFixed);
        FakeHost host;
        WLabel label(nullptr, QStringLiteral("l"), &host);
        label.setText(QStringLiteral("Customer name"));
        // A plain QLabel with the same text supplies the expected size, which keeps the test
        // independent of font and platform.
        QSize const own = QLabel(QStringLiteral("Customer name")).sizeHint();
        label.recordFixedSize(fixed);
        QCOMPARE(label.sizeHint(), usesFixed ? fixed : own);
        QCOMPARE(label.minimumSizeHint(), label.sizeHint());
    }

    // Only an "initial" label outside a table registers, and only until its
    // size is recorded.
    void registersForSizeFixOnShow_data()
    {
        QTest::addColumn<QString>("policy");
        QTest::addColumn<bool>("inTable");
        QTest::addColumn<bool>("recorded");
        QTest::addColumn<bool>("registers");
        // The one row that registers; each row below changes a single condition of it.
        QTest::newRow("initial") << "initial" << false << false << true;
        QTest::newRow("fixed") << "fixed" << false << false << false;
        QTest::newRow("dynamic") << "dynamic" << false << false << false;
        QTest::newRow("table cell") << "initial" << true << false << false;
        QTest::newRow("already recorded") << "initial" << false << true << false;
    }
    void registersForSizeFixOnShow()
    {
        QFETCH(QString, policy);
        QFETCH(bool, inTable);
        QFETCH(bool, recorded);
        QFETCH(bool, registers);
        FakeHost host;
        host.policy = policy;
        host.inTable = inTable;
        WLabel label(nullptr, QStringLiteral("l"), &host);
        if (recorded)
            label.recordFixedSize(QSize(10, 10));
        // Showing is what triggers the registration, so policy, table state and recorded size must
        // all be in place before.
        label.show();
        QCOMPARE(host.fixes.size(), registers ? 1 : 0);
    }

    // The label of a Button node asks the node, through its own interface.
    void buttonLabelAsksItsNode()
    {
        // Declared before the label and so destroyed after it. It has no Q_OBJECT, which moc does
        // not support in a local class.
        class Owner : public QObject, public LabelOwner {
        public:
            QObject* ownerObject() override { return this; }
            QString accessibleName() const override { return QStringLiteral("ok_button"); }
            QString accessibleDescription() const override { return QStringLiteral("Saves the order"); }
            QString sizePolicy() const override { return QStringLiteral("initial"); }
            void scheduleSizeFix(QWidget* widget) override { fixed << widget; }
            QMenu* createContextMenu(QWidget*) override { return nullptr; }
            QList<QWidget*> fixed;
        } owner;
        WLabel label(nullptr, QStringLiteral("w_Button_ok"), &owner);
        // Read before show(): the names must be there once the label is constructed.
        QCOMPARE(label.accessibleName(), QStringLiteral("ok_button"));
        QCOMPARE(label.accessibleDescription(), QStringLiteral("Saves the order"));
        label.show();
        QCOMPARE(owner.fixed, QList<QWidget*>{&label});
    }

    void tableEditorLeavesTheMouseToTheTable_data()
    {
        QTest::addColumn<bool>("inTable");
        QTest::newRow("table cell") << true;
        QTest::newRow("form field") << false;
    }
    void tableEditorLeavesTheMouseToTheTable()
    {
        QFETCH(bool, inTable);
        FakeHost host;
        host.inTable = inTable;
        WLabel label(nullptr, QStringLiteral("l"), &host);
        // Selectable text gives QLabel a use for the mouse; without it the form field row could
        // not expect accepted events.
        label.setTextInteractionFlags(Qt::TextSelectableByMouse);
        label.setText(QStringLiteral("some text"));
        label.resize(200, 30);
        QPoint const at(5, 10);
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseMove, QEvent::MouseButtonRelease}) {
            // The left button counts as held in the move too, since Qt drops moves without a
            // button for widgets that do not track the mouse.
            QMouseEvent event(type, at, label.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&label, &event);
            // A new event starts out accepted, so the table row passes only if the label ignores
            // it explicitly. An ignored mouse event goes on to the parent widget.
            QCOMPARE(event.isAccepted(), !inTable);
        }
    }

    // A click on a link of a display array's mouse-over label waits; when
    // the table ends the mouse-over, the release reaches the label (the link
    // opens) and the label hides.
    void checkHideDeliversTheWaitingRelease()
    {
        FakeHost host;
        host.inTable = true;
        host.dialog = QStringLiteral("DisplayArray");
        struct Releases : QObject {
            // Returns false so that the label still gets each event; the filter only notes where
            // releases land.
            bool eventFilter(QObject*, QEvent* event) override
            {
                if (event->type() == QEvent::MouseButtonRelease)
                    at << static_cast<QMouseEvent*>(event)->pos();
                return false;
            }
            QList<QPoint> at;
        } releases;
        WLabel label(nullptr, QStringLiteral("l"), &host);
        label.setOpenExternalLinks(true);
        label.installEventFilter(&releases);
        label.show();
        QTest::mousePress(&label, Qt::LeftButton, Qt::NoModifier, QPoint(3, 4));
        // The second press replaces the waiting one: a single release is expected, at (7, 8) and
        // not at (3, 4).
        QTest::mousePress(&label, Qt::LeftButton, Qt::NoModifier, QPoint(7, 8));
        QVERIFY(releases.at.isEmpty());
        label.checkHide();
        QVERIFY(label.isHidden());
        // Waits with the event loop running, so a release that was posted rather than sent is seen
        // as well.
        QTRY_COMPARE(releases.at, QList<QPoint>{QPoint(7, 8)});
        // Nothing waits any more. The events are processed before counting, so that a second
        // posted release would show up.
        label.checkHide();
        QCoreApplication::processEvents();
        QCOMPARE(releases.at.size(), 1);
    }

    // The menu may go while it runs (its field went); it is not deleted a
    // second time. An empty menu is not shown.
    void contextMenu_data()
    {
        QTest::addColumn<bool>("deletedWhileShown");
        QTest::addColumn<bool>("empty");
        QTest::newRow("closed by the user") << false << false;
        QTest::newRow("deleted while shown") << true << false;
        QTest::newRow("empty") << false << true;
    }
    void contextMenu()
    {
        QFETCH(bool, deletedWhileShown);
        FakeHost host;
        QFETCH(bool, empty);
        QPointer<QMenu> made;
        bool shown = false;
        host.makeMenu = [&](QWidget* parent) {
            auto* menu = new QMenu(parent);
            if (!empty)
                menu->addAction(QStringLiteral("Copy Field"));
            // Running the menu blocks in an event loop of its own, so the end must be prepared
            // before it shows. The timer has the menu as context and does not fire once the menu
            // is gone.
            QObject::connect(menu, &QMenu::aboutToShow, [&shown, menu, deletedWhileShown] {
                shown = true;
                QTimer::singleShot(50, menu, [menu, deletedWhileShown] {
                    if (deletedWhileShown)
                        delete menu;
                    else
                        menu->close();
                });
            });
            made = menu;
            return menu;
        };
        WLabel label(nullptr, QStringLiteral("l"), &host);
        label.show();
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), label.mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(&label, &event);
        QCOMPARE(host.menusMade, 1);
        QCOMPARE(shown, !empty);
        // Gone in each row, the empty one included. The menu is made with a parent, so without an
        // explicit delete it could live on as long as that parent.
        QVERIFY(!made);
    }

    void noHostNoCrash()
    {
        auto* host = new FakeHost;
        WLabel label(nullptr, QStringLiteral("l"), host);
        // From here on the label must notice that its host is gone. Showing, the menu event and
        // the click have no result to compare; getting through them is the test.
        delete host;
        label.show();
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), QPoint(2, 2));
        QApplication::sendEvent(&label, &event);
        QTest::mouseClick(&label, Qt::LeftButton);
    }
};

ZEL_TEST(TestWLabel);

} // namespace wlabel

#include "tst_wlabel.moc"
