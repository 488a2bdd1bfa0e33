/*
 * Declares a thin widget around one renderer, which does the loading and drawing.
 */
#ifndef QTSVGWIDGET_H
#define QTSVGWIDGET_H

#include "quirelle/quirelle_global.h"

#include <QWidget>

class QtSvgRenderer;

// Shows one SVG document stretched over the whole widget.
class QUIRELLE_EXPORT QtSvgWidget : public QWidget {
    Q_OBJECT
public:
    explicit QtSvgWidget(QWidget* parent = nullptr);
    explicit QtSvgWidget(const QString& file, QWidget* parent = nullptr);
    ~QtSvgWidget() override;

    QtSvgRenderer* renderer() const { return m_renderer; }
    QSize sizeHint() const override;

public Q_SLOTS:
    void load(const QString& file);
    void load(const QByteArray& contents);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // A child object of the widget: Qt's parent ownership frees it, so the destructor has nothing
    // to do.
    QtSvgRenderer* m_renderer;
};

#endif
