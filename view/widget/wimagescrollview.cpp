/*
 * Shows one picture at a time: each setter builds a fresh container with a label or an SVG frame,
 * loads the data, gives the border to the picture or the view, and ends in updateSize and
 * handleResize. The border has to come first, because both size methods read the frame widths. All
 * animations share one QMovie and one QBuffer, which are detached before new content is built.
 * m_svgMode decides whether the SVG renderer or the pixmap and movie are asked. Copying and saving
 * both take what shownPicture returns, and saving passes through a session timer first.
 */
#include "view/widget/wimagescrollview.h"

#include "exe-monitor/foundation/utilities.h"
#include "view/widget/fieldcontextmenu.h"
#include "view/widget/savefilewarning.h"
#include "view/widget/wdragimagelabel.h"
#include "view/widget/wsvgwidget.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QMenu>
#include <QSaveFile>
#include <QScrollBar>
#include <QSvgRenderer>
#include <QTimerEvent>

#include <algorithm>

WImageScrollView::WImageScrollView(QWidget* parent, QString const& name, ImageHost* host)
    : QScrollArea(parent)
    , SizeFixable(this)
    , m_host(host)
{
    setObjectName(name);
    setFocusPolicy(Qt::NoFocus);
    QColor const window = palette().color(QPalette::Active, QPalette::Window);
    Utilities::setWidgetBackground(this, window);
    // The viewport is a widget of its own that covers the inside of the frame, so it needs the
    // same background as the view.
    Utilities::setWidgetBackground(viewport(), window);
    viewport()->setObjectName(name + QLatin1String("_Viewport"));
    viewport()->setAccessibleName(accessibleName());
    viewport()->setAccessibleDescription(accessibleDescription());
    setFrameShape(QFrame::Box);
    if (m_host)
        m_host->applyBorderTo(this);
    // An empty label is built at once, so that m_label and m_container are set before the first
    // picture arrives.
    createPixmap();
    // Qt puts each scroll bar of a scroll area into a holder widget whose object name tells the
    // direction; the bar takes its own name from that.
    for (QScrollBar* bar : findChildren<QScrollBar*>()) {
        QWidget const* const holder = bar->parentWidget();
        bool const horizontal = holder && holder->objectName().contains(QLatin1String("hcontainer"));
        bar->setObjectName(name + QLatin1String(horizontal ? "_HScroll" : "_VScroll"));
    }
}

WImageScrollView::~WImageScrollView()
{
    // Members are destroyed in reverse order of declaration, so m_buffer goes before m_movie.
    // Detaching the device here keeps the movie from reading a destroyed buffer.
    m_movie.stop();
    m_movie.setDevice(nullptr);
}

// ---- Content -------------------------------------------------------------------------------

QWidget* WImageScrollView::newContainer()
{
    // The movie stops before its buffer closes, so no frame is read from a closed device. Closing
    // also matters for setMovie: QBuffer refuses setData while it is open. Without a device the
    // movie is no longer valid, and the size methods then turn to the still picture.
    m_movie.stop();
    m_buffer.close();
    m_movie.setDevice(nullptr);
    auto* const container = new QWidget(viewport());
    container->setObjectName(objectName() + QLatin1String("_Container"));
    container->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* const layout = new QGridLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return container;
}

// Expects the content to be a child of a container from newContainer, whose layout is a
// QGridLayout; the cast relies on that. The fixed size policy keeps the grid from stretching the
// picture, so spare room in the container goes to the alignment.
void WImageScrollView::placeInContainer(QWidget* content)
{
    content->setAccessibleName(accessibleName());
    content->setAccessibleDescription(accessibleDescription());
    content->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    Qt::Alignment const alignment = m_host ? m_host->pictureAlignment() : Qt::AlignTop | Qt::AlignLeft;
    static_cast<QGridLayout*>(content->parentWidget()->layout())->addWidget(content, 0, 0, alignment);
    if (m_label)
        m_label->setAlignment(alignment);
    // The previous container goes with its picture widget.
    m_container = content->parentWidget();
    // setWidget deletes the widget set before, so m_container and the m_label or m_svgFrame
    // pointer already name the new widgets by now.
    setWidget(m_container);
}

