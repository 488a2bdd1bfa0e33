// Pictures and colours for the qa module: the operations behind the image
// commands, then the commands themselves (grabs, comparisons, colour checks
// and the image caches).
#include "controller/qa/qaimage.h"

#include "controller/session/auiconnection.h"
#include "controller/http/cachemanager.h"
#include "controller/images/pixmapfactory.h"
#include "controller/qa/qa.h"
#include "controller/session/view.h"
#include "exe-monitor/foundation/logmessage.h"
#include "view/tables/abstractitemview.h"
#include "view/tables/nmatrix.h"
#include "view/tables/ntable.h"
#include "view/tables/ntablecolumn.h"
#include "view/tables/tableprivate.h"
#include "view/tables/tableprivatematrix.h"
#include "view/tables/wheaderview.h"
#include "view/widget/webcontainer.h"
#include "view/widget/wlineedit.h"
#include "view/widget/wtextedit.h"

#include <QAction>
#include <QApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFrame>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QWidget>

#include <cstdlib>

namespace {

// The limit is inclusive and applies to each channel on its own: with tolerance 3, a red of 200
// accepts 197 to 203 and refuses 204, however well green and blue fit. Alpha is left out, so
// pixels that differ only there count as near.
bool isNear(QRgb pixel, QRgb colour, int tolerance)
{
    return std::abs(qRed(pixel) - qRed(colour)) <= tolerance && std::abs(qGreen(pixel) - qGreen(colour)) <= tolerance
        && std::abs(qBlue(pixel) - qBlue(colour)) <= tolerance;
}

// Background colours may be dithered or blended a little by the style;
// combo boxes draw a gradient.
int backgroundTolerance(QWidget* widget)
{
    // The class name is compared exactly, so a subclass with its own meta-object falls back to the
    // tolerance of 3.
    QLatin1String const className(widget->metaObject()->className());
    return className == QLatin1String("WComboBox") || className == QLatin1String("QComboBoxListView") ? 10 : 3;
}

// One pixel outside the tolerance of 15 ends the scan, so a bar row may vary slightly but must not
// hold any picture content. The caller keeps y inside the image.
bool isBackgroundRow(QImage const& image, int y, QRgb background)
{
    for (int x = 0; x < image.width(); ++x) {
        if (!isNear(image.pixel(x, y), background, 15))
            return false;
    }
    return true;
}

bool isBackgroundColumn(QImage const& image, int x, QRgb background)
{
    for (int y = 0; y < image.height(); ++y) {
        if (!isNear(image.pixel(x, y), background, 15))
            return false;
    }
    return true;
}

} // namespace

// ---- Operations ----------------------------------------------------------------------

QString ImageAvgColorName(QImage const& image)
{
    // The product is taken in 64 bits, and a null image gives 0 here, which keeps the divisions
    // below from dividing by zero.
    qint64 const pixels = qint64(image.width()) * image.height();
    if (pixels <= 0)
        return QString(QLatin1String(""));
    // The scan lines below are read as arrays of QRgb, which needs a format with 32 bits per
    // pixel; an indexed or 24-bit image would be misread without this conversion.
    QImage const rgb = image.convertToFormat(QImage::Format_RGB32);
    // The sums need 64 bits: a white image of 4000 by 3000 pixels adds up to 3,060,000,000 per
    // channel, more than a 32-bit int holds.
    qint64 red = 0;
    qint64 green = 0;
    qint64 blue = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        auto const* line = reinterpret_cast<QRgb const*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            red += qRed(line[x]);
            green += qGreen(line[x]);
            blue += qBlue(line[x]);
        }
    }
    // Integer division drops the fraction: two pixels with red 255 and 0 average to 127, which the
    // name shows as 7f.
    return QColor(int(red / pixels), int(green / pixels), int(blue / pixels)).name();
}

int getRealBackgroundRole(QWidget* widget)
{
    // Validity is tested instead of the number because 0 is itself a palette role,
    // QPalette::WindowText. A property never set comes back as an invalid QVariant.
    QVariant const role = widget->property("realBackgroundRole");
    return role.isValid() ? role.toInt() : int(widget->backgroundRole());
}

