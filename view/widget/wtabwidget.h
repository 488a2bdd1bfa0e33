#ifndef ZEL_WTABWIDGET_H
#define ZEL_WTABWIDGET_H

#include <QTabWidget>

// The tab widget of a folder and the base of the tabbed container area. It
// never takes the keyboard focus (the pages' fields do) and lists its tabs'
// labels and tool tips for automation, joined with "|".
class WTabWidget : public QTabWidget {
    Q_OBJECT
    Q_PROPERTY(QString toolTips READ toolTips)
    Q_PROPERTY(QString pageTexts READ pageTexts)
public:
    WTabWidget(QWidget* parent, QString const& name);

    QString pageTexts() const;
    QString toolTips() const;
};

#endif
