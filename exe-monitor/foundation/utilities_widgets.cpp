/*
 * Widget helpers that recolour through palettes, replay events, tune layouts, scale pixmaps and
 * keep template buttons and a line edit. The colour setters share one path: copy a starting
 * palette, let a dynamic property on the widget choose the roles to paint, change the copy and
 * hand it back to the widget. The reset functions go the other way and take their brushes from the
 * application palette. Templates are made on demand, held in guarded pointers and deleted by a
 * routine that runs when the application ends. The two init functions give the button templates
 * their check state, which the getters leave alone.
 */
#include "exe-monitor/foundation/utilities.h"

#include "exe-monitor/foundation/globals.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QRadioButton>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>

namespace {

// A bit of its own above the RoleBit values, whose sum is 127, so has() has to test for it
// separately.
const int allRoles = 128;

// Values can be added up in one property: 6 paints Window and Base. The background property is
// tested only against 1, 2 and 4 and the foreground property only against 8 to 64, so a background
// property of 8 paints nothing.
enum RoleBit {
    OwnBackground = 1, Window = 2, Base = 4,
    OwnForeground = 8, Text = 16, WindowText = 32, ButtonText = 64
};

// An absent property selects every role; a present one that is no number
// selects none.
int roleMask(const QWidget* widget, const char* property)
{
    const QVariant value = widget->property(property);
    return value.isValid() ? value.toInt() : allRoles;
}

// A mask of 5 (1 + 4) answers yes for OwnBackground and Base and no for Window; 128 answers yes
// for every bit and 0 for none.
bool has(int mask, int bit)
{
    return (mask & bit) || (mask & allRoles);
}

// Gives back a copy, so the setters never write into the caller's palette; the widget's own
// palette is the start when none is passed.
QPalette startingPalette(const QWidget* widget, const QPalette* palette)
{
    return palette ? *palette : widget->palette();
}

// The widget's own role may itself be Base or Window. Its bit then paints that role even where the
// Base or Window bit is missing.
void setBackgroundBrushes(QPalette& p, const QWidget* widget, QPalette::ColorGroup group, const QBrush& brush)
{
    const int mask = roleMask(widget, g_BgRoleProperty);
    if (has(mask, OwnBackground))
        p.setBrush(group, widget->backgroundRole(), brush);
    if (has(mask, Base))
        p.setBrush(group, QPalette::Base, brush);
    if (has(mask, Window))
        p.setBrush(group, QPalette::Window, brush);
}

void setForegroundBrushes(QPalette& p, const QWidget* widget, QPalette::ColorGroup group, const QBrush& brush)
{
    const int mask = roleMask(widget, g_FgRoleProperty);
    if (has(mask, OwnForeground))
        p.setBrush(group, widget->foregroundRole(), brush);
    if (has(mask, Text))
        p.setBrush(group, QPalette::Text, brush);
    if (has(mask, WindowText))
        p.setBrush(group, QPalette::WindowText, brush);
    if (has(mask, ButtonText))
        p.setBrush(group, QPalette::ButtonText, brush);
}

// Background role, Base and Window, whatever the role properties say.
void setAllBackgroundBrushes(QPalette& p, const QWidget* widget, const QBrush& brush)
{
    p.setBrush(QPalette::All, widget->backgroundRole(), brush);
    p.setBrush(QPalette::All, QPalette::Base, brush);
    p.setBrush(QPalette::All, QPalette::Window, brush);
}

bool containsWord(const QString& value, const QString& word)
{
    return value.contains(word, Qt::CaseInsensitive);
}

// The pixmap keeps its size and is centred by integer division: 10x16 on a 16x16 canvas is drawn
// at x = 3, y = 0.
QPixmap centredOnCanvas(const QPixmap& pixmap, int width, int height)
{
    QPixmap canvas(width, height);
    // A new QPixmap has undefined contents, so without this fill the border around the image would
    // show garbage.
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.drawPixmap((width - pixmap.width()) / 2, (height - pixmap.height()) / 2, pixmap);
    return canvas;
}

// The entries are guarded pointers: a template destroyed elsewhere turns null here, and deleting
// null does nothing.
QList<QPointer<QWidget>>& liveTemplates()
{
    static QList<QPointer<QWidget>> templates;
    return templates;
}

void deleteTemplates()
{
    // The loop works on a copy and the shared list is emptied first. An empty list is also what
    // makes ensureTemplate register this routine again for any later template.
    const QList<QPointer<QWidget>> templates = liveTemplates();
    liveTemplates().clear();
    for (QPointer<QWidget> const& widget : templates)
        delete widget.data();
}

// Templates have no parent widget. They go while the application still
// exists (Qt 5 crashes when a widget outlives it), also when its event loop
// never ran and so never announced its end.
template <typename T>
T* ensureTemplate(QPointer<T>& slot)
{
    // The slot is null on first use and again after its widget was destroyed; in both cases a new
    // widget is made.
    if (!slot) {
        slot = new T;
        // This test has to come before the append: only the first entry of an empty list registers
        // the routine, so it is not queued once per template.
        if (liveTemplates().isEmpty())
            qAddPostRoutine(deleteTemplates);
        liveTemplates().append(slot.data());
    }
    return slot.data();
}

// WA_UnderMouse makes style options initialised from the widget report the mouse over it, with no
// real pointer there. The grabbed picture is dropped; grabbing polishes the widget and settles its
// layout without showing it.
void prepareTemplate(QWidget* widget, bool mouseOver)
{
    if (mouseOver)
        widget->setAttribute(Qt::WA_UnderMouse);
    widget->grab();
}

} // namespace

