#include "CCATSTypesetter.h"

namespace lw {

void CCATSTypesetter::getLineFragmentRect(const TextContainer &container, QRectF *lineFragmentRect,
                                          QRectF *usedRect, QRectF *remainingRect,
                                          qsizetype startingGlyph, const QRectF &proposed,
                                          double lineSpacing, double paragraphSpacingBefore,
                                          double paragraphSpacingAfter) const
{
    Typesetter::getLineFragmentRect(container, lineFragmentRect, usedRect, remainingRect,
                                    startingGlyph, proposed, lineSpacing, paragraphSpacingBefore,
                                    paragraphSpacingAfter);
    if (!lineFragmentRect || !usedRect || !(paragraphSpacingAfter > 0.0) ||
        lineFragmentRect->isNull()) {
        return;
    }
    QRectF scratchFragment;
    QRectF scratchUsed;
    QRectF scratchRemaining;
    Typesetter::getLineFragmentRect(container, &scratchFragment, &scratchUsed, &scratchRemaining,
                                    startingGlyph, proposed, lineSpacing, paragraphSpacingBefore,
                                    0.0);
    lineFragmentRect->setWidth(scratchFragment.width());
    usedRect->setWidth(scratchFragment.width());
}

} // namespace lw
