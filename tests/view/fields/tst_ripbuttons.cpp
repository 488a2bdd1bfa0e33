#include "controller/session/pendinginput.h"
#include "tests/common/testrunner.h"
#include "tests/support/pngfixtures.h"
#include "tests/view/choicefixture.h"
#include "view/fields/fripfieldbmp.h"
#include "view/widget/wpushbutton.h"
#include "view/widget/wtoolbutton.h"

#include <QFile>
#include <QPixmapCache>
#include <QTemporaryDir>
#include <QTest>

// The Rip button fields of traditional screens: RipBUTTON's label and
// enabled state, the pictures of RipBMP and RipFIELD_BMP and the key that
// RipFIELD_BMP sends.

namespace ripbuttons {

// A folder of pictures, named by absolute path.
struct PictureFolder {
    QTemporaryDir dir;
    QString add(QString const& name, int width, int height)
    {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly))
            return QString();
        file.write(PngFixtures::small(width, height));
        return file.fileName();
    }
};

WPushButton* pushButton(ChoiceForm const& form)
{
    return qobject_cast<WPushButton*>(form.widget());
}

WToolButton* toolButton(ChoiceForm const& form)
{
    return form.widget() ? form.widget()->findChild<WToolButton*>() : nullptr;
}

QLineEdit* lineEdit(ChoiceForm const& form)
{
    return form.widget() ? form.widget()->findChild<QLineEdit*>() : nullptr;
}

// The runtime changes field 4.
QString update(QString const& attributes)
{
    return QStringLiteral("{un 4 {%1}}").arg(attributes);
}

QString keyEvent(QString const& key)
{
    return QStringLiteral("{KeyEvent 0{{keyName \"%1\"}}{}}").arg(key);
}

class TestRipButtons : public QObject {
    Q_OBJECT
private slots:
    // The label follows the value, else "config" ("dummy" for an empty
    // one); "!" and "*" only enable and disable, any other value enables.
    void buttonLabel_data()
    {
        QTest::addColumn<QString>("config");
        QTest::addColumn<QStringList>("updates");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("empty config") << "" << QStringList() << "dummy" << true;
        QTest::newRow("config until a value") << "Save all" << QStringList() << "Save all" << true;
        QTest::newRow("a value replaces it") << "save" << QStringList{"{value \"Store\"}"} << "Store" << true;
        QTest::newRow("an empty value shows config") << "save" << QStringList{"{value \"Store\"}", "{value \"\"}"}
                                                     << "save" << true;
        QTest::newRow("empty value and config") << "" << QStringList{"{value \"x\"}", "{value \"\"}"} << "" << true;
        QTest::newRow("* disables, keeps the label") << "save" << QStringList{"{value \"Store\"}", "{value \"*\"}"}
                                                     << "Store" << false;
        QTest::newRow("! enables again") << "save" << QStringList{"{value \"*\"}", "{value \"!\"}"} << "save" << true;
        QTest::newRow("a value enables") << "save" << QStringList{"{value \"*\"}", "{value \"Go\"}"} << "Go" << true;
        QTest::newRow("inactive") << "save" << QStringList{"{active \"0\"}"} << "save" << false;
    }
    void buttonLabel()
    {
        QFETCH(QString, config);
        QFETCH(QStringList, updates);
        QFETCH(QString, text);
        QFETCH(bool, enabled);
        ChoiceForm form(QStringLiteral("{RipBUTTON 5 {{config \"%1\"}} {}}").arg(config));
        WPushButton* button = pushButton(form);
        QVERIFY(button);
        for (QString const& attributes : updates)
            QVERIFY(form.send(update(attributes)));
        QCOMPARE(button->text(), text);
        QCOMPARE(button->isEnabled(), enabled);
        QCOMPARE(button->focusPolicy(), Qt::NoFocus);
        // Nothing of it is sent to the runtime, and a click sends nothing
        // either.
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(form.sent(), QStringList());
    }

