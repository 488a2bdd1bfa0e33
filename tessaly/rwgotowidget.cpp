/*
 * Shows the current page and the page count and turns a typed number into a request to navigate.
 * The number appears exactly as setCurrentPage receives it, whereas navigateToPage carries a
 * 0-based index. The widget does not change the page by itself.
 */
#include "tessaly/rwgotowidget.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>

RWGoToWidget::RWGoToWidget(QWidget* parent)
    : QWidget(parent)
    , m_countLabel(new QLabel(this))
    , m_numberField(new QLineEdit(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_numberField);
    layout->addWidget(m_countLabel);

    auto* validator = new QIntValidator(this);
    // There is no upper bound, so a number above the page count still reaches the receiver of
    // navigateToPage.
    validator->setBottom(1);
    m_numberField->setValidator(validator);
    m_numberField->setFixedWidth(QFontMetrics(font()).horizontalAdvance(QStringLiteral("123456")));
    m_numberField->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Minimum);
    setFocusProxy(m_numberField);

    init();
    connect(m_numberField, &QLineEdit::returnPressed, this, &RWGoToWidget::pageNumberEntered);
}

void RWGoToWidget::setCurrentPage(int page)
{
    m_numberField->setText(QString::number(page));
}

void RWGoToWidget::setPageCount(int count)
{
    m_countLabel->setText(QStringLiteral(" / ") + QString::number(count));
}

void RWGoToWidget::init()
{
    setCurrentPage(0);
    setPageCount(0);
    setEnabled(false);
}

void RWGoToWidget::pageNumberEntered()
{
    bool ok = false;
    const int number = m_numberField->text().toInt(&ok, 10);
    // A typed 3 is sent as index 2.
    if (ok)
        emit navigateToPage(number - 1);
}

#include "moc_rwgotowidget.cpp"
