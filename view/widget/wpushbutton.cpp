/*
 * Builds a push button around its node's host and derives its size from text, icon, style metrics
 * and the node's cell width. The constructor settles the size policy; sizeHint() then combines
 * that policy with the recorded size. Showing the button, or the arrival of its real image, can
 * ask the host to schedule a new size fix. Ctrl right clicks, menu entries and enabled changes
 * also go to the host.
 */
#include "view/widget/wpushbutton.h"

#include "exe-monitor/foundation/utilities.h"
#include "view/widget/fieldcontextmenu.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionButton>

int WPushButton::ms_MinimumHeight = -1;

// The host must not be null: it is used without a check from here on. Members are initialised in
// the order of their declaration, so m_host has to stay declared before m_sizeDependsOnImage,
// which asks it for the image.
WPushButton::WPushButton(QWidget* parent, QString const& name, std::unique_ptr<ButtonHost> host, bool actionButton,
                         Qt::Alignment alignment)
    : QPushButton(parent)
    , SizeFixable(this)
    , m_host(std::move(host))
    , m_sizeDependsOnImage(m_host->hasImage())
    , m_alignment(alignment)
{
    setObjectName(name);
    setAccessibleName(m_host->tag());
    setAccessibleDescription(m_host->comment());
    if (Utilities::isSANoLike(m_host->styleProperty("border")))
        setFlat(true);
    if (!actionButton) {
        m_sizePolicy = m_host->sizePolicy();
        // Only a null policy gets a default. An empty but non-null one is kept and matches neither
        // "fixed" nor "initial".
        if (m_sizePolicy.isNull())
            m_sizePolicy = m_host->isTraditional() ? QStringLiteral("fixed") : QStringLiteral("initial");
        if (m_sizePolicy == QLatin1String("fixed")) {
            m_fixedPolicy = true;
            // The node's style goes on before anything is measured, because the font metrics,
            // margin and frame read below depend on it.
            m_host->applyStyleTo(this);
            QFontMetrics const metrics = fontMetrics();
            int const margin = style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, this);
            int const frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
            // The margin counts on both sides of the width but once in the height: content of 60
            // by 16 with margin 4 and frame 1 records 70 by 22.
            recordFixedSize(QSize(m_host->pixelWidth(metrics) + 2 * (margin + frame),
                                  m_host->pixelHeight(metrics) + margin + 2 * frame));
        }
    }
    applyStyleSheet();
}

void WPushButton::applyStyleSheet()
{
    // The whole flag set is compared, so left combined with a vertical flag gets the empty sheet.
    if (m_alignment == Qt::AlignLeft)
        setStyleSheet(QStringLiteral("QPushButton{text-align:left;}"));
    else if (m_alignment == Qt::AlignRight)
        setStyleSheet(QStringLiteral("QPushButton{text-align:right;}"));
    else if (m_alignment == (Qt::AlignHCenter | Qt::AlignVCenter))
        setStyleSheet(QStringLiteral("QPushButton{text-align:center;}"));
    else
        setStyleSheet(QString());
}

void WPushButton::setText(QString const& text)
{
    QPushButton::setText(text);
    applyStyleSheet();
}

void WPushButton::setImageName(QString const& name, bool placeholder)
{
    m_imageName = name;
    if (!placeholder && m_sizeDependsOnImage) {
        QString const policy = m_host->sizePolicy();
        if (policy.isNull() || policy == QLatin1String("initial")) {
            // Cleared here so that later pictures leave the size alone until
            // setFixedSizeDependsOnImage() sets it again. A hidden button schedules nothing now;
            // showEvent() does so when its own conditions hold.
            m_sizeDependsOnImage = false;
            recordFixedSize(QSize(-1, -1));
            if (isVisible())
                m_host->scheduleSizeFix(this);
        }
    }
    applyStyleSheet();
}

int WPushButton::getCommonMinimumHeight(QPixmap const& placeholder)
{
    // Once the height is known the placeholder argument is ignored, until ms_MinimumHeight is
    // negative again.
    if (ms_MinimumHeight < 0) {
        QPushButton probe(QStringLiteral("M"));
        probe.setIcon(QIcon(placeholder));
        ms_MinimumHeight = probe.minimumSizeHint().height();
    }
    return ms_MinimumHeight;
}

