#ifndef ZEL_UTILITIES_H
#define ZEL_UTILITIES_H

#include <QAbstractSocket>
#include <QBrush>
#include <QFont>
#include <QPalette>
#include <QPixmap>
#include <QProcess>
#include <QString>
#include <QStringList>

class QCheckBox;
class QLineEdit;
class QFocusEvent;
class QHostAddress;
class QKeyEvent;
class QLayout;
class QMetaObject;
class QMouseEvent;
class QObject;
class QPrinter;
class QRadioButton;
class QStyle;
class QWidget;

// The static helpers every layer of the client uses. No instances.
// Unless a group says otherwise, widget helpers are for the GUI thread and
// everything else may be called from any thread.
class Utilities {
public:
    Utilities() = delete;

    // Product and protocol constants.
    static QString getFE_EXECUTABLE();
    static QString getFE_NAME();
    static QString getFE_VERSION();
    static QString getFE_BUILD();
    static QString getFE_VERSIONBUILD();
    static QString getFE_VANTOR();
    static QString getPortTarget();
    static int getFE_CONFIG_VERSION();
    static int getFE_PROTOCOL_VERSION();
    static int getFE_INTERFACE_VERSION();

    // Environment: every variable is read through getEnv, which answers from
    // a snapshot taken at its first call. Null for an unset variable, empty
    // (not null) for one set to the empty text.
    static QString getEnv(const QString& name);
    static bool debugConnectionCheck();
    static int debugHttp();
    static int threadPingValue(); // milliseconds; GUI thread only

    // Trace formatting: upper-case hex, blank-padded to at least 8 characters.
    static QString pointerToString(const void* p);

    // Command lines whose program path may hold unquoted blanks.
    static QStringList parseCommandLine(const QString& commandLine);
    static QString quoteCommandLine(const QString& commandLine);

    // Printer and font texts.
    static QString printerToString(const QPrinter& printer);
    static void stringToPrinter(const QString& text, QPrinter* printer);
    static QString printerStringToHumanReadableString(const QString& text);
    static void humanReadableStringToPrinter(const QString& text, QPrinter* printer);
    static QString fontToHumanReadableString(const QFont& font);
    static QFont humanReadableStringToFont(const QString& text);
    static QStringList getFontList();

    // Palettes. The roles changed are chosen by the widget's properties
    // g_BgRoleProperty / g_FgRoleProperty (bit masks, 128 when absent).
    // A passed palette is the starting point and is never modified.
    static void setWidgetBackground(QWidget* widget, const QColor& color, QPalette* palette = nullptr, bool apply = true);
    static void setWidgetForeground(QWidget* widget, const QColor& color, QPalette* palette = nullptr, bool apply = true);
    static void setWidgetForeAndBack(QWidget* widget, const QColor& foreground, const QColor& background,
                                     QPalette::ColorGroup group, QPalette* palette = nullptr);
    static void setWidgetBackgroundImage(QWidget* widget, const QPixmap& pixmap, QPalette* palette = nullptr);
    static void setWidgetBackgroundGradient(QWidget* widget, const QGradient& gradient, QPalette* palette = nullptr);
    static void resetPalette(QWidget* widget);
    static void resetBackgroundColor(QWidget* widget);
    // A widget that shows its container around it but whose window colour
    // came out transparent: the style draws boxes, rings and outlines from
    // that colour, so it becomes the application's while the widget still
    // fills nothing.
    static void keepFramesOverTransparentBackground(QWidget* widget);
    // The palette such a widget is drawn with: its own, or, where its
    // window colour is transparent, the application's background colours.
    // A widget that paints with it keeps its transparent palette, which is
    // what it reports.
    static QPalette framesPalette(const QWidget* widget);
    // The brushes the three above set, put into a palette (a valid colour),
    // for a caller that sets the widget's palette once.
    static void putBackground(QPalette& palette, const QWidget* widget, const QColor& color);
    static void putForeground(QPalette& palette, const QWidget* widget, const QColor& color);
    static void putResetBackground(QPalette& palette, const QWidget* widget);
    static void resetPaletteBase(QWidget* widget);

