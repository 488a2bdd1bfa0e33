#include "view/forms/nvalue.h"

#include "controller/session/controllerui.h"
#include "controller/session/pendinginput.h"
#include "controller/session/view.h"
#include "exe-monitor/foundation/globals.h"
#include "view/fields/fwidget.h"
#include "view/tables/nmatrix.h"
#include "view/tables/ntable.h"
#include "view/tables/valuecontainernode.h"
#include "view/tables/wtableview.h"
#include "view/tree/schema/auicontainers.h"
#include "view/tree/viewlogging.h"
#include "view/widget/wlineedit.h"

#include <QEvent>

namespace {

Shared<ValueContainerNode> containerAbove(Shared<Node> const& valueList)
{
    Node* const list = valueList.node();
    Node* const above = list ? list->getParent().node() : nullptr;
    return Shared<ValueContainerNode>(dynamic_cast<ValueContainerNode*>(above));
}

} // namespace

bool checkInWTableView(Shared<ValueContainerNode> const& container)
{
    if (!container)
        return false;
    char const* const tag = container->getTag();
    if (tag == NName::NodeMatrix) {
        // A matrix decides its mode when it makes its widget.
        auto const* const matrix = dynamic_cast<NMatrix const*>(container.data());
        return !matrix || !matrix->isEx();
    }
    return tag == NName::NodeTableColumn;
}

NValue::NValue(View* view, Shared<Node> const& parent, int id)
    : AuiValue(view, parent, id)
    , m_container(containerAbove(parent))
{
    if (m_container) {
        m_row = m_container->takeNextRow();
        setDecoration(m_container->getDecoration());
    }
    m_inWTableView = checkInWTableView(m_container);
}

NValue::NValue(View* view, Shared<Node> const& parent, int id, Shared<ValueContainerNode> const& container)
    : AuiValue(view, parent, id)
    , m_container(container)
{
    if (m_container)
        setDecoration(m_container->getDecoration());
    m_inWTableView = checkInWTableView(m_container);
}

NValue::~NValue() = default;

void NValue::destroy()
{
    // A table cell's editor goes with its widget: the widget must not
    // outlive the adapter it reports to.
    if (m_container && m_container->getTag() == NName::NodeTableColumn)
        releaseTableEditor();
    // The container holds the value list, the list this cell.
    m_container.reset();
    FormElement::destroy();
}

void NValue::createWidget()
{
    m_inWTableView = checkInWTableView(m_container);
    if (m_fWidget || !m_container)
        return;
    if (!m_inWTableView) {
        createSeparateWidget();
        return;
    }
    m_fWidget = m_container->createValueWidget(Shared<NValue>(this));
    if (!m_fWidget)
        return;
    if (QWidget* const widget = m_fWidget->getWidget())
        setMainWidget(widget);
    Shared<Node> const main = getMainContainer();
    updateAttribute(NAttr::Active, QString::number(main && main->getAUIActive() ? 1 : 0));
    // A change of the person's that waits shows in the new widget too.
    updateAttribute(NAttr::Value, valueToShow());
    if (main && main->isAUIDialogTypeUsed()) {
        QString const type = main->getDialogType();
        m_fWidget->setReadOnly(type == NEnum::DisplayArray);
        updateAttribute(NAttr::DialogType, type);
    }
    updateStyle(nullptr);
    updateAttribute(NAttr::NoEntry, QString::number(m_container->getAUINoEntry() ? 1 : 0));
}

void NValue::createSeparateWidget()
{
    if (!m_decoration)
        return;
    Node* const area = m_container->getParent().node();
    Shared<FormElement> const self(this);
    m_fWidget = m_decoration->renderOneElement(self, area ? area->getMainWidget() : nullptr);
    m_mainWidget = m_fWidget ? m_fWidget->getWidget() : nullptr;
    if (!m_fWidget)
        return;
    m_decoration->updateFWidget(self);
    updateActive(QLatin1String(m_container->getAUIActive() ? "1" : "0"));
    QString const type = getDialogType();
    m_fWidget->setReadOnly(type == NEnum::DisplayArray);
    Shared<Node> const main = getMainContainer();
    if (main && main->isAUIDialogTypeUsed())
        updateAttribute(NAttr::DialogType, type);
    // The array's noEntry given at its creation, as a later one would: a
    // query's field ignores it, and a display array's field stays read-only
    // (its "0" would make it editable).
    if (type != NEnum::DisplayArray)
        updateAttribute(NAttr::NoEntry, QString::number(m_container->getAUINoEntry() ? 1 : 0));
    initializeAUIValue();
}