int WPushButton::getMinimumWidth() const
{
    int const iconWidth = icon().isNull() ? 0 : iconSize().width();
    if (text().isEmpty())
        return iconWidth;
    int const textWidth = fontMetrics().size(Qt::TextShowMnemonic, text()).width();
    // The gap of 4 exists only between an icon and a text: 30 of text and a 16 wide icon need 50.
    return textWidth + iconWidth + (iconWidth ? 4 : 0);
}

void WPushButton::sizeHintInt(int width, int height, int& outWidth, int& outHeight) const
{
    outWidth = qMax(getMinimumWidth(), width);
    outHeight = qMax(commonMinimumHeight(), height);
    QStyleOptionButton option;
    initStyleOption(&option);
    QSize const size = style()->sizeFromContents(QStyle::CT_PushButton, &option, QSize(outWidth, outHeight), this);
    // Only the width of the style's answer is used; the height stays the larger of the two
    // compared above. The 10 taken off equals what sizeHint() adds to the cell width it passes in.
    outWidth = qMax(size.width(), QApplication::globalStrut().width()) - 10;
}

QSize WPushButton::sizeHint() const
{
    QSize const fixed = getFixedSize();
    bool const fixedSet = hasFixedSize();
    QSize const base = QPushButton::sizeHint();
    int const cellWidth = m_host->pixelWidth(fontMetrics()) + 10;
    int width;
    int height;
    if (m_fixedPolicy) {
        // A traditional host ignores the recorded width and follows the current font's cell width;
        // only the height may come from the record.
        if (m_host->isTraditional()) {
            width = cellWidth;
            height = qMax(fixedSet ? fixed.height() : base.height(), int(m_host->cellRowHeight()));
        } else {
            width = fixedSet ? fixed.width() : cellWidth;
            height = qMax(fixedSet ? fixed.height() : base.height(), commonMinimumHeight());
        }
        return fixedPolicyLimits(QSize(width, height));
    }
    if (m_sizePolicy == QLatin1String("initial") && fixedSet) {
        width = fixed.width();
        height = fixed.height();
    } else {
        // Policies other than "initial" pass width 0, so the text and icon alone decide how wide
        // the content is.
        sizeHintInt(m_sizePolicy == QLatin1String("initial") ? cellWidth : 0, base.height(), width, height);
    }
    return QSize(qMax(width, 50), qMax(height, 22));
}

// A narrow button (an icon, a letter) keeps its width and loses the room of
// a text line; one nearly wide enough for a word is widened to 50.
QSize WPushButton::fixedPolicyLimits(QSize size)
{
    // 45 by 26 becomes 50 by 26, and 30 by 26 becomes 30 by 16. From 50 upwards nothing changes.
    if (size.width() > 40 && size.width() < 50)
        size.setWidth(50);
    else if (size.width() <= 40)
        size.rheight() -= 10;
    return size;
}

int WPushButton::marginAndFrame() const
{
    return style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, this)
        + style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
}

void WPushButton::mousePressEvent(QMouseEvent* event)
{
    // QPushButton does not see a press the host has taken, so the button does not go down.
    if (m_host->checkCtrlRightClick(this, event))
        return;
    QPushButton::mousePressEvent(event);
    event->accept();
}

void WPushButton::contextMenuEvent(QContextMenuEvent* event)
{
    // A table cell's button has no menu of its own: its table's, with the
    // copy entries, opens for the cell.
    if (m_host->isInTableColumn()) {
        // An ignored context menu event travels on to the parent widget.
        event->ignore();
        return;
    }
    auto* menu = new QMenu(this);
    m_host->appendMenuWithActions(menu);
    // A widget with a style sheet reports Qt's internal QStyleSheetStyle as its style, and that
    // one is not handed to the menu.
    if (!style()->inherits("QStyleSheetStyle"))
        menu->setStyle(style());
    execAndDeleteMenu(menu, event->globalPos());
}

void WPushButton::showEvent(QShowEvent* event)
{
    m_shownOnce = true;
    QPushButton::showEvent(event);
    if (m_host->isActionNode() || hasFixedSize() || m_sizePolicy != QLatin1String("initial")
        || m_host->isInTableColumn())
        return;
    m_host->scheduleSizeFix(this);
}

void WPushButton::changeEvent(QEvent* event)
{
    // Qt also sends EnabledChange when a parent's state changes this button's, and isEnabled()
    // already gives the new state by then.
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        m_host->enabledChanged(this, isEnabled());
}

QString WPushButton::paletteForegroundColor() const
{
    return palette().color(foregroundRole()).name();
}

QString WPushButton::paletteBackgroundColor() const
{
    return palette().color(backgroundRole()).name();
}

#include "moc_wpushbutton.cpp"
