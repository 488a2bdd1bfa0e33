#ifndef ZEL_VIEW_CELLCOLORS_H
#define ZEL_VIEW_CELLCOLORS_H

#include "view/widget/wcolor.h"

#include <QPalette>

// The colours a table, or a screen array shown as one, last gave its cells:
// text, background and the style's selection colours. Its palette is built
// again only when one of them changed.
struct CellColors {
    WColor text;
    WColor background;
    WColor highlight;
    WColor highlightText;

    bool operator==(CellColors const& other) const
    {
        return text == other.text && background == other.background && highlight == other.highlight
               && highlightText == other.highlightText;
    }
    bool hasSelection() const { return highlight.isValid() || highlightText.isValid(); }
    // The selection colours the style names, in every colour group.
    void applySelection(QPalette& palette) const
    {
        if (highlight.isValid())
            palette.setColor(QPalette::All, QPalette::Highlight, highlight);
        if (highlightText.isValid())
            palette.setColor(QPalette::All, QPalette::HighlightedText, highlightText);
    }
};

#endif
