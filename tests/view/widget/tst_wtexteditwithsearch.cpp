#include "tests/common/testrunner.h"
#include "tests/view/widget/fakefieldhost.h"
#include "tests/view/widget/rightclick.h"
#include "view/widget/wsyntaxhighlighter.h"
#include "view/widget/wtextedit.h"
#include "view/widget/wtexteditsearch.h"
#include "view/widget/wtexteditwithsearch.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace wtexteditwithsearch {

// A TextEdit adapter that answers from its members; styles by name.
class FakeTextEditHost : public FakeFieldHost, public TextEditHost {
public:
    QHash<QString, QString> styles;

    FieldHost* fieldHost() override { return this; }
    int maxLength() const override { return 0; }
    QString stretch() const override { return QStringLiteral("none"); }
    bool isHtmlMode() const override { return styles.value(QStringLiteral("textFormat")) == QLatin1String("html"); }
    void requestFocusAt(int) override {}
    bool watchesTouch() const override { return false; }
    int minimumPixelWidth() const override { return 50; }
    int minimumPixelHeight() const override { return 20; }
    QObject* cellContainer() override { return nullptr; }
    QString styleAttribute(QString const& name) const override { return styles.value(name); }
};

// A shown, active container whose editable text edit holds the focus.
struct Field {
    FakeTextEditHost host;
    std::unique_ptr<WTextEditWithSearch> made;
    WTextEditWithSearch& container;

    explicit Field(QHash<QString, QString> styles = {})
        : made(make(host, std::move(styles)))
        , container(*made)
    {
        // As the adapter makes it: a text browser is read-only until then.
        edit()->setReadOnly(false);
        container.resize(500, 300);
        container.show();
        QApplication::setActiveWindow(&container);
        QVERIFY(QTest::qWaitForWindowActive(&container));
        edit()->setFocus();
    }

    static WTextEditWithSearch* make(FakeTextEditHost& host, QHash<QString, QString> styles)
    {
        host.styles = std::move(styles);
        return new WTextEditWithSearch(nullptr, QStringLiteral("notes"), &host);
    }

    WTextEdit* edit() const { return container.textEdit(); }
    WTextEditSearch* bar() const { return container.searchBar(); }

    void setCursor(int anchor, int position) const
    {
        QTextCursor cursor = edit()->textCursor();
        cursor.setPosition(anchor);
        cursor.setPosition(position, QTextCursor::KeepAnchor);
        edit()->setTextCursor(cursor);
    }

    // Opens the search bar over a text with the cursor at a position.
    void searchIn(QString const& text, int cursor)
    {
        edit()->setPlainText(text);
        setCursor(cursor, cursor);
        container.setSearchEnabled(true);
        container.showSearch();
    }

    // The selection as "start-end".
    QString selection() const
    {
        const QTextCursor cursor = edit()->textCursor();
        return QStringLiteral("%1-%2").arg(cursor.selectionStart()).arg(cursor.selectionEnd());
    }

    bool wrapped() const { return !bar()->m_Wrapped->isHidden(); }
    bool searchFieldRed() const { return bar()->m_Text->palette().color(QPalette::Base) == QColor(255, 102, 102); }
};