bool compareQPixmap(QPixmap const& a, QPixmap const& b)
{
    // Comparing the sizes first also keeps every coordinate of the loop inside the second image.
    if (a.width() != b.width() || a.height() != b.height())
        return false;
    QImage const first = a.toImage();
    QImage const second = b.toImage();
    for (int y = 0; y < first.height(); ++y) {
        for (int x = 0; x < first.width(); ++x) {
            // pixel() yields a QRgb whatever format an image is stored in, so two pixmaps that
            // differ only in storage format still compare equal. Alpha takes part here, unlike in
            // the tolerance tests.
            if (first.pixel(x, y) != second.pixel(x, y))
                return false;
        }
    }
    return true;
}

// The conversion to RGB32 is what lets the result go straight to countPixelsNear, which reads raw
// 32-bit scan lines.
QImage grabWidgetImage(QWidget* widget, QRect const& area)
{
    QRect const whole(0, 0, widget->width(), widget->height());
    return widget->grab(area.isNull() ? whole : area).toImage().convertToFormat(QImage::Format_RGB32);
}

// The image must already be in a 32-bit format, since nothing is converted here; the grabbing
// functions in this file deliver RGB32. A null image has no rows and counts 0.
qint64 countPixelsNear(QImage const& image, QRgb colour, int tolerance)
{
    qint64 count = 0;
    for (int y = 0; y < image.height(); ++y) {
        auto const* line = reinterpret_cast<QRgb const*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (isNear(line[x], colour, tolerance))
                ++count;
        }
    }
    return count;
}

// Works on the four sides independently: it picks the border colour, counts the matching lines
// from each edge inward, then copies what lies between. A 100 by 80 picture with 10 black rows
// above and below and content reaching both sides gives top and bottom 10, left and right 0, and a
// result of 98 by 60, since one column goes on each side regardless.
QImage shrinkToLetterBox(QImage const& image)
{
    if (image.isNull())
        return QImage();
    int const w = image.width();
    int const h = image.height();
    QRgb const corner = image.pixel(0, 0);
    // The corners must agree exactly, alpha included, although the line scans that follow allow 15
    // per channel. One deviating corner makes opaque white the border colour.
    QRgb const background = image.pixel(0, h - 1) == corner && image.pixel(w - 1, 0) == corner
            && image.pixel(w - 1, h - 1) == corner
        ? corner
        : 0xffffffffu;

    // The bound on each counter stops the scan at the far edge. In a picture of one colour top and
    // bottom both reach h, the corners computed below cross over, and the result is a null image.
    int top = 0;
    while (top < h && isBackgroundRow(image, top, background))
        ++top;
    int bottom = 0;
    while (bottom < h && isBackgroundRow(image, h - 1 - bottom, background))
        ++bottom;
    int left = 0;
    while (left < w && isBackgroundColumn(image, left, background))
        ++left;
    int right = 0;
    while (right < w && isBackgroundColumn(image, w - 1 - right, background))
        ++right;

    // QRect's two-point constructor takes the bottom right corner as part of the rectangle, hence
    // the extra minus 1 when counting from the right and bottom edges.
    QPoint const topLeft(qMax(left, 1), qMax(top, 1));
    QPoint const bottomRight(w - 1 - qMax(right, 1), h - 1 - qMax(bottom, 1));
    if (bottomRight.x() < topLeft.x() || bottomRight.y() < topLeft.y())
        return QImage();
    return image.copy(QRect(topLeft, bottomRight));
}