void NValue::updateAttribute(char const* name, QString const& value)
{
    // A cell past the buffer holds no row of it.
    Shared<Node> const main = getMainContainer();
    if (!main || bufferRow() >= main->getAUIBufferSize())
        return;
    if (name == NAttr::Cursor || name == NAttr::Cursor2)
        Node::updateAttribute(name, value);
    if (!m_fWidget && !m_tableEditor)
        return;
    if (g_TreeDebug && (name == NAttr::Value || name == NAttr::Image))
        qCDebug(lcView, "NValue::updateAttribute %d %s=%s", getId(), name, qPrintable(debugValue(value)));
    if (name == NAttr::Hidden) {
        Node::updateAttribute(name, value);
        return;
    }
    if (m_tableEditor)
        m_tableEditor->updateAttribute(name, value);
    if (name == NAttr::Active)
        updateActive(value);
    if (m_fWidget)
        m_fWidget->updateAttribute(name, value);
}

void NValue::updateActive(QString const& value)
{
    Shared<Node> const main = getMainContainer();
    if (!m_fWidget || !main)
        return;
    bool const on = value == QLatin1String("1");
    QString const type = main->getDialogType();
    if (type == NEnum::Input || type == NEnum::Construct) {
        // An input takes its input in the current row only.
        bool const current = main->getAUICurrentRow() == main->getAUIOffset() + bufferRow() && m_container
            && m_container->getAUIActive();
        m_fWidget->setActive(current && on);
    } else {
        m_fWidget->setActive(on);
    }
}

void NValue::applyColor(WColor const& text, WColor const& background)
{
    // A cell shown as a widget of its own takes the colours there too.
    Node::applyColor(text, background);
    if (m_tableEditor)
        m_tableEditor->applyColor(text, background);
    if (m_fWidget)
        m_fWidget->applyColor(text, background);
}

void NValue::setPixmap(QPixmap const& pixmap, QString const& name, bool background, pixmapType type)
{
    if (background)
        return;
    if (m_tableEditor)
        m_tableEditor->setPixmap(pixmap, name, false, type);
    else if (m_fWidget)
        m_fWidget->setPixmap(pixmap, name, false, type);
}

// Watches the widget of a cell's editor: when other code schedules it for
// deletion, the cell lets go of the editor before the widget goes. It is the
// widget's child, so it goes with the widget.
class NValue::TableEditorListener : public QObject {
public:
    TableEditorListener(Shared<NValue> const& value, QWidget* widget)
        : QObject(widget)
        , m_value(value)
    {
        widget->installEventFilter(this);
    }
    bool eventFilter(QObject* object, QEvent* event) override
    {
        FWidget* const editor = m_value ? m_value->getTableEditor() : nullptr;
        if (event->type() == QEvent::DeferredDelete && editor && editor->getWidget() == object)
            m_value->dropTableEditor();
        return false;
    }

private:
    Shared<NValue> m_value;
};

void NValue::setTableEditor(FWidget* editor)
{
    if (m_tableEditor == editor)
        return;
    releaseTableEditor();
    m_tableEditor = editor;
    if (!editor)
        return;
    editor->setActive(true);
    // The decoration's attributes (length limit, picture, ...) reach the
    // new editor through the cell.
    if (m_decoration)
        m_decoration->updateFWidget(Shared<FormElement>(this));
    updateStyle(nullptr);
    editor->updateAlignment();
    if (QWidget* const widget = editor->getWidget())
        new TableEditorListener(Shared<NValue>(this), widget);
}

