#include "CLeaf.h"

#include "CDDArchive.h"

namespace lw {

CLeaf::CLeaf(textCategory category, int row, int column, const CDDString &label, fieldMode mode,
             const CDDString &text, const CDDString &delimiter, textCategory phoneticLink)
    : CPosition(category, row, column), m_label(label), m_mode(mode), m_text(text),
      m_delimiter(delimiter), m_phoneticLink(phoneticLink)
{
}

CAddressFormat *CLeaf::clone() const
{
    auto *copy = new CLeaf(getTextCategory(), getRow(), getColumn(), m_label, m_mode, m_text,
                           m_delimiter, m_phoneticLink);
    copy->setCustom(isCustom());
    return copy;
}

bool CLeaf::Serialize(const CDDArchive &archive)
{
    CPosition::Serialize(archive);
    if (archive.isStoring()) {
        if (!m_label.isEmpty())
            archive.SetData("label", m_label);
        archive.SetData("phoneticLink", int(m_phoneticLink));
        if (!m_delimiter.isEmpty())
            archive.SetData("phoneticDelimiter", m_delimiter);
    } else {
        archive.GetData("label", m_label);
        archive.GetData("phoneticLink", &m_phoneticLink);
        archive.GetData("phoneticDelimiter", m_delimiter);
    }
    return true;
}

const CDDString *CLeaf::labelForKey(textCategory category) const
{
    return category == getTextCategory() ? &m_label : nullptr;
}

} // namespace lw
