#ifndef ZEL_TEST_FORMFIXTURE_H
#define ZEL_TEST_FORMFIXTURE_H

#include "tests/view/boxfixture.h"
#include "tests/view/rootfixture.h"
#include "view/forms/nform.h"
#include "view/windows/nwindow.h"

// A style list of (element, attribute, value) rows, for the root's children.
inline QString styleList(QList<QStringList> const& rows)
{
    QString styles;
    int id = 1000;
    for (QStringList const& row : rows) {
        styles += QStringLiteral("{Style %1 {{name \"%2\"}} {{StyleAttribute %3 {{name \"%4\"}{value \"%5\"}} {}}}}")
                      .arg(id)
                      .arg(row.at(0))
                      .arg(id + 1)
                      .arg(row.at(1), row.at(2));
        id += 2;
    }
    return QStringLiteral("{StyleList 999 {} {%1}}").arg(styles);
}

// A program (modern unless the root says otherwise) with one window "w"
// (id 1) and the window's children the test gives, rendered; its events
// go out at each flush.
struct FormProgram {
    explicit FormProgram(QString const& windowChildren, QString const& rootAttributes = QString(),
                         QString const& styles = QString(), QString const& windowAttributes = QString())
    {
        session.connection.m_canSend = true;
        ok = session.parse(QStringLiteral("{an 0 UserInterface 0 {{name \"app\"}%1} {%2{Window 1 {{name \"w\"}%3} "
                                          "{%4}}}}")
                               .arg(rootAttributes, styles, windowAttributes, windowChildren));
        session.view.updateGraphicalView();
    }
    Shared<Node> node(int id) const { return session.node(id); }
    template <class T>
    T* as(int id) const { return dynamic_cast<T*>(node(id).node()); }
    NWindow* window() const { return as<NWindow>(1); }

    ProgramSession session;
    bool ok = false;
};

#endif
