#pragma once
// CKnot: inner node of an address-format tree (class ID 11): the root of a template or custom
// format (kind 105, named by the format), a country part (kind 104, named by the country code)
// or a plain group. Owns its children, kept ordered by row then column; a child's rows are
// relative to the knot. The current enumeration row is transient.

#include "CPosition.h"

#include <memory>
#include <vector>

namespace lw {

class CKnot : public CPosition
{
public:
    CKnot() = default;
    CKnot(textCategory category, const CDDString &name, int row, int column);
    ~CKnot() override;

    CAddressFormat *clone() const override;
    int getClassID() const override { return 11; }
    bool Serialize(const CDDArchive &archive) override;

    const CDDString *name(textCategory category) const override;
    const CDDString *name() const override { return &m_name; }
    bool setName(const CDDString &name, textCategory category) override;
    bool setName(const CDDString &name) override;

    CAddressFormat *addKey(textCategory category, int row, int column, const CDDString &label,
                           const CDDString &text, const CDDString &delimiter,
                           const CDDString &cascadeDelimiter, fieldMode mode,
                           textCategory phoneticLink, textCategory cascadeLink) override;
    CAddressFormat *addSubFormat(textCategory category, const CDDString &name, int row,
                                 int column) override;
    CAddressFormat *addSubFormat(CAddressFormat *format) override;
    CAddressFormat *setFormat(textCategory key, const CAddressFormat *format,
                              bool keepForm) override;
    void eraseFormatWithKey(textCategory key) override;

    int getMinRow() const override;
    int getMaxRow() const override;

    bool isLinearFormat() const override { return m_linear; }
    void convertToLinear() override;

    const CAddressFormat *getFormatWithKey(textCategory category) const override;
    using CAddressFormat::getFormatWithKey;
    const CDDString *labelForKey(textCategory category) const override;

    bool initEnumeration() override;
    bool nextRow() override;
    CAddressFormat *nextObjectInRow() override;

    bool sort() override;

    // The children in order; still owned by the knot.
    int childCount() const { return int(m_children.size()); }
    CAddressFormat *childAt(int index) const;

private:
    void appendWithoutSorting(CAddressFormat *format);
    void sortChildren();

    std::vector<std::unique_ptr<CAddressFormat>> m_children;
    CDDString m_name;
    bool m_linear = false;
    int m_currentRow = 0; // transient
};

} // namespace lw
