#ifndef QTSVGHANDLER_H
#define QTSVGHANDLER_H

#include "quirelle_global.h"

#include <QColor>
#include <QHash>
#include <QPainterPath>
#include <QStack>
#include <QString>
#include <QStringList>
#include <QXmlDefaultHandler>

class QtSvgNode;
class QtSvgTinyDocument;
class QtSvgRenderer;
class QtSvgStyleProperty;
class QtSvgStyleSelector;
class RWAbstractFontProvider;

// The SAX handler that builds the node tree of one document. One handler
// serves one parse.
class QUIRELLE_EXPORT QtSvgHandler : public QXmlDefaultHandler {
public:
    enum LengthType { PERCENT, PX, PC, PT, MM, CM, IN };
    enum CurrentNode { UnknownElement, NodeElement, NodelessElement };

    // The number at the very start of the text (no white space skipped);
    // 0 when the text does not start with one. Independent of the locale.
    static qreal toDouble(const QString& str);
    // Appends SVG path data to path. False when an unknown command letter
    // carries numbers; what was appended before it stays.
    static bool parsePathDataFast(const QString& data, QPainterPath& path);

    explicit QtSvgHandler(QtSvgRenderer* renderer = nullptr);
    ~QtSvgHandler() override;

    void setFontProvider(RWAbstractFontProvider* provider);
    void setLocalFilesAllowed(bool allowed);
    bool localFilesAllowed() const;

    QtSvgTinyDocument* document() const;
    LengthType defaultCoordinateSystem() const;
    void setDefaultCoordinateSystem(LengthType type);
    void pushColor(const QColor& color);
    QColor currentColor() const;
    void setInStyle(bool b);
    bool inStyle() const;
    QtSvgStyleSelector* selector() const;
    void setAnimPeriod(int begin, int end);
    int animationDuration() const;

    bool startElement(const QString& namespaceURI, const QString& localName,
                      const QString& qName, const QXmlAttributes& attributes) override;
    bool endElement(const QString& namespaceURI, const QString& localName,
                    const QString& qName) override;
    bool characters(const QString& str) override;
    bool processingInstruction(const QString& target, const QString& data) override;
    QString errorString() const override;
    bool fatalError(const QXmlParseException& exception) override;

private:
    Q_DISABLE_COPY(QtSvgHandler)
};

#endif
