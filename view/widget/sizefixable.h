#ifndef ZEL_SIZEFIXABLE_H
#define ZEL_SIZEFIXABLE_H

#include <QSize>

class QWidget;
class SizeFixable;

// Whoever measures fixable widgets (the View's show scheduler); a widget
// destroyed before the measuring pass leaves its list.
class SizeFixRegistry {
public:
    virtual bool unscheduleWidget(SizeFixable* widget) = 0;

protected:
    ~SizeFixRegistry() = default;
};

// Mix-in of the field widgets whose size is measured once after their first
// show: the View's show scheduler records it, and from then on the widget
// reports it as its size hint, so that later changes of text or font do not
// relayout the form.
class SizeFixable {
public:
    explicit SizeFixable(QWidget* widget) : m_widget(widget) {}
    // A widget destroyed before the scheduler's pass is not measured.
    virtual ~SizeFixable();

    QWidget* getWidget() const { return m_widget; }
    QSize const& getFixedSize() const { return m_fixedSize; }
    void recordFixedSize(QSize const& size) { m_fixedSize = size; }
    // Both dimensions recorded (0 or more).
    bool hasFixedSize() const { return m_fixedSize.width() >= 0 && m_fixedSize.height() >= 0; }
    // Set when the widget registers with a show scheduler.
    SizeFixRegistry* getRegistry() const { return m_registry; }
    void setRegistry(SizeFixRegistry* registry) { m_registry = registry; }
    // Push buttons and image views take their size from their geometry,
    // the others from their size hint. Asked when measuring, as the class is
    // only complete once the widget's constructor has run.
    bool isMeasuredSize() const;

private:
    QSize m_fixedSize{-1, -1};
    QWidget* m_widget;
    SizeFixRegistry* m_registry = nullptr;
};

#endif
