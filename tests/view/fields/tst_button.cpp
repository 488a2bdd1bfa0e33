#include "controller/session/controllerui.h"
#include "exe-monitor/foundation/connectionsettings.h"
#include "exe-monitor/foundation/utilities.h"
#include "tests/common/testrunner.h"
#include "tests/view/formfixture.h"
#include "tests/view/widget/rightclick.h"
#include "view/fields/nbutton.h"
#include "view/widget/wbuttonlink.h"
#include "view/widget/wcommandlinkbutton.h"
#include "view/widget/wpushbutton.h"
#include "view/windows/compatwgrid.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QPixmapCache>
#include <QTemporaryDir>
#include <QTest>

namespace button {

// One Button (id 4) on the grid of form "f" in window "w"; the styles are
// rows of styleList. Pictures are looked for in a private images folder.
struct ButtonProgram {
    explicit ButtonProgram(QString const& attributes, QList<QStringList> const& styles = {})
        : program(prepare(attributes), QString(), styles.isEmpty() ? QString() : styleList(styles))
    {
    }
    QString prepare(QString const& attributes)
    {
        ConnectionSettings::setImagesPath(images.path());
        ConnectionSettings::setDefaultImagesPath(images.path());
        QPixmapCache::clear();
        // The actions the buttons name, so that the buttons are enabled.
        QString actions;
        int id = 91;
        for (char const* name : {"ok", "go", "help", "open"})
            actions += QStringLiteral("{Action %1 {{name \"%2\"}{active \"1\"}{defaultView \"no\"}} {}}").arg(id++).arg(name);
        return QStringLiteral("{Form 2 {{name \"f\"}} {{Grid 3 {} {{Button 4 {%1} {}}}}}}"
                              "{Dialog 90 {{active \"1\"}} {%2}}").arg(attributes, actions);
    }

    NButton* node() const { return program.as<NButton>(4); }
    QWidget* widget() const { return node() ? node()->getMainWidget() : nullptr; }
    template <class T>
    T* widgetAs() const { return qobject_cast<T*>(widget()); }
    bool update(QString const& attributes)
    {
        bool const ok = program.session.parse(QStringLiteral("{un 4 {%1}}").arg(attributes));
        program.session.view.updateGraphicalView();
        return ok;
    }
    // Switches the Action that the button names (ok, go, help or open).
    bool setActionActive(QString const& name, bool on)
    {
        int const id = 91 + QStringList({"ok", "go", "help", "open"}).indexOf(name);
        bool const ok = program.session.parse(
            QStringLiteral("{un %1 {{active \"%2\"}}}").arg(id).arg(on ? QLatin1Char('1') : QLatin1Char('0')));
        program.session.view.updateGraphicalView();
        return ok;
    }
    QString sent()
    {
        program.session.view.getControllerUI()->flush();
        return program.session.connection.m_sent.join(QLatin1Char('\n'));
    }

    QTemporaryDir images;
    FormProgram program;
};

void writePng(QString const& path, QSize const& size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::darkGreen);
    QVERIFY(image.save(path, "PNG"));
}

void writeSvg(QString const& path, QSize const& size)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\">"
                              "<rect width=\"%1\" height=\"%2\" fill=\"blue\"/></svg>")
                   .arg(size.width())
                   .arg(size.height())
                   .toUtf8());
}

