#ifndef ZEL_WCOMBOBOX_H
#define ZEL_WCOMBOBOX_H

#include "view/widget/fieldhost.h"
#include "view/widget/sizefixable.h"

#include <QComboBox>
#include <QString>
#include <QWidget>

class QLineEdit;
class QSortFilterProxyModel;
class QStandardItemModel;
class WComboBox;

// Test automation's view of a combo box: the texts and colours as the user
// sees them, read through properties.
class WComboBoxQAProxy : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString focus READ focus)
    Q_PROPERTY(QString text READ text)
    Q_PROPERTY(QString paletteForegroundColor READ paletteForegroundColor)
    Q_PROPERTY(QString paletteBackgroundColor READ paletteBackgroundColor)
    Q_PROPERTY(int width READ hintWidth)
    Q_PROPERTY(int realBackgroundRole READ realBackgroundRole)
    Q_PROPERTY(QString listBoxPaletteForegroundColor READ listBoxPaletteForegroundColor)
    Q_PROPERTY(QString listBoxPaletteBackgroundColor READ listBoxPaletteBackgroundColor)
public:
    explicit WComboBoxQAProxy(WComboBox* comboBox);

    WComboBox* comboBox() const { return m_comboBox; }
    QString focus() const;
    QString text() const;
    QString paletteForegroundColor() const;
    QString paletteBackgroundColor() const;
    int hintWidth() const;
    int realBackgroundRole() const { return 1; }
    QString listBoxPaletteForegroundColor() const;
    QString listBoxPaletteBackgroundColor() const;

private:
    WComboBox* m_comboBox;
};

// The combo box of ComboBox fields. Typing selects entries by a timed
// incremental search, or, when the field's style asks for the completer,
// narrows the list to the entries that start with what was typed (the box is
// then editable: its adapter gives it the editor line).
class WComboBox : public QComboBox, public SizeFixable {
    Q_OBJECT
    Q_PROPERTY(QString itemList READ itemList)
    Q_PROPERTY(int realBackgroundRole READ getRealBackgroundRole)
public:
    WComboBox(QWidget* parent, QString const& name, FieldHost* host);

    void addItem(QString const& text);
    void insertItem(int index, QString const& text);
    void removeItem(int index);
    void setText(QString const& text);
    // Makes the box editable with the adapter's line edit; in completer mode
    // what is typed there filters the list.
    void setEditor(QLineEdit* editor);
    // The adapter's view of the rows: all of them, also those the completer's
    // filter hides.
    int itemCount() const;
    QString itemTextAt(int row) const;
    void setItemTextAt(int row, QString const& text);
    // The first row showing exactly the text, or -1.
    int findItem(QString const& text) const;
    void clearItems();

    void showPopup() override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    bool eventFilter(QObject* watched, QEvent* event) override;

    bool isCompleterMode() const { return m_proxy != nullptr; }
    void doKeyboardSearch(QString const& text);
    int completionIndex(QString const& text, int start) const;
    void clearCompletionTimer();
    QString const& searchText() const { return m_searchText; }

    // Completer mode.
    bool filter(QString const& text);
    void applyCompleterFilterString();
    void cleanupFilter();
    void applyKeyEvent(QKeyEvent* event);
    void pasteWithCompleter();
    QString const& filterText() const { return m_filterText; }
    // Sets the filter without typing, as a paste into the editor does.
    void setFilterText(QString const& text) { m_filterText = text; }

    void selectPopupItem(int row);
    void selectPopupItem(QString const& text);
    // A box that is not editable shows its value on its button face, which
    // the style draws from the button's colour whatever the box's
    // background: a row drawn in the selection's colours keeps the button's
    // text colour on that face, so that the value stays readable (the
    // selection's text colour is for the selection's background). An
    // editable box shows its value in its line edit, which takes both.
    void keepFaceTextReadable();

    QString itemList() const;
    int getRealBackgroundRole() const { return 1; }
    WComboBoxQAProxy* qaProxy() const { return m_qaProxy; }

signals:
    // Tab or Backtab closed the list of a completer box: the field is left
    // for the next or the previous one.
    void nextFieldWanted();
    void previousFieldWanted();

public slots:
    // The popup's horizontal range is fixed at its first show.
    void horizontalScrollBarRangeChanged(int, int) {}

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void restartTimer(int& id, int interval);
    void stopTimer(int& id);
    void itemsChanged();
    void typeText(QString const& text);
    bool viewEventFilter(QEvent* event);
    bool editorEventFilter(QEvent* event);
    bool listVisible() const;
    int currentRow() const;
    QString rowText(int row) const;
    bool sourceHasPrefix(QString const& prefix, bool skipBlank) const;
    void afterEditorKey();
    int searchTimeout() const;
    QStandardItemModel* itemModel() const;

    FieldHostPointer m_host;
    WComboBoxQAProxy* m_qaProxy;
    int m_searchTimer = 0;
    int m_sizeTimer = 0;
    int m_changeTimer = 0;
    int m_nextFieldTimer = 0;
    int m_previousFieldTimer = 0;
    QString m_searchText;
    bool m_dynamicSize = false;
    bool m_popupPrepared = false;
    QSortFilterProxyModel* m_proxy = nullptr;
    QString m_filterText;
    // A key handed on to the editor itself, not filtered again.
    bool m_deliveringKey = false;
};

#endif
