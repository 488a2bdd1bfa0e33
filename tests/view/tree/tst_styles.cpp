/*
 * Checks the path from the selector text of a style to the answer that a lookup gives, and
 * separately the hash table MyHash. The style tests send styles and their name/value pairs as
 * protocol orders through a StyleSession, then ask its StyleManager, directly or by way of a node,
 * for one attribute. An answer is a text plus the state mask of the style that gave it, or a null
 * text and -1. Answers are cached per session, so each data row makes a session of its own.
 */
#include "tests/common/testrunner.h"
#include "tests/view/stylefixture.h"
#include "view/tree/myhash.h"

#include <QApplication>
#include <QTest>

#include <cstring>

// Covers what is stored when styles and pairs arrive; which of several styles answers is left to
// TestStyleManager.
class TestStyleSelectors : public QObject {
    Q_OBJECT
private slots:
    void selectorParsing_data()
    {
        QTest::addColumn<QString>("selector");
        QTest::addColumn<QString>("element"); // "<null>" for the null string
        QTest::addColumn<QString>("styleName");
        QTest::addColumn<int>("mask");
        // An empty text in these rows matches a null string too, because QString compares the two
        // as equal; only "<null>" demands a null one.
        QTest::newRow("element") << "Edit" << "Edit" << "" << 0;
        QTest::newRow("style name") << ".big" << "" << "big" << 0;
        // Each state sets its own bit: focus 0x80 and input 0x10 make 0x90.
        QTest::newRow("both and states") << "Edit.big:focus:input" << "Edit" << "big" << 0x90;
        QTest::newRow("star") << "*" << "*" << "" << 0;
        QTest::newRow("states only") << ":focus" << "<null>" << "<null>" << 0x80;
        // A double colon belongs to the element, so the first state begins at the single colon
        // before active.
        QTest::newRow("sub-control") << "Group::title.x:active" << "Group::title" << "x" << 0x1;
        QTest::newRow("second dot dropped") << "Edit.a.b" << "Edit" << "a" << 0;
        // State names are matched by case. Focus sets no bit, yet the element before it is kept.
        QTest::newRow("wrong case state") << "Edit:Focus" << "Edit" << "" << 0;
        // These states lie above the low byte; error is 0x400, as the rows of precedence_data()
        // show.
        QTest::newRow("high states") << "Edit:message:error:summaryLine" << "Edit" << "" << 0xE00;
        // Although odd is also the name of a state, behind a double colon it stays part of the
        // element and the mask stays 0.
        QTest::newRow("empty part") << "Edit::odd" << "Edit::odd" << "" << 0;
        QTest::newRow("every low state") << ":active:inactive:odd:even:input:display:query:focus" << "<null>"
                                         << "<null>" << 0xFF;
    }
    void selectorParsing()
    {
        QFETCH(QString, selector);
        QFETCH(QString, element);
        QFETCH(QString, styleName);
        QFETCH(int, mask);
        StyleSession s;
        Shared<NStyle> style(s.node(s.addStyle(selector)));
        QVERIFY(style);
        // A failed check returns from the lambda only, so the other parts of the selector are
        // still compared.
        auto check = [](QString const& actual, QString const& expected) {
            if (expected == QLatin1String("<null>"))
                QVERIFY(actual.isNull());
            else
                QCOMPARE(actual, expected);
        };
        check(style->getElement(), element);
        check(style->getStyleName(), styleName);
        QCOMPARE(style->getState(), mask);
    }