// Computes the row's rectangle in the widget's coordinates and cuts it out of a picture of the
// whole widget. For a row at 0,40 of 200 by 20 with a grid, a 25 pixel header and a frame of 1,
// the rectangle becomes 199 by 19 at 2,67.
QImage getImageFromWTable(TablePrivate* strategy, int row)
{
    QWidget* widget = strategy->getWidget();
    auto* itemView = dynamic_cast<AbstractItemView*>(widget);
    if (!itemView)
        return QImage();
    // The row's rectangle is the viewport's; the widget's picture has the
    // frame and the header around the viewport.
    QRect rect = itemView->getRectAroundRow(row);
    // Moving only the left and top edges makes the rectangle one pixel smaller each way, which
    // leaves the grid line out of the colour count.
    if (strategy->showGrid()) {
        rect.setLeft(rect.left() + 1);
        rect.setTop(rect.top() + 1);
    }
    // A hidden header takes no room above the viewport, so its height must count only while it is
    // visible.
    WHeaderView* header = strategy->getHorizontalHeader();
    if (header && header->isVisible())
        rect.translate(0, header->getHeight());
    // The cast is unchecked, so callers have to make sure of isItemView() before they pass a
    // strategy in.
    int const frame = static_cast<TablePrivateItemView*>(strategy)->getFrameWidth();
    rect.translate(frame, frame);
    QPixmap const picture = widget->grab();
    // Clipping to the picture leaves just the visible part of a row that is partly scrolled out,
    // and an empty rectangle for one entirely outside.
    rect = rect.intersected(picture.rect());
    // An empty rectangle would copy the whole picture.
    if (rect.isEmpty())
        return QImage();
    return picture.copy(rect).toImage().convertToFormat(QImage::Format_RGB32);
}

// A third is enough because text and other cell content cover part of the highlight. A row image
// of 200 by 19 has 3800 pixels and needs 1266 near ones. A row that is not shown arrives as a null
// image and is reported as not highlighted.
bool getHighlighted(QImage const& image, QWidget* widget, bool inactive)
{
    qint64 const pixels = qint64(image.width()) * image.height();
    QPalette::ColorGroup const group = inactive ? QPalette::Inactive : QPalette::Active;
    QRgb const highlight = widget->palette().brush(group, QPalette::Highlight).color().rgb();
    return pixels > 0 && countPixelsNear(image, highlight, 3) >= pixels / 3;
}

// The trailing space separates the entries, because callers simply append the results to one text;
// a readable image adds nothing.
QString checkNull(QImage const& image, QString const& name)
{
    return image.isNull() ? QStringLiteral("can't read:%1 ").arg(name) : QString();
}

// ---- Widgets -------------------------------------------------------------------------

// The whole widget, or for a frame what lies inside it, to a PNG file; the
// desktop through the platform's screen-capture program. The file name goes
// to that program as its one argument: no shell ever sees it.
void QA::doGrabWidgetToFile()
{
    QString const name = getParamValue(0);
    QString const file = getParamValue(1);
    QWidget* widget = getWidgetFromName(name);
    if (!widget) {
        sendResult(Failure);
        return;
    }
    if (name == QLatin1String("desktop")) {
        // execute() waits for the program to end, so the answer is not sent while the capture is
        // still running. The file name is a list element of its own and stays one argument even
        // with spaces in it.
        QProcess::execute(QStringLiteral("screencapture"), {file});
    } else {
        auto* frame = qobject_cast<QFrame*>(widget);
        // A widget that is not a QFrame passes a null rectangle, which grabWidgetImage takes as
        // the whole widget.
        grabWidgetImage(widget, frame ? frame->contentsRect() : QRect()).save(file, "PNG", 100);
    }
    sendResult(Success);
}

// Half of the pixels, rounded down, must be near the colour, which leaves room for text and
// borders: a widget of 101 by 21 has 2121 pixels and needs 1060. An unknown widget is answered
// with Failure, not with 0.
void QA::doCheckWidgetBackground()
{
    QColor colour;
    colour.setNamedColor(getParamValue(1));
    QWidget* widget = getWidgetFromName(getParamValue(0));
    if (!widget) {
        sendResult(Failure);
        return;
    }
    QImage const image = grabWidgetImage(widget, QRect());
    qint64 const pixels = qint64(image.width()) * image.height();
    // A widget without pixels shows no colour at all.
    bool const matches =
        pixels > 0 && countPixelsNear(image, colour.rgb(), backgroundTolerance(widget)) >= pixels / 2;
    startResult(Success);
    addReturnInteger(0, false, matches ? 1 : 0);
    endResult();
}

