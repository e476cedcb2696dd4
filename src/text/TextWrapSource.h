#pragma once
// TextWrapSource: where a wrapping text container learns which outlines its text must flow
// around. The text engine does not know the document model; the model implements this for a
// text frame (CFTTextWrapSource: the objects above the frame on its page, found through the
// frame's core document) and the frame hands it to its container
// (CCTextWrapContainer::setWrapSource). Main thread only.

#include "FTTextWrap.h"

#include <QPointF>
#include <QRectF>

#include <vector>

namespace lw {

class CDDWrappingPath;
class TextContainer;

class TextWrapSource
{
public:
    virtual ~TextWrapSource() = default;

    // The wrapping paths that meet the band `rect` moved by `offset` and turned by `angle`
    // (radians, the sense of rotatePoint) about `centre`, all in page coordinates: those of the
    // objects the text of `container` must avoid, of kind `kind` (wrapTextAny: every kind),
    // never of kind wrapTextNone. Empty when the text lies in no document. The pointers belong
    // to the objects and stay valid until an object changes.
    virtual std::vector<CDDWrappingPath *>
    GetIntersectPathForRect(const QRectF &rect, QPointF offset, QPointF centre, double angle,
                            const TextContainer *container, textWrap kind) const = 0;
};

} // namespace lw
