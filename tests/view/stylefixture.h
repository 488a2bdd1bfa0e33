#ifndef ZEL_TEST_STYLEFIXTURE_H
#define ZEL_TEST_STYLEFIXTURE_H

#include "tests/view/treefixture.h"
#include "view/tree/nstyle.h"
#include "view/tree/stylemanager.h"

#include <QStringList>
#include <QTest>

// A session with a root and a StyleList (id 2) that styles are added to by
// "an" orders, as the runtime sends them.
struct StyleSession : Session {
    explicit StyleSession(QString const& rootAttributes = QString())
    {
        QVERIFY(parse(QStringLiteral("om 0 {{an 0 UserInterface 0 {%1} {}}}\n").arg(rootAttributes)));
        QVERIFY(parse(QStringLiteral("om 1 {{an 0 StyleList 2 {} {}}}\n")));
    }

    // Adds a style with its "name=value" pairs; returns the style's id.
    int addStyle(QString const& selector, QStringList const& pairs = QStringList())
    {
        int const styleId = m_nextId++;
        QString children;
        for (QString const& pair : pairs) {
            int const eq = pair.indexOf(QLatin1Char('='));
            children += QStringLiteral("{StyleAttribute %1 {{name \"%2\"}{value \"%3\"}} {}}")
                            .arg(m_nextId++).arg(pair.left(eq), pair.mid(eq + 1));
        }
        bool const ok = parse(QStringLiteral("om %1 {{an 2 Style %2 {{name \"%3\"}} {%4}}}\n")
                                  .arg(m_order++).arg(styleId).arg(selector, children));
        if (!ok)
            qWarning("style %s refused", qPrintable(selector));
        return styleId;
    }

    // Appends one pair to an existing style; returns the pair's id.
    int addPair(int styleId, QString const& name, QString const& value)
    {
        int const id = m_nextId++;
        parse(QStringLiteral("om %1 {{an %2 StyleAttribute %3 {{name \"%4\"}{value \"%5\"}} {}}}\n")
                  .arg(m_order++).arg(styleId).arg(id).arg(name, value));
        return id;
    }

    // Adds a node of the tag under the root with the given attributes.
    Shared<Node> addNode(QString const& tag, QString const& attributes = QString())
    {
        int const id = m_nextId++;
        parse(QStringLiteral("om %1 {{an 0 %2 %3 {%4} {}}}\n").arg(m_order++).arg(tag).arg(id).arg(attributes));
        return node(id);
    }

    StyleManager& styles() { return view.getStyleManager(); }

    int m_nextId = 10;
    int m_order = 2;
};

#endif