void WImageScrollView::createPixmap()
{
    QWidget* const container = newContainer();
    // The mode and the pointer of the other kind change together: at most one of m_label and
    // m_svgFrame is set, and innerFrameWidth and shownPicture choose by that.
    m_svgMode = false;
    m_svgFrame = nullptr;
    m_label = new WDragImageLabel(container, m_host.get());
    m_label->setObjectName(objectName() + QLatin1String("_Label"));
    placeInContainer(m_label);
}

void WImageScrollView::createSVG()
{
    QWidget* const container = newContainer();
    m_svgMode = true;
    m_label = nullptr;
    m_svgFrame = new WSvgWidgetContainer(container);
    m_svgFrame->setObjectName(objectName() + QLatin1String("_SVGWidget"));
    if (m_host)
        m_host->applyBorderTo(m_svgFrame);
    placeInContainer(m_svgFrame);
}

WSvgWidget* WImageScrollView::svgWidget() const
{
    return m_svgFrame ? m_svgFrame->svgWidget() : nullptr;
}

// One of the two widgets has the box and the other none, so the border is not drawn twice.
// borderWidth finds the width on whichever side has it.
void WImageScrollView::setFrames(QFrame* content, bool valid)
{
    setFrameShape(valid ? QFrame::NoFrame : QFrame::Box);
    content->setFrameShape(valid ? QFrame::Box : QFrame::NoFrame);
    if (m_host)
        m_host->applyBorderTo(valid ? content : static_cast<QWidget*>(this));
}

void WImageScrollView::setPixmap(QPixmap const& pixmap)
{
    createPixmap();
    // The unscaled picture is kept here, because with auto scaling the label holds only a scaled
    // copy.
    m_pixmap = pixmap;
    m_label->setPixmap(pixmap);
    setFrames(m_label, !pixmap.isNull());
    updateSize(pixmap.size(), m_container);
    handleResize();
}

void WImageScrollView::setMovie(QByteArray const& data)
{
    createPixmap();
    // The animation replaces the still picture.
    m_pixmap = QPixmap();
    m_buffer.setData(data);
    m_buffer.open(QIODevice::ReadOnly);
    m_movie.setDevice(&m_buffer);
    // Starting the movie loads its first frame, which gives isValid and currentImage below
    // something to answer from.
    m_movie.start();
    m_label->setMovie(&m_movie);
    setFrames(m_label, m_movie.isValid());
    updateSize(m_movie.currentImage().size(), m_container);
    handleResize();
}

void WImageScrollView::showSvg(bool valid)
{
    setFrames(m_svgFrame, valid);
    // The natural size comes from the renderer, so the data must be loaded before this call.
    // Unlike the label modes, the SVG frame itself is resized, not the container.
    updateSize(svgWidget()->renderer()->defaultSize(), m_svgFrame);
    handleResize();
}

void WImageScrollView::setSVGByFile(QString const& fileName)
{
    createSVG();
    svgWidget()->load(fileName);
    showSvg(svgWidget()->renderer()->isValid());
}

// Data that is no drawing keeps the frame a drawing would have.
void WImageScrollView::setSVG(QByteArray const& data)
{
    createSVG();
    svgWidget()->load(data);
    showSvg(true);
}

bool WImageScrollView::hasImage() const
{
    // The mode is tested first because createSVG leaves m_pixmap as it was: a still picture shown
    // earlier must not count as the drawing.
    if (m_svgMode)
        return svgWidget() && svgWidget()->renderer()->isValid();
    return !m_pixmap.isNull() || m_movie.isValid();
}

