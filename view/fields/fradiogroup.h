#ifndef ZEL_FRADIOGROUP_H
#define ZEL_FRADIOGROUP_H

#include "view/fields/fwidget.h"

#include <QHash>
#include <QList>
#include <QPointer>

class WButtonGroup;
class WRadioButton;

// The adapter of a RadioGroup field: one radio button per item, the
// runtime's value applied (several names joined with "|" in construct
// mode, where the group is not exclusive), the choice reported, arrow keys
// and type-ahead among the buttons, a nullable group cleared by a click on
// its checked button, and a click on a field that is not current turned
// into a focus request, replayed once the runtime gave the focus when the
// press and its release lay on the same button.
class FRadioGroup : public FWidget {
    Q_OBJECT
public:
    FRadioGroup(View* view, Shared<FormElement> const& holder, Shared<Decoration> const& decoration,
                QWidget* parent);

    void updateAttribute(char const* name, QString const& value) override;
    void setFocus() override;
    bool hasFocus() const override;
    void focusOut() override;
    void askForValueValidation(bool withCursor) override;
    void addItem(Shared<Node> const& item) override;
    void removeItem(Shared<Node> const& item) override;
    void updateItem(Shared<Node> const& item, char const* name, QString const& value) override;
    void applyBackground(QPixmap const& image, bool flag) const override;
    void applyLookAndFeel(QStyle* style) override;
    void doApplyColor(WColor const& fg, WColor const& bg) const override;

    // The field's value: the checked button's name, or in construct mode
    // the checked names in button order joined with "|" ("=" for the item
    // without name alone).
    QString getValue() const;
    // The first button from `start` on (wrapping once) whose label starts
    // with the text, ignoring case; -1 when none.
    int completionIndex(QString const& text, int start) const;
    QList<WRadioButton*> const& buttons() const { return m_buttons; }
    // A person's click on the button: toggles it (a required group keeps
    // its choice, a nullable one is cleared from its checked button) and
    // reports the pick. The editor of a table cell takes the click that
    // asked for its cell this way, as the field takes its own.
    void pick(WRadioButton* button);

public slots:
    void copyToClipboard() const override;
    void clicked() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    WButtonGroup* frame() const;
    bool parentNotNull() const;
    bool mouseEvent(WRadioButton* button, QEvent* event);
    bool keyEvent(QKeyEvent* event);
    void typeAhead(QString const& text);
    // Focuses button i and, when the group has a choice outside construct
    // mode, picks it.
    void moveTo(int index, bool pick);
    void giveFocus(WRadioButton* button);
    void killTimer(int& id);

    QHash<QString, WRadioButton*> m_nameToButton;
    QHash<WRadioButton*, QString> m_buttonToName;
    QList<WRadioButton*> m_buttons;
    QPointer<WRadioButton> m_pressed;
    int m_searchTimer = 0;
    int m_typedLength = 0;
    int m_changeTimer = 0;
    QPointer<WRadioButton> m_focusButton;
};

#endif