// An invalid colour only switches off the automatic fill and leaves the palette as it is.
void Utilities::setWidgetBackground(QWidget* widget, const QColor& color, QPalette* palette, bool apply)
{
    if (!color.isValid()) {
        widget->setAutoFillBackground(false);
        return;
    }
    QPalette p = startingPalette(widget, palette);
    // With alpha 0 the brushes are still written, but the widget is not filled, so whatever lies
    // behind it shows through.
    widget->setAutoFillBackground(color.alpha() != 0);
    putBackground(p, widget, color);
    if (apply)
        widget->setPalette(p);
}

void Utilities::setWidgetForeground(QWidget* widget, const QColor& color, QPalette* palette, bool apply)
{
    if (!color.isValid())
        return;
    QPalette p = startingPalette(widget, palette);
    putForeground(p, widget, color);
    if (apply)
        widget->setPalette(p);
}

// Reads the widget only for its roles and role property and changes only the palette passed in, so
// a caller can gather several changes before one setPalette.
void Utilities::putBackground(QPalette& palette, const QWidget* widget, const QColor& color)
{
    setBackgroundBrushes(palette, widget, QPalette::All, QBrush(color, Qt::SolidPattern));
}

void Utilities::putForeground(QPalette& palette, const QWidget* widget, const QColor& color)
{
    setForegroundBrushes(palette, widget, QPalette::All, QBrush(color, Qt::SolidPattern));
}

// Both colours go into one palette copy, so the widget gets at most one palette change. The
// brushes are limited to the given colour group, while the fill flag holds for the whole widget:
// an invalid background switches it off even when a foreground is set.
void Utilities::setWidgetForeAndBack(QWidget* widget, const QColor& foreground, const QColor& background,
                                     QPalette::ColorGroup group, QPalette* palette)
{
    QPalette p = startingPalette(widget, palette);
    bool changed = false;
    if (foreground.isValid()) {
        setForegroundBrushes(p, widget, group, QBrush(foreground, Qt::SolidPattern));
        changed = true;
    }
    if (background.isValid()) {
        widget->setAutoFillBackground(true);
        setBackgroundBrushes(p, widget, group, QBrush(background, Qt::SolidPattern));
        changed = true;
    } else {
        widget->setAutoFillBackground(false);
    }
    // With neither colour valid the widget keeps its palette, even if the caller passed another
    // one.
    if (changed)
        widget->setPalette(p);
}

