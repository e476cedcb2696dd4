#pragma once
// CCTextWrapContainer: a text container whose lines flow around other objects of the page. It
// keeps where its frame lies on the page (the origin of its top left corner and the frame's
// rotation about the container's centre) and asks its TextWrapSource, for every line, which
// wrapping outlines (CDDWrappingPath) meet the line:
// - wrapTextRight outlines push the line's start right, wrapTextLeft outlines pull its end left,
//   wrapTextAboveBelow outlines that reach into the line move it below them;
// - wrapTextInward outlines take, for each line, the side of the frame with more room (the
//   right side when they straddle the frame's left edge, the left side when they straddle its
//   right edge, left on a tie) and answer wrapTextInward again afterwards;
// - a line that has no room is moved down by its own height, band after band, and the zero
//   rectangle ends the container (the text continues in the next container of the chain).
// Line fragments reach from the proposed x to the container's right side (the proposed width is
// not used) and are rounded outwards to whole points; without a source, or with no outline in
// the way, a line is the full width. Lines of a turned frame are computed in the frame's own
// direction.
//
// The container of linked rich-text frames (CCTextExtContainer) derives from this one and adds
// its owner and index; a frame sets the origin and angle when it moves or turns, and the source
// once. Lengths are points, angles radians. Main thread only.

#include "TextContainer.h"

#include <memory>

namespace lw {

class TextWrapSource;

class CCTextWrapContainer : public TextContainer
{
public:
    // All zero: the frame sizes and places it.
    explicit CCTextWrapContainer(QSizeF size = QSizeF(0.0, 0.0));
    ~CCTextWrapContainer() override;

    // The frame's rotation about the container's centre (radians).
    double getAngle() const { return mdAngle; }
    void setAngle(double angle);
    // The container's top left corner on the page.
    double getOriginX() const { return mdOriginX; }
    void setOriginX(double x);
    double getOriginY() const { return mdOriginY; }
    void setOriginY(double y);
    // The size from the rectangle's size, then the origin from its top left corner.
    void setBounds(const QRectF &bounds);
    // (origin x, origin y, width, height).
    QRectF bounds() const;

    const std::shared_ptr<TextWrapSource> &wrapSource() const { return m_source; }
    // Null: lines are never wrapped.
    void setWrapSource(std::shared_ptr<TextWrapSource> source);

    // The wrap-aware line fragment described above; `remaining` is always the zero rectangle.
    QRectF lineFragmentRect(const QRectF &proposed, SweepDirection sweep,
                            MovementDirection movement, QRectF *remaining) const override;
    bool isSimpleRectangularTextContainer() const override { return false; }

    // Marks this container's layout stale (an object it flows around changed).
    void wrapChanged();
    // Marks the layout of every wrapping container stale: the reaction to
    // "FTMaybeChangeTextWrapping" (objects moved, turned, resized, or changed their wrap).
    static void invalidateAllWrapLayouts();

private:
    double mdOriginX = 0.0;
    double mdOriginY = 0.0;
    double mdAngle = 0.0;
    std::shared_ptr<TextWrapSource> m_source;
};

} // namespace lw
