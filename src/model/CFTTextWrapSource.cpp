/*
 * Collects the outlines that a text frame's lines must flow around. For one band of text it finds
 * the document that holds the frame, takes the objects drawn above the frame there, and keeps
 * those outlines whose wrap kind matches and which meet the band. The document comes from the
 * source's own resolver, else from the shared default one, else from a search of the registered
 * live documents, so documents must be announced on creation and destruction for that search to
 * work. Wrap layouts are dropped when the default resolver is replaced or a wrapping change is
 * notified.
 */
#include "CFTTextWrapSource.h"

#include "CCTextWrapContainer.h"
#include "CDDWrappingPath.h"
#include "CFTCoreDoc.h"
#include "FTHelpers.h"
#include "FTModelNotifications.h"
#include "NotificationCenter.h"

#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <mutex>
#include <optional>

namespace lw {

namespace {

CFTTextWrapSource::DocumentResolver &defaultResolver()
{
    static CFTTextWrapSource::DocumentResolver resolver;
    return resolver;
}

// An outline of kind wrapTextNone is rejected whatever the filter, even under wrapTextAny.
bool kindMatches(textWrap kind, textWrap filter)
{
    return kind != wrapTextNone && (filter == wrapTextAny || kind == filter);
}

// Where a side's list holds the object.
struct Place {
    int side = -1;
    bool background = false;
    bool master = false;
};

// Matches by pointer alone, so the object itself is not read. Normal sides are searched before
// master sides, and the first hit wins.
std::optional<Place> placeOf(const CFTCoreDoc &document, const CFTComponent *object)
{
    for (const bool master : {false, true}) {
        const int sides = int(document.getSidesCount(master));
        for (int side = 0; side < sides; ++side) {
            for (const bool background : {true, false}) {
                const CFTCoreDoc::ComponentList &list =
                    document.GetComponents(side, background, master);
                if (std::find(list.begin(), list.end(), object) != list.end()) {
                    return Place{side, background, master};
                }
            }
        }
    }
    return std::nullopt;
}

// The objects drawn above `owner` on the side that holds it; nothing when no side does.
std::vector<CFTComponent *> objectsAbove(const CFTCoreDoc &document, const CFTComponent *owner)
{
    const std::optional<Place> place = placeOf(document, owner);
    if (!place) {
        return {};
    }
    const CFTCoreDoc::ComponentList &list =
        document.GetComponents(place->side, place->background, place->master);
    // List order is drawing order: in [A, owner, B, C] the result starts as [B, C]. Stepping past
    // the found element is valid only because placeOf has just located the owner in this same
    // list.
    std::vector<CFTComponent *> above(std::find(list.begin(), list.end(), owner) + 1, list.end());
    if (place->background) {
        // The whole foreground lies above the background.
        const CFTCoreDoc::ComponentList &front =
            document.GetComponents(place->side, false, place->master);
        above.insert(above.end(), front.begin(), front.end());
    }
    return above;
}

void addMatching(std::vector<CDDWrappingPath *> &out, const std::vector<CDDWrappingPath *> &paths,
                 const QPainterPath &band, textWrap filter)
{
    for (CDDWrappingPath *path : paths) {
        if (!path || !kindMatches(path->getWrapType(), filter)) {
            continue;
        }
        const QPainterPath &outline = path->getPath().qpath();
        // A flat outline (a line) has no area to overlap: test its box, grown by a hair.
        const QRectF box = outline.boundingRect();
        const bool meets = box.width() > 0.0 && box.height() > 0.0
                               ? outline.intersects(band)
                               : band.intersects(box.adjusted(-1e-3, -1e-3, 1e-3, 1e-3));
        // The same outline can arrive both from its object and from the document's own query;
        // comparing pointers keeps it once.
        if (meets && std::find(out.begin(), out.end(), path) == out.end()) {
            out.push_back(path);
        }
    }
}

// Hold liveDocumentsMutex while using the returned reference.
std::vector<const CFTCoreDoc *> &liveDocuments()
{
    // Never destroyed: documents may outlive the statics of this file at exit.
    static auto *documents = new std::vector<const CFTCoreDoc *>;
    return *documents;
}

// Print workers make and drop document copies on their own threads.
std::mutex &liveDocumentsMutex()
{
    static auto *mutex = new std::mutex;
    return *mutex;
}

} // namespace

void CFTTextWrapSource::documentCreated(const CFTCoreDoc *document)
{
    if (document) {
        const std::lock_guard lock(liveDocumentsMutex());
        liveDocuments().push_back(document);
    }
}

void CFTTextWrapSource::documentDestroyed(const CFTCoreDoc *document)
{
    const std::lock_guard lock(liveDocumentsMutex());
    // Removes every entry equal to the pointer; one that was not registered changes nothing.
    std::erase(liveDocuments(), document);
}

const CFTCoreDoc *CFTTextWrapSource::documentHolding(const CFTComponent *object)
{
    if (!object) {
        return nullptr;
    }
    std::vector<const CFTCoreDoc *> documents;
    {
        const std::lock_guard lock(liveDocumentsMutex());
        documents = liveDocuments();
    }
    for (const CFTCoreDoc *document : documents) {
        if (placeOf(*document, object)) {
            return document;
        }
    }
    return nullptr;
}

CFTTextWrapSource::CFTTextWrapSource(const CFTComponent *owner, DocumentResolver resolver)
    : m_owner(owner), m_resolver(std::move(resolver))
{
    observeTextWrapChanges();
}

// The source's own resolver has the last word: if it returns null, the default is not tried.
// Nothing is cached, so a default set later also serves existing sources.
const CFTCoreDoc *CFTTextWrapSource::coreDoc() const
{
    if (!m_owner) {
        return nullptr;
    }
    if (m_resolver) {
        return m_resolver(m_owner);
    }
    const DocumentResolver &fallback = defaultResolver();
    return fallback ? fallback(m_owner) : documentHolding(m_owner);
}

void CFTTextWrapSource::setDefaultDocumentResolver(DocumentResolver resolver)
{
    defaultResolver() = std::move(resolver);
    // Existing layouts may have been wrapped using the old resolver's document.
    CCTextWrapContainer::invalidateAllWrapLayouts();
}

std::vector<CDDWrappingPath *>
CFTTextWrapSource::GetIntersectPathForRect(const QRectF &rect, QPointF offset, QPointF centre,
                                           double angle, const TextContainer *,
                                           textWrap kind) const
{
    const CFTCoreDoc *document = coreDoc();
    if (!document) {
        return {};
    }
    return GetIntersectPathForRect(*document, m_owner, rect, offset, centre, angle, kind);
}

std::vector<CDDWrappingPath *>
CFTTextWrapSource::GetIntersectPathForRect(const CFTCoreDoc &document, const CFTComponent *owner,
                                           const QRectF &rect, QPointF offset, QPointF centre,
                                           double angle, textWrap kind)
{
    if (!owner) {
        return {};
    }
    const std::vector<CFTComponent *> above = objectsAbove(document, owner);
    if (above.empty()) {
        return {};
    }
    // The shift comes before the turn because the centre is compared with shifted corners. A 100
    // by 20 rect at (0, 0) with offset (50, 30) spans (50, 30) to (150, 50); a half turn about
    // (100, 40) swaps those two corners.
    const QRectF moved = rect.translated(offset);
    QPolygonF corners{moved.topLeft(), moved.topRight(), moved.bottomRight(), moved.bottomLeft()};
    if (angle != 0.0) {
        for (QPointF &p : corners) {
            double x = p.x();
            double y = p.y();
            rotatePoint(&x, &y, angle, centre.x(), centre.y());
            p = QPointF(x, y);
        }
    }
    QPainterPath band;
    band.addPolygon(corners);
    // addPolygon leaves the outline open after the fourth corner, so this adds the last edge.
    band.closeSubpath();

    std::vector<CDDWrappingPath *> found;
    for (CFTComponent *object : above) {
        if (object && object != owner) {
            addMatching(found, object->GetPathForTextWrap(), band, kind);
        }
    }
    // The query gets only the upright bounding box, which is larger than a turned band, so
    // addMatching tests its results against the band itself.
    addMatching(found, document.GetPathsForTextWrap(nullptr, band.boundingRect(), false, kind),
                band, kind);
    return found;
}

void CFTTextWrapSource::observeTextWrapChanges()
{
    // One observer serves all sources, however many are constructed. Its callback captures
    // nothing, so it does not depend on the source that installed it.
    static bool installed = false;
    if (installed) {
        return;
    }
    installed = true;
    NotificationCenter::shared().addObserver(kFTMaybeChangeTextWrapping, nullptr,
                                             [](const Notification &) {
                                                 CCTextWrapContainer::invalidateAllWrapLayouts();
                                             });
}

} // namespace lw