void Utilities::setWidgetBackgroundImage(QWidget* widget, const QPixmap& pixmap, QPalette* palette)
{
    QPalette p = startingPalette(widget, palette);
    setAllBackgroundBrushes(p, widget, QBrush(pixmap));
    // A null pixmap still replaces the brushes, but the fill flag then stays as it was.
    if (!pixmap.isNull())
        widget->setAutoFillBackground(true);
    widget->setPalette(p);
}

void Utilities::setWidgetBackgroundGradient(QWidget* widget, const QGradient& gradient, QPalette* palette)
{
    // NoGradient leaves the earlier background in place. For a real gradient only the brushes
    // change; the fill flag is not touched.
    if (gradient.type() == QGradient::NoGradient)
        return;
    QPalette p = startingPalette(widget, palette);
    setAllBackgroundBrushes(p, widget, QBrush(gradient));
    widget->setPalette(p);
}

// Takes the application's palette for this widget's class, so foreground and background changes
// are dropped together.
void Utilities::resetPalette(QWidget* widget)
{
    widget->setPalette(QApplication::palette(widget));
}

void Utilities::resetBackgroundColor(QWidget* widget)
{
    QPalette p = widget->palette();
    putResetBackground(p, widget);
    widget->setPalette(p);
}

// Frames are drawn with palette colours and would vanish with a transparent Window role. The roles
// get the application's colours back, and the fill is then switched off so that these colours are
// not painted behind the widget.
void Utilities::keepFramesOverTransparentBackground(QWidget* widget)
{
    if (widget->palette().color(QPalette::Window).alpha() != 0)
        return;
    widget->setPalette(framesPalette(widget));
    widget->setAutoFillBackground(false);
}

QPalette Utilities::framesPalette(const QWidget* widget)
{
    QPalette palette = widget->palette();
    if (palette.color(QPalette::Window).alpha() == 0)
        putResetBackground(palette, widget);
    return palette;
}

// Each group is copied by itself because the disabled colours may differ from the active ones.
// Only the colour of the application's brush is taken, so a texture or gradient there becomes a
// plain fill.
void Utilities::putResetBackground(QPalette& palette, const QWidget* widget)
{
    const QPalette application = QApplication::palette(widget);
    const QPalette::ColorRole roles[] = {widget->backgroundRole(), QPalette::Base, QPalette::Window};
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        for (QPalette::ColorRole role : roles)
            palette.setBrush(group, role, QBrush(application.brush(group, role).color(), Qt::SolidPattern));
    }
}

// Unlike putResetBackground this touches Base alone and copies the application's brush whole, with
// any texture it has.
void Utilities::resetPaletteBase(QWidget* widget)
{
    QPalette p = widget->palette();
    const QPalette application = QApplication::palette(widget);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setBrush(group, QPalette::Base, application.brush(group, QPalette::Base));
    widget->setPalette(p);
}

void Utilities::sendResizeEvents(QWidget* widget, bool recursive)
{
    // The old size of (-1, -1) is invalid, as for a widget that had no size before. sendEvent
    // delivers at once, so the widget has handled the event before its children are visited.
    QResizeEvent event(widget->size(), QSize(-1, -1));
    QCoreApplication::sendEvent(widget, &event);
    if (!recursive)
        return;
    const QObjectList children = widget->children();
    for (QObject* object : children) {
        QWidget* child = qobject_cast<QWidget*>(object);
        // Qt sets this attribute on a widget resized while hidden, whose event is still due. A
        // child without it is skipped together with its whole subtree, and so are child windows.
        if (child && !child->isWindow() && child->testAttribute(Qt::WA_PendingResizeEvent))
            sendResizeEvents(child, true);
    }
}