// The answer is the average over the whole widget, so text, icons and borders shift it away from
// the plain background colour. A widget without pixels answers an empty text.
void QA::doGetWidgetBackground()
{
    QWidget* widget = getWidgetFromName(getParamValue(0));
    if (!widget) {
        sendResult(Failure);
        return;
    }
    startResult(Success);
    addReturnString(0, false, ImageAvgColorName(grabWidgetImage(widget, QRect())));
    endResult();
}

// The colour the application's palette for the widget's class gives its
// background or foreground, active or disabled.
void QA::doGetSystemColor()
{
    QPalette::ColorGroup const group = getParamValue(2).toInt() == 1 ? QPalette::Active : QPalette::Disabled;
    bool const background = getParamValue(1) == QLatin1String("background");
    QWidget* widget = getWidgetFromName(getParamValue(0));
    // The result is opened before the widget is checked, so both ways out have to add the two
    // values and close it. An unknown widget is still a Success; the second value, 0 instead of 1,
    // tells the test program that no colour was found.
    startResult(Success);
    if (!widget) {
        addReturnString(1, false, QString(QLatin1String("")));
        addReturnInteger(2, false, 0);
        endResult();
        return;
    }
    // The palette is looked up by class name, so colours set on this one widget do not show in the
    // answer; the widget itself supplies only the roles.
    QPalette const palette = QApplication::palette(widget->metaObject()->className());
    QPalette::ColorRole const backgroundRole = QPalette::ColorRole(getRealBackgroundRole(widget));
    QString value = palette.brush(group, background ? backgroundRole : widget->foregroundRole()).color().name();
    QBrush backgroundBrush = palette.brush(group, backgroundRole);
    // Disabled text fields paint the window colour, whatever their role says.
    if (group == QPalette::Disabled && background
        && (qobject_cast<WLineEdit*>(widget) || qobject_cast<WTextEdit*>(widget))) {
        // The brush is replaced along with the name, because the texture test that follows must
        // look at the window brush and not at that of the widget's role.
        backgroundBrush = palette.brush(QPalette::Disabled, QPalette::Window);
        value = backgroundBrush.color().name();
    }
    // A textured brush paints its picture and not its plain colour, so the average of the texture
    // replaces the name found so far. This must come last to win over both earlier values.
    if (background && !backgroundBrush.textureImage().isNull())
        value = ImageAvgColorName(backgroundBrush.textureImage());
    addReturnString(1, false, value);
    addReturnInteger(2, false, 1);
    endResult();
}

// The answer is 1 when the action has no icon and 0 when it has one. An unknown action is an
// error, so it cannot be mistaken for a missing icon.
void QA::doIsQActionIconNull()
{
    QString const name = getParamValue(0);
    QAction* action = getActionFromName(name);
    if (!action) {
        returnError(QStringLiteral("No QAction named '%1' was found").arg(name));
        return;
    }
    startResult(Success);
    addReturnInteger(0, false, action->icon().isNull() ? 1 : 0);
    endResult();
}

// ---- Tables -------------------------------------------------------------------------

// Whether a row of a table shows the highlight colour of its window being
// active (or, with a fourth parameter 0, inactive).
void QA::doCheckTableIsHighlighted()
{
    Shared<Node> const node = getTableNode(getParamValue(0), getParamValue(1).toInt());
    if (!node)
        return;
    auto* table = dynamic_cast<NTable*>(node.node());
    TablePrivate* strategy = table ? table->getPrivate() : nullptr;
    // This check guards the unchecked cast in getImageFromWTable; a failed cast to NTable ends
    // here too, as a null strategy.
    if (!strategy || !strategy->isItemView()) {
        returnError(QStringLiteral("table is not an itemview"));
        return;
    }
    // The test program counts rows within the page, while the image function wants the runtime
    // row: offset 40 and page row 3 give 43. The last argument is the index of the optional active
    // flag, here the fourth parameter.
    answerHighlighted(strategy, table->getAUIOffset() + getParamValue(2).toInt(), 3);
}