void NValue::dropTableEditor()
{
    FWidget* const editor = m_tableEditor;
    m_tableEditor = nullptr;
    delete editor;
}

void NValue::releaseTableEditor()
{
    FWidget* const editor = m_tableEditor;
    m_tableEditor = nullptr;
    if (!editor)
        return;
    // A text drag out of the editor runs its event loop inside the editor's
    // widget: the table view keeps both until the drag is over.
    WTableView* const view = m_inWTableView && m_container ? WTableView::ofStrategy(m_container->getTablePrivate()) : nullptr;
    if (view && view->keepDraggedEditor(editor->getWidget(), editor)) {
        editor->setObjectName(QStringLiteral("DragFWidget"));
        return;
    }
    editor->deleteWidget();
    delete editor;
}

void NValue::updateCursor() const
{
    if (m_tableEditor)
        m_tableEditor->updateCursor();
    else if (m_fWidget)
        m_fWidget->updateCursor();
}

void NValue::applyStyle(int* state)
{
    if (m_mainWidget) {
        Node::applyStyle(state);
        return;
    }
    if (QWidget* const editor = m_tableEditor ? m_tableEditor->getWidget() : nullptr)
        applyStyleTo(editor, state);
}

void NValue::showWidget()
{
    if (!m_mainWidget)
        return;
    Node::showWidget();
    if (m_container)
        m_container->addGraphicalChild(Shared<Node>(this));
}

void NValue::hideWidget()
{
    if (!m_mainWidget)
        return;
    Node::hideWidget();
    if (m_container)
        m_container->removeGraphicalChild(Shared<Node>(this));
}

void NValue::invokeContextMenu()
{
    if (Shared<Node> const main = getMainContainer())
        main->invokeContextMenu();
}

void NValue::addItem(Shared<Node> const& item) const
{
    if (m_fWidget)
        m_fWidget->addItem(item);
    if (m_tableEditor)
        m_tableEditor->addItem(item);
    if (m_fWidget)
        m_fWidget->scheduleResetValue();
}

void NValue::removeItem(Shared<Node> const& item) const
{
    // The cells go with their container.
    if (m_container && m_container->flags().destroying)
        return;
    if (m_fWidget)
        m_fWidget->removeItem(item);
    if (m_tableEditor)
        m_tableEditor->removeItem(item);
    if (m_fWidget)
        m_fWidget->scheduleResetValue();
}

void NValue::updateItem(Shared<Node> const& item, char const* name, QString const& value) const
{
    if (m_fWidget)
        m_fWidget->updateItem(item, name, value);
    if (m_tableEditor)
        m_tableEditor->updateItem(item, name, value);
    if (m_fWidget && name == NAttr::Text)
        m_fWidget->scheduleResetValue();
}

void NValue::afterUpdateDone()
{
    FormElement::afterUpdateDone();
    if (m_fWidget)
        m_fWidget->afterUpdateDone();
    if (m_tableEditor)
        m_tableEditor->afterUpdateDone();
}

int NValue::getPageRow() const
{
    Node* const list = getParent().node();
    return list ? list->getChildren().indexOf(Shared<Node>(const_cast<NValue*>(this))) : m_row;
}

int NValue::bufferRow() const
{
    // The list shrinks and grows with the buffer and a new cell never takes
    // a row given before, so the cell's place in its list says which row it
    // shows. A probe stands in no list, and a cell of no container in no
    // list of rows.
    if (!m_container)
        return m_row;
    int const pageRow = getPageRow();
    return pageRow < 0 ? m_row : pageRow;
}

QString NValue::getDialogType() const
{
    if (!m_container)
        return Node::getDialogType();
    QString const own = m_container->getDialogType();
    if (!own.isEmpty())
        return own;
    Shared<Node> const main = getMainContainer();
    return main ? main->getDialogType() : own;
}

bool NValue::isHidden() const
{
    if (!m_container)
        return Node::isHidden();
    Shared<Node> const main = getMainContainer();
    if (main && main->getTag() == NName::NodeTable && bufferRow() >= main->getAUISize() - main->getAUIOffset())
        return true;
    return m_container->isHidden();
}

