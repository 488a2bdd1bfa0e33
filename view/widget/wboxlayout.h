#ifndef ZEL_WBOXLAYOUT_H
#define ZEL_WBOXLAYOUT_H

#include <QBoxLayout>
#include <QFrame>
#include <QList>

// The layout of a box. Its debug frames mark where its items lie, for the
// node-selection highlighter and the widget inspector; the two properties
// describe its items for them.
class WBoxLayout : public QBoxLayout {
    Q_OBJECT
    Q_PROPERTY(int numItems READ getNumItems)
    Q_PROPERTY(QString stretchWidgets READ getStretchWidgets)
public:
    WBoxLayout(QWidget* parent, Direction direction, int spacing, QString const& name);
    ~WBoxLayout() override;

    int getNumItems() const { return count(); }
    // "(Class name)=stretch " per widget item, "spacer " per spacer, in
    // order; the stretch is the one of the layout's direction.
    QString getStretchWidgets() const;

    void doDebugOn();
    void doDebugOff();
    // Moves the debug frames above or below the items.
    void toggleZ();
    bool isDebugOn() const { return m_debug; }

private:
    QList<QFrame*> m_debugFrames;
    bool m_debug = false;
    bool m_raised = false;
};

// The widget of a plain (non-splitting) horizontal box.
class WHBoxWidget : public QWidget {
    Q_OBJECT
public:
    WHBoxWidget(QWidget* parent, QString const& name);
};

// A sunken panel holding a row; the bitmap field shows in one.
class WHBox : public QFrame {
    Q_OBJECT
public:
    WHBox(QWidget* parent, QString const& name);
};

#endif
