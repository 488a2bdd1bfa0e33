#ifndef ZEL_TERMINALCONF_CONFIGWIDGET_H
#define ZEL_TERMINALCONF_CONFIGWIDGET_H

#include "terminalconf/conf.h"
#include "terminalconf/controlbox.h"

#include <QColor>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHash>
#include <QListWidget>
#include <QMap>
#include <QSet>
#include <QSignalMapper>
#include <QStack>
#include <QStackedWidget>
#include <QTreeWidget>

#include <memory>
#include <vector>

class QAbstractButton;
class QDialog;
class QLabel;

// A grid of columns in which controls of one column stack downwards; a
// control placed left of the previous one starts a new band below them all.
class PuttyGridLayout : public QGridLayout {
public:
    explicit PuttyGridLayout(int columns, int* percentages = nullptr);

    // placement: first column in the low 16 bits, span minus one above.
    void add(QObject* item, int placement);
    void addLayout(QLayout* layout, int placement);
    void addWidget(QWidget* widget, int placement);

private:
    // The one-column grid that takes the next item at that placement, and
    // the row in it.
    PuttyGridLayout* cellFor(int placement, int* row, int* span);

    int m_columns;
    int m_lastColumn = 0;
    int m_row = 0;
};

// A list whose model's row moves come out as a signal of the list itself,
// so that the receiver can tell which list was reordered.
class ConfigListWidget : public QListWidget {
    Q_OBJECT
public:
    explicit ConfigListWidget(QWidget* parent = nullptr);

signals:
    void configRowsMoved(const QModelIndex& sourceParent, int sourceStart, int sourceEnd,
                         const QModelIndex& destinationParent, int destinationRow);

public slots:
    void rowsMoved(const QModelIndex& sourceParent, int sourceStart, int sourceEnd,
                   const QModelIndex& destinationParent, int destinationRow);
};

// Builds the controls of a box for a session (mid-session flag, protocol,
// protocol-settings flag); the terminal settings use setup_config_box.
typedef void (*ConfigBoxBuilder)(controlbox* box, int midsession, int protocol, int protcfginfo);

// Renders a control box as a panel tree beside the page of the chosen panel,
// and is the dialog handle that every handler receives (dialog.h). Texts of
// the box are UTF-8.
class ConfigWidget : public QWidget {
    Q_OBJECT
public:
    ConfigWidget(bool withButtonBox, ConfigBoxBuilder builder);
    ~ConfigWidget() override;

    virtual void fill(Conf* conf, QDialog* dialog, int midsession, int protcfginfo);
    virtual void accept() const;
    virtual void reject() const;

    static bool isFixedFont(const QFont& font);
    static QFont findValidFont(const QString& description);
    static QString caption(const char* label, char shortcut);

    // The accessors behind the dlg_* operations.
    void setRadioButton(union control* ctrl, int which);
    int radioButton(union control* ctrl) const;
    void setCheckBox(union control* ctrl, int checked);
    int checkBox(union control* ctrl) const;
    void setEditBox(union control* ctrl, const char* text);
    char* editBox(union control* ctrl) const;
    void listBoxClear(union control* ctrl);
    void listBoxAdd(union control* ctrl, const char* text);
    void listBoxAddWithId(union control* ctrl, const char* text, int id);
    int listBoxGetId(union control* ctrl, int index);
    int listBoxIndex(union control* ctrl);
    void listBoxSelect(union control* ctrl, int index);
    void setLabel(union control* ctrl, const char* text);
    void setFileBox(union control* ctrl, const char* text);
    char* fileBox(union control* ctrl) const;
    void errorMessage(const char* text);
    void refresh(union control* ctrl);
    void selectColor(union control* ctrl, int r, int g, int b);
    int selectedColor(union control* ctrl, int* r, int* g, int* b);

protected:
    void createTreeItemAndWidgetForString(const QString& path);
    void fillButtonBox(QDialog* dialog, controlset* set);
    void fillPage(controlset* set);
    void insertControl(union control* ctrl, QStack<PuttyGridLayout*>& grids, const QString& setKey);
    void refreshControl(union control* ctrl, const QString& setKey);
    PuttyGridLayout* buddyLayout(QLabel* label, QObject* field, int percentage) const;
    void selectDialog(PuttyGridLayout* grid, union control* ctrl, QSignalMapper& mapper, const QString& buttonText);

    static QString setKey(controlset* set);
    static QString controlKey(const QString& setKey, union control* ctrl);
    void registerWidget(union control* ctrl, QWidget* widget);
    QWidget* primaryWidget(union control* ctrl) const;
    void callHandler(union control* ctrl, int event);

    Conf* m_conf = nullptr;
    QMap<QTreeWidgetItem*, QWidget*> m_pageOfItem;
    QMap<QWidget*, QTreeWidgetItem*> m_itemOfPage;
    QHash<QString, QTreeWidgetItem*> m_itemOfPath;
    // Items of pages under a hidden panel: outside the tree, so owned here.
    std::vector<std::unique_ptr<QTreeWidgetItem>> m_itemsOutsideTree;
    QHash<QWidget*, union control*> m_controlOfWidget;
    QHash<union control*, QList<QWidget*>> m_widgetsOfControl;
    QMap<QWidget*, QLabel*> m_buddyOfWidget;
    QTreeWidget m_tree;
    QStackedWidget m_pages;
    QDialogButtonBox m_buttonBox;
    QSignalMapper m_fileMapper;
    QSignalMapper m_fontMapper;
    QColor m_selectedColor;
    QSet<QString> m_hidden;
    QDialog* m_dialog = nullptr;

protected slots:
    void changePage(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void buttonToggle(bool checked);
    void buttonClicked();
    void buttonClicked(QAbstractButton* button);
    void doubleClicked();
    void textChanged(const QString& text);
    void selectionChange();
    void selectFile(QWidget* field);
    void selectFont(QWidget* field);
    void rowsMoved(const QModelIndex& sourceParent, int sourceStart, int sourceEnd,
                   const QModelIndex& destinationParent, int destinationRow);

private:
    ConfigBoxBuilder m_builder;
    controlbox* m_box = nullptr;
    int m_longestPath = 0;
};

#endif
