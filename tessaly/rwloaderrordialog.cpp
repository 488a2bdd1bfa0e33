/*
 * Shows a load failure, filling one text field with either the message or the details and
 * refilling it whenever the check box is clicked.
 */
#include "tessaly/rwloaderrordialog.h"

RWLoadErrorDialog::RWLoadErrorDialog(QWidget* parent, const QString& title, const QString& message,
                                     const QString& details)
    : QDialog(parent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint)
    , m_details(details)
    , m_message(message)
{
    m_ui.setupUi(this);
    m_ui.titleLabel->setText(title);
    connect(m_ui.showDetails, &QCheckBox::clicked, this, &RWLoadErrorDialog::toggleText);
    connect(m_ui.okButton, &QPushButton::clicked, this, [this] { done(); });
    // Fills the field for the first time, since clicked has not been emitted yet.
    toggleText();
}

void RWLoadErrorDialog::toggleText()
{
    m_ui.message->setPlainText(m_ui.showDetails->checkState() == Qt::Checked ? m_details : m_message);
}

void RWLoadErrorDialog::done()
{
    setVisible(false);
}

#include "moc_rwloaderrordialog.cpp"