// Button nodes with their real widgets, in a parsed program.
class TestButton : public QObject {
    Q_OBJECT
private slots:
    // The style's buttonType chooses the widget once, case-sensitively; the
    // widget's name follows the window, the action and the tag.
    void strategyAndName_data()
    {
        QTest::addColumn<QString>("buttonType");
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<QString>("widgetClass");
        QTest::addColumn<QString>("objectName");
        QTest::newRow("no style") << QString() << "{name \"ok\"}" << "WPushButton" << "w_Button_ok";
        QTest::newRow("unknown type") << "toolButton" << "{name \"ok\"}" << "WPushButton" << "w_Button_ok";
        QTest::newRow("link") << "link" << "{name \"help\"}" << "WButtonLink" << "w_Button_help";
        QTest::newRow("Link in capitals") << "Link" << "{name \"help\"}" << "WPushButton" << "w_Button_help";
        QTest::newRow("command link") << "commandLink" << "{name \"go\"}" << "WCommandLinkButton" << "w_Button_go";
        QTest::newRow("tag with blanks") << QString() << "{name \"ok\"}{tag \"save all now\"}" << "WPushButton"
                                         << "w_Button_ok_tag_save_all_now";
    }
    void strategyAndName()
    {
        QFETCH(QString, buttonType);
        QFETCH(QString, attributes);
        QFETCH(QString, widgetClass);
        QFETCH(QString, objectName);
        ButtonProgram b(attributes, buttonType.isNull() ? QList<QStringList>()
                                                        : QList<QStringList>{{"Button", "buttonType", buttonType}});
        QVERIFY(b.widget());
        QCOMPARE(QString::fromLatin1(b.widget()->metaObject()->className()), widgetClass);
        QCOMPARE(b.widget()->objectName(), objectName);
        QCOMPARE(b.widget()->focusPolicy(), Qt::NoFocus);
        QCOMPARE(b.program.session.view.getIdByQWidget(b.widget()), 4);
    }

