/*
 * Applies the widget helpers to real widgets, mostly never shown, and reads the outcome back from
 * palettes, layouts, pixmaps and event counts. Colour checks usually save the palette before a
 * call, so that roles and groups outside the request can be shown to be unchanged. The shared
 * template widgets live until the application shuts down, which cannot be observed from inside a
 * running test. For that, one slot starts this same executable again with LineEditTemplateProbe
 * selected and reads what the child prints on its error stream.
 */
#include "exe-monitor/foundation/branding.h"
#include "exe-monitor/foundation/globals.h"
#include "tests/common/testrunner.h"
#include "exe-monitor/foundation/utilities.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QRadioButton>
#include <QStyle>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTest>

#include <cstdio>
#include <memory>

// Stand-in for the client's folder widget, known to the helpers by class name.
class WTabWidget : public QTabWidget {
    Q_OBJECT
};

namespace widgethelpers {

// Counts the resize events a widget receives.
class ResizeCounter : public QWidget {
public:
    using QWidget::QWidget;
    // Read directly by the tests; it counts deliveries and ignores the sizes the events carry.
    int resizes = 0;
protected:
    void resizeEvent(QResizeEvent*) override { ++resizes; }
};

// A new QPixmap has undefined content, so it is filled with an opaque colour. Each of its pixels
// then counts as painted, and the bounding box shows where it was placed on a larger canvas.
QPixmap filled(int w, int h)
{
    QPixmap p(w, h);
    p.fill(Qt::red);
    return p;
}

// Bounding box of the non-transparent pixels.
QRect paintedArea(const QPixmap& pixmap)
{
    const QImage image = pixmap.toImage();
    // Starts as a null rectangle, which the union ignores, so the first painted pixel sets the
    // box. A fully transparent image returns the null rectangle.
    QRect area;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                area |= QRect(x, y, 1, 1);
    return area;
}

class TestWidgetHelpers : public QObject {
    Q_OBJECT
private slots:
    void backgroundRoles_data()
    {
        // A QVariant column lets one table hold a missing property, a number and a text that is no
        // number.
        QTest::addColumn<QVariant>("mask");
        QTest::addColumn<bool>("window");
        QTest::addColumn<bool>("base");
        QTest::newRow("absent: all") << QVariant() << true << true;
        // Bit 2 of the mask selects the Window role and bit 4 the Base role. A missing property
        // selects both, while 0 or an unreadable value selects neither.
        QTest::newRow("2: window only") << QVariant(2) << true << false;
        QTest::newRow("4: base only") << QVariant(4) << false << true;
        QTest::newRow("0: none") << QVariant(0) << false << false;
        QTest::newRow("no number: none") << QVariant(QStringLiteral("abc")) << false << false;
    }
    void backgroundRoles()
    {
        QFETCH(QVariant, mask);
        QFETCH(bool, window);
        QFETCH(bool, base);
        QLabel label;
        label.setBackgroundRole(QPalette::Window);
        // An invalid variant means the property is left unset, which is not the same as setting it
        // to 0.
        if (mask.isValid())
            label.setProperty(g_BgRoleProperty, mask);
        const QPalette before = label.palette();
        const QColor colour(10, 20, 30);
        Utilities::setWidgetBackground(&label, colour, nullptr, true);
        // A palette keeps separate colours for each group, so the colour must arrive in all three.
        // Comparing with the flag also proves that a role not selected did not get it.
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            QCOMPARE(label.palette().color(group, QPalette::Window) == colour, window);
            QCOMPARE(label.palette().color(group, QPalette::Base) == colour, base);
        }
        if (!window && !base)
            QCOMPARE(label.palette(), before);
        // Filling is switched on by the colour alone, even when the mask lets no role take it.
        QVERIFY(label.autoFillBackground());
    }

    void backgroundAutofill()
    {
        QLabel label;
        label.setAutoFillBackground(true);
        const QPalette before = label.palette();
        // An invalid colour turns filling off but leaves the palette alone, so an earlier colour
        // stays stored there.
        Utilities::setWidgetBackground(&label, QColor(), nullptr, true);
        QVERIFY(!label.autoFillBackground());
        QCOMPARE(label.palette(), before);

        // This colour is valid but has alpha 0: it is written to the palette, yet filling stays
        // off. That separates it from the invalid colour above.
        const QColor clear(1, 2, 3, 0);
        Utilities::setWidgetBackground(&label, clear, nullptr, true);
        QVERIFY(!label.autoFillBackground());
        QCOMPARE(label.palette().color(QPalette::Base), clear);
    }

