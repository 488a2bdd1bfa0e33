/*
 * Defines the shared empty values, debug switches and string constants that other code refers to
 * by name. The empty values are function-local statics, built at the first call and handed out by
 * reference, whereas the QSize and QString constants are namespace-scope objects built during
 * static initialization. The header has to be included here: its extern declarations give the
 * const definitions external linkage, without which other files could not link to them.
 */
#include "exe-monitor/foundation/globals.h"

const QString& g_NULL_QString()
{
    // C++11 makes this initialization thread-safe, and the reference stays valid until static
    // destruction at exit. The value is null as well as empty, so isNull() holds for it.
    static const QString value;
    return value;
}

const QByteArray& g_NULL_QByteArray()
{
    static const QByteArray value;
    return value;
}

const QPixmap& g_NULL_QPixmap()
{
    // A QPixmap needs the GUI application object to exist. Building it on the first call keeps it
    // out of static initialization, but that call must still come after the application is
    // created.
    static const QPixmap value;
    return value;
}

const QIcon& g_NULL_QIcon()
{
    static const QIcon value;
    return value;
}

const QDate& g_NULL_QDate()
{
    // A default-constructed date is invalid: isValid() is false and isNull() is true.
    static const QDate value;
    return value;
}

const QDateTime& g_NULL_QDateTime()
{
    static const QDateTime value;
    return value;
}

const QDomElement& g_NULL_QDomElement()
{
    // A null element: isNull() is true, and reading an attribute gives the default value instead
    // of failing.
    static const QDomElement value;
    return value;
}

const QVariant& g_NULL_QVariant()
{
    static const QVariant value;
    return value;
}

const QModelIndex& g_NULL_QModelIndex()
{
    // An invalid index, which item models take as the root: passed as a parent it means the top
    // level.
    static const QModelIndex value;
    return value;
}

const QUrl& g_NULL_QUrl()
{
    static const QUrl value;
    return value;
}

const HttpHeaderData& g_NULL_HttpHeaderData()
{
    static const HttpHeaderData value;
    return value;
}

// Plain bools without synchronization, so they have to be written before other threads read them.
bool g_TreeDebug = false;
bool g_DndDebug = false;
bool g_InterfaceDebug = false;
bool g_QADebug = false;

// Character arrays need no construction at run time, so they can be used even while other files
// initialize their statics, unlike the QString constants below.
const char g_BgRoleProperty[] = "bgRoleProperty";
const char g_FgRoleProperty[] = "fgRoleProperty";

// A default QSize would be -1 x -1 and fail isValid(); 0 x 0 passes it, although isEmpty() is true
// for both.
const QSize g_NULL_SIZE(0, 0);

// The strings from here on are built in the order written, but their order relative to static
// objects of other files is unspecified, so a static initializer elsewhere must not rely on them.
const QString g_Silence = QStringLiteral(" ");

const QString g_LEFT_ALIGNED_PUSHBUTTON_STYLE = QStringLiteral("QPushButton{text-align:left;}");
const QString g_RIGHT_ALIGNED_PUSHBUTTON_STYLE = QStringLiteral("QPushButton{text-align:right;}");
const QString g_CENTER_ALIGNED_PUSHBUTTON_STYLE = QStringLiteral("QPushButton{text-align:center;}");

// These three are digits as text, "1", "0" and "2", so g_True does not equal the words "true" or
// "yes".
const QString g_True = QString::number(1);
const QString g_False = QString::number(0);
const QString g_UserHiddenStr = QString::number(2);
const QString g_Yes = QStringLiteral("yes");
const QString g_No = QStringLiteral("no");
const QString g_Default = QStringLiteral("default");
const QString g_None = QStringLiteral("none");
const QString g_Auto = QStringLiteral("auto");
const QString g_MsgError = QStringLiteral("error");

const QString g_Left = QStringLiteral("left");
const QString g_Right = QStringLiteral("right");
const QString g_Top = QStringLiteral("top");
const QString g_Bottom = QStringLiteral("bottom");
const QString g_Center = QStringLiteral("center");
const QString g_VerticalCenter = QStringLiteral("verticalCenter");
const QString g_HorizontalCenter = QStringLiteral("horizontalCenter");
const QString g_LeftPosition = QStringLiteral("left");
const QString g_RightPosition = QStringLiteral("right");
const QString g_TopPosition = QStringLiteral("top");
const QString g_BottomPosition = QStringLiteral("bottom");
const QString g_Center2 = QStringLiteral("center2");
const QString g_Field = QStringLiteral("field");
const QString g_Previous = QStringLiteral("previous");
const QString g_AutoSelectionStartFirst = QStringLiteral("first");

