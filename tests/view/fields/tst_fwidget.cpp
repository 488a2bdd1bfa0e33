/*
 * Drives the field adapter through a minimal subclass around a recording line edit, and checks
 * what the editor shows and what goes to the runtime. Fields::add() builds node, decoration and
 * adapter by hand and ties them together, so a test can change each of them on its own. The node
 * holds the runtime's attributes, the adapter keeps flags of its own, and some decisions need
 * both, so some tests set an attribute in two places. makeCurrent() plays the runtime's focus
 * change with a whole View pass, and batch() takes what was sent.
 */
#include "controller/session/controllerui.h"
#include "controller/session/pendinginput.h"
#include "tests/common/testrunner.h"
#include "tests/controller/session/sessionfixture.h"
#include "view/fields/fwidget.h"
#include "view/fields/nformfield.h"
#include "view/tree/parser.h"
#include "view/tree/schema/auischema.h"
#include "view/widget/wcolor.h"
#include "view/windows/nuserinterface.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTest>

#include <memory>
#include <vector>

namespace fwidget {

// A line edit that records the context menus it is asked for instead of
// opening them.
class MenuRecordingEdit : public WLineEdit {
public:
    MenuRecordingEdit(QWidget* parent, FieldHost* host, View* view)
        : WLineEdit(parent, QStringLiteral("field"), host), view(view)
    {
    }
    // Local positions of the events received, in order; the size tells how often a menu was asked
    // for.
    QList<QPoint> menus;
    bool replayed = false;
    View* view;

protected:
    // The base class is not called, so no menu opens and the test is not held up. The replay flag
    // is read during the event because the View clears it again once the replay is over; it
    // describes the latest event only.
    void contextMenuEvent(QContextMenuEvent* event) override
    {
        menus << event->pos();
        replayed = view->isReplayingContextMenu();
    }
};

// The smallest adapter with a line edit: what an Edit's adapter sets up.
class EditAdapter : public FWidget {
public:
    EditAdapter(View* view, Shared<FormElement> const& holder, Shared<Decoration> const& decoration, QWidget* parent)
        : FWidget(view, holder, decoration, nullptr, QStringLiteral("adapter"))
    {
        // The edit is a child of the given parent widget and knows the adapter as its host. The
        // two can therefore go in either order, which partsGoneInEitherOrder() tests.
        edit = new MenuRecordingEdit(parent, this, view);
        setWidget(edit);
        setEditor(edit);
        // Lets FWidget see the editor's events before the editor does.
        edit->installEventFilter(this);
    }
    // Turns null by itself when the edit is deleted, so a test can tell whether it still exists.
    QPointer<MenuRecordingEdit> edit;
};

// A form field that takes the test's adapter as the decoration would make
// it; the field owns it from then on.
class AdaptedField : public NFormField {
public:
    using NFormField::NFormField;
    // Sets the adapter and the main widget together, since the field expects the second to be the
    // widget of the first. Nothing held before is released, so it is meant for a fresh node, once.
    void adopt(FWidget* adapter)
    {
        m_fWidget = adapter;
        m_mainWidget = adapter->getWidget();
    }
};

// A handle on the three parts of one field. The node and the decoration are shared references,
// while the adapter is a plain pointer that is valid only as long as the node keeps its adapter.
struct Field {
    Shared<AdaptedField> node;
    Shared<Decoration> decoration;
    EditAdapter* adapter;
    MenuRecordingEdit* edit() const { return adapter->edit; }
};

// Form fields with their decorations and adapters under an interface root,
// in a session that records what goes to the runtime.
struct Fields : SessionFixture {
    QWidget window;
    // The tree, and with it the adapters, goes before the window.
    ~Fields()
    {
        // Members of this struct are destroyed before those of the SessionFixture base. Left to
        // that order, the window would delete the editors as its children while the tree still
        // used them. The destructor's body runs before both, so the tree is let go here first.
        root.reset();
        view.end();
    }