    // A config change relabels the button at once; an empty one is "dummy".
    void buttonConfigChanges()
    {
        ChoiceForm form(QStringLiteral("{RipBUTTON 5 {{config \"save\"}} {}}"));
        QVERIFY(pushButton(form));
        QVERIFY(form.send(QStringLiteral("{un 5 {{config \"Keep\"}}}")));
        QCOMPARE(pushButton(form)->text(), QStringLiteral("Keep"));
        QVERIFY(form.send(QStringLiteral("{un 5 {{config \"\"}}}")));
        QCOMPARE(pushButton(form)->text(), QStringLiteral("dummy"));
    }

    // The holder of a RipBUTTON counts as active before the runtime says
    // so; the holders of the other kinds start inactive.
    void holderOfAButtonStartsActive_data()
    {
        QTest::addColumn<QString>("decoration");
        QTest::addColumn<QString>("active");
        QTest::addColumn<QByteArray>("adapterClass");
        QTest::newRow("RipBUTTON") << "{RipBUTTON 5 {{config \"ok\"}} {}}" << "1" << QByteArray("FWidget");
        QTest::newRow("RipBMP") << "{RipBMP 5 {{config \"x\"}} {}}" << "0" << QByteArray("FRipBMP");
        QTest::newRow("RipFIELD_BMP") << "{RipFIELD_BMP 5 {{config \"F5\"}} {}}" << "0" << QByteArray("FWidget");
    }
    void holderOfAButtonStartsActive()
    {
        QFETCH(QString, decoration);
        QFETCH(QString, active);
        QFETCH(QByteArray, adapterClass);
        FormProgram program(QStringLiteral("{Form 2 {{name \"f\"}} {{Grid 3 {} {{FormField 4 {{colName \"a\"}} {%1}}}}}}")
                                .arg(decoration));
        QVERIFY(program.ok);
        auto* holder = program.as<NFormField>(4);
        QVERIFY(holder && holder->getFWidget());
        QCOMPARE(holder->getAttribute(NAttr::Active), active);
        QCOMPARE(QByteArray(holder->getFWidget()->metaObject()->className()), adapterClass);
    }

    // RipBMP shows word 1 of "config" until a value names another picture;
    // "!" and "*" keep the picture and only enable and disable.
    void bmpPictures()
    {
        PictureFolder folder;
        QString const red = folder.add(QStringLiteral("red.png"), 7, 5);
        QString const blue = folder.add(QStringLiteral("blue.png"), 3, 4);
        ChoiceForm form(QStringLiteral("{RipBMP 5 {{config \"%1 Open\"}} {}}").arg(red));
        WPushButton* button = pushButton(form);
        QVERIFY(button);
        QVERIFY(button->isFlat());
        QCOMPARE(button->focusPolicy(), Qt::NoFocus);
        QCOMPARE(button->imageName(), red);
        QTRY_COMPARE(button->iconSize(), QSize(7, 5));
        QVERIFY(!button->icon().isNull());

        QVERIFY(form.send(update(QStringLiteral("{value \"%1\"}").arg(blue))));
        QCOMPARE(button->imageName(), blue);
        QTRY_COMPARE(button->iconSize(), QSize(3, 4));

        QVERIFY(form.send(update(QStringLiteral("{value \"*\"}"))));
        QVERIFY(!button->isEnabled());
        QCOMPARE(button->imageName(), blue);
        QVERIFY(form.send(update(QStringLiteral("{value \"!\"}"))));
        QVERIFY(button->isEnabled());
        QCOMPARE(button->imageName(), blue);
        QCOMPARE(button->iconSize(), QSize(3, 4));

        QVERIFY(form.send(update(QStringLiteral("{active \"0\"}"))));
        QVERIFY(!button->isEnabled());
        // Another value enables it and shows its picture; an empty one names
        // none, and the image service shows its "nothing" picture.
        QVERIFY(form.send(update(QStringLiteral("{value \"%1\"}").arg(red))));
        QVERIFY(button->isEnabled());
        QTRY_COMPARE(button->iconSize(), QSize(7, 5));
        QVERIFY(form.send(update(QStringLiteral("{value \"\"}"))));
        QTRY_COMPARE(button->iconSize(), QSize(12, 10));
        QCOMPARE(button->imageName(), QString());
        // A click performs the action: nothing goes to the runtime.
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(form.sent(), QStringList());
    }

