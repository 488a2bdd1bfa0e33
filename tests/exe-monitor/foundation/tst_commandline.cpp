/*
 * Checks how Utilities splits a command line into arguments and how it puts quotes around the
 * paths in one. Both results depend on which files exist, so initTestCase() first builds a small
 * tree in a temporary folder. The tables write %1 for that folder, and at() inserts its real path
 * when a row runs.
 */
#include "tests/common/testrunner.h"
#include "exe-monitor/foundation/utilities.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// A temporary tree with blanks in its names:
//   My App/tool        executable
//   bin/prog           executable
//   bin/runner.sh      executable, named without extension on command lines
//   bin/data.txt       not executable
//   two words          file
class TestCommandLine : public QObject {
    Q_OBJECT
private:
    // The folder and its files are removed when the test object is destroyed.
    QTemporaryDir m_Dir;

    void makeFile(const QString& rel, bool executable)
    {
        const QString path = m_Dir.filePath(rel);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n");
        file.close();
        // A newly created file is not executable, so the files made without this step serve as the
        // counterexamples.
        if (executable)
            QVERIFY(file.setPermissions(file.permissions() | QFile::ExeOwner | QFile::ExeUser));
    }
    // Replaces %1 in a table text by the temporary folder.
    QString at(const QString& text) const { return QString(text).replace(QLatin1String("%1"), m_Dir.path()); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_Dir.isValid());
        makeFile(QStringLiteral("My App/tool"), true);
        makeFile(QStringLiteral("bin/prog"), true);
        makeFile(QStringLiteral("bin/runner.sh"), true);
        makeFile(QStringLiteral("bin/data.txt"), false);
        makeFile(QStringLiteral("two words"), false);
    }

    void parse_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("expected");
        // A program path that does not exist, so that the rows using it test the splitting of the
        // remaining text only.
        const QString none = QStringLiteral("/nonexistent-zel/p");
        QTest::newRow("empty") << QString() << QStringList();
        QTest::newRow("blanks only") << QStringLiteral("   ") << QStringList();
        QTest::newRow("program with a blank, two arguments")
            << QStringLiteral("%1/My App/tool -x y") << QStringList{"%1/My App/tool", "-x", "y"};
        // The words are joined with single blanks while looking for the program, so three blanks
        // in the line still lead to the file whose name has one.
        QTest::newRow("spacing of the line is not kept")
            << QStringLiteral("%1/My   App/tool  -x") << QStringList{"%1/My App/tool", "-x"};
        QTest::newRow("quoted program") << QStringLiteral("\"%1/My App/tool\" arg")
                                        << QStringList{"%1/My App/tool", "arg"};
        QTest::newRow("a folder counts") << QStringLiteral("%1/bin more") << QStringList{"%1/bin", "more"};
        // With no existing path to be found, the first word alone becomes the program instead of
        // the whole line.
        QTest::newRow("nothing exists: every token")
            << QStringLiteral("/nonexistent-zel/a b c") << QStringList{"/nonexistent-zel/a", "b", "c"};
        // A backslash disappears only before a quote: \" becomes a quote character, while \d keeps
        // both its characters.
        QTest::newRow("escaped quote, other backslash kept")
            << none + QStringLiteral(" \"a\\\"b\" \"c\\d\"") << QStringList{none, "a\"b", "c\\d"};
        QTest::newRow("empty quotes dropped, quote inside a plain token")
            << none + QStringLiteral(" \"\" x\"y") << QStringList{none, "x\"y"};
        // Text directly after a closing quote starts a new token, so "ab"cd gives ab and cd rather
        // than abcd.
        QTest::newRow("closing quote ends the token") << none + QStringLiteral(" \"ab\"cd")
                                                      << QStringList{none, "ab", "cd"};
        QTest::newRow("unterminated quote runs to the end") << none + QStringLiteral(" \"a b")
                                                            << QStringList{none, "a b"};
        QTest::newRow("tab does not separate") << QStringLiteral("%1/bin/prog\targ")
                                               << QStringList{"%1/bin/prog\targ"};
    }
    void parse()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, expected);
        // Entries without %1 pass through unchanged, so the arguments need no special treatment.
        for (QString& e : expected)
            e = at(e);
        QCOMPARE(Utilities::parseCommandLine(at(line)), expected);
    }

    void quote_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("expected");
        QTest::newRow("program with a blank and an argument")
            << QStringLiteral("%1/My App/tool arg") << QStringLiteral("\"%1/My App/tool\" arg");
        // Only runner.sh exists. It is enough to recognise the path, but the extension is not
        // added to the result.
        QTest::newRow("program without its extension")
            << QStringLiteral("%1/bin/runner -v") << QStringLiteral("\"%1/bin/runner\" -v");
        // data.txt exists too but is not executable, so the name without its extension is not
        // recognised.
        QTest::newRow("extension rule needs an executable")
            << QStringLiteral("%1/bin/data -v") << QStringLiteral("%1/bin/data -v");
        // After a recognised program, an unknown word is passed over and the search goes on behind
        // it.
        QTest::newRow("a later path is found after one unknown word")
            << QStringLiteral("%1/bin/prog a %1/two words") << QStringLiteral("\"%1/bin/prog\" a \"%1/two words\"");
        QTest::newRow("several paths in a row")
            << QStringLiteral("%1/bin/prog %1/two words") << QStringLiteral("\"%1/bin/prog\" \"%1/two words\"");
        QTest::newRow("already quoted path gets no second quotes")
            << QStringLiteral("\"%1/bin/prog\" x") << QStringLiteral("\"%1/bin/prog\" x");
        // Unlike in parse(), a tab ends a word here, and it is kept as it was in the result.
        QTest::newRow("tab separates words") << QStringLiteral("%1/bin/prog\targ")
                                             << QStringLiteral("\"%1/bin/prog\"\targ");
        // The search gives up if the line does not begin with an existing path. The later bin/prog
        // stays unquoted although it exists, and the leading blanks are kept.
        QTest::newRow("first group names nothing: unchanged")
            << QStringLiteral("  nothing %1/bin/prog") << QStringLiteral("  nothing %1/bin/prog");
    }
    void quote()
    {
        QFETCH(QString, line);
        QFETCH(QString, expected);
        QCOMPARE(Utilities::quoteCommandLine(at(line)), at(expected));
    }
};

ZEL_TEST(TestCommandLine);
#include "tst_commandline.moc"
