// "getAttribute" and "setAttribute": any Qt property of a named object, and
// for widgets a fixed set of derived values that have no property.
#include "controller/qa/qa.h"

#include "controller/qa/qaeventplayer.h"
#include "controller/qa/qaimage.h"
#include "controller/session/view.h"
#include "exe-monitor/foundation/logmessage.h"

#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAction>
#include <QKeySequence>
#include <QSize>
#include <QStyle>
#include <QWidget>

namespace {

// Attribute statuses of the answer.
enum { Done = 0, NoObject = -1, NoProperty = -2, ErrorPending = -3 };

// The color comes from the group the palette currently has set, so the answer follows the state of
// the widget rather than a fixed group.
QColor roleColor(QWidget* widget, int role)
{
    QPalette const& palette = widget->palette();
    return palette.brush(palette.currentColorGroup(), QPalette::ColorRole(role)).color();
}

// What a widget answers for a name that is none of its properties. In set
// mode only "useQtFontDialog" and names no row knows take the new value.
QString derivedAttribute(QWidget* widget, QString const& name, bool set, QString const& newValue)
{
    if (name == QLatin1String("globalX"))
        return QString::number(widget->mapToGlobal(QPoint(0, 0)).x());
    if (name == QLatin1String("paletteForegroundColor"))
        return roleColor(widget, widget->foregroundRole()).name();
    if (name == QLatin1String("paletteForegroundColorValid"))
        return roleColor(widget, widget->foregroundRole()).isValid() ? QStringLiteral("1") : QStringLiteral("0");
    if (name == QLatin1String("paletteBackgroundColorValid"))
        return roleColor(widget, widget->backgroundRole()).isValid() ? QStringLiteral("1") : QStringLiteral("0");
    if (name == QLatin1String("paletteBackgroundAlpha"))
        return QString::number(roleColor(widget, widget->backgroundRole()).alpha());
    if (name == QLatin1String("globalY"))
        return QString::number(widget->mapToGlobal(QPoint(0, 0)).y());
    // Works on the text of the "visible" property, so this row and "shown" answer "true" or
    // "false", while the palette validity rows answer "1" or "0".
    if (name == QLatin1String("hidden"))
        return widget->property("visible").toString() == QLatin1String("true") ? QStringLiteral("false")
                                                                                : QStringLiteral("true");
    if (name == QLatin1String("shown"))
        return widget->property("visible").toString();
    if (name == QLatin1String("className"))
        return QLatin1String(widget->metaObject()->className());
    if (name == QLatin1String("topLevelWidget"))
        return widget->window()->objectName();
    if (name == QLatin1String("styleName"))
        return widget->style() ? widget->style()->objectName() : QString();
    if (name == QLatin1String("styleClass"))
        return widget->style() ? QLatin1String(widget->style()->metaObject()->className()) : QString();

    // A slider leaves through this block for every name not matched above. Names other than the
    // two here answer an empty text, and a set on a slider does not reach the flag or the
    // setProperty call below.
    if (auto* slider = qobject_cast<QAbstractSlider*>(widget)) {
        if (name == QLatin1String("maxValue"))
            return QString::number(slider->maximum());
        if (name == QLatin1String("lineStep"))
            return QString::number(slider->singleStep());
        return QString();
    }
    // Item views end here in the same way. rowCount() without a parent index counts top-level
    // rows: a tree with 3 roots of 5 children each answers 3.
    if (auto* itemView = qobject_cast<QAbstractItemView*>(widget)) {
        if (name == QLatin1String("count") && itemView->model())
            return QString::number(itemView->model()->rowCount());
        return QString();
    }
    // The flag is static, so it applies to the whole process and not to the widget the test named.
    // Just the text "1" turns it on; "true" turns it off. The answer is the state after the
    // change.
    if (name == QLatin1String("useQtFontDialog")) {
        if (set)
            QA::ms_UseQtFontDialog = newValue == QLatin1String("1");
        return QA::ms_UseQtFontDialog ? QStringLiteral("1") : QStringLiteral("0");
    }
    // Callers come here after finding no property of this name, so Qt stores the text as a dynamic
    // property. A later "getAttribute" then finds it as a valid property and no longer enters this
    // function. The answer to the set itself is empty.
    if (set)
        widget->setProperty(name.toLocal8Bit().constData(), newValue);
    return QString();
}

} // namespace

void QA::doGetAttribute()
{
    getOrSetFEAttribute(QStringLiteral("getAttribute"));
}

void QA::doSetAttribute()
{
    getOrSetFEAttribute(QStringLiteral("setAttribute"));
}

