#pragma once
// CFTABarcode: the postal barcode of an address (class ID 8, text category 106). It stands
// above or below the lines of its address block, or as an object of its own on the page. It
// takes the merged ZIP or postcode, country and street like any address field, picks the
// postal kind from the country or the block's address format (POSTNET or USPS Intelligent Mail
// for "us", RM4SCC for "uk", Canada Post for "ca", none elsewhere) and draws the bars, or a
// small grey label on screen when there are none. The bars' logic, serial numbers and cache
// live in the PostalBarcodeData it owns by value.
//
// It carries the address-field state itself (recipient flag, field mode, address source,
// preferred flag) and stores it under the address text's keys. Units: points, y growing
// downward. The host (the address block holding the member) and the environment are not owned.
// Main thread only.

#include "CFTText.h"
#include "OneCodeSettings.h"
#include "PostalBarcodeData.h"

#include <QRectF>

#include <functional>
#include <optional>

namespace lw {

class CFTABarcode;

// What the member asks of the address block holding it. The block installs itself with
// setHost and removes itself (setHost(nullptr)) before it lets the member go.
class CFTABarcodeHost
{
public:
    virtual ~CFTABarcodeHost() = default;
    // The member's kind or size changed outside a layout of the block (a merge handed to the
    // member alone, a reset or advance of its serial number): the block lays itself out again
    // and tells its observers that its postal barcode changed.
    virtual void postalBarcodeDidChange(CFTABarcode *member) = 0;
};

// The environment's values the member reads: the default country (a two-letter code such as
// "us") and the Intelligent Mail settings. The application installs both once at start-up;
// until then the default country is empty and the settings are their defaults.
struct PostalBarcodeEnvironment {
    std::function<QString()> defaultCountry;
    std::function<OneCodeSettings()> oneCodeSettings;
};

class CFTABarcode : public CFTText
{
public:
    static constexpr textCategory kTextCategory = 106;

    // A member of the given size (0 by 0 for a block's member).
    CFTABarcode(double width, double height);
    // A member of size 0 by 0 taking its style from `style` (the archive reader's maker).
    explicit CFTABarcode(const CFTComponent *style);
    ~CFTABarcode() override;

    static void setEnvironment(PostalBarcodeEnvironment environment);
    static const PostalBarcodeEnvironment &environment();

    void setHost(CFTABarcodeHost *host) { m_host = host; }
    CFTABarcodeHost *host() const { return m_host; }

    // Postal kind, location and serial numbers --------------------------------------------------

    int getBarcodeType() const;
    // Stores the kind (dropping cached bars when it changes) and sets the label.
    void setBarcodeType(int type);
    bool isUSAOneCodeBarcodeType() const;
    // Only the flag changes: the label follows at the next setBarcodeType.
    void setUSAOneCodeBarcodeType(bool on);
    // The merged country's code, or the environment's default country.
    CDDString getCountryCode() const;
    // Recomputes the box from the bars or the label, keeping the aligned edge in place.
    void ExpandByText();
    bool IsAddressPanelMember() const;
    void UpdateSerialNumber();
    void SetLocation(int location);
    void InvalidateCodeBars();
    void CacheCodeBars();
    void setLabelFont(const QFont &font);
    // Where the member's bars put ink, laid out afresh; nullopt when it prints none (no code,
    // a code the kind cannot carry).
    std::optional<QRectF> printedBarsRect();
    // The box of the widest bars the member's kind prints (PostalBarcodeData::widestBars).
    QSizeF widestBars() const { return m_data.widestBars(); }

    // The merged texts and the bars' state, for the block and the inspector.
    const CDDString &zipText() const { return m_data.zipText(); }
    const CDDString &countryText() const { return m_data.countryText(); }
    const CDDString &streetText() const { return m_data.streetText(); }
    const QByteArray &codeBars() const { return m_data.codeBars(); }
    int codeBarCount() const { return m_data.codeBarCount(); }
    const OneCodeTracking &tracking() const { return m_data.tracking(); }
    int serialStart() const { return m_data.tracking().serialStart(); }
    bool needsExpand() const { return m_needsExpand; }
    // The label's text as shown ("Postal Barcode", "Invalid barcode data" or "Enter ZIP to
    // display barcode", localised).
    QString labelText() const;

