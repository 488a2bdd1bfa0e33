/*
 * Turns a controlbox into Qt widgets and carries user actions back to the handlers stored in its
 * controls. fill runs the builder, makes tree items and pages for the paths, lets insertControl
 * create the widgets of a set and then has refreshControl ask the handlers to load them from the
 * Conf. registerWidget records the link between control and widget in two maps; the slots for
 * buttons, texts and lists look up their sender there and pass an event to callHandler. A widget
 * that was not registered reaches no handler. The maps hold bare pointers into the box, so the box
 * must outlive their use.
 */
#include "terminalconf/configwidget.h"
#include "exe-monitor/foundation/questionbox.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

PuttyGridLayout::PuttyGridLayout(int columns, int* percentages)
    : m_columns(columns)
{
    // The percentages become stretch factors, so they share out the width in proportion and need
    // not add up to 100. Without them the columns keep Qt's default stretch.
    setContentsMargins(2, 2, 2, 2);
    if (percentages && columns >= 1)
        for (int i = 0; i < columns; i++)
            setColumnStretch(i, percentages[i]);
}

void PuttyGridLayout::add(QObject* item, int placement)
{
    if (auto* layout = qobject_cast<QLayout*>(item))
        addLayout(layout, placement);
    else if (auto* widget = qobject_cast<QWidget*>(item))
        addWidget(widget, placement);
}

// Finds or makes the nested grid for a placement and returns it with the next unused row. Nesting
// keeps columns independent: a tall stack in column 0 does not push down what stands in column 1
// of the same band.
PuttyGridLayout* PuttyGridLayout::cellFor(int placement, int* row, int* span)
{
    int column;
    // A plain column number past the last column wraps around. In a one-column grid placement 1
    // gives 1 % 1 = 0, so the item lands below the one at placement 0; callers use this to stack a
    // label over its field.
    if (placement < 0x10000) {
        column = m_columns > 0 && placement >= m_columns ? placement % m_columns : placement;
        *span = 1;
    } else {
        column = COLUMN_START(placement);
        *span = COLUMN_SPAN(placement);
    }
    // Going back to a smaller column opens a new band. Columns 0, 1, 0 give rows 0, 0, 1, while 0,
    // 0 stays in one band and stacks inside the cell.
    if (column < m_lastColumn)
        m_row++;
    m_lastColumn = column;
    QLayoutItem* cell = itemAtPosition(m_row, column);
    if (cell && cell->layout()) {
        // The cast holds because cells of this grid are filled only with the PuttyGridLayout made
        // below. The caller adds an item at once, so rowCount is the first free row when the cell
        // is met again.
        auto* inner = static_cast<PuttyGridLayout*>(cell->layout());
        *row = inner->rowCount();
        return inner;
    }
    auto* inner = new PuttyGridLayout(1);
    QGridLayout::addLayout(inner, m_row, column, 1, *span);
    *row = 0;
    return inner;
}

void PuttyGridLayout::addLayout(QLayout* layout, int placement)
{
    int row, span;
    PuttyGridLayout* cell = cellFor(placement, &row, &span);
    // The qualified call reaches Qt's own overload with explicit row and column. The addLayout of
    // this class would go through cellFor again and nest another grid.
    cell->QGridLayout::addLayout(layout, row, 0, 1, span);
}

void PuttyGridLayout::addWidget(QWidget* widget, int placement)
{
    int row, span;
    PuttyGridLayout* cell = cellFor(placement, &row, &span);
    cell->QGridLayout::addWidget(widget, row, 0, 1, span);
}

ConfigListWidget::ConfigListWidget(QWidget* parent)
    : QListWidget(parent)
{
}

void ConfigListWidget::rowsMoved(const QModelIndex& sourceParent, int sourceStart, int sourceEnd,
                                 const QModelIndex& destinationParent, int destinationRow)
{
    // In the slot that receives this signal, sender() is the list. Connected straight to the
    // model, it would be the model, which is not a key of m_controlOfWidget.
    emit configRowsMoved(sourceParent, sourceStart, sourceEnd, destinationParent, destinationRow);
}

