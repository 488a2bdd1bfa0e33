#ifndef ZEL_WBASEGRID_H
#define ZEL_WBASEGRID_H

#include <QFrame>

class QGridLayout;
class QLayoutItem;
class QSpacerItem;

// The grid a gridded container lays its children out on. This base answers
// neutrally (counts and sizes -1, no layout, no spacer) and places nothing;
// WGrid and WGrid2 give the operations their meaning. Every grid can paint
// debug markers over its cells.
class WBaseGrid : public QFrame {
    Q_OBJECT
    Q_PROPERTY(int numCols READ getNumCols)
    Q_PROPERTY(int numRows READ getNumRows)
    Q_PROPERTY(int spacing READ spacing)
    Q_PROPERTY(int horizontalSpacing READ getHorizontalSpacing)
    Q_PROPERTY(int verticalSpacing READ getVerticalSpacing)
    Q_PROPERTY(QString colWeights READ emptyText)
    Q_PROPERTY(QString rowWeights READ emptyText)
    Q_PROPERTY(QString colMinWidths READ emptyText)
    Q_PROPERTY(QString rowMinHeights READ emptyText)
    Q_PROPERTY(QString colWidths READ emptyText)
    Q_PROPERTY(QString rowHeights READ emptyText)
    Q_PROPERTY(QString contentsMargins READ emptyText)
    Q_PROPERTY(QString paletteForegroundColor READ paletteForegroundColor)
    Q_PROPERTY(QString paletteBackgroundColor READ paletteBackgroundColor)
    Q_PROPERTY(bool spacer READ hasSpacer)

public:
    explicit WBaseGrid(QWidget* parent = nullptr);

    virtual bool getDebug() const { return m_flags & DebugOn; }
    virtual QGridLayout* getGridLayout() { return nullptr; }
    virtual QGridLayout const* getGridLayout() const { return nullptr; }
    virtual int getNumCols() const { return -1; }
    virtual int getNumRows() const { return -1; }
    virtual int getHorizontalSpacing() const { return -1; }
    virtual int getVerticalSpacing() const { return -1; }
    virtual bool hasSpacer() const { return false; }
    virtual int spacing() const { return -1; }
    virtual void setRowStretch(int, int) {}
    virtual void setColumnStretch(int, int) {}
    virtual int rowStretch(int) const { return -1; }
    virtual int colStretch(int) const { return -1; }
    virtual void setRowMinimumHeight(int, int) {}
    virtual void setColumnMinimumWidth(int, int) {}
    virtual int rowMinimumHeight(int) const { return -1; }
    virtual int columnMinimumWidth(int) const { return -1; }
    virtual void addItem(QLayoutItem*, int, int) {}
    virtual void addWidget(QWidget*, int, int, Qt::Alignment = Qt::Alignment()) {}
    virtual void addMultiCellWidget(QWidget*, int, int, int, int, Qt::Alignment = Qt::Alignment()) {}
    virtual void addMultiCellItem(QLayoutItem*, int, int, int, int, Qt::Alignment = Qt::Alignment()) {}
    virtual void remove(QWidget*) {}
    virtual void removeItem(QLayoutItem*) {}
    // The grid takes the spacer over.
    virtual void addSpacerItem(QSpacerItem*, int, int) {}
    virtual void removeSpacerItem() {}
    virtual QSpacerItem* getSpacerItem() { return nullptr; }
    virtual QSpacerItem const* getSpacerItem() const { return nullptr; }
    virtual void activate() {}
    virtual QRect cellRect(int, int) const { return QRect(); }
    virtual bool findWidget(QWidget*, int&, int&) const { return false; }
    // The highest row and column used by placed items, -1 when unknown; the
    // node layer puts its corner spacer beyond them.
    virtual int maxUsedRow() const { return -1; }
    virtual int maxUsedCol() const { return -1; }
    virtual QString paletteForegroundColor() const;
    virtual QString paletteBackgroundColor() const;
    virtual void drawCellMarkers() {}
    virtual void checkDebug() {}

    void doDebugOn();
    void doDebugOff();
    // Debug display on, then flips whether the markers show through the
    // child widgets.
    void toggleZ();
    bool markersRaised() const { return m_flags & MarkersRaised; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    enum Flag : quint8 { DebugOn = 1, MarkersRaised = 2 };
    QString emptyText() const { return QString(); }
    quint8 m_flags = 0;
};

#endif