    // Events, layouts and styles.
    static void sendResizeEvents(QWidget* widget, bool recursive);
    static void sendCloseEvent(QObject* object);
    static void adjustLayoutSpacing(QLayout* layout, const QString& spacing);
    static void adjustLayoutMargin(QLayout* layout, const QString& spacing, int left, int top, int right, int bottom);
    static void setWidgetStyle(QWidget* widget, QStyle* style);
    // The widget style of a look-and-feel name, created on first request and
    // kept for the process (null, remembered too, for an unknown name).
    static QStyle* getLFStyle(const QString& name);

    // Pixmaps and sizes. Pixmaps are never enlarged; pad centres them on a
    // transparent canvas of the requested size.
    static QPixmap scalePixmapToHeight(const QPixmap& pixmap, int height, bool pad);
    static QPixmap scalePixmap(const QPixmap& pixmap, int width, int height, bool pad);
    static int getDefaultIconHeight(const QWidget* widget);

    // Focus and folders.
    static void updateFocusWidget(const QWidget* widget);
    static bool isWidgetInFolder(const QWidget* widget);

    // Hidden template buttons used to paint and measure check boxes.
    // State 0 unchecked, 2 checked (radio: any non-zero), else partial.
    static QCheckBox* getStaticCheckBox(int state, bool mouseOver);
    static QRadioButton* getStaticRadioButton(int state, bool mouseOver);
    static void initStaticCheckBoxes();
    static void initStaticRadioButtons();
    // A hidden line edit that measures the height of one-line fields;
    // callers set its font and read its size hint.
    static QLineEdit* getStaticLineEdit();

    // System helpers.
    static QString getLocalUserName();
    static QString normalizePath(const QString& path);
    static QString normalizeURL(const QString& url);
    // True when the text holds a run of non-blank characters followed by
    // "://", anywhere.
    static bool isUrl(const QString& text);
    static char* strcpy_s(char* destination, unsigned long size, const char* source);
    static char* strcat_s(char* destination, unsigned long size, const char* source);
    static bool isPrivate(const QHostAddress& address);
    static bool isApple();
    static bool isLinux();
    static bool isAtLeastVista();
    static bool isLinuxOrAtLeastVista();
    static bool isAppleOrAtLeastVista();
    static QString getFirstLine(const QString& text);
    static void recursiveRemove(const QString& path);
    static QString processErrorToTranslatedString(QProcess::ProcessError error);
    static QString socketErrorToTranslatedString(QAbstractSocket::SocketError error);
    static QString getFEID();
    static QString getFEID2();
    static QString computeAppId(const QString& application);
    static QString getMacAddress(const QString& localAddress);

    // Style values, alignment and docking.
    static bool isSAYesLike(const QString& value);
    static bool isSANoLike(const QString& value);
    static int parseSAPixels(const QString& value);
    // A name a runtime sends (application, window, container, form, splitter)
    // as one settings-key element: "/", "\" and "%" become %2F, %5C and %25,
    // an empty name %00, so that no name reaches or removes another group.
    static QString settingsKeyElement(const QString& name);
    static Qt::Alignment solmar2qtAlign(const QString& value);
    static Qt::Alignment stringToAlignment(const QString& text);
    static Qt::DockWidgetArea stringToDockArea(const QString& text);
    static QString dockAreaToString(Qt::DockWidgetArea area);
    // "linear|<from>|<to>" or "radial|<centre>|<radius>"; anything else
    // gives QGradient::NoGradient. The colours are the stops at 0 and 1.
    static QGradient createGradient(const QString& description, const QColor& first, const QColor& second);

    // Enumeration names through Qt's meta-object tables; null when not found.
    static QString getStringFromEnum(const char* enumName, int value, QObject* object);
    static QString getStringFromEnum(const char* enumName, int value, const QMetaObject* metaObject);
    static QString getStringFromPropEnum(const char* propertyName, int value, QObject* object);
    static const char* charsFromEnum(const char* enumName, int value, const QMetaObject* metaObject);

    // Trace texts.
    static QString debugModifiers(Qt::KeyboardModifiers modifiers);
    static QString debugKeyEvent(const QKeyEvent* event);
    static QString debugMouseEvent(const QMouseEvent* event);
    static QString debugFocusEvent(const QFocusEvent* event);
    static QString byteArrayToPrintableAndHexaString(const QByteArray& bytes);
};

#endif
