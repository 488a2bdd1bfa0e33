#ifndef ZEL_WBUTTONEDIT_H
#define ZEL_WBUTTONEDIT_H

#include "view/widget/wbuttonframe.h"

class QSvgRenderer;

// The editor of a ButtonEdit field.
class WButtonEditEditor : public WButtonFrameEditor {
    Q_OBJECT
public:
    using WButtonFrameEditor::WButtonFrameEditor;
};

// The button of a ButtonEdit field. The field's style "scaleIcon" decides
// its pictures: "1", "yes" or "true" (read once, at construction) fit the
// button to the editor's height and shrink a larger picture to it (one
// wider but lower keeps its size), a pixel count shows them in a square of
// that size, anything else at their own size.
class WButtonEditButton : public WButtonFrameButton {
    Q_OBJECT
public:
    WButtonEditButton(QWidget* parent, QString const& name, FieldHost* host);

    void setPixmap(QPixmap const& pixmap) override;
    // Renders the picture at its default size, scaled as a pixmap would be.
    void setSVG(QSvgRenderer* renderer);
    // The same from SVG data or an SVG file.
    void setSVGData(QByteArray const& data);
    void setSVGFile(QString const& fileName);

private:
    // The side of the square of "scaleIcon"; 0 when it names none.
    int squareSide() const;

    FieldHostPointer m_host;
};

// The widget of a ButtonEdit field: a frame holding the editor and, on its
// right, the button that triggers the field's action.
class WButtonEdit : public WButtonFrame {
    Q_OBJECT
    Q_PROPERTY(QString paletteForegroundColor READ paletteForegroundColor)
    Q_PROPERTY(QString paletteBackgroundColor READ paletteBackgroundColor)
public:
    WButtonEdit(QWidget* parent, QString const& name, ButtonFrameHost* host);

    WButtonEditEditor* editor() const { return static_cast<WButtonEditEditor*>(WButtonFrame::editor()); }
    WButtonEditButton* button() const { return static_cast<WButtonEditButton*>(WButtonFrame::button()); }

    // The frame's colours (#rrggbb); null without editor.
    QString paletteForegroundColor() const { return paletteColorName(foregroundRole()); }
    QString paletteBackgroundColor() const { return paletteColorName(backgroundRole()); }
};

#endif
