/*
 * Builds a window's status bar and shows comments, messages and errors in it. The owner's
 * statusBarType picks a layout, whose panels each serve one or more of these roles, so several
 * label and button members may point to the same widgets. A new text goes through updateMessage()
 * or displayComment(), which set font and colors and keep the whole text; showTextIn() then fills
 * the label. When the position style asks for a status tip, the label has only the first line and
 * its arrow button opens the rest in a modal box. destroy() has to be called before deletion,
 * since that box may still be running its event loop.
 */
#include "view/windows/statusbar.h"

#include "controller/session/view.h"
#include "exe-monitor/foundation/questionbox.h"
#include "exe-monitor/foundation/utilities.h"
#include "view/windows/nmessage.h"
#include "view/windows/wmessagebox.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QMouseEvent>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

// ---- StatusLabel ---------------------------------------------------------------

StatusLabel::StatusLabel(QWidget* parent, QString const& name, bool /*flag*/)
    : QLabel(parent)
    , m_compatRow(0)
{
    setObjectName(name);
    setEmptyText();
    // The label filters its own events, so eventFilter() sees a mouse press before the label
    // handles it.
    installEventFilter(this);
}

StatusLabel::StatusLabel(QWidget* parent, QString const& name, WColor const& foreground, WColor const& background)
    : QLabel(parent)
    , m_compatRow(-1)
{
    setObjectName(name);
    setEmptyText();
    // An invalid background color becomes transparent, so the bar shows through.
    Utilities::setWidgetForeAndBack(this, foreground, background.isValid() ? QColor(background) : QColor(Qt::transparent),
                                    QPalette::All);
    installEventFilter(this);
}

void StatusLabel::setText(QString const& text)
{
    // QLabel::setText() is not virtual, so text has to be set through a StatusLabel pointer;
    // otherwise m_empty no longer matches what is shown.
    if (text.isEmpty()) {
        setEmptyText();
        return;
    }
    QLabel::setText(text);
    m_empty = false;
}

void StatusLabel::setEmptyText()
{
    // A single blank stands for "no text". m_empty tells it from a real blank, and text() turns it
    // back into an empty string.
    QLabel::setText(QStringLiteral(" "));
    m_empty = true;
}

QString StatusLabel::text() const
{
    return m_empty ? QString() : QLabel::text();
}

QSize StatusLabel::minimumSizeHint() const
{
    // One never-shown label measures "M" in each label's font.
    static QLabel* sample = [] {
        auto* label = new QLabel(QStringLiteral("M"));
        label->setObjectName(QStringLiteral("_static_Qlabel_for_minimumSizeHint"));
        return label;
    }();
    // The hint depends on the font alone and not on the text, so a long message does not raise the
    // label's minimum width. The sample is shared by all labels and needs its font set anew at
    // each call.
    sample->setFont(font());
    return sample->minimumSizeHint();
}

QString StatusLabel::paletteForegroundColor() const
{
    return palette().brush(foregroundRole()).color().name();
}

QString StatusLabel::paletteBackgroundColor() const
{
    // name() leaves out the alpha value, so a fully transparent background reads as "#000000", the
    // same as black.
    return palette().brush(backgroundRole()).color().name();
}

bool StatusLabel::eventFilter(QObject* watched, QEvent* event)
{
    // The result decides whether the press goes on: true swallows it, false lets the label handle
    // it as usual.
    if (event->type() == QEvent::MouseButtonPress)
        return Node::checkCtrlRightClickStatic(this, static_cast<QMouseEvent*>(event));
    return QLabel::eventFilter(watched, event);
}

// ---- StatusBar -----------------------------------------------------------------

namespace {

bool isNoLike(QString const& value)
{
    return Utilities::isSANoLike(value);
}

void makeTransparent(QWidget* widget)
{
    // With a transparent window color and no automatic fill, the background of the parent stays
    // visible behind the widget.
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, Qt::transparent);
    widget->setPalette(palette);
    widget->setAutoFillBackground(false);
}

// One arrangement of the bar. Each entry of panels becomes one addPanel() call, and role bits
// joined in an entry share a label and a button.
struct Layout {
    char const* name;
    bool stacked;
    QVector<int> panels; // role bits, left to right (top to bottom when stacked)
};

} // namespace

StatusBar::StatusBar(bool sizeGrip, View* view, Shared<Node> const& owner, QWidget* parent)
    : m_view(view)
    , m_owner(owner)
{
    init(sizeGrip, parent);
}

StatusBar::~StatusBar() = default;