    Field add(int id, char const* decorationTag = "Edit")
    {
        // Constructed directly because the builder would make a plain NFormField, which has no
        // adopt(). This add() hides the one of the base class, hence the qualified call for the
        // decoration.
        auto* const node = new AdaptedField(&view, root, id);
        Shared<Node> const decoration = SessionFixture::add(Shared<Node>(node), id + 1, decorationTag);
        // Registered before getDecoration() is asked, and the adapter is built after that because
        // its constructor takes the decoration.
        node->registerChild(decoration);
        Field field{Shared<AdaptedField>(node), node->getDecoration(), nullptr};
        field.adapter = new EditAdapter(&view, Shared<FormElement>(node), field.decoration, &window);
        node->adopt(field.adapter);
        // The node's attributes and the adapter's active flag are separate states, so both are
        // set. Later calls to setActive() in the tests change the adapter alone.
        node->setAttribute(NAttr::DialogType, QStringLiteral("Input"));
        node->setAttribute(NAttr::Active, QStringLiteral("1"));
        field.adapter->setActive(true);
        return field;
    }
    // The runtime makes the field current.
    void makeCurrent(Field const& field)
    {
        // The focus attribute on the root is only a record; the View's pass that follows acts on
        // it and resolves the pending input.
        root->setAttribute(NAttr::Focus, QString::number(field.node->getId()));
        view.updateGraphicalView();
    }
    // What the runtime receives when the queue is flushed now.
    QString batch()
    {
        view.getControllerUI()->flush();
        return connection.m_batches.isEmpty() ? QString() : connection.m_batches.takeFirst();
    }
};

// "name=value" pairs applied in order, then one update order ends.
void apply(FWidget* adapter, QStringList const& pairs)
{
    // The attributes go to the adapter alone and the node does not learn of them. A test whose
    // outcome also depends on the node has to set them there as well.
    for (QString const& pair : pairs) {
        int const eq = pair.indexOf(QLatin1Char('='));
        QByteArray const name = pair.left(eq).toLatin1();
        QString const text = QString::fromLatin1(name);
        // The lookup gives null for a name it does not know. The check then leaves this function
        // at once, so the remaining pairs and the end of the order are skipped and the test is
        // marked as failed.
        char const* const interned = NAttr::fromQStringRef(QStringRef(&text));
        QVERIFY2(interned, name.constData());
        adapter->updateAttribute(interned, pair.mid(eq + 1));
    }
    // Some effects are applied only when the order ends, such as the style's colours in
    // styleColours(), so it comes once after all pairs.
    adapter->afterUpdateDone();
}

// The colour decision of a colourDecision_data row, the form's palette
// set first when given.
void checkColourDecision(QPalette const* formPalette = nullptr)
{
    // QFETCH reads from the row that is running, so this helper works for each slot whose data
    // function supplies the columns of colourDecision_data().
    QFETCH(QStringList, pairs);
    QFETCH(QStringList, field);
    QFETCH(QColor, fg);
    QFETCH(QColor, bg);
    QFETCH(bool, active);
    QFETCH(bool, selected);
    QFETCH(QColor, text);
    QFETCH(QColor, base);
    Fields f;
    Field const target = f.add(10);
    // These pairs go to the decoration and the next ones to the field node. Neither set is sent to
    // the adapter, which has to read them when it decides on the colours.
    for (QString const& pair : pairs) {
        int const eq = pair.indexOf(QLatin1Char('='));
        QString const name = pair.left(eq);
        target.decoration->setAttribute(NAttr::fromQStringRef(QStringRef(&name)), pair.mid(eq + 1));
    }
    for (QString const& pair : field) {
        int const eq = pair.indexOf(QLatin1Char('='));
        QString const name = pair.left(eq);
        target.node->setAttribute(NAttr::fromQStringRef(QStringRef(&name)), pair.mid(eq + 1));
    }
    // The palette is set before any colour is applied, so the decision already meets the form's
    // background.
    if (formPalette)
        f.window.setPalette(*formPalette);
    target.adapter->setActive(active);
    target.adapter->setSelected(selected);
    // An invalid QColor from a row stands for a style that names no colour.
    target.adapter->applyColor(WColor(fg), WColor(bg));
    QPalette const palette = target.edit()->palette();
    // Both groups must agree, so a field keeps its colours when its window loses the activation.
    for (QPalette::ColorGroup const group : {QPalette::Active, QPalette::Inactive}) {
        QCOMPARE(palette.color(group, QPalette::Text), text);
        QCOMPARE(palette.color(group, QPalette::Base), base);
    }
    // The disabled group is compared only for fields that are not selected; for a selected one the
    // test demands nothing of it.
    if (!selected) {
        QCOMPARE(palette.color(QPalette::Disabled, QPalette::Text), text);
        QCOMPARE(palette.color(QPalette::Disabled, QPalette::Base), base);
    }
}

// Puts the visible state of the editor into one string, so a row can state its whole expectation
// and an unwanted side effect shows up too. Echo 0 is QLineEdit's normal mode and 2 its password
// mode.
QString editorState(FWidget const* adapter)
{
    WLineEdit const* const edit = adapter->getEditor();
    return QStringLiteral("text=%1 ro=%2 echo=%3 max=%4 tip=%5 query=%6")
        .arg(edit->text())
        .arg(int(edit->isReadOnly()))
        .arg(int(edit->echoMode()))
        .arg(edit->maxLength())
        .arg(edit->toolTip())
        .arg(int(adapter->isConstructFlag()));
}

class TestFWidget : public QObject {
    Q_OBJECT
private slots:
    void attributeTable_data()
    {
        QTest::addColumn<QStringList>("pairs");
        QTest::addColumn<QString>("state");
        // The untouched editor. 32767 is the maximum length QLineEdit starts with, which sets it
        // apart from the 32000 that a useless maxLength leads to.
        QString const plain = QStringLiteral("text= ro=0 echo=0 max=32767 tip= query=0");
        QTest::newRow("nothing") << QStringList() << plain;
        // The name must be one the attribute table knows, or apply() would fail; it is the adapter
        // that has no use for it.
        QTest::newRow("unknown name ignored") << QStringList{"width=7"} << plain;
        QTest::newRow("value") << QStringList{"value=abc"} << "text=abc ro=0 echo=0 max=32767 tip= query=0";
        QTest::newRow("comment") << QStringList{"comment=Hint"} << "text= ro=0 echo=0 max=32767 tip=Hint query=0";
        QTest::newRow("password") << QStringList{"isPassword=1"} << "text= ro=0 echo=2 max=32767 tip= query=0";
        QTest::newRow("password off") << QStringList{"isPassword=1", "isPassword=0"} << plain;
        QTest::newRow("maxLength") << QStringList{"maxLength=5"} << "text= ro=0 echo=0 max=5 tip= query=0";
        // Zero, a word and a negative number all end at 32000 instead of a limit that would make
        // the field unusable.
        QTest::newRow("maxLength 0") << QStringList{"maxLength=0"} << "text= ro=0 echo=0 max=32000 tip= query=0";
        QTest::newRow("maxLength not a number")
            << QStringList{"maxLength=ten"} << "text= ro=0 echo=0 max=32000 tip= query=0";
        // The value is there to show that the text is not cut: "abc" stays whole.
        QTest::newRow("maxLength negative")
            << QStringList{"value=abc", "maxLength=-2"} << "text=abc ro=0 echo=0 max=32000 tip= query=0";
        QTest::newRow("noEntry") << QStringList{"noEntry=1"} << "text= ro=1 echo=0 max=32767 tip= query=0";
        QTest::newRow("noEntry off") << QStringList{"noEntry=1", "noEntry=0"} << plain;
        // A query ignores noEntry, so the editor stays writable. The dialog type comes first in
        // the list because pairs take effect in order.
        QTest::newRow("noEntry in a query")
            << QStringList{"dialogType=Construct", "noEntry=1"} << "text= ro=0 echo=0 max=32767 tip= query=1";
        QTest::newRow("query ends") << QStringList{"dialogType=Construct", "dialogType=Input"} << plain;
    }
    void attributeTable()
    {
        QFETCH(QStringList, pairs);
        QFETCH(QString, state);
        Fields f;
        Field const field = f.add(10);
        apply(field.adapter, pairs);
        QCOMPARE(editorState(field.adapter), state);
    }