    // The factory builds the behaviour classes; a pair is registered once
    // both halves are there, whichever came first and however late.
    void pairsRegisterInAnyOrder_data()
    {
        QTest::addColumn<QString>("first");  // attributes of the "an"
        QTest::addColumn<QString>("later");  // a later "un", may be empty
        QTest::addColumn<QString>("expected");
        QTest::newRow("name then value") << "{name \"textColor\"}{value \"red\"}" << "" << "red";
        QTest::newRow("value then name") << "{value \"red\"}{name \"textColor\"}" << "" << "red";
        QTest::newRow("value later") << "{name \"textColor\"}" << "{value \"red\"}" << "red";
        QTest::newRow("name later") << "{value \"red\"}" << "{name \"textColor\"}" << "red";
        // Attribute names are matched by case as well, so this pair is not registered and the
        // lookup finds nothing.
        QTest::newRow("wrong case") << "{name \"textcolor\"}{value \"red\"}" << "" << "<null>";
        QTest::newRow("no value") << "{name \"textColor\"}" << "" << "<null>";
    }
    void pairsRegisterInAnyOrder()
    {
        QFETCH(QString, first);
        QFETCH(QString, later);
        QFETCH(QString, expected);
        StyleSession s;
        int const style = s.addStyle(QStringLiteral("Label"));
        // The "an" gives the parent's id, the type, the node's own id 50, its attributes and its
        // children. The first arg() puts in a number, so it cannot bring in a marker that the
        // second would fill.
        QVERIFY(s.parse(QStringLiteral("om 5 {{an %1 StyleAttribute 50 {%2} {}}}\n").arg(style).arg(first)));
        // The rows that expect null would also pass if node 50 had become some other class, so its
        // type is checked first.
        QVERIFY(dynamic_cast<NStyleAttribute*>(s.node(50).node()));
        // By now the node has been built with one half of the pair; the "un" brings the other half
        // to the same id.
        if (!later.isEmpty())
            QVERIFY(s.parse(QStringLiteral("om 6 {{un 50 {%1}}}\n").arg(later)));
        int matched;
        QString const value = s.styles().getStyleProperty(SA_textColor, "Label", nullptr, 0, &matched);
        if (expected == QLatin1String("<null>"))
            QVERIFY(value.isNull());
        else
            QCOMPARE(value, expected);
    }

    // A pair is registered once, here with what addPair() sent. The later "un" changes the texts
    // that the XML writes, while the lookup, the counters and getAUIName() stay with the first
    // name and value.
    void registeredPairKeepsItsValueAndName()
    {
        StyleSession s;
        int const style = s.addStyle(QStringLiteral("Label"));
        int const pair = s.addPair(style, QStringLiteral("textColor"), QStringLiteral("red"));
        QVERIFY(s.parse(QStringLiteral("om 9 {{un %1 {{value \"blue\"}{name \"fontSize\"}}}}\n").arg(pair)));
        int matched;
        QCOMPARE(s.styles().getStyleProperty(SA_textColor, "Label", nullptr, 0, &matched), QStringLiteral("red"));
        QCOMPARE(s.styles().attributeCount(SA_fontSize), 0);
        QCOMPARE(s.node(pair)->getAUIName(), QStringLiteral("textColor"));
        // The XML shows the current texts.
        Shared<NStyle> node(s.node(style));
        QCOMPARE(node->tokqy(), QStringLiteral("<Style name=\"Label\">\n"
                                               "    <StyleAttribute name=\"fontSize\" value=\"blue\"/>\n"
                                               "</Style>\n"));
    }

    void xmlIsEscaped()
    {
        StyleSession s;
        int const style = s.addStyle(QStringLiteral("Label.a&b"));
        // The text sent has a backslash before each inner quote, so that the quote does not end
        // the protocol string. Parsing takes the backslashes out, as the next check shows.
        int const pair = s.addPair(style, QStringLiteral("textColor"), QStringLiteral("<\\\"x\\\">"));
        QCOMPARE(Shared<NStyleAttribute>(s.node(pair))->getAUIValue(), QStringLiteral("<\"x\">"));
        // The stored value holds the plain characters; they become entities only on output, in the
        // style's name as well as in the value.
        QCOMPARE(Shared<NStyle>(s.node(style))->tokqy(),
                 QStringLiteral("<Style name=\"Label.a&amp;b\">\n"
                                "    <StyleAttribute name=\"textColor\" value=\"&lt;&quot;x&quot;&gt;\"/>\n"
                                "</Style>\n"));
        // A style without pairs is still written with an opening and a closing tag.
        int const empty = s.addStyle(QStringLiteral("Edit"));
        QCOMPARE(Shared<NStyle>(s.node(empty))->tokqy(), QStringLiteral("<Style name=\"Edit\">\n</Style>\n"));
    }

