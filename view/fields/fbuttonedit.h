#ifndef ZEL_FBUTTONEDIT_H
#define ZEL_FBUTTONEDIT_H

#include "view/fields/fbuttonframe.h"
#include "view/widget/wbuttonedit.h"

// The adapter of a ButtonEdit field: a line edit, which behaves as an Edit
// field's, and a button beside it that triggers the decoration's action.
// A press on a field that is not current only asks the runtime for the
// focus; a click on the button (its press and release on it) is completed
// once the focus has come.
class FButtonEdit : public FButtonFrame {
    Q_OBJECT
public:
    // Needs a value holder.
    FButtonEdit(View* view, Shared<FormElement> const& holder, Shared<Decoration> const& decoration, QWidget* parent);

    WButtonEdit* buttonEdit() const { return static_cast<WButtonEdit*>(frame()); }
    // The name of the picture shown on the button; null without button.
    QString getPixmapName() const;
    // The field's width in the editor's font.
    int getEditorPixelWidth() const override { return FWidget::getPixelWidth() + 4; }

    // ---- FWidget ----------------------------------------------------------------
    void updateAttribute(char const* name, QString const& value) override;
    void setFocus() override;
    void setPixmap(QPixmap const& pixmap, QString const& name, bool flag, Node::pixmapType type) override;
    void setSVG(QByteArray const& data, QString const& name, bool flag, Node::pixmapType type) override;
    void setSVGByFile(QString const& fileName, QString const& name, bool flag, Node::pixmapType type) override;
    void setSelected(bool selected) override;
    void setReadOnly(bool readOnly) override;
    void doApplyColor(WColor const& fg, WColor const& bg) const override;

    // Enables the button by the stored "_Active" and "actionActive".
    virtual void setButtonActive();

public slots:
    // The button's click performs the decoration's action; a field that is
    // not current asks for the focus.
    void clicked() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Enables the button by these values of "_Active" and "actionActive".
    void setButtonActive(bool actionViewActive, int actionActive);
    // Runtimes from 2.4 enable the button by "actionActive".
    bool enablesByActionActive() const;
    void showImage(QString const& name);
    // The button's image name and height after a new picture.
    void pictureShown(QString const& name);
    bool filterMousePress(QObject* watched, QMouseEvent* event);

    // A press turned into a focus request: its release goes no further,
    // and a left press on the button is its click once the focus came.
};

#endif
