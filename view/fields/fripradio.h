#ifndef ZEL_FRIPRADIO_H
#define ZEL_FRIPRADIO_H

#include "view/fields/fwidget.h"

#include <QHash>
#include <QList>

class WButtonGroup;
class WRadioButton;

// The adapter of a RipRADIO: a column of radio buttons made once from the
// value and label pairs of "config". It checks the runtime's value, lets
// several buttons be checked in construct mode, and sends the checked
// values (joined with "|" in button order) only when the value holder asks.
class FRipRADIO : public FWidget {
    Q_OBJECT
public:
    FRipRADIO(View* view, Shared<FormElement> const& holder, Shared<Decoration> const& decoration, QWidget* parent);

    void updateAttribute(char const* name, QString const& value) override;
    void setFocus() override;
    bool hasFocus() const override;
    void askForValueValidation(bool withCursor) override;
    void applyBackground(QPixmap const& image, bool flag) const override;

    // The checked buttons' values in button order, joined with "|".
    QString getValue() const;
    QList<WRadioButton*> const& buttons() const { return m_buttons; }

public slots:
    void clicked() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    WButtonGroup* frame() const;
    bool mousePress(WRadioButton* button, QMouseEvent const* event);
    bool keyPress(WRadioButton* button, QKeyEvent* event);
    // Up and Down of construct mode, where Qt would move nothing: the focus
    // goes to the button before or after the focused one.
    void moveFocus(int step);
    bool parentIsConstruct() const;
    bool parentNotNull() const;

    QList<WRadioButton*> m_buttons;
    // A value given twice belongs to its last button.
    QHash<QString, WRadioButton*> m_valueToButton;
    QHash<WRadioButton*, QString> m_buttonToValue;
    // Set while a cell's Left or Right goes to a button as Up or Down.
    bool m_relayingKey = false;
    // Set once the runtime's value has been shown: a key field acts only
    // on a choice made over a value the runtime gave.
    bool m_valueApplied = false;
};

#endif
