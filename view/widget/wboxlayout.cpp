/*
 * Sets up box layouts and row panels with zero layout margins, and lets a layout be inspected at
 * run time. The debug frames are a snapshot: doDebugOn puts one over each item's geometry of that
 * moment, toggleZ restacks these same frames, and doDebugOff deletes them. m_debug guards the
 * first two, so a second doDebugOn adds no frames and toggleZ does nothing while debugging is off.
 */
#include "view/widget/wboxlayout.h"

#include "exe-monitor/foundation/utilities.h"

#include <QHBoxLayout>

WBoxLayout::WBoxLayout(QWidget* parent, Direction direction, int spacing, QString const& name)
    : QBoxLayout(direction, parent)
{
    setObjectName(name);
    setContentsMargins(0, 0, 0, 0);
    setSpacing(spacing);
}

WBoxLayout::~WBoxLayout()
{
    // The frames are children of the parent widget, not of the layout, so they would outlive a
    // layout deleted on its own.
    qDeleteAll(m_debugFrames);
}

QString WBoxLayout::getStretchWidgets() const
{
    // A size policy holds one stretch per orientation: with 2 horizontal and 1 vertical, a row
    // reports 2 and a column 1.
    bool const horizontal = direction() == LeftToRight || direction() == RightToLeft;
    QString text;
    for (int i = 0; i < count(); ++i) {
        QLayoutItem* item = itemAt(i);
        if (QWidget* widget = item->widget()) {
            QSizePolicy const policy = widget->sizePolicy();
            text += QStringLiteral("(%1 %2)=%3 ")
                        .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName())
                        .arg(horizontal ? policy.horizontalStretch() : policy.verticalStretch());
        } else if (item->spacerItem()) {
            text += QStringLiteral("spacer ");
        }
    }
    return text;
}

void WBoxLayout::doDebugOn()
{
    if (!m_debug) {
        for (int i = 0; i < count(); ++i) {
            // The frame is not added to the layout, so count() stays the same while the loop runs.
            auto* frame = new QFrame(parentWidget());
            frame->setFrameStyle(QFrame::Box | QFrame::Plain);
            frame->setMinimumSize(1, 1);
            Utilities::setWidgetBackground(frame, Qt::green, nullptr, true);
            frame->setAutoFillBackground(true);
            frame->setGeometry(itemAt(i)->geometry());
            frame->raise();
            frame->show();
            m_debugFrames.append(frame);
        }
        m_raised = true;
    }
    m_debug = true;
}

void WBoxLayout::doDebugOff()
{
    while (!m_debugFrames.isEmpty())
        delete m_debugFrames.takeFirst();
    m_debug = false;
}

void WBoxLayout::toggleZ()
{
    if (!m_debug)
        return;
    // Frames start on top, so the first call lowers them.
    m_raised = !m_raised;
    for (QFrame* frame : qAsConst(m_debugFrames)) {
        if (m_raised)
            frame->raise();
        else
            frame->lower();
    }
}

WHBoxWidget::WHBoxWidget(QWidget* parent, QString const& name)
    : QWidget(parent)
{
    setObjectName(name);
}

WHBox::WHBox(QWidget* parent, QString const& name)
    : QFrame(parent)
{
    setObjectName(name);
    auto* layout = new QHBoxLayout(this);
    layout->setObjectName(name + QStringLiteral("_Layout"));
    layout->setContentsMargins(0, 0, 0, 0);
    setFocusPolicy(Qt::NoFocus);
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setLineWidth(2);
}

#include "moc_wboxlayout.cpp"
