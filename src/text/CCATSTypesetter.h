#pragma once
// CCATSTypesetter: the typesetter of rich-text blocks. The space after a paragraph makes the
// last line's fragment taller, and around wrapped objects a taller fragment can meet an object
// further down and so come out narrower; this typesetter gives such a line the width it has
// without the space after, keeping the taller height. Stateless.

#include "Typesetter.h"

namespace lw {

class CCATSTypesetter : public Typesetter
{
public:
    void getLineFragmentRect(const TextContainer &container, QRectF *lineFragmentRect,
                             QRectF *usedRect, QRectF *remainingRect, qsizetype startingGlyph,
                             const QRectF &proposed, double lineSpacing,
                             double paragraphSpacingBefore,
                             double paragraphSpacingAfter) const override;
};

} // namespace lw