// Runs in three steps: find the object, work out value and status, send both. Apart from the
// parameter check of a set, failures travel in the status and not as a failed command.
void QA::getOrSetFEAttribute(QString const& command)
{
    bool const set = command == QLatin1String("setAttribute");
    QString const kind = getParamValue(0);
    QString const key = getParamValue(1);
    QString const name = getParamValue(2);
    QString newValue;
    if (set) {
        // Checked before parameter 3 is read. A get goes on without a count check.
        if (getChildren().size() < 4) {
            writeLog(LogMessage::Error, LogMessage::Important,
                     QStringLiteral("qa.setAttribute: %1 parameters passed, 4 expected").arg(getChildren().size()));
            returnError(QStringLiteral("wrong count of attributes,must be 4"));
            return;
        }
        newValue = getParamValue(3);
    }

    QObject* object = nullptr;
    // An "id" goes through the node tree to the node's main widget, an "objectName" straight to
    // the widget. A missing view, node or widget leaves the object null for the fallback below.
    if (kind == QLatin1String("id")) {
        View* view = getView();
        Shared<Node> const node = view ? view->getNode(key.toInt()) : Shared<Node>();
        if (node)
            object = node->getMainWidget();
    } else if (kind == QLatin1String("objectName")) {
        object = getWidgetFromName(key);
    }
    // The fallback serves every kind: an unknown kind arrives here directly, and an id or object
    // name that found nothing is tried again as a query text.
    if (!object) {
        int count = 0;
        object = myQueryList(key, QString(), true, count);
    }

    QString value(QLatin1String(""));
    int status = Done;
    // An error text already held wins over the lookup: even when an object was found it is neither
    // read nor written, and the value stays empty.
    if (!m_errorText.isEmpty()) {
        status = ErrorPending;
    } else if (!object) {
        status = NoObject;
    } else {
        QByteArray const propertyName = name.toLocal8Bit();
        // Read before any write. The variant keeps its own copy, so a "setAttribute" on an
        // existing property answers the value from before the change: setting "B" over "A" answers
        // "A".
        QVariant const property = object->property(propertyName.constData());
        auto* widget = qobject_cast<QWidget*>(object);
        // Placed ahead of the property branch because this name is computed even if the widget has
        // such a property. Three sources follow and the last that applies wins: palette color, the
        // property for two classes, the average color of a texture. A set skips this branch and is
        // treated like any other name.
        if (!set && widget && name == QLatin1String("paletteBackgroundColor")) {
            QPalette const& palette = widget->palette();
            QBrush const brush =
                palette.brush(palette.currentColorGroup(), QPalette::ColorRole(getRealBackgroundRole(widget)));
            value = brush.color().name();
            QLatin1String const cls(widget->metaObject()->className());
            // The class name is compared exactly, so a class derived from one of these two keeps
            // the palette color.
            if (property.isValid() && (cls == QLatin1String("WTextEdit") || cls == QLatin1String("WRadioButton")))
                value = property.toString();
            if (!brush.textureImage().isNull())
                value = ImageAvgColorName(brush.textureImage());
        } else if (property.isValid()) {
            // The value is handed over as text; Qt converts it to the type of a declared property.
            if (set)
                object->setProperty(propertyName.constData(), newValue);
            // QVariant has no text form for a size, and toString() would give an empty text. A
            // size of 640 by 480 is answered as "640:480".
            if (property.type() == QVariant::Size)
                value = QStringLiteral("%1:%2").arg(property.toSize().width()).arg(property.toSize().height());
            else
                value = property.toString();
        } else if (!widget) {
            // This status is for objects that are not widgets, such as an action. An unknown name
            // on a widget goes to derivedAttribute and comes back as an empty text with status 0.
            status = NoProperty;
        } else {
            value = derivedAttribute(widget, name, set, newValue);
        }
        // Input for this window now belongs to the program the test reads.
        QAEventPlayer::addProcIdContext(object, getView());
    }
    // The command is answered as a success even for a missing object; the test has to look at the
    // second value, for example -1 with an empty text.
    startResult(Success);
    addReturnString(1, false, value);
    addReturnInteger(2, false, status);
    endResult();
}

// The portable text keeps a test's expected answer the same in every
// language of the client.
QString QA::getActionAttribute(QAction const* action, QString const& name)
{
    // Text and shortcut are joined by a tab, as in "Save", tab, "Ctrl+S". Without a shortcut the
    // tab is left out too. An "&" marking the mnemonic stays in the text.
    if (name == QLatin1String("text")) {
        QString const shortcut = action->shortcut().toString(QKeySequence::PortableText);
        return shortcut.isEmpty() ? action->text() : action->text() + QLatin1Char('\t') + shortcut;
    }
    if (name == QLatin1String("active"))
        return action->isEnabled() ? QStringLiteral("1") : QStringLiteral("0");
    // Actions answer "1" or "0" here, unlike the "hidden" of a widget, which answers "true" or
    // "false".
    if (name == QLatin1String("hidden"))
        return action->isVisible() ? QStringLiteral("0") : QStringLiteral("1");
    // A marker instead of an empty text, so that an unknown name can be told from an action whose
    // text is empty.
    return QStringLiteral("__QA__ATTRIBUTE_NOT_TESTED__");
}
