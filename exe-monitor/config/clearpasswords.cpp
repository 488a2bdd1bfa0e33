/*
 * Offers a choice between forgetting everything and forgetting selected entries. The constructor
 * builds the widgets, connects them and starts in the "everything" state; from then on the check
 * box slot switches the list on and off. Nothing is deleted here: the buttons just end the dialog
 * as accepted or rejected, and acting on the choice is left to the caller.
 */
#include "exe-monitor/config/clearpasswords.h"

#include "exe-monitor/config/configstrings.h"
#include "exe-monitor/config/configurationmanager.h"
#include "exe-monitor/foundation/utilities.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

ClearPasswords::ClearPasswords(const QStringList& keys, QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    setWindowTitle(Utilities::getFE_NAME() + tr(" - Clear Password"));
    setModal(true);

    m_ClearPasswordsCheckBox = new QCheckBox(tr("Clear all passwords and user names"), this);
    // This name is half of a connection: connectSlotsByName pairs it with
    // on_m_ClearPasswordsCheckBox_toggled, so renaming either one alone silences the slot with no
    // compile error.
    m_ClearPasswordsCheckBox->setObjectName(QStringLiteral("m_ClearPasswordsCheckBox"));
    m_ListWidget = new QListWidget(this);
    m_ListWidget->setObjectName(QStringLiteral("m_ListWidget"));
    m_ListWidget->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_ListWidget->addItems(keys);
    m_ClearPushButton = new QPushButton(tr("Clear"), this);
    m_ClearPushButton->setObjectName(QStringLiteral("m_ClearPushButton"));
    m_ClearPushButton->setDefault(true);
    m_CancelPushButton = new QPushButton(tr("Cancel"), this);
    m_CancelPushButton->setObjectName(QStringLiteral("m_CancelPushButton"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ClearPushButton);
    buttons->addWidget(m_CancelPushButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_ListWidget);
    layout->addWidget(m_ClearPasswordsCheckBox);
    layout->addLayout(buttons);

    connect(m_ClearPushButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_CancelPushButton, &QPushButton::clicked, this, &QDialog::reject);
    // Searches the children by object name, so it has to come after the widgets have been given
    // their parent and name.
    QMetaObject::connectSlotsByName(this);

    applyButtonsStyle();
    m_ClearPasswordsCheckBox->setChecked(true);
    // setChecked emits toggled when the state changes; the direct call disables the list in any
    // case, and running the slot twice does no harm.
    on_m_ClearPasswordsCheckBox_toggled(true);
}

void ClearPasswords::on_m_ClearPasswordsCheckBox_toggled(bool checked)
{
    m_ListWidget->setEnabled(!checked);
    if (checked) {
        m_ListWidget->clearSelection();
    } else {
        m_ListWidget->setFocus();
    }
}

// The monitor's dialogs buttons style: 2 flat with icons, 1 not flat with
// 16 x 16 icons, 0 not flat without icons.
void ClearPasswords::applyButtonsStyle()
{
    // A missing attribute gives 2, while text that is not a number becomes 0 through toInt and so
    // removes the icons.
    int style = ConfigurationManager::getInstance()
                    ->getMonitorAttribute(ConfigStrings::DIALOGS_BUTTONS_STYLE_ATTRIBUTE, 2)
                    .toInt();
    const QPair<QPushButton*, QStyle::StandardPixmap> buttons[] = {
        {m_ClearPushButton, QStyle::SP_DialogResetButton},
        {m_CancelPushButton, QStyle::SP_DialogCancelButton},
    };
    for (const auto& b : buttons) {
        b.first->setFlat(style == 2);
        b.first->setIcon(style == 0 ? QIcon() : this->style()->standardIcon(b.second));
        if (style == 1)
            b.first->setIconSize(QSize(16, 16));
    }
}

#include "moc_clearpasswords.cpp"
