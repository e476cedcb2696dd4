#pragma once
// CCTextRulerClient: the ruler's client while a linked text frame is edited: shows the tab
// stops and the three indents (first line, other lines, tail) of the edited paragraph as
// markers of the horizontal ruler and turns the ruler's clicks, drags and menu choices into
// tab-stop and indent changes of the rich text view. Tab locations and head indents are
// measured from the left edge of the frame's text (where a line's text starts), the tail
// indent from its right edge; marker locations are page points. The view is not owned (CCTextView::shared by default). Main
// thread only.

#include "CCRulerView.h"
#include "CCTextView.h"

namespace lw {

class CCTextRulerClient : public CCRulerView::Client
{
public:
    explicit CCTextRulerClient(CCTextView *view = nullptr);

    CCTextView *textView() const { return m_view; }
    // Where a tab location lies on the page and back, for the current frame.
    double pageLocationOfTab(double tabLocation) const;
    double tabLocationOfPage(double pageLocation) const;
    // The right edge of the frame's text on the page (where a tail indent of 0 lies).
    double pageLocationOfRightEdge() const;
    // Puts the edited paragraph's tab stops on the ruler and becomes its client; without a
    // text being edited the ruler gets its markers and presses back.
    void refresh(CCRulerView *ruler);

    void rulerDidAddMarker(CCRulerView *ruler, const CCRulerView::Marker &marker) override;
    void rulerDidRemoveMarker(CCRulerView *ruler, const CCRulerView::Marker &marker) override;
    void rulerDidMoveMarker(CCRulerView *ruler, const CCRulerView::Marker &from,
                            const CCRulerView::Marker &to) override;

private:
    CCTextView::TabStop tabOf(const CCRulerView::Marker &marker) const;

    CCTextView *m_view;
};

} // namespace lw
