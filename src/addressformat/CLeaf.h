#pragma once
// CLeaf: one field of an address format (class ID 12): its label, display mode, fixed text,
// delimiter (appended while another shown field with a value follows in the row) and phonetic
// link (the field is left out while the linked field is empty). The cascade delimiter and link
// are accepted by `addKey` and not kept: every leaf answers empty and -1 for them.

#include "CPosition.h"

namespace lw {

class CLeaf : public CPosition
{
public:
    CLeaf() = default;
    CLeaf(textCategory category, int row, int column, const CDDString &label, fieldMode mode,
          const CDDString &text, const CDDString &delimiter, textCategory phoneticLink);

    CAddressFormat *clone() const override;
    int getClassID() const override { return 12; }
    bool Serialize(const CDDArchive &archive) override;

    const CDDString *getLabel() const override { return &m_label; }
    void setLabel(const CDDString &label) override { m_label = label; }
    fieldMode getMode() const override { return m_mode; }
    const CDDString *getText() const override { return &m_text; }
    const CDDString *getDelimiter() const override { return &m_delimiter; }
    textCategory getPhoneticLink() const override { return m_phoneticLink; }
    const CDDString *getCascadeDelimiter() const override { return &m_cascadeDelimiter; }
    textCategory getCascadeLink() const override { return textCategoryNone; }

    const CDDString *labelForKey(textCategory category) const override;

private:
    CDDString m_label;
    fieldMode m_mode = fieldModeNone;
    CDDString m_text;
    CDDString m_delimiter;
    textCategory m_phoneticLink = textCategoryNone;
    CDDString m_cascadeDelimiter; // always empty
};

} // namespace lw