// The same for a screen array shown as a table. Its faults are QA errors
// as well; the call is always answered, so the test program never waits.
void QA::doCheckMatrixIsHighlighted()
{
    Shared<Node> const node = getMatrixNode(getParamValue(0).toInt());
    if (!node) {
        raiseError(QStringLiteral("no matrix found"));
        return;
    }
    auto* matrix = dynamic_cast<NMatrix*>(node.node());
    TablePrivate* strategy = matrix ? matrix->getPrivate() : nullptr;
    if (!strategy || !strategy->isItemView()) {
        QString const text = QStringLiteral("matrix is not an itemview");
        raiseError(text);
        returnError(text);
        return;
    }
    answerHighlighted(strategy, matrix->getAUIOffset() + getParamValue(1).toInt(), 2);
}

// The inactive colour only for an active flag given as 0 (or as no number).
void QA::answerHighlighted(TablePrivate* strategy, int row, int activeFlag)
{
    // The size is tested before the value is read, so a call without the flag asks for the active
    // colour. For a table the index is 3, so only a call with at least four parameters can ask for
    // the inactive one.
    bool const inactive = getChildren().size() > activeFlag && getParamValue(activeFlag).toInt() == 0;
    bool const highlighted = getHighlighted(getImageFromWTable(strategy, row), strategy->getWidget(), inactive);
    startResult(Success);
    addReturnInteger(0, false, highlighted ? 1 : 0);
    endResult();
}

// A row of a table (named by one of its columns) or of a screen array shown
// as a table, to a PNG file.
void QA::doGrabTableCell()
{
    View* view = getView();
    Shared<Node> const node = view ? view->getNode(getParamValue(0).toInt()) : Shared<Node>();
    TablePrivate* strategy = nullptr;
    int offset = 0;
    // A matrix holds its own table strategy, whereas a column has to go through its parent. A
    // column whose parent is not an NTable leaves the strategy null and gets the second error, not
    // the first.
    if (auto* matrix = dynamic_cast<NMatrix*>(node.node())) {
        strategy = matrix->getPrivate();
        offset = matrix->getAUIOffset();
    } else if (auto* column = dynamic_cast<NTableColumn*>(node.node())) {
        auto* table = dynamic_cast<NTable*>(column->getParent().node());
        strategy = table ? table->getPrivate() : nullptr;
        offset = table ? table->getAUIOffset() : 0;
    } else {
        returnError(QStringLiteral("first param is neither Matrix nor TableColumn"));
        return;
    }
    if (!strategy || !strategy->isItemView()) {
        returnError(QStringLiteral("TablePrivate is not an ItemView"));
        return;
    }
    getImageFromWTable(strategy, offset + getParamValue(1).toInt()).save(getParamValue(2), "PNG", 100);
    sendResult(Success);
}

// ---- Files ---------------------------------------------------------------------------