    // In a character-cell window a fixed button is as wide as its cells
    // plus 10 pixels and at least a row high; a narrow one loses 10 pixels
    // of height. The widths come from the node through its host.
    void fixedSizeInACharacterCellWindow_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 20;
        QTest::newRow("narrow") << 1;
    }
    void fixedSizeInACharacterCellWindow()
    {
        QFETCH(int, width);
        QTemporaryDir images;
        ConnectionSettings::setImagesPath(images.path());
        FormProgram p(QStringLiteral("{Form 2 {{name \"f\"}} {{Screen 3 {} {{Button 4 {{name \"ok\"}{text \"OK\"}"
                                     "{sizePolicy \"fixed\"}{width \"%1\"}} {}}}}}}")
                          .arg(width),
                      QStringLiteral("{uiMode \"traditional\"}"));
        auto* button = qobject_cast<WPushButton*>(p.node(4)->getMainWidget());
        QVERIFY(button);
        auto* cells = qobject_cast<CompatWGrid*>(p.node(4)->getParentGrid());
        QVERIFY(cells);
        int const cellWidth = p.node(4)->getPixelWidth(button->fontMetrics(), width) + 10;
        QSize const hint = button->sizeHint();
        int const rowHeight = int(cells->getCellHeight());
        if (cellWidth > 40) {
            QCOMPARE(hint.width(), qMax(cellWidth, 50));
            QVERIFY(hint.height() >= rowHeight);
        } else {
            QCOMPARE(hint.width(), cellWidth);
            QVERIFY(hint.height() >= rowHeight - 10);
            QVERIFY(hint.height() < qMax(rowHeight, button->QPushButton::sizeHint().height()));
        }
    }

    // Text, comment and accessibility as each kind shows them; a later text
    // comes through an update.
    void textsAndTips()
    {
        {
            ButtonProgram b("{name \"ok\"}{text \"Save\"}{comment \"Stores the row\"}");
            auto* button = b.widgetAs<WPushButton>();
            QVERIFY(button);
            QCOMPARE(button->text(), QStringLiteral("Save"));
            QCOMPARE(button->toolTip(), QStringLiteral("Stores the row"));
            QCOMPARE(button->accessibleDescription(), QStringLiteral("Stores the row"));
            QVERIFY(b.update("{text \"Save all\"}"));
            QCOMPARE(button->text(), QStringLiteral("Save all"));
            // The update cycle hands the button its action's state, which
            // names it again.
            QCOMPARE(button->accessibleName(), QStringLiteral("ok"));
        }
        {
            ButtonProgram b("{name \"go\"}{text \"Go on\"}{comment \"to the next step\"}",
                            {{"Button", "buttonType", "commandLink"}});
            auto* button = b.widgetAs<WCommandLinkButton>();
            QVERIFY(button);
            QCOMPARE(button->text(), QStringLiteral("Go on"));
            QCOMPARE(button->description(), QStringLiteral("to the next step"));
            QCOMPARE(button->toolTip(), QStringLiteral("to the next step"));
        }
        {
            ButtonProgram b("{name \"help\"}{text \"More <b>help</b>\"}", {{"Button", "buttonType", "link"}});
            auto* link = b.widgetAs<WButtonLink>();
            QVERIFY(link);
            QCOMPARE(link->text(), QStringLiteral("<a href=\"internal\">More <b>help</b></a>"));
        }
    }

    // The accessible name falls back to the description, and both to a
    // blank, so that a screen reader never reads an empty button.
    void accessibleProperties_data()
    {
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::newRow("text and comment") << "{text \"Save\"}{comment \"Stores\"}" << "Save" << "Stores";
        QTest::newRow("comment only") << "{comment \"Stores\"}" << "Stores" << "Stores";
        QTest::newRow("neither") << QString() << " " << " ";
    }
    void accessibleProperties()
    {
        QFETCH(QString, attributes);
        QFETCH(QString, name);
        QFETCH(QString, description);
        ButtonProgram b(attributes);
        QVERIFY(b.node());
        b.node()->setAccessibleProperties();
        QCOMPARE(b.widget()->accessibleName(), name);
        QCOMPARE(b.widget()->accessibleDescription(), description);
    }

    // The state of the button's action ("_Active") enables the button, and
    // outlasts the button's own "active"; a link keeps its widget enabled
    // and shows its text without the anchor.
    void activeState()
    {
        {
            ButtonProgram b("{name \"ok\"}{text \"OK\"}");
            QVERIFY(b.widget()->isEnabled());
            QVERIFY(b.setActionActive("ok", false));
            QVERIFY(!b.widget()->isEnabled());
            QVERIFY(b.setActionActive("ok", true));
            QVERIFY(b.widget()->isEnabled());
            QVERIFY(b.update("{active \"0\"}"));
            QVERIFY(b.widget()->isEnabled());
        }
        {
            ButtonProgram b("{name \"help\"}{text \"Help\"}", {{"Button", "buttonType", "link"}});
            auto* link = b.widgetAs<WButtonLink>();
            QVERIFY(b.setActionActive("help", false));
            QVERIFY(link->isEnabled());
            QVERIFY(!link->isLinkEnabled());
            QCOMPARE(link->text(), QStringLiteral("Help"));
            QVERIFY(b.setActionActive("help", true));
            QCOMPARE(link->text(), QStringLiteral("<a href=\"internal\">Help</a>"));
        }
    }

    // The alignment style sheet of the push button survives a style update.
    void styleUpdateKeepsTheStyleSheet()
    {
        ButtonProgram b("{name \"ok\"}{text \"OK\"}");
        QWidget* button = b.widget();
        button->setStyleSheet(QStringLiteral("QPushButton{text-align:left;}"));
        b.node()->updateStyle(nullptr);
        QCOMPARE(button->styleSheet(), QStringLiteral("QPushButton{text-align:left;}"));
    }

    // "border" "none" makes the push button flat.
    void borderStyle()
    {
        ButtonProgram b("{name \"ok\"}", {{"Button", "border", "none"}});
        auto* button = b.widgetAs<WPushButton>();
        QVERIFY(button);
        QVERIFY(button->isFlat());
    }

    // Pictures by name: a PNG or SVG of the images folder, scaled by the
    // style's scaleIcon; a missing one shows the failure dots.
    void pictures_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("image");
        QTest::addColumn<QString>("scaleIcon");
        QTest::addColumn<QSize>("iconSize");
        QTest::newRow("png as it is") << "open.png" << "open" << QString() << QSize(30, 20);
        QTest::newRow("png, scaleIcon no") << "open.png" << "open.png" << "no" << QSize(30, 20);
        QTest::newRow("png, scaleIcon 0") << "open.png" << "open.png" << "0" << QSize(30, 20);
        QTest::newRow("png into 24 pixels") << "open.png" << "open.png" << "24px" << QSize(24, 24);
        QTest::newRow("svg as it is") << "open.svg" << "open.svg" << QString() << QSize(40, 10);
        QTest::newRow("svg into 20 pixels") << "open.svg" << "open.svg" << "20" << QSize(20, 5);
        QTest::newRow("missing: the dots") << QString() << "gone.png" << QString() << QSize(12, 10);
    }
    void pictures()
    {
        QFETCH(QString, file);
        QFETCH(QString, image);
        QFETCH(QString, scaleIcon);
        QFETCH(QSize, iconSize);
        QTemporaryDir folder;
        ConnectionSettings::setImagesPath(folder.path());
        if (file.endsWith(QLatin1String(".png")))
            writePng(folder.filePath(file), QSize(30, 20));
        else if (file.endsWith(QLatin1String(".svg")))
            writeSvg(folder.filePath(file), QSize(40, 10));
        QList<QStringList> styles;
        if (!scaleIcon.isNull())
            styles.append({"Button", "scaleIcon", scaleIcon});
        ButtonProgram b(QStringLiteral("{name \"open\"}{text \"Open\"}{image \"%1\"}").arg(image), styles);
        ConnectionSettings::setImagesPath(folder.path());
        auto* button = b.widgetAs<WPushButton>();
        QVERIFY(button);
        QVERIFY(b.update(QStringLiteral("{image \"%1\"}").arg(image)));
        QTRY_VERIFY(!button->icon().isNull());
        QCOMPARE(button->iconSize(), iconSize);
        QCOMPARE(button->icon().availableSizes().value(0), iconSize);
        QCOMPARE(button->imageName().isEmpty(), false);
    }

    // scaleIcon "yes" scales the picture to the default icon height.
    void pictureToTheIconHeight()
    {
        QTemporaryDir folder;
        writePng(folder.filePath("tall.png"), QSize(20, 80));
        ButtonProgram b("{name \"t\"}", {{"Button", "scaleIcon", "yes"}});
        ConnectionSettings::setImagesPath(folder.path());
        QVERIFY(b.update("{image \"tall.png\"}"));
        auto* button = b.widgetAs<WPushButton>();
        QTRY_VERIFY(!button->icon().isNull());
        QCOMPARE(button->iconSize().height(), Utilities::getDefaultIconHeight(button));
    }

    // Buttons naming one SVG file share its drawing until the file changes.
    void changedSvgIsDrawnAgain()
    {
        QTemporaryDir folder;
        QString const path = folder.filePath("mark.svg");
        writeSvg(path, QSize(40, 10));
        ButtonProgram b("{name \"m\"}");
        ConnectionSettings::setImagesPath(folder.path());
        QVERIFY(b.update("{image \"mark.svg\"}"));
        auto* button = b.widgetAs<WPushButton>();
        QTRY_COMPARE(button->iconSize(), QSize(40, 10));
        writeSvg(path, QSize(16, 16));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
        file.close();
        QVERIFY(b.update("{image \"\"}"));
        QVERIFY(b.update("{image \"mark.svg\"}"));
        QTRY_COMPARE(button->iconSize(), QSize(16, 16));
    }

    // A link shows no picture.
    void linkShowsNoPicture()
    {
        QTemporaryDir folder;
        writePng(folder.filePath("open.png"), QSize(30, 20));
        ButtonProgram b("{name \"help\"}{text \"Help\"}", {{"Button", "buttonType", "link"}});
        ConnectionSettings::setImagesPath(folder.path());
        QVERIFY(b.update("{image \"open.png\"}"));
        QTRY_VERIFY(!b.node()->flags().pixmapRequested);
        auto* link = b.widgetAs<WButtonLink>();
        QVERIFY(link->pixmap() == nullptr || link->pixmap()->isNull());
        QCOMPARE(link->text(), QStringLiteral("<a href=\"internal\">Help</a>"));
    }

    // A click performs the action the button names.
    void clickRecordsTheButton()
    {
        for (QString const& type : {QString(), QStringLiteral("link")}) {
            ButtonProgram b("{name \"ok\"}{text \"OK\"}",
                            type.isNull() ? QList<QStringList>() : QList<QStringList>{{"Button", "buttonType", type}});
            if (auto* button = b.widgetAs<QPushButton>())
                button->click();
            else
                b.widgetAs<WButtonLink>()->activated(QStringLiteral("internal"));
            QCOMPARE(b.sent(), QStringLiteral("{ActionEvent 0{{idRef \"91\"}{fieldIdRef \"4\"}}{}}"));
        }
    }

    // A right click on the button or the link offers the View's active
    // actions that have a text; an inactive one is left out.
    void contextMenuOffersTheActions()
    {
        for (QString const& type : {QString(), QStringLiteral("link")}) {
            ButtonProgram b("{name \"ok\"}{text \"OK\"}",
                            type.isNull() ? QList<QStringList>() : QList<QStringList>{{"Button", "buttonType", type}});
            QVERIFY(b.program.session.parse(QStringLiteral("{un 92 {{text \"Go on\"}}}{un 93 {{text \"Help\"}}}"
                                                           "{un 93 {{active \"0\"}}}")));
            b.program.session.view.updateGraphicalView();
            QStringList const shown = rightClick(b.widget(), Qt::NoModifier);
            QVERIFY2(shown.contains(QStringLiteral("Go on")), qPrintable(type + ": " + shown.join(QLatin1Char('|'))));
            QVERIFY2(!shown.contains(QStringLiteral("Help")), qPrintable(type + ": " + shown.join(QLatin1Char('|'))));
        }
    }

    // The button presses itself on Return, Enter and Space without
    // modifiers; every other key is left to the accelerators.
    void localAccelerators_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("handled");
        QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier) << true;
        QTest::newRow("Enter") << int(Qt::Key_Enter) << int(Qt::NoModifier) << true;
        QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier) << true;
        QTest::newRow("Shift+Return") << int(Qt::Key_Return) << int(Qt::ShiftModifier) << false;
        QTest::newRow("Shift+Space") << int(Qt::Key_Space) << int(Qt::ShiftModifier) << false;
        QTest::newRow("F1") << int(Qt::Key_F1) << int(Qt::NoModifier) << false;
    }
    void localAccelerators()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, handled);
        ButtonProgram b("{name \"ok\"}");
        QKeyEvent event(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(b.node()->handleLocalAccelerators(&event), handled);
    }

    // The runtime's focus makes the push button its form's current default
    // button; leaving it, or the button going, ends that.
    void focusAndDefaultButton()
    {
        ButtonProgram b("{name \"ok\"}{text \"OK\"}");
        auto* button = b.widgetAs<QPushButton>();
        QVERIFY(!button->isDefault());
        b.node()->setFocus();
        QVERIFY(button->isDefault());
        b.node()->focusOut();
        QVERIFY(!button->isDefault());
        b.node()->setFocus();
        QVERIFY(b.program.session.parse(QStringLiteral("{rn 4}")));
        QVERIFY(!b.program.node(4));
    }

    // The button's own state picks the style: inactive once disabled.
    void styleState()
    {
        ButtonProgram b("{name \"ok\"}", {{"Button", "border", "yes"}, {"Button:inactive", "border", "no"}});
        int state = -1;
        QCOMPARE(b.node()->getStyleProperty(SA_border, &state), QStringLiteral("yes"));
        QVERIFY(b.setActionActive("ok", false));
        state = -1;
        QCOMPARE(b.node()->getStyleProperty(SA_border, &state), QStringLiteral("no"));
        QVERIFY(b.widgetAs<QPushButton>()->isFlat());
    }
};

ZEL_TEST(TestButton);

} // namespace button

#include "tst_button.moc"
