/*
 * A progress bar that reports its position counted from its minimum and takes its width from its
 * field. The setters only pass the call on to Qt.
 */
#ifndef ZEL_WPROGRESSBAR_H
#define ZEL_WPROGRESSBAR_H

#include "view/widget/fieldhost.h"

#include <QProgressBar>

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

    // QProgressBar's setters are not virtual. These are, so a subclass can override them, but a
    // call through a QProgressBar pointer goes past the override.
    virtual void setMaximum(int maximum) { QProgressBar::setMaximum(maximum); }
    virtual void setMinimum(int minimum) { QProgressBar::setMinimum(minimum); }
    virtual void setValue(int value) { QProgressBar::setValue(value); }

    // A range of 10 to 60 with value 25 gives 50 total steps and a progress of 15. After reset()
    // Qt holds the value one below the minimum, so progress() is then -1.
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
