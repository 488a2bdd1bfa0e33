/*
 * Checks the small parts of the report viewer one by one: command line parsing, the page field,
 * the about and load error dialogs, the choice of an icon set, the command interpreter and the
 * names of image files. Qt Test runs the private slots as tests; a slot whose name ends in "_data"
 * fills a table, and the slot it is named after runs once for each row and reads it with QFETCH.
 * The slots share no members, so each builds the objects it needs. The interpreter test goes over
 * a real local socket and drops the shared report manager at its end.
 */
#include "tessaly/rwaboutdialog.h"
#include "tessaly/rwbuildinfo.h"
#include "tessaly/rwcommandinterpreter.h"
#include "tessaly/rwgotowidget.h"
#include "tessaly/rwloaderrordialog.h"
#include "quirelle/report/rwreport.h"
#include "tessaly/rwreportarguments.h"
#include "tessaly/rwreportimagewriter.h"
#include "quirelle/report/rwreportmanager.h"
#include "tessaly/rwtessaly.h"
#include "tests/common/testrunner.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTextEdit>

#include <vector>

using Options = QMap<int, QString>;

// Qt finds the test slots through the meta object, so they must stay private slots. Because the
// class is defined in a source file, the moc output has to be included at the end of that file.
class TestViewerParts : public QObject {
    Q_OBJECT
private slots:
    void arguments_data()
    {
        // Each row holds the words after the program name, the state the parser must end in and
        // the options it must have stored by then. An option without a value of its own is stored
        // as "1".
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("state");
        QTest::addColumn<Options>("options");
        using A = RWReportArguments;
        QTest::newRow("none") << QStringList{} << int(A::Run) << Options{};
        QTest::newRow("listen silently") << QStringList{"--listen", "4711", "--silent"} << int(A::Run)
                                         << Options{{A::Listen, "4711"}, {A::Silent, "1"}};
        // "-f" takes the next word without looking at it, so "-x" becomes the file name and is not
        // judged as an option.
        QTest::newRow("value taken whatever it is") << QStringList{"-f", "-x"} << int(A::Run) << Options{{A::File, "-x"}};
        QTest::newRow("later value wins") << QStringList{"-l", "1", "-l", "2"} << int(A::Run) << Options{{A::Listen, "2"}};
        QTest::newRow("every flag") << QStringList{"-c", "-C", "-r", "-s", "-w"} << int(A::Run)
                                    << Options{{A::CommandInterpreter, "1"},
                                               {A::CommandInterpreterNG, "1"},
                                               {A::AllowRemoteConnections, "1"},
                                               {A::Silent, "1"},
                                               {A::Webkit, "1"}};
        QTest::newRow("long flags") << QStringList{"--commandInterpreter", "--commandInterpreterNG",
                                                   "--allowRemoteConnections", "--webkit", "--imagesFromFile", "x.svg"}
                                    << int(A::Run)
                                    << Options{{A::CommandInterpreter, "1"},
                                               {A::CommandInterpreterNG, "1"},
                                               {A::AllowRemoteConnections, "1"},
                                               {A::Webkit, "1"},
                                               {A::ImagesFromFile, "x.svg"}};
        QTest::newRow("case matters") << QStringList{"-S"} << int(A::Help) << Options{};
        // Options read before the stop are kept, here Silent. The word "foo", which is bad usage
        // in a row below, is not reached.
        QTest::newRow("help stops") << QStringList{"-s", "-h", "foo"} << int(A::Help) << Options{{A::Silent, "1"}};
        QTest::newRow("version stops") << QStringList{"--version", "-x"} << int(A::Version) << Options{};
        QTest::newRow("bad usage stops") << QStringList{"foo", "-V"} << int(A::BadUsage) << Options{};
        // "-i" is the last word and has no value to take. The state turns to BadUsage and no value
        // is stored for it, while Silent from before stays.
        QTest::newRow("value missing") << QStringList{"-s", "-i"} << int(A::BadUsage) << Options{{A::Silent, "1"}};
    }
    void arguments()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, state);
        QFETCH(Options, options);
        // The byte arrays own the text that argv points into, so storage must stay alive and
        // unchanged while argv is in use. Its first entry plays the program name, which makes argc
        // 1 in the row "none".
        std::vector<QByteArray> storage{"tessaly"};
        for (const QString& a : arguments)
            storage.push_back(a.toLocal8Bit());
        std::vector<char*> argv;
        for (QByteArray& a : storage)
            argv.push_back(a.data());
        const RWReportArguments parsed(int(argv.size()), argv.data());
        QCOMPARE(parsed.getState(), state);
        // Going through all keys from 0 up, and not just the expected ones, also catches an option
        // set by mistake. For an absent key options.value() gives an empty string, so getOption()
        // must answer with one too. A key above CommandInterpreterNG would go unchecked.
        for (int key = 0; key <= RWReportArguments::CommandInterpreterNG; ++key) {
            const auto option = RWReportArguments::RWReportOption(key);
            QCOMPARE(parsed.hasOption(option), options.contains(key));
            QCOMPARE(parsed.getOption(option), options.value(key));
        }
    }

    void goToWidgetEmitsZeroBasedPages()
    {
        RWGoToWidget widget(nullptr);
        auto* field = widget.findChild<QLineEdit*>();
        auto* label = widget.findChild<QLabel*>();
        QCOMPARE(field->text(), QStringLiteral("0"));
        QCOMPARE(label->text(), QStringLiteral(" / 0"));
        QVERIFY(!widget.isEnabled());
        widget.setPageCount(12);
        QCOMPARE(label->text(), QStringLiteral(" / 12"));
        // Qt hands the enabled state down to child widgets, and a disabled field ignores keys.
        // Without this line the typing below would have no effect.
        widget.setEnabled(true);
        QSignalSpy navigate(&widget, &RWGoToWidget::navigateToPage);

        // The user types pages from 1 and the signal carries them from 0; -1 marks input that must
        // emit nothing. For "-2" the sign is refused by the field, leaving 2 and so index 1. "99"
        // gives 98 although the count is 12: the field does not compare with the count.
        const struct {
            const char* typed;
            int emitted;
        } cases[] = {{"3", 2}, {"0", -1}, {"", -1}, {"-2", 1}, {"x", -1}, {"99", 98}};
        for (const auto& c : cases) {
            field->clear();
            QTest::keyClicks(field, QString::fromLatin1(c.typed));
            // The spy is emptied after typing, so only what the Return key emits is counted.
            navigate.clear();
            QTest::keyClick(field, Qt::Key_Return);
            if (c.emitted < 0) {
                QVERIFY2(navigate.isEmpty(), c.typed);
            } else {
                QCOMPARE(navigate.count(), 1);
                QCOMPARE(navigate.first().first().toInt(), c.emitted);
            }
        }
        // Letters and signs never reach the field.
        field->clear();
        QTest::keyClicks(field, "-a1");
        QCOMPARE(field->text(), QStringLiteral("1"));
        // init() takes the widget back to its disabled state, undoing the setEnabled() above.
        widget.init();
        QVERIFY(!widget.isEnabled());
    }

    void aboutBoxShowsProductVersionAndNotices()
    {
        RWAboutDialog dialog(nullptr);
        QLabel body;
        QLabel footer;
        // Both update methods write into a label handed to them, so the texts can be read without
        // showing the dialog.
        dialog.updateBody(&body);
        dialog.updateFooter(&footer);
        // Only the start of the text is compared; the notices after it may change without touching
        // this test.
        QVERIFY(body.text().startsWith(
            QStringLiteral("<font face=\"Arial\" size=\"+1\"><b>Solmar Report Viewer</b></font><br>Version %1 build-%2<br>Target %3<br><br>")
                .arg(QLatin1String(RWBuildInfo::version()), QLatin1String(RWBuildInfo::buildNumber()), RWBuildInfo::target())));
        QVERIFY(!body.text().contains('\n'));
        QVERIFY(!RWBuildInfo::target().startsWith("__"));
        QCOMPARE(footer.text(), QStringLiteral("<div align=\"right\"><font size=\"-1\">%1</div></font>")
                                    .arg(RWBuildInfo::trademarkNote()));
        QVERIFY(!RWAboutDialog::isVerticalEdition());
    }

    void loadErrorDialogSwitchesBetweenMessageAndDetails()
    {
        RWLoadErrorDialog dialog(nullptr, "Load Error", "short message", "long\ndetails");
        // The children are looked up by object name. Renaming one in the dialog makes findChild()
        // return null here.
        auto* text = dialog.findChild<QTextEdit*>("message");
        auto* details = dialog.findChild<QCheckBox*>("showDetails");
        auto* title = dialog.findChild<QLabel*>("titleLabel");
        QCOMPARE(title->text(), QStringLiteral("Load Error"));
        QVERIFY(text->isReadOnly());
        QCOMPARE(text->toPlainText(), QStringLiteral("short message"));
        details->click();
        QCOMPARE(text->toPlainText(), QStringLiteral("long\ndetails"));
        details->click();
        QCOMPARE(text->toPlainText(), QStringLiteral("short message"));
        // The dialog has to be visible first, or the last check would hold even if the button did
        // nothing.
        dialog.show();
        dialog.findChild<QPushButton*>("okButton")->click();
        QVERIFY(!dialog.isVisible());
    }

    void iconSetFollowsTheScreenResolution_data()
    {
        QTest::addColumn<double>("ratio");
        QTest::addColumn<int>("set");
        // The set grows in steps, not in proportion: 2.0 and 2.5 share set 3, and 3.0 is already
        // in set 4. The ends are bounded, as 0.75 still gives 1 and 10.0 gives 5.
        QTest::newRow("96 dpi") << 1.0 << 1;
        QTest::newRow("below 96 dpi") << 0.75 << 1;
        QTest::newRow("144 dpi") << 1.5 << 2;
        QTest::newRow("192 dpi") << 2.0 << 3;
        QTest::newRow("240 dpi") << 2.5 << 3;
        QTest::newRow("288 dpi") << 3.0 << 4;
        QTest::newRow("huge") << 10.0 << 5;
    }
    void iconSetFollowsTheScreenResolution()
    {
        QFETCH(double, ratio);
        QFETCH(int, set);
        QCOMPARE(RWTessaly::iconSetForRatio(1, ratio), set);
    }

    void interpreterOverAnyDevice()
    {
        QTcpServer server;
        // Port 0 lets the system pick a free port, so the test does not depend on a fixed one.
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        QTcpSocket client;
        client.connectToHost(QHostAddress::LocalHost, server.serverPort());
        QVERIFY(client.waitForConnected(5000));
        QVERIFY(server.waitForNewConnection(5000));
        RWCommandInterpreter interpreter(new RWIODeviceCommandInterpreterIODevice(server.nextPendingConnection()));
        // One whole command and half of the next go out together. The interpreter must answer the
        // first and keep "getListen" until its line is complete.
        client.write("getPageNumber\ngetListen");
        client.flush();
        // The first answer shows that the interpreter has read the first
        // piece, the half line with it.
        QTRY_VERIFY(client.bytesAvailable() >= 4);
        client.write("Port\n");
        // An answer is a value line followed by a line with "$". The first takes 4 bytes, the
        // number waited for above, and both together take 9.
        const QByteArray expected("0\n$\n-1\n$\n");
        QByteArray answers;
        // Client and interpreter live in the same thread, so qWait() must run the event loop for
        // either to get its data. 500 rounds of 10 ms limit the wait to roughly five seconds.
        for (int i = 0; i < 500 && answers.size() < expected.size(); ++i) {
            QTest::qWait(10);
            answers += client.readAll();
        }
        QCOMPARE(answers, expected);
        RWReportManager::deleteInstance();
    }

    void imageNamesCountPagesFromOne_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("name");
        // The index counts from 0 and the name from 1, padded to four digits. The padding is a
        // minimum: index 9999 gives five digits and loses none.
        QTest::newRow("first page") << "/some/dir/report.svg" << 0 << "report0001.jpg";
        QTest::newRow("third page") << "report.svg" << 2 << "report0003.jpg";
        QTest::newRow("base name stops at the first dot") << "a.b.svg" << 0 << "a0001.jpg";
        QTest::newRow("page 10000") << "report.svg" << 9999 << "report10000.jpg";
    }
    void imageNamesCountPagesFromOne()
    {
        QFETCH(QString, file);
        QFETCH(int, index);
        QFETCH(QString, name);
        QCOMPARE(RWReportImageWriter::imageFileName(file, index), name);
    }
};

ZEL_TEST(TestViewerParts);
#include "tst_viewerparts.moc"
