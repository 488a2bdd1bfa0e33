#include "exe-monitor/foundation/utilities.h"
#include "tests/common/testrunner.h"
#include "tests/view/widget/choicehost.h"
#include "view/widget/wcheckbox.h"

#include <QApplication>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <cstdio>

namespace wcheckbox {

// Sends a right click at the middle of the widget.
void rightClick(QWidget* widget, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const QPoint pos = widget->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, widget->mapToGlobal(pos), modifiers);
    QApplication::sendEvent(widget, &event);
}

class TestWCheckBox : public QObject {
    Q_OBJECT
private slots:
    // A box without a label is as high as one showing text in its font;
    // a recorded size wins over both, even (0, 0).
    void sizeHints()
    {
        ChoiceHost host;
        WCheckBox box(nullptr, QStringLiteral("f"), &host);
        QFont big = box.font();
        big.setPointSize(30);
        box.setFont(big);
        QCheckBox labelled;
        labelled.setFont(big);
        labelled.setText(QStringLiteral("MMMM000000"));
        QCOMPARE(box.sizeHint().height(), labelled.sizeHint().height());
        QVERIFY(box.sizeHint().height() > QCheckBox().sizeHint().height());
        QCOMPARE(box.sizeHint().width(), QCheckBox().sizeHint().width());
        QCOMPARE(box.minimumSizeHint(), box.sizeHint());

        box.recordFixedSize(QSize(0, 0));
        QCOMPARE(box.sizeHint(), QSize(0, 0));
        box.recordFixedSize(QSize(70, 12));
        QCOMPARE(box.minimumSizeHint(), QSize(70, 12));
    }

    // Only a box of size policy "initial" that shows outside a table and
    // has no size yet asks to be measured.
    void registersForTheSizeFix_data()
    {
        QTest::addColumn<QString>("policy");
        QTest::addColumn<bool>("inTable");
        QTest::addColumn<bool>("alreadyFixed");
        QTest::addColumn<bool>("registered");
        QTest::newRow("initial") << "initial" << false << false << true;
        QTest::newRow("fixed") << "fixed" << false << false << false;
        QTest::newRow("dynamic") << "dynamic" << false << false << false;
        QTest::newRow("in a table") << "initial" << true << false << false;
        QTest::newRow("measured already") << "initial" << false << true << false;
    }
    void registersForTheSizeFix()
    {
        QFETCH(QString, policy);
        QFETCH(bool, inTable);
        QFETCH(bool, alreadyFixed);
        QFETCH(bool, registered);
        ChoiceHost host;
        host.policy = policy;
        host.inTable = inTable;
        WCheckBox box(nullptr, QStringLiteral("f"), &host);
        if (alreadyFixed)
            box.recordFixedSize(QSize(10, 10));
        box.show();
        QCOMPARE(host.fixes.contains(&box), registered);
    }

    // The adapter may go first while a form is torn down.
    void outlivesItsHost()
    {
        auto* host = new ChoiceHost;
        WCheckBox box(nullptr, QStringLiteral("f"), host);
        delete host;
        box.show();
        rightClick(&box);
        QVERIFY(box.isVisible());
    }

    void contextMenu()
    {
        ChoiceHost host;
        int shown = 0;
        host.closeMenusWhenShown(&shown);
        WCheckBox box(nullptr, QStringLiteral("field"), &host);
        box.show();

        rightClick(&box, Qt::ControlModifier);
        QVERIFY(host.menusFor.isEmpty());

        rightClick(&box);
        QCOMPARE(shown, 1);
        QVERIFY(box.findChildren<QMenu*>().isEmpty());

        // A field that is not current waits for the focus: nothing is built.
        host.current = false;
        rightClick(&box);
        QCOMPARE(host.delayedOn, QStringList{QStringLiteral("field")});
        QCOMPARE(host.menusFor.size(), 1);

        // A table takes the menu over and it is not run here.
        host.current = true;
        host.inTable = true;
        rightClick(&box);
        QCOMPARE(host.tableMenus.size(), 1);
        QVERIFY(host.tableMenus.first());
        QCOMPARE(shown, 1);
        delete host.tableMenus.first().data();

        // An empty menu is not shown, and not kept.
        host.inTable = false;
        host.menuEntries.clear();
        rightClick(&box);
        QCOMPARE(shown, 1);
        QVERIFY(box.findChildren<QMenu*>().isEmpty());
    }

    // An action may end the form and its menus while the menu runs.
    void menuDeletedWhileItRuns()
    {
        ChoiceHost host;
        bool shown = false;
        host.onMenu = [&shown](QMenu* menu) {
            QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, &shown] {
                shown = true;
                QTimer::singleShot(0, [menu] { delete menu; });
            });
        };
        WCheckBox box(nullptr, QStringLiteral("f"), &host);
        box.show();
        rightClick(&box);
        QVERIFY(shown);
        QVERIFY(box.findChildren<QMenu*>().isEmpty());
    }

    void qaProperties()
    {
        ChoiceHost host;
        WCheckBox box(nullptr, QStringLiteral("f"), &host);
        box.setTristate(true);
        box.setCheckState(Qt::PartiallyChecked);
        QCOMPARE(box.property("toggleState").toInt(), 1);
        box.setCheckState(Qt::Unchecked);
        QCOMPARE(box.property("toggleState").toInt(), 0);
        QCOMPARE(box.property("on").toBool(), false);
        box.setCheckState(Qt::Checked);
        QCOMPARE(box.property("toggleState").toInt(), 2);
        QCOMPARE(box.property("on").toBool(), true);
        QPalette palette = box.palette();
        palette.setColor(QPalette::Base, QColor(0x12, 0x34, 0x56));
        palette.setColor(box.foregroundRole(), QColor(0xab, 0xcd, 0xef));
        box.setPalette(palette);
        QCOMPARE(box.property("checkBackgroundColor").toString(), QStringLiteral("#123456"));
        QCOMPARE(box.property("paletteForegroundColor").toString(), QStringLiteral("#abcdef"));
    }

    // The hidden template boxes go before the application: a child process
    // that never ran an event loop reports their end.
    void templatesGoBeforeTheApplication()
    {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ZEL_TEMPLATE_PROBE"), QStringLiteral("1"));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("-only"), QStringLiteral("TemplateProbe")});
        QVERIFY(child.waitForFinished(60000));
        const QByteArray err = child.readAllStandardError();
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        QVERIFY2(err.contains("template deleted, application alive"), err.constData());
        QVERIFY2(!err.contains("application gone"), err.constData());
    }
};

// The child of templatesGoBeforeTheApplication; alone it only makes the
// templates.
class TemplateProbe : public QObject {
    Q_OBJECT
private slots:
    void makeTemplates()
    {
        Utilities::initStaticCheckBoxes();
        if (qEnvironmentVariableIsEmpty("ZEL_TEMPLATE_PROBE"))
            return;
        QObject::connect(Utilities::getStaticCheckBox(Qt::Checked, false), &QObject::destroyed, [] {
            std::fprintf(stderr, "template deleted, application %s\n", qApp ? "alive" : "gone");
        });
    }
};

ZEL_TEST(TestWCheckBox);
ZEL_TEST(TemplateProbe);

} // namespace wcheckbox

#include "tst_wcheckbox.moc"