    // attributeCount() counts registrations and not living pairs: two fontSize pairs make 2, and
    // it is still 2 when one of the styles has gone. It cannot be read as the number of styles
    // that would answer.
    void countersCountEveryRegistration()
    {
        StyleSession s;
        s.addStyle(QStringLiteral("Edit"), {QStringLiteral("fontSize=10")});
        s.addStyle(QStringLiteral(".big"), {QStringLiteral("fontSize=12")});
        QCOMPARE(s.styles().attributeCount(SA_fontSize), 2);
        // A style removed leaves the counters; its values go.
        QVERIFY(s.parse(QStringLiteral("om 20 {{rn 10}}\n")));
        QCOMPARE(s.styles().attributeCount(SA_fontSize), 2);
        int matched;
        // Node 10 was the Edit style, so its value is gone, while ".big" still answers when that
        // name is asked along with the element.
        QVERIFY(s.styles().getStyleProperty(SA_fontSize, "Edit", nullptr, 0, &matched).isNull());
        QCOMPARE(s.styles().getStyleProperty(SA_fontSize, "Edit", "big", 0, &matched), QStringLiteral("12"));
    }

    void styleWithoutNameIsNeverSeen()
    {
        StyleSession s;
        QVERIFY(s.parse(QStringLiteral(
            "om 5 {{an 2 Style 40 {} {{StyleAttribute 41 {{name \"textColor\"}{value \"red\"}} {}}}}}\n")));
        Shared<NStyle> style(s.node(40));
        // The pair did arrive and the style holds it. What is missing is a selector, and a style
        // without one must not pass for a "*" style, which would apply to nodes of any type.
        QVERIFY(style->findAttribute(SA_textColor));
        int matched;
        QVERIFY(s.styles().getStarStyleProperty(SA_textColor, 0, &matched).isNull());
    }

    void attributeNumbers()
    {
        QHash<QString, SA_Name> const map = getStyleAttributeMap();
        // SA_None has to equal the number of names in the map, so a new attribute needs both its
        // number and its name.
        QCOMPARE(map.size(), int(SA_None));
        QCOMPARE(map.value(QStringLiteral("textDecoration")), SA_textDecoration);
        // These numbers pin the order of the enum: an attribute inserted before one of them shifts
        // it and fails here.
        QCOMPARE(int(map.value(QStringLiteral("border"))), 36);
        QCOMPARE(int(map.value(QStringLiteral("thinScrollbarDisplayTime"))), 112);
        // The two groups do not keep one order: actionPanel comes first for HAlign, ringMenu for
        // Decoration.
        QCOMPARE(int(SA_ringMenuHAlign), int(SA_actionPanelHAlign) + 1);
        QCOMPARE(int(SA_actionPanelDecoration), int(SA_ringMenuDecoration) + 1);
    }
};

