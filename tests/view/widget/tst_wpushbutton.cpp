/*
 * Checks the push button, the button with a size keyword and the command link button against node
 * states set by hand. Each test fills a ButtonNodeState, hands it to the widget through hostOf and
 * then reads two sides: the widget's own size, text and properties, and what ended up in the node,
 * such as scheduled, styleApplied and enabledChanges. Slots ending in _data give the rows for the
 * slot of the same name, which runs once for each row. WPushButton::ms_MinimumHeight is shared by
 * the buttons, so a height worked out in one test can carry over into the next unless it is reset.
 */
#include "tests/common/testrunner.h"
#include "tests/view/widget/fakebuttonhost.h"
#include "view/widget/wbutton.h"
#include "view/widget/wcommandlinkbutton.h"
#include "view/widget/wpushbutton.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QTimer>

namespace wpushbutton {

// Asks the widget's own style, so the sizes worked out from it hold under whichever style the
// tests run with.
int buttonMargin(QWidget const& w)
{
    return w.style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, &w);
}

// The width of one side of the frame; a caller that needs a full width or height adds it twice.
int frameWidth(QWidget const& w)
{
    return w.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &w);
}

// An action panel that shows only the buttons the test lets it show.
class FakePanel : public QWidget, public ButtonPanel {
public:
    QWidget* panelWidget() override { return this; }
    // Compares pointers, so a button is in sight only while the test has listed it. With an empty
    // list every button counts as scrolled away.
    bool isButtonVisible(WButton const* button) const override { return visibleButtons.contains(button); }
    QList<WButton const*> visibleButtons;
};

class TestWPushButton : public QObject {
    Q_OBJECT
private slots:
    // QTest calls this before each test function and each data row. The height is static, so
    // without the reset a value measured under another font would still be in use; -1 makes the
    // next request measure again.
    void init() { WPushButton::ms_MinimumHeight = -1; }

    void textAlignmentIsAStyleSheet_data()
    {
        QTest::addColumn<int>("alignment");
        QTest::addColumn<QString>("sheet");
        QTest::newRow("left") << int(Qt::AlignLeft) << "QPushButton{text-align:left;}";
        QTest::newRow("right") << int(Qt::AlignRight) << "QPushButton{text-align:right;}";
        // The flags are matched as a whole. Centred needs both the horizontal and the vertical
        // flag, while left with a vertical flag added no longer counts as left and gets no sheet.
        // Justified gets none either, which is why the other tests pass it when alignment does not
        // matter.
        QTest::newRow("centred") << int(Qt::AlignHCenter | Qt::AlignVCenter) << "QPushButton{text-align:center;}";
        QTest::newRow("left, vertically centred") << int(Qt::AlignLeft | Qt::AlignVCenter) << "";
        QTest::newRow("justified") << int(Qt::AlignJustify) << "";
    }
    void textAlignmentIsAStyleSheet()
    {
        QFETCH(int, alignment);
        QFETCH(QString, sheet);
        ButtonNodeState node;
        WPushButton button(nullptr, QStringLiteral("w_Button_ok"), hostOf(node), false, Qt::Alignment(alignment));
        QCOMPARE(button.styleSheet(), sheet);
        // A style update clears the sheet; a new text brings it back.
        button.setStyleSheet(QString());
        button.setText(QStringLiteral("OK"));
        // In the rows without a sheet this also shows that setText adds none of its own.
        QCOMPARE(button.styleSheet(), sheet);
    }

