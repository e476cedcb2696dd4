#pragma once
// CDDTextBlockStorage: the text of one chain of linked text frames: the layout manager that
// lays it out into the chain's containers, holding the text storage it lays out. Every text
// block of the chain keeps it alive through a shared pointer (handed over by its container
// whenever the container joins a layout manager), so the text lives as long as some frame, or
// some undo record, still refers to the chain. A new block makes one of its own: a single frame
// is a chain of one.
//
// It is made with a rich-text typesetter and a hyphenation factor of 0. Main thread only.

#include "CCLayoutManager.h"
#include "TextStorage.h"

#include <memory>

namespace lw {

class CDDTextBlockStorage : public CCLayoutManager,
                            public std::enable_shared_from_this<CDDTextBlockStorage>
{
public:
    static std::shared_ptr<CDDTextBlockStorage> make();
    ~CDDTextBlockStorage() override;

    TextStorage &storage() { return m_storage; }
    const TextStorage &storage() const { return m_storage; }

    // The chain object of a layout manager made here; null for other layout managers.
    static std::shared_ptr<CDDTextBlockStorage> of(CCLayoutManager *manager);

private:
    CDDTextBlockStorage();
    TextStorage m_storage;
};

} // namespace lw
