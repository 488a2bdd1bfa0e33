#ifndef ZEL_PICTUREFLOW_H
#define ZEL_PICTUREFLOW_H

#include <QBasicTimer>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QWidget>

// An animated cover flow: a row of slides, the centre one facing the viewer
// and the others tilted away on either side in perspective, each with a
// reflection below it. Moving to another slide glides there on a 30 ms timer
// and reports every slide that passes the centre.
//
// Only slides that hold a picture are stored; the others are a count. A flow
// of a million slides, almost all of them empty, costs what its pictures
// cost.
class PictureFlow : public QWidget {
    Q_OBJECT
public:
    explicit PictureFlow(QWidget* parent = nullptr);
    ~PictureFlow() override;

    QColor backgroundColor() const { return m_background; }
    void setBackgroundColor(QColor const& color);
    // The size of the centre slide, reflection not counted.
    QSize slideSize() const { return m_slideSize; }
    // Lays the slides out again at the new size and repaints them.
    void setSlideSize(QSize size);

    int slideCount() const { return m_count; }
    // The picture of a slide; a null image for an empty slide or an index
    // outside the flow.
    QImage slide(int index) const;
    int centerIndex() const { return m_center; }
    // Where the centre slide stands while the flow is still; its
    // reflection lies below.
    QRect centerSlideRect() const;
    // Whether the flow is gliding towards a slide.
    bool isAnimating() const { return m_animation.isActive(); }

public slots:
    void addSlide(QImage const& image);
    // Appends empty slides; nothing for n below 1.
    void addEmptySlides(int n);
    // A null picture empties the slide; an index outside the flow is
    // ignored.
    void setSlide(int index, QImage const& image);
    void setSlide(int index, QPixmap const& pixmap);
    void clear();
    // Puts the slide in the centre at once (limited to the flow's slides).
    void setCenterIndex(int index);
    // Glides to the slide (limited to the flow's slides).
    void showSlide(int index);
    void showPrevious();
    void showNext();

signals:
    // The centre slide changed while the flow glided.
    void centerIndexChanged(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // The slide scaled to the slide size with its reflection below,
    // rendered on first use and kept while the slide and the size last.
    QImage const& rendered(int index);
    void drawSlide(QPainter& painter, int index, qreal distance);
    void stopAnimation();

    QHash<int, QImage> m_images;
    QHash<int, QImage> m_rendered;
    QImage m_emptyRendered;
    int m_count = 0;
    int m_center = 0;
    // Where the flow stands, in slides; fractional while it glides.
    qreal m_position = 0;
    int m_target = 0;
    QSize m_slideSize = QSize(150, 200);
    QColor m_background = Qt::black;
    QBasicTimer m_animation;
};

#endif
