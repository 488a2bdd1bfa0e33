/*
 * Resolves colour names in two stages: a table of additional names, built once on first use, then
 * Qt's own names. The table keeps colours without alpha, and the lookup makes them opaque again.
 * The two translate functions sit on top of the name constructor and replace or shift the colours
 * they single out, leaving the rest as named.
 */
#include "view/widget/wcolor.h"

#include "view/widget/colornames.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QPalette>
#include <QToolTip>

namespace {

unsigned int rgbOf(const QColor& color)
{
    return color.rgb() & 0xFFFFFFu;
}

} // namespace

QHash<QString, unsigned int> initAdditionalColors()
{
    QHash<QString, unsigned int> table;
    const QPalette app = QApplication::palette();
    table.insert(g_WindowColor, rgbOf(app.color(QPalette::Active, QPalette::Window)));
    table.insert(g_WindowTextColor, rgbOf(app.color(QPalette::Active, QPalette::Text)));
    table.insert(g_ButtonFaceColor, rgbOf(app.color(QPalette::Active, QPalette::Button)));
    table.insert(g_ButtonTextColor, rgbOf(app.color(QPalette::Active, QPalette::ButtonText)));
    table.insert(g_HighlightColor, rgbOf(app.color(QPalette::Active, QPalette::Highlight)));
    table.insert(g_HighlightTextColor, rgbOf(app.color(QPalette::Active, QPalette::HighlightedText)));
    table.insert(g_GrayTextColor, rgbOf(app.color(QPalette::Disabled, QPalette::Text)));
    table.insert(g_BackgroundColor,
                 rgbOf(QApplication::desktop()->palette().color(QPalette::Active, QPalette::Window)));
    // QHash::insert() replaces the value of a key already present, so order is priority: the X11
    // rows win over the client's own rows, and the inserts after both loops win over either.
    for (const ColorNameRow& row : g_OwnColorRows)
        table.insert(*row.name, row.rgb);
    for (const ColorNameRow& row : g_X11ColorRows)
        table.insert(*row.name, row.rgb);
    table.insert(g_AppWorkspaceColor, rgbOf(QColor(Qt::darkGray)));
    const QPalette tip = QToolTip::palette();
    table.insert(g_InfoTextColor, rgbOf(tip.color(QPalette::Active, QPalette::Text)));
    table.insert(g_InfoBackgroundColor, rgbOf(tip.color(QPalette::Active, QPalette::Window)));
    table.insert(g_SystemAlternateBackgroundColor, rgbOf(app.color(QPalette::Active, QPalette::AlternateBase)));
    return table;
}

WColor::WColor(const QString& name)
{
    // Built on the first call, so the application object must exist by then. Later palette changes
    // do not reach this copy.
    static const QHash<QString, unsigned int> additional = initAdditionalColors();
    if (name.isEmpty())
        return;
    QString key = name.toLower().trimmed();
    auto it = additional.constFind(key);
    if (it != additional.constEnd()) {
        // The table value has an empty alpha byte: 0x00FF8000 becomes the opaque 0xFFFF8000.
        setRgb(QRgb(0xFF000000u | it.value()));
        return;
    }
    // Kept apart from the table, whose values always come out opaque, while this colour has alpha
    // 0.
    if (key == QLatin1String("transparent")) {
        QColor::operator=(QColor(Qt::transparent));
        return;
    }
    setNamedColor(key);
    if (isValid())
        return;
    // X11 writes some of Qt's names with blanks ("dim gray", "old lace").
    setNamedColor(key.remove(QLatin1Char(' ')));
}

WColor WColor::translateBackColor(const QString& name)
{
    const QString key = name.toLower();
    if (key.isEmpty() || key == g_Black || key == g_White)
        return WColor(QColor(0xC0, 0xC0, 0xC0));
    // lighter(150) raises the HSV value by half, and what exceeds the maximum is taken from the
    // saturation: a pure red comes out as a light red of about half saturation.
    if (key == g_Blue || key == g_Red || key == g_Magenta || key == g_Yellow || key == g_Green)
        return WColor(WColor(name).lighter(150));
    return WColor(name);
}

WColor WColor::translateForeColor(const QString& name)
{
    const QString key = name.toLower();
    if (key.isEmpty() || key == g_Black || key == g_White)
        return WColor(Qt::black);
    // darker() divides the HSV value: with 200 a value of 255 drops to 127, with 150 to 170.
    if (key == g_Green)
        return WColor(WColor(name).darker(200));
    if (key == g_Yellow || key == g_Cyan)
        return WColor(WColor(name).darker(150));
    return WColor(name);
}
