/*
 * Converts between two coordinate systems, locations within the text and points on the page, and
 * keeps the ruler's markers in step with the text view. refresh goes from the view to the ruler
 * and rebuilds the whole marker list; the three rulerDid callbacks go the other way, change the
 * view and then call refresh. No marker state is kept here, so the view stays the one source of
 * tab stops and indents.
 */
#include "CCTextRulerClient.h"

#include "TextContainer.h"

#include <algorithm>

namespace lw {

CCTextRulerClient::CCTextRulerClient(CCTextView *view)
    : m_view(view ? view : CCTextView::shared())
{
}

// With the frame's left edge at 100, a padding of 5 and a tab at 72, the result is 177.
double CCTextRulerClient::pageLocationOfTab(double tabLocation) const
{
    const TextContainer *container = m_view->textContainer();
    const double padding = container ? container->lineFragmentPadding() : 0.0;
    return m_view->frame().left() + padding + tabLocation;
}

double CCTextRulerClient::tabLocationOfPage(double pageLocation) const
{
    // A marker left of the text is held at 0: with the text starting at 105, page location 90
    // gives 0 and 177 gives 72.
    return std::max(0.0, pageLocation - pageLocationOfTab(0.0));
}

double CCTextRulerClient::pageLocationOfRightEdge() const
{
    const TextContainer *container = m_view->textContainer();
    const double padding = container ? container->lineFragmentPadding() : 0.0;
    return m_view->frame().right() - padding;
}

namespace {

// refresh stores these tags in the indent markers, and rulerDidMoveMarker compares them to learn
// which indent was dragged.
const QString kFirstLineHeadTag = QStringLiteral("NSFirstLineHeadIndentRulerMarkerTag");
const QString kHeadTag = QStringLiteral("NSHeadIndentRulerMarkerTag");
const QString kTailTag = QStringLiteral("NSTailIndentRulerMarkerTag");

} // namespace

CCTextView::TabStop CCTextRulerClient::tabOf(const CCRulerView::Marker &marker) const
{
    CCTextView::TabStop tab;
    tab.location = tabLocationOfPage(marker.location);
    // A represented value that is no number reads as 0, and others are forced into the range 0 to
    // 3.
    tab.type = std::clamp(marker.represented.toInt(), 0, 3);
    return tab;
}

void CCTextRulerClient::refresh(CCRulerView *ruler)
{
    if (!ruler) {
        return;
    }
    if (!m_view->textContainer()) {
        // Another client may have taken the ruler meanwhile, and it must not be thrown out.
        if (ruler->client() == this) {
            ruler->setClient(nullptr);
        }
        return;
    }
    ruler->setClient(this);
    QList<CCRulerView::Marker> markers;
    for (const CCTextView::TabStop &tab : m_view->rulerTabStops()) {
        CCRulerView::Marker marker;
        marker.location = pageLocationOfTab(tab.location);
        marker.kind = CCRulerView::TabMarker;
        marker.represented = tab.type;
        marker.movable = true;
        marker.removable = true;
        markers.append(marker);
    }
    // The indents come after the tab stops, so that a stop at the text's edge stays reachable.
    const CCTextView::Indents indents = m_view->rulerIndents();
    // A positive tail counts from the left edge of the text, zero or less from the right: with the
    // right edge at 500, a tail of -20 lies at 480.
    const double tail = indents.tail > 0.0 ? pageLocationOfTab(indents.tail)
                                           : pageLocationOfRightEdge() + indents.tail;
    const std::pair<QString, double> indentMarkers[] = {
        {kFirstLineHeadTag, pageLocationOfTab(indents.firstLineHead)},
        {kHeadTag, pageLocationOfTab(indents.head)},
        {kTailTag, tail}};
    for (const auto &[tag, location] : indentMarkers) {
        CCRulerView::Marker marker;
        marker.location = location;
        marker.kind = CCRulerView::IndentMarker;
        marker.represented = tag;
        marker.movable = true;
        markers.append(marker);
    }
    ruler->setMarkers(markers);
}

void CCTextRulerClient::rulerDidAddMarker(CCRulerView *ruler, const CCRulerView::Marker &marker)
{
    m_view->addTabStop(tabOf(marker));
    // Rereading the view shows what it really stored, for instance a location held at 0.
    refresh(ruler);
}

void CCTextRulerClient::rulerDidRemoveMarker(CCRulerView *ruler,
                                             const CCRulerView::Marker &marker)
{
    m_view->removeTabStop(tabOf(marker));
    refresh(ruler);
}

void CCTextRulerClient::rulerDidMoveMarker(CCRulerView *ruler, const CCRulerView::Marker &from,
                                           const CCRulerView::Marker &to)
{
    if (from.kind == CCRulerView::IndentMarker) {
        const QString tag = from.represented.toString();
        if (tag == kTailTag) {
            m_view->setIndent(CCTextView::Indent::Tail, to.location - pageLocationOfRightEdge());
        } else {
            m_view->setIndent(tag == kHeadTag ? CCTextView::Indent::Head
                                              : CCTextView::Indent::FirstLineHead,
                              tabLocationOfPage(to.location));
        }
    } else {
        // The old location and type identify the stop to move, so `from` goes through the same
        // conversion as `to`.
        m_view->moveTabStop(tabOf(from), tabLocationOfPage(to.location));
    }
    refresh(ruler);
}

} // namespace lw
