/*
 * Checks that WTabWidget offers the labels and tool tips of its tabs as two string properties,
 * joined with `|` in tab order, and that it refuses the focus. The properties are read by name
 * after the tabs have been added, so they have to reflect the tabs present at that moment.
 */
#include "tests/common/testrunner.h"
#include "view/widget/wtabwidget.h"

#include <QLabel>
#include <QTest>

class TestWTabWidget : public QObject {
    Q_OBJECT
private slots:
    void listsJoinTabsInOrder_data()
    {
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QString>("texts");
        QTest::addColumn<QString>("tips");
        // Without tabs both properties are empty, and a single tab gets no separator.
        QTest::newRow("none") << QStringList() << "" << "";
        QTest::newRow("one") << QStringList{"One"} << "One" << "tip One";
        QTest::newRow("three") << QStringList{"One", "Two", "Three"} << "One|Two|Three"
                               << "tip One|tip Two|tip Three";
    }
    void listsJoinTabsInOrder()
    {
        QFETCH(QStringList, labels);
        QFETCH(QString, texts);
        QFETCH(QString, tips);
        WTabWidget tabs(nullptr, QStringLiteral("f_Folder_TabWidget"));
        for (QString const& label : labels) {
            // The tab widget takes ownership of the label. The tool tip can be set only once
            // `addTab` has returned the index.
            int const index = tabs.addTab(new QLabel(label), label);
            tabs.setTabToolTip(index, QStringLiteral("tip ") + label);
        }
        QCOMPARE(tabs.property("pageTexts").toString(), texts);
        QCOMPARE(tabs.property("toolTips").toString(), tips);
    }

    // The fields of the pages take the focus, never the tab bar's owner.
    void takesNoFocus()
    {
        WTabWidget tabs(nullptr, QStringLiteral("name"));
        QCOMPARE(tabs.objectName(), QStringLiteral("name"));
        QCOMPARE(tabs.focusPolicy(), Qt::NoFocus);
    }
};

ZEL_TEST(TestWTabWidget);
#include "tst_wtabwidget.moc"
