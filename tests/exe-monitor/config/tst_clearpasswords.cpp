/*
 * Drives the ClearPasswords dialog through its own widgets: the check box that stands for the
 * whole list, the list it locks, and the look of the two push buttons. init() points the shared
 * ConfigurationManager at a file in a temporary folder. The style test then sets an attribute on
 * that manager and builds the dialog afterwards, because the buttons are expected to take their
 * look from it.
 */
#include "exe-monitor/config/clearpasswords.h"
#include "exe-monitor/config/configstrings.h"
#include "exe-monitor/config/configurationmanager.h"
#include "tests/common/testrunner.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

class TestClearPasswords : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_Dir;

private slots:
    void init() { ConfigurationManager::getInstance()->reInitialize(m_Dir.filePath(QStringLiteral("config.xml"))); }

    void selectAllLocksTheList()
    {
        ClearPasswords dialog({QStringLiteral("joe@h:22"), QStringLiteral("@h:22")});
        dialog.show();
        QCOMPARE(dialog.m_ListWidget->count(), 2);
        QVERIFY(dialog.m_ClearPasswordsCheckBox->isChecked());
        QVERIFY(!dialog.m_ListWidget->isEnabled());

        dialog.m_ClearPasswordsCheckBox->setChecked(false);
        QVERIFY(dialog.m_ListWidget->isEnabled());
        // Selecting a row first gives the check box something to clear; without it, the test for
        // an empty selection below would pass even if ticking the box left the selection alone.
        dialog.m_ListWidget->item(1)->setSelected(true);
        dialog.m_ClearPasswordsCheckBox->setChecked(true);
        QVERIFY(!dialog.m_ListWidget->isEnabled());
        QVERIFY(dialog.m_ListWidget->selectedItems().isEmpty());

        dialog.m_ClearPushButton->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    void buttonsFollowTheDialogsButtonsStyle_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<bool>("flat");
        QTest::addColumn<bool>("icon");
        QTest::newRow("none") << 0 << false << false;
        QTest::newRow("with icons") << 1 << false << true;
        QTest::newRow("flat, with icons") << 2 << true << true;
    }

    void buttonsFollowTheDialogsButtonsStyle()
    {
        QFETCH(int, style);
        QFETCH(bool, flat);
        QFETCH(bool, icon);
        // Must come before the dialog is built: the test checks the style a new dialog starts
        // with, not a change to an open one.
        ConfigurationManager::getInstance()->setMonitorAttribute(ConfigStrings::DIALOGS_BUTTONS_STYLE_ATTRIBUTE, style);
        ClearPasswords dialog({QStringLiteral("k")});
        for (QPushButton* button : {dialog.m_ClearPushButton, dialog.m_CancelPushButton}) {
            QCOMPARE(button->isFlat(), flat);
            QCOMPARE(!button->icon().isNull(), icon);
        }
        if (style == 1)
            QCOMPARE(dialog.m_ClearPushButton->iconSize(), QSize(16, 16));
    }
};

ZEL_TEST(TestClearPasswords);
#include "tst_clearpasswords.moc"