    void passedPaletteIsNotModified()
    {
        QLabel label;
        QPalette mine;
        mine.setColor(QPalette::Text, Qt::green);
        const QPalette copy = mine;
        // The passed palette is only the starting point; the change goes into the label's own
        // palette, so a caller can use one palette for several widgets.
        Utilities::setWidgetForeground(&label, Qt::blue, &mine, true);
        QCOMPARE(mine, copy);
        QCOMPARE(label.palette().color(QPalette::Text), QColor(Qt::blue));
        QCOMPARE(label.palette().color(QPalette::ButtonText), QColor(Qt::blue));
    }

    void foregroundRoles()
    {
        QLabel label;
        // The mask 16 | 64 is 80. It lets Text and ButtonText take the colour and leaves
        // WindowText out, so the old WindowText is saved first.
        label.setProperty(g_FgRoleProperty, 16 | 64);
        const QColor oldWindowText = label.palette().color(QPalette::WindowText);
        Utilities::setWidgetForeground(&label, Qt::magenta, nullptr, true);
        QCOMPARE(label.palette().color(QPalette::Text), QColor(Qt::magenta));
        QCOMPARE(label.palette().color(QPalette::ButtonText), QColor(Qt::magenta));
        QCOMPARE(label.palette().color(QPalette::WindowText), oldWindowText);
    }

    void foreAndBackInOneGroup()
    {
        QLabel label;
        const QColor transparent(0, 0, 0, 0);
        // Saved beforehand because the call names only the Active group and must leave the
        // Inactive colours as they were.
        const QColor inactiveBase = label.palette().color(QPalette::Inactive, QPalette::Base);
        Utilities::setWidgetForeAndBack(&label, Qt::yellow, transparent, QPalette::Active, nullptr);
        QVERIFY(label.autoFillBackground()); // on whatever the alpha
        QCOMPARE(label.palette().color(QPalette::Active, QPalette::Base), transparent);
        QCOMPARE(label.palette().color(QPalette::Active, QPalette::Text), QColor(Qt::yellow));
        QCOMPARE(label.palette().color(QPalette::Inactive, QPalette::Base), inactiveBase);

        const QPalette before = label.palette();
        // With both colours invalid nothing is written, and only the filling is switched off.
        Utilities::setWidgetForeAndBack(&label, QColor(), QColor(), QPalette::Active, nullptr);
        QVERIFY(!label.autoFillBackground());
        QCOMPARE(label.palette(), before);
    }

    void backgroundImageAndGradient()
    {
        QLabel label;
        // A null pixmap is still written to both roles, replacing what was there, but filling goes
        // off because there is nothing to draw.
        Utilities::setWidgetBackgroundImage(&label, QPixmap(), nullptr);
        QCOMPARE(label.palette().brush(QPalette::Base), QBrush(QPixmap()));
        QCOMPARE(label.palette().brush(QPalette::Window), QBrush(QPixmap()));
        QVERIFY(!label.autoFillBackground());
        Utilities::setWidgetBackgroundImage(&label, filled(4, 4), nullptr);
        QVERIFY(label.autoFillBackground());

        const QPalette before = label.palette();
        // A default QGradient has the type NoGradient and is ignored, unlike the null pixmap
        // above, which overwrites the brushes.
        Utilities::setWidgetBackgroundGradient(&label, QGradient(), nullptr);
        QCOMPARE(label.palette(), before);
        Utilities::setWidgetBackgroundGradient(&label, QLinearGradient(0, 0, 1, 1), nullptr);
        QCOMPARE(label.palette().brush(QPalette::Window).style(), Qt::LinearGradientPattern);
    }

