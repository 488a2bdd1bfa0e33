/*
 * Exercises the desktop glue with real Qt widgets: a style wrapped around Fusion, the vCard
 * converter, and the helpers that open files and report window geometry. Style results are
 * compared with a second Fusion instance and a plain QCommonStyle, so the checks hold whatever
 * numbers Qt uses. The converter is registered only while a ZELMacStyle object lives, so the vCard
 * checks run inside a block that bounds the style's lifetime. The clipboard checks then take data
 * through QMimeData in both directions.
 */
#include "exe-monitor/foundation/globals.h"
#include "exe-monitor/monitor/desktopglue.h"
#include "exe-monitor/foundation/vcardmime.h"
#include "exe-monitor/monitor/zelmacstyle.h"
#include "tests/common/testrunner.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCommonStyle>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QScreen>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTest>

class TestPlatformGlue : public QObject {
    Q_OBJECT
private slots:
    void styleRefinesItsBase()
    {
        // Two separate instances are needed: base is handed to the style and not deleted here,
        // while reference stays outside it to supply the unmodified values and is deleted at the
        // end.
        QStyle* base = QStyleFactory::create(QStringLiteral("Fusion"));
        QStyle* reference = QStyleFactory::create(QStringLiteral("Fusion"));
        ZELMacStyle style(base);
        QCommonStyle common;
        // This metric is one pixel below the base style's; the three metrics in the loop must come
        // through unchanged.
        QCOMPARE(style.pixelMetric(QStyle::PM_FocusFrameHMargin),
                 reference->pixelMetric(QStyle::PM_FocusFrameHMargin) - 1);
        for (QStyle::PixelMetric kept : {QStyle::PM_CheckBoxLabelSpacing, QStyle::PM_FocusFrameVMargin,
                                         QStyle::PM_ButtonMargin})
            QCOMPARE(style.pixelMetric(kept), reference->pixelMetric(kept));

        QComboBox combo;
        QStyleOptionComboBox comboOption;
        comboOption.initFrom(&combo);
        const QSize contents(200, 10);
        // The combo box size is mixed from two styles: the width must match QCommonStyle and the
        // height must match Fusion.
        const QSize comboSize = style.sizeFromContents(QStyle::CT_ComboBox, &comboOption, contents, &combo);
        QCOMPARE(comboSize.width(), common.sizeFromContents(QStyle::CT_ComboBox, &comboOption, contents, &combo).width());
        QCOMPARE(comboSize.height(),
                 reference->sizeFromContents(QStyle::CT_ComboBox, &comboOption, contents, &combo).height());
        QLineEdit edit;
        QStyleOptionFrame editOption;
        editOption.initFrom(&edit);
        // For a line edit both dimensions come from QCommonStyle, unlike the combo box above.
        QCOMPARE(style.sizeFromContents(QStyle::CT_LineEdit, &editOption, contents, &edit),
                 common.sizeFromContents(QStyle::CT_LineEdit, &editOption, contents, &edit));

        QCOMPARE(style.styleHint(QStyle::SH_ItemView_ArrowKeysNavigateIntoChildren), 1);
        QCOMPARE(style.styleHint(QStyle::SH_EtchDisabledText), 0);
        QCOMPARE(style.styleHint(QStyle::SH_DitherDisabledText), 0);
        QStyleOption option;
        // styleHint returns an int, so the colour travels as a QRgb. Midlight (1, 2, 3) is packed
        // as 0xff010203, and the cast back to QRgb recovers the same colour.
        option.palette.setColor(QPalette::Active, QPalette::Midlight, QColor(1, 2, 3));
        option.palette.setCurrentColorGroup(QPalette::Active);
        QCOMPARE(QColor::fromRgb(QRgb(style.styleHint(QStyle::SH_Table_GridLineColor, &option))), QColor(1, 2, 3));
        // Without an option there is no palette to read, and the base style's answer is expected.
        QCOMPARE(style.styleHint(QStyle::SH_Table_GridLineColor), reference->styleHint(QStyle::SH_Table_GridLineColor));
        QVERIFY(!style.focusWidget());
        delete reference;
    }

