/*
 * Computes the snap positions and postal guide areas for the side on show, from its current size
 * and the document's type. Nothing is cached, so a change of side or size takes effect at the next
 * call. The two "To" arrays share snapTargets(), which is gated by the size group, whereas the min
 * and max limits are plain edge arithmetic without that gate. Drawing passes the rectangles of
 * postalGuideAreas() on unchanged.
 */
#include "CFTAView.h"

#include "CCEnvironment.h"
#include "CDDDrawer.h"
#include "CFTCoreDoc.h"
#include "FTDocumentTypes.h"
#include "SizeGroups.h"

namespace lw {

namespace {

// Snap lines lie this far inside the edges; the size groups from here on are big enough.
constexpr double kEdgeInset = 9.0;
constexpr int kFirstSnappingSizeGroup = 7;

// QRectF keeps its values as qreal, so the rounding to single precision has to be forced by this
// round trip.
double toFloat(double value)
{
    return static_cast<double>(static_cast<float>(value));
}

} // namespace

CFTAView::CFTAView(CFTCoreViewHost *host) : CFTCoreView(host) {}

CFTAView::~CFTAView() = default;

int CFTAView::sizeGroup() const
{
    const CFTCoreDoc *doc = ftDocument();
    if (!doc) {
        // Group 0 lies below kFirstSnappingSizeGroup, so a view without a document offers no snap
        // targets.
        return 0;
    }
    return getSizeGroupType(static_cast<float>(getDocumentSizeX()),
                            static_cast<float>(getDocumentSizeY()), doc->getDocumentType());
}

QList<float> CFTAView::snapTargets(bool xAxis) const
{
    if (sizeGroup() < kFirstSnappingSizeGroup) {
        return {};
    }
    const double extent = xAxis ? getDocumentSizeX() : getDocumentSizeY();
    // The two edge lines come first: an extent of 612 gives 9 and 603, and the fold lines of the
    // same axis follow.
    QList<float> values = {static_cast<float>(kEdgeInset),
                           static_cast<float>(extent - kEdgeInset)};
    const std::vector<float> folds = foldLinePositions(xAxis);
    values.append(QList<float>(folds.begin(), folds.end()));
    return values;
}

QList<float> CFTAView::getXSnapArrayFrom() const
{
    // The application view adds no snap lines of its own on the "From" side.
    return {};
}

QList<float> CFTAView::getYSnapArrayFrom() const
{
    return {};
}

QList<float> CFTAView::getXSnapArrayTo() const
{
    return snapTargets(true);
}

QList<float> CFTAView::getYSnapArrayTo() const
{
    return snapTargets(false);
}

float CFTAView::getMinSnapXFrom() const
{
    return 0.0f;
}

float CFTAView::getMaxSnapXFrom() const
{
    return static_cast<float>(getDocumentSizeX() - kEdgeInset);
}

float CFTAView::getMinSnapYFrom() const
{
    return 0.0f;
}

float CFTAView::getMaxSnapYFrom() const
{
    return static_cast<float>(getDocumentSizeY() - kEdgeInset);
}

float CFTAView::getMinSnapXTo() const
{
    return static_cast<float>(kEdgeInset);
}

float CFTAView::getMaxSnapXTo() const
{
    return static_cast<float>(getDocumentSizeX() - kEdgeInset);
}

float CFTAView::getMinSnapYTo() const
{
    return static_cast<float>(kEdgeInset);
}

float CFTAView::getMaxSnapYTo() const
{
    return static_cast<float>(getDocumentSizeY() - kEdgeInset);
}

// Horizontal envelopes and postcards get two areas; other documents, and mail pieces standing
// upright, get a single frame 9 points inside the edges. Without a document the result is empty.
std::vector<CFTAView::GuideArea> CFTAView::postalGuideAreas() const
{
    const CFTCoreDoc *doc = ftDocument();
    if (!doc) {
        return {};
    }
    const double w = getDocumentSizeX();
    const double h = getDocumentSizeY();
    const documentType type = doc->getDocumentType();
    const auto area = [](double x, double y, double width, double height, bool frame,
                         bool caption) {
        return GuideArea{QRectF(toFloat(x), toFloat(y), toFloat(width), toFloat(height)), frame,
                         caption};
    };
    const bool mailPiece = type == documentTypeEnvelope || type == documentTypePostcard;
    if (mailPiece && doc->IsHorizontal(currentSideIndex(), isMasterPageMode())) {
        std::vector<GuideArea> areas;
        areas.push_back(area(0.0, 0.0, w / 2.0, 0.33 * h, false, true));
        const double top = 0.33 * h;
        // The second area starts where the first ends and stops 45 points above the bottom edge.
        // With h = 297 it starts at 98.01 and is 297 - 143.01 = 153.99 high.
        const double height = h - (0.33 * h + 45.0);
        // Above 756 points the width is fixed at 702 and the area is set from the right: w = 800
        // gives x = 62 and a right edge of 764. Otherwise it fills the width less 36 points on
        // either side, so w = 684 gives 612.
        if (w > 756.0) {
            areas.push_back(area(w - 702.0 - 36.0, top, 702.0, height, true, true));
        } else {
            areas.push_back(area(36.0, top, w - 72.0, height, true, true));
        }
        return areas;
    }
    return {area(kEdgeInset, kEdgeInset, w - 2.0 * kEdgeInset, h - 2.0 * kEdgeInset, true, false)};
}

void CFTAView::DrawPostalGuidelines() const
{
    CDDDrawer *context = drawer();
    if (!m_bShowGuidelineAreas || !context) {
        return;
    }
    for (const GuideArea &a : postalGuideAreas()) {
        context->DrawGuidelineArea(a.rect.x(), a.rect.y(), a.rect.width(), a.rect.height(), a.frame,
                                   a.caption, false);
    }
}

QColor CFTAView::layoutGuidelineColor(bool locked) const
{
    return locked ? CCEnvironment::lockedLayoutGuidelineColor()
                  : CCEnvironment::unlockedLayoutGuidelineColor();
}

} // namespace lw