    void resetToApplicationPalette()
    {
        QLabel label;
        Utilities::setWidgetBackground(&label, Qt::red, nullptr, true);
        Utilities::setWidgetForeground(&label, Qt::red, nullptr, true);
        Utilities::resetBackgroundColor(&label);
        // Asks for the palette the application holds for this kind of widget, which can differ
        // from the general one.
        const QPalette app = QApplication::palette(&label);
        QCOMPARE(label.palette().color(QPalette::Inactive, QPalette::Base), app.color(QPalette::Inactive, QPalette::Base));
        QCOMPARE(label.palette().color(QPalette::Window), app.color(QPalette::Window));
        QCOMPARE(label.palette().color(QPalette::Text), QColor(Qt::red)); // foreground untouched

        // The colour is set again because the reset above removed it. This narrower reset restores
        // Base and must leave Window red.
        Utilities::setWidgetBackground(&label, Qt::red, nullptr, true);
        Utilities::resetPaletteBase(&label);
        QCOMPARE(label.palette().color(QPalette::Base), app.color(QPalette::Base));
        QCOMPARE(label.palette().color(QPalette::Window), QColor(Qt::red));
    }

    void layoutSpacing_data()
    {
        QTest::addColumn<QString>("value");
        // A value of -1 is not a spacing to compare with but marks rows that expect the default of
        // the style.
        QTest::addColumn<int>("spacing");
        QTest::newRow("System") << "System" << -1;
        // Words are found anywhere in the text and in either case, and system is preferred when
        // both occur.
        QTest::newRow("system wins over minimal") << "minimal system" << -1;
        QTest::newRow("minimal") << "Minimal" << 1;
        QTest::newRow("normal") << "normal" << 3;
        QTest::newRow("empty") << "" << 3;
    }
    void layoutSpacing()
    {
        QFETCH(QString, value);
        QFETCH(int, spacing);
        QWidget host;
        QHBoxLayout layout(&host);
        // 17 is none of the expected values, so a call that did nothing would be noticed.
        layout.setSpacing(17);
        Utilities::adjustLayoutSpacing(&layout, value);
        if (spacing < 0) {
            // The default depends on the style in use, so it is read from an untouched layout on a
            // second widget and not written as a number.
            QWidget other;
            QHBoxLayout styleDefault(&other);
            QCOMPARE(layout.spacing(), styleDefault.spacing());
        } else
            QCOMPARE(layout.spacing(), spacing);
    }

    void layoutMargin()
    {
        QWidget host;
        QHBoxLayout layout(&host);
        // The numbers are left, top, right and bottom. A negative one is replaced by the value for
        // the word, 1 for minimal and 3 for normal, while 0 and above are used as given: -1, 5,
        // -1, 0 becomes 1, 5, 1, 0.
        Utilities::adjustLayoutMargin(&layout, QStringLiteral("minimal"), -1, 5, -1, 0);
        QCOMPARE(layout.contentsMargins(), QMargins(1, 5, 1, 0));
        // Any negative number works like -1, as the -7 here shows; the size of it does not matter.
        Utilities::adjustLayoutMargin(&layout, QStringLiteral("normal"), -1, 5, -7, 0);
        QCOMPARE(layout.contentsMargins(), QMargins(3, 5, 3, 0));
    }

    void scalePixmapToHeight()
    {
        // A pixmap that is too low is not enlarged but centred on a transparent square: (24 - 16)
        // / 2 = 4 pixels on each side.
        const QPixmap padded = Utilities::scalePixmapToHeight(filled(16, 16), 24, true);
        QCOMPARE(padded.size(), QSize(24, 24));
        QCOMPARE(paintedArea(padded), QRect(4, 4, 16, 16));
        QCOMPARE(Utilities::scalePixmapToHeight(filled(16, 16), 24, false).size(), QSize(16, 16));
        // Only the height is limited. At 24 it already fits, so the width of 40 stays and no
        // canvas is added.
        QCOMPARE(Utilities::scalePixmapToHeight(filled(40, 24), 24, true).size(), QSize(40, 24));
        // 48 is halved to 24, and the width follows from 20 to 10 to keep the proportions.
        QCOMPARE(Utilities::scalePixmapToHeight(filled(20, 48), 24, false).size(), QSize(10, 24));
        // Narrower than tall after scaling: centred on a square canvas.
        QCOMPARE(paintedArea(Utilities::scalePixmapToHeight(filled(20, 48), 24, true)), QRect(7, 0, 10, 24));
    }

