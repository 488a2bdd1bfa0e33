/*
 * Event tracing driven by an environment variable: its comma-separated patterns are split once,
 * kept in the filter, and compared with a one-line description built for each event that arrives.
 * installFromEnvironment makes the filter a child of the application object and registers it
 * there, so Qt passes events to eventFilter before their receivers get them. The patterns are the
 * filter's only state, and its false result lets delivery go on as usual.
 */
#include "exe-monitor/monitor/globaleventfilter.h"

#include "exe-monitor/foundation/utilities.h"
#include "exe-monitor/monitor/monitorlogging.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>

GlobalEventFilter::GlobalEventFilter(QObject* parent, const QStringList& patterns)
    : QObject(parent)
    , m_Patterns(patterns)
{
}

GlobalEventFilter* GlobalEventFilter::installFromEnvironment(QCoreApplication* application)
{
    const QStringList patterns = patternsFrom(Utilities::getEnv(QStringLiteral("ZEL_EVENTDEBUG")));
    // An empty value splits into no patterns, so without a request there is no filter and no cost
    // per event.
    if (patterns.isEmpty() || !application)
        return nullptr;
    auto* filter = new GlobalEventFilter(application, patterns);
    application->installEventFilter(filter);
    return filter;
}

QStringList GlobalEventFilter::patternsFrom(const QString& list)
{
    return list.split(QLatin1Char(','), Qt::SkipEmptyParts);
}

// Details are appended to the type name, so a pattern can match either: a resize adds "
// old:100x50,new:200x50", which the pattern "new:200" finds.
QString GlobalEventFilter::describe(const QEvent* event)
{
    QString text = Utilities::getStringFromEnum("Type", int(event->type()), &QEvent::staticMetaObject);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
        if (auto* mouse = dynamic_cast<const QMouseEvent*>(event))
            text += QLatin1Char('(') + Utilities::debugMouseEvent(mouse) + QLatin1Char(')');
        break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        if (auto* key = dynamic_cast<const QKeyEvent*>(event))
            text += QLatin1Char('(') + Utilities::debugKeyEvent(key) + QLatin1Char(')');
        break;
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        if (auto* focus = dynamic_cast<const QFocusEvent*>(event))
            text += QLatin1Char('(') + Utilities::debugFocusEvent(focus) + QLatin1Char(')');
        break;
    case QEvent::Resize:
        if (auto* resize = dynamic_cast<const QResizeEvent*>(event))
            text += QStringLiteral(" old:%1x%2,new:%3x%4")
                        .arg(resize->oldSize().width())
                        .arg(resize->oldSize().height())
                        .arg(resize->size().width())
                        .arg(resize->size().height());
        break;
    case QEvent::ChildAdded:
    case QEvent::ChildPolished:
    case QEvent::ChildRemoved:
        // While ChildAdded is sent the child may still be under construction, and its class name
        // is then that of a base class.
        if (auto* child = dynamic_cast<const QChildEvent*>(event); child && child->child())
            text += QLatin1Char('(') + child->child()->objectName() + QLatin1Char(',')
                + QLatin1String(child->child()->metaObject()->className()) + QLatin1Char(')');
        break;
    default:
        break;
    }
    return text;
}

QString GlobalEventFilter::traceName(const QObject* object)
{
    QString name = object->objectName();
    // Scroll area viewports share this one name, so the parent's name tells them apart: "viewport
    // of table".
    if (name == QLatin1String("qt_scrollarea_viewport"))
        name = QStringLiteral("viewport of %1").arg(object->parent() ? object->parent()->objectName() : QString());
    return name.isEmpty() ? QStringLiteral("<unnamed>") : name;
}

bool GlobalEventFilter::eventFilter(QObject* object, QEvent* event)
{
    if (!object || !event)
        return false;
    const QString description = describe(event);
    if (description.isEmpty() || qstrcmp(object->metaObject()->className(), "QMacStylePrivate") == 0)
        return false;
    for (const QString& pattern : m_Patterns) {
        if (description.contains(pattern)) {
            qCDebug(lcMonitor, "%s (%s:%p) received event %s", traceName(object).toLocal8Bit().constData(),
                    object->metaObject()->className(), static_cast<void*>(object),
                    description.toLocal8Bit().constData());
            // One line per event is enough: "Mouse" and "Press" both match MouseButtonPress, yet
            // it is logged once.
            break;
        }
    }
    return false;
}

#include "moc_globaleventfilter.cpp"
