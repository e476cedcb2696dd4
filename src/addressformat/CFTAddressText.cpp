#include "CFTAddressText.h"

#include "AddressBlockHooks.h"
#include "CAddressFormat.h"
#include "CCFieldEditor.h"
#include "CDDArchive.h"
#include "FTComponentWrapper.h"
#include "FTHelpers.h"
#include "FTModelHooks.h"
#include "FTModelNotifications.h"
#include "FTModelSettings.h"

namespace lw {

namespace {

constexpr compType kFieldType = 5;
constexpr int kMenuAllowAddressField = 16;
constexpr actionType kActionBodyAddressText = 6;

} // namespace

CFTAddressText::CFTAddressText(bool toFrom, textCategory category, addressType type,
                               const CFTComponent *style)
    : CFTText(style, false)
{
    initField(style);
    SetTextCategory(category);
    m_toFrom = toFrom;
    m_addressType = type;
}

CFTAddressText::CFTAddressText(const CFTComponent *style) : CFTText(style, false)
{
    initField(style);
}

CFTAddressText::CFTAddressText(double width, double height, textCategory category,
                               const CFTComponent *style)
    : CFTText(0.0, 0.0, width, height, style, false)
{
    initField(style);
    SetTextCategory(category);
}

CFTAddressText::~CFTAddressText() = default;

void CFTAddressText::initField(const CFTComponent *style)
{
    if (!style) {
        // Without a style the text still carries a font, so that its record states one and
        // reads back as written.
        m_text.SetDefaultFont();
        m_label.SetDefaultFont();
    }
    SetTextCategory(textCategoryPlainText);
    m_toFrom = true;
    m_addressType = FTModelSettings::preferredDefaultAddressSource();
    m_mode = fieldModeWhenFilled;
    m_preferred = true;
    m_capitalization = 0;
    m_countrySpacing = kSpacingOther;
    m_edited = false;
    setNeedAutoExpand(true);
}

void CFTAddressText::rememberCharacters()
{
    m_charactersAtEditingStart = m_text.getString();
}

// Own operations ---------------------------------------------------------------------------------

void CFTAddressText::startEditTextInPanel(void *editor)
{
    rememberCharacters();
    m_edited = true;
    CFTText::startEditText(editor);
    // After the start, which sets the editor up for plain texts: Tab and Enter end the field.
    CDDText::sharedEditor()->setAddressFieldEditor(true);
    setNeedAutoExpand(true);
}

double CFTAddressText::GetPaddedRightSizeX() const
{
    double width;
    if (m_countrySpacing == kSpacingCanada &&
        (m_category == textCategoryState || m_category == textCategoryZIP)) {
        width = m_text.getSpaceXSpacing(QStringLiteral("  "));
    } else if (m_countrySpacing == kSpacingUnitedStates && m_category >= textCategoryCity &&
               m_category <= textCategoryZIP) {
        width = m_text.getDefXSpacing();
    } else {
        width = m_text.getSpaceXSpacing(QStringLiteral(" "));
    }
    return width - 2.0 * m_text.getContOffsetX();
}

bool CFTAddressText::isEnabled(bool showAll) const
{
    if (m_mode == fieldModeHidden)
        return false;
    if (m_mode == fieldModeAlways)
        return true;
    return showAll || !m_text.isEmpty() || isEditing();
}

// Design-object interface ------------------------------------------------------------------------

bool CFTAddressText::Serialize(const CDDArchive &archive, ComponentList *list)
{
    if (!CFTText::Serialize(archive, list))
        return false;
    if (archive.isStoring()) {
        archive.SetData(key_TextCategory, m_category);
        archive.SetData(key_FieldMode, m_mode);
        archive.SetData(key_AddressPanelToFrom, m_toFrom);
        archive.SetData(key_AddressSource, m_addressType);
        archive.SetData(key_IsPreferred, m_preferred);
        return true;
    }
    int mode = fieldModeWhenFilled;
    if (!archive.contains(key_Enabled) && archive.GetData(key_FieldMode, &mode))
        m_mode = mode;
    else
        m_mode = fieldModeWhenFilled;
    textCategory category = m_category;
    int stored = textCategoryNone;
    if (archive.GetData(key_TextCategory, &stored) && stored != textCategoryNone)
        category = stored;
    archive.GetData(key_AddressPanelToFrom, &m_toFrom);
    archive.GetData(key_AddressSource, &m_addressType);
    archive.GetData(key_IsPreferred, &m_preferred);
    SetTextCategory(category);
    return true;
}

int CFTAddressText::getClassID() const
{
    return kClassIDAddressText;
}

compType CFTAddressText::getType() const
{
    return kFieldType;
}

bool CFTAddressText::sizeDependsOnContents() const
{
    return true;
}

int CFTAddressText::GetMenuAllowMask() const
{
    return kMenuAllowAddressField;
}

CFTComponent *CFTAddressText::PickMe(double x, double y, bool &selected, double tolerance,
                                     actionType &action, int modifierFlags)
{
    if (!m_text.isEmpty())
        return CFTText::PickMe(x, y, selected, tolerance, action, modifierFlags);
    const double ox = GetOriginX();
    const double oy = GetOriginY();
    const double w = GetSizeX();
    const double h = GetSizeY();
    if (m_angle != 0.0)
        rotatePoint(&x, &y, -m_angle, ox + w / 2.0, oy + h / 2.0);
    if (x > ox && x < ox + w && y > oy && y < oy + h) {
        action = kActionBodyAddressText;
        return this;
    }
    return nullptr;
}

void CFTAddressText::SetTextCategory(textCategory category)
{
    m_category = category;
    setLabel(CDDString(AddressBlockHooks::labelForCategory(category)));
}

CFTComponent *CFTAddressText::GetObjectForTextCategory(textCategory category)
{
    return category == m_category ? this : nullptr;
}

const CFTComponent *CFTAddressText::GetObjectForTextCategory(textCategory category) const
{
    return category == m_category ? this : nullptr;
}

int CFTAddressText::GetContainTextCategories(textCategory *out, int capacity) const
{
    if (!out || capacity < 1)
        return 0;
    out[0] = m_category;
    return 1;
}

bool CFTAddressText::setFormat(const CAddressFormat *format, int)
{
    m_countrySpacing = kSpacingOther;
    const CAddressFormat *country = format ? format->getFormatWithKey(textCategoryAddress) : nullptr;
    if (country && m_toFrom) {
        const CDDString *code = country->name();
        const QString name = code ? code->getData() : QString();
        if (name == QLatin1String("us"))
            m_countrySpacing = kSpacingUnitedStates;
        else if (name == QLatin1String("ca"))
            m_countrySpacing = kSpacingCanada;
    }
    return true;
}

void CFTAddressText::SetString2(bool toFrom, textCategory category, addressType type,
                                const CDDString &text, textCategory, bool)
{
    if (toFrom == m_toFrom && category == m_category && type == m_addressType)
        SetString(text);
}

void CFTAddressText::spellCheckingForNextSubComponent()
{
    if (!AddressBlockHooks::hasMisspelling(m_text.getString().getData())) {
        const FTComponentWrapper *wrapper = FTModelHooks::componentWrapper(this);
        postFTNextStepForCheckSpelling(this, wrapper ? wrapper->documentWindowController()
                                                     : nullptr);
        return;
    }
    startEditText(nullptr);
    CDDText::sharedEditor()->setSelectedRange(AttributedString::Range{0, 0});
    CDDText::sharedEditor()->checkSpelling();
}

bool CFTAddressText::isFieldEditor() const
{
    return true;
}

void CFTAddressText::startEditText(void *argument)
{
    if (!isEditing()) {
        AddressBlockHooks::beginFieldEditing(this);
        rememberCharacters();
        m_edited = true;
    }
    CFTText::startEditText(argument);
}

CFTComponent *CFTAddressText::endEditText()
{
    CFTComponent *answer = CFTText::endEditText();
    if (m_text.getString().getData() != m_charactersAtEditingStart.getData())
        m_edited = true;
    return answer;
}

} // namespace lw
