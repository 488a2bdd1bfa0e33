#include "tests/common/testrunner.h"
#include "view/widget/wbuttonlink.h"

#include <QSignalSpy>
#include <QTest>

namespace wbuttonlink {

// The Button node behind the link.
class FakeOwner : public QObject, public LabelOwner {
public:
    QObject* ownerObject() override { return this; }
    QString accessibleName() const override { return QStringLiteral("Print"); }
    QString accessibleDescription() const override { return QString(); }
    QString sizePolicy() const override { return QStringLiteral("dynamic"); }
    void scheduleSizeFix(QWidget*) override {}
    QMenu* createContextMenu(QWidget*) override { return nullptr; }
};

// Clicks where a left-aligned label draws the start of its text.
void clickText(WButtonLink& link)
{
    QPoint const start(link.contentsRect().left() + 4, link.height() / 2);
    QTest::mouseClick(&link, Qt::LeftButton, Qt::NoModifier, start);
}

class TestWButtonLink : public QObject {
    Q_OBJECT
private slots:
    void aClickOnTheLinkIsAClick()
    {
        FakeOwner owner;
        WButtonLink link(nullptr, QStringLiteral("w_Button_print"), &owner);
        QCOMPARE(link.objectName(), QStringLiteral("w_Button_print"));
        QVERIFY(!link.openExternalLinks());
        QCOMPARE(link.textInteractionFlags(), Qt::LinksAccessibleByMouse);
        link.setText(QStringLiteral("Print the invoice"));
        link.resize(link.sizeHint());
        link.show();
        QVERIFY(QTest::qWaitForWindowExposed(&link));
        QSignalSpy clicked(&link, &WButtonLink::clicked);
        clickText(link);
        QCOMPARE(clicked.count(), 1);
        clickText(link);
        QCOMPARE(clicked.count(), 2);

        // Shown without its link, the text takes no click.
        link.setEnabled(false);
        QVERIFY(link.isEnabled());
        QVERIFY(!link.isLinkEnabled());
        QCOMPARE(link.text(), QStringLiteral("Print the invoice"));
        clickText(link);
        QCOMPARE(clicked.count(), 2);
        link.setEnabled(true);
        clickText(link);
        QCOMPARE(clicked.count(), 3);
    }

    // The button text is markup; a new text is a link again even while the
    // node's enabled flag stays false.
    void textIsMarkupAndAlwaysALink()
    {
        FakeOwner owner;
        WButtonLink link(nullptr, QStringLiteral("b"), &owner);
        link.setEnabled(false);
        link.setText(QStringLiteral("<b>Save</b> & go"));
        QCOMPARE(link.text(), QStringLiteral("<a href=\"internal\"><b>Save</b> & go</a>"));
        QCOMPARE(link.textFormat(), Qt::RichText);
        QVERIFY(!link.isLinkEnabled());
        QCOMPARE(link.buttonText(), QStringLiteral("<b>Save</b> & go"));

        // Any link target is the button's own.
        QSignalSpy clicked(&link, &WButtonLink::clicked);
        link.activated(QStringLiteral("https://elsewhere.example/"));
        QCOMPARE(clicked.count(), 1);
    }
};

ZEL_TEST(TestWButtonLink);

} // namespace wbuttonlink

#include "tst_wbuttonlink.moc"
