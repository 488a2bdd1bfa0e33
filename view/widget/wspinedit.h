#ifndef ZEL_WSPINEDIT_H
#define ZEL_WSPINEDIT_H

#include "view/widget/fieldhost.h"
#include "view/widget/wlineedit.h"

#include <QPointer>
#include <QSpinBox>

// The widget of SpinEdit fields: a spin box whose line edit is the field's
// WLineEdit ("<name>_Editor" until the adapter renames it). A typed number
// is taken at once, without a value-change signal per key; the spin box
// signals the change once, when the editing finishes. With the field's
// number format the value shows through its "#&+-" placeholders.
class WSpinEdit : public QSpinBox {
    Q_OBJECT
public:
    WSpinEdit(QWidget* parent, QString const& name, FieldHost* host);

    WLineEdit* editor() const { return m_editor; }

    // The value written through a number format: "#" a digit or a blank,
    // "&" a digit or "0", "+" and "-" the sign (a blank for "-" on a value
    // not below 0), anything else copied; filled from the right, digits
    // beyond the placeholders dropped. Null when a sign is not the leftmost
    // placeholder.
    static QString formatValue(QString const& format, int value);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    QString textFromValue(int value) const override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:

    FieldHostPointer m_host;
    QPointer<WLineEdit> m_editor;
    // The value before the first number the keys typed; reported once the
    // editing finishes with another value.
    bool m_typing = false;
    int m_valueBeforeTyping = 0;
};

#endif
