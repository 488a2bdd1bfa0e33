#ifndef ZEL_GLOBALS_H
#define ZEL_GLOBALS_H

#include "exe-monitor/foundation/insensitivestring.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QDomElement>
#include <QIcon>
#include <QModelIndex>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QUrl>
#include <QVariant>

// Shared empty values. A function that returns a const reference and has
// nothing of its own to return hands out one of these, so no temporary is
// ever bound to the caller's reference. Created on first use.
const QString& g_NULL_QString();
const QByteArray& g_NULL_QByteArray();
const QPixmap& g_NULL_QPixmap();
const QIcon& g_NULL_QIcon();
const QDate& g_NULL_QDate();
const QDateTime& g_NULL_QDateTime();
const QDomElement& g_NULL_QDomElement();
const QVariant& g_NULL_QVariant();
const QModelIndex& g_NULL_QModelIndex();
const QUrl& g_NULL_QUrl();
const HttpHeaderData& g_NULL_HttpHeaderData();

// Debug switches set once at start-up from ZEL_TREEDEBUG, ZEL_DNDDEBUG,
// ZEL_INTERFACEDEBUG and ZEL_QADEBUG; false until then, never cleared.
extern bool g_TreeDebug;
extern bool g_DndDebug;
extern bool g_InterfaceDebug;
extern bool g_QADebug;

// Dynamic widget properties holding the palette-role masks honoured by the
// colour helpers of Utilities.
extern const char g_BgRoleProperty[];
extern const char g_FgRoleProperty[];

// Minimum size hint of widgets with nothing to size by (0 x 0, not invalid).
extern const QSize g_NULL_SIZE;

// Accessible text of widgets that have no text of their own: one blank.
extern const QString g_Silence;

// Push-button text alignment.
extern const QString g_LEFT_ALIGNED_PUSHBUTTON_STYLE;
extern const QString g_RIGHT_ALIGNED_PUSHBUTTON_STYLE;
extern const QString g_CENTER_ALIGNED_PUSHBUTTON_STYLE;

// Boolean and state words.
extern const QString g_True;
extern const QString g_False;
extern const QString g_UserHiddenStr;
extern const QString g_Yes;
extern const QString g_No;
extern const QString g_Default;
extern const QString g_None;
extern const QString g_Auto;
extern const QString g_MsgError;

// Positions and alignment.
extern const QString g_Left;
extern const QString g_Right;
extern const QString g_Top;
extern const QString g_Bottom;
extern const QString g_Center;
extern const QString g_VerticalCenter;
extern const QString g_HorizontalCenter;
extern const QString g_LeftPosition;
extern const QString g_RightPosition;
extern const QString g_TopPosition;
extern const QString g_BottomPosition;
extern const QString g_Center2;
extern const QString g_Field;
extern const QString g_Previous;
extern const QString g_AutoSelectionStartFirst;

// Layout, size units and spacing.
extern const QString g_TypeChild;
extern const QString g_TypeContainer;
extern const QString g_StretchX;
extern const QString g_StretchY;
extern const QString g_StretchBoth;
extern const QString g_StretchNone;
extern const QString g_ScrollVertical;
extern const QString g_ScrollHorizontal;
extern const QString g_ScrollBoth;
extern const QString g_Compact;
extern const QString g_Minimal;
extern const QString g_System;
extern const QString g_Unit_Pixel;
extern const QString g_Unit_Column;
extern const QString g_Unit_Line;

// Suffixes naming the inner parts of a widget.
extern const QString g_FIELD;
extern const QString g_BUTTON;
extern const QString g_GridLayout;

// Font sizes and families.
extern const QString g_Shrink;
extern const QString g_Tiny;
extern const QString g_Small;
extern const QString g_Medium;
extern const QString g_Large;
extern const QString g_Huge;
extern const QString g_NormalSize;
extern const QString g_MonospaceFont;

// Window types, states and window style values.
extern const QString g_NormalWindow;
extern const QString g_ModalWindow;
extern const QString g_PopupWindow;
extern const QString g_Tool;
extern const QString g_Frame;
extern const QString g_MaximizedWindow;
extern const QString g_MinimizedWindow;
extern const QString g_ForceMaximizedWindow;
extern const QString g_ForceMinimizedWindow;
extern const QString g_State;
extern const QString g_WindowSettings;
extern const QString g_ToolBars;
extern const QString g_ActionPanelPosition;
extern const QString g_RingMenuPosition;

// Messages, actions, keys, menus and tool bars. Note that g_Return holds
// "enter" and g_Enter "return": default-action lookup tries g_Return first.
extern const QString g_MessagePopupPosition;
extern const QString g_MessageStatusTipPosition;
extern const QString g_MessageBothPosition;
extern const QString g_ClassKey;
extern const QString g_Accept;
extern const QString g_Return;
extern const QString g_Enter;
extern const QString g_Page;
extern const QString g_Dockable;
extern const QString g_TextFollowSystem;
extern const QString g_TextBesideIcon;

// Tables, text formats and progress bars.
extern const QString g_SortAsc;
extern const QString g_SortDesc;
extern const QString g_PictureFlow;
extern const QString g_FrozenTable;
extern const QString g_TextFormatPlain;
extern const QString g_TextFormatHTML;
extern const QString g_ProgressCenter;
extern const QString g_ProgressSystem;

// Transfer and drag and drop.
extern const QString g_PROTOCOL_HTTP;
extern const QString g_PROTOCOL_HTTPS;
extern const QString g_HTTP_GET;
extern const QString g_HTTP_POST;
extern const QString g_Host;
extern const QString g_TextPlain;
extern const QString g_TextUriList;
extern const QString g_TextXVCard;

// Entry points through which the monitor acts on a runtime session knowing
// only its connection id. GUI thread only; unknown ids are ignored. They
// forward to the session layer, which defines them.
void VNR_tryTerminate(int connectionId);
void VNR_processAUIOrder(int connectionId, const QString& order);
void VNR_switchTo(int connectionId);
bool VNR_hasInputToSend(int connectionId, int batches);
void VNR_terminateMVC();

#endif
