#include "controller/session/controllerui.h"
#include "tests/common/testrunner.h"
#include "tests/view/formfixture.h"
#include "view/fields/formelement.h"
#include "view/fields/fwebcontainer.h"
#include "view/fields/nproperty.h"
#include "view/fields/nwebcomponent.h"
#include "view/widget/wwebcontainer.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>

namespace webcomponent {

// A WebComponent field (FormField 4, WebComponent 5) whose properties the
// test gives as the PropertyDict's children (ids from 10). The page never
// loads (no such component type), so the test marks it ready itself; what
// the adapter sends to the page is recorded from the bridge's signals.
struct ComponentProgram {
    explicit ComponentProgram(QString const& properties, QString const& componentAttributes = QString())
        : program(QStringLiteral("{Form 2 {{name \"f\"}} {{Grid 3 {} {{FormField 4 {{name \"chart\"}{colName \"chart\"}"
                                 "{dialogType \"Input\"}{value \"v0\"}} {{WebComponent 5 {{componentType \"none\"}%1} "
                                 "{{PropertyDict 6 {} {%2}}}}}}}}}}")
                      .arg(componentAttributes, properties))
    {
        if (adapter() && adapter()->bridge()) {
            JScriptReceiver* bridge = adapter()->bridge();
            QObject::connect(bridge, &JScriptReceiver::propertyChanged,
                             [this](QString const& json) { sent << QStringLiteral("property ") + json; });
            QObject::connect(bridge, &JScriptReceiver::dataChanged,
                             [this](QString const& value) { sent << QStringLiteral("data ") + value; });
        }
    }
    FWebContainer* adapter() const
    {
        auto* holder = dynamic_cast<FormElement*>(program.node(4).node());
        return holder ? qobject_cast<FWebContainer*>(holder->getFWidget()) : nullptr;
    }
    NWebComponent* component() const { return program.as<NWebComponent>(5); }
    // One order, then the end of its render cycle.
    bool update(QString const& orders)
    {
        bool const ok = program.session.parse(orders);
        program.session.view.updateGraphicalView();
        return ok;
    }

    FormProgram program;
    QStringList sent;
};

QString propertyNode(int id, QString const& name, QString const& value)
{
    return QStringLiteral("{Property %1 {{name \"%2\"}{value \"%3\"}} {}}").arg(id).arg(name, value);
}

// The property tree of a web component as the one text its page receives,
// and when the adapter sends it.
class TestWebComponent : public QObject {
    Q_OBJECT
private slots:
    void propertyText_data()
    {
        QTest::addColumn<QString>("properties");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString() << QStringLiteral("{  }");
        QTest::newRow("text, list and dictionary")
            << propertyNode(10, "a", "x")
                   + QStringLiteral("{PropertyArray 11 {{name \"b\"}} {%1%2}}")
                         .arg(propertyNode(12, "", "y"), propertyNode(13, "", "z"))
                   + QStringLiteral("{PropertyDict 14 {{name \"c\"}} {%1}}").arg(propertyNode(15, "d", "w"))
            << QStringLiteral("{ 'a' : 'x', 'b' : [ 'y', 'z'] , 'c' : { 'd' : 'w' } }");
        QTest::newRow("dictionary in a list")
            << QStringLiteral("{PropertyArray 11 {{name \"l\"}} {{PropertyDict 12 {} {%1}}}}")
                   .arg(propertyNode(13, "k", "v"))
            << QStringLiteral("{ 'l' : [ { 'k' : 'v' }]  }");
        // Quotes and backslashes of names and values stay inside the
        // literal; line ends and the script's line separators too.
        QTest::newRow("escaped value") << propertyNode(10, "t", "It's a\\\\b")
                                       << QStringLiteral("{ 't' : 'It\\'s a\\\\b' }");
        QTest::newRow("escaped name") << propertyNode(10, "o'k", "1") << QStringLiteral("{ 'o\\'k' : '1' }");
        QTest::newRow("line ends") << propertyNode(10, "n", QStringLiteral("a\nb\rc") + QChar(0x2028) + QChar(0x2029))
                                   << QStringLiteral("{ 'n' : 'a\\nb\\rc\\u2028\\u2029' }");
        QTest::newRow("double quotes stay") << propertyNode(10, "q", "say \\\"hi\\\"")
                                            << QStringLiteral("{ 'q' : 'say \"hi\"' }");
    }
    void propertyText()
    {
        QFETCH(QString, properties);
        QFETCH(QString, text);
        ComponentProgram p(properties);
        QVERIFY(p.program.ok);
        QVERIFY(p.component());
        QCOMPARE(p.component()->getJSonProperties(), text);
    }