// Counts the pixels in which two pictures differ, over the area they have in
// common; optionally after cutting off letter-box bars, and writing the
// second picture's differing pixels to a difference file.
void QA::doPixmapcompare()
{
    int const count = getChildren().size();
    QString const differenceFile = count >= 3 ? getParamValue(2) : QString();
    // Only a call that would write a difference file is refused during a replay; a plain
    // comparison still runs.
    if (!differenceFile.isEmpty() && getConnection()->isReplay()) {
        writeLog(LogMessage::Comment, LogMessage::Important,
                 QStringLiteral("Front-end call qa.pixmapcompare not executed while a protocol log is replayed"));
        sendResult(Failure);
        return;
    }
    QImage first(getParamValue(0));
    QImage second(getParamValue(1));
    QString errors(QLatin1String(""));
    // Read errors are collected and do not end the command. An unreadable picture has no size, so
    // the common area is empty and the count is 0; a test has to look at the error text as well
    // before it takes 0 for equality.
    errors += checkNull(first, getParamValue(0)) + checkNull(second, getParamValue(1));

    if (count == 4 && getParamValue(3) == QLatin1String("letterbox")) {
        QImage const a = shrinkToLetterBox(first);
        errors += checkNull(a, QStringLiteral("letterboxtrial1"));
        QImage const b = shrinkToLetterBox(second);
        errors += checkNull(b, QStringLiteral("letterboxtrial2"));
        // The retry starts again from the pictures as read, not from a and b. An odd first or last
        // row can set the wrong border colour or stop the scan at once; without it the scan starts
        // at the next row. Both trials being non-null proves a height of at least 3, so height
        // minus 2 stays positive.
        if (!a.isNull() && !b.isNull() && a != b) {
            // Bars of slightly different height: try once more without the
            // pictures' first and last rows.
            first = shrinkToLetterBox(first.copy(0, 1, first.width(), first.height() - 2));
            errors += checkNull(first, QStringLiteral("letterboximg1"));
            second = shrinkToLetterBox(second.copy(0, 1, second.width(), second.height() - 2));
            errors += checkNull(second, QStringLiteral("letterboximg2"));
        } else {
            first = a;
            second = b;
        }
    }

    int differing = 0;
    // QImage's comparison also sees differing sizes and formats, so the loop may run and still
    // count 0. When the images are equal no difference file is written, and one already at that
    // path stays as it is.
    if (first != second) {
        QImage difference;
        if (!differenceFile.isEmpty() && !first.isNull()) {
            difference = QImage(first.size(), first.format());
            // Where the pictures agree the file shows black, never whatever
            // the new image's memory held.
            difference.fill(0);
        }
        // The pictures are laid over each other at their top left corners. Of 100 by 50 against
        // 100 by 48, the last two rows are not compared and add nothing to the count.
        int const height = qMin(first.height(), second.height());
        int const width = qMin(first.width(), second.width());
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                QRgb const pixel = second.pixel(x, y);
                if (first.pixel(x, y) != pixel) {
                    ++differing;
                    // The image stays null when no file was asked for, so this one test covers
                    // both that case and a first picture that could not be read.
                    if (!difference.isNull())
                        difference.setPixel(x, y, pixel);
                }
            }
        }
        if (!difference.isNull())
            difference.save(differenceFile, "PNG", 100);
    }
    startResult(Success);
    addReturnInteger(1, false, differing);
    addReturnString(2, false, errors);
    endResult();
}

// A file that cannot be opened is answered with an empty text and still with Success. An empty
// file that opens gives a digest of 32 hex digits, so the two cases can be told apart.
void QA::doCheckMD5()
{
    QFile file(getParamValue(0));
    QString digest(QLatin1String(""));
    if (file.open(QIODevice::ReadOnly)) {
        QCryptographicHash hash(QCryptographicHash::Md5);
        // Passing the device lets the hash read the file to its end piece by piece, without
        // holding it in memory as a whole.
        hash.addData(&file);
        digest = QString::fromLatin1(hash.result().toHex());
    }
    startResult(Success);
    addReturnString(1, false, digest);
    endResult();
}

// ---- Caches --------------------------------------------------------------------------

void QA::doClearWebkitCache()
{
    WebContainer::clearCaches(false);
    startResult(Success);
    addReturnString(0, false, QStringLiteral("0"));
    endResult();
}

void QA::doClearPixmapCache()
{
    PixMapFactory::clearCaches();
    startResult(Success);
    addReturnString(0, false, QStringLiteral("0"));
    endResult();
}

void QA::doEnablePixmapCache()
{
    CacheManager* cache = CacheManager::getInstance();
    // The state has to be read before it is changed, since the answer reports the earlier one and
    // lets a test restore it afterwards. A parameter that is not a number reads as 0 and disables
    // the cache.
    bool const wasInUse = cache->isActive();
    cache->setEnabled(getParamValue(0).toInt() != 0);
    startResult(Success);
    addReturnInteger(0, false, wasInUse ? 1 : 0);
    endResult();
}
