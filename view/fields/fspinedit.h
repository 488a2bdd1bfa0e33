#ifndef ZEL_FSPINEDIT_H
#define ZEL_FSPINEDIT_H

#include "view/fields/fwidget.h"
#include "view/widget/wspinedit.h"

#include <QPointer>

// The adapter of a SpinEdit field: the runtime's "value", "valueMin",
// "valueMax" and "step" drive a WSpinEdit (range -100000000 to 100000000
// until told); each change of the user's is handled on the next turn of
// the event loop, once however many came in that turn. An empty value
// leaves the box without text and is reported as the null value.
class FSpinEdit : public FWidget {
    Q_OBJECT
public:
    // Needs a value holder.
    FSpinEdit(View* view, Shared<FormElement> const& holder, Shared<Decoration> const& decoration, QWidget* parent);
    ~FSpinEdit() override;

    WSpinEdit* spinBox() const { return m_spinBox; }

    void updateAttribute(char const* name, QString const& value) override;
    void setFocus() override;
    bool hasFocus() const override;
    void setWidgetFrame(bool on) override;
    void askForValueValidation(bool withCursor) override;
    int getFrameWidth() const override;
    int getPixelWidth() const override;
    QString numberFormat() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private slots:
    // Restarts the 0 ms timer whose end reports the change.
    void prepareDoOnChange();

private:
    QPointer<WSpinEdit> m_spinBox;
    int m_changeTimer = 0;
};

#endif
