/*
 * Stands in for an image node and keeps what it is given instead of showing it. Each picture
 * setter appends one delivery, so the list holds them in order of arrival, placeholders included.
 * The attribute methods answer as for a node without attributes. Tests read the list directly, or
 * ask for the last real picture and for whether a request is still open.
 */
#ifndef ZEL_TEST_PICTURENODE_H
#define ZEL_TEST_PICTURENODE_H

#include "view/tree/node.h"

#include <QByteArray>
#include <QList>
#include <QPixmap>
#include <QString>

// A node that records the pictures the image service hands it.
class PictureNode : public Node {
public:
    // The kind tells which payload field is filled: pixmap for "pixmap", bytes for "svg" and
    // "movie", file for "svgfile". The others stay empty, and type stays -1 in a default-made
    // delivery.
    struct Delivery {
        QString kind; // "pixmap", "svg", "svgfile", "movie"
        QString name;
        bool background = false;
        int type = -1;
        QPixmap pixmap;
        QByteArray bytes;
        QString file;

        // Goes by the size alone, so a test picture that must be told apart from it can't be 12 by
        // 10 pixels.
        bool isDotDotDot() const { return kind == QLatin1String("pixmap") && pixmap.size() == QSize(12, 10); }
    };

    PictureNode(View* view, Shared<Node> const& parent, int id) : Node(view, parent, id, "Image") {}

    QString getAttribute(char const*) const override { return QString(); }
    void setAttributeIntern(char const*, QString const&) override {}
    bool containsAttribute(char const*) const override { return false; }
    char const* const* getAttributeNames() const override
    {
        // The name list ends with a null pointer, so an empty list is that terminator and not a
        // null list.
        static char const* const none[] = {nullptr};
        return none;
    }
    char const* getAttributeName(int) const override { return nullptr; }
    int getAttributesCount() const override { return 0; }
    bool checkChildClassName(char const*) const override { return false; }

    void setPixmap(QPixmap const& pixmap, QString const& name, bool background, pixmapType type) override
    {
        deliveries << Delivery{QStringLiteral("pixmap"), name, background, int(type), pixmap, QByteArray(), QString()};
    }
    void setSVG(QByteArray const& data, QString const& name, bool background, pixmapType type) override
    {
        deliveries << Delivery{QStringLiteral("svg"), name, background, int(type), QPixmap(), data, QString()};
    }
    void setSVGByFile(QString const& file, QString const& name, bool background, pixmapType type) override
    {
        deliveries << Delivery{QStringLiteral("svgfile"), name, background, int(type), QPixmap(), QByteArray(), file};
    }
    void setMovie(QByteArray const& data, QString const& name, bool background, pixmapType type) override
    {
        deliveries << Delivery{QStringLiteral("movie"), name, background, int(type), QPixmap(), data, QString()};
    }

    // The last delivery that is not a placeholder; kind empty when none.
    Delivery final() const
    {
        // Searches from the newest back: after a placeholder, a picture and another placeholder,
        // the picture in the middle is returned.
        for (int i = deliveries.size() - 1; i >= 0; --i)
            if (deliveries.at(i).type != PlaceholderPixmap)
                return deliveries.at(i);
        return Delivery();
    }
    // Reads the request flag kept in the node's base, independent of the deliveries recorded here.
    bool waiting() const { return flags().pixmapRequested; }

    QList<Delivery> deliveries;
};

#endif
