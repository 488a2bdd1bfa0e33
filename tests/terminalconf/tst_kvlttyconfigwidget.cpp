/*
 * Checks the settings page that a KvlttyConfig builds for its own store. One config and one page
 * are created in initTestCase and shared, so a test that edits them must put the values back. The
 * page is inspected through its object tree: names are built from parent names, class names and
 * label text without spaces, and the helpers search by those names. The tests cover naming, which
 * settings appear on the page, and how page edits reach diff().
 */
#include "terminalconf/kvlttyconfig.h"
#include "terminalconf/kvlttyconfigwidget.h"

#include "tests/common/testrunner.h"
#include "tests/terminalconf/settingstext.h"

#include <QCheckBox>
#include <QLayout>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace kvlttyconfigwidget {

// Depth first, each child ahead of its own descendants, with the root left out. Layouts are
// included, as they are objects in the same tree.
QList<QObject*> descendants(QObject* root)
{
    QList<QObject*> all;
    for (QObject* child : root->children())
        all << child << descendants(child);
    return all;
}

// Returns the first object in tree order whose name ends this way and whose type is T, or null.
// Matching the end spares the caller the long prefix made of the parents' names.
template <typename T>
T* findByName(QObject* root, const QString& ending)
{
    for (QObject* o : descendants(root))
        if (o->objectName().endsWith(ending))
            if (auto* found = qobject_cast<T*>(o))
                return found;
    return nullptr;
}

bool anyNameContains(QObject* root, const QString& text)
{
    for (QObject* o : descendants(root))
        if (o->objectName().contains(text))
            return true;
    return false;
}

class TestKvlttyConfigWidget : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    KvlttyConfig m_config;
    // Declared after m_config so that it is destroyed first: the page works on the store inside
    // that config.
    std::unique_ptr<KvlttyConfigWidget> m_page;