// Only delivers the event: unlike QWidget::close() it neither hides nor deletes anything, and
// whether the receiver accepted or ignored it is not reported.
void Utilities::sendCloseEvent(QObject* object)
{
    QCloseEvent event;
    QCoreApplication::sendEvent(object, &event);
}

void Utilities::adjustLayoutSpacing(QLayout* layout, const QString& spacing)
{
    // A spacing of -1 hands the choice back to the style. The words are searched anywhere in the
    // text, and g_System wins when both occur.
    if (containsWord(spacing, g_System))
        layout->setSpacing(-1);
    else if (containsWord(spacing, g_Minimal))
        layout->setSpacing(1);
    else
        layout->setSpacing(3);
}

// A negative margin means not set. With g_Minimal, left = -1 and top = 0 become 1 and 0; with
// g_System the negative values pass through, and the layout then takes those margins from the
// style.
void Utilities::adjustLayoutMargin(QLayout* layout, const QString& spacing, int left, int top, int right, int bottom)
{
    if (!containsWord(spacing, g_System)) {
        const int fallback = containsWord(spacing, g_Minimal) ? 1 : 3;
        for (int* margin : {&left, &top, &right, &bottom}) {
            if (*margin < 0)
                *margin = fallback;
        }
    }
    layout->setContentsMargins(left, top, right, bottom);
}

void Utilities::setWidgetStyle(QWidget* widget, QStyle* style)
{
    // Setting a style polishes the widget again, so an unchanged one is not set.
    if (widget->style() != style)
        widget->setStyle(style);
}

// Styles are cached by name and shared, as QWidget::setStyle takes no ownership. The key is case
// sensitive, so two spellings of one name give two style objects.
QStyle* Utilities::getLFStyle(const QString& name)
{
    static QHash<QString, QStyle*> styles;
    auto it = styles.constFind(name);
    if (it != styles.constEnd())
        return it.value();
    QStyle* style = QStyleFactory::create(name);
    if (style) {
        style->setObjectName(name);
        // Owned by the application, as Qt does with the application style.
        style->setParent(QCoreApplication::instance());
    }
    // A null result is stored too, so an unknown name asks the factory only once.
    styles.insert(name, style);
    return style;
}

// Shrinks but never enlarges. With padding, 20x40 at height 16 becomes 8x16 and is centred on a
// 16x16 canvas at x = 4; 64x32 becomes 32x16 and is returned without a canvas.
QPixmap Utilities::scalePixmapToHeight(const QPixmap& pixmap, int height, bool pad)
{
    const QPixmap scaled = pixmap.height() > height
        ? pixmap.scaledToHeight(height, Qt::SmoothTransformation) : pixmap;
    if (pad && (scaled.width() < scaled.height() || scaled.height() < height))
        return centredOnCanvas(scaled, height, height);
    return scaled;
}