namespace {

// The matrix of a matrix cell; a matrix without columnCount counts as one
// column.
AuiMatrix const* matrixOf(Shared<ValueContainerNode> const& container, int& columns)
{
    auto const* matrix = dynamic_cast<AuiMatrix const*>(container.data());
    if (matrix)
        columns = qMax(1, matrix->getAUIColumnCount());
    return matrix;
}

} // namespace

int NValue::getAUIPosX() const
{
    int columns = 1;
    AuiMatrix const* const matrix = matrixOf(m_container, columns);
    if (!matrix)
        return 0;
    int const base = m_decoration ? m_decoration->getAUIPosX() : 0;
    return (m_row % columns) * matrix->getAUIStepX() + base;
}

int NValue::getAUIPosY() const
{
    int columns = 1;
    AuiMatrix const* const matrix = matrixOf(m_container, columns);
    if (!matrix)
        return 0;
    int const base = m_decoration ? m_decoration->getAUIPosY() : 0;
    return (m_row / columns) * matrix->getAUIStepY() + base;
}

QString const& NValue::getAUIScreenRecord() const
{
    return m_container ? m_container->getAUIScreenRecord() : g_NULL_QString();
}

bool NValue::hasAUIScreenRecord() const
{
    return m_container && m_container->hasAUIScreenRecord();
}

bool NValue::isAUIScreenRecordUsed() const
{
    return m_container && m_container->isAUIScreenRecordUsed();
}

bool NValue::hasDAFocus() const
{
    return m_container && m_container->hasDAFocus();
}

Shared<Node> NValue::getMainContainer() const
{
    if (!m_container)
        return Shared<Node>();
    if (m_container->getTag() == NName::NodeMatrix)
        return m_container;
    return m_container->getParent();
}

int NValue::getCol() const
{
    return m_container ? m_container->getColIndex() : -1;
}

bool NValue::isOdd() const
{
    Shared<Node> const main = getMainContainer();
    int const offset = main ? main->getAUIOffset() : 0;
    return (offset + bufferRow()) % 2 == 0;
}

QString NValue::getExplicitName()
{
    Node* const window = getOwnWindow().node();
    if (!window)
        return QString();
    // The row the cell was made with, never given to another cell: its
    // adapters and widgets take the name once, when they are made, so a
    // name that followed the list place would pass to the next cell of a
    // shrunk list while the old owner's widgets still carry it.
    QString const colName = m_container ? m_container->getAttribute(NAttr::ColName) : QString();
    return QStringLiteral("%1_%2_%3_%4")
        .arg(window->getAUIName(), QLatin1String(getTag()), colName)
        .arg(m_row);
}

int NValue::getStyleState() const
{
    int const adapter = m_fWidget ? m_fWidget->getBasicSelectorState() : 0;
    return adapter | (isOdd() ? StateOdd : StateEven);
}

QString NValue::getStyleProperty(SA_Name n, int* state) const
{
    View* const view = getView();
    if (!view || view->getStyleManager().attributeCount(n) < 1) {
        if (state)
            *state = -1;
        return QString();
    }
    int s;
    if (state && *state != -1) {
        s = *state;
    } else {
        s = getStyleState();
        if (state)
            *state = s;
    }
    StyleManager& styles = view->getStyleManager();
    QString result;
    int best = -1;
    if (m_decoration) {
        int matched = -1;
        QString const value =
            styles.getStyleProperty(n, m_decoration->getTag(), m_decoration->getStyleNames(), s, &matched);
        if (matched == s)
            return value;
        if (matched >= 0) {
            result = value;
            best = matched;
        }
    }
    if (Shared<Node> const main = getMainContainer()) {
        int matched = -1;
        QString const value = styles.getStyleProperty(n, main->getTag(), main->getStyleNames(), s, &matched);
        if (matched == s)
            return value;
        if (matched > best) {
            result = value;
            best = matched;
        }
    }
    int matched = -1;
    QString const value = styles.getStarStyleProperty(n, s, &matched);
    return matched > best ? value : result;
}

