// How the qa module finds what a test program names: objects by their
// object name under the windows of the View a command works on, and AUI
// nodes by tag and attribute.
#include "controller/qa/qa.h"

#include "controller/session/view.h"
#include "view/tree/names.h"
#include "view/windows/nuserinterface.h"

#include <QAction>
#include <QApplication>
#include <QDesktopWidget>
#include <QWidget>

namespace {

// Depth first, each object before its children, children in creation
// order. A null name collects every descendant.
void collect(QObject* parent, QString const& name, QList<QObject*>& found)
{
    for (QObject* child : parent->children()) {
        if (name.isNull() || child->objectName() == name)
            found.append(child);
        collect(child, name, found);
    }
}

} // namespace

QObject* QA::myQueryList(QString const& name, QString const& className, bool raise, int& count)
{
    View* view = getView();
    if (!view || view->isApplicationEnded())
        return nullptr;
    Shared<NUserInterface> const& uiNode = view->getMainNode();
    if (!uiNode || uiNode->flags().tearDown || uiNode->flags().destroying)
        return nullptr;
    QWidget* searchRoot = getSearchRoot(view);
    if (!searchRoot)
        return nullptr;
    count = 0;
    if (!name.isNull() && searchRoot->objectName() == name) {
        count = 1;
        return searchRoot;
    }

    // Windows of the View live outside the interface root's widget: its
    // Window widgets, a child program's own top-level window, the window
    // of the focus and any other top-level window the View owns.
    QList<QWidget*> roots{searchRoot};
    for (Shared<Node> const& child : uiNode->getChildren()) {
        if (child->getTag() == NName::NodeWindow && child->getMainWidget()
            && child->getMainWidget()->window() != searchRoot)
            roots.append(child->getMainWidget());
    }
    if (view->getProgramType() == View::ChildProgram && searchRoot->window() != searchRoot)
        roots.append(searchRoot->window());
    QWidget* focus = QApplication::focusWidget();
    if (focus && View::getActiveView() == view && !roots.contains(focus->window()))
        roots.append(focus->window());
    for (QWidget* topLevel : QApplication::topLevelWidgets()) {
        if (!roots.contains(topLevel) && View::getViewFromQWidget(topLevel) == view)
            roots.append(topLevel);
    }

    QByteArray const cls = className.toLatin1();
    QObject* result = nullptr;
    for (QWidget* root : qAsConst(roots)) {
        if (!name.isNull() && root->objectName() == name) {
            count = 1;
            result = root;
            break;
        }
        QList<QObject*> found;
        collect(root, name, found);
        if (!found.isEmpty()) {
            if (className.isEmpty()) {
                count += found.size();
                result = found.first();
                break;
            }
            int counted = 0;
            for (QObject* object : qAsConst(found)) {
                if (object->inherits(cls.constData()) && object != result) {
                    result = object;
                    ++counted;
                }
            }
            count += counted;
        }
        if (raise && count >= 2) {
            raiseError(QStringLiteral("1.found more than 1 object for %1:%2").arg(name).arg(count));
            break;
        }
    }
    return result;
}

QWidget* QA::getWidgetFromName(QString const& name)
{
    if (name == QLatin1String("desktop"))
        return QApplication::desktop();
    int count = 0;
    return qobject_cast<QWidget*>(myQueryList(name, QStringLiteral("QWidget"), true, count));
}

QAction* QA::getActionFromName(QString const& name)
{
    int count = 0;
    return qobject_cast<QAction*>(myQueryList(name, QStringLiteral("QAction"), true, count));
}

int QA::findNode(Shared<Node> const& node, QString const& tag, QString const& attributeName,
                 QString const& attributeValue)
{
    if (!node)
        return -1;
    if (QLatin1String(node->getTag()) == tag) {
        if (attributeName.isEmpty())
            return node->getId();
        for (int i = 0; i < node->getAttributesCount(); ++i) {
            char const* attribute = node->getAttributeName(i);
            if (QLatin1String(attribute) == attributeName && node->getAttribute(attribute) == attributeValue)
                return node->getId();
        }
    }
    for (Shared<Node> const& child : node->getChildren()) {
        int const id = findNode(child, tag, attributeName, attributeValue);
        if (id != -1)
            return id;
    }
    return -1;
}