    // Test automation reads a RipBMP's image name without a leading
    // "file:", whether "config" or the value named the picture.
    void bmpImageNameWithoutFilePrefix_data()
    {
        QTest::addColumn<QString>("config");
        QTest::addColumn<QString>("value");
        QTest::newRow("config") << "file:%1 Open" << QString();
        QTest::newRow("value") << "x Open" << "file:%1";
    }
    void bmpImageNameWithoutFilePrefix()
    {
        QFETCH(QString, config);
        QFETCH(QString, value);
        PictureFolder folder;
        QString const red = folder.add(QStringLiteral("red.png"), 7, 5);
        ChoiceForm form(QStringLiteral("{RipBMP 5 {{config \"%1\"}} {}}").arg(config.arg(red)));
        WPushButton* button = pushButton(form);
        QVERIFY(button);
        if (!value.isNull())
            QVERIFY(form.send(update(QStringLiteral("{value \"%1\"}").arg(value.arg(red)))));
        QCOMPARE(button->property("imageName").toString(), red);
    }

    // RipBMP's pictures are cached only when the holder's style says yes;
    // RipFIELD_BMP's unless it says no.
    void pictureCache_data()
    {
        QTest::addColumn<QString>("decoration");
        QTest::addColumn<QString>("imageCache");
        QTest::addColumn<bool>("cached");
        QString const bmp = QStringLiteral("{RipBMP 5 {{config \"%1 act\"}} {}}");
        QString const field = QStringLiteral("{RipFIELD_BMP 5 {{config \"%1 F5\"}} {}}");
        QTest::newRow("RipBMP, unset") << bmp << "" << false;
        QTest::newRow("RipBMP, yes") << bmp << "yes" << true;
        QTest::newRow("RipBMP, no") << bmp << "no" << false;
        QTest::newRow("RipFIELD_BMP, unset") << field << "" << true;
        QTest::newRow("RipFIELD_BMP, yes") << field << "1" << true;
        QTest::newRow("RipFIELD_BMP, none") << field << "none" << false;
    }
    void pictureCache()
    {
        QFETCH(QString, decoration);
        QFETCH(QString, imageCache);
        QFETCH(bool, cached);
        QPixmapCache::clear();
        PictureFolder folder;
        QString const red = folder.add(QStringLiteral("red.png"), 7, 5);
        QString const styles = imageCache.isEmpty()
            ? QString()
            : styleList({{QStringLiteral("*"), QStringLiteral("imageCache"), imageCache}});
        ChoiceForm form(decoration.arg(red), QString(), true, 4, styles);
        QVERIFY(form.widget());
        QPixmap found;
        QTRY_VERIFY(!form.widget()->findChildren<QAbstractButton*>().isEmpty()
                    || qobject_cast<QAbstractButton*>(form.widget()));
        QAbstractButton* button = qobject_cast<QAbstractButton*>(form.widget());
        if (!button)
            button = form.widget()->findChild<QAbstractButton*>();
        QTRY_COMPARE(button->iconSize(), QSize(7, 5));
        QCOMPARE(QPixmapCache::find(red, &found), cached);
    }

    // RipFIELD_BMP: word 1 of "config" is a picture only when the text has
    // a blank; the key is word 2, or word 1 when word 2 is empty or missing.
    void fieldKeys_data()
    {
        QTest::addColumn<QString>("config");
        QTest::addColumn<QString>("key");
        QTest::newRow("picture and key") << "zoom F5" << "F5";
        QTest::newRow("key alone") << "F7" << "F7";
        QTest::newRow("empty word 2") << "zoom  F5" << "zoom";
        QTest::newRow("trailing blank") << "F8 " << "F8";
        QTest::newRow("empty") << "" << "";
    }
    void fieldKeys()
    {
        QFETCH(QString, config);
        QFETCH(QString, key);
        QCOMPARE(FRipFIELD_BMP::keyOf(config), key);
    }

