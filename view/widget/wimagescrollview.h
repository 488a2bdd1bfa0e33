#ifndef ZEL_WIMAGESCROLLVIEW_H
#define ZEL_WIMAGESCROLLVIEW_H

#include "view/widget/imagehost.h"
#include "view/widget/sizefixable.h"

#include <QBuffer>
#include <QMovie>
#include <QPixmap>
#include <QScrollArea>

class QContextMenuEvent;
class QShowEvent;
class QTimerEvent;
class WDragImageLabel;
class WSvgWidget;
class WSvgWidgetContainer;

// The widget of an Image field: a scroll area showing a still picture or an
// animation (in a WDragImageLabel) or an SVG drawing (in a
// WSvgWidgetContainer), at its natural size or, with "autoScale", scaled to
// the field. Each picture rebuilds the scroll area's content. The picture's
// frame carries the node's border; an invalid picture leaves the frame to
// the view. Its context menu copies or saves the picture as shown.
class WImageScrollView : public QScrollArea, public SizeFixable {
    Q_OBJECT
    Q_PROPERTY(QString paletteForegroundColor READ paletteForegroundColor)
    Q_PROPERTY(QString paletteBackgroundColor READ paletteBackgroundColor)
    Q_PROPERTY(int visibleWidth READ visibleWidth)
    Q_PROPERTY(int visibleHeight READ visibleHeight)
    Q_PROPERTY(bool hasImage READ hasImage)
public:
    WImageScrollView(QWidget* parent, QString const& name, ImageHost* host);
    ~WImageScrollView() override;

    void setPixmap(QPixmap const& pixmap);
    void setMovie(QByteArray const& data);
    void setSVG(QByteArray const& data);
    void setSVGByFile(QString const& fileName);

    // In SVG mode whether the drawing is valid; otherwise whether a still
    // picture or a valid animation is there.
    bool hasImage() const;
    bool isSvgMode() const { return m_svgMode; }
    WDragImageLabel* label() const { return m_label; }
    WSvgWidgetContainer* svgFrame() const { return m_svgFrame; }
    QWidget* container() const { return m_container; }
    QMovie* movie() { return &m_movie; }
    // The picture as the label shows it (scaled with "autoScale"), or the
    // animation's current frame; null without one.
    QPixmap shownPicture() const;

    // Size bookkeeping after a new picture of the given natural size shown
    // in the given widget.
    void updateSize(QSize const& size, QWidget* widget);
    // Fits the content to the view's size.
    void handleResize();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    QString paletteForegroundColor() const;
    QString paletteBackgroundColor() const;
    int visibleWidth() const { return frameGeometry().width(); }
    int visibleHeight() const { return frameGeometry().height(); }

public slots:
    // Asks for a file name (from the event loop) and saves the picture.
    void saveAs();
    void copyToClipboard();

protected:
    void timerEvent(QTimerEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void createPixmap();
    void createSVG();
    QWidget* newContainer();
    void placeInContainer(QWidget* content);
    // Frames after a picture: on the picture's widget when it is valid,
    // else on the view; the node's border follows.
    void setFrames(QFrame* content, bool valid);
    void showSvg(bool valid);
    WSvgWidget* svgWidget() const;
    // f of the size rules: the view's frame width, else the content's.
    int borderWidth() const;
    // The content's (label or SVG frame) frame width.
    int innerFrameWidth() const;
    void updateGeometryUpwards();
    bool isTableEditor() const;
    QString sizePolicyName() const;
    bool isAutoScale() const;
    void runSaveDialog();

    QPixmap m_pixmap;
    QMovie m_movie;
    QBuffer m_buffer;
    ImageHostPointer m_host;
    WDragImageLabel* m_label = nullptr;
    QWidget* m_container = nullptr;
    WSvgWidgetContainer* m_svgFrame = nullptr;
    bool m_shown = false;
    bool m_svgMode = false;
    int m_saveTimer = 0;
};

#endif
