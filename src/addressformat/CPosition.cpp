#include "CPosition.h"

#include "CDDArchive.h"

namespace lw {

CPosition::CPosition(textCategory category, int row, int column)
    : m_category(category), m_row(row), m_column(column)
{
}

void CPosition::copyPositionTo(CPosition &target) const
{
    target.m_category = m_category;
    target.m_row = m_row;
    target.m_column = m_column;
    target.setCustom(isCustom());
}

CAddressFormat *CPosition::clone() const
{
    auto *copy = new CPosition;
    copyPositionTo(*copy);
    return copy;
}

bool CPosition::Serialize(const CDDArchive &archive)
{
    CAddressFormat::Serialize(archive);
    if (archive.isStoring()) {
        archive.SetData("tc", int(m_category));
        archive.SetData("row", m_row);
        archive.SetData("col", m_column);
    } else {
        // A missing or malformed value keeps the default.
        archive.GetData("tc", &m_category);
        archive.GetData("row", &m_row);
        archive.GetData("col", &m_column);
    }
    return true;
}

const CAddressFormat *CPosition::getFormatWithKey(textCategory category) const
{
    return category == m_category ? this : nullptr;
}

bool CPosition::initEnumeration()
{
    m_enumerationDone = false;
    return true;
}

CAddressFormat *CPosition::nextObjectInRow()
{
    if (m_enumerationDone)
        return nullptr;
    m_enumerationDone = true;
    return this;
}

} // namespace lw
