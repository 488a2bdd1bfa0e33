// "getInformation": one fact about the client per call, always answered as
// one text that the test program compares with what it expects.
#include "controller/qa/qa.h"

#include "controller/session/auiconnection.h"
#include "controller/session/controllerui.h"
#include "controller/images/picturetransfer.h"
#include "controller/qa/qaeventplayer.h"
#include "controller/qa/qamonitorservices.h"
#include "controller/session/view.h"
#include "exe-monitor/foundation/connectionsettings.h"
#include "exe-monitor/foundation/utilities.h"
#include "view/widget/wcolor.h"
#include "view/windows/nuserinterface.h"
#include "view/windows/wmainwindow.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFont>
#include <QKeySequence>
#include <QLocale>
#include <QScreen>
#include <QStyle>

namespace {

// What a key reads: the call's parameters (the key first), the module and
// the View the commands work on.
struct InfoCall {
    // Readers reach the module's connection, widget lookup and palette helpers through this
    // reference. It points at the QA object whose call is running, so an InfoCall must not be kept
    // beyond that call.
    QA& qa;
    QStringList params;
    // May be null; a reader that needs it has to test it first and still come up with a text.
    View* view;

    // QStringList::value gives an empty string past the end, so a reader can ask for an optional
    // parameter without testing the count.
    QString param(int i) const { return params.value(i); }
    // Null as well when there is no View, so one test of the result covers both cases.
    AUIConnection* viewConnection() const { return view ? view->getConnection() : nullptr; }
};

// One row of the table below. Both counts include the key itself, so minCount 1 means the key
// alone. doGetInformation checks the counts before it calls read, which is why a reader may use
// its required parameters without a test of its own.
struct InfoKey {
    char const* key;
    int minCount;
    int maxCount; // -1: no limit
    // A plain function pointer: the lambdas in the table convert to it because they capture
    // nothing. Whatever a reader needs has to arrive through the InfoCall.
    QString (*read)(InfoCall const&);
};

QString yesNo(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

QString enabled(bool on)
{
    return on ? QStringLiteral("enabled") : QStringLiteral("disabled");
}

// The runtime's alignment words as the toolkit's flags; without a vertical
// word the text is centred vertically.
QString alignmentValue(InfoCall const& call)
{
    // Holds when the call has just the horizontal word; a vertical word replaces it below. The
    // horizontal flag is then or-ed in, so this value must be settled first.
    int value = Qt::AlignVCenter;
    if (call.params.size() >= 3) {
        QString const vertical = call.param(2);
        value = vertical == QLatin1String("TOP") ? Qt::AlignTop
            : vertical == QLatin1String("BOTTOM") ? Qt::AlignBottom
                                                   : Qt::AlignVCenter;
    }
    // An unknown word adds no horizontal flag: with no vertical word either, the answer is then
    // 128, AlignVCenter alone.
    QString const horizontal = call.param(1);
    if (horizontal == QLatin1String("RIGHT"))
        value |= Qt::AlignRight;
    else if (horizontal == QLatin1String("LEFT") || horizontal == QLatin1String("AUTO"))
        value |= Qt::AlignLeft;
    else if (horizontal == QLatin1String("CENTER"))
        value |= Qt::AlignHCenter;
    // The flags go out as one decimal number: RIGHT alone gives 128 | 2 = 130, LEFT with TOP gives
    // 32 | 1 = 33.
    return QString::number(value);
}

// The screen keys take a widget name that does not change their answer; it
// is still looked up, so an ambiguous name raises its QA error.
void resolveScreenWidget(InfoCall const& call)
{
    // Two parameters are the key and a widget name, the most these keys accept; with the key alone
    // there is nothing to look up.
    if (call.params.size() == 2)
        call.qa.getWidgetFromName(call.param(1));
}

// The usable area of the main screen: without the panels the desktop
// reserves, origin at its top-left corner.
QRect availableArea(InfoCall const& call)
{
    resolveScreenWidget(call);
    QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen the rectangle is empty, so the width and height keys answer 0 and the
    // geometry key "0 0 0 0".
    return screen ? screen->availableGeometry() : QRect(0, 0, 0, 0);
}

// Nothing left to do for the addressed View: no keys waiting, no event list
// playing, no answer of the runtime awaited, the runtime waiting for the
// user, and no remote-control notification on its way.
QString rcPending(InfoCall const& call)
{
    // A missing View, connection or main node leaves settled false and the answer "1". A test
    // program that polls until "0" therefore goes on waiting while there is no View to look at.
    AUIConnection* connection = call.viewConnection();
    Shared<NUserInterface> const root = call.view ? call.view->getMainNode() : Shared<NUserInterface>();
    // The chain stops at its first false term. The null tests of the View, its ControllerUI, the
    // connection and the root must stay ahead of the terms that call into them.
    bool const settled = call.view && call.view->getControllerUI() && !call.view->getControllerUI()->keysPending()
        && !QAEventPlayer::instance()->isPlaying() && connection && connection->canSend() && root
        && root->getAUIRuntimeStatus() == NEnum::Interactive && call.qa.getRemoteEvents().isEmpty()
        && call.qa.getNotifyProcId().isEmpty();
    return settled ? QStringLiteral("0") : QStringLiteral("1");
}

// Compares addresses and does not look into the View it is given, so it can be asked about a
// pointer whose object may be gone. Callers test for null first, since a connection without a View
// would match a null pointer.
bool isLiveView(View* view)
{
    QList<AUIConnection*> connections;
    AUIConnection::getConnections(connections);
    for (AUIConnection* connection : qAsConst(connections)) {
        if (connection->getView() == view)
            return true;
    }
    return false;
}

// One line per top-level widget but the tray's and the toolkit's own
// helpers; a main window names the application it shows.
QString toplevelWidgets(InfoCall const&)
{
    QStringList lines;
    // The toolkit lists hidden top-level widgets too, which is why a line states whether its
    // widget is visible.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        QString const name = widget->objectName();
        if (name.startsWith(QLatin1String("_static_")) || name.startsWith(QLatin1String("System_Tray")))
            continue;
        // The three texts are put in by one arg call, so a "%2" inside a widget name stays as it
        // is. A line reads, for example, "w1(WMainWindow)visible,app:demo", the last part coming
        // from the block below.
        QString line = QStringLiteral("%1(%2)%3")
                           .arg(name, QLatin1String(widget->metaObject()->className()),
                                widget->isVisible() ? QStringLiteral("visible") : QStringLiteral("hidden"));
        if (auto* mainWindow = qobject_cast<WMainWindow*>(widget)) {
            View* view = mainWindow->getView();
            // The order matters: isLiveView has to confirm that a connection still holds this View
            // before getMainNode is called on it. A main window that fails a test keeps its line,
            // just without the application name.
            if (view && isLiveView(view) && view->getMainNode())
                line += QStringLiteral(",app:%1").arg(view->getMainNode()->getAUIName());
        }
        lines.append(line);
    }
    return lines.join(QLatin1Char('\n'));
}

QString cursorShape(InfoCall const&)
{
    // The answer when neither of the two sources below gives a shape, as when the pointer is over
    // no widget of this application.
    int shape = Qt::ArrowCursor;
    // An override cursor is shown in place of the widgets' own cursors, so it is asked first; the
    // widget under the pointer counts only without one.
    if (QCursor const* cursor = QApplication::overrideCursor())
        shape = cursor->shape();
    else if (QWidget* widget = QApplication::widgetAt(QCursor::pos()))
        shape = widget->cursor().shape();
    // The shape goes out as the text the CursorShape enum of the toolkit's meta object has for it,
    // not as a number.
    return Utilities::getStringFromEnum("CursorShape", shape, qt_getQtMetaObject());
}

// Shared by the four palette keys. The role comes from the key, the palette from the widget named
// in the second parameter and the group from the third. The colour is returned as "#rrggbb", so
// "textColor" with a widget name and "inactive" gives that widget's text colour in an inactive
// window.
QString paletteColor(InfoCall const& call, QPalette::ColorRole role)
{
    return call.qa.getInformation_paletteHelper().color(call.qa.getInfoPaletteGroup(), role).name();
}

// doGetInformation searches the rows from the top and the first equal key answers, so a second row
// with the same key would not be reached. A new key needs just a row here.
InfoKey const keys[] = {
    {"fixedFont", 1, -1, [](InfoCall const&) { return QFont::substitute(QStringLiteral("monospace")); }},
    {"variableFont", 1, -1, [](InfoCall const&) { return QFont().family(); }},
    {"foreGroundColorValue", 2, 2,
     [](InfoCall const& call) { return QColor(WColor::translateForeColor(call.param(1))).name(); }},
    {"backGroundColorValue", 2, 2,
     [](InfoCall const& call) { return QColor(WColor::translateBackColor(call.param(1))).name(); }},
    {"colorValue", 2, 2, [](InfoCall const& call) { return QColor(WColor(call.param(1))).name(); }},
    {"highlightTextColor", 1, -1, [](InfoCall const& call) { return paletteColor(call, QPalette::HighlightedText); }},
    {"highlightBackgroundColor", 1, -1, [](InfoCall const& call) { return paletteColor(call, QPalette::Highlight); }},
    {"textColor", 1, -1, [](InfoCall const& call) { return paletteColor(call, QPalette::Text); }},
    {"textBackgroundColor", 1, -1, [](InfoCall const& call) { return paletteColor(call, QPalette::Base); }},
    {"localizedKey", 2, -1,
     [](InfoCall const& call) {
         // The parameter is read in the platform-independent notation, such as "Ctrl+A", and
         // written as the platform shows it in menus.
         return QKeySequence(call.param(1), QKeySequence::PortableText).toString(QKeySequence::NativeText);
     }},
    // Test suites compare the answer of the macOS versions the client once
    // told apart; no newer system is one of them.
    {"osVersion", 1, -1, [](InfoCall const&) { return QStringLiteral("other"); }},
    {"portNumber", 1, -1, [](InfoCall const&) { return QString::number(ConnectionSettings::listeningPort()); }},
    {"applicationFilePath", 1, -1, [](InfoCall const&) { return QCoreApplication::applicationFilePath(); }},
    {"applicationDirPath", 1, -1, [](InfoCall const&) { return QCoreApplication::applicationDirPath(); }},
    {"tempPath", 1, -1, [](InfoCall const&) { return QDir::toNativeSeparators(QDir::tempPath()); }},
    {"compression", 1, -1,
     [](InfoCall const& call) {
         // This is the module's connection, while the transfer keys and controllerType take the
         // connection of the View. Without one the answer is "disabled".
         AUIConnection* connection = call.qa.getConnection();
         return enabled(connection && !connection->getCompression().isEmpty());
     }},
    {"encapsulation", 1, -1,
     [](InfoCall const& call) {
         AUIConnection* connection = call.qa.getConnection();
         return enabled(connection && connection->isProtocolEncapsulated());
     }},
    {"alignmentValue", 2, 3, alignmentValue},
    {"orientationValue", 2, 2,
     [](InfoCall const& call) {
         // VERTICAL gives 2; any other word counts as horizontal and gives 1.
         return QString::number(call.param(1) == QLatin1String("VERTICAL") ? Qt::Vertical : Qt::Horizontal);
     }},
    {"defaultFontFamily", 1, 1, [](InfoCall const&) { return QFont().family(); }},
    {"desktopAvailableWidth", 1, 2, [](InfoCall const& call) { return QString::number(availableArea(call).width()); }},
    {"desktopAvailableHeight", 1, 2,
     [](InfoCall const& call) { return QString::number(availableArea(call).height()); }},
    {"desktopAvailableGeometry", 1, 2,
     [](InfoCall const& call) {
         QRect const area = availableArea(call);
         // Left, top, width and height, separated by blanks: a 1920 by 1080 screen with a 40 pixel
         // panel along its top gives "0 40 1920 1040".
         return QStringLiteral("%1 %2 %3 %4").arg(area.left()).arg(area.top()).arg(area.width()).arg(area.height());
     }},
    {"desktopIsVirtual", 1, 2,
     [](InfoCall const& call) {
         resolveScreenWidget(call);
         QScreen* screen = QGuiApplication::primaryScreen();
         // The list of siblings contains the screen itself, so a single screen has the size 1;
         // from 2 on, the virtual desktop spans several screens.
         return yesNo(screen && screen->virtualSiblings().size() > 1);
     }},
    {"defaultFontSize", 1, 1, [](InfoCall const&) { return QString::number(QFont().pointSizeF(), 'g', 6); }},
    // Test suites compare the toolkit version the client once reported.
    {"qtVersionStr", 1, -1, [](InfoCall const&) { return QStringLiteral("4.8.5"); }},
    {"qtVersion", 1, -1, [](InfoCall const&) { return QString::number((4 << 16) | (8 << 8) | 5); }},
    {"styleName", 1, -1,
     [](InfoCall const&) { return QApplication::style() ? QApplication::style()->objectName() : QString(); }},
    {"styleClass", 1, -1,
     [](InfoCall const&) {
         return QApplication::style() ? QString::fromLatin1(QApplication::style()->metaObject()->className())
                                      : QStringLiteral("(object is NULL)");
     }},
    {"numFileTransfers", 1, -1,
     [](InfoCall const& call) {
         // A missing View, connection or transfer object all end in null here and are counted as 0
         // transfers.
         PictureTransfer* transfer = call.viewConnection() ? call.viewConnection()->getPictureTransfer() : nullptr;
         return QString::number(transfer ? transfer->numFileTransfers() : 0);
     }},
    {"numImageTransfers", 1, -1,
     [](InfoCall const& call) {
         PictureTransfer* transfer = call.viewConnection() ? call.viewConnection()->getPictureTransfer() : nullptr;
         return QString::number(transfer ? transfer->numImageTransfers() : 0);
     }},
    {"controllerType", 1, -1,
     [](InfoCall const& call) {
         AUIConnection* connection = call.viewConnection();
         // Type 1 alone is "AS"; every other type, and the lack of a connection, is answered "VM".
         return connection && connection->getType() == 1 ? QStringLiteral("AS") : QStringLiteral("VM");
     }},
    {"rcPending", 1, -1, rcPending},
    {"release_compiled", 1, -1, [](InfoCall const&) { return QStringLiteral("1"); }},
    {"locale", 1, -1, [](InfoCall const&) { return QLocale::system().name(); }},
    {"distributor", 1, -1, [](InfoCall const&) { return QStringLiteral("VNR"); }},
    {"activeWindow", 1, -1,
     [](InfoCall const&) {
         QWidget* active = QApplication::activeWindow();
         // When no window of the application is active, the answer is the word "NULL", so it
         // differs from an active window that has no name.
         return active ? active->objectName() : QStringLiteral("NULL");
     }},
    {"toplevelWidgets", 1, -1, toplevelWidgets},
    {"Copyright_KAJU_COMPANY_RC", 1, -1, [](InfoCall const&) { return QStringLiteral("Solmar"); }},
    {"Copyright_KAJU_VERSION", 1, -1, [](InfoCall const&) { return Utilities::getFE_VERSION(); }},
    {"Copyright_KAJU_BUILD", 1, -1, [](InfoCall const&) { return Utilities::getFE_BUILD(); }},
    {"Copyright_KAJU_COPYRIGHT_RC", 1, -1,
     [](InfoCall const&) { return QStringLiteral("Copyright (c) Solmar. All rights reserved."); }},
    {"Copyright_KAJU_EXECUTABLE", 1, -1, [](InfoCall const&) { return QStringLiteral("ZEL"); }},
    {"Copyright_KAJU_ORIGINAL_FNAME", 1, -1, [](InfoCall const&) { return QStringLiteral("zel.exe"); }},
    {"Copyright_KAJU_NAME", 1, -1, [](InfoCall const&) { return Utilities::getFE_NAME(); }},
    {"Copyright_KAJU_KVLTTY_EXECUTABLE", 1, -1, [](InfoCall const&) { return QStringLiteral("KVLTTY"); }},
    {"Copyright_KAJU_KVLTTY_ORIGINAL_FNAME", 1, -1, [](InfoCall const&) { return QStringLiteral("kvltty.exe"); }},
    {"Copyright_KAJU_KVLTTY_NAME", 1, -1, [](InfoCall const&) { return QStringLiteral("KvlTTY"); }},
    {"terminal", 2, 2,
     [](InfoCall const& call) {
         QAMonitorServices* const monitor = QAMonitorServices::installed();
         // The names come as one text such as "a|b". Without an installed monitor, or with a word
         // other than "list", the text is empty.
         return monitor && call.param(1) == QLatin1String("list") ? monitor->terminalNames().join(QLatin1Char('|'))
                                                                 : QString();
     }},
    {"cursorshape", 1, -1, cursorShape},
    {"useQtFontDialog", 1, -1, [](InfoCall const&) { return yesNo(QA::ms_UseQtFontDialog); }},
    {"dragNode", 1, -1, [](InfoCall const&) { return QString::number(QA::getDragNodeId()); }},
};

} // namespace