// Creates a label with a hidden arrow button and enters both under each role in `roles`. For Error
// | Message the message and error members point to the same pair, so the later of two texts
// replaces the earlier. A role that no panel of the layout has gets no label.
QWidget* StatusBar::addPanel(QWidget* container, int roles)
{
    // A label serving several roles is named after the message, else the
    // error.
    QString suffix = QStringLiteral("STATUSBAR_COMMENT");
    if (roles & Message)
        suffix = QStringLiteral("STATUSBAR_INFO");
    else if (roles & Error)
        suffix = QStringLiteral("STATUSBAR_ERROR");
    auto* panel = new QWidget(container);
    makeTransparent(panel);
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new StatusLabel(panel, m_prefix + suffix, m_foreground, m_background);
    auto* button = new QToolButton(panel);
    button->setObjectName(m_prefix + suffix + QStringLiteral("_BUTTON"));
    button->setFocusPolicy(Qt::NoFocus);
    button->setArrowType(Qt::DownArrow);
    button->setMaximumHeight(10);
    button->hide();
    layout->addWidget(label);
    layout->addWidget(button);
    if (roles & Comment) {
        m_commentLabel = label;
        m_commentButton = button;
    }
    if (roles & Message) {
        m_messageLabel = label;
        m_messageButton = button;
    }
    if (roles & Error) {
        m_errorLabel = label;
        m_errorButton = button;
    }
    return panel;
}

void StatusBar::init(bool sizeGrip, QWidget* parent)
{
    // Without a parent the bar goes into the owner's main widget. The parent's object name
    // prefixes the names of all parts: under "main" the bar is called "main_STATUSBAR".
    if (!parent && m_owner)
        parent = m_owner->getMainWidget();
    m_prefix = (parent ? parent->objectName() : QString()) + QLatin1Char('_');

    QString const type = m_owner ? m_owner->getStyleProperty(SA_statusBarType, nullptr) : QString();
    m_foreground = WColor(m_owner ? m_owner->getStyleProperty(SA_textColor, nullptr) : QString());
    if (m_view) {
        int matched;
        // The background comes from the View's star style and not from the owner, and is kept for
        // the comment colors set later. An invalid color leaves m_background as it was.
        WColor const star(m_view->getStyleManager().getStarStyleProperty(SA_backgroundColor, 0, &matched));
        if (star.isValid())
            m_background = star;
    }

    auto* mainWindow = qobject_cast<QMainWindow*>(parent);
    // QMainWindow::statusBar() creates the bar on first use and places it in the window; any other
    // parent gets a plain child widget.
    m_statusBar = mainWindow ? mainWindow->statusBar() : new QStatusBar(parent);
    m_statusBar->setSizeGripEnabled(sizeGrip);

    // The panels by statusBarType; "panels2" and unknown values take the
    // default row.
    static QVector<Layout> const layouts = {
        {"lines1", true, {Comment, Error | Message}},
        {"lines2", true, {Error | Message, Comment}},
        {"lines3", true, {Error, Message, Comment}},
        {"lines4", true, {Error, Message}},
        {"lines5", true, {Message, Error}},
        {"lines7", true, {Comment, Message, Error}},
        {"panels1", false, {Error | Message | Comment}},
        {"panels3", false, {Error | Message, Comment}},
        {"panels4", false, {Message, Error}},
        {"panels5", false, {Error, Message}},
        {"panels6", false, {Comment, Error, Message}},
        {"panels7", false, {Comment, Message, Error}},
    };
    // Stays in force when no name in the table matches, including an empty type. The names differ,
    // so at most one entry replaces it.
    Layout chosen{"", false, {Comment, Message | Error}};
    for (Layout const& layout : layouts) {
        if (type == QLatin1String(layout.name))
            chosen = layout;
    }
    // Not in the table, as its single panel goes into the bar without a box around it. It has no
    // Comment role, so displayComment() can show a comment only in a pop-up here.
    if (type == QLatin1String("lines6")) {
        m_statusBar->layout()->setSpacing(0);
        m_statusBar->layout()->setContentsMargins(1, 1, 1, 1);
        m_statusBar->addWidget(addPanel(m_statusBar, Error | Message), 10);
    } else if (chosen.stacked) {
        auto* box = new QWidget(m_statusBar);
        box->setObjectName(m_prefix + QStringLiteral("VBOX"));
        makeTransparent(box);
        auto* layout = new QVBoxLayout(box);
        layout->setSpacing(0);
        layout->setContentsMargins(1, 1, 1, 1);
        // Stacked panels fill one box that takes the place of a single status bar item; in a row
        // each panel is an item of its own with the same stretch.
        for (int roles : chosen.panels)
            layout->addWidget(addPanel(box, roles));
        m_statusBar->addWidget(box, 10);
    } else {
        for (int roles : chosen.panels)
            m_statusBar->addWidget(addPanel(m_statusBar, roles), 10);
    }
    // A bar that is switched off is still built in full and only hidden, so the labels exist and
    // the display methods work as usual.
    if (isNoLike(type))
        m_statusBar->hide();

    QStyle* buttonStyle = Utilities::getLFStyle(QStringLiteral("windows"));
    // Layouts without a comment panel leave a null button here. A button shared by two roles comes
    // up twice and just gets the same settings again.
    for (QToolButton* button : {m_commentButton, m_messageButton, m_errorButton}) {
        if (!button)
            continue;
        button->setAutoRaise(true);
        if (buttonStyle)
            button->setStyle(buttonStyle);
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Minimum);
        button->hide();
    }

    m_insertLabel = new StatusLabel(m_statusBar, m_prefix + QStringLiteral("STATUSBAR_INSERT"), m_foreground,
                                    m_background);
    m_insertLabel->setText(tr("OVR"));
    // Added last and with stretch 0, so it stands to the right of the panels and leaves the spare
    // width to them.
    m_statusBar->addWidget(m_insertLabel, 0);
    m_statusBar->setObjectName(m_prefix + QStringLiteral("STATUSBAR"));
}