    // The runtime's cursor is applied only when the shown text changed; a
    // shorter maximum pulls the cursor in.
    void valueAndCursor()
    {
        Fields f;
        Field const field = f.add(10);
        f.makeCurrent(field);
        field.node->setAttribute(NAttr::Cursor, QStringLiteral("1"));
        field.node->setAttribute(NAttr::Cursor2, QStringLiteral("1"));
        // setText() leaves the cursor at the end, position 6. Moving it to 5 makes it differ both
        // from that end and from the runtime's 1, so each possible mistake would give another
        // number.
        field.edit()->setText(QStringLiteral("abcdef"));
        field.edit()->setCursorPosition(5);

        // The same text again: the runtime's cursor 1 is not applied and the user's position 5
        // stays.
        apply(field.adapter, {QStringLiteral("value=abcdef")});
        QCOMPARE(field.edit()->cursorPosition(), 5);

        // Three characters remain of "abcdef", so position 5 no longer exists and the cursor lands
        // at 3.
        apply(field.adapter, {QStringLiteral("maxLength=3")});
        QCOMPARE(field.edit()->cursorPosition(), 3);

        // Now the runtime's pair is 3 and 1. The text changes to "xyz", so the pair is applied and
        // selects positions 1 to 3, which is "yz".
        field.node->setAttribute(NAttr::Cursor, QStringLiteral("3"));
        apply(field.adapter, {QStringLiteral("value=xyz")});
        QCOMPARE(field.edit()->selectionStart(), 1);
        QCOMPARE(field.edit()->selectedText(), QStringLiteral("yz"));
    }

    void activeState()
    {
        Fields f;
        Field const field = f.add(10);
        // The first call acts for an active field too.
        QCOMPARE(field.adapter->getActiveState(), int(FWidget::Active));
        // Inactivity makes the editor read-only without touching the adapter's own read-only flag,
        // so activating the field can undo it.
        field.adapter->setActive(false);
        QVERIFY(field.edit()->isReadOnly());
        QVERIFY(!field.adapter->isReadOnlyFlag());
        field.adapter->setActive(true);
        QVERIFY(!field.edit()->isReadOnly());

        // With the read-only flag set, a round of inactive and active must not make the editor
        // writable: it is writable only when the field is active and the flag is clear.
        field.adapter->setReadOnly(true);
        field.adapter->setActive(false);
        field.adapter->setActive(true);
        QVERIFY(field.edit()->isReadOnly());
        QVERIFY(field.adapter->isReadOnlyFlag());
    }

    void selectorStates_data()
    {
        QTest::addColumn<QByteArray>("decoration");
        QTest::addColumn<QStringList>("fieldAttributes");
        QTest::addColumn<QStringList>("pairs");
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("current");
        QTest::addColumn<int>("state");
        QTest::newRow("input") << QByteArray("Edit") << QStringList() << QStringList() << true << false << 0x11;
        QTest::newRow("inactive") << QByteArray("Edit") << QStringList() << QStringList() << false << false << 0x02;
        // Being current adds 0x80 to the state of the plain input: 0x11 becomes 0x91.
        QTest::newRow("current") << QByteArray("Edit") << QStringList() << QStringList() << true << true << 0x91;
        // An active Label gives the same state as an Edit that takes no entry, 0x12.
        QTest::newRow("label") << QByteArray("Label") << QStringList() << QStringList() << true << false << 0x12;
        QTest::newRow("noEntry") << QByteArray("Edit") << QStringList{"noEntry=1"} << QStringList() << true << false
                                 << 0x12;
        // The dialog type is needed on the node and on the adapter. The result is 0xd1, which is
        // the current input's 0x91 plus 0x40, so noEntry has no effect in a query.
        QTest::newRow("noEntry in a query")
            << QByteArray("Edit") << QStringList{"noEntry=1", "dialogType=Construct"}
            << QStringList{"dialogType=Construct"} << true << true << 0xd1;
        // Here noEntry reaches the adapter alone and the node knows nothing of it, yet the state
        // is the same as when only the node has it.
        QTest::newRow("read-only") << QByteArray("Edit") << QStringList() << QStringList{"noEntry=1"} << true
                                   << false << 0x12;
        // The field is made current, but unlike in the input rows 0x80 is not added for a display
        // array.
        QTest::newRow("display array") << QByteArray("Edit") << QStringList{"dialogType=DisplayArray"}
                                       << QStringList() << true << true << 0x21;
        // Once inactive, a display array can't be told from an inactive input: both give 0x02.
        QTest::newRow("inactive display array") << QByteArray("Edit") << QStringList{"dialogType=DisplayArray"}
                                                << QStringList() << false << false << 0x02;
    }
    void selectorStates()
    {
        QFETCH(QByteArray, decoration);
        QFETCH(QStringList, fieldAttributes);
        QFETCH(QStringList, pairs);
        QFETCH(bool, active);
        QFETCH(bool, current);
        QFETCH(int, state);
        Fields f;
        Field const field = f.add(10, decoration.constData());
        for (QString const& pair : fieldAttributes) {
            int const eq = pair.indexOf(QLatin1Char('='));
            QString const name = pair.left(eq);
            field.node->setAttribute(NAttr::fromQStringRef(QStringRef(&name)), pair.mid(eq + 1));
        }
        apply(field.adapter, pairs);
        // Set after the attributes and before the View's pass, so that the state is complete when
        // the field becomes current.
        field.adapter->setActive(active);
        if (current)
            f.makeCurrent(field);
        QCOMPARE(field.adapter->getBasicSelectorState(), state);
    }