ConfigWidget::ConfigWidget(bool withButtonBox, ConfigBoxBuilder builder)
    : m_builder(builder)
{
    m_tree.setColumnCount(1);
    m_tree.setHeaderLabel(tr("Category"));
    connect(&m_tree, &QTreeWidget::currentItemChanged, this, &ConfigWidget::changePage);
    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    // The tree, the page stack and the button box are members, yet the layouts make them children
    // of this widget. Members are destroyed before the QWidget base deletes its children, and each
    // leaves its parent as it goes, so none is deleted twice.
    top->addWidget(&m_tree, 0);
    top->addWidget(&m_pages, 1);
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->addLayout(top);
    main->addStretch(1);
    if (withButtonBox) {
        auto* line = new QFrame;
        line->setFrameShape(QFrame::HLine);
        main->addWidget(line);
        main->addWidget(&m_buttonBox);
    } else {
        // The box stays a hidden child, so fillButtonBox can add and register buttons in the same
        // way whether or not the row is shown.
        m_buttonBox.setParent(this);
        m_buttonBox.hide();
    }
    // Each mapper turns the click of a selector button into a call with the line edit that belongs
    // to it; selectDialog sets up these pairs.
    connect(&m_fileMapper, &QSignalMapper::mappedWidget, this, &ConfigWidget::selectFile);
    connect(&m_fontMapper, &QSignalMapper::mappedWidget, this, &ConfigWidget::selectFont);
}

ConfigWidget::~ConfigWidget()
{
    // Handlers may still be reached while the children go; they must find
    // no control.
    m_controlOfWidget.clear();
    // m_box is still null when fill was not called or returned before building anything.
    if (m_box)
        ctrl_free_box(m_box);
}

// Builds the whole panel for a session. The order matters: a page must exist before its sets go
// in, and the closing spacers and the tree width need all sets to be done.
void ConfigWidget::fill(Conf* conf, QDialog* dialog, int midsession, int protcfginfo)
{
    m_conf = conf;
    if (!conf || !m_builder)
        return;
    m_box = ctrl_new_box();
    m_builder(m_box, midsession, conf_get_int(conf, CONF_Protocol), protcfginfo);
    if (m_box->nctrlsets == 0)
        return;
    // The first set supplies the dialog buttons and gets no page, so the page loop starts at 1.
    fillButtonBox(dialog, m_box->ctrlsets[0]);
    for (int i = 1; i < m_box->nctrlsets; i++) {
        controlset* set = m_box->ctrlsets[i];
        QString path = QString::fromUtf8(set->pathname);
        // Several sets may share a path; only the first one creates the page. Parents made on the
        // way are shorter than the path itself, so measuring this path is enough.
        if (!m_itemOfPath.contains(path)) {
            createTreeItemAndWidgetForString(path);
            m_longestPath = qMax(m_longestPath, path.size());
        }
        fillPage(set);
    }
    for (int i = 0; i < m_pages.count(); i++) {
        auto* grid = static_cast<QGridLayout*>(m_pages.widget(i)->layout());
        // The expanding spacer takes the spare height and keeps the controls at the top. Sets are
        // added to a page at column 0 and thus share the cell in row 0, so the spacer goes to row
        // 1.
        grid->addItem(new QSpacerItem(0, -1, QSizePolicy::Minimum, QSizePolicy::Expanding), grid->rowCount(), 0);
    }
    m_tree.expandAll();
    // The width is an estimate from the full path, although an item shows just its last part. With
    // 14 characters for "Connection/SSH" and an average of 7 pixels it is 98 pixels. Equal minimum
    // and maximum keep the tree at that width.
    int width = QFontMetrics(m_tree.font()).averageCharWidth() * m_longestPath;
    m_tree.setMinimumWidth(width);
    m_tree.setMaximumWidth(width);
}

void ConfigWidget::accept() const
{
    // m_dialog is set in fillButtonBox when a dialog was given. A panel embedded without a dialog
    // leaves it null, and accept and reject then do nothing.
    if (m_dialog)
        m_dialog->accept();
}

void ConfigWidget::reject() const
{
    if (m_dialog)
        m_dialog->reject();
}