// Lookups leave entries in the session's cache, so a test that counts entries has to account for
// every lookup it makes.
class TestStyleManager : public QObject {
    Q_OBJECT
private slots:
    // Lookups as a node makes them: the named and element styles, then the
    // "*" styles. Each style defines textColor with the value given after "=".
    void precedence_data()
    {
        QTest::addColumn<QStringList>("styles");
        QTest::addColumn<QString>("element");
        QTest::addColumn<QString>("names"); // "" for none
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("expected"); // "" for the null string
        QTest::addColumn<int>("matched");
        QStringList const edit{"Edit=10", "Edit:focus=12"};
        QTest::newRow("focus exact") << edit << "Edit" << "" << 0x80 << "12" << 0x80;
        // 0x10 does not contain the focus bit 0x80, which leaves the plain style with mask 0.
        QTest::newRow("input gets plain") << edit << "Edit" << "" << 0x10 << "10" << 0;
        // 0x90 contains both masks, 0 and 0x80, and the greater one wins. The matched value is the
        // mask of the style found, not the state asked for.
        QTest::newRow("greatest contained") << edit << "Edit" << "" << 0x90 << "12" << 0x80;
        QTest::newRow("element and name first") << QStringList{".big=a", "Edit.big=b"} << "Edit" << "big" << 0
                                                << "b" << 0;
        QTest::newRow("name over element") << QStringList{"Edit=e", ".big=n"} << "Edit" << "big" << 0 << "n" << 0;
        QTest::newRow("second name answers") << QStringList{".b=x"} << "Edit" << "a b" << 0 << "x" << 0;
        // The order of the names counts before the fit of the state: ".b:focus" matches 0x80
        // exactly, but "a" is asked first and its style with mask 0 fits too.
        QTest::newRow("first name wins") << QStringList{".a=1", ".b:focus=2"} << "Edit" << "a b" << 0x80 << "1"
                                         << 0;
        QTest::newRow("high mask exact") << QStringList{".big:error=e"} << "Edit" << "big" << 0x400 << "e"
                                         << 0x400;
        // 0x410 is error plus input. A named style with the error bit answers only when its mask
        // is the exact state, so nothing is found and matched is -1.
        QTest::newRow("high mask not exact") << QStringList{".big:error=e"} << "Edit" << "big" << 0x410 << ""
                                             << -1;
        QTest::newRow("element high exact") << QStringList{"Edit:error=e"} << "Edit" << "" << 0x400 << "e"
                                            << 0x400;
        // Element styles are not held to the exact mask: 0x400 is contained in 0x410, and that is
        // enough.
        QTest::newRow("element high contained") << QStringList{"Edit:error=e"} << "Edit" << "" << 0x410 << "e"
                                                << 0x400;
        // With equal selectors the style added last wins, for elements here and for names in the
        // next row; among "*" styles it is the one added first.
        QTest::newRow("element tie newest") << QStringList{"Edit=old", "Edit=new"} << "Edit" << "" << 0 << "new"
                                            << 0;
        QTest::newRow("name tie newest") << QStringList{".big=old", ".big=new"} << "Edit" << "big" << 0x80
                                         << "new" << 0;
        QTest::newRow("star tie oldest") << QStringList{"*=first", "*=second"} << "Edit" << "" << 0 << "first"
                                         << 0;
        // All three styles fit 0x90, but one has exactly that mask and wins, although it is
        // neither the first nor the last added.
        QTest::newRow("star exact over contained") << QStringList{"*=all", "*:focus:input=fi", ":focus=f"}
                                                   << "Edit" << "" << 0x90 << "fi" << 0x90;
        // 0x80 and 0x10 are both contained in 0x90. The greater number decides, so focus goes
        // before input.
        QTest::newRow("star greatest contained") << QStringList{"*=all", ":focus=f", ":input=i"} << "Edit" << ""
                                                 << 0x90 << "f" << 0x80;
        QTest::newRow("states-only selector") << QStringList{":focus=f"} << "Label" << "" << 0x80 << "f" << 0x80;
        QTest::newRow("states-only not in state") << QStringList{":focus=f"} << "Label" << "" << 0 << "" << -1;
        // The name behind the star does not narrow the style: a Label asked without any name still
        // gets the value.
        QTest::newRow("star with name is star") << QStringList{"*.big=x"} << "Label" << "" << 0 << "x" << 0;
        // A "*" style with the error bit needs the exact state, like a named style and unlike an
        // element style.
        QTest::newRow("star high not exact") << QStringList{"*:error=e"} << "Edit" << "" << 0x410 << "" << -1;
        QTest::newRow("element before star") << QStringList{"*=s", "Edit=e"} << "Edit" << "" << 0 << "e" << 0;
        QTest::newRow("other element") << QStringList{"Edit=e"} << "Label" << "" << 0 << "" << -1;
        // The empty element is passed as a null pointer, so only the named style can answer, not
        // the one for Edit.
        QTest::newRow("name without element") << QStringList{".big=n", "Edit=e"} << "" << "big" << 0 << "n" << 0;
    }
    void precedence()
    {
        QFETCH(QStringList, styles);
        QFETCH(QString, element);
        QFETCH(QString, names);
        QFETCH(int, state);
        QFETCH(QString, expected);
        QFETCH(int, matched);
        StyleSession s;
        for (QString const& style : styles) {
            // The first "=" parts selector and value: "Edit:focus=12" is cut at index 10 into the
            // selector Edit:focus and the pair textColor=12.
            int const eq = style.indexOf(QLatin1Char('='));
            s.addStyle(style.left(eq), {QStringLiteral("textColor=") + style.mid(eq + 1)});
        }
        // ep and np point into these two arrays, which therefore have to live until the second
        // round of lookups is done.
        QByteArray const e = element.toLatin1();
        QByteArray const n = names.toLatin1();
        char const* const ep = element.isEmpty() ? nullptr : e.constData();
        char const* const np = names.isEmpty() ? nullptr : n.constData();
        // -2 is neither a mask nor the -1 for nothing found, so a lookup that left m unwritten
        // would show.
        int m = -2;
        QString value = s.styles().getStyleProperty(SA_textColor, ep, np, state, &m);
        // The "*" styles are asked only after a null answer, and that second lookup overwrites m.
        // The mask thus belongs to the lookup that gave the final answer.
        if (value.isNull())
            value = s.styles().getStarStyleProperty(SA_textColor, state, &m);
        // Checked on its own because the comparison of the texts takes null and empty as equal.
        QCOMPARE(value.isNull(), expected.isEmpty());
        QCOMPARE(value, expected);
        QCOMPARE(m, matched);
        // The cache answers the same the second time, and the search alone too.
        int m2 = -2;
        QString again = s.styles().getStyleProperty(SA_textColor, ep, np, state, &m2);
        if (again.isNull())
            again = s.styles().getStarStyleProperty(SA_textColor, state, &m2);
        QCOMPARE(again, value);
        QCOMPARE(m2, m);
    }