    void colourDecision_data()
    {
        QTest::addColumn<QStringList>("pairs");    // the decoration's attributes
        QTest::addColumn<QStringList>("field");    // the field node's attributes
        QTest::addColumn<QColor>("fg");            // the style's colours
        QTest::addColumn<QColor>("bg");
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QColor>("text");          // the editor's colours
        QTest::addColumn<QColor>("base");
        // The expected colours come from the running application's palette, so the rows hold under
        // any theme.
        QPalette const app = QApplication::palette();
        QColor const appText = app.color(QPalette::Active, QPalette::Text);
        QColor const appBase = app.color(QPalette::Active, QPalette::Base);
        QColor const red(Qt::red);
        QColor const transparent(Qt::transparent);
        QStringList const none;
        QStringList const displayArray{"dialogType=DisplayArray"};

        QTest::newRow("plain") << none << none << QColor() << QColor() << true << false << appText << appBase;
        QTest::newRow("style colours") << none << none << red << QColor(Qt::yellow) << true << false << red
                                       << QColor(Qt::yellow);
        // The decoration's own colour goes before the style's red, while the background falls back
        // to the application's.
        QTest::newRow("runtime colour") << QStringList{"color=blue"} << none << red << QColor() << true << false
                                        << QColor(WColor::translateForeColor("blue")) << appBase;
        // White counts as no colour being set, so the style's red is used.
        QTest::newRow("white is no colour") << QStringList{"color=white"} << none << red << QColor() << true
                                            << false << red << appBase;
        // Reverse moves the colour to the background. The text then takes the application's
        // colour, and the style's red is not used.
        QTest::newRow("reverse") << QStringList{"color=blue", "reverse=1"} << none << red << QColor() << true
                                 << false << appText << QColor(WColor::translateBackColor("blue"));
        // With no colour to move, the background becomes a fixed grey that replaces even the
        // style's green; the text keeps the style's red.
        QTest::newRow("reverse without colour") << QStringList{"reverse=1"} << none << red << QColor(Qt::green)
                                                << true << false << red << QColor(0xc0, 0xc0, 0xc0);
        QTest::newRow("inactive shows its parent") << none << none << QColor() << QColor() << false << false
                                                   << appText << transparent;
        // This grey is treated like no background at all in an inactive field. Another colour,
        // such as the red of the next row, is kept.
        QTest::newRow("inactive grey shows its parent") << none << none << QColor() << QColor(0xc0, 0xc0, 0xc0)
                                                        << false << false << appText << transparent;
        QTest::newRow("inactive coloured") << none << none << QColor() << red << false << false << appText << red;
        QTest::newRow("inactive reverse") << QStringList{"color=blue", "reverse=1"} << none << QColor() << QColor()
                                          << false << false << appText
                                          << QColor(WColor::translateBackColor("blue"));
        QTest::newRow("current row") << none << displayArray << QColor() << QColor() << true << true
                                     << app.color(QPalette::Active, QPalette::HighlightedText)
                                     << app.color(QPalette::Active, QPalette::Highlight);
        // A row of a screen record has a fixed pair of greys in place of the selection's colours.
        QTest::newRow("current row of a screen record")
            << none << QStringList{"dialogType=DisplayArray", "screenRecord=sr"} << QColor() << QColor() << true
            << true << QColor(0x77, 0x77, 0x77) << QColor(0xfa, 0xfa, 0xfa);
        // The selected flag alone is not enough: outside a display array the colours are decided
        // as if it were not set.
        QTest::newRow("current row in input") << QStringList{"color=blue"} << QStringList{"dialogType=Input"}
                                              << QColor() << QColor() << true << true
                                              << QColor(WColor::translateForeColor("blue")) << appBase;
    }
    void colourDecision() { checkColourDecision(); }
    // A field on a transparent grid (most fields of a form) gets its
    // palette in one piece: the same colours.
    void colourDecisionOverTransparentForm_data() { colourDecision_data(); }
    void colourDecisionOverTransparentForm()
    {
        // Only the window brush is made transparent, in all groups, and the remaining colours stay
        // the application's. The rows can therefore expect the same result as over an opaque form.
        QPalette transparent = QApplication::palette();
        transparent.setBrush(QPalette::All, QPalette::Window, Qt::transparent);
        checkColourDecision(&transparent);
    }
    // Colours applied again with nothing changed are kept; a palette set
    // by someone else in between, or a new application palette, is not
    // taken for the applied one.
    void coloursAppliedAgainAfterPaletteChanges()
    {
        Fields f;
        Field const target = f.add(10);
        QColor const red(Qt::red);
        // Reads the palette anew at each call, so it shows what the latest applyColor() left
        // behind.
        auto text = [&target] { return target.edit()->palette().color(QPalette::Active, QPalette::Text); };
        target.adapter->applyColor(WColor(red), WColor());
        QCOMPARE(text(), red);
        target.adapter->applyColor(WColor(red), WColor());
        QCOMPARE(text(), red);
        // A palette from elsewhere replaces the red with green. The next call passes the same
        // colours as before and must still notice that they are no longer in place.
        QPalette other;
        other.setColor(QPalette::Text, Qt::green);
        target.edit()->setPalette(other);
        target.adapter->applyColor(WColor(red), WColor());
        QCOMPARE(text(), red);

        // The style gives no background, so the base comes from the application's palette and has
        // to follow when that changes.
        QPalette const saved = QApplication::palette();
        QPalette changed = saved;
        changed.setColor(QPalette::Base, QColor(0x10, 0x20, 0x30));
        QApplication::setPalette(changed);
        target.adapter->applyColor(WColor(red), WColor());
        QColor const base = target.edit()->palette().color(QPalette::Active, QPalette::Base);
        // The palette belongs to the whole application. It is restored before the comparison,
        // because a failed QCOMPARE leaves the function and would hand the changed palette to
        // later tests.
        QApplication::setPalette(saved);
        QCOMPARE(base, QColor(0x10, 0x20, 0x30));
    }

