#ifndef ZEL_WSPLITTER_H
#define ZEL_WSPLITTER_H

#include <QSplitter>

// The splitter of boxes that split: children never collapse, and the size
// hint makes room for the handles between the visible widgets.
class WSplitter : public QSplitter {
    Q_OBJECT
public:
    WSplitter(Qt::Orientation orientation, QWidget* parent, QString const& name);

    QSize sizeHint() const override;
    // Test programs move a handle as the user would drag it.
    using QSplitter::moveSplitter;
};

#endif
