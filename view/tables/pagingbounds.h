#ifndef ZEL_PAGINGBOUNDS_H
#define ZEL_PAGINGBOUNDS_H

#include <QString>

class View;

// The bounds a table's, a screen array's or a scroll area's paging values are
// held to: "offset" and "size" in [0, 2,000,000,000],
// "currentRow" in [-1, 2,000,000,000], "pageSize" and "bufferSize" in
// [0, 10,000]. A hostile value must neither overflow the row arithmetic nor
// make the client build or scan millions of widgets. A text that is no
// number reads as 0, as the schema reads it. One object per node: it logs
// the first out-of-range value of each attribute once.
class PagingBounds {
public:
    // The value to use for the attribute: the received one when it is in
    // range (or the attribute is not a paging one), else the clamped one,
    // logged as "<kind> <id>: ..." the first time.
    QString clamp(char const* name, QString const& value, char const* kind, int id, View* view);

private:
    unsigned m_logged = 0;
};

#endif
