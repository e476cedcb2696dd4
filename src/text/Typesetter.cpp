#include "Typesetter.h"

#include "TextContainer.h"

namespace lw {

Typesetter::~Typesetter() = default;

void Typesetter::getLineFragmentRect(const TextContainer &container, QRectF *lineFragmentRect,
                                     QRectF *usedRect, QRectF *remainingRect, qsizetype,
                                     const QRectF &proposed, double lineSpacing,
                                     double paragraphSpacingBefore,
                                     double paragraphSpacingAfter) const
{
    const double height =
        proposed.height() + paragraphSpacingBefore + lineSpacing + paragraphSpacingAfter;
    QRectF remaining;
    const QRectF rect =
        container.lineFragmentRect(QRectF(proposed.x(), proposed.y(), proposed.width(), height),
                                   TextContainer::SweepRight, TextContainer::MoveDown, &remaining);
    if (lineFragmentRect) {
        *lineFragmentRect = rect;
    }
    if (usedRect) {
        *usedRect = rect.isNull() ? QRectF()
                                  : QRectF(rect.x(), rect.y() + paragraphSpacingBefore,
                                           rect.width(), proposed.height() + lineSpacing);
    }
    if (remainingRect) {
        *remainingRect = remaining;
    }
}

} // namespace lw
