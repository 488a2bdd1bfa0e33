/*
 * Runs a combo box field in one of two modes fixed at construction. In plain mode typed characters
 * gather into a search text for as long as a timer runs, and the current row moves to a match. In
 * completer mode a filter proxy sits over the item model: typed text goes into the editor, has to
 * begin some source row, and narrows the list. Keys come from the box, the open list and the
 * editor, through keyPressEvent() and two event filters. Timers of zero length put off reporting a
 * choice and leaving the field until the current event is done, the report always first.
 */
#include "view/widget/wcombobox.h"

#include "view/widget/fieldcontextmenu.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTimerEvent>

#include <climits>

namespace {

const int defaultSearchTimeout = 400;

bool isYesLike(QString const& value)
{
    return value == QLatin1String("1") || value == QLatin1String("yes") || value == QLatin1String("true");
}

// Typing searches only with printable 7-bit characters; accented letters and
// everything beyond Latin-1 keep the combo box's standard key handling.
bool isSearchText(QString const& text)
{
    if (text.isEmpty())
        return false;
    const ushort code = text.at(0).unicode();
    // Codes from 0x80 to 0xFF turn negative as a signed char and fail like control characters do:
    // "A" is 65 and passes, 0xE9 becomes -23 and fails. The 127 of the Delete key would pass, so
    // callers sort that key out beforehand.
    const int latin1 = code > 0xff ? 0 : int(static_cast<signed char>(code));
    return latin1 >= 32;
}

bool startsWithIgnoringCase(QString const& text, QString const& prefix)
{
    return text.startsWith(prefix, Qt::CaseInsensitive);
}

} // namespace

WComboBoxQAProxy::WComboBoxQAProxy(WComboBox* comboBox) : QWidget(comboBox), m_comboBox(comboBox)
{
    // As a child of the box it is deleted with the box, and it stays hidden because it only
    // answers property reads.
    hide();
}

QString WComboBoxQAProxy::focus() const
{
    return m_comboBox->hasFocus() ? QStringLiteral("true") : QStringLiteral("false");
}

QString WComboBoxQAProxy::text() const
{
    return m_comboBox->currentText();
}

QString WComboBoxQAProxy::paletteForegroundColor() const
{
    // An editable box shows its text in the line edit, whose palette counts then. Otherwise the
    // colours follow the focus, as a highlighted or a plain face.
    if (QLineEdit* edit = m_comboBox->lineEdit())
        return edit->palette().color(QPalette::Text).name();
    return m_comboBox->palette().color(m_comboBox->hasFocus() ? QPalette::HighlightedText : QPalette::Text).name();
}

QString WComboBoxQAProxy::paletteBackgroundColor() const
{
    if (QLineEdit* edit = m_comboBox->lineEdit())
        return edit->palette().color(QPalette::Base).name();
    return m_comboBox->palette().color(m_comboBox->hasFocus() ? QPalette::Highlight : QPalette::Button).name();
}

int WComboBoxQAProxy::hintWidth() const
{
    return m_comboBox->sizeHint().width();
}

QString WComboBoxQAProxy::listBoxPaletteForegroundColor() const
{
    return m_comboBox->view()->palette().color(QPalette::Text).name();
}

QString WComboBoxQAProxy::listBoxPaletteBackgroundColor() const
{
    return m_comboBox->view()->palette().color(QPalette::Base).name();
}