// Marks the shortcut as a Qt mnemonic at its first occurrence, ignoring case: "Host Name" with 'n'
// becomes "Host &Name". A shortcut that is zero or does not occur in the label leaves the text as
// it is, and a null label gives an empty text.
QString ConfigWidget::caption(const char* label, char shortcut)
{
    QString text = QString::fromUtf8(label ? label : "");
    if (shortcut) {
        int at = text.indexOf(QChar::fromLatin1(shortcut), 0, Qt::CaseInsensitive);
        if (at >= 0)
            text.insert(at, QLatin1Char('&'));
    }
    return text;
}

// Builds the name under which a set is looked up in m_hidden, for example "Session/Options" for
// path "Session" and title "Options". A panel path can be the same string, and an entry then hides
// both.
QString ConfigWidget::setKey(controlset* set)
{
    return QStringLiteral("%1/%2").arg(QString::fromUtf8(set->pathname),
                                       QString::fromUtf8(set->boxtitle ? set->boxtitle : ""));
}

// Extends the set key by the raw label, without the mnemonic mark, as in "Session/Options/Port". A
// radio button is addressed by a further "->" and its own label.
QString ConfigWidget::controlKey(const QString& setKey, union control* ctrl)
{
    return setKey + "/" + QString::fromUtf8(ctrl->generic.label ? ctrl->generic.label : "");
}

void ConfigWidget::createTreeItemAndWidgetForString(const QString& path)
{
    // A hidden path is not entered in m_itemOfPath, so fill finds no item for it and fillPage adds
    // nothing.
    if (m_hidden.contains(path))
        return;
    QStringList parts = path.split('/');
    QTreeWidgetItem* item;
    if (parts.size() == 1) {
        item = new QTreeWidgetItem(&m_tree, QStringList(path));
    } else {
        // Missing ancestors are created first. For "A/B/C" the recursion makes "A", then "A/B",
        // each with a page of its own that stays empty unless a set names that path.
        QString parentPath = parts.mid(0, parts.size() - 1).join('/');
        if (!m_itemOfPath.contains(parentPath))
            createTreeItemAndWidgetForString(parentPath);
        // A hidden parent leaves the item outside the tree; no tree owns it
        // then, so the widget does.
        QTreeWidgetItem* parent = m_itemOfPath.value(parentPath);
        // Only the topmost item outside the tree goes into m_itemsOutsideTree. Deeper ones find it
        // as their parent and are deleted together with it.
        item = new QTreeWidgetItem(parent, QStringList(parts.last()));
        if (!parent)
            m_itemsOutsideTree.emplace_back(item);
    }
    m_itemOfPath.insert(path, item);
    auto* page = new QWidget;
    page->setLayout(new PuttyGridLayout(1));
    m_pageOfItem.insert(item, page);
    m_itemOfPage.insert(page, item);
    m_pages.addWidget(page);
}

// Gives each push button of the set a role in the button box, tested in the order cancel, About,
// anything else. Without a dialog no button is made.
void ConfigWidget::fillButtonBox(QDialog* dialog, controlset* set)
{
    if (!dialog)
        return;
    m_dialog = dialog;
    for (int i = 0; i < set->ncontrols; i++) {
        union control* ctrl = set->ctrls[i];
        if (ctrl->generic.type != CTRL_PUSHBUTTON)
            continue;
        QString text = caption(ctrl->generic.label, ctrl->button.shortcut);
        QPushButton* button;
        if (ctrl->button.iscancel) {
            button = m_buttonBox.addButton(text, QDialogButtonBox::RejectRole);
            // The signal belongs to the box, not to one button. UniqueConnection keeps a second
            // button of the same role from closing the dialog twice.
            connect(&m_buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject, Qt::UniqueConnection);
        } else if (qstrcmp(ctrl->generic.label, "About") == 0) {
            button = m_buttonBox.addButton(text, QDialogButtonBox::HelpRole);
            // clicked reports any button of the box, so once this connection exists the handlers
            // of the accept and cancel buttons get EVENT_ACTION as well. The button comes as the
            // argument because sender() would be the box.
            connect(&m_buttonBox, &QDialogButtonBox::clicked, this,
                    qOverload<QAbstractButton*>(&ConfigWidget::buttonClicked), Qt::UniqueConnection);
        } else {
            button = m_buttonBox.addButton(text, QDialogButtonBox::AcceptRole);
            connect(&m_buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept, Qt::UniqueConnection);
        }
        registerWidget(ctrl, button);
    }
}

