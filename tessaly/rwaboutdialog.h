#ifndef RWABOUTDIALOG_H
#define RWABOUTDIALOG_H

#include "ui_rwuiaboutdialog.h"
#include "ui_rwuiaboutdialogvertical.h"

#include <QDialog>

class QLabel;

// The about box; the edition (brand name) chooses one of two layouts.
class RWAboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit RWAboutDialog(QWidget* parent);

    int exec() override;

    void updateBody(QLabel* label);
    void updateFooter(QLabel* label);

    static bool isVerticalEdition();

private:
    Ui_RWUIAboutDialog m_ui;
    Ui_RWUIAboutDialogVertical m_uiVertical;
};

#endif
