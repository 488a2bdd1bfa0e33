#ifndef ZEL_WTEXTEDITSEARCH_H
#define ZEL_WTEXTEDITSEARCH_H

#include "ui_wtexteditsearch.h"

#include <QFrame>

// The search bar below a text field: a search text, previous and next,
// case and whole-word options, and the notice that the search wrapped
// around. Its parts are named after the bar ("<name>_m_Text", ...) for test
// automation; the container drives it.
class WTextEditSearch : public QFrame, public Ui::WTextEditSearch {
    Q_OBJECT
public:
    WTextEditSearch(QWidget* parent, QString const& name);
};

#endif