void ConfigWidget::fillPage(controlset* set)
{
    QString path = QString::fromUtf8(set->pathname);
    QString key = setKey(set);
    if (m_hidden.contains(path) || m_hidden.contains(key))
        return;
    QWidget* page = m_pageOfItem.value(m_itemOfPath.value(path));
    if (!page)
        return;
    auto* pageGrid = static_cast<PuttyGridLayout*>(page->layout());
    PuttyGridLayout* target = pageGrid;
    // A set with a title but no name is a heading, as ctrl_settitle makes it: a bare label, with
    // any controls placed directly in the page grid. The other sets get a group box with a grid of
    // its own.
    if (!set->boxname && set->boxtitle) {
        pageGrid->add(new QLabel(QString::fromUtf8(set->boxtitle)), 0);
    } else {
        auto* group = set->boxtitle ? new QGroupBox(QString::fromUtf8(set->boxtitle)) : new QGroupBox;
        target = new PuttyGridLayout(1);
        group->setLayout(target);
        pageGrid->add(group, 0);
    }
    // The top of the stack is the grid that takes the next control. CTRL_COLUMNS pushes and pops
    // it while the controls are inserted in order.
    QStack<PuttyGridLayout*> grids;
    grids.push(target);
    for (int i = 0; i < set->ncontrols; i++)
        insertControl(set->ctrls[i], grids, key);
    // Refreshing waits until all widgets of the set exist, since a handler may touch other
    // controls of the same set.
    for (int i = 0; i < set->ncontrols; i++)
        refreshControl(set->ctrls[i], key);
}

void ConfigWidget::refreshControl(union control* ctrl, const QString& setKey)
{
    // A hidden control has no widgets, so its handler must not be asked to fill them.
    if (!m_hidden.contains(controlKey(setKey, ctrl)) && ctrl->generic.handler)
        ctrl->generic.handler(ctrl, this, m_conf, EVENT_REFRESH);
}

// Puts a label and its field side by side, or the field below the label at 100 percent. A
// percentage of 30 gives the label a stretch of 70 and the field 30.
PuttyGridLayout* ConfigWidget::buddyLayout(QLabel* label, QObject* field, int percentage) const
{
    if (percentage == 100) {
        auto* grid = new PuttyGridLayout(1);
        grid->add(label, 0);
        grid->add(field, 1);
        return grid;
    }
    int widths[2] = {100 - percentage, percentage};
    auto* grid = new PuttyGridLayout(2, widths);
    grid->add(label, 0);
    grid->add(field, 1);
    return grid;
}