    void borderAndAccessibleTexts_data()
    {
        QTest::addColumn<QString>("border");
        QTest::addColumn<bool>("flat");
        // Four words take the border away. Other values, here "1" and an empty one, leave the
        // button raised.
        QTest::newRow("none") << "none" << true;
        QTest::newRow("no") << "no" << true;
        QTest::newRow("0") << "0" << true;
        QTest::newRow("false") << "false" << true;
        QTest::newRow("1") << "1" << false;
        QTest::newRow("unset") << "" << false;
    }
    void borderAndAccessibleTexts()
    {
        QFETCH(QString, border);
        QFETCH(bool, flat);
        ButtonNodeState node;
        node.tag = QStringLiteral("save button");
        node.comment = QStringLiteral("Saves the order");
        // In the row called unset the key is present with an empty value.
        node.styles.insert("border", border);
        WPushButton button(nullptr, QStringLiteral("b"), hostOf(node), false, Qt::AlignJustify);
        QCOMPARE(button.isFlat(), flat);
        QCOMPARE(button.objectName(), QStringLiteral("b"));
        // The node's tag and comment are what a screen reader gets, whatever the button's object
        // name is.
        QCOMPARE(button.accessibleName(), node.tag);
        QCOMPARE(button.accessibleDescription(), node.comment);
    }

    // A character-cell window without a size policy gives the fixed one:
    // the width follows the node's width in cells, the height the grid's
    // row; a nearly wide enough button is widened to 50, a narrow one loses
    // 10 pixels of height.
    void traditionalButtonFollowsItsCells_data()
    {
        QTest::addColumn<int>("pixelWidth");
        QTest::addColumn<QSize>("size");
        // The width before the rule is pixelWidth plus 10, and the row names give that sum. So 31
        // makes 41 and is widened to 50, while 30 makes 40, keeps its width and drops from 40 to
        // 30 in height. These two rows sit on either side of the limit.
        QTest::newRow("wide") << 100 << QSize(110, 40);
        QTest::newRow("45 becomes 50") << 35 << QSize(50, 40);
        QTest::newRow("41 becomes 50") << 31 << QSize(50, 40);
        QTest::newRow("50 stays") << 40 << QSize(50, 40);
        QTest::newRow("40 loses height") << 30 << QSize(40, 30);
        QTest::newRow("30 loses height") << 20 << QSize(30, 30);
    }
    void traditionalButtonFollowsItsCells()
    {
        QFETCH(int, pixelWidth);
        QFETCH(QSize, size);
        ButtonNodeState node;
        node.traditional = true;
        // The fraction is dropped, not rounded: 40.7 gives a height of 40.
        node.cellRowHeight = 40.7;
        node.pixelWidth = pixelWidth;
        // Far from the row height on purpose of the check: a button that took its height from the
        // node's pixels would miss the expected sizes.
        node.pixelHeight = 8;
        WPushButton button(nullptr, QStringLiteral("b"), hostOf(node), false, Qt::AlignJustify);
        QVERIFY(button.hasFixedSizePolicy());
        // Building the button applies the style exactly once.
        QCOMPARE(node.styleApplied, 1);
        QCOMPARE(button.sizeHint(), size);
        // Both hints have to agree, as a layout could otherwise squeeze the button below its
        // cells.
        QCOMPARE(button.minimumSizeHint(), size);
    }

    // In a modern window the fixed policy measures the node's cells with
    // the button's margins and frame.
    void modernFixedButtonAddsMarginsAndFrame()
    {
        ButtonNodeState node;
        node.sizePolicy = QStringLiteral("fixed");
        node.pixelWidth = 120;
        node.pixelHeight = 60;
        WPushButton button(nullptr, QStringLiteral("b"), hostOf(node), false, Qt::AlignJustify);
        int const m = buttonMargin(button);
        int const f = frameWidth(button);
        // The width takes margin and frame on both sides, the height takes the margin once and the
        // frame twice. With a margin of 6 and a frame of 2, a node of 120 by 60 would give 136 by
        // 70.
        QCOMPARE(button.getFixedSize(), QSize(120 + 2 * (m + f), 60 + m + 2 * f));
        QCOMPARE(button.sizeHint(), button.getFixedSize());

        // A short node keeps at least the common minimum height.
        ButtonNodeState flatNode = node;
        flatNode.pixelHeight = 1;
        WPushButton low(nullptr, QStringLiteral("b"), hostOf(flatNode), false, Qt::AlignJustify);
        QCOMPARE(low.sizeHint().height(), low.commonMinimumHeight());
    }

