#ifndef RWGOTOWIDGET_H
#define RWGOTOWIDGET_H

#include <QWidget>

class QLabel;
class QLineEdit;

// The page-number entry of the view tool bar: "<number> / <count>". The
// window sets what it shows; typing a number and Return asks to go there.
class RWGoToWidget : public QWidget {
    Q_OBJECT
public:
    explicit RWGoToWidget(QWidget* parent = nullptr);

    void setCurrentPage(int page);
    void setPageCount(int count);
    void init();

signals:
    // 0-based page index.
    void navigateToPage(int index);

public slots:
    void pageNumberEntered();

private:
    QLabel* m_countLabel;
    QLineEdit* m_numberField;
};

#endif