QPixmap WImageScrollView::shownPicture() const
{
    // A drawing has no label, so in SVG mode the result is null and the menu offers neither
    // copying nor saving.
    if (!m_label)
        return QPixmap();
    // The label returns a null pointer here while it plays a movie, which leads on to the movie's
    // current frame.
    if (QPixmap const* const shown = m_label->pixmap())
        return *shown;
    if (m_label->movie())
        return m_label->movie()->currentPixmap();
    return QPixmap();
}

// ---- Sizes ---------------------------------------------------------------------------------

bool WImageScrollView::isTableEditor() const
{
    FieldHost const* const field = m_host.field();
    return field && field->isInTableView();
}

QString WImageScrollView::sizePolicyName() const
{
    // Without a field the result matches neither "dynamic" nor "initial", so no size is recorded
    // by policy.
    FieldHost const* const field = m_host.field();
    return field ? field->sizePolicy() : QString();
}

bool WImageScrollView::isAutoScale() const
{
    return m_host && m_host->autoScale();
}

int WImageScrollView::innerFrameWidth() const
{
    if (m_label)
        return m_label->frameWidth();
    return m_svgFrame ? m_svgFrame->frameWidth() : 0;
}

int WImageScrollView::borderWidth() const
{
    return frameWidth() > 0 ? frameWidth() : innerFrameWidth();
}

void WImageScrollView::updateGeometryUpwards()
{
    // Starts at the view itself and goes up to the top-level widget, so that the layouts on every
    // level ask for the size hints again.
    for (QWidget* widget = this; widget; widget = widget->parentWidget())
        widget->updateGeometry();
}

// Under "dynamic" without stretch, and without auto scaling, each new picture records a new fixed
// size. Under "initial" only the first one before the view is shown does, as hasFixedSize blocks
// the later ones. Table editors record neither.
void WImageScrollView::updateSize(QSize const& size, QWidget* widget)
{
    int const d = 2 * borderWidth();
    QSize const frames(d, d);
    bool const tableEditor = isTableEditor();
    // A scaled picture follows the view, so there is no natural size to give to the widget or to
    // record as dynamic.
    if (isAutoScale()) {
        handleResize();
    } else {
        if (!tableEditor && sizePolicyName() == QLatin1String("dynamic") && m_host
            && m_host->stretch() == QLatin1String("none")) {
            // With the frame on the picture the view must hold both: a 100x50 picture with a frame
            // of 1 has d = 2 and records 102x52.
            recordFixedSize(frameWidth() > 0 ? size - frames : size + frames);
            updateGeometry();
        }
        widget->resize(innerFrameWidth() > 0 ? size + frames : size - frames);
        widget->updateGeometry();
        updateGeometryUpwards();
    }
    // This also applies with auto scaling, where the first picture still sets the size of the
    // field.
    if (!tableEditor && !m_shown && !hasFixedSize() && sizePolicyName() == QLatin1String("initial")) {
        recordFixedSize(size + frames);
        updateGeometryUpwards();
    }
}

