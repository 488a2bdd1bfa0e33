#ifndef ZEL_GLOBALEVENTFILTER_H
#define ZEL_GLOBALEVENTFILTER_H

#include <QObject>
#include <QStringList>

class QCoreApplication;
class QEvent;

// Event tracing for developers: installed on the application object, it
// describes every event of every object in one line and writes a debug
// message for each event whose description contains one of the patterns
// (case-sensitive). It only observes: no event is consumed.
class GlobalEventFilter : public QObject {
    Q_OBJECT
public:
    GlobalEventFilter(QObject* parent, const QStringList& patterns);

    // Installs a filter on the application when ZEL_EVENTDEBUG holds at
    // least one pattern (comma-separated); returns it, or null.
    static GlobalEventFilter* installFromEnvironment(QCoreApplication* application);
    // The patterns of a comma-separated list, empty parts dropped.
    static QStringList patternsFrom(const QString& list);

    // The event type's name, with the details of mouse, key, focus, resize
    // and child events; empty for a type without a name.
    static QString describe(const QEvent* event);
    // The name traced for an object.
    static QString traceName(const QObject* object);

    bool eventFilter(QObject* object, QEvent* event) override;

private:
    QStringList m_Patterns;
};

#endif