private slots:
    void initTestCase()
    {
        // Set before the page is built, so that nothing depends on the sessions of the user
        // running the test.
        qputenv("PUTTYDIR", m_home.path().toUtf8());
        qunsetenv("PUTTYSESSIONS");
        m_config.load(QStringLiteral(":kvltty/osx.conf"), {});
        m_page.reset(m_config.widget());
    }

    // Showing an unedited shortcut's settings stores nothing new, also
    // where a box shows a value scaled (seconds of stored milliseconds).
    void openingThePageKeepsTheDifferences_data()
    {
        QTest::addColumn<KvlttyConfig::Differences>("pairs");
        QTest::newRow("plain numbers") << KvlttyConfig::Differences{{"ScrollbackLines", "900"}, {"CurType", "2"}};
        QTest::newRow("thousandths of a second")
            << KvlttyConfig::Differences{{"BellOverloadT", "1001000"}, {"BellOverloadS", "999000"}};
        // 1234567000 microseconds are 1234567 milliseconds, shown as 1234.567 seconds. A display
        // of six significant digits would round that to 1234.57 and store 1234570 milliseconds.
        QTest::newRow("a million milliseconds and more")
            << KvlttyConfig::Differences{{"BellOverloadT", "1234567000"}, {"BellOverloadS", "1000001000"}};
    }

    void openingThePageKeepsTheDifferences()
    {
        QFETCH(KvlttyConfig::Differences, pairs);
        KvlttyConfig fresh;
        fresh.load(QStringLiteral(":kvltty/osx.conf"), pairs);
        const KvlttyConfig::Differences before = fresh.diff();
        // Building the page is the whole action under test; no field is touched before the lists
        // are compared.
        std::unique_ptr<KvlttyConfigWidget> page(fresh.widget());
        QCOMPARE(fresh.diff(), before);
    }

    void pageIsNamedForAutomation()
    {
        QCOMPARE(m_page->objectName(), QStringLiteral("ConfigWidgetKvltty"));
        // The reported class name deliberately differs from the C++ type, and child names are
        // built from such class names.
        QCOMPARE(QString(m_page->metaObject()->className()), QStringLiteral("ConfigWidget"));
        QWidget stage;
        m_page->setParent(&stage);
        QCOMPARE(m_page->objectName(), QStringLiteral("ConfigWidgetKvltty"));
        // Detached before stage goes out of scope; a parent deletes its children, and m_page would
        // then delete the page a second time.
        m_page->setParent(nullptr);
    }

    // Every name spells the path from the page down.
    void childNamesFollowTheirParents()
    {
        const QList<QObject*> all = descendants(m_page.get());
        // Without this check an empty page would pass, since the loop would have nothing to
        // compare.
        QVERIFY(!all.isEmpty());
        for (QObject* o : all) {
            if (o->objectName().startsWith("qt_")) // Qt's own parts keep their names
                continue;
            QString prefix = o->parent()->objectName();
            // A layout's name need only begin with its parent's name; for other objects the class
            // name must follow it.
            if (!qobject_cast<QLayout*>(o))
                prefix += o->metaObject()->className();
            QVERIFY2(o->objectName().startsWith(prefix), qPrintable(o->objectName() + " under " + prefix));
        }
        // Which kind of layout comes first is left open; one numbered 0 is enough.
        QVERIFY(anyNameContains(m_page.get(), "QVBoxLayout_0") || anyNameContains(m_page.get(), "QGridLayout_0") ||
                anyNameContains(m_page.get(), "QHBoxLayout_0"));
        QVERIFY(findByName<QLineEdit>(m_page.get(), "QLineEditSecondsbetweenkeepalives(0toturnoff)"));
        QVERIFY(anyNameContains(m_page.get(), "WindowColours"));
    }

    void wizardOwnedSettingsAreHidden_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("shown");
        QTest::newRow("close on exit") << "QRadioButtonOnlyoncleanexit" << true;
        QTest::newRow("home and end keys") << "QRadioButtonrxvt" << true;
        QTest::newRow("environment") << "Environmentvariables" << true;
        QTest::newRow("compression") << "Enablecompression" << true;
        QTest::newRow("cipher list") << "Encryptioncipherselectionpolicy:" << true;
        // False means that no object in the tree carries the name, not that a widget exists but is
        // invisible. The text is matched anywhere in a name, so it must spell the label without
        // its spaces.
        QTest::newRow("host name") << "HostName(orIPaddress)" << false;
        QTest::newRow("saved sessions") << "SavedSessions" << false;
        QTest::newRow("backspace key") << "Control-H" << false;
        QTest::newRow("function keys") << "XtermR6" << false;
        QTest::newRow("login") << "Auto-loginusername" << false;
        QTest::newRow("terminal type") << "Terminal-typestring" << false;
        QTest::newRow("remote command") << "Remotecommand:" << false;
        QTest::newRow("no shell") << "Don'tstartashell" << false;
        // The class name is part of the text here because "2only" alone would be a very loose
        // match.
        QTest::newRow("ssh version") << "QRadioButton2only" << false;
        QTest::newRow("auth panel") << "ConnectionSSHAuth" << false;
        QTest::newRow("tunnels panel") << "ConnectionSSHTunnels" << false;
        QTest::newRow("rlogin panel") << "ConnectionRlogin" << false;
    }

    void wizardOwnedSettingsAreHidden()
    {
        QFETCH(QString, name);
        QFETCH(bool, shown);
        QCOMPARE(anyNameContains(m_page.get(), name), shown);
    }

    void editsReachTheStoredDifferences()
    {
        auto* scrollback = findByName<QLineEdit>(m_page.get(), "QLineEditLinesofscrollback");
        QVERIFY(scrollback);
        QCOMPARE(scrollback->text(), QStringLiteral("200"));
        // setText emits textChanged but not textEdited, so the page has to store the value on
        // every change of the text.
        scrollback->setText("500");
        QCOMPARE(SettingsText::pairValue(m_config.diff(), "ScrollbackLines"), QStringLiteral("500"));
        // Returning to the base value must remove the pair, which reads as an empty string, and it
        // also restores the shared config.
        scrollback->setText("200");
        QCOMPARE(SettingsText::pairValue(m_config.diff(), "ScrollbackLines"), QString());

        auto* titles = findByName<QCheckBox>(m_page.get(), "QCheckBoxSeparatewindowandicontitles");
        QVERIFY(titles);
        // Toggles instead of setting a fixed state, so the test does not depend on the base value;
        // the second toggle brings it back.
        titles->setChecked(!titles->isChecked());
        QVERIFY(!SettingsText::pairValue(m_config.diff(), "WinNameAlways").isEmpty());
        titles->setChecked(!titles->isChecked());
        QCOMPARE(SettingsText::pairValue(m_config.diff(), "WinNameAlways"), QString());
    }
};

ZEL_TEST(TestKvlttyConfigWidget);

} // namespace kvlttyconfigwidget

#include "tst_kvlttyconfigwidget.moc"