    // "initial" follows the node's width until the size is fixed, then keeps
    // it; other policies follow the content only.
    void initialAndDynamicPolicies()
    {
        ButtonNodeState node;
        // The size policy is left as ButtonNodeState starts with it. In a traditional window the
        // same state leads to the fixed policy, here it does not.
        node.pixelWidth = 300;
        WPushButton wide(nullptr, QStringLiteral("b"), hostOf(node), false, Qt::AlignJustify);
        QVERIFY(!wide.hasFixedSizePolicy());
        QVERIFY(wide.sizeHint().width() >= 300);
        // 77 is far below the node's 300, so a hint that still followed the node would fail the
        // next check.
        wide.recordFixedSize(QSize(77, 33));
        QCOMPARE(wide.sizeHint(), QSize(77, 33));

        ButtonNodeState dynamic;
        dynamic.sizePolicy = QStringLiteral("dynamic");
        dynamic.pixelWidth = 300;
        WPushButton content(nullptr, QStringLiteral("b"), hostOf(dynamic), false, Qt::AlignJustify);
        content.setText(QStringLiteral("OK"));
        // The text needs much less than 300, so a smaller hint proves that the node's width is
        // left out. 50 and 22 are the floors that remain for a short text.
        QVERIFY(content.sizeHint().width() < 300);
        QVERIFY(content.sizeHint().width() >= 50);
        QVERIFY(content.sizeHint().height() >= 22);
    }

    // Only a shown "initial" button of a field is measured.
    void showRegistersForFixing_data()
    {
        QTest::addColumn<QString>("sizePolicy");
        QTest::addColumn<bool>("actionNode");
        QTest::addColumn<bool>("inTableColumn");
        QTest::addColumn<bool>("alreadyFixed");
        QTest::addColumn<bool>("scheduled");
        // This row is the case that registers, and the others change one thing against it, so a
        // failing row names the condition that broke. A null policy, one not received yet, behaves
        // like "initial".
        QTest::newRow("initial") << "initial" << false << false << false << true;
        QTest::newRow("not received") << QString() << false << false << false << true;
        QTest::newRow("dynamic") << "dynamic" << false << false << false << false;
        QTest::newRow("action") << "initial" << true << false << false << false;
        QTest::newRow("table column") << "initial" << false << true << false << false;
        QTest::newRow("fixed already") << "initial" << false << false << true << false;
    }
    void showRegistersForFixing()
    {
        QFETCH(QString, sizePolicy);
        QFETCH(bool, actionNode);
        QFETCH(bool, inTableColumn);
        QFETCH(bool, alreadyFixed);
        QFETCH(bool, scheduled);
        ButtonNodeState node;
        node.sizePolicy = sizePolicy;
        node.actionNode = actionNode;
        node.inTableColumn = inTableColumn;
        WPushButton button(nullptr, QStringLiteral("b"), hostOf(node), false, Qt::AlignJustify);
        // The size is recorded ahead of show(), so the button already has one by the time it would
        // register.
        if (alreadyFixed)
            button.recordFixedSize(QSize(60, 25));
        QVERIFY(!button.hasBeenShown());
        // Qt delivers the show event inside show(), so the checks below need no waiting.
        button.show();
        QVERIFY(button.hasBeenShown());
        QCOMPARE(node.scheduled.size(), scheduled ? 1 : 0);
    }

