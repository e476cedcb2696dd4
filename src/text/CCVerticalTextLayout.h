#pragma once
// CCVerticalTextLayout: vertical text. Glyphs stand upright one below the other, each taking
// the height of its font's line; columns run from the frame's right edge leftwards, each as wide
// as the line spacing of its largest font. A paragraph end starts a new column; a column that is
// full continues in the next one. Text after the last column that fits the frame is not laid
// out: then not all text is visible and the owner shows its "does not fit" mark
// (isNeedDrawSpecialDot).
//
// Use: setText when the text changes (the rich-text block's invalidateVTextLayout), then draw
// into the frame rectangle; draw lays the text out for the frame's size (kept until the text or
// the size changes) and sets the flag. Glyphs are drawn in their attributes' formats as the
// text engine draws them (TextFormats::charFormat: a positive stroke width draws the outline),
// in opaque black without a foreground colour.
// Lengths are points in the painter's coordinates (y downwards). Main thread only.

#include "AttributedString.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <vector>

class QPainter;

namespace lw {

class CCVerticalTextLayout
{
public:
    struct Glyph {
        qsizetype index = 0; // the character's position in the text
        int length = 1;      // its UTF-16 code units (2 for a surrogate pair)
        int column = 0;      // 0 is the rightmost column
        QRectF box;          // its cell, frame coordinates (origin at the frame's top left)
        QPointF baseline;    // where its baseline starts, frame coordinates
    };

    CCVerticalTextLayout() = default;
    explicit CCVerticalTextLayout(const AttributedString &text) { setText(text); }

    const AttributedString &text() const { return m_text; }
    // A new text; the layout is made again at the next layout or draw.
    void setText(const AttributedString &text);

    // Lays the text out for a frame of the size (nothing when it is laid out for that size).
    void layout(QSizeF size);
    const std::vector<Glyph> &glyphs() const { return m_glyphs; }
    // The rectangles of the columns, right to left, frame coordinates.
    const std::vector<QRectF> &columns() const { return m_columns; }
    // The characters that were laid out (from 0).
    AttributedString::Range visibleRange() const { return {0, m_visibleLength}; }
    bool allTextFits() const { return m_visibleLength >= m_text.length(); }

    // Lays out for the frame's size, draws with the frame's top left at its origin, and sets
    // isNeedDrawSpecialDot when not all the text is visible (clears it otherwise). No painter:
    // nothing is drawn, the flag is still set.
    void draw(QPainter *painter, const QRectF &frame);
    // Whether the last draw did not show the whole text.
    bool isNeedDrawSpecialDot() const { return m_needDrawSpecialDot; }

private:
    AttributedString m_text;
    QSizeF m_laidOutSize{-1.0, -1.0};
    std::vector<Glyph> m_glyphs;
    std::vector<QRectF> m_columns;
    qsizetype m_visibleLength = 0;
    bool m_needDrawSpecialDot = false;
};

} // namespace lw