    void nodeAsksWithItsTagAndStyleNames()
    {
        StyleSession s;
        s.addStyle(QStringLiteral("Label"), {QStringLiteral("textColor=plain")});
        s.addStyle(QStringLiteral("Label.big"), {QStringLiteral("textColor=big")});
        s.addStyle(QStringLiteral(":focus"), {QStringLiteral("fontSize=20")});
        Shared<Node> label = s.addNode(QStringLiteral("Label"), QStringLiteral("{style \"small big\"}"));
        // No style is named small, so the node's second name answers, and Label.big goes before
        // the plain Label style.
        QCOMPARE(label->getStyleProperty(SA_textColor, nullptr), QStringLiteral("big"));
        int state = -1;
        // Only the ":focus" style defines fontSize, so without a state the node gets null.
        QVERIFY(label->getStyleProperty(SA_fontSize, &state).isNull());
        QCOMPARE(state, 0); // -1 is written back as 0
        state = StateFocus;
        // The same question with focus set now finds the states-only style, which shows that a
        // node's lookup goes on to the "*" styles by itself.
        QCOMPARE(label->getStyleProperty(SA_fontSize, &state), QStringLiteral("20"));
        QVERIFY(label->getStyleProperty(SA_border, &state).isNull());
    }

    void subControlsAskWithTheirElement()
    {
        StyleSession s;
        s.addStyle(QStringLiteral("Group::title"), {QStringLiteral("textColor=title")});
        s.addStyle(QStringLiteral("Group::title.big"), {QStringLiteral("textColor=big title")});
        s.addStyle(QStringLiteral("*"), {QStringLiteral("fontSize=9")});
        Shared<Node> plain = s.addNode(QStringLiteral("Label"));
        Shared<Node> big = s.addNode(QStringLiteral("Label"), QStringLiteral("{style \"big\"}"));
        // The nodes are Labels, yet Group::title is asked for: the SCName value picks the element,
        // and the node adds its style names, which is why the second node gets the title of
        // ".big".
        QCOMPARE(plain->getSubControlStyleProperty(SCName::Group_Title, SA_textColor), QStringLiteral("title"));
        QCOMPARE(big->getSubControlStyleProperty(SCName::Group_Title, SA_textColor), QStringLiteral("big title"));
        QVERIFY(plain->getSubControlStyleProperty(SCName::Page_Title, SA_textColor).isNull());
        // No "*" styles for a sub-control.
        QVERIFY(plain->getSubControlStyleProperty(SCName::Group_Title, SA_fontSize).isNull());
    }

    void undefinedAttributeSkipsTheCache()
    {
        StyleSession s;
        s.addStyle(QStringLiteral("Edit"), {QStringLiteral("fontSize=10")});
        int m = 0;
        // No style has registered textColor, so the answer is null and -1 and nothing is cached.
        // fontSize is registered, and its lookup below makes the first entry.
        QVERIFY(s.styles().getStyleProperty(SA_textColor, "Edit", nullptr, 0, &m).isNull());
        QCOMPARE(m, -1);
        QCOMPARE(s.styles().cacheEntryCount(), 0);
        s.styles().getStyleProperty(SA_fontSize, "Edit", nullptr, 0, &m);
        QCOMPARE(s.styles().cacheEntryCount(), 1);
    }