    void fieldPicture()
    {
        PictureFolder folder;
        QString const red = folder.add(QStringLiteral("red.png"), 7, 5);
        {
            ChoiceForm form(QStringLiteral("{RipFIELD_BMP 5 {{config \"%1 F5\"}} {}}").arg(red),
                            QStringLiteral("{value \"A1\"}"));
            WToolButton* button = toolButton(form);
            QVERIFY(button && lineEdit(form));
            QCOMPARE(lineEdit(form)->objectName(), form.widget()->objectName() + QStringLiteral("_FIELD"));
            QCOMPARE(button->objectName(), form.widget()->objectName() + QStringLiteral("_BUTTON"));
            QCOMPARE(lineEdit(form)->text(), QStringLiteral("A1"));
            QVERIFY(!lineEdit(form)->hasFrame());
            QCOMPARE(button->focusPolicy(), Qt::NoFocus);
            QTRY_COMPARE(button->iconSize(), QSize(7, 5));
            QCOMPARE(button->imageName(), red);
            // "active" reaches the button alone.
            QVERIFY(form.send(update(QStringLiteral("{active \"0\"}"))));
            QVERIFY(!button->isEnabled());
            QVERIFY(lineEdit(form)->isEnabled());
            // "!" and "*" are ordinary values here.
            QVERIFY(form.send(update(QStringLiteral("{active \"1\"}{value \"*\"}"))));
            QVERIFY(button->isEnabled());
            QCOMPARE(lineEdit(form)->text(), QStringLiteral("*"));
        }
        {
            // A single word is a key, never a picture, even when it names one.
            ChoiceForm form(QStringLiteral("{RipFIELD_BMP 5 {{config \"%1\"}} {}}").arg(red));
            QVERIFY(toolButton(form));
            // No picture may come: time for a late one.
            QTest::qWait(50);
            QVERIFY(toolButton(form)->icon().isNull());
            QCOMPARE(toolButton(form)->imageName(), QString());
        }
    }

    // A press on the button of the current field sends the key after the
    // field's value; on a field that is not current it asks for the focus,
    // and the key goes when the runtime makes the field current or selects
    // it, once.
    void fieldButtonSendsTheKey()
    {
        ChoiceForm form(QStringLiteral("{RipFIELD_BMP 5 {{config \"zoom F5\"}} {}}"),
                        QStringLiteral("{value \"A1\"}{dialogType \"Input\"}"));
        WToolButton* button = toolButton(form);
        QVERIFY(button);
        lineEdit(form)->setText(QStringLiteral("A12"));
        QTest::mouseClick(button, Qt::LeftButton);
        QStringList const batches = form.sent();
        QCOMPARE(batches.size(), 1);
        QVERIFY2(batches.first().startsWith(QStringLiteral("{ConfigureEvent 0{{idRef \"4\"}{value \"A12\"}")),
                 qPrintable(batches.first()));
        QVERIFY2(batches.first().endsWith(keyEvent(QStringLiteral("F5"))), qPrintable(batches.first()));
    }

    // A click whose request the runtime refused (it keeps field 6) sends no
    // key, not even once field 4 becomes current later.
    void fieldButtonWaitsForTheFocus_data()
    {
        QTest::addColumn<QString>("completion");
        QTest::addColumn<bool>("refusedFirst");
        QTest::newRow("focus") << "{un 0 {{focus \"4\"}}}" << false;
        QTest::newRow("display-array selection") << "{un 4 {{dialogType \"DisplayArray\"}}}" << false;
        QTest::newRow("refused, then focus") << "{un 0 {{focus \"4\"}}}" << true;
    }
    void fieldButtonWaitsForTheFocus()
    {
        QFETCH(QString, completion);
        QFETCH(bool, refusedFirst);
        ChoiceForm form(QStringLiteral("{RipFIELD_BMP 5 {{config \"zoom F5\"}} {}}"),
                        QStringLiteral("{value \"A1\"}{dialogType \"Input\"}"), true, 6);
        WToolButton* button = toolButton(form);
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        QStringList batches = form.sent();
        QCOMPARE(batches.size(), 1);
        QVERIFY2(batches.first().contains(QStringLiteral("{ConfigureEvent 0{{idRef \"4\"}{cursor ")),
                 qPrintable(batches.first()));
        QVERIFY(!batches.first().contains(QStringLiteral("KeyEvent")));
        QVERIFY(form.program.session.view.pendingInput().isPressed(form.program.node(4).node()));
        if (refusedFirst) {
            QVERIFY(form.send(QStringLiteral("{un 6 {{value \"1\"}}}")));
            QVERIFY(!form.program.session.view.pendingInput().isPressed(form.program.node(4).node()));
            QVERIFY(form.send(completion));
            for (QString const& batch : form.sent())
                QVERIFY2(!batch.contains(QStringLiteral("KeyEvent")), qPrintable(batch));
            return;
        }

        QVERIFY(form.send(completion));
        batches = form.sent();
        QCOMPARE(batches.size(), 1);
        QVERIFY2(batches.first().endsWith(keyEvent(QStringLiteral("F5"))), qPrintable(batches.first()));
        QVERIFY(!form.program.session.view.pendingInput().isPressed(form.program.node(4).node()));
        // Once: a later focus sends nothing.
        QVERIFY(form.send(QStringLiteral("{un 0 {{focus \"6\"}}}")));
        QVERIFY(form.send(QStringLiteral("{un 0 {{focus \"4\"}}}")));
        for (QString const& batch : form.sent())
            QVERIFY2(!batch.contains(QStringLiteral("KeyEvent")), qPrintable(batch));
    }

