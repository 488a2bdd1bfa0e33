#include "tests/common/testrunner.h"
#include "tests/view/boxfixture.h"
#include "view/forms/ngroup.h"
#include "view/widget/wgrid2.h"
#include "view/widget/wgroupbox.h"

#include <QFontMetrics>
#include <QLayout>
#include <QPointer>
#include <QSpacerItem>
#include <QTest>

#include <cstdlib>

namespace groups {

bool const s_settingsRedirected = redirectSettings();

// A window "main" whose form holds the test's children; buttons are
// stand-ins, forms, grids and groups real.
struct GroupSession {
    BuilderOverride buttonBuilder{QStringLiteral("Button"), &Field::build};
    TimerManager timers;
    FakeConnection connection;
    View view{&connection, &timers};
    Parser parser{&connection, &view};
    int order = 0;

    explicit GroupSession(QString const& formChildren, QString const& styles = QString())
    {
        parse(QStringLiteral("an 0 UserInterface 0 {{name \"app\"}} {%1"
                             "{Window 1 {{name \"main\"}} {{Form 5 {{name \"f1\"}} {%2}}}}}")
                  .arg(styles, formChildren));
    }
    void parse(QString const& orders)
    {
        QVERIFY(parser.parse(QStringLiteral("om %1 {{%2}}\n").arg(order++).arg(orders)));
        view.updateGraphicalView();
    }
    Shared<Node> node(int id) const { return view.getNode(id); }
    NGroup* group(int id) const { return dynamic_cast<NGroup*>(node(id).node()); }
    WGrid2* grid(int id) const { return qobject_cast<WGrid2*>(node(id)->getGrid()); }
    QWidget* window() const { return node(1)->getMainWidget()->window(); }
    // Shows the window; false when it was not exposed.
    bool show() const
    {
        window()->show();
        return QTest::qWaitForWindowExposed(window());
    }
};

QString inGrid(QString const& children)
{
    return QStringLiteral("{Grid 20 {} {%1}}").arg(children);
}

QString group(int id, QString const& attributes, QString const& children)
{
    return QStringLiteral("{Group %1 {%2} {%3}}").arg(id).arg(attributes, children);
}

QString button(int id, int x, int y)
{
    return QStringLiteral("{Button %1 {{posX \"%2\"}{posY \"%3\"}} {}}").arg(id).arg(x).arg(y);
}

// `depth` groups (ids 100 on), each inside the one before, a button innermost.
QString nestedGroups(int depth)
{
    QString nested = button(999, 0, 0);
    for (int level = depth - 1; level >= 0; --level)
        nested = group(100 + level, "", nested);
    return nested;
}

// `depth` groups (ids 100 on), each holding a button (ids 500 on) and, on
// the row below it, the next group.
QString nestedGroupsWithFields(int depth)
{
    QString nested;
    for (int level = depth - 1; level >= 0; --level)
        nested = group(100 + level, level ? QStringLiteral("{posY \"1\"}") : QString(), button(500 + level, 0, 0) + nested);
    return nested;
}

// The rectangle of a widget in its window's coordinates.
QRect inWindow(QWidget* widget)
{
    return QRect(widget->mapTo(widget->window(), QPoint()), widget->size());
}

// The fixed spacers of a grid layout, as "row,col:width x height".
QStringList fixedSpacers(QGridLayout* layout)
{
    QStringList spacers;
    for (int i = 0; i < layout->count(); ++i) {
        QSpacerItem* spacer = layout->itemAt(i)->spacerItem();
        if (!spacer || spacer->sizePolicy().horizontalPolicy() != QSizePolicy::Fixed)
            continue;
        int row, col, rowSpan, colSpan;
        layout->getItemPosition(i, &row, &col, &rowSpan, &colSpan);
        QSize const size = spacer->sizeHint();
        spacers << QStringLiteral("%1,%2:%3x%4").arg(row).arg(col).arg(size.width()).arg(size.height());
    }
    spacers.sort();
    return spacers;
}

// What each level of a nesting of groups shows: the next level's frame lies
// inside the level's grid, below the level's button, and each level sits as
// far in and down from the one around it as the first does. Answers the
// first level that does not, or nothing.
QString nestingFault(GroupSession const& s, int depth)
{
    QPoint step;
    for (int level = 0; level + 1 < depth; ++level) {
        NGroup* outer = s.group(100 + level);
        WGroupFrame* inner = s.group(100 + level + 1)->getFrame();
        if (!inner->isVisible())
            continue;
        QRect const frame = inWindow(inner);
        QWidget* field = s.node(500 + level)->getMainWidget();
        QPoint const offset = frame.topLeft() - inWindow(outer->getFrame()).topLeft();
        if (level == 0)
            step = offset;
        if (!inWindow(outer->getMainWidget()).contains(frame) || (field->isVisible() && frame.top() <= inWindow(field).bottom())
            || (field->isVisible() == s.node(500)->getMainWidget()->isVisible() && offset != step))
            return QStringLiteral("level %1").arg(level);
    }
    return QString();
}

// The number of widgets from a widget up to its window.
int widgetDepth(QWidget* widget)
{
    int depth = 0;
    for (; !widget->isWindow(); widget = widget->parentWidget())
        ++depth;
    return depth;
}

// A group frames its own grid, or lays its children into its parent's
// grid with spacers around their cells for the title and the border.
class TestGroups : public QObject {
    Q_OBJECT
private slots:
    void childrenInTheGroupsOwnGrid()
    {
        GroupSession s(inGrid(group(50, "{posX \"1\"}{posY \"0\"}{gridWidth \"10\"}{gridHeight \"3\"}{text \"Tom & Jerry\"}",
                                    button(51, 0, 0) + button(52, 2, 1))));
        NGroup* group = s.group(50);
        WGroupFrame* frame = group->getFrame();
        QCOMPARE(frame->objectName(), QStringLiteral("main_Group_txt_Tom_&_Jerry"));
        QCOMPARE(frame->parentWidget(), s.node(20)->getMainWidget());
        int row = -1;
        int col = -1;
        QVERIFY(s.grid(20)->findWidget(frame, row, col));
        QCOMPARE(QPoint(col, row), QPoint(1, 0));
        // The ampersand is shown, not taken as a mnemonic.
        QCOMPARE(frame->getGroupBox()->title(), QStringLiteral("Tom && Jerry"));

        WGrid2* own = s.grid(50);
        QVERIFY(own && own != s.grid(20));
        QCOMPARE(own->parentWidget(), frame->getGroupBox());
        QVERIFY(own->findWidget(s.node(52)->getMainWidget(), row, col));
        QCOMPARE(QPoint(col, row), QPoint(2, 1));

        // Inside a grid and without stretching children: the filler
        // expands both ways beyond the group's cells.
        QSpacerItem* filler = own->getSpacerItem();
        QVERIFY(filler);
        QCOMPARE(filler->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
        QCOMPARE(filler->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
        QCOMPARE(QPoint(own->spacerCol(), own->spacerRow()), QPoint(10, 3));
    }

    void fillerSpacer_data()
    {
        QTest::addColumn<QString>("formChildren");
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("hasFiller");
        QTest::addColumn<bool>("horizontal");
        QTest::addColumn<bool>("vertical");
        QTest::newRow("one column outside any grid: vertical only")
            << QStringLiteral("{VBox 60 {} {%1}}").arg(group(61, "", "{VBox 62 {} {" + button(63, 0, 0) + "}}"))
            << 61 << true << false << true;
        QTest::newRow("only child a group with its own grid: none")
            << inGrid(group(70, "", group(71, "", button(72, 0, 0)))) << 70 << false << false << false;
        QTest::newRow("inner group of those: both ways")
            << inGrid(group(70, "", group(71, "", button(72, 0, 0)))) << 71 << true << true << true;
    }
    void fillerSpacer()
    {
        QFETCH(QString, formChildren);
        QFETCH(int, id);
        QFETCH(bool, hasFiller);
        QFETCH(bool, horizontal);
        QFETCH(bool, vertical);
        GroupSession s(formChildren);
        QSpacerItem* filler = s.grid(id)->getSpacerItem();
        QCOMPARE(filler != nullptr, hasFiller);
        if (!filler)
            return;
        QCOMPARE(filler->sizePolicy().horizontalPolicy() == QSizePolicy::Expanding, horizontal);
        QCOMPARE(filler->sizePolicy().verticalPolicy() == QSizePolicy::Expanding, vertical);
    }

    void childrenInTheParentGridWithBorderSpacers()
    {
        GroupSession s(inGrid(group(80, "{posX \"2\"}{posY \"1\"}{gridWidth \"10\"}{gridHeight \"4\"}"
                                        "{gridChildrenInParent \"1\"}{text \"T\"}",
                                    button(81, 0, 1) + button(82, 3, 2))));
        NGroup* group = s.group(80);
        WGrid2* parentGrid = s.grid(20);
        QVERIFY(group->gridChildrenInParent());
        QCOMPARE(s.grid(80), parentGrid);
        int row = -1;
        int col = -1;
        QVERIFY(parentGrid->findWidget(s.node(82)->getMainWidget(), row, col));
        QCOMPARE(QPoint(col, row), QPoint(2 + 3, 1 + 2));
        QVERIFY(parentGrid->findWidget(group->getFrame(), row, col));
        QCOMPARE(QPoint(col, row), QPoint(2, 1));

        int const h = QFontMetrics(parentGrid->font()).lineSpacing();
        int const half = (h + 1) / 2;
        QStringList expected{QStringLiteral("1,2:0x%1").arg(h + 2 + half), QStringLiteral("4,2:0x%1").arg(half),
                             QStringLiteral("1,2:5x0"), QStringLiteral("1,11:5x0")};
        expected.sort();
        QCOMPARE(fixedSpacers(parentGrid->getGridLayout()), expected);

        s.parse("un 80 {{hidden \"1\"}}");
        QCOMPARE(fixedSpacers(parentGrid->getGridLayout()), QStringList());
        QVERIFY(s.node(81)->getMainWidget()->isHidden());
        QVERIFY(group->getFrame()->isHidden());

        s.parse("un 80 {{hidden \"0\"}}");
        QCOMPARE(fixedSpacers(parentGrid->getGridLayout()), expected);
        QVERIFY(!s.node(81)->getMainWidget()->isHidden());
        QVERIFY(parentGrid->findWidget(s.node(81)->getMainWidget(), row, col));
        QVERIFY(!group->getFrame()->isHidden());

        // The group goes with its frame and spacers, the parent grid stays.
        QPointer<WGroupFrame> frame = group->getFrame();
        s.parse("rn 80");
        QVERIFY(!frame);
        QCOMPARE(s.grid(20), parentGrid);
        QCOMPARE(fixedSpacers(parentGrid->getGridLayout()), QStringList());
    }

    // Outside a Grid or Group the flag has no parent grid to use.
    void childrenInParentNeedAGriddedParent()
    {
        GroupSession s(QStringLiteral("{VBox 60 {} {%1}}")
                           .arg(group(61, "{gridChildrenInParent \"1\"}", button(63, 0, 0))));
        NGroup* group = s.group(61);
        QVERIFY(!group->gridChildrenInParent());
        QCOMPARE(s.grid(61)->parentWidget(), group->getFrame()->getGroupBox());
    }

    void hiddenOneHidesTheGroupAfterItsChildren()
    {
        GroupSession s(inGrid(group(50, "{hidden \"1\"}", button(51, 0, 0))));
        QVERIFY(s.group(50)->getFrame()->isHidden());
        int row = -1;
        int col = -1;
        QVERIFY(!s.grid(20)->findWidget(s.group(50)->getFrame(), row, col));
    }

    // A group made in a window already on screen shows up.
    void aGroupAddedToAShownFormIsVisible()
    {
        GroupSession s(inGrid(button(21, 0, 0)));
        QVERIFY(s.show());
        s.parse(QStringLiteral("an 20 Group 50 {{posY \"1\"}{text \"Late\"}} {%1}").arg(button(51, 0, 0)));
        QVERIFY(s.group(50)->getFrame()->isVisible());
        QVERIFY(s.node(51)->getMainWidget()->isVisible());
    }

    // In a compact window, groups side by side keep 3 pixels between their
    // boxes and none at the outer edges; top and bottom stay.
    void compactGroupMargins()
    {
        auto side = [](int id, int x) {
            return group(id, QStringLiteral("{posX \"%1\"}{gridWidth \"5\"}").arg(x), button(id + 1, 0, 0));
        };
        GroupSession s(inGrid(side(50, 0) + side(60, 5) + side(70, 10)));
        WGroupFrame plain(nullptr, QStringLiteral("plain"), QStringLiteral("compact"));
        QMargins const before = plain.getGroupBox()->layout()->contentsMargins();
        auto margins = [&](int id) { return s.group(id)->getBoxLayout()->contentsMargins(); };
        QCOMPARE(margins(50), QMargins(0, before.top(), 3, before.bottom()));
        QCOMPARE(margins(60), QMargins(3, before.top(), 3, before.bottom()));
        QCOMPARE(margins(70), QMargins(3, before.top(), 0, before.bottom()));
    }

    void compactMarginsOnlyInACompactWindow()
    {
        QString const styles = QStringLiteral("{StyleList 2 {} {{Style 3 {{name \"Window\"}} "
                                              "{{StyleAttribute 4 {{name \"layoutSpacing\"}{value \"minimal\"}} {}}}}}}");
        GroupSession s(inGrid(group(50, "{gridWidth \"5\"}", button(51, 0, 0))
                              + group(60, "{posX \"5\"}{gridWidth \"5\"}", button(61, 0, 0))),
                       styles);
        QMargins const margins = s.group(50)->getBoxLayout()->contentsMargins();
        QCOMPARE(margins.left(), 1);
        QCOMPARE(margins.right(), 1);
    }

    // What each level of a nesting of groups costs must not grow with the
    // depth: the font of a group's widgets once named its family again for
    // every level above it, so that the font cache held a font per level.
    void deepGroupsKeepTheFontOfTheTop()
    {
        int const depth = 60;
        GroupSession s(nestedGroups(depth));
        QFont const top = s.group(100)->getFrame()->getGroupBox()->font();
        for (int level : {1, depth / 2, depth - 1}) {
            WGroupFrame* frame = s.group(100 + level)->getFrame();
            for (QWidget* widget : {static_cast<QWidget*>(frame), static_cast<QWidget*>(frame->getGroupBox())}) {
                QCOMPARE(widget->font().families(), top.families());
                QCOMPARE(widget->font().family(), top.family());
            }
        }
        QVERIFY(top.families().size() <= 2);
    }

    // A deep nesting keeps its widgets a few levels deep, and still shows
    // each level inside the one around it.
    void deepGroupsSitInsideOneAnother()
    {
        int const depth = 4 * NGroup::kFrameNestingDepth;
        GroupSession s(nestedGroupsWithFields(depth));
        QVERIFY(s.show());
        QCoreApplication::processEvents();
        QTRY_COMPARE(nestingFault(s, depth), QString());
        QWidget* innermost = s.node(500 + depth - 1)->getMainWidget();
        QVERIFY(innermost->isVisible());
        QVERIFY(inWindow(s.group(100 + depth - 1)->getMainWidget()).contains(inWindow(innermost)));
        int const limit = widgetDepth(s.node(500 + NGroup::kFrameNestingDepth)->getMainWidget()) + 3;
        for (int level = NGroup::kFrameNestingDepth; level < depth; ++level)
            QVERIFY(widgetDepth(s.node(500 + level)->getMainWidget()) <= limit);

        // A row taken out above moves every level below it, lifted or not.
        for (int level : {1, NGroup::kFrameNestingDepth + 3}) {
            QRect const before = inWindow(innermost);
            s.parse(QStringLiteral("un %1 {{hidden \"1\"}}").arg(500 + level));
            QTRY_VERIFY(inWindow(innermost).top() < before.top());
            QTRY_COMPARE(nestingFault(s, depth), QString());
        }
    }

    // A group's colour reaches the unstyled widgets of the groups inside it,
    // however deep, as if every frame were nested (lifted frames follow the
    // group around them, not the one whose grid they lie on), and a deeper
    // group's own colour stays its own.
    void deepGroupsTakeTheColourOfTheGroupAround_data()
    {
        QTest::addColumn<int>("red");
        QTest::addColumn<int>("blue");
        int const depth = NGroup::kFrameNestingDepth;
        QTest::newRow("above the lifted levels") << 2 << depth + 3;
        QTest::newRow("the first lifted level") << depth + 1 << depth + 3;
        QTest::newRow("deeper, a lifted level inside") << depth + 2 << depth + 4;
    }
    void deepGroupsTakeTheColourOfTheGroupAround()
    {
        QFETCH(int, red);
        QFETCH(int, blue);
        int const depth = 2 * NGroup::kFrameNestingDepth;
        QString nested;
        for (int level = depth - 1; level >= 0; --level) {
            QString attributes = level ? QStringLiteral("{posY \"1\"}") : QString();
            if (level == red || level == blue)
                attributes += QStringLiteral("{style \"%1\"}").arg(level == red ? "red" : "blue");
            nested = group(100 + level, attributes, button(500 + level, 0, 0) + nested);
        }
        auto style = [](int id, char const* name) {
            return QStringLiteral("{Style %1 {{name \"Group.%2\"}} {{StyleAttribute %3 {{name \"textColor\"}"
                                  "{value \"%2\"}} {}}}}")
                .arg(id)
                .arg(name)
                .arg(id + 1);
        };
        GroupSession s(nested, QStringLiteral("{StyleList 2 {} {%1%2}}").arg(style(3, "red"), style(5, "blue")));
        auto colour = [&s](int level) {
            QWidget* const field = s.node(500 + level)->getMainWidget();
            return field->palette().color(field->foregroundRole());
        };
        QColor const unstyled = colour(0);
        QVERIFY(unstyled != QColor(Qt::red) && unstyled != QColor(Qt::blue));
        for (int level = 0; level < depth; ++level) {
            QColor const expected = level < red ? unstyled : level < blue ? QColor(Qt::red) : QColor(Qt::blue);
            QVERIFY2(colour(level) == expected, qPrintable(QStringLiteral("level %1").arg(level)));
        }
        // A later colour of the group around reaches the levels below it.
        s.group(100 + red)->applyColor(WColor(QColor(Qt::green)), WColor());
        QCOMPARE(colour(blue - 1), QColor(Qt::green));
        QCOMPARE(colour(blue), QColor(Qt::blue));
    }

    // A lifted group's frame shows only while the groups around it show,
    // and keeps its own "hidden".
    void deepGroupsHideWithTheGroupAround()
    {
        int const depth = 2 * NGroup::kFrameNestingDepth + 6;
        int const mid = NGroup::kFrameNestingDepth + 2;
        GroupSession s(nestedGroupsWithFields(depth));
        QVERIFY(s.show());
        auto shownLevels = [&] {
            int shown = 0;
            while (shown < depth && s.group(100 + shown)->getFrame()->isVisible()
                   && s.node(500 + shown)->getMainWidget()->isVisible())
                ++shown;
            for (int level = shown; level < depth; ++level) {
                if (s.group(100 + level)->getFrame()->isVisible() || s.node(500 + level)->getMainWidget()->isVisible())
                    return -1;
            }
            return shown;
        };
        QCOMPARE(shownLevels(), depth);
        s.parse(QStringLiteral("un %1 {{hidden \"1\"}}").arg(100 + mid + 3));
        QCOMPARE(shownLevels(), mid + 3);
        s.parse(QStringLiteral("un %1 {{hidden \"1\"}}").arg(100 + mid));
        QCOMPARE(shownLevels(), mid);
        s.parse(QStringLiteral("un %1 {{hidden \"1\"}}").arg(100 + 2));
        s.parse(QStringLiteral("un %1 {{hidden \"0\"}}").arg(100 + mid));
        QCOMPARE(shownLevels(), 2);
        s.parse(QStringLiteral("un %1 {{hidden \"0\"}}").arg(100 + 2));
        QCOMPARE(shownLevels(), mid + 3);
        s.parse(QStringLiteral("un %1 {{hidden \"0\"}}").arg(100 + mid + 3));
        QCOMPARE(shownLevels(), depth);
        QCoreApplication::processEvents();
        QTRY_COMPARE(nestingFault(s, depth), QString());
    }

    // Removing a lifted group takes it out of the grid that placed it; the
    // rest still lays out and paints.
    void removingALiftedGroupLeavesItsHost()
    {
        int const depth = 2 * NGroup::kFrameNestingDepth;
        int const mid = NGroup::kFrameNestingDepth + 3;
        GroupSession s(nestedGroupsWithFields(depth));
        QVERIFY(s.show());
        QWidget* window = s.window();
        QGridLayout* host = s.grid(100 + mid - 1)->getGridLayout();
        int const items = host->count();
        QPointer<WGroupFrame> frame = s.group(100 + mid)->getFrame();
        QVERIFY(frame->isLifted());
        s.parse(QStringLiteral("rn %1").arg(100 + mid));
        QVERIFY(!frame);
        QCOMPARE(host->count(), items - 1);
        window->repaint();
        QCoreApplication::processEvents();
        QTRY_COMPARE(nestingFault(s, mid), QString());
        QPointer<QWidget> layer = s.grid(100 + NGroup::kFrameNestingDepth);
        s.parse(QStringLiteral("rn %1").arg(101));
        QVERIFY(!layer);
        QCoreApplication::processEvents();
    }

    // A group added to a shown deep nesting is lifted and shows inside its
    // parent; one whose children go into the parent's grid stays in that
    // grid, under its children.
    void groupsAddedToADeepNesting()
    {
        int const depth = 2 * NGroup::kFrameNestingDepth;
        int const deepest = 100 + depth - 1;
        GroupSession s(nestedGroupsWithFields(depth));
        QVERIFY(s.show());
        QWidget* window = s.window();
        s.parse(QStringLiteral("an %1 Group 900 {{posY \"2\"}} {%2}").arg(deepest).arg(button(901, 0, 0)));
        WGroupFrame* late = s.group(900)->getFrame();
        QVERIFY(late->isLifted());
        QVERIFY(late->isVisible());
        QVERIFY(s.node(901)->getMainWidget()->isVisible());
        QTRY_VERIFY(inWindow(s.group(deepest)->getMainWidget()).contains(inWindow(late)));
        QVERIFY(inWindow(late).top() > inWindow(s.node(500 + depth - 1)->getMainWidget()).bottom());

        s.parse(QStringLiteral("an %1 Group 910 {{posY \"4\"}{gridChildrenInParent \"1\"}} {%2}")
                    .arg(deepest)
                    .arg(button(911, 0, 0)));
        WGroupFrame* inParent = s.group(910)->getFrame();
        QVERIFY(!inParent->isLifted());
        QCOMPARE(inParent->parentWidget(), s.group(deepest)->getMainWidget());
        QWidget* field = s.node(911)->getMainWidget();
        QCOMPARE(field->parentWidget(), s.group(deepest)->getMainWidget());
        QTRY_VERIFY(field->isVisible());
        QCOMPARE(window->childAt(inWindow(field).center()), field);
    }

    // Groups whose children go into their parent's grid, every other level
    // of a deep nesting, neither deepen the chain nor stop the lifting.
    void deepNestingThroughParentGridGroups()
    {
        int const depth = 6 * NGroup::kFrameNestingDepth;
        QString nested = button(999, 0, 0);
        for (int level = depth - 1; level >= 0; --level)
            nested = group(100 + level, level % 2 ? QStringLiteral("{gridChildrenInParent \"1\"}") : QString(), nested);
        GroupSession s(nested);
        QVERIFY(s.show());
        QWidget* innermost = s.node(999)->getMainWidget();
        QVERIFY(innermost->isVisible());
        QTRY_VERIFY(inWindow(s.group(100 + depth - 2)->getMainWidget()).contains(inWindow(innermost)));
        QVERIFY(s.group(100 + depth - 2)->getFrame()->isLifted());
        QVERIFY(widgetDepth(innermost) < 3 * NGroup::kFrameNestingDepth + 20);
    }

    // A shown deep nesting stays whole through a long, fixed mix of orders
    // and resizes: groups and fields hidden and shown, titles changed,
    // groups added, lifted groups removed with what they hold.
    void deepNestingThroughMixedOrders()
    {
        int const depth = 3 * NGroup::kFrameNestingDepth;
        GroupSession s(nestedGroupsWithFields(depth));
        QVERIFY(s.show());
        QWidget* window = s.window();
        std::srand(1);
        int alive = depth;
        int nextId = 2000;
        for (int step = 0; step < 300; ++step) {
            int const level = std::rand() % alive;
            switch (std::rand() % 6) {
            case 0:
                s.parse(QStringLiteral("un %1 {{hidden \"%2\"}}").arg(100 + level).arg(std::rand() % 2));
                break;
            case 1:
                s.parse(QStringLiteral("un %1 {{hidden \"%2\"}}").arg(500 + level).arg(std::rand() % 2));
                break;
            case 2:
                s.parse(QStringLiteral("un %1 {{text \"T%2\"}}").arg(100 + level).arg(std::rand()));
                break;
            case 3:
                s.parse(QStringLiteral("an %1 Group %2 {{posY \"%3\"}} {%4}")
                            .arg(100 + level)
                            .arg(nextId)
                            .arg(2 + std::rand() % 3)
                            .arg(button(nextId + 1, 0, 0)));
                nextId += 2;
                break;
            case 4:
                if (level > NGroup::kFrameNestingDepth + 4 && std::rand() % 4 == 0) {
                    s.parse(QStringLiteral("rn %1").arg(100 + level));
                    alive = level;
                }
                break;
            default:
                window->resize(300 + std::rand() % 900, 300 + std::rand() % 900);
            }
            if (step % 10 == 0)
                QCoreApplication::processEvents();
        }
        for (int level = 0; level < alive; ++level) {
            s.parse(QStringLiteral("un %1 {{hidden \"0\"}}").arg(100 + level));
            s.parse(QStringLiteral("un %1 {{hidden \"0\"}}").arg(500 + level));
        }
        QVERIFY(alive < depth);
        QTRY_COMPARE(nestingFault(s, alive), QString());
    }

    // The parser's deepest nesting of groups shows, with the field innermost
    // inside its group.
    void deepestNestingShows()
    {
        int const depth = 990;
        GroupSession s(nestedGroups(depth));
        QVERIFY(s.show());
        QCoreApplication::processEvents();
        QWidget* innermost = s.node(999)->getMainWidget();
        QVERIFY(innermost->isVisible());
        QVERIFY(inWindow(s.group(100 + depth - 1)->getMainWidget()).contains(inWindow(innermost)));
        QVERIFY(widgetDepth(innermost) < 3 * NGroup::kFrameNestingDepth + 20);
    }

    // Every event to a widget of a deep nesting walks up to its window (Qt's
    // gesture filter, style options): the events per level, up to the
    // shown window, must not grow with the depth.
    void deepGroupsTakeAsManyEventsPerLevel()
    {
        struct EventCount : QObject {
            int count = 0;
            bool eventFilter(QObject* object, QEvent*) override
            {
                count += object->isWidgetType();
                return false;
            }
        };
        double perLevel[2];
        int const depths[2] = {50, 200};
        for (int i : {0, 1}) {
            QString const nested = nestedGroups(depths[i]);
            EventCount events;
            qApp->installEventFilter(&events);
            {
                GroupSession s(nested);
                s.window()->show();
                QCoreApplication::processEvents();
                qApp->removeEventFilter(&events);
            }
            perLevel[i] = double(events.count) / depths[i];
        }
        QVERIFY2(perLevel[1] <= perLevel[0] * 1.1, qPrintable(QStringLiteral("%1 events per level at 50 levels, %2 at 200")
                                                                   .arg(perLevel[0])
                                                                   .arg(perLevel[1])));
    }

    void borderStyle_data()
    {
        QTest::addColumn<QString>("border");
        QTest::addColumn<int>("mode");
        QTest::newRow("none") << "none" << int(WGroupBox::NoBorder);
        QTest::newRow("flat") << "flat" << int(WGroupBox::FlatBorder);
        QTest::newRow("other") << "sunken" << int(WGroupBox::NormalBorder);
    }
    void borderStyle()
    {
        QFETCH(QString, border);
        QFETCH(int, mode);
        QString const styles = QStringLiteral("{StyleList 2 {} {{Style 3 {{name \"Group\"}} "
                                              "{{StyleAttribute 4 {{name \"border\"}{value \"%1\"}} {}}}}}}")
                                   .arg(border);
        GroupSession s(inGrid(group(50, "", button(51, 0, 0))), styles);
        WGroupBox* box = s.group(50)->getFrame()->getGroupBox();
        QCOMPARE(int(box->borderMode()), mode);
        QCOMPARE(box->isFlat(), mode == WGroupBox::FlatBorder);
    }
};

ZEL_TEST(TestGroups);

} // namespace groups

#include "tst_groups.moc"