void StatusBar::displayMessage(Shared<NMessage> const& message)
{
    updateMessage(message, m_messageLabel);
}

void StatusBar::displayError(Shared<NMessage> const& message)
{
    updateMessage(message, m_errorLabel);
}

// The label shows the whole text, or, as a status tip, its first line with
// the arrow button that opens the whole text.
void StatusBar::showTextIn(StatusLabel* label, QToolButton* button, QString const& text, QString const& position,
                           char const* slot)
{
    // For the text "Saved", line break, "3 rows", a tip position puts "Saved" in the label and
    // shows the arrow; any other position puts in both lines and hides it.
    bool const tip = position == QLatin1String("statustip") || position == QLatin1String("both");
    if (!text.isEmpty() && tip) {
        QString const first = Utilities::getFirstLine(text);
        label->setText(first);
        label->setToolTip(first);
        // Replaces the maximum height from addPanel(), so the button is as high as the line of
        // text beside it.
        button->setFixedHeight(label->sizeHint().height());
        button->show();
        // Without this each new text would add another connection, and one click would open
        // several boxes. On a button shared by messages and errors it also drops the slot of the
        // other kind.
        button->disconnect();
        connect(button, SIGNAL(clicked()), this, slot);
    } else {
        label->setText(text);
        label->setToolTip(text);
        button->hide();
    }
}

void StatusBar::updateMessage(Shared<NMessage> const& message, StatusLabel* label)
{
    // The caller picks the label, but the button, slot and stored text below follow
    // message->isError(). A message therefore has to come through the display method of its own
    // kind.
    if (!message || !label)
        return;
    // The last message's colors have to go first, because the branches below may set only one
    // color or none.
    Utilities::resetPalette(label);
    QString const text = message->getAUIText();
    if (!text.isEmpty()) {
        label->setFont(message->computeFont(QApplication::font(), -1));
        WColor const foreground(message->getStyleProperty(SA_textColor, nullptr));
        WColor const background(message->getStyleProperty(SA_backgroundColor, nullptr));
        QColor const shownBackground = background.isValid() ? QColor(background) : QColor(Qt::transparent);
        // A reversed message uses its AUI color as the background, with the text color from its
        // style. Otherwise a used AUI color becomes the text color, and only without one do both
        // colors come from the styles.
        if (message->getAUIReverse()) {
            Utilities::setWidgetForeAndBack(label, foreground, WColor::translateBackColor(message->getAUIColor()),
                                            QPalette::All);
        } else if (message->isAUIColorUsed()) {
            Utilities::setWidgetForeground(label, WColor::translateForeColor(message->getAUIColor()));
            if (background.isValid())
                Utilities::setWidgetBackground(label, background);
        } else {
            if (foreground.isValid())
                Utilities::setWidgetForeground(label, foreground);
            if (background.isValid())
                Utilities::setWidgetBackground(label, shownBackground);
        }
        int state = -1;
        // Anything but "html" is shown as plain text, so angle brackets in a message appear as
        // typed.
        label->setTextFormat(message->getStyleProperty(SA_textFormat, &state) == QLatin1String("html")
                                 ? Qt::RichText
                                 : Qt::PlainText);
    }

    bool const error = message->isError();
    QToolButton* button = error ? m_errorButton : m_messageButton;
    char const* slot = error ? SLOT(showErrorMessageStatusTip()) : SLOT(showMessageStatusTip());
    (error ? m_errorText : m_messageText) = text;
    // The position style of the message itself wins; when it is empty, the owner's style for
    // errors or for messages decides.
    QString position = message->getStyleProperty(SA_position, nullptr);
    if (position.isEmpty() && m_owner)
        position = m_owner->getStyleProperty(error ? SA_errorMessagePosition : SA_messagePosition, nullptr);

    bool const tip = position == QLatin1String("statustip") || position == QLatin1String("both");
    // A pop-up shows the text in a box: the label keeps what it showed.
    if ((!text.isEmpty() && tip) || position != QLatin1String("popup"))
        showTextIn(label, button, text, position, slot);
    // An empty text skipped the coloring above, so the background is cleared here and no colored
    // strip stays behind.
    if (text.isEmpty())
        Utilities::setWidgetBackground(label, QColor(Qt::transparent));
}

