#pragma once
// CFTAddressText: one field of an address block (class ID 9): a single-frame text holding one
// merge field of the recipient's or the sender's address (first name, city, ZIP, ...). Besides
// the text it knows its merge-field kind, its role (recipient or sender), which labelled
// address of the contact it shows, its display mode from the address format, and the gap that
// follows it in its row (which depends on the country of the block's format). The address
// block (CFTAAddressPanel) creates, fills, measures and places its fields; a field can also
// stand alone on a page.
//
// Units: points. Ownership: owned by its block, or by the page when it stands alone. Main
// thread only.

#include "AddressFormatTypes.h"
#include "CFTText.h"

namespace lw {

class CFTAddressText : public CFTText
{
public:
    // Country spacing: the gap after city, state and ZIP.
    static constexpr int kSpacingUnitedStates = 0;
    static constexpr int kSpacingOther = 1;
    static constexpr int kSpacingCanada = 2;

    // A field of a block's role, kind and address type.
    CFTAddressText(bool toFrom, textCategory category, addressType type, const CFTComponent *style);
    // A plain-text field (128) of the preferred default address source: the archive's maker.
    explicit CFTAddressText(const CFTComponent *style);
    CFTAddressText(double width, double height, textCategory category, const CFTComponent *style);
    ~CFTAddressText() override;

    // Own operations ---------------------------------------------------------------------------

    // Starts in-place editing as a member of its block: the shared editor becomes an address
    // field editor.
    virtual void startEditTextInPanel(void *editor);
    virtual bool canCombineToAddressPanel() const { return true; }
    virtual void setMode(fieldMode mode) { m_mode = mode; }
    virtual fieldMode getMode() const { return m_mode; }
    virtual double GetPaddedLeftSizeX() const { return 0.0; }
    // The gap after the field in its row (see the country spacing).
    virtual double GetPaddedRightSizeX() const;
    virtual double GetPaddedTopSizeY() const { return 0.0; }
    virtual double GetPaddedBottomSizeY() const { return 0.0; }
    // Mode 0 never, mode 1 always; otherwise with showAll, with characters, or while edited.
    virtual bool isEnabled(bool showAll) const;
    virtual void SetLocation(int location) {}

    int countrySpacing() const { return m_countrySpacing; }
    // Set when the user opened the field for editing or changed it; only applying a format
    // clears it, and the block's delimiter rules leave such a field alone.
    bool isEditedByHand() const { return m_edited; }
    void setEditedByHand(bool edited) { m_edited = edited; }

    // Design-object interface ------------------------------------------------------------------

    // The text's record, then "Text Category", "Field Mode", "Address Panel ToFrom", "Address
    // Source", "Is Preferred". A record with the older "Enabled", or without "Field Mode",
    // reads mode 2; a category of -1 keeps the current one.
    bool Serialize(const CDDArchive &archive, ComponentList *list) override;
    int getClassID() const override;
    compType getType() const override;
    bool sizeDependsOnContents() const override;
    int GetMenuAllowMask() const override;
    CFTComponent *PickMe(double x, double y, bool &selected, double tolerance, actionType &action,
                         int modifierFlags) override;

    textCategory GetTextCategory() const override { return m_category; }
    // Also renews the label from the category.
    void SetTextCategory(textCategory category) override;
    CFTComponent *GetObjectForTextCategory(textCategory category) override;
    const CFTComponent *GetObjectForTextCategory(textCategory category) const override;
    int GetContainTextCategories(textCategory *out, int capacity) const override;
    // Takes the country spacing from the format's country part; `flags` is not used.
    bool setFormat(const CAddressFormat *format, int flags) override;
    // Sets the text only when role, kind and address type are the field's own.
    void SetString2(bool toFrom, textCategory category, addressType type, const CDDString &text,
                    textCategory sourceCategory, bool flag) override;
    void spellCheckingForNextSubComponent() override;
    bool isFieldEditor() const override;
    void startEditText(void *argument) override;
    CFTComponent *endEditText() override;

    addressType GetAddressType() const override { return m_addressType; }
    void SetAddressType(addressType type) override { m_addressType = type; }
    bool IsPreferredAddress() const override { return m_preferred; }
    void SetPreferredAddress(bool preferred) override { m_preferred = preferred; }
    bool GetToFrom() const override { return m_toFrom; }
    void SetToFrom(bool toFrom) override { m_toFrom = toFrom; }

private:
    void initField(const CFTComponent *style);
    void rememberCharacters();

    fieldMode m_mode = fieldModeWhenFilled;
    textCategory m_category = textCategoryPlainText;
    bool m_toFrom = true;
    addressType m_addressType = addressTypeWork;
    bool m_preferred = true;
    int m_countrySpacing = kSpacingOther;
    CDDString m_charactersAtEditingStart;
    bool m_edited = false;
};

} // namespace lw