// Creates the widgets for one control, connects their signals and places them in the current grid.
// Connections are made before the refresh, so signals that also fire on changes by the program
// already reach the handler while it loads the values.
void ConfigWidget::insertControl(union control* ctrl, QStack<PuttyGridLayout*>& grids, const QString& setKey)
{
    if (m_hidden.contains(controlKey(setKey, ctrl)))
        return;
    // The pointer is taken before the switch, so a columns control is itself placed in the grid
    // that was current before it.
    PuttyGridLayout* grid = grids.top();
    const int placement = ctrl->generic.column;
    // Registers the field and places it, alone or with a label whose mnemonic moves the focus to
    // the field. The buddy map keeps the label reachable from the field.
    auto withBuddy = [&](QWidget* field, char shortcut, int percentage) {
        registerWidget(ctrl, field);
        if (!ctrl->generic.label) {
            grid->add(field, placement);
            return;
        }
        auto* label = new QLabel(caption(ctrl->generic.label, shortcut));
        label->setBuddy(field);
        m_buddyOfWidget.insert(field, label);
        grid->add(buddyLayout(label, field, percentage), placement);
    };
    switch (ctrl->generic.type) {
    case CTRL_TEXT: {
        auto* label = new QLabel(QString::fromUtf8(ctrl->generic.label ? ctrl->generic.label : ""));
        label->setWordWrap(true);
        registerWidget(ctrl, label);
        grid->add(label, placement);
        break;
    }
    case CTRL_EDITBOX:
        if (ctrl->editbox.has_list) {
            auto* combo = new QComboBox;
            combo->setEditable(true);
            // textActivated fires when the user picks an entry, not when a handler fills the combo
            // box.
            connect(combo, &QComboBox::textActivated, this, &ConfigWidget::textChanged);
            withBuddy(combo, ctrl->editbox.shortcut, ctrl->editbox.percentwidth);
        } else {
            auto* edit = new QLineEdit;
            if (ctrl->editbox.password)
                edit->setEchoMode(QLineEdit::Password);
            // textChanged also fires on setText. selectFile and selectFont rely on this to hand
            // their result to the handler.
            connect(edit, &QLineEdit::textChanged, this, &ConfigWidget::textChanged);
            withBuddy(edit, ctrl->editbox.shortcut, ctrl->editbox.percentwidth);
        }
        break;
    case CTRL_RADIOBUTTONS: {
        auto* box = new QVBoxLayout;
        auto* label = new QLabel(ctrl->radio.shortcut ? caption(ctrl->generic.label, ctrl->radio.shortcut)
                                                      : QString::fromUtf8(ctrl->generic.label ? ctrl->generic.label : ""));
        box->addWidget(label);
        // The limit is written back into the control, so the box itself changes here.
        if (ctrl->radio.ncolumns > ctrl->radio.nbuttons)
            ctrl->radio.ncolumns = ctrl->radio.nbuttons;
        // All radio buttons on a page part share one parent widget, where Qt would treat them as
        // one exclusive set. The group separates this control from its neighbours, and it is
        // deleted with the layout that is its parent.
        auto* group = new QButtonGroup(box);
        group->setExclusive(true);
        QHBoxLayout* row = nullptr;
        const QString key = controlKey(setKey, ctrl);
        for (int i = 0; i < ctrl->radio.nbuttons; i++) {
            if (m_hidden.contains(key + "->" + QString::fromUtf8(ctrl->radio.buttons[i])))
                continue;
            // Five buttons in three columns start rows at i = 0 and i = 3. A column count of zero
            // keeps them in one row, and the null test opens a row when the first buttons are
            // hidden.
            if (!row || (ctrl->radio.ncolumns > 0 && i % ctrl->radio.ncolumns == 0)) {
                row = new QHBoxLayout;
                box->addLayout(row);
            }
            auto* button = new QRadioButton(ctrl->radio.shortcuts ? caption(ctrl->radio.buttons[i], ctrl->radio.shortcuts[i])
                                                                  : QString::fromUtf8(ctrl->radio.buttons[i]));
            registerWidget(ctrl, button);
            // The id is the index in the control's button array, so it still matches buttondata
            // when some buttons are hidden.
            group->addButton(button, i);
            // A shortcut for the whole group sits on the label and leads to the first button.
            // Otherwise the buttons carry their own from the shortcuts array.
            if (i == 0 && ctrl->radio.shortcut) {
                label->setBuddy(button);
                m_buddyOfWidget.insert(button, label);
            }
            row->addWidget(button);
            connect(button, &QRadioButton::toggled, this, &ConfigWidget::buttonToggle);
        }
        grid->add(box, placement);
        break;
    }
    case CTRL_CHECKBOX: {
        auto* check = new QCheckBox(caption(ctrl->generic.label, ctrl->checkbox.shortcut));
        connect(check, &QCheckBox::toggled, this, &ConfigWidget::buttonToggle);
        registerWidget(ctrl, check);
        grid->add(check, placement);
        break;
    }
    case CTRL_PUSHBUTTON: {
        auto* button = new QPushButton(caption(ctrl->generic.label, ctrl->button.shortcut));
        button->setDefault(ctrl->button.isdefault);
        connect(button, &QPushButton::clicked, this, qOverload<>(&ConfigWidget::buttonClicked));
        registerWidget(ctrl, button);
        grid->add(button, placement);
        break;
    }
    case CTRL_LISTBOX:
        // Height zero stands for a drop-down list, which is what ctrl_droplist passes.
        if (ctrl->listbox.height == 0) {
            auto* combo = new QComboBox;
            connect(combo, qOverload<int>(&QComboBox::activated), this, &ConfigWidget::selectionChange);
            withBuddy(combo, ctrl->listbox.shortcut, ctrl->listbox.percentwidth);
        } else {
            auto* list = new ConfigListWidget;
            if (ctrl->listbox.ncols) {
                list->setSelectionMode(QAbstractItemView::MultiSelection);
            } else {
                connect(list, &QListWidget::itemSelectionChanged, this, &ConfigWidget::selectionChange);
                connect(list, &QListWidget::itemDoubleClicked, this, &ConfigWidget::doubleClicked);
                // The model's signal goes through the list so that the slot can identify the
                // control by its sender.
                connect(list->model(), &QAbstractItemModel::rowsMoved, list, &ConfigListWidget::rowsMoved);
                connect(list, &ConfigListWidget::configRowsMoved, this, &ConfigWidget::rowsMoved);
            }
            if (ctrl->listbox.draglist)
                list->setDragDropMode(QAbstractItemView::InternalMove);
            withBuddy(list, ctrl->listbox.shortcut, ctrl->listbox.percentwidth);
        }
        break;
    case CTRL_COLUMNS:
        if (ctrl->columns.ncols == 1) {
            // Only a grid opened by an earlier control is closed; the box's
            // own grid stays the target.
            if (grids.size() > 1)
                grids.pop();
        } else {
            auto* columns = new PuttyGridLayout(ctrl->columns.ncols, ctrl->columns.percentages);
            // The columns grid goes in at placement 0. Controls that follow it after the matching
            // pop are stacked underneath.
            grid->add(columns, 0);
            grids.push(columns);
        }
        break;
    case CTRL_FILESEL:
        selectDialog(grid, ctrl, m_fileMapper, tr("Browse..."));
        break;
    case CTRL_FONTSEL:
        selectDialog(grid, ctrl, m_fontMapper, tr("Change..."));
        break;
    default:
        break;
    }
}

