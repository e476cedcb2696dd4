#pragma once
// CAddressFormat: abstract node of an address-format tree, which says where each field of an
// address goes (row and column, rows from 0, columns from 0 within a row). `CPosition` adds the
// place, `CKnot` an ordered list of children, `CLeaf` one field. Every factory (`createRoot`,
// `SerializeFromArchive`, `clone`) hands the caller a tree to delete; a knot owns its children,
// so deleting a root deletes the whole tree. Row enumeration keeps its state in the nodes: one
// walk of a tree at a time. Main thread only.
//
// The base answers null, false or -1 (or does nothing) wherever an operation needs a subclass's
// data.

#include "AddressFormatTypes.h"
#include "CDDString.h"

#include <utility>

namespace lw {

class CDDArchive;

class CAddressFormat
{
public:
    CAddressFormat() = default;
    CAddressFormat(const CAddressFormat &) = delete;
    CAddressFormat &operator=(const CAddressFormat &) = delete;
    virtual ~CAddressFormat() = default;

    virtual CAddressFormat *clone() const { return nullptr; }
    virtual int getClassID() const = 0;
    // Writes the class ID when the archive is storing; subclasses add their keys.
    virtual bool Serialize(const CDDArchive &archive);

    virtual const CDDString *name(textCategory category) const { return nullptr; }
    virtual const CDDString *name() const { return nullptr; }
    virtual bool setName(const CDDString &name, textCategory category) { return false; }
    virtual bool setName(const CDDString &name) { return false; }

    // Arguments: category, row, column, label, fixed text, delimiter, cascade delimiter, mode,
    // phonetic link, cascade link. The knot answers the new leaf, which it owns.
    virtual CAddressFormat *addKey(textCategory category, int row, int column,
                                   const CDDString &label, const CDDString &text,
                                   const CDDString &delimiter, const CDDString &cascadeDelimiter,
                                   fieldMode mode, textCategory phoneticLink,
                                   textCategory cascadeLink)
    {
        return nullptr;
    }
    // A new empty knot of that category and name at (row, column), owned by this knot.
    virtual CAddressFormat *addSubFormat(textCategory category, const CDDString &name, int row,
                                         int column)
    {
        return nullptr;
    }
    // Takes ownership of `format` (a knot does; the others answer null and take nothing).
    virtual CAddressFormat *addSubFormat(CAddressFormat *format) { return nullptr; }
    // Puts a clone of `format` in place of the first node of category `key` and answers the
    // replaced node, which the caller deletes; null (tree unchanged) when no node matches.
    virtual CAddressFormat *setFormat(textCategory key, const CAddressFormat *format, bool keepForm)
    {
        return nullptr;
    }
    virtual void eraseFormatWithKey(textCategory key) {}

    virtual int getMinRow() const { return -1; }
    virtual int getMaxRow() const { return -1; }
    virtual int getRow() const { return -1; }
    virtual int getColumn() const { return -1; }
    virtual void setRow(int row) {}
    virtual void setColumn(int column) {}

    virtual const CDDString *getLabel() const { return nullptr; }
    virtual void setLabel(const CDDString &label) {}
    virtual textCategory getTextCategory() const { return textCategoryNone; }
    virtual void setTextCategory(textCategory category) {}
    virtual fieldMode getMode() const { return fieldModeAlways; }
    virtual const CDDString *getText() const { return nullptr; }
    virtual const CDDString *getDelimiter() const { return nullptr; }
    virtual textCategory getPhoneticLink() const { return textCategoryNone; }
    virtual const CDDString *getCascadeDelimiter() const { return nullptr; }
    virtual textCategory getCascadeLink() const { return textCategoryNone; }

    virtual bool isLinearFormat() const { return false; }
    virtual void convertToLinear() {}

    // First node of the category in depth-first pre-order, or null.
    virtual const CAddressFormat *getFormatWithKey(textCategory category) const { return nullptr; }
    CAddressFormat *getFormatWithKey(textCategory category)
    {
        return const_cast<CAddressFormat *>(std::as_const(*this).getFormatWithKey(category));
    }
    virtual bool containKey(textCategory category) const
    {
        return getFormatWithKey(category) != nullptr;
    }
    virtual const CDDString *labelForKey(textCategory category) const { return nullptr; }

    // Row enumeration: initEnumeration(); loop { nextObjectInRow(); on null stop unless
    // nextRow() }.
    virtual bool initEnumeration() { return false; }
    virtual bool nextRow() { return false; }
    virtual CAddressFormat *nextObjectInRow() { return nullptr; }

    virtual bool sort() { return false; }

    bool isCustom() const { return m_custom; }
    void setCustom(bool custom) { m_custom = custom; }

    // A new knot of that category and name at (0, 0).
    static CAddressFormat *createRoot(textCategory category, const CDDString &name);
    // A new knot or leaf read from a record of a reading archive; null for a storing archive or
    // a record of any other class.
    static CAddressFormat *SerializeFromArchive(const CDDArchive &archive);
    // A factory hook that builds nothing.
    static CAddressFormat *createFormat(CDDString name, textCategory category);
    // Row first, then column.
    static bool compare(const CAddressFormat *a, const CAddressFormat *b);

    bool operator<(const CAddressFormat &other) const { return compare(this, &other); }
    bool operator==(const CAddressFormat &other) const
    {
        return getRow() == other.getRow() && getColumn() == other.getColumn();
    }

private:
    bool m_custom = false; // set on roots built from a custom format; copied, not archived
};

} // namespace lw