void NValue::updateStyle(int* state)
{
    int s = state ? *state : getStyleState();
    Node::updateStyle(&s);
}

bool NValue::hasTransparentBackground() const
{
    return m_decoration && m_decoration->hasTransparentBackground();
}

void NValue::setFocus()
{
    if (!m_inWTableView && m_fWidget) {
        FormElement::setFocus();
        return;
    }
    m_hasFocus = true;
    updateStyle(nullptr);
}

bool NValue::isCurrentNode() const
{
    if (m_inWTableView)
        return m_hasFocus;
    if (!m_container)
        return FormElement::isCurrentNode();
    auto const* const matrix = dynamic_cast<NMatrix const*>(m_container.data());
    return matrix && matrix->isCurrentNode() && matrix->getFocusedValue().data() == this;
}

void NValue::sendFocusRequest(int cursor)
{
    if (View* const view = getView()) {
        // The row field asked for last is asked for once: a new press on it
        // waits for that request's answer, as the runtime would have made
        // it current before the press.
        PendingInput& pending = view->pendingInput();
        if (pending.lastRequest().node() == this && pending.isRequested(this))
            return;
        pending.requested(Shared<Node>(this));
    }
    int cursor2 = cursor;
    if (cursor == -1) {
        // The end of the text is the length of the adapter's line edit,
        // unknown (-1) for a cell without one.
        cursor = 0;
        QLineEdit const* const edit = m_fWidget ? m_fWidget->getEditor() : nullptr;
        cursor2 = edit ? edit->text().length() : -1;
    }
    if (m_container)
        m_container->sendFocusRequest(Shared<NValue>(this), cursor, cursor2);
}

void NValue::initializeAUIValue()
{
    if (isAUIValueUsed())
        updateAttribute(NAttr::Value, valueToShow());
}

void NValue::recordMoved(Shared<NValue> const& to)
{
    View* const view = getView();
    ControllerUI* const queue = view ? view->getControllerUI() : nullptr;
    if (!queue || !queue->holdsChanges(*this))
        return;
    bool const changed = holdsQueuedValue();
    QString const value = queue->requestedValue(*this, NAttr::Value);
    queue->moveChanges(*this, to.node());
    if (!changed)
        return;
    updateAttribute(NAttr::Value, getAUIValue());
    if (to)
        to->updateAttribute(NAttr::Value, value);
}

void NValue::pasteData(QString const& text)
{
    if (WLineEdit* const edit = m_tableEditor ? m_tableEditor->getEditor() : nullptr) {
        // A pasted cell replaces the cell's text, as a value would. The
        // editor's own selectAll waits for its field to be the runtime's
        // focus, which a cell never is (the table is).
        edit->QLineEdit::selectAll();
        edit->paste(text);
    } else {
        updateAttribute(NAttr::Value, text);
    }
}

bool NValue::isPastable() const
{
    if (!m_tableEditor)
        return FormElement::isPastable();
    return (m_decoration && m_decoration->getTag() == NName::NodeTextEdit) || m_tableEditor->getEditor();
}

void NValue::askForValueValidation(bool force) const
{
    if (m_tableEditor)
        m_tableEditor->askForValueValidation(force);
    else if (m_fWidget)
        m_fWidget->askForValueValidation(force);
}

bool NValue::handleLocalAccelerators(QKeyEvent* event)
{
    if (m_tableEditor)
        return m_tableEditor->handleLocalAccelerators(event);
    return FormElement::handleLocalAccelerators(event);
}

void NValue::focusOut()
{
    FormElement::focusOut();
    if (m_tableEditor)
        m_tableEditor->focusOut();
}

void NValue::editCopy() const
{
    if (m_tableEditor)
        m_tableEditor->editCopy();
    else if (m_fWidget)
        m_fWidget->editCopy();
}

void NValue::editCut() const
{
    if (m_tableEditor)
        m_tableEditor->editCut();
    else if (m_fWidget)
        m_fWidget->editCut();
}

void NValue::editPaste() const
{
    if (m_tableEditor)
        m_tableEditor->editPaste();
    else if (m_fWidget)
        m_fWidget->editPaste();
}