    // A pair registered into a style already indexed must not leave stale
    // answers, found or not, in the cache.
    void registrationFlushesTheCache()
    {
        StyleSession s;
        int const edit = s.addStyle(QStringLiteral("Edit"), {QStringLiteral("textColor=red")});
        // Label has to define fontSize, because an attribute that no style defines skips the
        // cache. Without this style the miss for Edit below would not be stored, and the test
        // could not tell whether it is flushed.
        s.addStyle(QStringLiteral("Label"), {QStringLiteral("fontSize=9")});
        int m;
        QCOMPARE(s.styles().getStyleProperty(SA_textColor, "Edit", nullptr, 0, &m), QStringLiteral("red"));
        QVERIFY(s.styles().getStyleProperty(SA_fontSize, "Edit", nullptr, 0, &m).isNull());
        // Edit then holds two textColor pairs, and the later one has to answer instead of the
        // cached red.
        s.addPair(edit, QStringLiteral("textColor"), QStringLiteral("blue"));
        s.addPair(edit, QStringLiteral("fontSize"), QStringLiteral("11"));
        QCOMPARE(s.styles().getStyleProperty(SA_textColor, "Edit", nullptr, 0, &m), QStringLiteral("blue"));
        QCOMPARE(s.styles().getStyleProperty(SA_fontSize, "Edit", nullptr, 0, &m), QStringLiteral("11"));
    }

    void cacheFlushesAndSwitchesOff()
    {
        StyleSession s;
        s.addStyle(QStringLiteral("Edit"), {QStringLiteral("fontSize=10")});
        s.addStyle(QStringLiteral("Edit:focus"), {QStringLiteral("fontSize=12")});
        StyleManager& styles = s.styles();
        int m;
        // Distinct states make distinct cache keys.
        auto fill = [&](int from, int count) {
            for (int state = from; state < from + count; ++state) {
                QString const value = styles.getStyleProperty(SA_fontSize, "Edit", nullptr, state, &m);
                // Edit:focus answers for any state that has the bit 0x80, plain Edit for the rest.
                QCOMPARE(value, QLatin1String((state & 0x80) ? "12" : "10"));
            }
        };
        // States 0 to 1024 give 1025 different keys, the most the cache holds before a flush.
        fill(0, 1025);
        QCOMPARE(styles.cacheEntryCount(), 1025);
        // Each turn asks for 0x80, which empties the full cache even though the first fill already
        // cached that state. The refill adds 1024 states, from 2000 in the first turn and from
        // 4000 in the second, so that with the entry for 0x80 there are 1025 again. The third
        // flush switches the cache off, which leaves nothing to refill.
        for (int flush = 1; flush <= 3; ++flush) {
            QVERIFY(styles.isCacheEnabled());
            // The next question flushes the full cache before it is cached.
            QCOMPARE(styles.getStyleProperty(SA_fontSize, "Edit", nullptr, 0x80, &m), QStringLiteral("12"));
            QCOMPARE(m, 0x80);
            if (flush < 3) {
                QCOMPARE(styles.cacheEntryCount(), 1);
                fill(flush * 2000, 1024);
                QCOMPARE(styles.cacheEntryCount(), 1025);
            }
        }
        // Three quick flushes: off for good, even after a style is added.
        QVERIFY(!styles.isCacheEnabled());
        QCOMPARE(styles.cacheEntryCount(), 0);
        s.addStyle(QStringLiteral("Edit:input"), {QStringLiteral("fontSize=14")});
        // 0x90 contains the new mask 0x10 as well as 0x80, and the greater one keeps 12; 0x10
        // alone now gets 14. Both answers are found without an entry being stored.
        QCOMPARE(styles.getStyleProperty(SA_fontSize, "Edit", nullptr, 0x90, &m), QStringLiteral("12"));
        QCOMPARE(styles.getStyleProperty(SA_fontSize, "Edit", nullptr, 0x10, &m), QStringLiteral("14"));
        QVERIFY(!styles.isCacheEnabled());
        QCOMPARE(styles.cacheEntryCount(), 0);
    }