    void vCardConversions()
    {
        // This also relies on the style of the previous test having been destroyed when that test
        // returned.
        QVERIFY(!VCardMime::registered());
        {
            ZELMacStyle style;
            const VCardMime* converter = VCardMime::registered();
            QVERIFY(converter);
            QCOMPARE(converter->convertorName(), QStringLiteral("VCardMime"));
            QCOMPARE(converter->mimeFor(QStringLiteral("text/vcard")), g_TextXVCard);
            QVERIFY(converter->mimeFor(QStringLiteral("text/plain")).isNull());
            QCOMPARE(converter->flavorFor(g_TextXVCard), QStringLiteral("text/vcard"));
            QVERIFY(converter->flavorFor(QStringLiteral("text/vcard")).isNull());
            QVERIFY(converter->canConvert(g_TextXVCard, QStringLiteral("text/vcard")));
            QVERIFY(!converter->canConvert(QStringLiteral("text/plain"), QStringLiteral("text/vcard")));
            // The pieces of a flavour are joined in order with nothing between them; the opposite
            // direction yields a list with a single piece.
            QCOMPARE(converter->convertToMime(g_TextXVCard, {"BEGIN:VCARD\n", "END:VCARD\n"}, QStringLiteral("text/vcard"))
                         .toByteArray(),
                     QByteArray("BEGIN:VCARD\nEND:VCARD\n"));
            QCOMPARE(converter->convertFromMime(g_TextXVCard, QByteArray("card"), QStringLiteral("text/vcard")),
                     QList<QByteArray>({"card"}));

            // Through the clipboard, both ways: the desktop's vCard is read
            // as the program's, and the program's is offered as the desktop's.
            const QByteArray card("BEGIN:VCARD\nFN:Ann\nEND:VCARD\n");
            // The clipboard takes ownership of the data passed to setMimeData, so neither
            // fromDesktop nor fromProgram is deleted here.
            auto* fromDesktop = new QMimeData;
            fromDesktop->setData(QStringLiteral("text/vcard"), card);
            QApplication::clipboard()->setMimeData(fromDesktop);
            const QMimeData* pasted = QApplication::clipboard()->mimeData();
            QCOMPARE(VCardMime::programFormats(pasted), QStringList({"text/vcard", "text/x-vcard"}));
            QCOMPARE(VCardMime::programData(pasted, g_TextXVCard), card);
            QCOMPARE(VCardMime::programData(pasted, QStringLiteral("text/vcard")), card);

            auto* fromProgram = new QMimeData;
            fromProgram->setData(g_TextXVCard, card);
            // The desktop's type has to be added before the clipboard takes the data over.
            VCardMime::addDesktopFlavours(fromProgram);
            QApplication::clipboard()->setMimeData(fromProgram);
            QCOMPARE(QApplication::clipboard()->mimeData()->data(QStringLiteral("text/vcard")), card);
            // Data that names the program's type already is read as it is.
            QCOMPARE(VCardMime::programFormats(QApplication::clipboard()->mimeData()),
                     QApplication::clipboard()->mimeData()->formats());
        }
        // With the style gone the same helpers translate nothing: the format list stays as it was,
        // the program's type reads as empty, and null data gives an empty list.
        QVERIFY(!VCardMime::registered());
        QMimeData unchanged;
        unchanged.setData(QStringLiteral("text/vcard"), "x");
        QCOMPARE(VCardMime::programFormats(&unchanged), QStringList({"text/vcard"}));
        QVERIFY(VCardMime::programData(&unchanged, g_TextXVCard).isEmpty());
        QVERIFY(VCardMime::programFormats(nullptr).isEmpty());
    }

    void desktop()
    {
        QVERIFY(!openMacApp(QStringLiteral("/nonexistent/file.txt")));
        QVERIFY(!openMacApp(QString()));
        QCOMPARE(QtCocoaVisibleFrame(), QGuiApplication::primaryScreen()->availableGeometry());

        QWidget window;
        window.resize(100, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The new child belongs to the window, which deletes it. It counts as not zoomed, just
        // like the null widget below.
        QVERIFY(!isQtCocoaWidgetZoomed(new QWidget(&window)));
        window.showMaximized();
        // The window state may change only after events have been processed, so the check is
        // repeated while the event loop runs.
        QTRY_VERIFY(isQtCocoaWidgetZoomed(&window));
        QVERIFY(!isQtCocoaWidgetZoomed(nullptr));
    }
};

ZEL_TEST(TestPlatformGlue);
#include "tst_platformglue.moc"