    // The placeholder does not measure the button again; the real picture
    // does, once, unless the node asked for a size policy of its own.
    void realImageRefixesOnce()
    {
        ButtonNodeState node;
        node.image = true;
        WPushButton button(nullptr, QStringLiteral("b"), hostOf(node), false, Qt::AlignJustify);
        // For a node with an image the measured size is provisional until the real picture
        // arrives.
        QVERIFY(button.fixedSizeDependsOnImage());
        button.show();
        // Takes the place of the measuring that show() asked for. With the list cleared
        // afterwards, whatever turns up in it comes from the pictures.
        button.recordFixedSize(QSize(60, 25));
        node.scheduled.clear();

        // The second argument marks the picture as the placeholder, which leaves the recorded size
        // alone.
        button.setImageName(QStringLiteral("wait.png"), true);
        QVERIFY(node.scheduled.isEmpty());
        QVERIFY(button.hasFixedSize());
        // The real picture drops the recorded size and asks for one more measuring. Until
        // recordFixedSize is called again the button has no fixed size.
        button.setImageName(QStringLiteral("save.png"), false);
        QCOMPARE(node.scheduled.size(), 1);
        QVERIFY(!button.hasFixedSize());
        QVERIFY(!button.fixedSizeDependsOnImage());
        QCOMPARE(button.property("imageName").toString(), QStringLiteral("save.png"));
        button.recordFixedSize(QSize(80, 30));
        // The dependence on the image ended with the first real picture, so a later one leaves the
        // count at 1 and the size at 80 by 30.
        button.setImageName(QStringLiteral("other.png"), false);
        QCOMPARE(node.scheduled.size(), 1);
        QCOMPARE(button.getFixedSize(), QSize(80, 30));

        ButtonNodeState fixedNode;
        fixedNode.image = true;
        fixedNode.sizePolicy = QStringLiteral("fixed");
        WPushButton fixedButton(nullptr, QStringLiteral("b"), hostOf(fixedNode), false, Qt::AlignLeft);
        QSize const fixed = fixedButton.getFixedSize();
        fixedButton.show();
        // Clears the sheet as a style update does, so that the last check can see setImageName
        // bring the alignment back, just as setText does.
        fixedButton.setStyleSheet(QString());
        fixedButton.setImageName(QStringLiteral("save.png"), false);
        QVERIFY(fixedNode.scheduled.isEmpty());
        QCOMPARE(fixedButton.getFixedSize(), fixed);
        QCOMPARE(fixedButton.styleSheet(), QStringLiteral("QPushButton{text-align:left;}"));
    }

    // The common minimum height is kept until the default font changes.
    void commonMinimumHeightIsComputedOnce()
    {
        ButtonNodeState node;
        WPushButton button(nullptr, QStringLiteral("b"), hostOf(node), false, Qt::AlignJustify);
        // Read through the property system, so the property's name is checked along with its
        // value.
        int const first = button.property("commonMinimumHeight").toInt();
        QVERIFY(first > 0);
        QFont const oldFont = QApplication::font();
        QFont big = oldFont;
        // Three times the size makes the difference far larger than rounding could.
        big.setPointSize(oldFont.pointSize() * 3);
        QApplication::setFont(big);
        // The stored height outlives the font change. Whoever changes the default font has to set
        // ms_MinimumHeight back to -1, as the next line does, before the new font counts.
        QCOMPARE(button.commonMinimumHeight(), first);
        WPushButton::ms_MinimumHeight = -1;
        int const second = button.commonMinimumHeight();
        // Put back ahead of the last check, because a failing QVERIFY2 leaves the slot at once and
        // the large font would stay for later tests.
        QApplication::setFont(oldFont);
        QVERIFY2(second > first, qPrintable(QStringLiteral("%1 then %2").arg(first).arg(second)));
    }

    void contextMenuShowsTheViewsActions()
    {
        ButtonNodeState node;
        node.menuActions = QStringList{QStringLiteral("Accept"), QStringLiteral("Cancel")};
        WPushButton button(nullptr, QStringLiteral("b"), hostOf(node), false, Qt::AlignJustify);
        button.show();
        QStringList shown;
        // The open menu is expected to keep sendEvent from returning, so the test can reach it
        // only through a timer set beforehand. The timer fires while the menu is open, notes the
        // action texts and closes the menu, and then sendEvent comes back.
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            // A failure here leaves only the lambda. The list then stays empty and the comparison
            // after sendEvent fails as well.
            QVERIFY(menu);
            for (QAction* action : menu->actions())
                shown << action->text();
            menu->close();
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), button.mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(&button, &event);
        QCOMPARE(shown, node.menuActions);
        // No menu may stay behind as a child, or each right-click would add another one to the
        // button.
        QVERIFY(button.findChildren<QMenu*>().isEmpty());

