#include "exe-monitor/config/settingsmanager.h"
#include "tests/common/testrunner.h"
#include "tests/support/modalanswer.h"
#include "tests/view/tables/tablesession.h"
#include "view/tables/columnlisttoolboxmanager.h"

#include <QGuiApplication>
#include <QListView>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

namespace tablechooser {

// The column chooser as the user meets it: opened from the header menu of
// the real session, placed on the screen, worked with the keyboard and its
// buttons, and what it changed sent to the scripted runtime.

using TableSession::Session;
using TableSession::configure;

class TestTableColumnChooser : public QObject {
    Q_OBJECT
private slots:
    // A column hidden in one case would come back hidden, from the form's
    // settings, in the next.
    void init() { SettingsManager::getInstance()->clear(); }

    void opensOnScreenAndActs_data()
    {
        QTest::addColumn<QByteArray>("dialogType");
        QTest::addColumn<bool>("useNone");
        QTest::addColumn<QString>("marks");
        QTest::addColumn<QList<int>>("hidden");
        // Space on the second entry unchecks it.
        QTest::newRow("display array, a key") << QByteArray("DisplayArray") << false << QStringLiteral("x-xx")
                                              << QList<int>({1});
        // "None" keeps the first checked entry.
        QTest::newRow("display array, None") << QByteArray("DisplayArray") << true << QStringLiteral("x---")
                                             << QList<int>({1, 2, 3});
        // The current column's entry is greyed: Space on it does nothing,
        // and "None" keeps it.
        QTest::newRow("input, the current column") << QByteArray("InputArray") << true << QStringLiteral("x---")
                                                   << QList<int>({1, 2, 3});
    }

    // Opened at the screen's bottom right corner the chooser stays whole on
    // the screen; the keys and buttons change its marks, and OK sends
    // "hidden" for each column whose mark changed.
    void opensOnScreenAndActs()
    {
        QFETCH(QByteArray, dialogType);
        QFETCH(bool, useNone);
        QFETCH(QString, marks);
        QFETCH(QList<int>, hidden);
        TableRuntime::Options options;
        options.columns = 4;
        options.rows = 50;
        options.dialogType = dialogType;
        options.dialog = dialogType != "DisplayArray";
        Session s(options);
        QVERIFY(s.start());
        bool const input = dialogType != "DisplayArray";
        QScreen* const screen = QGuiApplication::primaryScreen();
        QVERIFY(screen);
        QRect const area = screen->availableGeometry();
        QPoint const corner = area.bottomRight() - QPoint(2, 2);

        QString shownMarks;
        QRect placed;
        bool visible = false;
        bool keyIgnored = true;
        UserAnswers const user;
        QTimer::singleShot(800, [&] {
            auto* const dialog = qobject_cast<ColumnListToolboxManager*>(QApplication::activePopupWidget());
            if (!dialog)
                return;
            visible = dialog->isVisible();
            placed = dialog->geometry();
            auto* const list = dialog->findChild<QListView*>(QStringLiteral("m_List"));
            QAbstractItemModel* const model = list->model();
            auto mark = [model](int row) {
                return model->index(row, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked;
            };
            if (input) {
                // The greyed entry of the current column keeps its mark.
                list->setCurrentIndex(model->index(0, 0));
                QTest::keyClick(list, Qt::Key_Space);
                keyIgnored = mark(0);
            }
            if (useNone) {
                dialog->findChild<QToolButton*>(QStringLiteral("m_None"))->click();
            } else {
                list->setCurrentIndex(model->index(1, 0));
                QTest::keyClick(list, Qt::Key_Space);
            }
            for (int row = 0; row < model->rowCount(); ++row)
                shownMarks += mark(row) ? 'x' : '-';
            dialog->findChild<QPushButton*>(QStringLiteral("m_Ok"))->click();
        });
        QWidget* const viewport = s.header()->viewport();
        QContextMenuEvent event(QContextMenuEvent::Mouse, s.sectionCenter(0), corner);
        QTimer::singleShot(300, [] {
            auto* const menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction* action : menu->actions()) {
                if (action->text() == QLatin1String("More..."))
                    menu->setActiveAction(action);
            }
            QTest::keyClick(menu, Qt::Key_Return);
        });
        QApplication::sendEvent(viewport, &event);

        QVERIFY(visible);
        QVERIFY2(area.contains(placed), qPrintable(QStringLiteral("%5,%6 %7x%8: %1,%2 %3x%4").arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height())
                                                       .arg(placed.x())
                                                       .arg(placed.y())
                                                       .arg(placed.width())
                                                       .arg(placed.height())));
        QVERIFY(keyIgnored);
        QCOMPARE(shownMarks, marks);
        QString expected;
        for (int column : hidden)
            expected += configure(QStringLiteral("{hidden \"2\"}"), TableRuntime::columnId(column));
        QString const batch = s.events();
        QCOMPARE(batch, expected);
        s.answer(batch);
        for (int column = 0; column < 4; ++column)
            QTRY_COMPARE(s.view->isColumnHidden(column), hidden.contains(column));
    }
};

ZEL_TEST(TestTableColumnChooser);

} // namespace tablechooser

#include "tst_tablechooser.moc"