WComboBox::WComboBox(QWidget* parent, QString const& name, FieldHost* host)
    : QComboBox(parent), SizeFixable(this), m_host(host), m_qaProxy(new WComboBoxQAProxy(this))
{
    // From here on a non-null m_proxy is what marks completer mode. It is settled before the list
    // is set up below.
    if (host && isYesLike(host->styleAttribute(QStringLiteral("comboboxCompleter"))))
        m_proxy = new QSortFilterProxyModel(this);
    m_qaProxy->setObjectName(name + QStringLiteral("_Edit"));
    setObjectName(name);
    setInsertPolicy(QComboBox::NoInsert);
    setFocusPolicy(Qt::NoFocus);
    setEditable(false);
    if (host && !host->isInTableView() && host->sizePolicy() == QLatin1String("dynamic"))
        m_dynamicSize = true;

    QAbstractItemView* list = view();
    list->setObjectName(name + QStringLiteral("_LIST"));
    list->viewport()->setObjectName(name + QStringLiteral("_LIST_VIEWPORT"));
    list->horizontalScrollBar()->setObjectName(name + QStringLiteral("_LIST_HSCROLL"));
    list->verticalScrollBar()->setObjectName(name + QStringLiteral("_LIST_VSCROLL"));
    list->setAutoScroll(true);
    if (host)
        host->registerQAWidget(list);
    list->installEventFilter(this);

    if (m_proxy) {
        QAbstractItemModel* items = model();
        // QComboBox::setModel() deletes the old model when the box is its parent. Handing the
        // model to the proxy first keeps the items alive.
        items->setParent(m_proxy);
        m_proxy->setSourceModel(items);
        m_proxy->setDynamicSortFilter(false);
        m_proxy->setFilterKeyColumn(0);
        m_proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
        setModel(m_proxy);
    }
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

// ---- Timers ----------------------------------------------------------------

void WComboBox::restartTimer(int& id, int interval)
{
    // An id of 0 means that the timer is not running. Without a host nothing is started and the id
    // stays 0, so each typed character then begins a new search.
    stopTimer(id);
    if (FieldHost* host = m_host.get())
        id = host->startSessionTimer(this, interval, __FILE__, __LINE__);
}

void WComboBox::stopTimer(int& id)
{
    if (!id)
        return;
    // The host started the timer and has to end it; once the host is gone, the box kills it
    // directly.
    if (FieldHost* host = m_host.get())
        host->killSessionTimer(id, __FILE__, __LINE__);
    else
        killTimer(id);
    id = 0;
}

void WComboBox::timerEvent(QTimerEvent* event)
{
    const int id = event->timerId();
    // Qt timers repeat, so each branch stops its own to make it fire once. The search text need
    // not be cleared here: it is read only while the search timer runs.
    if (id == m_searchTimer) {
        stopTimer(m_searchTimer);
    } else if (id == m_sizeTimer) {
        stopTimer(m_sizeTimer);
        // QComboBox drops its cached size hint only when the policy really changes, so it is
        // switched there and back before the box is resized.
        setSizeAdjustPolicy(QComboBox::AdjustToContents);
        setSizeAdjustPolicy(QComboBox::AdjustToContentsOnFirstShow);
        adjustSize();
    } else if (id == m_nextFieldTimer || id == m_previousFieldTimer) {
        // Taken before stopTimer(), which sets the id to 0 and would spoil the comparison.
        bool const next = id == m_nextFieldTimer;
        stopTimer(next ? m_nextFieldTimer : m_previousFieldTimer);
        // The choice is reported before the field is left.
        if (m_changeTimer) {
            // Stopping the pending timer keeps the same choice from being reported a second time.
            stopTimer(m_changeTimer);
            if (FieldHost* host = m_host.get())
                host->doOnChange();
        }
        if (next)
            emit nextFieldWanted();
        else
            emit previousFieldWanted();
    } else if (id == m_changeTimer) {
        stopTimer(m_changeTimer);
        if (FieldHost* host = m_host.get())
            host->doOnChange();
    } else {
        QComboBox::timerEvent(event);
    }
}

// ---- Items -----------------------------------------------------------------

// In completer mode the rows are kept in the source model, so that rows the
// filter hides can still be added and removed.
QStandardItemModel* WComboBox::itemModel() const
{
    return qobject_cast<QStandardItemModel*>(m_proxy ? m_proxy->sourceModel() : model());
}

void WComboBox::addItem(QString const& text)
{
    if (m_proxy)
        itemModel()->appendRow(new QStandardItem(text));
    else
        QComboBox::addItem(text);
    itemsChanged();
}

void WComboBox::insertItem(int index, QString const& text)
{
    // QStandardItemModel refuses a row beyond the end, so the index is clamped, as
    // QComboBox::insertItem() does by itself: 10 in a list of 3 appends at 3.
    if (m_proxy)
        itemModel()->insertRow(qBound(0, index, itemModel()->rowCount()), new QStandardItem(text));
    else
        QComboBox::insertItem(index, text);
    itemsChanged();
}

void WComboBox::removeItem(int index)
{
    if (m_proxy)
        itemModel()->removeRow(index);
    else
        QComboBox::removeItem(index);
    itemsChanged();
}

int WComboBox::itemCount() const
{
    return itemModel()->rowCount();
}

QString WComboBox::itemTextAt(int row) const
{
    QStandardItem* item = itemModel()->item(row);
    return item ? item->text() : QString();
}

void WComboBox::setItemTextAt(int row, QString const& text)
{
    if (QStandardItem* item = itemModel()->item(row))
        item->setText(text);
}

// The row returned counts the unfiltered items, as all rows taken from itemModel() do. While a
// filter hides rows it can differ from the index that setCurrentIndex() expects.
int WComboBox::findItem(QString const& text) const
{
    QStandardItemModel* items = itemModel();
    for (int row = 0; row < items->rowCount(); ++row) {
        if (items->item(row)->text() == text)
            return row;
    }
    return -1;
}

void WComboBox::clearItems()
{
    itemModel()->removeRows(0, itemModel()->rowCount());
    itemsChanged();
}

void WComboBox::itemsChanged()
{
    // A timer already running covers further changes, so adding a hundred items in one go resizes
    // the box once.
    if (m_dynamicSize && !m_sizeTimer)
        restartTimer(m_sizeTimer, 0);
}

void WComboBox::setText(QString const& text)
{
    // In a box that is not editable, a text that no item has gives -1 and leaves nothing selected.
    if (isEditable())
        setEditText(text);
    else
        setCurrentIndex(findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void WComboBox::setEditor(QLineEdit* editor)
{
    setLineEdit(editor);
    // Has to follow setLineEdit(), which can give the editor Qt's default completer; that one
    // would complete text on top of the filtering done here.
    setCompleter(nullptr);
    if (m_proxy)
        editor->installEventFilter(this);
}

QString WComboBox::itemList() const
{
    FieldHost* host = m_host.get();
    const bool nullAtTop = host && host->nullItemAtTop();
    const bool hasNull = host && host->hasNullItem();
    // Both flags are false without a host, so the host is not touched then. With the rows "none",
    // "A", "B" and the null text "none", a null item at the top gives "A|B", and one merely
    // present gives "|A|B".
    const QString nullText = hasNull || nullAtTop ? host->nullItemText() : QString();
    QStringList texts;
    for (int row = 0; row < itemCount(); ++row) {
        const QString text = itemTextAt(row);
        if (nullAtTop && text == nullText)
            continue;
        texts << (hasNull && text == nullText ? QString() : text);
    }
    return texts.join(QLatin1Char('|'));
}

// ---- Keyboard search -------------------------------------------------------

bool WComboBox::listVisible() const
{
    return view()->isVisible();
}

int WComboBox::currentRow() const
{
    // While the list is open its highlight can be ahead of the box's current index, so searches
    // start from the highlight.
    return listVisible() ? view()->currentIndex().row() : currentIndex();
}

QString WComboBox::rowText(int row) const
{
    return model()->index(row, modelColumn(), rootModelIndex()).data().toString();
}

int WComboBox::searchTimeout() const
{
    FieldHost* host = m_host.get();
    if (!host)
        return defaultSearchTimeout;
    bool ok = false;
    const uint timeout = host->styleAttribute(QStringLiteral("completionTimeout")).toUInt(&ok);
    // Text that is negative or no number fails the conversion, and a value too large for the
    // timer's int is refused as well. Zero is accepted.
    return ok && timeout <= uint(INT_MAX) ? int(timeout) : defaultSearchTimeout;
}

void WComboBox::clearCompletionTimer()
{
    stopTimer(m_searchTimer);
    m_searchText.clear();
}

// Typing "a" and "b" while the timer runs looks for "ab" from the current row on, that row
// included because it may still match. If nothing begins with "ab", "b" alone is looked for from
// the top. Once the timer has run out, a search begins after the current row, so repeating a
// letter slowly steps through its entries, unless the style asks to start from the first.
void WComboBox::doKeyboardSearch(QString const& text)
{
    const int current = currentRow();
    int found = -1;
    QString candidate;
    if (m_searchTimer) {
        stopTimer(m_searchTimer);
        candidate = m_searchText + text;
        found = completionIndex(candidate, current);
        if (found < 0 && !m_searchText.isEmpty()) {
            found = completionIndex(text, 0);
            candidate = text;
        }
    } else {
        FieldHost* host = m_host.get();
        const bool fromFirst = host && host->styleAttribute(QStringLiteral("autoSelectionStart")) == QLatin1String("first");
        candidate = text;
        found = completionIndex(text, fromFirst ? 0 : current + 1);
    }
    // The text is kept only after a match. After a miss the next character starts with an empty
    // text, even though the timer runs again.
    m_searchText.clear();
    if (found >= 0) {
        if (listVisible() && found < view()->model()->rowCount(view()->rootIndex()))
            selectPopupItem(found);
        else if (found < count())
            setCurrentIndex(found);
        m_searchText = candidate;
    }
    restartTimer(m_searchTimer, searchTimeout());
}

int WComboBox::completionIndex(QString const& text, int start) const
{
    const int rows = listVisible() ? view()->model()->rowCount(view()->rootIndex()) : count();
    // A start past the last row wraps to the top, which is how a search from the last entry goes
    // on. The second test then catches only an empty list.
    if (start < 0 || start >= rows)
        start = 0;
    if (start >= rows)
        return -1;
    if (text.isEmpty())
        return start;
    for (int i = 0; i < rows; ++i) {
        // With five rows and a start of 3 the order is 3, 4, 0, 1, 2, so each row is looked at
        // once.
        const int row = (start + i) % rows;
        if (startsWithIgnoringCase(rowText(row), text))
            return row;
    }
    return -1;
}

// ---- Completer mode --------------------------------------------------------

bool WComboBox::sourceHasPrefix(QString const& prefix, bool skipBlank) const
{
    QStandardItemModel* items = itemModel();
    for (int row = 0; row < items->rowCount(); ++row) {
        const QString text = items->item(row)->text();
        if (skipBlank && text.trimmed().isEmpty())
            continue;
        if (startsWithIgnoringCase(text, prefix))
            return true;
    }
    return false;
}

bool WComboBox::filter(QString const& text)
{
    QLineEdit* edit = lineEdit();
    if (!edit)
        return false;
    const QString previous = edit->text();
    const int previousCursor = edit->cursorPosition();
    // The editor itself works out the new text, since insert() replaces a selection and respects
    // the cursor and the length limit. The result is then tested, and undone if no row that isn't
    // blank begins with it.
    edit->insert(text);
    const QString typed = edit->text();
    if (sourceHasPrefix(typed, true)) {
        m_filterText = typed;
        applyCompleterFilterString();
        // The filter comes first because only visible rows are searched here. Making a row current
        // writes its full text into the editor, so the typed text is put back right after.
        selectPopupItem(typed);
        setText(typed);
        return true;
    }
    // m_filterText still holds the last accepted text. The cursor is restored second, because
    // setText() moves it to the end.
    edit->setText(previous);
    edit->setCursorPosition(previousCursor);
    applyCompleterFilterString();
    return false;
}

void WComboBox::applyCompleterFilterString()
{
    if (!m_proxy)
        return;
    // Escaping makes typed characters such as "." or "(" stand for themselves, and the anchor
    // limits matches to the beginning of an entry.
    m_proxy->setFilterRegularExpression(QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(m_filterText),
                                                           QRegularExpression::CaseInsensitiveOption));
}

void WComboBox::cleanupFilter()
{
    // Shortens the text to the longest beginning that some row has: with "Apple" and "Banana",
    // "Apx" becomes "Ap". Blank rows count here, unlike in filter(). The loop ends at the latest
    // when the text is empty.
    while (!m_filterText.isEmpty() && !sourceHasPrefix(m_filterText, false))
        m_filterText.chop(1);
    applyCompleterFilterString();
}

void WComboBox::afterEditorKey()
{
    // Erasing or pasting has already changed the editor, so its text is taken over and cut back by
    // cleanupFilter() where nothing matches. Writing it back below removes the cut part from the
    // editor too.
    m_filterText = lineEdit() ? lineEdit()->text() : QString();
    applyCompleterFilterString();
    cleanupFilter();
    selectPopupItem(m_filterText);
    setText(m_filterText);
    showPopup();
}

void WComboBox::applyKeyEvent(QKeyEvent* event)
{
    if (QLineEdit* edit = lineEdit()) {
        // sendEvent() runs the editor's event filters, so without this flag editorEventFilter()
        // would catch the same key and call back here without end.
        m_deliveringKey = true;
        QApplication::sendEvent(edit, event);
        m_deliveringKey = false;
    }
    afterEditorKey();
}

void WComboBox::pasteWithCompleter()
{
    if (QLineEdit* edit = lineEdit())
        edit->paste();
    afterEditorKey();
}

void WComboBox::selectPopupItem(int row)
{
    // In completer mode the row becomes the box's current item at once. In plain mode only the
    // list's highlight moves, and the box's own index stays as it is.
    if (m_proxy)
        setCurrentIndex(row);
    else
        view()->setCurrentIndex(model()->index(row, modelColumn(), rootModelIndex()));
}

void WComboBox::selectPopupItem(QString const& text)
{
    const int rows = view()->model()->rowCount(view()->rootIndex());
    // An exact match beats an earlier prefix match: with "Anna" before "Ann", the text "ann"
    // selects "Ann". With neither, the selection stays.
    int prefixRow = -1;
    for (int row = 0; row < rows; ++row) {
        const QString item = rowText(row);
        if (item.compare(text, Qt::CaseInsensitive) == 0) {
            selectPopupItem(row);
            return;
        }
        if (prefixRow < 0 && startsWithIgnoringCase(item, text))
            prefixRow = row;
    }
    if (prefixRow >= 0)
        selectPopupItem(prefixRow);
}

// ---- Keys ------------------------------------------------------------------

void WComboBox::typeText(QString const& text)
{
    if (m_proxy) {
        filter(text);
        showPopup();
    } else {
        doKeyboardSearch(text);
    }
}

void WComboBox::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // No return here: the space goes on to the typing branch below and counts as a search
    // character.
    if (key == Qt::Key_Space)
        showPopup();
    if ((key == Qt::Key_Up || key == Qt::Key_Down) && event->modifiers() == Qt::AltModifier) {
        showPopup();
        return;
    }
    if (key == Qt::Key_Left) {
        FieldHost* host = m_host.get();
        // With a null item at the top, row 0 is left out, so Left stops at row 1.
        const int first = host && host->nullItemAtTop() ? 1 : 0;
        setCurrentIndex(qMax(first, currentIndex() - 1));
        return;
    }
    if (key == Qt::Key_Right) {
        if (count() > 0)
            setCurrentIndex(qMin(count() - 1, currentIndex() + 1));
        return;
    }
    // Only completer mode edits text with these keys; in plain mode they fall through to
    // QComboBox.
    if ((key == Qt::Key_Backspace || key == Qt::Key_Delete) && m_proxy) {
        applyKeyEvent(event);
        return;
    }
    if (key != Qt::Key_Backspace && key != Qt::Key_Delete && isSearchText(event->text())) {
        typeText(event->text());
        return;
    }
    QComboBox::keyPressEvent(event);
}

bool WComboBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view() && viewEventFilter(event))
        return true;
    if (watched == lineEdit() && m_proxy && editorEventFilter(event))
        return true;
    return QComboBox::eventFilter(watched, event);
}