void WImageScrollView::handleResize()
{
    // There is nothing to fit until placeInContainer has run for the first time.
    if (!m_container)
        return;
    int const w = width();
    int const h = height();
    int const inner = 2 * innerFrameWidth();
    // The room inside the picture's frame, counted on both sides: a view of 200x100 with an inner
    // frame of 1 leaves 198x98.
    QSize const room(w - inner, h - inner);
    if (isAutoScale()) {
        if (m_svgMode) {
            QSize const natural = svgWidget()->renderer()->defaultSize();
            // An invalid drawing may have an empty natural size; the test avoids a division by
            // zero.
            if (natural.width() > 0 && natural.height() > 0) {
                // Tries the full height first and falls back to the full width. A 200x100 drawing
                // in a room of 300x100 gets fitWidth 200 and stays 200x100; in a room of 150x100
                // the 200 is too wide, so it becomes 150x75.
                int const fitWidth = room.height() * natural.width() / natural.height();
                svgWidget()->setHintSize(fitWidth <= room.width()
                                             ? QSize(fitWidth, room.height())
                                             : QSize(room.width(), room.width() * natural.height() / natural.width()));
            }
            // The container takes the whole view, not just the picture's size, so that the
            // alignment can place the picture in the spare room.
            m_container->resize(w, h);
        } else if (m_movie.isValid()) {
            // An animation fills the field; its aspect ratio is not kept.
            m_movie.setScaledSize(room);
            m_container->resize(w, h);
        } else if (m_pixmap.isNull()) {
            m_label->setPixmap(QPixmap());
            // An empty container leaves nothing to scroll.
            m_container->resize(0, 0);
        } else {
            // Scaling starts from the kept original each time, so repeated resizing does not blur
            // the picture further.
            m_label->setPixmap(m_pixmap.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation));
            m_container->resize(w, h);
        }
        return;
    }
    if (m_svgMode) {
        QSize const natural = svgWidget()->renderer()->defaultSize();
        // At least as large as the view, for the alignment, and larger where the drawing is, for
        // scrolling.
        m_container->resize(std::max(w, natural.width()), std::max(h, natural.height()));
        return;
    }
    QSize const picture = m_movie.isValid() ? m_movie.currentImage().size() : m_pixmap.size();
    // Each direction is chosen on its own: a view of 100x80 with a 300x50 picture gives 300x80.
    QSize size(std::max(w, picture.width()), std::max(h, picture.height()));
    // Here the frame is on the view and narrows its viewport. An empty view of 100x80 with a frame
    // of 1 gets a 98x78 container, which fits without scroll bars.
    if (innerFrameWidth() == 0) {
        int const border = 2 * borderWidth();
        size -= QSize(border, border);
    }
    m_container->resize(size);
    m_container->updateGeometry();
}

void WImageScrollView::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    handleResize();
}

QSize WImageScrollView::sizeHint() const
{
    // A recorded size wins over the field's own width and height; Qt's hint serves only when there
    // is no field.
    if (hasFixedSize())
        return getFixedSize();
    FieldHost* const field = m_host.field();
    return field ? QSize(field->pixelWidth(), field->pixelHeight()) : QScrollArea::sizeHint();
}

QSize WImageScrollView::minimumSizeHint() const
{
    QSize const hint = sizeHint();
    // Until it is shown, the view does not let a layout make it smaller than its hint. Afterwards
    // the stretch directions may shrink: to nothing when the picture scales along, else to the
    // scroll area's own minimum.
    if (!m_shown || !m_host)
        return hint;
    bool const scaled = isAutoScale();
    QSize const own = QScrollArea::minimumSizeHint();
    QString const stretch = m_host->stretch();
    if (stretch == QLatin1String("x"))
        return QSize(scaled ? 0 : own.width(), hint.height());
    if (stretch == QLatin1String("y"))
        return QSize(hint.width(), scaled ? 0 : own.height());
    if (stretch == QLatin1String("both"))
        return scaled ? QSize(0, 0) : own;
    return hint;
}

void WImageScrollView::showEvent(QShowEvent* event)
{
    QScrollArea::showEvent(event);
    // Set for table editors too, before the return. From now on updateSize no longer records an
    // "initial" size; the field is asked to fix it below.
    m_shown = true;
    if (isTableEditor())
        return;
    // minimumSizeHint depends on m_shown, so the layout must ask again.
    updateGeometry();
    bool const picture = m_svgMode ? hasImage() : !m_pixmap.isNull();
    if (!hasFixedSize() && sizePolicyName() == QLatin1String("initial") && picture) {
        if (FieldHost* const field = m_host.field())
            field->scheduleSizeFix(this);
    }
}

// ---- Colours for test automation -------------------------------------------------------------

