#ifndef ZEL_TEST_BOXFIXTURE_H
#define ZEL_TEST_BOXFIXTURE_H

#include "controller/session/timermanager.h"
#include "tests/view/displaynodes.h"
#include "tests/view/settingsfixture.h"
#include "tests/view/treefixture.h"

#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

// A Style node with its "name=value" pairs, for a StyleList of an order;
// every call takes ids of its own.
inline QString styleNode(QString const& selector, QStringList const& pairs)
{
    static int id = 9000;
    QString children;
    for (QString const& pair : pairs) {
        int const eq = pair.indexOf(QLatin1Char('='));
        children += QStringLiteral("{StyleAttribute %1 {{name \"%2\"}{value \"%3\"}} {}}")
                        .arg(++id)
                        .arg(pair.left(eq), pair.mid(eq + 1));
    }
    return QStringLiteral("{Style %1 {{name \"%2\"}} {%3}}").arg(++id).arg(selector, children);
}

// A program whose window "main" holds a form with a grid (id 20); the
// grid's children are the orders the test gives. Grids and buttons are the
// stand-ins of the display tests, so boxes lie in real widgets.
struct FormSession {
    BuilderOverride grid{QStringLiteral("Grid"), &Grid::build};
    BuilderOverride button{QStringLiteral("Button"), &Field::build};
    TimerManager timers;
    FakeConnection connection;
    View view{&connection, &timers};
    Parser parser{&connection, &view};
    bool ok = false;

    explicit FormSession(QString const& gridChildren, QString const& formName = QStringLiteral("f1"),
                         QString const& styles = QString())
    {
        ok = parser.parse(QStringLiteral("om 0 {{an 0 UserInterface 0 {{name \"app\"}} {%1"
                                         "{Window 1 {{name \"main\"}} {{Form 5 {{name \"%2\"}} "
                                         "{{Grid 20 {} {%3}}}}}}}}}\n")
                              .arg(styles, formName, gridChildren));
        view.updateGraphicalView();
    }
    Shared<Node> node(int id) const { return view.getNode(id); }
    template <class T>
    T* as(int id) const { return dynamic_cast<T*>(node(id).node()); }
};

#endif