    void scalePixmap()
    {
        // The larger ratio decides: 100 to 20 is a fifth, so 50 becomes 10. The canvas is 20 high,
        // which leaves (20 - 10) / 2 = 5 empty rows above and below.
        const QPixmap padded = Utilities::scalePixmap(filled(100, 50), 20, 20, true);
        QCOMPARE(padded.size(), QSize(20, 20));
        QCOMPARE(paintedArea(padded), QRect(0, 5, 20, 10));
        QCOMPARE(Utilities::scalePixmap(filled(100, 50), 20, 20, false).size(), QSize(20, 10));
        // A pixmap smaller than the limits keeps its size.
        QCOMPARE(Utilities::scalePixmap(filled(8, 8), 20, 20, false).size(), QSize(8, 8));
    }

    void resizeEventsReachPendingChildrenOnly()
    {
        ResizeCounter top;
        auto* pending = new ResizeCounter(&top);
        auto* settled = new ResizeCounter(&top);
        auto* grandchild = new ResizeCounter(settled);
        auto* window = new ResizeCounter(&top);
        // Gives this child a window of its own although it still has a parent, so it must be
        // passed over despite its pending mark.
        window->setWindowFlags(Qt::Window);
        // The marks are set by hand so that the outcome does not rest on what creating the widgets
        // left behind.
        settled->setAttribute(Qt::WA_PendingResizeEvent, false);
        grandchild->setAttribute(Qt::WA_PendingResizeEvent, true);
        pending->setAttribute(Qt::WA_PendingResizeEvent, true);
        window->setAttribute(Qt::WA_PendingResizeEvent, true);

        Utilities::sendResizeEvents(&top, true);
        QCOMPARE(top.resizes, 1);
        QCOMPARE(pending->resizes, 1);
        QCOMPARE(settled->resizes, 0);
        // The grandchild is marked as pending, but its parent is not, and the walk does not go
        // below a settled widget.
        QCOMPARE(grandchild->resizes, 0);
        QCOMPARE(window->resizes, 0);
    }

    void widgetInFolder()
    {
        QWidget window;
        // Created without a parent; adding it to the layout makes it a child of window, which then
        // deletes it. The page passes to the folder in the same way through addTab.
        auto* folder = new WTabWidget;
        auto* page = new QWidget;
        auto* field = new QLabel(page);
        folder->addTab(page, QStringLiteral("p"));
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(folder);
        auto* outside = new QLabel(&window);

        QVERIFY(!Utilities::isWidgetInFolder(nullptr));
        QVERIFY(!Utilities::isWidgetInFolder(&window));
        // A folder counts as being inside itself, so the search starts at the widget and not at
        // its parent.
        QVERIFY(Utilities::isWidgetInFolder(folder));
        QVERIFY(Utilities::isWidgetInFolder(field));
        QVERIFY(!Utilities::isWidgetInFolder(outside));

        // A folder that is itself the window is not tested.
        WTabWidget topFolder;
        QLabel inTopFolder(&topFolder);
        QVERIFY(!Utilities::isWidgetInFolder(&inTopFolder));
    }