    // Address-field state -----------------------------------------------------------------------

    int fieldMode() const { return m_fieldMode; }
    void setFieldMode(int mode) { m_fieldMode = mode; }
    // The recipient flag, field mode and postal kind allow the member to show; the argument is
    // not used.
    bool isEnabled(bool unused = false) const;
    // 1: the member is not edited as text.
    int getMode() const;
    // Space the block keeps around the member in its row: 10 between bars and address lines.
    double GetPaddedLeftSizeX() const;
    double GetPaddedRightSizeX() const;
    double GetPaddedTopSizeY() const;
    double GetPaddedBottomSizeY() const;

    // Design-object interface ------------------------------------------------------------------

    int getClassID() const override;
    // Text keys, the address field's keys, then "Barcode Location", "Barcode Type", "Is One
    // Code Barcode Type", "ZIP for Barcode", "Country for Barcode", "Street for Barcode",
    // "Start Number". Reading restarts the serial numbers from "Start Number".
    bool Serialize(const CDDArchive &archive, ComponentList *list) override;
    compType getType() const override;

    bool canRotate() const override;
    bool canFill() const override;
    bool canStrok() const override;
    bool CanHaveShadow() const override;
    bool canChangeTextStyle() const override;
    bool canSetTextCapitalization() const override;
    std::set<fillType> supportedFillingType() const override;

    // forOutput: printing or export, where the label is never drawn.
    void Draw(const CDDDrawer *drawer, bool selected, bool highlighted, bool forOutput) override;
    CFTComponent *PickMe(double x, double y, bool &selected, double tolerance, actionType &action,
                         int modifierFlags) override;
    int PickMyDot(double x, double y, double tolerance) const override;
    textAlignment GetAlignment() const override;
    void SetAlignment(textAlignment alignment) override;
    // Country, street and ZIP (16, 5, 15).
    int GetContainTextCategories(textCategory *out, int capacity) const override;
    // The kind from the format's country part; `flags` is not used.
    bool setFormat(const CAddressFormat *format, int flags) override;
    // Takes ZIP (15), country (16) and street (5) of the member's own role.
    void SetString2(bool toFrom, textCategory category, addressType type, const CDDString &text,
                    textCategory sourceCategory, bool flag) override;
    int GetLocation() const override;
    void startEditText(void *argument) override;
    void setLabel(const CDDString &label) override;
    // Serial offset back to 0 (before a print run).
    void Reset() override;
    // `n` more pieces printed.
    void SetValue(int n) override;
    void setNeedAutoExpand(bool need) const override;
    // The geometry getters' refit: nothing, the member sizes itself in ExpandByText().
    void ExpandByText() const override;

    textCategory GetTextCategory() const override;
    bool GetToFrom() const override;
    void SetToFrom(bool toFrom) override;
    addressType GetAddressType() const override;
    void SetAddressType(addressType type) override;
    bool IsPreferredAddress() const override;
    void SetPreferredAddress(bool preferred) override;

private:
    void initMember();
    void applyLabelKey();
    void notifyHost();

    PostalBarcodeData m_data;
    mutable bool m_needsExpand = true;
    bool m_toFrom = true;
    int m_fieldMode = 2;
    addressType m_addressType = 0;
    bool m_preferred = true;
    CFTABarcodeHost *m_host = nullptr;
};

// The document's Intelligent Mail serial numbers across a print run, over the objects of its
// first page (both lists): address blocks (class ID 7) forward Reset and SetValue to their
// postal barcode member, postal barcodes (class ID 8) take them themselves.

// True when a postal barcode, or an address block's postal barcode member, of the objects has
// its Intelligent Mail flag set.
bool hasOneCodeBarcode(const CFTComponent::ComponentList &objects);
// Reset on every address block and postal barcode of the objects.
void resetOneCodeBarcodeSerialNumber(const CFTComponent::ComponentList &objects);
// SetValue(1) on every address block and postal barcode when hasOneCodeBarcode; answers
// whether it advanced.
bool incrementOneCodeBarcodeSerialNumber(const CFTComponent::ComponentList &objects);

} // namespace lw
