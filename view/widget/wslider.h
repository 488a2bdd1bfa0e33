#ifndef ZEL_WSLIDER_H
#define ZEL_WSLIDER_H

#include "view/widget/fieldhost.h"

#include <QProgressBar>
#include <QSlider>

// The widget of Slider fields; its adapter sets range and value and passes
// the decoration's `orientation`.
class WSlider : public QSlider {
    Q_OBJECT
    Q_PROPERTY(QString paletteForegroundColor READ paletteForegroundColor)
    Q_PROPERTY(QString paletteBackgroundColor READ paletteBackgroundColor)
public:
    WSlider(QWidget* parent, QString const& name, FieldHost* host, QString const& orientation);

    QSize sizeHint() const override;

    QString paletteForegroundColor() const;
    QString paletteBackgroundColor() const;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    FieldHostPointer m_host;
};

// The widget of ProgressBar fields. The field's `percentageVisible` style,
// which the adapter passes, decides whether the percentage shows and where.
class WProgressBar : public QProgressBar {
    Q_OBJECT
    Q_PROPERTY(int totalSteps READ totalSteps)
    Q_PROPERTY(int progress READ progress)
    Q_PROPERTY(bool percentageVisible READ isTextVisible)
    Q_PROPERTY(bool centerIndicator READ centerIndicator)
    Q_PROPERTY(bool indicatorFollowsStyle READ indicatorFollowsStyle)
public:
    WProgressBar(QWidget* parent, QString const& name, FieldHost* host, QString const& percentageVisible);

    virtual void setMaximum(int maximum) { QProgressBar::setMaximum(maximum); }
    virtual void setMinimum(int minimum) { QProgressBar::setMinimum(minimum); }
    virtual void setValue(int value) { QProgressBar::setValue(value); }

    int totalSteps() const { return maximum() - minimum(); }
    int progress() const { return value() - minimum(); }
    bool centerIndicator() const { return alignment() == Qt::AlignCenter; }
    bool indicatorFollowsStyle() const { return m_indicatorFollowsStyle; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    FieldHostPointer m_host;
    bool m_indicatorFollowsStyle = true;
};

#endif
