// CFTComponent: the base's answers for text, picture, shape and sub-object requests, which only
// objects of those kinds override.
#include "CFTComponent.h"

#include "AttributedString.h"
#include "FTComponentWrapper.h"

namespace lw {

namespace {

// Answers optional-feature requests with neutral values, so a caller can hold a plain CFTComponent
// pointer and ask without knowing the concrete kind. Queries return false, zero, an empty value or
// null, and the matching setters drop their argument, so a set followed by a get does not
// round-trip. Exceptions carry real behaviour: the text colour reads the fill colour, the editing
// rectangle reads the object's own frame, and picking falls back to PickMe. The component's own
// state is written directly only in setEditing, which announces the change under this key. A
// subclass that adds a feature has to override its query, getter and setter together, or they will
// disagree.
const QString kEditing = QStringLiteral("editing");

} // namespace

// Text (none in the base) ------------------------------------------------------------------

bool CFTComponent::canSetText() const
{
    return false;
}

bool CFTComponent::canChangeTextStyle() const
{
    return false;
}

bool CFTComponent::canAlignVertically() const
{
    return false;
}

// An empty optional means there is no text at all, which a caller can tell apart from a present
// but empty string.
std::optional<AttributedString> CFTComponent::GetAttributedString() const
{
    return std::nullopt;
}

void CFTComponent::SetAttributedString(const AttributedString &) {}

// Never null: the pointer refers to this object's own fill colour, so it is valid only while the
// component lives and shows later fill changes. SetTextColor is a no-op, so the fill cannot be
// altered through the text route.
const CDDColor *CFTComponent::GetTextColor() const
{
    return &m_fillColor;
}

void CFTComponent::SetTextColor(const CDDColor *) {}

textAlignment CFTComponent::GetAlignment() const
{
    return textAlignmentLeft;
}

void CFTComponent::SetAlignment(textAlignment) {}

bool CFTComponent::canSetListType() const
{
    return false;
}

void CFTComponent::SetListType(listType) {}

listType CFTComponent::GetListType() const
{
    return 0;
}

float CFTComponent::GetSpacingCharacter() const
{
    return 0.0f;
}

void CFTComponent::SetSpacingCharacter(float) {}

void CFTComponent::loosenKerning() {}

void CFTComponent::tightenKerning() {}

float CFTComponent::GetSpacingLine() const
{
    return 0.0f;
}

void CFTComponent::SetSpacingLine(float) {}

float CFTComponent::GetSpacingBeforeParagraph() const
{
    return 0.0f;
}

void CFTComponent::SetSpacingBeforeParagraph(float) {}

float CFTComponent::GetSpacingAfterParagraph() const
{
    return 0.0f;
}

void CFTComponent::SetSpacingAfterParagraph(float) {}

bool CFTComponent::canSetInsetOffset() const
{
    return false;
}

double CFTComponent::GetInsetOffset() const
{
    return 0.0;
}

void CFTComponent::SetInsetOffset(double) {}

// The mixed pointer is optional. When given, it is still written, so a caller may pass an
// uninitialised bool and read false afterwards, even though no font comes back.
std::optional<QFont> CFTComponent::GetFont(bool *mixed) const
{
    if (mixed) {
        *mixed = false;
    }
    return std::nullopt;
}

void CFTComponent::SetFont(const QFont &) {}

void CFTComponent::SetFontSize(double) {}

void CFTComponent::ChangeFontSize(double) {}

// Follows the same contract as GetFont: mixed may be null and is otherwise cleared, while the
// empty map stands for no attributes.
QVariantMap CFTComponent::GetFontAttr(bool *mixed) const
{
    if (mixed) {
        *mixed = false;
    }
    return {};
}

void CFTComponent::SetFontAttr(const QVariantMap &) {}

void CFTComponent::setBaseline(float) {}

void CFTComponent::changeBaseline(double) {}

void CFTComponent::setBold(bool) {}

void CFTComponent::setItalic(bool) {}

void CFTComponent::outline() {}

void CFTComponent::underline() {}

bool CFTComponent::IsHyphenation() const
{
    return false;
}

void CFTComponent::SetHyphenation(bool) {}

// False for every font, since there is none here to compare with; a false result therefore does
// not imply that the component has a different font.
bool CFTComponent::IsEqualFont(const QFont &) const
{
    return false;
}

bool CFTComponent::IsEqualFontAttr(const QVariantMap &) const
{
    return false;
}

bool CFTComponent::containDataFields() const
{
    return false;
}

void CFTComponent::setHighlightedDataField(textTagAttribute) {}

textTagAttribute CFTComponent::getHighlightedDataField() const
{
    return 0;
}

textCategory CFTComponent::GetTextCategory() const
{
    return textCategoryNone;
}

void CFTComponent::SetTextCategory(textCategory) {}

CFTComponent *CFTComponent::GetObjectForTextCategory(textCategory)
{
    return nullptr;
}

// Const twin of the lookup above. A subclass overriding one needs to override the other, or the
// answer will depend on the constness of the caller's pointer.
const CFTComponent *CFTComponent::GetObjectForTextCategory(textCategory) const
{
    return nullptr;
}

// The zero count is the only result. The array is left untouched, so a caller must not read
// entries beyond the returned count.
int CFTComponent::GetContainTextCategories(textCategory *, int) const
{
    return 0;
}

void CFTComponent::AnchorText(void *) {}

int CFTComponent::numberOfDataFields() const
{
    return 0;
}

void CFTComponent::setContainDataFields(const textTagAttribute *, unsigned int) {}

void CFTComponent::SyncLinkedHeight() {}

bool CFTComponent::setFormat(const CAddressFormat *, int)
{
    return false;
}

const CAddressFormat *CFTComponent::getFormat() const
{
    return nullptr;
}

bool CFTComponent::canHighlighted() const
{
    return false;
}

void CFTComponent::SetString(const CDDString &) {}

QString CFTComponent::GetTextData() const
{
    return {};
}

bool CFTComponent::isTextEqual(const void *) const
{
    return false;
}

CDDText *CFTComponent::GetText() const
{
    return nullptr;
}

void CFTComponent::SetString2(bool, textCategory, addressType, const CDDString &, textCategory,
                              bool)
{
}

bool CFTComponent::canSetTextCapitalization() const
{
    return false;
}

enTextCapitalization CFTComponent::textCapitalization() const
{
    return 0;
}

void CFTComponent::setTextCapitalization(enTextCapitalization) {}

// Unlike the zero-returning getters around it, this gives -1, so a test against zero does not
// catch the default.
int CFTComponent::GetLocation() const
{
    return -1;
}

void CFTComponent::spellCheckingForNextSubComponent() {}

bool CFTComponent::isEditing() const
{
    return m_editing;
}

void CFTComponent::setEditing(bool editing)
{
    // Setting the present value again sends no notification. From false, setEditing(true) notifies
    // once; a second setEditing(true) returns here.
    if (editing == m_editing) {
        return;
    }
    // The will and did calls must bracket the assignment with the same key, so that the old value
    // is still in place at the first and the new one at the second.
    willChangeValueForKey(kEditing);
    m_editing = editing;
    didChangeValueForKey(kEditing);
}

bool CFTComponent::isFieldEditor() const
{
    return false;
}

// The four editing getters forward to the ordinary origin and size on each call, so no separate
// rectangle has to be kept in step when the object moves or resizes.
double CFTComponent::GetEditingOriginX() const
{
    return GetOriginX();
}

double CFTComponent::GetEditingOriginY() const
{
    return GetOriginY();
}

double CFTComponent::GetEditingSizeX() const
{
    return GetSizeX();
}

double CFTComponent::GetEditingSizeY() const
{
    return GetSizeY();
}

void CFTComponent::startEditText(void *) {}

// Drops the two doubles and forwards the argument, so a subclass that overrides only startEditText
// is reached from both entry points. Neither base method touches m_editing; that takes a
// setEditing call.
void CFTComponent::startEditText2(void *argument, double, double)
{
    startEditText(argument);
}

// Returns the component itself, not null, so the caller still has an object to go on with. The
// editing flag is not cleared here.
CFTComponent *CFTComponent::endEditText()
{
    return this;
}

// Picture content (none in the base) ---------------------------------------------------------

bool CFTComponent::canSetImage() const
{
    return false;
}

bool CFTComponent::hasImage() const
{
    return false;
}

bool CFTComponent::isTintedImage() const
{
    return false;
}

void CFTComponent::setTintedImage(bool) {}

// Null here, in contrast to GetTextColor, so the result must be checked before it is dereferenced.
const CDDColor *CFTComponent::GetTintImageColor() const
{
    return nullptr;
}

void CFTComponent::SetTintImageColor(const CDDColor *) {}

bool CFTComponent::IsMasked() const
{
    return false;
}

void CFTComponent::SetMasked(bool) {}

const CDDPicture *CFTComponent::getMask() const
{
    return nullptr;
}

void CFTComponent::setMask(const CDDPicture &) {}

float CFTComponent::GetImageOpacity() const
{
    return 1.0f;
}

void CFTComponent::SetImageOpacity(float) {}

bool CFTComponent::hasImageOriginalSize() const
{
    return false;
}

bool CFTComponent::isReplaceable() const
{
    return false;
}

void CFTComponent::setReplaceable(bool) {}

QString CFTComponent::getURL() const
{
    return {};
}

QString CFTComponent::getWebSiteURL() const
{
    return {};
}

// Shape (none in the base) ---------------------------------------------------------------------

bool CFTComponent::canSetShape() const
{
    return false;
}

compType CFTComponent::getType() const
{
    return 0;
}

void CFTComponent::setType(compType) {}

bool CFTComponent::canCurved() const
{
    return false;
}

double CFTComponent::GetCurveRadius() const
{
    return 0.0;
}

void CFTComponent::SetCurveRadius(double) {}

bool CFTComponent::canChangeSideCount() const
{
    return false;
}

// Zero sides is a possible answer, so a caller that divides by the count must check it first.
double CFTComponent::GetSideCount() const
{
    return 0.0;
}

void CFTComponent::SetSideCount(double) {}

// Sub-objects ----------------------------------------------------------------------------------

CFTComponent::ComponentList CFTComponent::GetRespondingComponents(ft_situation)
{
    return {this};
}

CFTComponent::ComponentList CFTComponent::getSelectedItems()
{
    return {};
}

CFTComponent::ComponentList CFTComponent::deleteSubComponents()
{
    return {};
}

CFTComponent::ComponentList CFTComponent::getSubComponents()
{
    return {};
}

CFTComponent::ComponentList CFTComponent::getSelectedSubComponents()
{
    return {};
}

CFTComponent::ComponentList CFTComponent::getHighlightedItems()
{
    return {};
}

void CFTComponent::clearSelectedSubComponents() {}

bool CFTComponent::canPickSubComponents() const
{
    return false;
}

// Only the first corner counts; the other two coordinates are ignored, making this a point pick. A
// rectangle of 10, 20, 50, 60 ends up as PickMe at 10, 20. The selected and action references are
// passed straight on, so whatever PickMe writes reaches the caller.
CFTComponent *CFTComponent::PickMyRect(double x1, double y1, double, double, bool &selected,
                                       double tolerance, actionType &action, int modifierFlags)
{
    return PickMe(x1, y1, selected, tolerance, action, modifierFlags);
}

// Null means no sub-object was hit. The selected and action references are not written, so they
// keep whatever the caller put in them.
CFTComponent *CFTComponent::PickSubComponent(double, double, bool &, double, actionType &, int)
{
    return nullptr;
}

} // namespace lw