// Shrinks into the box with the proportions kept, and never enlarges: 100x50 in a 32x32 box
// becomes 32x16 and, when padded, sits at y = 8 on a 32x32 canvas.
QPixmap Utilities::scalePixmap(const QPixmap& pixmap, int width, int height, bool pad)
{
    const bool fits = pixmap.width() <= width && pixmap.height() <= height;
    const QPixmap scaled = fits
        ? pixmap : pixmap.scaled(width, height, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (pad && (scaled.width() < width || scaled.height() < height))
        return centredOnCanvas(scaled, width, height);
    return scaled;
}

int Utilities::getDefaultIconHeight(const QWidget* widget)
{
    QStyleOptionButton option;
    option.initFrom(widget);
    const int iconSize = widget->style()->pixelMetric(QStyle::PM_ButtonIconSize, &option, widget);
    // The larger value wins, so an icon is never lower than a line of text: an icon size of 16
    // with a font height of 22 gives 22.
    return qMax(iconSize, widget->fontMetrics().height());
}

void Utilities::updateFocusWidget(const QWidget* widget)
{
    // Only the client's Mac look draws a separate focus frame that follows
    // the focus widget; no style of this platform has one to refresh.
    Q_UNUSED(widget);
}

// Climbs from the widget itself and stops before the enclosing window, so a window is not tested.
// The class is compared by name, and a null widget gives false.
bool Utilities::isWidgetInFolder(const QWidget* widget)
{
    for (const QWidget* w = widget; w && !w->isWindow(); w = w->parentWidget()) {
        if (w->inherits("WTabWidget"))
            return true;
    }
    return false;
}

// Entries 0 to 2 are the plain templates and 3 to 5 the same states with the mouse over: partially
// checked under the mouse is 2 + 3 = 5. Any state other than Unchecked and Checked counts as
// partially checked.
QCheckBox* Utilities::getStaticCheckBox(int state, bool mouseOver)
{
    static QPointer<QCheckBox> templates[6];
    static const char* const names[6] = {
        "_static_CHECKBOX_CHECKED", "_static_CHECKBOX_UNCHECKED",
        "_static_CHECKBOX_PARTIALLYCHECKED", "_static_CHECKBOX_CHECKED_MOUSEOVER",
        "_static_CHECKBOX_UNCHECKED_MOUSEOVER", "_static_CHECKBOX_PARTIALLYCHECKED_MOUSEOVER",
    };
    // One call fills every empty slot, so a template destroyed in the meantime is replaced here;
    // the replacement starts unchecked until initStaticCheckBoxes runs again.
    for (int i = 0; i < 6; ++i) {
        if (!templates[i])
            ensureTemplate(templates[i])->setObjectName(QLatin1String(names[i]));
    }
    const int kind = state == Qt::Unchecked ? 1 : state == Qt::Checked ? 0 : 2;
    return templates[kind + (mouseOver ? 3 : 0)];
}

// State 0 is unchecked and any other value is checked; the mouse-over pair starts at 2, so
// unchecked under the mouse is 1 + 2 = 3.
QRadioButton* Utilities::getStaticRadioButton(int state, bool mouseOver)
{
    static QPointer<QRadioButton> templates[4];
    static const char* const names[4] = {
        "_static_RADIO_CHECKED", "_static_RADIO_UNCHECKED",
        "_static_RADIO_CHECKED_MOUSEOVER", "_static_RADIO_UNCHECKED_MOUSEOVER",
    };
    for (int i = 0; i < 4; ++i) {
        if (!templates[i])
            ensureTemplate(templates[i])->setObjectName(QLatin1String(names[i]));
    }
    const int kind = state == 0 ? 1 : 0;
    return templates[kind + (mouseOver ? 2 : 0)];
}

QLineEdit* Utilities::getStaticLineEdit()
{
    static QPointer<QLineEdit> lineEdit;
    if (!lineEdit)
        ensureTemplate(lineEdit)->setObjectName(QStringLiteral("_static_LINEEDIT"));
    return lineEdit.data();
}

// Needs a running application object, since it creates widgets. Each state is set on the template
// that the getter returns for that same state, which keeps the table and the look in step.
void Utilities::initStaticCheckBoxes()
{
    const Qt::CheckState states[] = {Qt::Checked, Qt::Unchecked, Qt::PartiallyChecked};
    for (bool mouseOver : {false, true}) {
        for (Qt::CheckState state : states) {
            QCheckBox* box = getStaticCheckBox(state, mouseOver);
            box->setCheckState(state);
            prepareTemplate(box, mouseOver);
        }
    }
}

void Utilities::initStaticRadioButtons()
{
    for (bool mouseOver : {false, true}) {
        for (bool checked : {true, false}) {
            QRadioButton* button = getStaticRadioButton(checked ? 1 : 0, mouseOver);
            // Radio buttons exclude each other only among siblings of one parent; the templates
            // have no parent, so checking one leaves the others alone.
            button->setChecked(checked);
            prepareTemplate(button, mouseOver);
        }
    }
}
