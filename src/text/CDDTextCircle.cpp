// CDDText's drawing of circular text; the layout and glyph placement live in CircleText.

#include "CCLayoutManager.h"
#include "CCircleTextContainer.h"
#include "CDDDrawer.h"
#include "CDDText.h"
#include "CircleText.h"
#include "GlyphOutlinePainter.h"
#include "TextStorage.h"

#include <QPainter>
#include <QtMath>

namespace lw {

void CDDText::drawCircleText(double x, double y, double width, double height, bool,
                             bool fillBackground, const CDDColor *backColor, textAlignment, bool,
                             const CDDDrawer *drawer, double rotation, double startAngle,
                             bool direction, bool guideOnly, textAlignment alignment,
                             std::vector<FTAGlyphLocation> *locations) const
{
    QPainter *painter = drawer ? drawer->painter() : nullptr;
    const QPointF centre(x + width / 2.0, y + height / 2.0);
    if (painter && fillBackground && backColor && !backColor->isEmpty()) {
        painter->save();
        if (rotation != 0.0) {
            painter->translate(centre);
            painter->rotate(qRadiansToDegrees(rotation));
            painter->translate(-centre);
        }
        painter->setPen(Qt::NoPen);
        painter->setBrush(backColor->getData());
        painter->drawEllipse(QRectF(x, y, width, height));
        painter->restore();
    }
    auto *container = dynamic_cast<CCircleTextContainer *>(mMainContainer.get());
    if (!container) {
        // Only a text made with the circular flag can be bent along an ellipse.
        if (locations) {
            locations->clear();
        }
        return;
    }
    const double rx = width / 2.0;
    const double ry = height / 2.0;
    const GlyphOutlinePainter outlines(painter, drawer && drawer->mbGlyphOutlines);
    CircleText::doDrawCircleText(outlines.painter(), m_bIsEditing, mLayoutManager.get(), container,
                                 rx, ry, rotation, centre, 0.0, startAngle, direction, guideOnly,
                                 alignment, locations);
    if (m_bIsEditing && painter) {
        mLayoutManager->ensureLayout();
        const double inset = direction ? 1.0 : -1.0;
        CircleText::drawOval(painter, CDDDrawer::knobColor(), rotation, centre.x(), centre.y(),
                             rx + inset, ry + inset);
    }
}

} // namespace lw
