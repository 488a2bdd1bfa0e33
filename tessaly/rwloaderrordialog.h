#ifndef RWLOADERRORDIALOG_H
#define RWLOADERRORDIALOG_H

#include "ui_rwuiloaderrordialog.h"

#include <QDialog>

// Why a report could not be loaded: a short message, or with "Show Details"
// the details (the remote stack trace).
class RWLoadErrorDialog : public QDialog {
    Q_OBJECT
public:
    RWLoadErrorDialog(QWidget* parent, const QString& title, const QString& message, const QString& details);

    using QDialog::done;

public slots:
    void toggleText();
    // Hides the dialog, which ends a running exec().
    void done();

private:
    Ui_RWUILoadErrorDialog m_ui;
    QString m_details;
    QString m_message;
};

#endif