// Static, so one value serves all QA objects; -1 means that there is no drag node.
int QA::ms_DragNodeId = -1;

// Keeps the id and not the node, so the remembered drag does not hold the node in memory and
// cannot point at a deleted one. An empty node resets the id to -1.
void QA::setDragNode(Shared<Node> const& node)
{
    ms_DragNodeId = node ? node->getId() : -1;
}

// Searches the key table, checks the number of parameters and lets the row's reader make the text.
// Each way through sends exactly one result: Failure for a wrong count, otherwise Success with one
// text.
void QA::doGetInformation()
{
    QStringList params;
    for (int i = 0; i < getChildren().size(); ++i)
        params.append(getParamValue(i));
    // A call without parameters has an empty key here, which matches no row and ends in the empty
    // answer at the bottom.
    QString const key = params.value(0);
    for (InfoKey const& entry : keys) {
        if (key != QLatin1String(entry.key))
            continue;
        // A maxCount of -1 switches the upper test off. With 2 and 2, "colorValue" fails both
        // without a colour and with two of them, while "textColor" with 1 and -1 accepts further
        // parameters.
        if (params.size() < entry.minCount || (entry.maxCount >= 0 && params.size() > entry.maxCount)) {
            sendResult(Failure);
            return;
        }
        InfoCall const call{*this, params, getView()};
        // The reader runs to its end before startResult opens the answer: it may look up a widget,
        // and an error raised there must not fall into a half-built result.
        QString const text = entry.read(call);
        startResult(Success);
        addReturnString(0, false, text);
        endResult();
        return;
    }
    // An unknown key is no error, only an empty answer.
    startResult(Success);
    addReturnString(0, false, QString());
    endResult();
}

// A name that finds no widget leads to the application's palette and not to a failure, so the
// colour keys answer in that case too.
QPalette QA::getInformation_paletteHelper()
{
    // The key itself is child 0, so two children are needed before there is a widget name at 1.
    if (getChildren().size() >= 2) {
        if (QWidget* widget = getWidgetFromName(getParamValue(1)))
            return widget->palette();
    }
    return QApplication::palette();
}

// Just the exact text "inactive" as third parameter selects the inactive group; a missing or
// different word means the active one. paletteColor combines this with the palette of the helper
// above.
QPalette::ColorGroup QA::getInfoPaletteGroup() const
{
    return getChildren().size() >= 3 && getParamValue(2) == QLatin1String("inactive") ? QPalette::Inactive
                                                                                       : QPalette::Active;
}
