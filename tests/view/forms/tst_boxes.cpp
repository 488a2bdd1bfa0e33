#include "exe-monitor/config/settingsmanager.h"
#include "tests/common/testrunner.h"
#include "tests/view/boxfixture.h"
#include "view/forms/nbox.h"
#include "view/forms/nspaceritem.h"
#include "view/widget/wboxlayout.h"

#include <QResizeEvent>
#include <QSplitter>
#include <QSpacerItem>
#include <QTest>

namespace boxes {

bool const s_settingsRedirected = redirectSettings();

QString button(int id, QString const& attributes = QString())
{
    return QStringLiteral("{Button %1 {%2} {}}").arg(id).arg(attributes);
}

QString box(QString const& tag, int id, QString const& attributes, QString const& children = QString())
{
    return QStringLiteral("{%1 %2 {%3} {%4}}").arg(tag).arg(id).arg(attributes, children);
}

WBoxLayout* layoutOf(FormSession const& session, int id)
{
    return session.as<BoxContainer>(id)->getBoxLayout();
}

// Names the buttons' widgets by their ids, for the stretch listing.
void nameWidgets(FormSession const& session, QList<int> const& ids)
{
    for (int id : ids)
        session.node(id)->getMainWidget()->setObjectName(QStringLiteral("b%1").arg(id));
}

// Rows and columns: children in the layout at their places, spacers that
// come and go with the box, the names and cell sizes of boxes and the
// division of splitting boxes kept per form.
class TestBoxes : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        SettingsManager* settings = SettingsManager::getInstance();
        settings->clear();
        settings->setSettingsDisabled(false);
    }

    // A spacer between two buttons pushes them to the ends of the row and
    // keeps the row's height.
    void spacerPushesChildrenApart()
    {
        FormSession session(box(QStringLiteral("HBox"), 21, QString(),
                                button(22) + QStringLiteral("{SpacerItem 23 {} {}}") + button(24)));
        QVERIFY(session.ok);
        nameWidgets(session, {22, 24});
        WBoxLayout* layout = layoutOf(session, 21);
        QVERIFY(layout);
        QCOMPARE(layout->getStretchWidgets(), QStringLiteral("(QWidget b22)=0 spacer (QWidget b24)=0 "));
        QCOMPARE(layout->property("numItems").toInt(), 3);
        QSpacerItem* spacer = session.as<NSpacerItem>(23)->getSpacer();
        QCOMPARE(spacer->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
        QCOMPARE(spacer->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);

        QWidget* row = session.node(21)->getMainWidget();
        // The row lies in a real form, laid out once already: it is laid
        // out again at its new width.
        row->resize(400, row->sizeHint().height());
        layout->setGeometry(row->rect());
        QCOMPARE(session.node(22)->getMainWidget()->x(), 0);
        QCOMPARE(session.node(24)->getMainWidget()->geometry().right(), 399);
        QCOMPARE(row->sizeHint().height(), 20);
    }

    // A box that takes its spacer out deletes it and the node forgets it;
    // shown again, the node makes a new one and the box puts it back at
    // its place.
    void spacerRemovedAndShownAgain()
    {
        FormSession session(box(QStringLiteral("HBox"), 21, QString(),
                                button(22) + QStringLiteral("{SpacerItem 23 {} {}}") + button(24)));
        QVERIFY(session.ok);
        nameWidgets(session, {22, 24});
        Shared<Node> spacerNode = session.node(23);
        auto* spacer = static_cast<NSpacerItem*>(spacerNode.node());
        WBoxLayout* layout = layoutOf(session, 21);

        session.node(21)->removeGraphicalChild(spacerNode);
        QVERIFY(!spacer->getSpacer());
        QVERIFY(!spacerNode->flags().inGraphicalParent);
        QCOMPARE(layout->getStretchWidgets(), QStringLiteral("(QWidget b22)=0 (QWidget b24)=0 "));
        session.node(21)->removeGraphicalChild(spacerNode); // a second removal finds nothing

        spacer->showNode();
        QVERIFY(spacer->getSpacer());
        QCOMPARE(layout->getStretchWidgets(), QStringLiteral("(QWidget b22)=0 spacer (QWidget b24)=0 "));
        spacer->showNode(); // already in: stays once
        QCOMPARE(layout->count(), 3);
    }

    // A splitting box ignores a spacer; the node keeps it and releases it
    // with itself. Outside a row a spacer expands both ways.
    void spacerOutsideARow()
    {
        FormSession session(box(QStringLiteral("HBox"), 21, QStringLiteral("{splitter \"1\"}"),
                                button(22) + QStringLiteral("{SpacerItem 23 {} {}}"))
                            + box(QStringLiteral("VBox"), 25, QString(), QStringLiteral("{SpacerItem 26 {} {}}")));
        QVERIFY(session.ok);
        QSplitter* splitter = session.as<BoxContainer>(21)->getSplitter();
        QVERIFY(splitter);
        QCOMPARE(splitter->count(), 1);
        QVERIFY(session.node(23)->flags().inGraphicalParent);
        QVERIFY(session.as<NSpacerItem>(23)->getSpacer());
        QSpacerItem* column = session.as<NSpacerItem>(26)->getSpacer();
        QCOMPARE(column->expandingDirections(), Qt::Horizontal | Qt::Vertical);
    }

    void explicitNames_data()
    {
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<QString>("name");
        QTest::newRow("tag") << "{tag \"left pane\"}{name \"n\"}" << "main_HBox_tag_left_pane";
        QTest::newRow("empty tag wins over name") << "{tag \"\"}{name \"n\"}{splitter \"1\"}" << "main_HBox";
        QTest::newRow("name") << "{name \"n 1\"}{text \"t\"}" << "main_HBox_name_n_1";
        QTest::newRow("text") << "{text \"a b\"}{splitter \"1\"}" << "main_HBox_txt_a_b";
        QTest::newRow("splitter: index among siblings") << "{splitter \"1\"}" << "main_HBox2";
        QTest::newRow("plain box: no index") << QString() << "main_HBox";
    }
    // The third of three rows of a grid.
    void explicitNames()
    {
        QFETCH(QString, attributes);
        QFETCH(QString, name);
        FormSession session(box(QStringLiteral("HBox"), 21, QString()) + box(QStringLiteral("HBox"), 22, QString())
                            + box(QStringLiteral("HBox"), 23, attributes, button(24)));
        QVERIFY(session.ok);
        QCOMPARE(session.node(23)->getExplicitName(), name);
        QCOMPARE(session.node(23)->getMainWidget()->objectName(), QStringLiteral("grid20_") + name);
    }

    void sizes_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<QString>("children");
        QTest::addColumn<QSize>("size");
        QString const ten = QStringLiteral("{gridWidth \"10\"}{gridHeight \"2\"}");
        QTest::newRow("row of two: one more than the sum") << "HBox" << QString() << button(30, ten) + button(31, ten)
                                                           << QSize(21, 2);
        QTest::newRow("empty row") << "HBox" << QString() << QString() << QSize(1, 1);
        QTest::newRow("row, hidden child left out")
            << "HBox" << QString() << button(30, ten) + button(31, ten + QStringLiteral("{hidden \"1\"}")) << QSize(11, 2);
        QTest::newRow("column of two") << "VBox" << QString() << button(30, ten) + button(31, ten) << QSize(10, 5);
    }
    void sizes()
    {
        QFETCH(QString, tag);
        QFETCH(QString, attributes);
        QFETCH(QString, children);
        QFETCH(QSize, size);
        FormSession session(box(tag, 21, attributes, children));
        QVERIFY(session.ok);
        Shared<Node> node = session.node(21);
        QCOMPARE(QSize(node->getAdjustedWidth(), node->getAdjustedHeight()), size);
    }

    // A row without gridWidth and gridHeight spans one cell; a column spans
    // its children's rows.
    void gridSpans()
    {
        FormSession session(box(QStringLiteral("HBox"), 21, QString())
                            + box(QStringLiteral("VBox"), 22, QStringLiteral("{gridHeight \"1\"}"),
                                  button(23, QStringLiteral("{gridHeight \"2\"}"))
                                      + button(24, QStringLiteral("{gridHeight \"3\"}")))
                            + box(QStringLiteral("VBox"), 25, QString()));
        QVERIFY(session.ok);
        QCOMPARE(session.node(21)->getAttribute(NAttr::GridWidth), QStringLiteral("1"));
        QCOMPARE(session.node(21)->getAttribute(NAttr::GridHeight), QStringLiteral("1"));
        QCOMPARE(session.node(22)->getAUIGridHeight(), 5);
        QVERIFY(!session.node(25)->isAUIGridWidthUsed());
        QVERIFY(!session.node(25)->isAUIGridHeightUsed());
    }

    // Two splitting columns of one form keep their divisions under keys of
    // their own, escaped; the next form of that name gets them back unless
    // its window forces the default settings.
    void splitterStateKeptPerForm()
    {
        QString const children = button(30, QStringLiteral("{gridWidth \"10\"}"))
                                 + button(31, QStringLiteral("{gridWidth \"10\"}"));
        QString const boxes = box(QStringLiteral("VBox"), 21, QStringLiteral("{splitter \"1\"}{tag \"a\"}"), children)
                              + box(QStringLiteral("VBox"), 22, QStringLiteral("{splitter \"1\"}{tag \"b/c\"}"));
        QString const form = QStringLiteral("orders/1");
        SettingsManager* settings = SettingsManager::getInstance();
        QString keyA;
        QString keyB;
        {
            FormSession session(boxes, form);
            QVERIFY(session.ok);
            keyA = session.as<BoxContainer>(21)->getSettingsKey();
            keyB = session.as<BoxContainer>(22)->getSettingsKey();
            QCOMPARE(keyA, QStringLiteral("Forms/Splitters/orders%2F1.a/_grid20_main_VBox_tag_a"));
            QCOMPARE(keyB, QStringLiteral("Forms/Splitters/orders%2F1.b%2Fc/_grid20_main_VBox_tag_b%2Fc"));
            QSplitter* splitter = session.as<BoxContainer>(21)->getSplitter();
            QCOMPARE(splitter->orientation(), Qt::Vertical);
            QVERIFY(!splitter->childrenCollapsible());
            splitter->resize(100, 200);
            splitter->setSizes({37, 150});
        }
        QVERIFY(settings->getValue(keyA).toByteArray().size() > 0);
        QVERIFY(settings->getValue(keyB).toByteArray().size() > 0);

        QByteArray const stored = settings->getValue(keyA).toByteArray();
        {
            FormSession again(boxes, form);
            QCOMPARE(again.as<BoxContainer>(21)->getSplitter()->saveState(), stored);
        }
        {
            FormSession forced(boxes, form, QStringLiteral("{StyleList 2 {} {{Style 10 {{name \"Window\"}} "
                                                           "{{StyleAttribute 11 {{name \"forceDefaultSettings\"}"
                                                           "{value \"yes\"}} {}}}}}}"));
            QSplitter* splitter = forced.as<BoxContainer>(21)->getSplitter();
            QVERIFY(splitter->saveState() != stored);
            // The size hints divide it: both buttons ask for 20 pixels.
            splitter->resize(100, 40 + splitter->handleWidth());
            // Not shown: the resize reaches the splitter only when sent.
            QResizeEvent resized(splitter->size(), QSize(-1, -1));
            QCoreApplication::sendEvent(splitter, &resized);
            QCOMPARE(splitter->sizes(), QList<int>({20, 20}));
        }
        QCOMPARE(settings->getValue(keyA).toByteArray(), stored);
    }

    // A horizontal splitter keeps its panes too.
    void rowSplitterNotCollapsible()
    {
        FormSession session(box(QStringLiteral("HBox"), 21, QStringLiteral("{splitter \"1\"}"), button(22)));
        QSplitter* splitter = session.as<BoxContainer>(21)->getSplitter();
        QCOMPARE(splitter->orientation(), Qt::Horizontal);
        QVERIFY(!splitter->childrenCollapsible());
        QCOMPARE(session.as<BoxContainer>(21)->getSettingsKey(),
                 QStringLiteral("Forms/Splitters/f1/_grid20_main_HBox"));
    }

    // Removing a child from a splitting box leaves its widget there; a plain
    // box lets go of it.
    void removingChildren()
    {
        FormSession session(box(QStringLiteral("HBox"), 21, QStringLiteral("{splitter \"1\"}"), button(22))
                            + box(QStringLiteral("HBox"), 23, QString(), button(24)));
        session.node(22)->hideNode();
        session.node(24)->hideNode();
        QCOMPARE(session.as<BoxContainer>(21)->getSplitter()->indexOf(session.node(22)->getMainWidget()), 0);
        QCOMPARE(layoutOf(session, 23)->count(), 0);
        session.node(24)->showNode();
        QCOMPARE(layoutOf(session, 23)->count(), 1);
    }
};

ZEL_TEST(TestBoxes);

} // namespace boxes

#include "tst_boxes.moc"
