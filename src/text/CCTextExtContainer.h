#pragma once
// CCTextExtContainer: the text container of a rich-text block, and so of one linked text frame:
// a wrapping container (its lines flow around the objects its wrap source names, rounded
// outwards to whole points) that also knows its owner (a back pointer to the frame), the block
// that owns it, and its position among its layout manager's containers, which the layout
// manager renumbers whenever the chain changes. Main thread only.

#include "CCTextWrapContainer.h"

namespace lw {

class CCTextExtContainerOwner;
class CDDTextBlock;

class CCTextExtContainer : public CCTextWrapContainer
{
public:
    explicit CCTextExtContainer(QSizeF size = QSizeF(0.0, 0.0));

    int index() const { return m_index; }
    void setIndex(int index) override { m_index = index; }

    CCTextExtContainerOwner *owner() const { return m_owner; }
    void setOwner(CCTextExtContainerOwner *owner) { m_owner = owner; }
    // The block that owns the container (a back pointer, set by the block).
    CDDTextBlock *textBlock() const { return m_block; }
    void setTextBlock(CDDTextBlock *block) { m_block = block; }

    // Then hands the manager's text to the container's block, which keeps it alive.
    void setLayoutManager(CCLayoutManager *manager) override;

private:
    CCTextExtContainerOwner *m_owner = nullptr;
    CDDTextBlock *m_block = nullptr;
    int m_index = 0;
};

} // namespace lw
