// 1,000 Buttons naming 50 local pictures (25 PNG, 25 SVG), timed from the
// order to every picture shown in the painted window, against loading the
// 50 files once (QPixmap, QSvgRenderer) and setting them as icons on 1,000
// QPushButtons in a grid of the same cells, shown and painted. Each
// iteration runs a new session, then the plain widgets, so both see the
// same load; Qt's pixmap cache is emptied before each side. Runs on a
// private X server.

#include "bench/benchonce.h"
#include "bench/memorysession.h"
#include "controller/session/cfeaui.h"
#include "exe-monitor/foundation/connectionsettings.h"
#include "view/widget/wpushbutton.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGridLayout>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QVector>

#include <algorithm>
#include <memory>

namespace {

int const kButtons = 1000;
int const kPictures = 50;
int const kColumns = 20;
int const kSide = 24;
int const kTimeoutMs = 60000;
QString const kWindowName = QStringLiteral("pictures_Window");

QString pictureName(int index)
{
    return QStringLiteral("pic%1.%2").arg(index, 2, 10, QLatin1Char('0')).arg(index % 2 ? "svg" : "png");
}

// The 50 pictures, each of its own colour, in a folder of this run.
void writePictures(QString const& folder)
{
    for (int i = 0; i < kPictures; ++i) {
        QColor const colour = QColor::fromHsv(i * 7, 200, 200);
        QFile file(folder + QLatin1Char('/') + pictureName(i));
        file.open(QIODevice::WriteOnly);
        if (i % 2) {
            file.write(QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%1\">"
                                      "<circle cx=\"12\" cy=\"12\" r=\"10\" fill=\"%2\"/>"
                                      "<rect x=\"4\" y=\"10\" width=\"16\" height=\"4\" fill=\"white\"/></svg>")
                           .arg(kSide)
                           .arg(colour.name())
                           .toUtf8());
        } else {
            QImage image(kSide, kSide, QImage::Format_ARGB32);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            painter.setBrush(colour);
            painter.drawEllipse(2, 2, 20, 20);
            painter.end();
            image.save(&file, "PNG");
        }
    }
}

QByteArray formOrder()
{
    QString buttons;
    for (int i = 0; i < kButtons; ++i) {
        buttons += QStringLiteral("{Button %1 {{name \"b%1\"}{text \"B%1\"}{image \"%2\"}{posX \"%3\"}{posY \"%4\"}"
                                  "{width \"8\"}{gridWidth \"8\"}} {}}")
                       .arg(100 + i)
                       .arg(pictureName(i % kPictures))
                       .arg((i % kColumns) * 10)
                       .arg(i / kColumns);
    }
    return QStringLiteral("om 1 {{an -1 UserInterface 0 {{name \"bench\"}{text \"Bench\"}} "
                          "{{Window 1 {{name \"pictures\"}{text \"Pictures\"}} "
                          "{{Form 2 {{name \"pictures\"}} {{Grid 3 {} {%1}}}}}}}}}\n")
        .arg(buttons)
        .toUtf8();
}

template <typename Condition>
bool waitUntil(Condition condition)
{
    return runEventsUntil(condition, kTimeoutMs);
}

// The button shows its picture (not the dots or an empty icon).
bool showsPicture(WPushButton const* button)
{
    return button->iconSize() == QSize(kSide, kSide);
}

// Every button of the window shows its picture.
bool allPicturesShown(QWidget* window)
{
    QList<WPushButton*> const buttons = window->findChildren<WPushButton*>();
    if (buttons.size() < kButtons)
        return false;
    return std::all_of(buttons.cbegin(), buttons.cend(), showsPicture);
}

// The buttons of the window whose last paint showed no picture: one whose
// picture came after it painted, in the same turn of the event loop as the
// paint or later, has not shown it yet.
class PlaceholderPaints : public QObject {
public:
    PlaceholderPaints() { qApp->installEventFilter(this); }
    ~PlaceholderPaints() override { qApp->removeEventFilter(this); }
    bool none() const { return m_buttons.isEmpty(); }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        auto const* button = qobject_cast<WPushButton const*>(object);
        if (!button || button->window()->objectName() != kWindowName)
            return false;
        if (showsPicture(button))
            m_buttons.remove(button);
        else
            m_buttons.insert(button);
        return false;
    }

