#ifndef ZEL_FCOMBOBOX_H
#define ZEL_FCOMBOBOX_H

#include "view/fields/fwidget.h"

#include <QEvent>
#include <QList>
#include <QPoint>
#include <QString>

class QMouseEvent;
class WComboBox;

// The adapter of ComboBox fields. One row per Item child of the decoration
// (the runtime exchanges the item's name, the row shows its text), and a
// null row for "no value": last for a nullable field, or first while the
// runtime's value matches no row of a notNull field. Editable boxes (and
// Construct with queryEditable, and the completer) edit through a line edit.
class FComboBox : public FWidget {
    Q_OBJECT
public:
    FComboBox(View* view, Shared<FormElement> const& formElement, Shared<Decoration> const& decoration,
              QWidget* parent);
    ~FComboBox() override;

    WComboBox* comboBox() const;

    void updateAttribute(char const* name, QString const& value) override;
    void setFocus() override;
    bool hasFocus() const override;
    void focusOut() override;
    void editPaste() const override;
    void setWidgetFrame(bool on) override;
    void askForValueValidation(bool withCursor) override;
    void addItem(Shared<Node> const& item) override;
    void removeItem(Shared<Node> const& item) override;
    void updateItem(Shared<Node> const& item, char const* name, QString const& value) override;
    void doApplyColor(WColor const& fg, WColor const& bg) const override;
    int getFrameWidth() const override;
    int getPixelWidth() const override;
    void updateAlignment() const override {}

    // Rebuilds the rows from the decoration's items.
    void updateItems();
    // The arguments are not used (callers pass -1).
    void removeNullItem(int = -1);
    void addNullItem(bool top, int = -1);
    void createEditor();
    void removeEditor();
    // Stops the pending report of a user change.
    void killUpdateValueTimer();

    QList<int> const& rowIds() const { return m_rowIds; }
    bool isValueTouched() const { return m_valueTouched; }

    // ---- FieldHost: WComboBox -----------------------------------------------
    bool hasNullItem() const override { return m_nullPresent; }
    bool nullItemAtTop() const override { return m_nullAtTop; }
    QString nullItemText() const override { return m_nullText; }
    void preparePopup() override;
    // A pick or text of the person's that waits to settle.
    bool holdsUserChange() const override { return m_updateValueTimer != 0; }

public slots:
    void copyToClipboard() const override;
    void doOnChange() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    bool isCompleterMode() const;
    bool isNotNull() const;
    bool isEditableDecoration() const;
    int nullRow() const;
    QString currentText() const;
    void afterListChange();
    void applyValue(QString const& value);
    void setDialogType();
    bool keyPress(QObject* watched, QKeyEvent* event);
    bool mousePress(QMouseEvent* event);
    void replayPress();
    // The user's change, once the box has settled: the field is touched and,
    // unless the runtime asks for it later, the value goes.
    void applyUserChange();
    // Tab or Backtab out of the list: the pending change first, so that the
    // runtime gets the value before the move.
    void leaveList(bool forward);

    int m_updateValueTimer = 0;
    int m_pressReplayTimer = 0;
    QList<int> m_rowIds;
    bool m_popupShown : 1;
    bool m_valueTouched : 1;
    bool m_nullPresent : 1;
    bool m_nullAtTop : 1;
    QString m_nullText = QStringLiteral(" ");
    // Where the press that asked for the focus lay (global), replayed from
    // a timer once the runtime gave it.
    QPoint m_replayedPress;
};

#endif
