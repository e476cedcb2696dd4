#pragma once
// Typesetter: the step of the layout that turns the space a line needs into its line fragment,
// in the role of the platform's typesetter. The layout manager measures a line, then asks the
// typesetter for the rectangle it gets: the typesetter adds the paragraph and line spacing to
// the line's height and asks the current container (which may narrow or move the line).
// Subclasses change that step (CCATSTypesetter). Stateless; rectangles are in the container's
// coordinates, lengths in points.

#include <QRectF>

namespace lw {

class TextContainer;

class Typesetter
{
public:
    virtual ~Typesetter();

    // `proposed`: x, y and width where the line may go and, as its height, the height of the
    // line's glyphs. Answers the line fragment (glyph height plus spacing before, line spacing
    // and spacing after; empty when the container has no room), the used part of it (without
    // the paragraph spacing; the layout manager narrows it to the glyphs later) and the rest of
    // the sweep beside it. Any out-pointer may be null.
    virtual void getLineFragmentRect(const TextContainer &container, QRectF *lineFragmentRect,
                                     QRectF *usedRect, QRectF *remainingRect,
                                     qsizetype startingGlyph, const QRectF &proposed,
                                     double lineSpacing, double paragraphSpacingBefore,
                                     double paragraphSpacingAfter) const;
};

} // namespace lw