    // The style's colours reach the editor once per order, also after a
    // font change (which resets the palette); a background image leaves
    // the background to the picture.
    void styleColours_data()
    {
        QTest::addColumn<QString>("style");
        QTest::addColumn<QStringList>("pairs");
        QTest::addColumn<QColor>("text");
        QTest::addColumn<QColor>("base");
        QString const colours = QStringLiteral("{StyleAttribute 31 {{name \"textColor\"}{value \"#123456\"}} {}}"
                                               "{StyleAttribute 32 {{name \"backgroundColor\"}{value \"#abcdef\"}} {}}");
        QString const image = QStringLiteral("{StyleAttribute 33 {{name \"backgroundImage\"}{value \"x.png\"}} {}}");
        QColor const appBase = QApplication::palette().color(QPalette::Active, QPalette::Base);
        QColor const text(0x12, 0x34, 0x56);
        QColor const base(0xab, 0xcd, 0xef);
        QTest::newRow("state change") << colours << QStringList() << text << base;
        // The attribute states what is already the case, but it still makes the colours be worked
        // out again.
        QTest::newRow("colour change") << colours << QStringList{"reverse=0"} << text << base;
        QTest::newRow("font change") << colours << QStringList{"bold=1"} << text << base;
        // The text colour still comes from the style, whereas the base stays the application's
        // although the style names a background colour too.
        QTest::newRow("background image") << colours + image << QStringList{"reverse=0"} << text << appBase;
    }
    void styleColours()
    {
        QFETCH(QString, style);
        QFETCH(QStringList, pairs);
        QFETCH(QColor, text);
        QFETCH(QColor, base);
        Fields f;
        Parser parser(&f.connection, &f.view);
        // Parsed before the field is added, so the style is known at its first update. This one is
        // named "Edit" without a state.
        QVERIFY(parser.parse(QStringLiteral("om 1 {{an 0 StyleList 2 {} {{Style 3 {{name \"Edit\"}} {%1}}}}}\n")
                                 .arg(style)));
        Field const field = f.add(10);
        // The first order applies the new active state through the style.
        field.adapter->afterUpdateDone();
        // A second order shows colours of its own.
        if (!pairs.isEmpty()) {
            // Wipes the colours the first order left, so that the comparison can succeed only if
            // the second order puts them back.
            field.edit()->setPalette(QPalette());
            apply(field.adapter, pairs);
        }
        QPalette const palette = field.edit()->palette();
        QCOMPARE(palette.color(QPalette::Active, QPalette::Text), text);
        QCOMPARE(palette.color(QPalette::Active, QPalette::Base), base);
    }