// The open list: typing keeps searching or filtering; in completer mode the
// modifier keys stay out of the list, Tab takes the highlighted entry, and
// closing the list reports the choice.
bool WComboBox::viewEventFilter(QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        const bool press = type == QEvent::KeyPress;
        const bool erase = keyEvent->key() == Qt::Key_Backspace || keyEvent->key() == Qt::Key_Delete;
        // The release of a typed key is swallowed along with its press, so the list gets neither
        // half.
        if (!erase && isSearchText(keyEvent->text())) {
            if (press)
                typeText(keyEvent->text());
            return true;
        }
        if (!m_proxy)
            return false;
        switch (keyEvent->key()) {
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Meta:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
            return true;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            if (press) {
                // The highlighted row is taken while the list is still open. hidePopup() then
                // hides the list, whose Hide event starts the change timer below. The field
                // timer's handler reports a pending choice itself, so the report precedes the
                // leaving whichever timer fires first.
                setCurrentIndex(view()->currentIndex().row());
                hidePopup();
                restartTimer(keyEvent->key() == Qt::Key_Tab ? m_nextFieldTimer : m_previousFieldTimer, 0);
            }
            return true;
        case Qt::Key_Backspace:
        case Qt::Key_Delete:
            if (press)
                applyKeyEvent(keyEvent);
            return true;
        default:
            return false;
        }
    }
    if (!m_proxy)
        return false;
    if (type == QEvent::Show) {
        // Opening the list again before the report has gone out withdraws it; the next closing
        // starts a new one.
        stopTimer(m_changeTimer);
    } else if (type == QEvent::Hide) {
        // With nothing highlighted the row is -1, its text is empty, and so the box's text is
        // emptied.
        setText(rowText(view()->currentIndex().row()));
        restartTimer(m_changeTimer, 0);
    }
    return false;
}