// Builds a line edit with a button that opens a chooser. Only the line edit is registered, so the
// handler hears of a new text, typed or chosen, and not of the click.
void ConfigWidget::selectDialog(PuttyGridLayout* grid, union control* ctrl, QSignalMapper& mapper,
                                const QString& buttonText)
{
    auto* field = new QLineEdit;
    connect(field, &QLineEdit::textChanged, this, &ConfigWidget::textChanged);
    registerWidget(ctrl, field);
    auto* button = new QPushButton(buttonText);
    connect(button, &QPushButton::clicked, &mapper, qOverload<>(&QSignalMapper::map));
    mapper.setMapping(button, field);
    auto* row = new QHBoxLayout;
    row->addWidget(field);
    row->addWidget(button);
    if (!ctrl->generic.label) {
        grid->add(row, ctrl->generic.column);
        return;
    }
    // Both selector kinds keep their shortcut at the same place.
    auto* label = new QLabel(caption(ctrl->generic.label, ctrl->fileselect.shortcut));
    label->setBuddy(field);
    m_buddyOfWidget.insert(field, label);
    auto* labelled = new PuttyGridLayout(1);
    // Placements 0 and 1 in a one-column grid put the label above the row.
    labelled->add(label, 0);
    labelled->add(row, 1);
    grid->add(labelled, ctrl->generic.column);
}

void ConfigWidget::registerWidget(union control* ctrl, QWidget* widget)
{
    m_controlOfWidget.insert(widget, ctrl);
    m_widgetsOfControl[ctrl].append(widget);
}

// Returns the widget registered last: the single widget of most kinds, the last visible button of
// a radio group, and null for a control that was hidden or never inserted.
QWidget* ConfigWidget::primaryWidget(union control* ctrl) const
{
    const QList<QWidget*> widgets = m_widgetsOfControl.value(ctrl);
    return widgets.isEmpty() ? nullptr : widgets.last();
}

void ConfigWidget::callHandler(union control* ctrl, int event)
{
    // The control is null when the sender is not registered or the destructor has cleared the map.
    if (ctrl && ctrl->generic.handler)
        ctrl->generic.handler(ctrl, this, m_conf, event);
}