// The container of a text field: its search bar and its parts' names.
class WTextEditSearchTest : public QObject {
    Q_OBJECT

private slots:
    void structure()
    {
        Field field({{QStringLiteral("textSyntaxHighlight"), QStringLiteral("per")}});
        QCOMPARE(field.container.objectName(), QStringLiteral("notes_VBOX"));
        QCOMPARE(field.edit()->objectName(), QStringLiteral("notes"));
        QCOMPARE(field.container.focusProxy(), field.edit());
        QVERIFY(field.edit()->findChild<WSyntaxHighlighter*>());
        QVERIFY(!field.bar());

        field.container.setSearchEnabled(true);
        QVERIFY(field.bar());
        QCOMPARE(field.bar()->objectName(), QStringLiteral("notes_VBOX_SEARCHBOX"));
        QCOMPARE(field.bar()->m_Text->objectName(), QStringLiteral("notes_VBOX_SEARCHBOX_m_Text"));
        QCOMPARE(field.bar()->m_Close->objectName(), QStringLiteral("notes_VBOX_SEARCHBOX_m_Close"));
        QVERIFY(field.bar()->isHidden());
        QVERIFY(!field.wrapped());
        for (QToolButton* button : {field.bar()->m_Close, field.bar()->m_Previous, field.bar()->m_Next})
            QVERIFY2(!button->icon().pixmap(16).isNull(), qPrintable(button->objectName()));

        field.container.setSearchEnabled(false);
        QVERIFY(!field.bar());
        QVERIFY(!field.container.findChild<WTextEditSearch*>());
        // Without a bar the search slots do nothing.
        field.container.showSearch();
        field.container.searchNext();
        field.container.closeSearch();
    }