const QString g_TypeChild = QStringLiteral("child");
const QString g_TypeContainer = QStringLiteral("container");
const QString g_StretchX = QStringLiteral("x");
const QString g_StretchY = QStringLiteral("y");
const QString g_StretchBoth = QStringLiteral("both");
const QString g_StretchNone = QStringLiteral("none");
const QString g_ScrollVertical = QStringLiteral("vertical");
const QString g_ScrollHorizontal = QStringLiteral("horizontal");
const QString g_ScrollBoth = QStringLiteral("both");
const QString g_Compact = QStringLiteral("compact");
const QString g_Minimal = QStringLiteral("minimal");
const QString g_System = QStringLiteral("system");
const QString g_Unit_Pixel = QStringLiteral("px");
const QString g_Unit_Column = QStringLiteral("co");
const QString g_Unit_Line = QStringLiteral("ln");

// The underscore is part of the suffix, so it is appended to a name directly: "city" becomes
// "city_FIELD".
const QString g_FIELD = QStringLiteral("_FIELD");
const QString g_BUTTON = QStringLiteral("_BUTTON");
const QString g_GridLayout = QStringLiteral("_GridLayout");

const QString g_Shrink = QStringLiteral("shrink");
const QString g_Tiny = QStringLiteral("tiny");
const QString g_Small = QStringLiteral("small");
const QString g_Medium = QStringLiteral("medium");
const QString g_Large = QStringLiteral("large");
const QString g_Huge = QStringLiteral("huge");
const QString g_NormalSize = QStringLiteral("normal");
const QString g_MonospaceFont = QStringLiteral("monospace");

// The same word as g_NormalSize: the text alone does not tell a font size from a window type, so
// the setting it was read from must decide.
const QString g_NormalWindow = QStringLiteral("normal");
const QString g_ModalWindow = QStringLiteral("modal");
const QString g_PopupWindow = QStringLiteral("popup");
const QString g_Tool = QStringLiteral("tool");
const QString g_Frame = QStringLiteral("frame");
const QString g_MaximizedWindow = QStringLiteral("maximized");
const QString g_MinimizedWindow = QStringLiteral("minimized");
const QString g_ForceMaximizedWindow = QStringLiteral("forceMaximized");
const QString g_ForceMinimizedWindow = QStringLiteral("forceMinimized");
const QString g_State = QStringLiteral("state");
const QString g_WindowSettings = QStringLiteral("windowSettings");
const QString g_ToolBars = QStringLiteral("toolBars");
const QString g_ActionPanelPosition = QStringLiteral("actionPanelPosition");
const QString g_RingMenuPosition = QStringLiteral("ringMenuPosition");

const QString g_MessagePopupPosition = QStringLiteral("popup");
const QString g_MessageStatusTipPosition = QStringLiteral("statustip");
const QString g_MessageBothPosition = QStringLiteral("both");
const QString g_ClassKey = QStringLiteral("KEY");
const QString g_Accept = QStringLiteral("accept");
const QString g_Return = QStringLiteral("enter");
const QString g_Enter = QStringLiteral("return");
const QString g_Page = QStringLiteral("page");
const QString g_Dockable = QStringLiteral("dockable");
const QString g_TextFollowSystem = QStringLiteral("textFollowSystem");
const QString g_TextBesideIcon = QStringLiteral("textBesideIcon");

const QString g_SortAsc = QStringLiteral("asc");
const QString g_SortDesc = QStringLiteral("desc");
const QString g_PictureFlow = QStringLiteral("pictureFlow");
const QString g_FrozenTable = QStringLiteral("frozenTable");
const QString g_TextFormatPlain = QStringLiteral("plain");
const QString g_TextFormatHTML = QStringLiteral("html");
const QString g_ProgressCenter = QStringLiteral("center");
const QString g_ProgressSystem = QStringLiteral("system");

// Bare scheme names without a colon or slashes, the form QUrl::scheme() returns.
const QString g_PROTOCOL_HTTP = QStringLiteral("http");
const QString g_PROTOCOL_HTTPS = QStringLiteral("https");
const QString g_HTTP_GET = QStringLiteral("GET");
const QString g_HTTP_POST = QStringLiteral("POST");
const QString g_Host = QStringLiteral("host");
const QString g_TextPlain = QStringLiteral("text/plain");
const QString g_TextUriList = QStringLiteral("text/uri-list");
const QString g_TextXVCard = QStringLiteral("text/x-vcard");
