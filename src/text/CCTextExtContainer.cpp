/*
 * Ties a container's joining of a layout manager to its block's hold on the text.
 */
#include "CCTextExtContainer.h"

#include "CDDTextBlock.h"
#include "CDDTextBlockStorage.h"

namespace lw {

CCTextExtContainer::CCTextExtContainer(QSizeF size) : CCTextWrapContainer(size) {}

void CCTextExtContainer::setLayoutManager(CCLayoutManager *manager)
{
    CCTextWrapContainer::setLayoutManager(manager);
    // On detaching (null manager) the block is told nothing, so this call leaves its storage as it
    // was.
    if (!m_block || !manager) {
        return;
    }
    if (std::shared_ptr<CDDTextBlockStorage> chain = CDDTextBlockStorage::of(manager)) {
        m_block->setTextStorageForOwning(std::move(chain));
    }
}

} // namespace lw