void StatusBar::displayComment(QString const& text)
{
    // Kept whole for showCommentStatusTip(), since the label may get only the first line.
    m_commentText = text;
    QString const position = m_owner ? m_owner->getStyleProperty(SA_commentPosition, nullptr) : QString();
    if (!text.isEmpty() && (position == QLatin1String("popup") || position == QLatin1String("both")))
        QuestionBox::ask({tr("Comment"), text, QMessageBox::Information, QMessageBox::Ok, QMessageBox::NoButton,
                          m_statusBar},
                         m_statusBar, {});
    // Tested after the pop-up, so a layout without a comment panel can still show comments in a
    // box.
    if (!m_commentLabel)
        return;
    // A throw-away Message node under the owner gives the font that
    // message styles define.
    if (m_view && m_owner) {
        // The probe is destroyed as soon as its font is read, so it does not stay behind among the
        // owner's nodes.
        Shared<NMessage> const probe(new NMessage(m_view, m_owner, -2000));
        m_commentLabel->setFont(probe->computeFont(QApplication::font(), -1));
        probe->destroyNode();
    }
    WColor const foreground(m_owner ? m_owner->getStyleProperty(SA_textColor, nullptr) : QString());
    Utilities::setWidgetForeAndBack(m_commentLabel, foreground,
                                    m_background.isValid() ? QColor(m_background) : QColor(Qt::transparent),
                                    QPalette::All);
    showTextIn(m_commentLabel, m_commentButton, text, position, SLOT(showCommentStatusTip()));
}

void StatusBar::showStatusTip(QString const& title, QString const& text, bool error)
{
    auto* box = new WMessageBox(error ? QMessageBox::Warning : QMessageBox::Information, title, text,
                                QMessageBox::Ok, m_statusBar, WMessageBox::platformFlags(), m_view, true);
    // exec() runs its own event loop, in which the window may go away and call destroy(). The
    // member lets destroy() find the open box, and this object must outlive exec() because the
    // lines after it still use its members.
    m_openBox = box;
    box->exec();
    m_openBox = nullptr;
    if (m_deleteWhenBoxCloses)
        deleteLater();
}

void StatusBar::showMessageStatusTip()
{
    showStatusTip(tr("Message"), m_messageText, false);
}

void StatusBar::showErrorMessageStatusTip()
{
    showStatusTip(tr("Error message"), m_errorText, true);
}

void StatusBar::showCommentStatusTip()
{
    if (m_commentLabel)
        showStatusTip(tr("Comment"), m_commentText, false);
}

bool StatusBar::destroy()
{
    // Releases the owner in any case; the display methods check for a null owner and then do
    // without its styles.
    m_owner.reset();
    if (!m_openBox)
        return false;
    // With a box open, deletion is left to showStatusTip(), which calls deleteLater() once exec()
    // returns. True tells the caller that the object deletes itself, false that no box stands in
    // the way.
    m_deleteWhenBoxCloses = true;
    m_openBox->parentDestroyed();
    return true;
}

void StatusBar::applyLookAndFeel(QStyle* style)
{
    Utilities::setWidgetStyle(m_statusBar, style);
    // The search goes through all levels, so the labels and arrow buttons inside the panels are
    // reached too, the buttons after having had their own style from init().
    for (QWidget* widget : m_statusBar->findChildren<QWidget*>())
        Utilities::setWidgetStyle(widget, style);
}

#include "moc_statusbar.cpp"
