#include "CDDTextBlockStorage.h"

#include "CCATSTypesetter.h"

namespace lw {

CDDTextBlockStorage::CDDTextBlockStorage()
{
    setHyphenationFactor(0.0f);
    setTypesetter(std::make_unique<CCATSTypesetter>());
    setTextStorage(&m_storage);
}

CDDTextBlockStorage::~CDDTextBlockStorage()
{
    // The base detaches from the storage in its own destructor, after the storage is gone.
    setTextStorage(nullptr);
}

std::shared_ptr<CDDTextBlockStorage> CDDTextBlockStorage::make()
{
    return std::shared_ptr<CDDTextBlockStorage>(new CDDTextBlockStorage());
}

std::shared_ptr<CDDTextBlockStorage> CDDTextBlockStorage::of(CCLayoutManager *manager)
{
    auto *chain = dynamic_cast<CDDTextBlockStorage *>(manager);
    return chain ? chain->weak_from_this().lock() : nullptr;
}

} // namespace lw
