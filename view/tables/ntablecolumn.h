#ifndef ZEL_NTABLECOLUMN_H
#define ZEL_NTABLECOLUMN_H

#include "view/tree/schema/auicontainers.h"

class NTable;
class NValue;

// One column of a Table: its title, width and visibility in the table's
// view, and through its ValueList the cells of the buffered rows. It
// reports the user's hiding and moving of the column ("hidden", "tabIndex",
// "ordinal") and hands a cell's focus request to its table.
class NTableColumn : public AuiTableColumn {
public:
    NTableColumn(View* view, Shared<Node> const& parent, int id);
    ~NTableColumn() override;

    void init() override;
    void createWidget() override;
    void updateAttribute(char const* name, QString const& value) override;
    void afterUpdateDone() override;
    void destroy() override;
    // Hands a dialog type received since the last batch to the buffered
    // cells: read-only in a display array, styled in the new type's state.
    // The table calls it after its own batch, as a dialog type the table
    // passes on leaves its columns out of the batch's updated nodes.
    void applyDialogType();

    void sendFocusRequest(Shared<NValue> const& value, int cursor, int cursor2) override;
    int getColIndex() const override { return m_colIndex; }
    TablePrivate* getTablePrivate() const override;
    void setColIndex(int index) { m_colIndex = index; }

    // The user's visibility choice: "hidden" 2 or 0 (1 is the program's).
    void setHiddenByUser(bool hide);
    void sendTabIndex();
    void sendOrdinal();
    // The header's visual position of the column.
    int getVisualIndex() const;
    // The user's width, else the width of the cells.
    int getPreferredWidth() const;
    // A width the user gave the column in the header.
    void setUserPixelWidth(int width);
    int getInitialTabIndex() const { return m_initialTabIndex; }
    int getAUIBufferSize() const override;

    // The user's width, visibility and position kept per form
    // (ntablesettings.cpp).
    void restoreSettings();
    void saveSettings() const;
    // Undoes the user's width and visibility.
    void reset();
    // The saved position, else the column index.
    int getRealColumn() const { return m_realColumn; }

private:
    QString settingsKey() const;
    void applyUnsizable(QString const& value);

    int m_colIndex = -1;
    int m_userPixelWidth = -1;
    mutable int m_preferredWidth = -1;
    int m_initialTabIndex = 0;
    int m_initialHidden = 0;
    int m_realColumn = -1;
    Shared<NTable> m_table;
    bool m_titleChanged = false;
    bool m_hiddenByUser = false;
    bool m_visibilityChangedByUser = false;
    bool m_dialogTypeChanged = false;
};

#endif