    void templateButtons()
    {
        Utilities::initStaticCheckBoxes();
        Utilities::initStaticRadioButtons();
        // The first argument is the state, with the values of Qt::CheckState for 0 and 2, and the
        // second chooses the variant for a hovering mouse.
        QCOMPARE(Utilities::getStaticCheckBox(0, false)->objectName(), QStringLiteral("_static_CHECKBOX_UNCHECKED"));
        QCOMPARE(Utilities::getStaticCheckBox(2, true)->objectName(), QStringLiteral("_static_CHECKBOX_CHECKED_MOUSEOVER"));
        // Any state other than 0 and 2, negative ones included, gives the partially checked box,
        // so no number leads to a null pointer here.
        for (int partial : {1, 5, -1})
            QCOMPARE(Utilities::getStaticCheckBox(partial, false)->objectName(),
                     QStringLiteral("_static_CHECKBOX_PARTIALLYCHECKED"));
        QCOMPARE(Utilities::getStaticCheckBox(2, false)->checkState(), Qt::Checked);
        QCOMPARE(Utilities::getStaticCheckBox(1, true)->checkState(), Qt::PartiallyChecked);
        // Styles draw the hover look from this attribute, so the template carries it without a
        // real mouse over it.
        QVERIFY(Utilities::getStaticCheckBox(0, true)->testAttribute(Qt::WA_UnderMouse));
        QVERIFY(!Utilities::getStaticCheckBox(0, false)->testAttribute(Qt::WA_UnderMouse));
        // The same object is returned each time. A caller that changed it would change it for all
        // the others.
        QCOMPARE(Utilities::getStaticCheckBox(2, false), Utilities::getStaticCheckBox(2, false));

        QCOMPARE(Utilities::getStaticRadioButton(1, false)->objectName(), QStringLiteral("_static_RADIO_CHECKED"));
        QCOMPARE(Utilities::getStaticRadioButton(0, true)->objectName(), QStringLiteral("_static_RADIO_UNCHECKED_MOUSEOVER"));
        // Radio buttons have no partial state, so a number other than 0, here 7, means checked.
        QVERIFY(Utilities::getStaticRadioButton(7, true)->isChecked());
        QVERIFY(!Utilities::getStaticRadioButton(0, false)->isChecked());
        QVERIFY(!Utilities::getStaticCheckBox(2, false)->isVisible());
    }

    // Widgets alive when QApplication goes crash the exit: a child process
    // that never runs an event loop reports when its hidden line edit goes.
    void lineEditTemplateGoesBeforeTheApplication()
    {
        QLineEdit* lineEdit = Utilities::getStaticLineEdit();
        QCOMPARE(lineEdit->objectName(), QStringLiteral("_static_LINEEDIT"));
        QCOMPARE(Utilities::getStaticLineEdit(), lineEdit);
        QVERIFY(!lineEdit->isVisible());

        QProcess child;
        // Starts this same program with only the probe class selected, so the child creates the
        // template and then shuts down.
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("-only"), QStringLiteral("LineEditTemplateProbe")});
        QVERIFY(child.waitForFinished(60000));
        QByteArray const err = child.readAllStandardError();
        // A crash during shutdown would show here as CrashExit, even if the message had already
        // been printed.
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        // The text proves that the line edit was deleted while the application object still
        // existed. On failure the child's whole error output is shown.
        QVERIFY2(err.contains("line edit deleted, application alive"), err.constData());
    }

    void defaultIcon()
    {
        const QIcon& icon = Branding::getDefaultIcon();
        // Comparing addresses shows that one shared icon is returned, not a new one for each call.
        QCOMPARE(&icon, &Branding::getDefaultIcon());
        const QList<QSize> sizes = icon.availableSizes();
        for (int s : {16, 24, 32, 48, 64, 128, 512})
            QVERIFY2(sizes.contains(QSize(s, s)), qPrintable(QString::number(s)));
        QCOMPARE(icon.pixmap(QSize(32, 32)).size(), QSize(32, 32));
    }

    void styleHelpers()
    {
        // QWidget::setStyle does not take ownership, so the style is held here. It is declared
        // before the label and thus destroyed after it, which keeps the label's style pointer
        // valid to the end.
        std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
        QVERIFY(fusion);

        QLabel label;
        Utilities::setWidgetStyle(&label, fusion.get());
        QCOMPARE(label.style(), fusion.get());
        QVERIFY(Utilities::getDefaultIconHeight(&label) >= label.fontMetrics().height());
    }
};

ZEL_TEST(TestWidgetHelpers);

// The child of lineEditTemplateGoesBeforeTheApplication: makes the template
// and reports its end.
class LineEditTemplateProbe : public QObject {
    Q_OBJECT
private slots:
    void makeTemplate()
    {
        // The line edit is deleted only at shutdown, long after this slot has returned, so the
        // lambda captures nothing and has no receiver object. It writes with fprintf, which works
        // without an application, and a null instance() tells that the application went first.
        QObject::connect(Utilities::getStaticLineEdit(), &QObject::destroyed, [] {
            std::fprintf(stderr, "line edit deleted, application %s\n", QCoreApplication::instance() ? "alive" : "gone");
        });
    }
};

ZEL_TEST(LineEditTemplateProbe);

} // namespace widgethelpers

#include "tst_widgethelpers.moc"