// Typing into the editor of a completer box filters the list as typing into
// the box does.
bool WComboBox::editorEventFilter(QEvent* event)
{
    if (event->type() != QEvent::KeyPress || m_deliveringKey)
        return false;
    auto* keyEvent = static_cast<QKeyEvent*>(event);
    if (keyEvent->key() == Qt::Key_Backspace || keyEvent->key() == Qt::Key_Delete) {
        applyKeyEvent(keyEvent);
        return true;
    }
    if (!isSearchText(keyEvent->text()))
        return false;
    typeText(keyEvent->text());
    return true;
}

// ---- Popup -----------------------------------------------------------------

void WComboBox::showPopup()
{
    if (FieldHost* host = m_host.get()) {
        const bool nullAtTop = host->nullItemAtTop();
        host->preparePopup();
        if (nullAtTop)
            view()->setVerticalScrollBarPolicy(count() >= maxVisibleItems() ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        if (host->isConstruct()) {
            // Cleared first, so that the current text is searched for on its own and not appended
            // to characters typed earlier.
            clearCompletionTimer();
            doKeyboardSearch(currentText());
        }
    }
    QComboBox::showPopup();
    // Entries wider than the screen lets the list be are cut to its width
    // once, instead of scrolling sideways.
    if (!m_popupPrepared) {
        m_popupPrepared = true;
        auto* list = qobject_cast<QListView*>(view());
        // The scroll bar has a range only once the list is laid out at its popup size, so this
        // check has to follow QComboBox::showPopup().
        if (list && list->horizontalScrollBar()->maximum() > 0) {
            list->setUniformItemSizes(true);
            list->setGridSize(QSize(list->viewport()->width(), list->sizeHintForRow(0)));
            list->doItemsLayout();
        }
    }
}

// ---- Size ------------------------------------------------------------------

QSize WComboBox::sizeHint() const
{
    FieldHost* host = m_host.get();
    if (!host)
        return QComboBox::sizeHint();
    const bool fixedPolicy = host->sizePolicy() == QLatin1String("fixed");
    const int pixelWidth = host->pixelWidth();
    if (!hasFixedSize()) {
        const QSize hint = QComboBox::sizeHint();
        // For a hint of 150 and a pixel width of 120, the fixed policy gives 120 and the others
        // 150; with a hint of 80 both give 120. A box without a frame then loses the frame at top
        // and bottom: 24 high with a frame width of 2 becomes 20.
        const int width = fixedPolicy ? pixelWidth : qMax(hint.width(), pixelWidth);
        const int height = hasFrame() ? hint.height() : hint.height() - 2 * host->frameWidth();
        return QSize(width, height);
    }
    QSize size = getFixedSize();
    // Outside the fixed policy the stored height is only a minimum, so the box can still grow when
    // its content needs more, for instance after a change of font.
    if (!fixedPolicy)
        size.setHeight(qMax(size.height(), QComboBox::sizeHint().height()));
    return size;
}

void WComboBox::showEvent(QShowEvent* event)
{
    QComboBox::showEvent(event);
    FieldHost* host = m_host.get();
    if (host && !host->isInTableView() && !hasFixedSize() && host->sizePolicy() == QLatin1String("initial"))
        host->scheduleSizeFix(this);
}

// The list keeps the palette it was given when the field's colours change.
void WComboBox::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange)
        return;
    QComboBox::changeEvent(event);
}

