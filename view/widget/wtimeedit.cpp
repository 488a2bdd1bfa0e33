#include "view/widget/wtimeedit.h"

#include "exe-monitor/foundation/utilities.h"
#include "view/widget/fieldcontextmenu.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>

WTimeEdit::WTimeEdit(QWidget* parent, QString const& name, FieldHost* host)
    : QTimeEdit(parent)
    , m_host(host)
{
    setObjectName(name);
    if (host) {
        for (QWidget* child : findChildren<QWidget*>())
            child->installEventFilter(host->hostObject());
    }
    // A time of day has no zone: UTC spares every change the conversions
    // through the local time zone.
    setTimeSpec(Qt::UTC);
    setDisplayFormat(displayFormatFor(QLocale::system().timeFormat(QLocale::LongFormat)));
    connect(lineEdit(), &QLineEdit::textChanged, this, &WTimeEdit::onTextChanged);
}

QString WTimeEdit::displayFormatFor(QString const& localeTimeFormat)
{
    if (localeTimeFormat.contains(QLatin1Char('A')))
        return QStringLiteral("hh:mm:ss AP");
    if (localeTimeFormat.contains(QLatin1Char('a')))
        return QStringLiteral("hh:mm:ss ap");
    return QStringLiteral("HH:mm:ss");
}

void WTimeEdit::keyPressEvent(QKeyEvent* event)
{
    if (m_host && m_host->offerKey(event))
        return;
    QTimeEdit::keyPressEvent(event);
}

void WTimeEdit::onTextChanged()
{
    if (isReadOnly() || !m_host || m_host->isConstruct() || !m_host->autoNext())
        return;
    if (lineEdit()->cursorPosition() >= displayFormat().length())
        emit autoNextReached();
}

QSize WTimeEdit::sizeHint() const
{
    QSize const hint = QTimeEdit::sizeHint();
    int const extra = qMax(qMin(8 * hint.height() / 5, hint.width() / 4), 16);
    int height = hint.height();
    if (!hasFrame() && m_host)
        height -= 2 * m_host->frameWidth();
    return QSize(hint.width() + extra, height);
}

// An editable field shows its line edit's own menu with the session's
// actions; a read-only or inactive one the field's menu.
void WTimeEdit::contextMenuEvent(QContextMenuEvent* event)
{
    FieldHost* const host = m_host.get();
    if (!host || event->modifiers() & Qt::ControlModifier)
        return;
    // A field or row that is not current opens its menu once the runtime
    // made it current, as every kind does.
    if (host->mustInvokeContextMenuLater(event, this))
        return;
    QMenu* menu = nullptr;
    if (host->isActive() && !isReadOnly()) {
        menu = lineEdit()->createStandardContextMenu();
        Utilities::setWidgetStyle(menu, style());
        host->appendMenuWithActions(menu);
    } else {
        menu = host->createContextMenu(this);
    }
    if (!menu || host->doContextMenuInTable(event, menu))
        return;
    execAndDeleteMenu(menu, event->globalPos());
}

#include "moc_wtimeedit.cpp"
