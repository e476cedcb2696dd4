#include "CAddressFormat.h"

#include "CDDArchive.h"
#include "CKnot.h"
#include "CLeaf.h"

#include <memory>

namespace lw {

bool CAddressFormat::Serialize(const CDDArchive &archive)
{
    if (archive.isStoring())
        archive.SetClassID(getClassID());
    return true;
}

CAddressFormat *CAddressFormat::createRoot(textCategory category, const CDDString &name)
{
    return new CKnot(category, name, 0, 0);
}

CAddressFormat *CAddressFormat::SerializeFromArchive(const CDDArchive &archive)
{
    if (archive.isStoring())
        return nullptr;
    int classID = -1;
    if (!archive.GetClassID(&classID))
        return nullptr;
    std::unique_ptr<CAddressFormat> node;
    if (classID == 11)
        node = std::make_unique<CKnot>();
    else if (classID == 12)
        node = std::make_unique<CLeaf>();
    else
        return nullptr;
    node->Serialize(archive);
    return node.release();
}

CAddressFormat *CAddressFormat::createFormat(CDDString, textCategory)
{
    return nullptr;
}

bool CAddressFormat::compare(const CAddressFormat *a, const CAddressFormat *b)
{
    if (a->getRow() != b->getRow())
        return a->getRow() < b->getRow();
    return a->getColumn() < b->getColumn();
}

} // namespace lw
