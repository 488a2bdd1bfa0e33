#ifndef ZEL_FRIPCOMBO_H
#define ZEL_FRIPCOMBO_H

#include "view/fields/fwidget.h"

class WComboBox;

// The adapter of a RipCOMBO: a combo box whose entries are the texts of
// "include" (a screen array's or table column's for a cell), which are the
// values too. A value outside the list shows as an extra last entry. The
// current text goes out only when the value holder asks; a click on a field
// that is not current asks for the focus and opens the list when it comes.
class FRipCOMBO : public FWidget {
    Q_OBJECT
public:
    FRipCOMBO(View* view, Shared<FormElement> const& holder, Shared<Decoration> const& decoration, QWidget* parent);

    void updateAttribute(char const* name, QString const& value) override;
    void setFocus() override;
    void askForValueValidation(bool withCursor) override;
    void setWidgetFrame(bool on) override;

    // A cell takes its entries from its container.
    void updateTableInclude();
    // Takes the extra entry out of the list.
    void removeSpecialValue();

    // ---- FieldHost: WComboBox -----------------------------------------------
    void preparePopup() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void doApplyColor(WColor const& fg, WColor const& bg) const override;

private:
    WComboBox* comboBox() const;
    void setEntries(QString const& include);
    void showValue(QString const& value);
    bool mousePress(WComboBox* box, QMouseEvent* event);

    // The runtime's value that is not an entry, shown as the last one.
    QString m_specialValue;
    bool m_specialValueShown = false;
};

#endif
