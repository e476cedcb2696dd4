#include "CCTextRulerClient.h"

#include "TextContainer.h"

#include <algorithm>

namespace lw {

CCTextRulerClient::CCTextRulerClient(CCTextView *view)
    : m_view(view ? view : CCTextView::shared())
{
}

double CCTextRulerClient::pageLocationOfTab(double tabLocation) const
{
    const TextContainer *container = m_view->textContainer();
    const double padding = container ? container->lineFragmentPadding() : 0.0;
    return m_view->frame().left() + padding + tabLocation;
}

double CCTextRulerClient::tabLocationOfPage(double pageLocation) const
{
    return std::max(0.0, pageLocation - pageLocationOfTab(0.0));
}

CCTextView::TabStop CCTextRulerClient::tabOf(const CCRulerView::Marker &marker) const
{
    CCTextView::TabStop tab;
    tab.location = tabLocationOfPage(marker.location);
    tab.type = std::clamp(marker.represented.toInt(), 0, 3);
    return tab;
}

void CCTextRulerClient::refresh(CCRulerView *ruler)
{
    if (!ruler) {
        return;
    }
    if (!m_view->textContainer()) {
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
    ruler->setMarkers(markers);
}

void CCTextRulerClient::rulerDidAddMarker(CCRulerView *ruler, const CCRulerView::Marker &marker)
{
    m_view->addTabStop(tabOf(marker));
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
    m_view->moveTabStop(tabOf(from), tabLocationOfPage(to.location));
    refresh(ruler);
}

} // namespace lw