    // The field's value leaves with its cursor pair; the whole text that was
    // selected on entry (runtime cursor 0, cursor2 -1) is no cursor move.
    void valueValidation_data()
    {
        QTest::addColumn<QString>("runtimeCursors");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("sent");
        // Value events begin alike. The braces are left open so that a row can append its cursor
        // pair or close the event at once.
        QString const value = QStringLiteral("{ConfigureEvent 0{{idRef \"10\"}{value \"hello\"}");
        QTest::newRow("cursor") << "0,0" << 2 << 0 << value + "{cursor \"2\"}{cursor2 \"2\"}}{}}";
        // Selecting three characters forward from 1 leaves the cursor at 4 and the other end at 1.
        // Backward from 4 it is the reverse: cursor 1, other end 4.
        QTest::newRow("selection forward") << "0,0" << 1 << 3 << value + "{cursor \"4\"}{cursor2 \"1\"}}{}}";
        QTest::newRow("selection backward") << "0,0" << 4 << -3 << value + "{cursor \"1\"}{cursor2 \"4\"}}{}}";
        // The selection is the one the runtime itself asked for with 0 and -1, so the event
        // carries the value alone. The next row selects the same text against a runtime cursor of
        // 2, and there the pair is sent.
        QTest::newRow("select all on entry") << "0,-1" << 0 << 5 << value + "}{}}";
        QTest::newRow("select all by the user") << "2,2" << 0 << 5 << value + "{cursor \"5\"}{cursor2 \"0\"}}{}}";
    }
    void valueValidation()
    {
        QFETCH(QString, runtimeCursors);
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(QString, sent);
        Fields f;
        f.view.setVMVersion(QStringLiteral("2.30"));
        Field const field = f.add(10);
        f.makeCurrent(field);
        field.node->setAttribute(NAttr::Cursor, runtimeCursors.section(QLatin1Char(','), 0, 0));
        field.node->setAttribute(NAttr::Cursor2, runtimeCursors.section(QLatin1Char(','), 1, 1));
        field.edit()->setText(QStringLiteral("hello"));
        // A length of zero means a caret, which is placed by its position instead of by an empty
        // selection.
        if (length)
            field.edit()->setSelection(start, length);
        else
            field.edit()->setCursorPosition(start);
        field.adapter->askForValueValidation(true);
        QCOMPARE(f.batch(), sent);
    }

    void nothingSentOnceTheRuntimeEnded()
    {
        Fields f;
        Field const field = f.add(10);
        field.edit()->setText(QStringLiteral("hello"));
        f.view.setApplicationEnded();
        field.adapter->askForValueValidation(true);
        // Looks at the queue instead of a batch: nothing may even be waiting to be sent.
        QVERIFY(!f.view.getControllerUI()->hasEvents());
    }

    // A field that is not current asks the runtime for the focus: its
    // request, and a press kept with it, wait in the View's pending input
    // for the pass that answers the batch carrying them; a pass that comes
    // before that batch went keeps them, the answer that leaves the focus
    // elsewhere drops them. Neither outlives the node, nor does the
    // focus-given flag outlive the current field.
    void clickOnAFieldNotCurrent()
    {
        Fields f;
        Field const current = f.add(10);
        Field const other = f.add(20);
        f.makeCurrent(current);
        PendingInput& pending = f.view.pendingInput();
        QMouseEvent const press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton,
                                Qt::LeftButton, Qt::NoModifier);

        // The field already is current, so there is nothing to ask for.
        current.adapter->checkSendFocusRequest(2);
        QVERIFY(!pending.isRequested(current.node.node()));

        // An inactive field can't take the focus and leaves no request either.
        other.adapter->setActive(false);
        other.adapter->checkSendFocusRequest(2);
        QVERIFY(!pending.isRequested(other.node.node()));

        other.adapter->setActive(true);
        // The press is noted before the request is made, the order in which a real click would
        // bring them.
        pending.pressed(Shared<Node>(other.node), &press, other.edit());
        other.adapter->checkSendFocusRequest(2);
        QVERIFY(pending.isRequested(other.node.node()));
        QVERIFY(pending.isPressed(other.node.node()));

        // A pass before the batch went answers nothing of it.
        f.view.updateGraphicalView();
        QVERIFY(pending.isRequested(other.node.node()));
        QVERIFY(pending.isPressed(other.node.node()));
        // The batch's answer keeps the focus on the current field.
        QVERIFY(f.batch().contains(QLatin1String("{idRef \"20\"}{cursor \"2\"}")));
        // Stands for the runtime having answered the batch. The focus attribute still names the
        // current field, so the next pass drops both the request and the press.
        f.connection.m_canSend = true;
        f.view.updateGraphicalView();
        QVERIFY(!pending.isRequested(other.node.node()));
        QVERIFY(!pending.isPressed(other.node.node()));

        pending.pressed(Shared<Node>(other.node), &press, other.edit());
        other.adapter->checkSendFocusRequest(2);
        // The request and the press are set up once more and the node is removed while they wait.
        // The Field still holds a reference to the node, so it can be looked up afterwards.
        other.node->destroyNode();
        QVERIFY(!pending.isRequested(other.node.node()));
        QVERIFY(!pending.isPressed(other.node.node()));

        // The focus-given flag goes with the current field.
        f.view.setFocusSet(true);
        current.node->destroyNode();
        QVERIFY(!f.view.isFocusSet());
    }

    // A right click on a field that asked for the focus waits for the
    // runtime's answer, then reaches the editor once, as a replay. Made
    // while an earlier batch waited, it waits past that batch's answer for
    // the answer to its own.
    void contextMenuDeferredToTheFocus_data()
    {
        QTest::addColumn<bool>("earlierBatch");
        QTest::newRow("nothing waits") << false;
        QTest::newRow("an earlier batch waits") << true;
    }
    void contextMenuDeferredToTheFocus()
    {
        QFETCH(bool, earlierBatch);
        Fields f;
        Field const current = f.add(10);
        Field const clicked = f.add(20);
        f.makeCurrent(current);
        if (earlierBatch) {
            // A key press unrelated to the focus is sent first. No answer has come for it, so the
            // connection holds further batches back.
            f.view.getControllerUI()->keyPress(QStringLiteral("F2"), -1);
            QVERIFY(!f.batch().isEmpty());
        }
        clicked.adapter->checkSendFocusRequest(0); // its focus request is on its way
        // In that row the focus request can't leave yet and the flush yields nothing; in the other
        // it goes out at once.
        QCOMPARE(f.batch().isEmpty(), earlierBatch);

        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(3, 4), QPoint(103, 104));
        // True means that the event was kept for later, so the caller must not open a menu now.
        QVERIFY(clicked.adapter->mustInvokeContextMenuLater(&event, clicked.edit()));
        QVERIFY(clicked.adapter->edit->menus.isEmpty());