    // A press in the line edit of a field that is not current asks for the
    // focus at the character under the mouse, and sends no key.
    void fieldPressAsksForTheFocusAtTheCharacter()
    {
        ChoiceForm form(QStringLiteral("{RipFIELD_BMP 5 {{config \"F9\"}} {}}"),
                        QStringLiteral("{value \"ABCDEF\"}{dialogType \"Input\"}"), true, 6);
        QLineEdit* edit = lineEdit(form);
        QVERIFY(edit);
        QPoint at;
        for (int x = 0; x < edit->width() && at.isNull(); ++x) {
            if (edit->cursorPositionAt(QPoint(x, edit->height() / 2)) == 3)
                at = QPoint(x, edit->height() / 2);
        }
        QVERIFY(!at.isNull());
        QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, at);
        QStringList const batches = form.sent();
        QCOMPARE(batches.size(), 1);
        QVERIFY2(batches.first().endsWith(QStringLiteral("{ConfigureEvent 0{{idRef \"4\"}{cursor \"3\"}{cursor2 \"3\"}}{}}")),
                 qPrintable(batches.first()));
        QVERIFY(!batches.first().contains(QStringLiteral("KeyEvent")));
        QVERIFY(!form.program.session.view.pendingInput().isPressed(form.program.node(4).node()));
    }

    // Alt+Up and Alt+Down in the line edit act as the button while it is
    // enabled, and still reach the line edit.
    void fieldAltArrows_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("buttonEnabled");
        QTest::addColumn<bool>("sends");
        QTest::newRow("Alt+Down") << int(Qt::Key_Down) << int(Qt::AltModifier) << true << true;
        QTest::newRow("Alt+Up") << int(Qt::Key_Up) << int(Qt::AltModifier) << true << true;
        QTest::newRow("Down alone") << int(Qt::Key_Down) << int(Qt::NoModifier) << true << false;
        QTest::newRow("Alt+Left") << int(Qt::Key_Left) << int(Qt::AltModifier) << true << false;
        QTest::newRow("button disabled") << int(Qt::Key_Down) << int(Qt::AltModifier) << false << false;
    }
    void fieldAltArrows()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, buttonEnabled);
        QFETCH(bool, sends);
        ChoiceForm form(QStringLiteral("{RipFIELD_BMP 5 {{config \"F9\"}} {}}"),
                        QStringLiteral("{value \"A1\"}{dialogType \"Input\"}"));
        QVERIFY(lineEdit(form));
        toolButton(form)->setEnabled(buttonEnabled);
        QTest::keyClick(lineEdit(form), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QString const batches = form.sent().join(QLatin1Char('|'));
        QCOMPARE(batches.contains(keyEvent(QStringLiteral("F9"))), sends);
    }
};

ZEL_TEST(TestRipButtons);

} // namespace ripbuttons

#include "tst_ripbuttons.moc"