    // What waits for the page goes once it is ready, properties first, and
    // changes within one render cycle go once, with their last state.
    void sendingToThePage()
    {
        ComponentProgram p(propertyNode(10, "a", "x"));
        QVERIFY(p.adapter());
        QVERIFY(p.sent.isEmpty());
        p.adapter()->setComponentReady(true);
        QCOMPARE(p.sent, QStringList({"property { 'a' : 'x' }", "data v0"}));

        p.sent.clear();
        QVERIFY(p.update(QStringLiteral("{un 10 {{value \"y\"}}}{un 10 {{value \"z\"}}}"
                                        "{un 4 {{value \"v1\"}}}{un 4 {{value \"v2\"}}}")));
        QCOMPARE(p.sent, QStringList({"property { 'a' : 'z' }", "data v2"}));

        // A property added later, and nothing to send without a change.
        p.sent.clear();
        QVERIFY(p.update(QStringLiteral("{an 6 Property 20 {{name \"b\"}{value \"1\"}} {}}")));
        QCOMPARE(p.sent, QStringList({"property { 'a' : 'z', 'b' : '1' }"}));
        p.sent.clear();
        QVERIFY(p.update(QStringLiteral("{un 4 {{value \"v2\"}}}")));
        QCOMPARE(p.sent, QStringList());
    }

    // The page's value is taken only from the current field; the runtime
    // hears of it only then.
    void valueFromThePage()
    {
        ComponentProgram p{QString()};
        p.program.session.connection.m_sent.clear();
        QVERIFY(!p.adapter()->dataChanged(QStringLiteral("mine")));
        QCOMPARE(p.adapter()->getValue(), QStringLiteral("v0"));
        QVERIFY(p.update(QStringLiteral("{un 0 {{focus \"4\"}}}")));
        QVERIFY(p.adapter()->dataChanged(QStringLiteral("mine")));
        QCOMPARE(p.adapter()->getValue(), QStringLiteral("mine"));
        p.adapter()->askForValueValidation(false);
        p.program.session.view.getControllerUI()->flush();
        QVERIFY(p.program.session.connection.m_sent.join(QString()).contains(QLatin1String("{value \"mine\"}")));
        // Actions wait for the actions of the window.
        QVERIFY(!p.adapter()->execAction(QStringLiteral("accept")));
    }

    void componentAddress_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("address");
        QTest::newRow("slash") << "file:///opt/app/webcomponents/" << "chart"
                               << "file:///opt/app/webcomponents/chart/chart.html";
        QTest::newRow("no slash") << "file:///opt/app/webcomponents" << "chart"
                                  << "file:///opt/app/webcomponents/chart/chart.html";
        QTest::newRow("server") << "http://srv:8080/ua/components/" << "map"
                                << "http://srv:8080/ua/components/map/map.html";
        for (char const* type : {"", ".", "..", "a/b", "..\\x", "c:d", "/"})
            QTest::newRow(qPrintable(QStringLiteral("refused '%1'").arg(QLatin1String(type))))
                << "file:///opt/app/webcomponents/" << type << QString();
    }
    void componentAddress()
    {
        QFETCH(QString, location);
        QFETCH(QString, type);
        QFETCH(QString, address);
        QCOMPARE(NWebComponent::componentAddress(location, type), address);
    }