        // No actions, no menu.
        node.menuActions.clear();
        // No timer is set this time, so a menu opened by mistake would hold the test here.
        QApplication::sendEvent(&button, &event);
        QVERIFY(button.findChildren<QMenu*>().isEmpty());
    }

    // The Control+right-click inspector sees a press before the button.
    void inspectorHookComesFirst()
    {
        ButtonNodeState node;
        WPushButton button(nullptr, QStringLiteral("b"), hostOf(node), false, Qt::AlignJustify);
        button.show();
        QSignalSpy clicked(&button, &QPushButton::clicked);
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
        // Set after the button was built and used once, so the button has to ask at the time of
        // the press and cannot keep an earlier answer. The first click shows that the count would
        // otherwise go up.
        node.inspectorTakesPresses = true;
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
    }

    void enabledChangeReachesTheNode()
    {
        ButtonNodeState node;
        WPushButton button(nullptr, QStringLiteral("b"), hostOf(node), false, Qt::AlignJustify);
        button.setEnabled(false);
        button.setEnabled(true);
        // The button starts enabled, so the first change is to false. The extra parentheses keep
        // the comma inside the braces from splitting the macro's arguments.
        QCOMPARE(node.enabledChanges, (QList<bool>{false, true}));
    }
};

// Tests a button with a size keyword whose shown text can be shorter than the one it was given.
// text() returns what is shown, and in the mode with a given width fullText() keeps the whole.
class TestWButton : public QObject {
    Q_OBJECT
private slots:
    void sizeKeywords_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("width");
        // Mode 0 is the normal size, 1 follows the text and 2 has a given width; -1 means that no
        // width is given. An unknown word is not refused but ends in mode 2 with a width of 82.
        QTest::newRow("empty") << "" << 0 << -1;
        QTest::newRow("normal") << "normal" << 0 << -1;
        QTest::newRow("shrink") << "shrink" << 1 << -1;
        QTest::newRow("tiny") << "tiny" << 2 << 30;
        QTest::newRow("medium") << "medium" << 2 << 70;
        QTest::newRow("huge") << "huge" << 2 << 110;
        QTest::newRow("unknown") << "enormous" << 2 << 82;
    }
    void sizeKeywords()
    {
        QFETCH(QString, keyword);
        QFETCH(int, mode);
        QFETCH(int, width);
        ButtonNodeState node;
        WButton button(QStringLiteral("Go"), nullptr, QStringLiteral("b"), keyword, hostOf(node), Qt::AlignJustify);
        QCOMPARE(int(button.sizeMode()), mode);
        QCOMPARE(button.givenWidth(), width);
        // The whole text is kept apart only in mode 2, where the button may have to cut it. In the
        // other modes fullText() is null, not merely empty.
        QCOMPARE(button.fullText().isNull(), mode != 2);
        // A given width follows the same rule as the width in cells: 30 is below 41 and stays, 70
        // and 110 stay too, and a width from 41 to 49 would become 50.
        if (mode == 2)
            QCOMPARE(button.sizeHint().width(), width < 41 ? width : qMax(width, 50));
        else
            QVERIFY(button.sizeHint().width() >= 50);
    }

    // A given width of 40 or less keeps the width and loses a text line's
    // room; the other modes keep the common minimum height.
    void narrowGivenWidthLosesHeight()
    {
        ButtonNodeState node;
        WButton tiny(QStringLiteral("Go"), nullptr, QStringLiteral("b"), QStringLiteral("tiny"), hostOf(node),
                     Qt::AlignJustify);
        WButton normal(QStringLiteral("Go"), nullptr, QStringLiteral("b"), QString(), hostOf(node), Qt::AlignJustify);
        // "tiny" gives a width of 30, which is under the limit. Measuring against a normal button
        // keeps the font's height out of the expected value.
        QCOMPARE(tiny.sizeHint().height(), normal.sizeHint().height() - 10);
    }

    void shrinkFollowsTheText()
    {
        ButtonNodeState node;
        WButton shortText(QStringLiteral("Go"), nullptr, QStringLiteral("b"), QStringLiteral("shrink"), hostOf(node),
                          Qt::AlignJustify);
        WButton longText(QStringLiteral("Go to the next customer's open orders"), nullptr, QStringLiteral("b"),
                         QStringLiteral("shrink"), hostOf(node), Qt::AlignJustify);
        // A short text does not take the button below 50.
        QCOMPARE(shortText.sizeHint().width(), 50);
        // Strictly wider than the text, as the button needs some room around it.
        QVERIFY(longText.sizeHint().width()
                > longText.fontMetrics().horizontalAdvance(QStringLiteral("Go to the next customer's open orders")));
    }

    // A text too wide for its width is cut at its end; widened, the button
    // shows the whole text again.
    void textIsShortenedToItsWidth()
    {
        QWidget panel;
        ButtonNodeState node;
        QString const full = QStringLiteral("Print the quarterly summary");
        auto* button = new WButton(full, &panel, QStringLiteral("b"), QStringLiteral("small"), hostOf(node),
                                   Qt::AlignJustify);
        // The panel has no layout, so the button keeps exactly the geometry set here.
        button->resize(50, 30);
        panel.show();
        // The text has the width less one margin on each side; with a margin of 6 that would leave
        // 38 of the 50 pixels.
        int const available = 50 - 2 * buttonMargin(*button);
        // The cut may come with a later event, so the test polls instead of reading the text once.
        QTRY_VERIFY(button->text().size() < full.size());
        QVERIFY(!button->text().isEmpty());
        // What is shown is a plain beginning of the full text, with no dots added at the cut.
        QVERIFY(full.startsWith(button->text()));
        QVERIFY(button->fontMetrics().boundingRect(button->text()).width() <= available);
        QCOMPARE(button->fullText(), full);

        // Widening can bring the text back only because fullText() was kept through the cut.
        button->resize(600, 30);
        QTRY_COMPARE(button->text(), full);

        // A new text while narrow is cut again, and stays whole once wide.
        button->resize(50, 30);
        QString const other = QStringLiteral("Archive every closed order");
        button->setText(other);
        // The full text changes at once, even though the shown one may be cut only later.
        QCOMPARE(button->fullText(), other);
        QTRY_VERIFY(button->text().size() < other.size());
        QVERIFY(other.startsWith(button->text()));
    }

    // Before any geometry the button cuts its text to the given width.
    void shortenedBeforeItsFirstGeometry()
    {
        ButtonNodeState node;
        QString const full = QStringLiteral("Recalculate every open position");
        WButton button(full, nullptr, QStringLiteral("b"), QStringLiteral("medium"), hostOf(node), Qt::AlignJustify);
        QTRY_VERIFY(button.text().size() < full.size());
        // The button has been neither shown nor resized, so the 70 pixels can only come from the
        // keyword "medium".
        QVERIFY(button.fontMetrics().boundingRect(button.text()).width() <= 70 - 2 * buttonMargin(button));
    }

    void defaultWhileFocused()
    {
        QWidget window;
        ButtonNodeState node;
        auto* button = new WButton(QStringLiteral("OK"), &window, QStringLiteral("b"), QString(), hostOf(node),
                                   Qt::AlignJustify);
        auto* other = new QPushButton(QStringLiteral("Other"), &window);
        other->move(0, 40);
        window.show();
        // Keyboard focus arrives only in an active window. Without activating it and waiting,
        // setFocus() would not take effect and the checks would run into their timeout.
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        button->setFocus();
        QTRY_VERIFY(button->isDefault());
        // The mark has to leave with the focus, or the window could end up with a default button
        // that is not the focused one.
        other->setFocus();
        QTRY_VERIFY(!button->isDefault());
    }

    // Scrolled out of its panel, a button is hidden for test automation
    // without being hidden itself.
    void hiddenInsideItsPanel()
    {
        ButtonNodeState node;
        // Made on the heap because it is deleted halfway through, while another button still
        // refers to it.
        auto* panel = new FakePanel;
        auto* button = new WButton(QStringLiteral("OK"), panel, QStringLiteral("b"), QString(), hostOf(node),
                                   Qt::AlignJustify);
        // Qt does not count a child that has merely not been shown yet as hidden, so the answer
        // changes only once the panel is set.
        QVERIFY(!button->property("hidden").toBool());
        button->setActionPanel(panel);
        QVERIFY(button->property("hidden").toBool());
        // "hidden" is true when the button itself is hidden or its panel does not show it, while
        // "realHidden" looks at the button alone.
        QVERIFY(!button->property("realHidden").toBool());
        QVERIFY(!button->property("visible").toBool());
        panel->visibleButtons << button;
        // "shown" follows the panel's list and not the screen: the panel itself has not been shown
        // at this point.
        QVERIFY(button->property("shown").toBool());
        button->hide();
        QVERIFY(button->property("realHidden").toBool());
        // The panel still lists the button, yet hiding the button itself is enough.
        QVERIFY(button->property("hidden").toBool());

        // A button outliving its panel asks it no more.
        QWidget holder;
        // Declared after its parent, so it is destroyed first and has left the parent's list of
        // children by the time the parent deletes them.
        WButton loose(QStringLiteral("OK"), &holder, QStringLiteral("b"), QString(), hostOf(node), Qt::AlignJustify);
        loose.setActionPanel(panel);
        // Takes the first button, its child, along. The other one was not in the panel's list, so
        // if it still went by the panel it would report itself hidden.
        delete panel;
        QVERIFY(!loose.property("hidden").toBool());
    }
};