// ---- Context menu ----------------------------------------------------------

void WComboBox::contextMenuEvent(QContextMenuEvent* event)
{
    // An ignored event travels on to the parent widget, which can then handle the click with Ctrl
    // held.
    if (event->modifiers() & Qt::ControlModifier) {
        event->ignore();
        return;
    }
    FieldHost* host = m_host.get();
    if (!host || host->mustInvokeContextMenuLater(event, this))
        return;
    QMenu* menu = nullptr;
    // An editable box offers the editor's standard menu with the host's actions added; otherwise
    // the host builds the whole menu. In both cases the host may then take it over for a table,
    // and nothing is shown here.
    if (isEditable() && lineEdit()) {
        menu = lineEdit()->createStandardContextMenu();
        host->appendMenuWithActions(menu);
    } else {
        menu = host->createContextMenu(this);
    }
    if (!menu || host->doContextMenuInTable(event, menu))
        return;
    execAndDeleteMenu(menu, event->globalPos());
}

void WComboBox::keepFaceTextReadable()
{
    if (isEditable())
        return;
    QPalette face = palette();
    // Only the button text goes back to the application's colour, in all colour groups; the other
    // colours of the field stay. The palette change this causes is dropped by changeEvent().
    face.setBrush(QPalette::All, QPalette::ButtonText, QApplication::palette(this).brush(QPalette::ButtonText));
    setPalette(face);
}

#include "moc_wcombobox.cpp"