    void defaultsAndSizes()
    {
        ComponentProgram p(QString(), QStringLiteral("{width \"300px\"}{height \"7\"}"));
        NWebComponent* component = p.component();
        QCOMPARE(component->getAUIScrollBars(), QStringLiteral("both"));
        QCOMPARE(component->getAUIStretch(), QStringLiteral("both"));
        QCOMPARE(p.adapter()->getPixelWidth(), 300);
        QVERIFY(p.adapter()->getPixelHeight() > 7);
        // Stretched both ways, a component page may shrink to nothing.
        QCOMPARE(p.adapter()->webWidget()->minimumSizeHint(), QSize(0, 0));
    }
};

// An Image field shown as a browser (FormField 4, Image 5) whose Image
// node has the attributes the test gives.
struct BrowserProgram {
    explicit BrowserProgram(QString const& imageAttributes)
        : program(QStringLiteral("{Form 2 {{name \"f\"}} {{Grid 3 {} {{FormField 4 {{name \"page\"}{colName \"page\"}"
                                 "{dialogType \"Input\"}{value \"\"}} {{Image 5 {{width \"300px\"}{height \"150px\"}%1} "
                                 "{}}}}}}}}")
                      .arg(imageAttributes),
                  QString(), styleList({{"Image", "imageContainerType", "browser"}}))
    {
    }
    WWebContainer* browser() const
    {
        auto* holder = program.as<FormElement>(4);
        auto* adapter = holder ? qobject_cast<FWebContainer*>(holder->getFWidget()) : nullptr;
        return adapter ? qobject_cast<WWebContainer*>(adapter->webWidget()) : nullptr;
    }

    FormProgram program;
};

// The page of a browser field: its title bar and how far it may shrink.
class TestBrowserField : public QObject {
    Q_OBJECT
private slots:
    // A browser field that scales its page ("autoScale") may shrink to 10
    // pixels in a stretched direction (to nothing both ways), as a web
    // component may; without it no smaller than an empty scroll area.
    void minimumSize_data()
    {
        QTest::addColumn<QString>("imageAttributes");
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("height");
        QTest::newRow("x, scaled") << "{stretch \"x\"}{autoScale \"1\"}" << "10" << "hint";
        QTest::newRow("y, scaled") << "{stretch \"y\"}{autoScale \"1\"}" << "hint" << "10";
        QTest::newRow("both, scaled") << "{stretch \"both\"}{autoScale \"1\"}" << "0" << "0";
        QTest::newRow("x") << "{stretch \"x\"}" << "reference" << "hint";
        QTest::newRow("both") << "{stretch \"both\"}" << "reference" << "reference";
        QTest::newRow("none, scaled") << "{stretch \"none\"}{autoScale \"1\"}" << "hint" << "hint";
    }
    void minimumSize()
    {
        QFETCH(QString, imageAttributes);
        QFETCH(QString, width);
        QFETCH(QString, height);
        BrowserProgram p(imageAttributes);
        WWebContainer* browser = p.browser();
        QVERIFY(browser);
        QCOMPARE(browser->mode(), WebContainerHost::UrlMode);
        QSize const hint = browser->sizeHint();
        QSize const reference = QScrollArea().minimumSizeHint();
        auto pick = [](QString const& kind, int hinted, int referenced) {
            return kind == QLatin1String("hint") ? hinted : kind == QLatin1String("reference") ? referenced : kind.toInt();
        };
        QCOMPARE(browser->minimumSizeHint(),
                 QSize(pick(width, hint.width(), reference.width()), pick(height, hint.height(), reference.height())));
    }

    // Back, Forward and the progress bar are half as high as the title
    // label is when the bar is built: a label not yet shown has Qt's
    // first size, 100 x 30.
    void titleBarControls()
    {
        BrowserProgram p{QString()};
        WWebContainer* browser = p.browser();
        QVERIFY(browser);
        QCOMPARE(browser->backButton()->maximumHeight(), 15);
        QCOMPARE(browser->forwardButton()->maximumHeight(), 15);
        QCOMPARE(browser->progressBar()->maximumHeight(), 15);
    }
};

ZEL_TEST(TestWebComponent);
ZEL_TEST(TestBrowserField);

} // namespace webcomponent

#include "tst_webcomponent.moc"