class TestWCommandLinkButton : public QObject {
    Q_OBJECT
private slots:
    void sizeMakesRoomForTheDescription()
    {
        ButtonNodeState node;
        node.tag = QStringLiteral("next step");
        node.comment = QStringLiteral("Goes on");
        WCommandLinkButton button(nullptr, QStringLiteral("w_Button_next"), hostOf(node));
        QCOMPARE(button.accessibleName(), node.tag);
        QCOMPARE(button.accessibleDescription(), node.comment);
        button.setText(QStringLiteral("Next"));
        // Without a description no height is set aside, however much width is offered.
        QCOMPARE(button.descriptionHeight(400), 0);
        QVERIFY(button.sizeHint().height() >= 41);
        QVERIFY(button.sizeHint().height() < 60);

        QString const description = QStringLiteral("Checks the order, reserves the goods and prints the delivery note");
        button.setDescription(description);
        QVERIFY(button.sizeHint().height() >= 60);
        // The height depends on the width offered: at 2000 pixels the description fits on one
        // line, at 150 it wraps onto at least three.
        int const oneLine = button.descriptionHeight(2000);
        QVERIFY(oneLine > 0);
        QVERIFY(button.descriptionHeight(150) >= 3 * oneLine);
        QFont small = button.font();
        // The description is measured at 9 points, whatever the size of the button's own font. The
        // hint has to hold all of it on one line, with 17 pixels to spare.
        small.setPointSizeF(9);
        QVERIFY(button.sizeHint().width() >= QFontMetrics(small).horizontalAdvance(description) + 17);
    }
};

// The classes use Q_OBJECT inside a source file, so the moc output is included at the end, once
// they are all declared.
ZEL_TEST(TestWPushButton);
ZEL_TEST(TestWButton);
ZEL_TEST(TestWCommandLinkButton);

} // namespace wpushbutton

#include "tst_wpushbutton.moc"
