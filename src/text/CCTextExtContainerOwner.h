#pragma once
// CCTextExtContainerOwner: what the container of a rich-text block needs of the object that
// owns it (the linked text frame of the document model): its frame on the page and its editing. The container
// holds a back pointer, never ownership.

#include <QRectF>

namespace lw {

class CCTextExtContainerOwner
{
public:
    virtual ~CCTextExtContainerOwner() = default;
    // The owner's unturned frame on the page (points).
    virtual QRectF textExtFrame() const = 0;
    // Whether the owner is being edited in place, and starting that (the text view calls it
    // when the caret moves into the owner's part of the text).
    virtual bool isEditingTextExt() const { return true; }
    virtual void startEditingTextExt() {}
};

} // namespace lw
