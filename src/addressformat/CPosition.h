#pragma once
// CPosition: an address-format node with a place: its merge-field kind, row and column (class
// ID 10). Enumerated as one object per walk.

#include "CAddressFormat.h"

namespace lw {

class CPosition : public CAddressFormat
{
public:
    CPosition() = default;
    CPosition(textCategory category, int row, int column);

    CAddressFormat *clone() const override;
    int getClassID() const override { return 10; }
    bool Serialize(const CDDArchive &archive) override;

    int getMinRow() const override { return m_row; }
    int getMaxRow() const override { return m_row; }
    int getRow() const override { return m_row; }
    int getColumn() const override { return m_column; }
    void setRow(int row) override { m_row = row; }
    void setColumn(int column) override { m_column = column; }
    textCategory getTextCategory() const override { return m_category; }
    void setTextCategory(textCategory category) override { m_category = category; }

    const CAddressFormat *getFormatWithKey(textCategory category) const override;
    using CAddressFormat::getFormatWithKey;

    bool initEnumeration() override;
    CAddressFormat *nextObjectInRow() override;

protected:
    void copyPositionTo(CPosition &target) const;

    bool m_enumerationDone = false; // transient: not copied, not archived

private:
    textCategory m_category = textCategoryNone;
    int m_row = 0;
    int m_column = 0;
};

} // namespace lw