private:
    QSet<QObject const*> m_buttons;
};

// The client, from the order to the painted window with every picture;
// negative when it failed. The window's size is kept for the plain one.
double runClient(WindowPaintCounter& counter, QByteArray const& order, QSize& windowSize)
{
    QPointer<MemoryTransport> transport = new MemoryTransport;
    QPointer<CFEAui> session = new CFEAui(transport);
    transport->deliver(kBenchHello);
    PlaceholderPaints placeholders;
    QElapsedTimer clock;
    clock.start();
    transport->deliver(order);
    // Every picture set, a paint after the turn of the loop that last found
    // one missing (the paint that shows the last one may come in the same
    // turn), and no button whose last paint came before its picture.
    QWidget* window = nullptr;
    int before = counter.paints;
    bool const painted = waitUntil([&] {
        window = shownTopLevel(kWindowName);
        if (!window || !allPicturesShown(window)) {
            before = counter.paints;
            return false;
        }
        return (counter.paints > before && placeholders.none()) || !window->isVisible();
    });
    double const seconds = clock.nsecsElapsed() / 1e9;
    if (window)
        windowSize = window->size();
    if (transport)
        transport->shut();
    waitUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return session.isNull();
    });
    return painted ? seconds : -1;
}

// The same buttons as plain Qt widgets, the 50 files loaded once, in a
// window of the client's size.
double runPlain(WindowPaintCounter& counter, QString const& folder, QSize const& windowSize)
{
    QElapsedTimer clock;
    clock.start();
    QVector<QIcon> icons;
    for (int i = 0; i < kPictures; ++i) {
        QString const path = folder + QLatin1Char('/') + pictureName(i);
        if (i % 2) {
            QSvgRenderer renderer(path);
            QPixmap pixmap(renderer.defaultSize());
            pixmap.fill(Qt::transparent);
            QPainter painter(&pixmap);
            renderer.render(&painter);
            painter.end();
            icons << QIcon(pixmap);
        } else {
            icons << QIcon(QPixmap(path));
        }
    }
    auto window = std::make_unique<QWidget>();
    window->setObjectName(kWindowName);
    auto* grid = new QGridLayout(window.get());
    for (int i = 0; i < kButtons; ++i) {
        auto* button = new QPushButton(QStringLiteral("B%1").arg(100 + i));
        button->setIcon(icons.at(i % kPictures));
        button->setIconSize(QSize(kSide, kSide));
        grid->addWidget(button, i / kColumns, i % kColumns);
    }
    window->resize(windowSize);
    int const before = counter.paints;
    window->show();
    bool const painted = waitUntil([&] { return counter.paints > before; });
    double const seconds = clock.nsecsElapsed() / 1e9;
    return painted ? seconds : -1;
}

void BM_PicturesAgainstPlainButtons(benchmark::State& state)
{
    QTemporaryDir folder;
    writePictures(folder.path());
    ConnectionSettings::setImagesPath(folder.path());
    ConnectionSettings::setDefaultImagesPath(folder.path());
    QByteArray const order = formOrder();
    WindowPaintCounter counter(kWindowName);
    qApp->installEventFilter(&counter);

    QVector<double> zel, qt;
    for (auto _ : state) {
        QPixmapCache::clear();
        QSize windowSize;
        double const zelSeconds = runClient(counter, order, windowSize);
        if (zelSeconds < 0) {
            state.SkipWithError("the client did not show every picture");
            break;
        }
        QPixmapCache::clear();
        double const qtSeconds = runPlain(counter, folder.path(), windowSize);
        if (qtSeconds < 0) {
            state.SkipWithError("the plain window was not painted");
            break;
        }
        zel << zelSeconds;
        qt << qtSeconds;
        state.SetIterationTime(zelSeconds);
    }
    qApp->removeEventFilter(&counter);
    reportAgainstQt(state, "pictures", zel, qt);
}

BENCHMARK(BM_PicturesAgainstPlainButtons)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(benchIterations(5));

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    return runOnPrivateDisplay(argc, argv);
}