QString WImageScrollView::paletteForegroundColor() const
{
    return palette().color(foregroundRole()).name();
}

QString WImageScrollView::paletteBackgroundColor() const
{
    return palette().color(backgroundRole()).name();
}

// ---- Menu, clipboard, saving ---------------------------------------------------------------

void WImageScrollView::contextMenuEvent(QContextMenuEvent* event)
{
    FieldHost* const field = m_host.field();
    if (!field || event->modifiers() & Qt::ControlModifier)
        return;
    QMenu* const menu = field->createContextMenu(this);
    if (!menu)
        return;
    if (m_label && !shownPicture().isNull()) {
        // The separator only divides the field's entries from the picture's, so an empty menu gets
        // none.
        if (!menu->isEmpty())
            menu->addSeparator();
        menu->addAction(tr("Copy to Clipboard"), this, &WImageScrollView::copyToClipboard);
        menu->addAction(tr("Save As..."), this, &WImageScrollView::saveAs);
    }
    // When the table handles the menu, it is neither run nor deleted here.
    if (field->doContextMenuInTable(event, menu))
        return;
    execAndDeleteMenu(menu, event->globalPos());
}

void WImageScrollView::copyToClipboard()
{
    QPixmap const picture = shownPicture();
    // Checked again, since the picture can change between building the menu and choosing the
    // action.
    if (!picture.isNull())
        QApplication::clipboard()->setPixmap(picture);
}

// The dialog runs from the event loop, after the menu that asked for it.
void WImageScrollView::saveAs()
{
    FieldHost* const field = m_host.field();
    if (!field)
        return;
    // A second request replaces the pending one, so that only one dialog opens for both.
    if (m_saveTimer)
        field->killSessionTimer(m_saveTimer, __FILE__, __LINE__);
    m_saveTimer = field->startSessionTimer(this, 0, __FILE__, __LINE__);
}

void WImageScrollView::timerEvent(QTimerEvent* event)
{
    // Other timers belong to the base class. The test for 0 keeps an idle m_saveTimer from
    // matching.
    if (event->timerId() != m_saveTimer || !m_saveTimer) {
        QScrollArea::timerEvent(event);
        return;
    }
    FieldHost* const field = m_host.field();
    // Without the adapter the field is going: the timer stops, no dialog.
    if (field)
        field->killSessionTimer(m_saveTimer, __FILE__, __LINE__);
    else
        killTimer(m_saveTimer);
    // The timer is stopped and its id cleared before the dialog runs its own event loop. Otherwise
    // the zero-interval timer could fire again there, and a new saveAs would kill an id that is no
    // longer in use.
    m_saveTimer = 0;
    if (field)
        runSaveDialog();
}

void WImageScrollView::runSaveDialog()
{
    QString fileName = QFileDialog::getSaveFileName(this, tr("Save picture as..."), QString(),
                                                    tr("Images (*.png *.xpm *.jpeg)"));
    // The name is empty when the user cancels.
    if (fileName.isEmpty())
        return;
    // The suffix also selects the format below, so a bare "photo" becomes "photo.png" and is
    // written as png.
    if (QFileInfo(fileName).suffix().isEmpty())
        fileName += QLatin1String(".png");
    // The picture may have gone while the dialog ran.
    QPixmap const picture = shownPicture();
    if (picture.isNull())
        return;
    // Written whole or not at all: a failed write keeps what was there.
    QSaveFile file(fileName);
    // Writing to a device gives QPixmap no file name to derive the format from, so it is passed
    // explicitly.
    QByteArray const format = QFileInfo(fileName).suffix().toLatin1();
    // The order counts: commit, which replaces the target file, is reached only after opening and
    // saving have succeeded. Any failure ends in the one warning.
    if (!file.open(QIODevice::WriteOnly) || !picture.save(&file, format.constData()) || !file.commit())
        warnCannotSaveFile(this);
}

#include "moc_wimagescrollview.cpp"