    void longKeysAreComposedWhole()
    {
        StyleSession s;
        QString const name = QString(150, QLatin1Char('n'));
        s.addStyle(QStringLiteral("Edit.") + name, {QStringLiteral("textColor=long")});
        // The style answers to the second name, so the long name has to be compared in full, not
        // just the start of the list.
        QByteArray const names = "x " + name.toLatin1();
        int m;
        QCOMPARE(s.styles().getStyleProperty(SA_textColor, "Edit", names.constData(), 0, &m),
                 QStringLiteral("long"));
        // Differs only after the first 128 bytes: a different cache key.
        QByteArray const other = "x " + name.toLatin1() + "z";
        // With a shortened key this lookup would fetch the cached "long" of the one before instead
        // of finding nothing.
        QVERIFY(s.styles().getStyleProperty(SA_textColor, "Edit", other.constData(), 0, &m).isNull());
    }

    void sizeKeywords()
    {
        QCOMPARE(StyleManager::getActionButtonSize(QStringLiteral("shrink")), 0);
        QCOMPARE(StyleManager::getActionButtonSize(QStringLiteral("huge")), 110);
        QCOMPARE(StyleManager::getActionButtonSize(QStringLiteral("Medium")), 82);
        QCOMPARE(StyleManager::getActionButtonSpace(QStringLiteral("none")), 0);
        QCOMPARE(StyleManager::getActionButtonSpace(QStringLiteral("large")), 10);
        QCOMPARE(StyleManager::getActionButtonSpace(QStringLiteral("medium")), 6);
        // A font size of 0 leaves the base size as it is. Any other is set against the
        // application's font, so twice that font turns 240 x 370 into 480 x 740.
        QCOMPARE(StyleManager::getStartMenuSize(QStringLiteral("large"), 0), QSize(240, 370));
        double const twice = 2 * QApplication::font().pointSizeF();
        QCOMPARE(StyleManager::getStartMenuSize(QStringLiteral("large"), twice), QSize(480, 740));
        QCOMPARE(StyleManager::getStartMenuSize(QStringLiteral("other"), 0), QSize(180, 280));
    }
};

class TestMyHash : public QObject {
    Q_OBJECT
private slots:
    // myhash_try() finds a key's cell or claims one for a new key, and myhash_setcell() then fills
    // it, while myhash_get() only looks. A cell is filled before the next myhash_try(), since that
    // call may grow the table.
    void growsAndKeepsEveryKey()
    {
        MyHash* table = MyHash_create();
        QCOMPARE(table->size, 193);
        QList<QByteArray> keys;
        for (int i = 0; i < 98; ++i)
            keys << QByteArray("key") + QByteArray::number(i);
        for (int i = 0; i < 97; ++i) {
            void** cell = myhash_try(table, keys[i].data());
            QVERIFY(!*cell);
            // The value is i + 1 because 0 would be a null pointer, the same as the answer for a
            // key that is absent.
            myhash_setcell(table, cell, keys[i].data(), reinterpret_cast<void*>(quintptr(i + 1)));
        }
        QCOMPARE(table->used, 97);
        QCOMPARE(table->size, 193);
        // With 97 of 193 cells used the table is more than half full, and this call grows it to
        // 389. It also claims the new key without a value being set, so used becomes 98.
        myhash_try(table, keys[97].data());
        QCOMPARE(table->size, 389);
        QCOMPARE(table->used, 98);
        // Growing has to carry each key over with its value.
        for (int i = 0; i < 97; ++i)
            QCOMPARE(myhash_get(table, keys[i].constData()), reinterpret_cast<void*>(quintptr(i + 1)));
        // Found by content, not by address; a known key claims nothing.
        QByteArray const copy = keys[5];
        // key5 was stored with i + 1, which is 6.
        QCOMPARE(*myhash_try(table, const_cast<char*>(copy.constData())), reinterpret_cast<void*>(quintptr(6)));
        QCOMPARE(table->used, 98);
        QVERIFY(!myhash_get(table, "absent"));
        QVERIFY(!myhash_get(table, nullptr));
        int seen = 0;
        for (char** key = myhash_first(table); key; key = myhash_next(table, key))
            ++seen;
        // The two lookups that found nothing added no key, and the walk also visits key97, which
        // never got a value.
        QCOMPARE(seen, 98);
        MyHash_free(table);
        MyHash_free(nullptr);
    }
};

ZEL_TEST(TestStyleSelectors);
ZEL_TEST(TestStyleManager);
ZEL_TEST(TestMyHash);
#include "tst_styles.moc"
