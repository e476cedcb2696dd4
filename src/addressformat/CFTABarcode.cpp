/*
 * Presents a postal barcode as a design object: m_data holds the merged texts, the kind and the
 * serial numbers and decides whether bars, a label or nothing is shown, while this class keeps the
 * box, the alignment and the address flags. Merged text enters through SetString2, ExpandByText
 * turns it into a size, and Draw paints the bars or falls back to the label. Changes that do not
 * measure at once can set m_needsExpand, which Draw settles first. A host, if set, hears when the
 * box changes. The environment is shared by all barcodes, and the functions at the end run serial
 * numbers over a list of objects.
 */
#include "CFTABarcode.h"

#include "CAddressFormat.h"
#include "CDDArchive.h"
#include "CDDArchiveKeys.h"
#include "CDDDrawer.h"

#include <QPainter>

#include <utility>

namespace lw {

namespace {

constexpr textCategory kCategoryCountryPart = 104;
constexpr double kLabelFontSize = 7.0;

// The single environment is built on first use, so it is ready whenever a barcode first asks for
// it.
PostalBarcodeEnvironment &sharedEnvironment()
{
    static PostalBarcodeEnvironment environment;
    return environment;
}

// A hook that has not been set gives an empty country, so barcodes work before setEnvironment has
// been called.
QString environmentDefaultCountry()
{
    const PostalBarcodeEnvironment &environment = sharedEnvironment();
    return environment.defaultCountry ? environment.defaultCountry() : QString();
}

OneCodeSettings environmentSettings()
{
    const PostalBarcodeEnvironment &environment = sharedEnvironment();
    return environment.oneCodeSettings ? environment.oneCodeSettings() : OneCodeSettings{};
}

} // namespace

CFTABarcode::CFTABarcode(double width, double height) : CFTText(0, 0, width, height, nullptr, false)
{
    initMember();
}

CFTABarcode::CFTABarcode(const CFTComponent *style) : CFTText(style, false)
{
    initMember();
}

CFTABarcode::~CFTABarcode() = default;

void CFTABarcode::initMember()
{
    // The function itself is handed over and not its present result, so m_data can ask for the
    // settings in force later on.
    m_data.setSettingsSource(&environmentSettings);
    m_data.setDefaultCountry(environmentDefaultCountry());
    m_data.SetLocation(BarcodeLocationBelow);
    QFont font = CDDText::environmentDefaultFont();
    font.setPointSizeF(kLabelFontSize);
    m_label.SetFont(font);
    m_label.setTextColor(labelColor());
    applyLabelKey();
    // The box may be sized by the label, so its font and text have to be in place before this
    // first measurement.
    ExpandByText();
}

// Replaces the environment for all barcodes. Those that exist already hold a copy of the default
// country and take up a new one with the next merge or load.
void CFTABarcode::setEnvironment(PostalBarcodeEnvironment environment)
{
    sharedEnvironment() = std::move(environment);
}

const PostalBarcodeEnvironment &CFTABarcode::environment()
{
    return sharedEnvironment();
}

// The label text follows from the barcode's kind, so this has to be called after anything that may
// change the kind.
void CFTABarcode::applyLabelKey()
{
    CFTText::setLabel(CDDString(m_data.labelText()));
}

void CFTABarcode::notifyHost()
{
    if (m_host) {
        m_host->postalBarcodeDidChange(this);
    }
}

// Postal kind, location and serial numbers
// ---------------------------------------------------------

int CFTABarcode::getBarcodeType() const
{
    return m_data.getBarcodeType();
}

// Updates the label but does not measure. A caller that needs the new size at once calls
// ExpandByText afterwards, as setFormat does.
void CFTABarcode::setBarcodeType(int type)
{
    m_data.setBarcodeType(type);
    applyLabelKey();
}

bool CFTABarcode::isUSAOneCodeBarcodeType() const
{
    return m_data.isUSAOneCodeBarcodeType();
}

void CFTABarcode::setUSAOneCodeBarcodeType(bool on)
{
    m_data.setUSAOneCodeBarcodeType(on);
}

// The code is taken from the merged country text; if that yields none, the environment's default
// country stands in.
CDDString CFTABarcode::getCountryCode() const
{
    const CDDString code = CDDString::getCountryCodeFromString(m_data.countryText());
    return code.isEmpty() ? CDDString(environmentDefaultCountry()) : code;
}

void CFTABarcode::ExpandByText()
{
    // Cleared first, as this call does the work that the flag asks for.
    m_needsExpand = false;
    const double oldWidth = m_width;
    const PostalBarcodeData::Extent extent = m_data.extent();
    double width = extent.size.width();
    double height = extent.size.height();
    // With no bars to measure, the box takes the size of the label and the shown text is emptied.
    // The merged ZIP is still held in m_data.
    if (extent.useLabel) {
        m_text.setString(CDDString());
        const QSizeF size = m_label.getContSize();
        width = size.width();
        height = size.height();
    }
    // The origin is worked out from the old and the new width together, which is why the old width
    // was saved above. Only the low two bits of the alignment count: 6 is passed on as 2.
    const double originX =
        PostalBarcodeData::alignedOriginX(m_originX, oldWidth, width, m_alignment & 3);
    // Taken before the origin and size are set, to tell at the end whether the box has really
    // changed.
    const QRectF before(m_originX, m_originY, m_width, m_height);
    // Every merged field asks again; an unchanged place sends no notices.
    if (originX != m_originX) {
        CFTComponent::SetOrigin(originX, m_originY);
    }
    CFTComponent::SetSize(width, height);
    invalidateShadowCache();
    if (QRectF(m_originX, m_originY, m_width, m_height) != before) {
        notifyHost();
    }
}

bool CFTABarcode::IsAddressPanelMember() const
{
    return m_data.IsAddressPanelMember();
}

void CFTABarcode::UpdateSerialNumber()
{
    m_data.UpdateSerialNumber();
}

void CFTABarcode::SetLocation(int location)
{
    m_data.SetLocation(location);
}

int CFTABarcode::GetLocation() const
{
    return m_data.GetLocation();
}

void CFTABarcode::InvalidateCodeBars()
{
    m_data.InvalidateCodeBars();
}

void CFTABarcode::CacheCodeBars()
{
    m_data.CacheCodeBars();
}

std::optional<QRectF> CFTABarcode::printedBarsRect()
{
    // Measures first so that the box fits the present data; the result is empty unless bars are
    // what would be shown.
    ExpandByText();
    if (m_data.appearance(true) != PostalBarcodeData::Appearance::Bars) {
        return std::nullopt;
    }
    return m_data.inkOf(QRectF(m_originX, m_originY, m_width, m_height));
}

void CFTABarcode::setLabelFont(const QFont &font)
{
    m_label.SetFont(font);
    // Nothing is measured here; the next Draw sees the flag and fits the box to the new font.
    m_needsExpand = true;
}

QString CFTABarcode::labelText() const
{
    return m_data.labelText();
}

// Address-field state
// ------------------------------------------------------------------------------

bool CFTABarcode::isEnabled(bool) const
{
    // The argument is ignored: the field mode and the sender or recipient role decide, even when
    // an address block asks on behalf of an empty layout.
    return m_data.isEnabled(m_fieldMode, m_toFrom);
}

int CFTABarcode::getMode() const
{
    return 1;
}

double CFTABarcode::GetPaddedLeftSizeX() const
{
    return 0;
}

double CFTABarcode::GetPaddedRightSizeX() const
{
    return 0;
}

double CFTABarcode::GetPaddedTopSizeY() const
{
    return m_data.GetPaddedTopSizeY();
}

double CFTABarcode::GetPaddedBottomSizeY() const
{
    return m_data.GetPaddedBottomSizeY();
}

textCategory CFTABarcode::GetTextCategory() const
{
    return kTextCategory;
}

bool CFTABarcode::GetToFrom() const
{
    return m_toFrom;
}

void CFTABarcode::SetToFrom(bool toFrom)
{
    m_toFrom = toFrom;
}

addressType CFTABarcode::GetAddressType() const
{
    return m_addressType;
}

void CFTABarcode::SetAddressType(addressType type)
{
    m_addressType = type;
}

bool CFTABarcode::IsPreferredAddress() const
{
    return m_preferred;
}

void CFTABarcode::SetPreferredAddress(bool preferred)
{
    m_preferred = preferred;
}

// Design-object interface
// --------------------------------------------------------------------------

int CFTABarcode::getClassID() const
{
    return kClassIDPostalBarcode;
}

// Storing writes the base record and then the postal values, and returns. Loading reads them back
// in an order that matters, then drops cached bars and restarts the serial numbers.
bool CFTABarcode::Serialize(const CDDArchive &archive, ComponentList *list)
{
    CFTText::Serialize(archive, list);
    if (archive.isStoring()) {
        archive.SetData(key_TextCategory, int(kTextCategory));
        archive.SetData(key_FieldMode, m_fieldMode);
        archive.SetData(key_AddressPanelToFrom, m_toFrom);
        archive.SetData(key_AddressSource, int(m_addressType));
        archive.SetData(key_IsPreferred, m_preferred);
        archive.SetData(key_BarcodeLocation, m_data.GetLocation());
        archive.SetData(key_PostalBarcodeType, m_data.getBarcodeType());
        archive.SetData(key_IsOneCodeBarcodeType, m_data.isUSAOneCodeBarcodeType());
        archive.SetData(key_ZIPforBarcode, m_data.zipText());
        archive.SetData(key_CountryforBarcode, m_data.countryText());
        archive.SetData(key_StreetforBarcode, m_data.streetText());
        archive.SetData(key_StartNumber, m_data.tracking().serialStart());
        return true;
    }

    archive.GetData(key_FieldMode, &m_fieldMode);
    archive.GetData(key_AddressPanelToFrom, &m_toFrom);
    // The local starts with the present value, as do the location, the type and the OneCode flag
    // below, so a key that the archive does not fill changes nothing.
    int source = m_addressType;
    if (archive.GetData(key_AddressSource, &source)) {
        m_addressType = source;
    }
    archive.GetData(key_IsPreferred, &m_preferred);

    int location = m_data.GetLocation();
    archive.GetData(key_BarcodeLocation, &location);
    m_data.SetLocation(location);
    // The type is read here but set only after the texts have been merged, so that the stored
    // value has the last word.
    int type = m_data.getBarcodeType();
    archive.GetData(key_PostalBarcodeType, &type);
    bool intelligentMail = m_data.isUSAOneCodeBarcodeType();
    archive.GetData(key_IsOneCodeBarcodeType, &intelligentMail);
    m_data.setUSAOneCodeBarcodeType(intelligentMail);
    // The merged texts go in without the country's kind: the stored type holds.
    m_data.setDefaultCountry(environmentDefaultCountry());
    CDDString text;
    if (archive.GetData(key_StreetforBarcode, text)) {
        m_data.setMergedValue(PostalBarcodeData::kCategoryStreet, text.getData());
    }
    text = CDDString();
    if (archive.GetData(key_CountryforBarcode, text)) {
        m_data.setMergedValue(PostalBarcodeData::kCategoryCountry, text.getData());
    }
    text = CDDString();
    if (archive.GetData(key_ZIPforBarcode, text)) {
        m_data.setMergedValue(PostalBarcodeData::kCategoryZip, text.getData());
    }
    // "Start Number" needs no reading: Reset below takes the first serial number of the run
    // from the current settings, as every print job does.
    m_data.setBarcodeType(type);
    // The label is the kind's, whatever the record says.
    applyLabelKey();
    // The text object mirrors the ZIP, as it does after a merge in SetString2.
    m_text.setString(m_data.zipText());
    m_data.InvalidateCodeBars();
    Reset();
    Clear();
    // The box is not measured during loading; the first Draw does it with all the values in place.
    m_needsExpand = true;
    return true;
}

compType CFTABarcode::getType() const
{
    return 4;
}

bool CFTABarcode::canRotate() const
{
    return false;
}

bool CFTABarcode::canFill() const
{
    return false;
}

bool CFTABarcode::canStrok() const
{
    return false;
}

bool CFTABarcode::CanHaveShadow() const
{
    return false;
}

bool CFTABarcode::canChangeTextStyle() const
{
    return false;
}

bool CFTABarcode::canSetTextCapitalization() const
{
    return false;
}

std::set<fillType> CFTABarcode::supportedFillingType() const
{
    return {};
}

// Fits the box if needed, lets m_data paint, and draws the label only when neither bars nor
// nothing was the outcome.
void CFTABarcode::Draw(const CDDDrawer *drawer, bool, bool, bool forOutput)
{
    if (!drawer) {
        return;
    }
    if (forOutput && m_data.zipText().isEmpty() && m_data.getBarcodeType() == BarcodeTypeNone) {
        return;
    }
    if (m_needsExpand) {
        ExpandByText();
    }
    // A barcode without a kind leaves no mark on output. On screen it is measured at each Draw,
    // whether or not the flag was set.
    if (m_data.getBarcodeType() == BarcodeTypeNone) {
        if (forOutput) {
            return;
        }
        ExpandByText();
    }
    if (QPainter *painter = drawer->painter()) {
        const PostalBarcodeData::DrawResult result =
            m_data.draw(*painter, QPointF(m_originX, m_originY), forOutput);
        // The painted bars settle the size, which can differ from the one measured before. The
        // host is told only if it does, so repeated drawing sends no further notices.
        if (result.appearance == PostalBarcodeData::Appearance::Bars) {
            const QSizeF before(m_width, m_height);
            CFTComponent::SetSize(result.barsSize.width(), result.barsSize.height());
            if (QSizeF(m_width, m_height) != before) {
                notifyHost();
            }
            return;
        }
        if (result.appearance == PostalBarcodeData::Appearance::Nothing) {
            return;
        }
    } else if (forOutput) {
        // Without a painter no bars can be made, and a label must not take their place on output.
        return;
    }
    m_label.draw(m_originX, m_originY, m_width, m_height, false, false, nullptr, textAlignmentLeft,
                 false, drawer, 0.0, nullptr, nullptr, nullptr, drawer->mbGlyphOutlines, false,
                 false);
}

CFTComponent *CFTABarcode::PickMe(double x, double y, bool &selected, double tolerance,
                                  actionType &action, int modifierFlags)
{
    // A point strictly inside the box is a hit and leaves the action and the selection flag as
    // they were. Other points go to the base class, and a hit there clears the flag.
    if (x > m_originX && x < m_originX + m_width && y > m_originY && y < m_originY + m_height) {
        return this;
    }
    CFTComponent *hit = CFTComponent::PickMe(x, y, selected, tolerance, action, modifierFlags);
    if (hit) {
        selected = false;
    }
    return hit;
}

int CFTABarcode::PickMyDot(double, double, double) const
{
    return 0;
}

textAlignment CFTABarcode::GetAlignment() const
{
    return static_cast<textAlignment>(m_alignment);
}

void CFTABarcode::SetAlignment(textAlignment alignment)
{
    m_alignment = alignment;
}

// Call it with null or a capacity of 0 to learn how many entries are needed, then again with room
// for them. A capacity of 2 returns 0 and writes nothing, so a partial list is never given.
int CFTABarcode::GetContainTextCategories(textCategory *out, int capacity) const
{
    if (!out || capacity == 0) {
        return 3;
    }
    if (capacity < 3) {
        return 0;
    }
    out[0] = PostalBarcodeData::kCategoryCountry;
    out[1] = PostalBarcodeData::kCategoryStreet;
    out[2] = PostalBarcodeData::kCategoryZip;
    return 3;
}

// Derives the kind from the country part of the address format. A null format, a missing part or a
// part without a name is allowed and leaves the name empty for the choice below.
bool CFTABarcode::setFormat(const CAddressFormat *format, int)
{
    const CAddressFormat *countryPart =
        format ? format->getFormatWithKey(kCategoryCountryPart) : nullptr;
    QString name;
    if (countryPart) {
        if (const CDDString *partName = countryPart->name()) {
            name = partName->getData();
        }
    }
    setBarcodeType(PostalBarcodeData::barcodeTypeForFormat(countryPart != nullptr,
                                                           format && format->isCustom(), name));
    ExpandByText();
    return true;
}

void CFTABarcode::SetString2(bool toFrom, textCategory category, addressType, const CDDString &text,
                             textCategory, bool)
{
    // A block holds one role, sender or recipient; text for the other is ignored.
    if (toFrom != m_toFrom) {
        return;
    }
    // Refreshed before each merge, as the environment may have been replaced since the barcode was
    // made.
    m_data.setDefaultCountry(environmentDefaultCountry());
    m_data.setMergedValue(category, text.getData());
    if (category == PostalBarcodeData::kCategoryZip) {
        m_text.setString(text);
    }
    // A merged country can change the kind, and the label must follow before ExpandByText measures
    // it.
    if (category == PostalBarcodeData::kCategoryCountry) {
        applyLabelKey();
    }
    ExpandByText();
}

// Does nothing, since a barcode's content comes from merged address fields and is not typed in
// place.
void CFTABarcode::startEditText(void *) {}

void CFTABarcode::setLabel(const CDDString &label)
{
    CFTText::setLabel(label);
}

void CFTABarcode::Reset()
{
    m_data.Reset();
    // Another serial number can mean other bars, so the box is measured again before the next
    // drawing.
    m_needsExpand = true;
}

void CFTABarcode::SetValue(int n)
{
    m_data.SetValue(n);
    m_needsExpand = true;
}

void CFTABarcode::setNeedAutoExpand(bool need) const
{
    m_needsExpand = need;
}

// Calls through a const object land here and measure nothing. The work is done by the overload
// without const, which Draw calls when m_needsExpand is set.
void CFTABarcode::ExpandByText() const {}

// Print runs
// -----------------------------------------------------------------------------------------

namespace {

// The postal barcode an object stands for: itself, or an address block's member.
CFTABarcode *postalBarcodeOf(CFTComponent *object)
{
    if (!object) {
        return nullptr;
    }
    if (object->getClassID() == kClassIDPostalBarcode) {
        return dynamic_cast<CFTABarcode *>(object);
    }
    // A block is asked for its member of the barcode category. If it has none, the cast of a null
    // pointer gives null, which callers must test for.
    if (object->getClassID() == kClassIDAddressPanel) {
        return dynamic_cast<CFTABarcode *>(
            object->GetObjectForTextCategory(CFTABarcode::kTextCategory));
    }
    return nullptr;
}

// Goes by class alone, so an address block counts even when it holds no barcode; what Reset and
// SetValue then do is left to the object.
bool takesSerialNumbers(const CFTComponent *object)
{
    return object && (object->getClassID() == kClassIDPostalBarcode ||
                      object->getClassID() == kClassIDAddressPanel);
}

} // namespace

bool hasOneCodeBarcode(const CFTComponent::ComponentList &objects)
{
    for (CFTComponent *object : objects) {
        const CFTABarcode *member = postalBarcodeOf(object);
        if (member && member->isUSAOneCodeBarcodeType()) {
            return true;
        }
    }
    return false;
}

void resetOneCodeBarcodeSerialNumber(const CFTComponent::ComponentList &objects)
{
    // Reset reaches every postal barcode and address block in the list, not just those of the
    // OneCode kind.
    for (CFTComponent *object : objects) {
        if (takesSerialNumbers(object)) {
            object->Reset();
        }
    }
}

// Takes the objects on to the next piece of a print run. The result tells the caller whether there
// was a serial number to move at all.
bool incrementOneCodeBarcodeSerialNumber(const CFTComponent::ComponentList &objects)
{
    // One OneCode barcode is enough to advance the whole list. Given a block with such a barcode,
    // a plain postal barcode and a picture, the first two get SetValue(1) and the picture is
    // skipped; without the first, nothing is touched.
    if (!hasOneCodeBarcode(objects)) {
        return false;
    }
    for (CFTComponent *object : objects) {
        if (takesSerialNumbers(object)) {
            object->SetValue(1);
        }
    }
    return true;
}

} // namespace lw