    // Typing grows the match in place; F3 and Shift+F3 step on and back and
    // wrap around the document; Return steps on too.
    void typingAndStepping()
    {
        Field field;
        field.searchIn(QStringLiteral("alpha beta alphabet gamma alpha"), 0);
        QVERIFY(field.bar()->m_Text->hasFocus());

        QLineEdit* text = field.bar()->m_Text;
        QTest::keyClicks(text, QStringLiteral("al"));
        QCOMPARE(field.selection(), QStringLiteral("0-2"));
        QTest::keyClicks(text, QStringLiteral("p"));
        QCOMPARE(field.selection(), QStringLiteral("0-3"));
        QTest::keyClick(text, Qt::Key_F3);
        QCOMPARE(field.selection(), QStringLiteral("11-14"));
        QTest::keyClick(text, Qt::Key_Return);
        QCOMPARE(field.selection(), QStringLiteral("26-29"));
        QVERIFY(!field.wrapped());
        QTest::keyClick(text, Qt::Key_F3);
        QCOMPARE(field.selection(), QStringLiteral("0-3"));
        QVERIFY(field.wrapped());
        QTest::keyClick(text, Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(field.selection(), QStringLiteral("26-29"));
        QVERIFY(field.wrapped());
        QTest::keyClick(text, Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(field.selection(), QStringLiteral("11-14"));
        QVERIFY(!field.wrapped());
        // The bar's buttons do the same.
        field.bar()->m_Next->click();
        QCOMPARE(field.selection(), QStringLiteral("26-29"));
        field.bar()->m_Previous->click();
        QCOMPARE(field.selection(), QStringLiteral("11-14"));
        QVERIFY(!field.searchFieldRed());
    }

    void options_data()
    {
        QTest::addColumn<QString>("needle");
        QTest::addColumn<bool>("caseSensitive");
        QTest::addColumn<bool>("wholeWord");
        QTest::addColumn<QString>("selection");
        // The text: "Alphabet alpha ALPHA"; the cursor starts at 0.
        QTest::newRow("any case") << "alpha" << false << false << "0-5";
        QTest::newRow("case sensitive") << "alpha" << true << false << "9-14";
        QTest::newRow("whole word") << "ALPHA" << false << true << "9-14";
        QTest::newRow("whole word and case") << "ALPHA" << true << true << "15-20";
        QTest::newRow("inside a longer word only") << "phabe" << false << true << "0-0";
        QTest::newRow("nowhere") << "omega" << false << false << "0-0";
    }

    // A needle that is not found turns the search field red and leaves the
    // cursor where the search started.
    void options()
    {
        QFETCH(QString, needle);
        QFETCH(bool, caseSensitive);
        QFETCH(bool, wholeWord);
        QFETCH(QString, selection);
        Field field;
        field.searchIn(QStringLiteral("Alphabet alpha ALPHA"), 0);
        field.bar()->m_Case->setChecked(caseSensitive);
        field.bar()->m_Whole->setChecked(wholeWord);
        QTest::keyClicks(field.bar()->m_Text, needle);
        QCOMPARE(field.selection(), selection);
        QCOMPARE(field.searchFieldRed(), selection == QLatin1String("0-0"));
        QVERIFY(!field.wrapped());
    }

    // A miss leaves the cursor where the search started and turns the
    // search field red; a needle that matches again (here after wrapping)
    // gives the field its colour back.
    void missKeepsTheCursor()
    {
        Field field;
        field.searchIn(QStringLiteral("one two three"), 5);
        QTest::keyClick(field.bar()->m_Text, Qt::Key_Q);
        QCOMPARE(field.selection(), QStringLiteral("5-5"));
        QVERIFY(field.searchFieldRed());
        QTest::keyClick(field.bar()->m_Text, Qt::Key_Backspace);
        QTest::keyClicks(field.bar()->m_Text, QStringLiteral("o"));
        QCOMPARE(field.selection(), QStringLiteral("6-7"));
        QVERIFY(!field.searchFieldRed());
        QTest::keyClicks(field.bar()->m_Text, QStringLiteral("n"));
        QCOMPARE(field.selection(), QStringLiteral("0-2"));
        QVERIFY(field.wrapped());
    }

    // Escape closes the bar and gives the focus back; the frame moves to
    // the container while the bar is open.
    void closing()
    {
        Field field;
        field.edit()->setPlainText(QStringLiteral("text"));
        const int frame = field.edit()->frameStyle();
        QVERIFY(frame != QFrame::NoFrame);
        field.container.setSearchEnabled(true);
        QSignalSpy runtimeFocus(&field.container, &WTextEditWithSearch::runtimeFocusRequested);

        field.container.showSearch();
        QCOMPARE(field.container.frameStyle(), frame);
        QCOMPARE(field.edit()->frameStyle(), int(QFrame::NoFrame));
        QTest::keyClick(field.bar()->m_Text, Qt::Key_Escape);
        QVERIFY(field.bar()->isHidden());
        QCOMPARE(field.edit()->frameStyle(), frame);
        QCOMPARE(field.container.frameStyle(), int(QFrame::NoFrame));
        QVERIFY(field.edit()->hasFocus());
        QCOMPARE(runtimeFocus.count(), 0);

        // Tab returns to the text and leaves the bar open.
        field.container.showSearch();
        QTest::keyClick(field.bar()->m_Case, Qt::Key_Tab);
        QVERIFY(field.edit()->hasFocus());
        QVERIFY(!field.bar()->isHidden());

        // A read-only text does not take the focus: the runtime's focus node does.
        field.edit()->setReadOnly(true);
        field.container.showSearch();
        QTest::keyClick(field.bar()->m_Whole, Qt::Key_Escape);
        QVERIFY(field.bar()->isHidden());
        QVERIFY(!field.edit()->hasFocus());
        QCOMPARE(runtimeFocus.count(), 1);
    }

    // While the bar has the focus the match stays selected in the active
    // colours; leaving it puts back the inactive colours the text edit had
    // when the container was made.
    void highlightWhileSearching()
    {
        Field field;
        const QColor saved = field.edit()->palette().color(QPalette::Inactive, QPalette::Highlight);
        QPalette palette = field.edit()->palette();
        palette.setColor(QPalette::Active, QPalette::Highlight, Qt::blue);
        palette.setColor(QPalette::Inactive, QPalette::Highlight, Qt::gray);
        field.edit()->setPalette(palette);
        QVERIFY(saved != QColor(Qt::blue) && saved != QColor(Qt::gray));
        field.container.setSearchEnabled(true);
        field.container.showSearch();
        QCOMPARE(field.edit()->palette().color(QPalette::Inactive, QPalette::Highlight), QColor(Qt::blue));
        field.edit()->setFocus();
        QCOMPARE(field.edit()->palette().color(QPalette::Inactive, QPalette::Highlight), saved);
    }

    // A right click on the frame (around the text while the bar is open)
    // shows the text edit's menu, with its "Find..." entry.
    void menuIsTheTextEdits()
    {
        Field field;
        field.container.setSearchEnabled(true);
        const QStringList shown = rightClick(&field.container, Qt::NoModifier);
        QCOMPARE(menuKind(shown), QStringLiteral("edit"));
        QVERIFY(shown.contains(QStringLiteral("&Find...")));
    }

    // Keys that reach the container are typed into the text; one the text
    // ignores comes back to the container once and stops there.
    void keysGoToTheText()
    {
        Field field;
        field.container.setFocusProxy(nullptr);
        QTest::keyClick(&field.container, Qt::Key_A);
        QCOMPARE(field.edit()->toPlainText(), QStringLiteral("a"));
        QTest::keyClick(&field.container, Qt::Key_F12);
        QCOMPARE(field.edit()->toPlainText(), QStringLiteral("a"));
    }
};

// The rich-text tool box: its buttons, their states following the format
// at the cursor, and the floating box rolling with the pointer.
class WTextEditToolBoxTest : public QObject {
    Q_OBJECT

    static QStringList checkedButtons(const WTextEditWithSearch& container)
    {
        QStringList names;
        for (QToolButton* button : container.toolBox()->findChildren<QToolButton*>()) {
            if (button->isChecked())
                names.append(button->objectName().section(QLatin1Char('_'), -1));
        }
        return names;
    }

    static void moveTo(WTextEdit* edit, int y)
    {
        QMouseEvent move(QEvent::MouseMove, QPointF(20, y), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(edit->viewport(), &move);
    }

private slots:
    void buttons()
    {
        Field field({{QStringLiteral("textFormat"), QStringLiteral("html")}});
        field.container.createREToolBox(true);
        QFrame* box = field.container.toolBox();
        QCOMPARE(box->objectName(), QStringLiteral("notes_VBOX_REToolBox"));
        QCOMPARE(field.container.layout()->indexOf(box), 0);
        QVERIFY(!box->isEnabled());
        field.container.enableToolBox(true);
        field.container.updateREToolBox();
        const QStringList names = {"Bold", "Italic", "Underline", "Left", "Center", "Right", "Justify",
                                   "BulletList", "DecimalList", "DecreaseIndent", "IncreaseIndent",
                                   "IncreaseFontSize", "DecreaseFontSize"};
        QSignalSpy commands(&field.container, &WTextEditWithSearch::richTextCommand);
        const QList<QToolButton*> buttons = box->findChildren<QToolButton*>();
        QCOMPARE(buttons.size(), names.size());
        const QList<RichTextFormat::Command> order = {
            RichTextFormat::Bold,           RichTextFormat::Italic,         RichTextFormat::Underline,
            RichTextFormat::AlignLeft,      RichTextFormat::AlignCenter,    RichTextFormat::AlignRight,
            RichTextFormat::AlignJustify,   RichTextFormat::ListBullet,     RichTextFormat::ListDecimal,
            RichTextFormat::DecreaseIndent, RichTextFormat::IncreaseIndent, RichTextFormat::IncreaseFontSize,
            RichTextFormat::DecreaseFontSize,
        };
        for (int i = 0; i < names.size(); ++i) {
            QToolButton* button = buttons.at(i);
            QCOMPARE(button->objectName(), "notes_VBOX_REToolBox_" + names.at(i));
            QCOMPARE(field.container.toolBoxButton(order.at(i)), button);
            QCOMPARE(button->isCheckable(), i < 9);
            QCOMPARE(button->focusPolicy(), Qt::NoFocus);
            QVERIFY2(!button->icon().pixmap(16).isNull(), qPrintable(names.at(i)));
            QVERIFY(button->isEnabled());
            button->click();
            QCOMPARE(commands.size(), i + 1);
            QCOMPARE(commands.last().first().value<RichTextFormat::Command>(), order.at(i));
            QVERIFY(field.edit()->hasFocus());
        }
    }

    void states_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QStringList>("checked");
        QTest::newRow("bold") << "bold" << QStringList{"Bold", "Left"};
        QTest::newRow("plain") << "plain" << QStringList{"Left"};
        QTest::newRow("italic, centred") << "slanted" << QStringList{"Italic", "Center"};
        QTest::newRow("bullet list") << "item" << QStringList{"Left", "BulletList"};
        QTest::newRow("decimal list") << "numbered" << QStringList{"Left", "DecimalList"};
        QTest::newRow("underlined, right") << "under" << QStringList{"Underline", "Right"};
        QTest::newRow("justified") << "even" << QStringList{"Justify"};
    }

    // Moving the cursor refreshes the checked buttons from the format
    // there; without the focus every button is disabled and unchecked.
    void states()
    {
        QFETCH(QString, word);
        QFETCH(QStringList, checked);
        Field field({{QStringLiteral("textFormat"), QStringLiteral("html")}});
        field.container.createREToolBox(true);
        field.container.enableToolBox(true);
        field.edit()->setHtml(QStringLiteral(
            "<p><b>bold</b> plain</p><p align=\"center\"><i>slanted</i></p><ul><li>item</li></ul>"
            "<ol><li>numbered</li></ol><p align=\"right\"><u>under</u></p><p align=\"justify\">even</p>"));
        const QTextCursor found = field.edit()->document()->find(word);
        field.setCursor(found.selectionStart() + 2, found.selectionStart() + 2);
        QCOMPARE(checkedButtons(field.container), checked);
        for (QToolButton* button : field.container.toolBox()->findChildren<QToolButton*>())
            QVERIFY(button->isEnabled());

        field.edit()->clearFocus();
        field.container.updateREToolBox();
        QCOMPARE(checkedButtons(field.container), QStringList());
        for (QToolButton* button : field.container.toolBox()->findChildren<QToolButton*>())
            QVERIFY(!button->isEnabled());
    }

    // The floating box lies over the text, rolled shut; near the top edge it
    // rolls open while enabled, from 21 pixels down it rolls shut again,
    // and between the two nothing changes.
    void floatingRolls()
    {
        Field field({{QStringLiteral("textFormat"), QStringLiteral("html")}});
        field.container.createREToolBox(false);
        QFrame* box = field.container.toolBox();
        QCOMPARE(box->parentWidget(), field.edit());
        QCOMPARE(field.container.layout()->indexOf(box), -1);
        QVERIFY(field.container.isToolBoxFloating());
        const int full = box->sizeHint().height();
        QVERIFY(full > 0);
        QTRY_COMPARE(box->height(), 0);

        moveTo(field.edit(), 2);
        // The box must stay closed: time for a late opening.
        QTest::qWait(300);
        QCOMPARE(box->height(), 0);

        field.container.enableToolBox(true);
        moveTo(field.edit(), 4);
        QTRY_COMPARE(box->height(), full);
        moveTo(field.edit(), 20);
        // The box must stay open: time for a late closing.
        QTest::qWait(200);
        QCOMPARE(box->height(), full);
        moveTo(field.edit(), 21);
        QTRY_COMPARE(box->height(), 0);

        // Leaving the box rolls it shut too.
        moveTo(field.edit(), 0);
        QTRY_COMPARE(box->height(), full);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(box, &leave);
        QTRY_COMPARE(box->height(), 0);
    }

    void dockedNeverRolls()
    {
        Field field({{QStringLiteral("textFormat"), QStringLiteral("html")}});
        field.container.createREToolBox(true);
        field.container.enableToolBox(true);
        QFrame* box = field.container.toolBox();
        QVERIFY(!field.container.isToolBoxFloating());
        QVERIFY(box->isVisible());
        const int height = box->height();
        QVERIFY(height > 0);
        moveTo(field.edit(), 30);
        field.container.hideREToolBox();
        // The box must not shrink: time for a late change.
        QTest::qWait(200);
        QCOMPARE(box->height(), height);
        QVERIFY(box->geometry().bottom() < field.edit()->geometry().top());
    }
};

ZEL_TEST(WTextEditSearchTest);
ZEL_TEST(WTextEditToolBoxTest);

} // namespace wtexteditwithsearch

#include "tst_wtexteditwithsearch.moc"