        f.connection.m_canSend = true;
        if (earlierBatch) {
            // The earlier batch's answer keeps the focus; the request goes.
            f.view.updateGraphicalView();
            QVERIFY(clicked.adapter->edit->menus.isEmpty());
            QVERIFY(!f.batch().isEmpty());
            // The request's own batch has now gone out, and this lets its answer in. The menu had
            // to survive the answer to the key press to get this far.
            f.connection.m_canSend = true;
        }
        // Plays the answer that grants the focus: the pass makes the field current and replays the
        // menu at the clicked position.
        f.makeCurrent(clicked);
        QCOMPARE(clicked.adapter->edit->menus, QList<QPoint>{QPoint(3, 4)});
        QVERIFY(clicked.adapter->edit->replayed);
        // The flag holds only while the event is delivered; left on, a later real click would
        // count as a replay.
        QVERIFY(!f.view.isReplayingContextMenu());

        // While replaying, and on the current field, the menu opens at once.
        QVERIFY(!clicked.adapter->mustInvokeContextMenuLater(&event, clicked.edit()));
        // Another pass must find nothing left to replay, so the count stays at one.
        f.view.updateGraphicalView();
        QCOMPARE(clicked.adapter->edit->menus.size(), 1);
    }

    // The runtime kept the focus elsewhere, or the person pressed a mouse
    // button before the answer came: the waiting menu is dropped and does
    // not open when the field becomes current.
    void deferredMenuDropped_data()
    {
        QTest::addColumn<bool>("pressedFirst");
        QTest::newRow("the focus stays") << false;
        QTest::newRow("a press before the answer") << true;
    }
    void deferredMenuDropped()
    {
        QFETCH(bool, pressedFirst);
        Fields f;
        Field const current = f.add(10);
        Field const clicked = f.add(20);
        f.makeCurrent(current);
        clicked.adapter->checkSendFocusRequest(0);
        // The request has to be on its way, since a pass before the batch went would drop nothing.
        QVERIFY(!f.batch().isEmpty());
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(3, 4), QPoint(103, 104));
        QVERIFY(clicked.adapter->mustInvokeContextMenuLater(&event, clicked.edit()));

        f.connection.m_canSend = true;
        if (pressedFirst) {
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton,
                              Qt::LeftButton, Qt::NoModifier);
            // The press goes to the window and not to the field, so a click elsewhere is enough to
            // drop the menu. sendEvent() delivers it before returning.
            QApplication::sendEvent(&f.window, &press);
        } else {
            f.view.updateGraphicalView();
            QVERIFY(!f.view.pendingInput().lastRequest());
        }
        // The field does become current in the end, in both rows, and the dropped menu must not
        // come back with it.
        f.makeCurrent(clicked);
        QVERIFY(clicked.edit()->menus.isEmpty());
    }

    void copyFieldNeverCopiesAPassword_data()
    {
        QTest::addColumn<bool>("password");
        QTest::newRow("plain") << false;
        QTest::newRow("password") << true;
    }
    void copyFieldNeverCopiesAPassword()
    {
        QFETCH(bool, password);
        Fields f;
        Field const field = f.add(10);
        apply(field.adapter, {QStringLiteral("value=secret"), QStringLiteral("isPassword=%1").arg(int(password))});
        // A marker that shows whether the clipboard was written at all.
        QApplication::clipboard()->setText(QStringLiteral("before"));

        QPointer<QMenu> const menu = field.adapter->createContextMenu(field.edit());
        QVERIFY(menu);
        QCOMPARE(menu->objectName(), QStringLiteral("default_contextmenu"));
        QCOMPARE(menu->parentWidget(), field.edit());
        QList<QAction*> const actions = menu->actions();
        QCOMPARE(actions.size(), 1);
        QCOMPARE(actions.first()->text(), QStringLiteral("Copy Field"));
        QCOMPARE(actions.first()->isEnabled(), !password);
        // Triggering a disabled action does nothing, so for a password the marker stays.
        actions.first()->trigger();
        QCOMPARE(QApplication::clipboard()->text(), password ? QStringLiteral("before") : QStringLiteral("secret"));

        QApplication::clipboard()->setText(QStringLiteral("before"));
        // These two calls reach the clipboard without the menu, so a disabled action would not
        // hold them back; the password has to be checked there as well.
        field.adapter->copyToClipboard();
        field.adapter->editCopy();
        QCOMPARE(QApplication::clipboard()->text(), password ? QStringLiteral("before") : QStringLiteral("secret"));
        // The menu was never shown and so will never be hidden, which is what would otherwise
        // delete it.
        delete menu.data();
    }

    // The menu goes once it is hidden, also when the caller deleted it first.
    void contextMenuDeletedOnce()
    {
        Fields f;
        Field const field = f.add(10);
        field.adapter->getWidget()->show();
        QPointer<QMenu> menu = field.adapter->createContextMenu(field.edit());
        // popup() returns at once, unlike exec(), so the test itself can hide the menu.
        menu->popup(QPoint(0, 0));
        menu->hide();
        // Hiding only schedules the deletion: the menu still exists here and goes when the event
        // loop runs, which the next line waits for.
        QVERIFY(menu);
        QTRY_VERIFY(!menu);

        menu = field.adapter->createContextMenu(field.edit());
        menu->popup(QPoint(0, 0));
        menu->hide();
        delete menu.data();
        // Delivers the deletions still queued. The one scheduled for the menu above must have gone
        // with it, or the menu would be deleted twice.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The editor and the widget may go before the adapter, and the adapter
    // before its line edit: neither side touches what is gone.
    void partsGoneInEitherOrder()
    {
        Fields f;
        Field const first = f.add(10);
        // adopt() stored a plain pointer to this widget in the node, so it is cleared before the
        // widget is deleted.
        first.node->setMainWidget(nullptr);
        delete first.adapter->edit.data();
        QVERIFY(!first.adapter->getEditor());
        QVERIFY(!first.adapter->getWidget());
        // Without an editor each of these attributes has nothing to act on. They and the calls
        // after them must return quietly, including deleteWidget() with no widget left.
        apply(first.adapter, {QStringLiteral("value=x"), QStringLiteral("maxLength=3"), QStringLiteral("color=red")});
        first.adapter->setFocus();
        first.adapter->focusOut();
        first.adapter->askForValueValidation(true);
        first.adapter->deleteWidget();

        Field const second = f.add(20);
        f.window.show();
        // A second adapter for the same field that is never adopted. The node does not own it, so
        // the test may delete it.
        auto* const adapter = new EditAdapter(&f.view, Shared<FormElement>(second.node), second.decoration, &f.window);
        QPointer<WLineEdit> const edit = adapter->edit.data();
        FieldHostPointer const host(adapter);
        edit->setText(QStringLiteral("kept"));
        delete adapter;
        // The host pointer has become null, which is how the edit learns that there is nobody left
        // to report to.
        QVERIFY(!host);
        QVERIFY(edit);
        // The edit is still alive and gets real events, but without a host the key changes
        // nothing. It is deleted a little later, when the event loop runs.
        QTest::keyClick(edit.data(), Qt::Key_A);
        QCOMPARE(edit->text(), QStringLiteral("kept"));
        QTest::mouseClick(edit.data(), Qt::LeftButton);
        QTRY_VERIFY(!edit);
    }

    // The value is re-applied once on the next turn, however often asked.
    void resetValueOnce()
    {
        Fields f;
        Field const field = f.add(10);
        // The node keeps "kept" while only the widget shows "typed", so the reset has a different
        // text to bring back.
        field.node->setAttribute(NAttr::Value, QStringLiteral("kept"));
        field.edit()->setText(QStringLiteral("typed"));
        // Let the View's own 0 ms timers (the local actions' refresh) run first.
        QTest::qWait(20);
        // Timers are counted against this number, so others that may be running do not disturb the
        // test.
        int const before = f.timers.runningTimers();
        field.adapter->scheduleResetValue();
        field.adapter->scheduleResetValue();
        // Two requests share one timer. Once it has fired the count is back at its start, which
        // shows that it does not repeat.
        QCOMPARE(f.timers.runningTimers(), before + 1);
        QTRY_COMPARE(field.edit()->text(), QStringLiteral("kept"));
        QCOMPARE(f.timers.runningTimers(), before);
    }

    void alignment_data()
    {
        QTest::addColumn<QStringList>("pairs");
        QTest::addColumn<bool>("numAlign");
        QTest::addColumn<bool>("current");
        QTest::addColumn<int>("alignment");
        QTest::newRow("default") << QStringList() << false << false << int(Qt::AlignLeft);
        QTest::newRow("number") << QStringList() << true << false << int(Qt::AlignRight);
        // The decoration's justify wins over the right alignment of a number while the field is
        // not being edited.
        QTest::newRow("justify") << QStringList{"justify=center"} << true << false << int(Qt::AlignHCenter);
        QTest::newRow("justify right") << QStringList{"justify=right"} << false << false << int(Qt::AlignRight);
        // For the current field justify is left aside and only numAlign decides: left for text,
        // right for a number, as in the next row.
        QTest::newRow("editing ignores justify") << QStringList{"justify=center"} << false << true
                                                 << int(Qt::AlignLeft);
        QTest::newRow("editing a number") << QStringList{"justify=left"} << true << true << int(Qt::AlignRight);
    }
    void alignment()
    {
        QFETCH(QStringList, pairs);
        QFETCH(bool, numAlign);
        QFETCH(bool, current);
        QFETCH(int, alignment);
        Fields f;
        Field const field = f.add(10);
        for (QString const& pair : pairs)
            field.decoration->setAttribute(NAttr::Justify, pair.section(QLatin1Char('='), 1));
        // Set on the node first and sent to the adapter further down, where it makes the alignment
        // be worked out. The field has to be current by then for the editing rows to count.
        field.node->setAttribute(NAttr::NumAlign, numAlign ? QStringLiteral("1") : QStringLiteral("0"));
        if (current)
            f.makeCurrent(field);
        apply(field.adapter, {QStringLiteral("numAlign=%1").arg(int(numAlign))});
        // The rows name the horizontal part only; the vertical centring is the same for all of
        // them.
        QCOMPARE(int(field.edit()->alignment()), alignment | int(Qt::AlignVCenter));
    }
};

ZEL_TEST(TestFWidget);

} // namespace fwidget

#include "tst_fwidget.moc"
