#ifndef ZEL_COLUMNLISTTOOLBOXMANAGER_H
#define ZEL_COLUMNLISTTOOLBOXMANAGER_H

#include "view/tree/shared.h"

#include <QAbstractItemModel>
#include <QDialog>
#include <QList>

#include <memory>

class NTable;
class Ui_ColumnListToolbox;

// The column chooser: a check list of the table's columns that the user
// may hide, with "All" and "None". It edits only its own marks; the table
// reads them back row by row when the dialog is accepted and asks the
// runtime to show or hide each changed column.
class ColumnListToolboxManager : public QDialog {
    Q_OBJECT
public:
    struct columnInfo {
        QString text;
        bool shown = true;
        bool enabled = true;
    };

    // One row per listed column, one column; the check mark is the column's
    // shown state, and the last shown column cannot be unchecked.
    class CLTModel : public QAbstractItemModel {
    public:
        void setInitialData(Shared<NTable> const& table);
        QModelIndex index(int row, int column, QModelIndex const& parent = QModelIndex()) const override;
        QModelIndex parent(QModelIndex const& child) const override;
        int rowCount(QModelIndex const& parent = QModelIndex()) const override;
        int columnCount(QModelIndex const& parent = QModelIndex()) const override;
        QVariant data(QModelIndex const& index, int role) const override;
        bool setData(QModelIndex const& index, QVariant const& value, int role) override;
        Qt::ItemFlags flags(QModelIndex const& index) const override;

        void setAllShown();
        // Clears every mark but the one of row keep (-1: none).
        void setOnlyShown(int keep);
        int firstShownRow() const;

    private:
        bool isValidRow(QModelIndex const& index) const;
        QList<columnInfo> m_columns;
    };

    explicit ColumnListToolboxManager(Shared<NTable> const& table);
    ~ColumnListToolboxManager() override;

    CLTModel* getModel() { return &m_model; }
    // The columns the chooser lists, in the table's child order: those the
    // user may hide and the program does not hide itself.
    static bool isListed(Shared<Node> const& child);
    // A column title on one line.
    static QString oneLine(QString const& text);
    // The dialog opens at this point of the screen, moved as little as it
    // takes to be whole on the screen that shows it.
    void setAnchor(QPoint const& position) { m_anchor = position; }

public slots:
    void allClicked();
    void noneClicked();

protected:
    // The dialog's size is final only once it is shown: its style and
    // look and feel may still change it until then.
    void showEvent(QShowEvent* event) override;

private:
    Shared<NTable> m_table;
    QPoint m_anchor;
    std::unique_ptr<Ui_ColumnListToolbox> m_ui;
    CLTModel m_model;
};

#endif