void ConfigWidget::changePage(QTreeWidgetItem* current, QTreeWidgetItem* previous)
{
    // current is null when the tree loses its current item; no page is stored for null, so the
    // shown page stays.
    if (current != previous && m_pageOfItem.contains(current))
        m_pages.setCurrentWidget(m_pageOfItem.value(current));
}

// When a radio group switches, both the button going off and the one going on emit toggled, so the
// handler runs twice for one click.
void ConfigWidget::buttonToggle(bool)
{
    callHandler(m_controlOfWidget.value(qobject_cast<QWidget*>(sender())), EVENT_VALUE_CHANGE);
}

void ConfigWidget::buttonClicked()
{
    callHandler(m_controlOfWidget.value(qobject_cast<QWidget*>(sender())), EVENT_ACTION);
}

void ConfigWidget::buttonClicked(QAbstractButton* button)
{
    callHandler(m_controlOfWidget.value(button), EVENT_ACTION);
}

void ConfigWidget::doubleClicked()
{
    callHandler(m_controlOfWidget.value(qobject_cast<QWidget*>(sender())), EVENT_ACTION);
}

void ConfigWidget::textChanged(const QString&)
{
    callHandler(m_controlOfWidget.value(qobject_cast<QWidget*>(sender())), EVENT_VALUE_CHANGE);
}

void ConfigWidget::selectionChange()
{
    callHandler(m_controlOfWidget.value(qobject_cast<QWidget*>(sender())), EVENT_SELECTION_CHANGE);
}

void ConfigWidget::rowsMoved(const QModelIndex&, int, int, const QModelIndex&, int)
{
    callHandler(m_controlOfWidget.value(qobject_cast<QWidget*>(sender())), EVENT_VALUE_CHANGE);
}

void ConfigWidget::selectFile(QWidget* field)
{
    QFileDialog dialog(this, QString(), QString(), QString());
    if (QuestionBox::execDialog(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // The mappers hold nothing but line edits, which makes the cast valid. Setting the text is the
    // whole result; textChanged does the rest.
    static_cast<QLineEdit*>(field)->setText(dialog.selectedFiles().first());
}

void ConfigWidget::selectFont(QWidget* field)
{
    auto* edit = static_cast<QLineEdit*>(field);
    bool ok = false;
    // The dialog starts from the stored font if it is still usable, else from a fallback.
    // Cancelling leaves the field untouched.
    QFont font = QFontDialog::getFont(&ok, findValidFont(edit->text()), this);
    if (!ok)
        return;
    edit->setText(font.toString());
    // The field already holds the new font here, so the checks below only inform the user. Line
    // drawing needs U+2500, the horizontal box line, to be as wide as a normal character, or the
    // lines would not fit the character grid.
    if (isFixedFont(font)) {
        QFontMetrics metrics(font);
        if (metrics.averageCharWidth() != metrics.horizontalAdvance(QChar(0x2500)))
            QMessageBox::warning(this, tr("Unicode Box Drawing"),
                                 tr("The selected font can't draw unicode line draw characters correct.\n"
                                    "Will switch to poormode."));
    } else {
        QMessageBox::warning(this, tr("Font Selection"),
                             tr("The selected font isn't a fixed font.\nWill switch to poormode."));
    }
}

bool ConfigWidget::isFixedFont(const QFont& font)
{
    return QFontDatabase().isFixedPitch(font.family(), font.styleName());
}

QFont ConfigWidget::findValidFont(const QString& description)
{
    const QStringList families = QFontDatabase().families();
    if (!description.isEmpty()) {
        QFont font;
        // Parsing succeeds for fonts that are not installed too, hence the separate look at the
        // family list.
        if (font.fromString(description) && isFixedFont(font) && families.contains(font.family()))
            return font;
    }
    for (const char* family : {"Courier New", "Andale Mono", "Monospace"})
        if (families.contains(QLatin1String(family)))
            return QFont(QLatin1String(family));
    // With none of the three families installed the application's default font is returned, which
    // need not be a fixed one.
    return QFont();
}

#include "moc_configwidget.cpp"
