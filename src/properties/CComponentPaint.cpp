// Fill, stroke, shadow and shape keys of the object wrapper.

#include "CComponent.h"

#include "CCDocument.h"
#include "CComponentHost.h"
#include "CComponentValues.h"
#include "CDDShadow.h"
#include "CFTCircleText.h"
#include "CFTCoreDoc.h"
#include "CFTPicture.h"
#include "CFTText.h"
#include "CFTTextExt.h"
#include "FTGeometry.h"
#include "KeyValueCompare.h"
#include "KeyValueMarker.h"

#include <numbers>

namespace lw {

namespace {

// One full turn in radians. The object keeps gradient angles as fractions of a turn, while the
// keys speak radians.
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// True for the two text classes and also for types 5 and 3, whatever their class. The pointer must
// not be null: the casts would tolerate it, but getType() is called on it.
bool isTextLike(const CFTComponent *c)
{
    if (dynamic_cast<const CFTText *>(c) || dynamic_cast<const CFTTextExt *>(c)) {
        return true;
    }
    const compType t = c->getType();
    return t == 5 || t == 3;
}

} // namespace

// ---- Default colour ----------------------------------------------------------------------------

QVariant CComponent::fillDefaultColor() const
{
    if (!m_comp) {
        return {};
    }
    // The order of the tests decides which colour stands for the object: text first, then the
    // stroke for types 38 and 39, then the tint of an image, and the plain fill colour when none
    // of these applies.
    if (isTextLike(m_comp)) {
        return value(QStringLiteral("textColor"));
    }
    const compType t = m_comp->getType();
    if (t == 38 || t == 39) {
        return strokeColor();
    }
    if (m_comp->hasImage()) {
        return imageTintColor();
    }
    return fillColorColor();
}

void CComponent::setFillDefaultColor(const QVariant &value)
{
    // Comparing with the getter's answer stops a repeated colour before any of the switches below
    // are touched.
    if (!m_comp || !value.isValid() || keyValuesEqual(fillDefaultColor(), value)) {
        return;
    }
    const compType t = m_comp->getType();
    if (isTextLike(m_comp)) {
        setValue(QStringLiteral("textColor"), value);
    } else if (t == 38 || t == 39 || t == 2) {
        // The stroke must be on first, because setStrokeColor returns at once while hasStroke() is
        // false.
        setHasStroke(true);
        setStrokeColor(value);
    } else if (m_comp->hasImage()) {
        setImageTinted(true);
        setImageTintColor(value);
    } else {
        // Each call opens the way for the next: fillingType() has no value until the object is
        // filled, and setFillColorColor does nothing unless the type is the colour one.
        setHasFill(true);
        setFillingType(fillTypeColor);
        setFillColorColor(value);
    }
    // The setters above name steps of their own, so the common name is given last.
    nameStep(QStringLiteral("Change Default Color"), true);
}

// ---- Filling -----------------------------------------------------------------------------------

QVariant CComponent::hasFill() const
{
    // Invalid, rather than false, when the object cannot be filled; the setter uses that
    // difference to refuse the change.
    return m_comp && m_comp->canFill() ? QVariant(m_comp->IsFilled()) : QVariant();
}

void CComponent::setHasFill(const QVariant &value)
{
    // Read before anything changes; this is the value handed to the undo step below.
    const QVariant current = hasFill();
    if (!current.isValid() || !value.isValid() || keyValuesEqual(current, value)) {
        return;
    }
    const bool on = value.toBool();
    BusyScopeFor busy(*this);
    willChangeValueForKey(QStringLiteral("hasFill"));
    if (CFTCoreDoc *core = componentCoreDoc(*this)) {
        // Switching the fill off while the default box has no stroke gives false || true, so the
        // box stays filled although the object itself loses its fill.
        CFTDefComponentBox &box = core->mDefComponentBox;
        // The default box never ends up with neither fill nor stroke.
        box.SetFilled(on || !box.IsStroked());
    }
    registerUndo(QStringLiteral("hasFill"), current);
    CComponentHost *host = windowController();
    if (host) {
        // The window's own key is bracketed closely around the change of the object, inside the
        // wrapper's announcement. Without a host the object still changes.
        host->willChangeWindowValueForKey(QStringLiteral("openImageEditorDialog"));
    }
    m_comp->SetFilled(on);
    if (host) {
        host->didChangeWindowValueForKey(QStringLiteral("openImageEditorDialog"));
    }
    redraw();
    nameStep(QStringLiteral("Set Fill"));
    didChangeValueForKey(QStringLiteral("hasFill"));
}

QVariant CComponent::fillingType() const
{
    // hasFill() turns to false both for an unfilled object and for an invalid answer, so m_comp is
    // known to exist when it is read. The other filling keys lean on this: a valid type implies an
    // object with a fill.
    return hasFill().toBool() ? QVariant(int(m_comp->GetFillingType())) : QVariant();
}

void CComponent::setFillingType(const QVariant &value)
{
    const QVariant current = fillingType();
    // An unfilled object has no current type, so the type cannot be set until setHasFill(true) has
    // run.
    if (!current.isValid() || !isNumberValue(value) || keyValuesEqual(current, value)) {
        return;
    }
    const int type = intOf(value);
    // An unsupported type is dropped here, before the announcements, the defaults or the undo step
    // are touched.
    if (!m_comp->supportedFillingType().count(type)) {
        return;
    }
    BusyScopeFor busy(*this);
    willChangeValueForKey(QStringLiteral("fillingType"));
    // An image filling is not carried into the default box, just as setFillImageImage passes no
    // picture to it. The other types become the default.
    if (CFTCoreDoc *core = componentCoreDoc(*this); core && type != fillTypeImage) {
        core->mDefComponentBox.SetFillingType(type);
    }
    registerUndo(QStringLiteral("fillingType"), current);
    CComponentHost *host = windowController();
    if (host) {
        host->willChangeWindowValueForKey(QStringLiteral("openImageEditorDialog"));
    }
    m_comp->SetFillingType(type);
    if (host) {
        host->didChangeWindowValueForKey(QStringLiteral("openImageEditorDialog"));
    }
    redraw();
    nameStep(QStringLiteral("Set Filling Style"));
    didChangeValueForKey(QStringLiteral("fillingType"));
}

// Lists the same set that setFillingType checks against, as plain ints. Without an object the
// answer is invalid, not an empty list.
QVariant CComponent::supportedFillingTypes() const
{
    if (!m_comp) {
        return {};
    }
    QVariantList list;
    for (fillType t : m_comp->supportedFillingType()) {
        list.append(int(t));
    }
    return list;
}

QVariant CComponent::fillColorColor() const
{
    // A match also proves that m_comp exists, since the type is invalid without an object or a
    // fill.
    return fillingType() == QVariant(int(fillTypeColor)) ? colorValue(m_comp->GetFillColor())
                                                         : QVariant();
}

void CComponent::setFillColorColor(const QVariant &value)
{
    if (fillingType() != QVariant(int(fillTypeColor))) {
        return;
    }
    // Both lambdas capture this local by reference and pass its address on, so they have to run
    // before the method returns. The other colour setters follow the same rule.
    const CDDColor color = colorFromValue(value);
    runPattern(
        QStringLiteral("fillColorColor"), value,
        [&] {
            // The colour becomes the default for texts as well as for boxes, unlike the opacity
            // and the gradient colours, which go to the box alone.
            CFTCoreDoc *core = componentCoreDoc(*this);
            core->mDefComponentText.SetFillColor(&color);
            core->mDefComponentBox.SetFillColor(&color);
        },
        [&] { m_comp->SetFillColor(&color); }, QStringLiteral("Set Color"));
}

// Answered for a colour filling only, so a gradient or an image reports no opacity under this key.
QVariant CComponent::fillColorOpacity() const
{
    return fillingType() == QVariant(int(fillTypeColor)) ? QVariant(double(m_comp->GetOpacity()))
                                                         : QVariant();
}

void CComponent::setFillColorOpacity(const QVariant &value)
{
    if (!isNumberValue(value)) {
        return;
    }
    const float opacity = value.toFloat();
    runPattern(
        QStringLiteral("fillColorOpacity"), value,
        [&] { componentCoreDoc(*this)->mDefComponentBox.SetOpacity(opacity); },
        [&] { m_comp->SetOpacity(opacity); }, QStringLiteral("Set Opacity"));
}

QVariant CComponent::fillImageImage() const
{
    if (fillingType() != QVariant(int(fillTypeImage))) {
        return {};
    }
    if (CDDPictureImagePtr image = fillPictureOf(m_comp)) {
        return QVariant::fromValue(image);
    }
    // A valid variant around a null pointer: the filling is an image but there is no picture. An
    // invalid answer means that the filling is not an image at all.
    return QVariant::fromValue(CDDPictureImagePtr());
}

void CComponent::setFillImageImage(const QVariant &value)
{
    if (fillingType() != QVariant(int(fillTypeImage))) {
        return;
    }
    const CDDPictureImagePtr image = pictureFromValue(value);
    const QVariant current = fillImageImage();
    // Setting the image that is already there, or something that yields no image, ends here
    // without an undo step or a file being taken over.
    if (!image || image == current.value<CDDPictureImagePtr>()) {
        return;
    }
    BusyScopeFor busy(*this);
    willChangeValueForKey(QStringLiteral("fillImageImage"));
    registerUndo(QStringLiteral("fillImageImage"), current);
    nameStep(QStringLiteral("Set Image"));
    // One reference serves both the filling and the picture object below, so the two name the same
    // stored picture.
    const QString reference = takePictureIntoTempFolder(image->name(), true);
    m_comp->SetFillingPicture(image->bitmap(), CDDString(reference));
    // Fetched after SetFillingPicture, so that the data goes to the picture object the object
    // holds now.
    if (auto *picture = fillPictureObjectOf(m_comp)) {
        // Keeps the image itself (its name, vector pages), not only its bitmap.
        picture->SetObjectData(QVariant::fromValue(image));
        picture->setDataRef(CDDString(reference));
    }
    redraw();
    didChangeValueForKey(QStringLiteral("fillImageImage"));
}

QVariant CComponent::fillImageStyle() const
{
    if (fillingType() != QVariant(int(fillTypeImage))) {
        return {};
    }
    // With data placing 1 no single style describes the picture, so the key answers the multiple
    // values marker in place of a number.
    if (m_comp->GetDataPlacing() == 1) {
        return multipleValuesMarker();
    }
    return int(m_comp->GetFillingStyle());
}

void CComponent::setFillImageStyle(const QVariant &value)
{
    if (!isNumberValue(value) || !fillImageStyle().isValid()) {
        return;
    }
    // Comes after the checks, so a rejected value leaves the tiling as it was.
    setImageTiled(false);
    const int style = intOf(value);
    runPattern(QStringLiteral("fillImageStyle"), value, {},
               [&] { m_comp->SetFillingStyle(style); }, QStringLiteral("Set Scale Style"));
}

// ---- Gradients ---------------------------------------------------------------------------------

namespace {

// An invalid type matches neither kind, so the colour keys below may use m_comp once this is true.
bool isGradient(const QVariant &type)
{
    return type == QVariant(int(fillTypeLinearGradient)) ||
           type == QVariant(int(fillTypeRadialGradient));
}

} // namespace

QVariant CComponent::fillGradientFirstColor() const
{
    return isGradient(fillingType()) ? colorValue(m_comp->GetFirstGradientFillColor())
                                     : QVariant();
}

// Outside a gradient filling nothing happens. Otherwise the colour goes to the object and to the
// default box, whose gradient colours are kept apart from its plain fill colour.
void CComponent::setFillGradientFirstColor(const QVariant &value)
{
    if (!isGradient(fillingType())) {
        return;
    }
    const CDDColor color = colorFromValue(value);
    runPattern(
        QStringLiteral("fillGradientFirstColor"), value,
        [&] { componentCoreDoc(*this)->mDefComponentBox.SetFirstGradientFillColor(&color); },
        [&] { m_comp->SetFirstGradientFillColor(&color); },
        QStringLiteral("Change Gradient Color"));
}

QVariant CComponent::fillGradientSecondColor() const
{
    return isGradient(fillingType()) ? colorValue(m_comp->GetSecondGradientFillColor())
                                     : QVariant();
}

void CComponent::setFillGradientSecondColor(const QVariant &value)
{
    if (!isGradient(fillingType())) {
        return;
    }
    const CDDColor color = colorFromValue(value);
    runPattern(
        QStringLiteral("fillGradientSecondColor"), value,
        [&] { componentCoreDoc(*this)->mDefComponentBox.SetSecondGradientFillColor(&color); },
        [&] { m_comp->SetSecondGradientFillColor(&color); },
        QStringLiteral("Change Gradient Color"));
}

// Always true for a gradient: it marks the action as available and says nothing about the colours.
QVariant CComponent::fillGradientSwapColors() const
{
    return isGradient(fillingType()) ? QVariant(true) : QVariant();
}

void CComponent::setFillGradientSwapColors(const QVariant &)
{
    // Both colours are read before either is written; otherwise the second write would copy back
    // the new first colour. Red and blue become blue and red through the two ordinary setters.
    const QVariant first = fillGradientFirstColor();
    const QVariant second = fillGradientSecondColor();
    if (!first.isValid() || !second.isValid()) {
        return;
    }
    setFillGradientFirstColor(second);
    setFillGradientSecondColor(first);
}

// Linear and radial gradients keep separate offsets in the object, so after a change of type the
// key answers the other one. That is why it is listed as depending on "fillingType".
QVariant CComponent::fillGradientOffset() const
{
    const QVariant type = fillingType();
    if (type == QVariant(int(fillTypeLinearGradient))) {
        return m_comp->GetGradientOffset();
    }
    if (type == QVariant(int(fillTypeRadialGradient))) {
        return m_comp->GetGradientRadialOffset();
    }
    return {};
}

void CComponent::setFillGradientOffset(const QVariant &value)
{
    if (!isNumberValue(value)) {
        return;
    }
    // Decided before the pattern runs, so the lambda writes to the kind of gradient that was
    // current on entry.
    const bool linear = fillingType() == QVariant(int(fillTypeLinearGradient));
    const double offset = value.toDouble();
    runPattern(
        QStringLiteral("fillGradientOffset"), value, {},
        [&] {
            if (linear) {
                m_comp->SetGradientOffset(offset);
            } else {
                m_comp->SetGradientRadialOffset(offset);
            }
        },
        QStringLiteral("Change Gradient Offset"));
}

QVariant CComponent::fillGradientAngle() const
{
    const QVariant type = fillingType();
    if (type == QVariant(int(fillTypeLinearGradient))) {
        // The key turns the opposite way to the stored fraction: 0.25 of a turn gives -pi/2,
        // answered as 3 pi/2.
        return FTNormalizeMathAngle(-kTwoPi * m_comp->GetGradientAngle());
    }
    if (type == QVariant(int(fillTypeRadialGradient))) {
        // A radial angle is also shifted by a quarter turn: a stored 0.25 gives pi/2 - pi/2, which
        // is 0.
        return FTNormalizeMathAngle(std::numbers::pi / 2.0 -
                                    kTwoPi * m_comp->GetGradientRadialAngle());
    }
    return {};
}

void CComponent::setFillGradientAngle(const QVariant &value)
{
    if (!isNumberValue(value)) {
        return;
    }
    const bool linear = fillingType() == QVariant(int(fillTypeLinearGradient));
    const double v = value.toDouble();
    runPattern(
        QStringLiteral("fillGradientAngle"), value, {},
        [&] {
            if (linear) {
                // Inverse of the linear getter: 3 pi/2 is negated, normalized to pi/2 and stored
                // as 0.25. Both formulas must change together or a value would not read back as
                // set.
                m_comp->SetGradientAngle(FTNormalizeMathAngle(-v) / kTwoPi);
            } else {
                // Inverse of the radial getter: 0 becomes pi/2 and is stored as 0.25 of a turn.
                m_comp->SetGradientRadialAngle(
                    FTNormalizeMathAngle(std::numbers::pi / 2.0 - v) / kTwoPi);
            }
        },
        QStringLiteral("Change Gradient Angle"));
}

QVariant CComponent::fillGradientRadialRadius() const
{
    return fillingType() == QVariant(int(fillTypeRadialGradient))
               ? QVariant(m_comp->GetGradientRadius())
               : QVariant();
}

void CComponent::setFillGradientRadialRadius(const QVariant &value)
{
    if (!isNumberValue(value)) {
        return;
    }
    const double radius = value.toDouble();
    runPattern(QStringLiteral("fillGradientRadialRadius"), value, {},
               [&] { m_comp->SetGradientRadius(radius); },
               QStringLiteral("Change Gradient Radius"));
}

QVariant CComponent::fillGradientLinerWidth() const
{
    // The object counts the width in hundredths of the key's unit: a stored 50 is answered as 0.5.
    return fillingType() == QVariant(int(fillTypeLinearGradient))
               ? QVariant(m_comp->GetGradientWidth() / 100.0)
               : QVariant();
}

void CComponent::setFillGradientLinerWidth(const QVariant &value)
{
    if (!isNumberValue(value)) {
        return;
    }
    // Back to the object's scale, so 0.5 is stored as 50. The pattern below still gets the value
    // in the key's own unit.
    const double width = value.toDouble() * 100.0;
    runPattern(QStringLiteral("fillGradientLinerWidth"), value, {},
               [&] { m_comp->SetGradientWidth(width); }, QStringLiteral("Change Gradient Color"));
}

// ---- Stroke ------------------------------------------------------------------------------------

QVariant CComponent::hasStroke() const
{
    // Invalid when the object cannot have a stroke. The keys for width, style and colour read this
    // with toBool(), so for them no stroke and no ability to have one look alike.
    return m_comp && m_comp->canStrok() ? QVariant(m_comp->IsStroked()) : QVariant();
}

void CComponent::setHasStroke(const QVariant &value)
{
    const bool on = value.toBool();
    runPattern(
        QStringLiteral("hasStroke"), value,
        [&] {
            CFTDefComponentBox &box = componentCoreDoc(*this)->mDefComponentBox;
            // Counterpart of the rule in setHasFill: switching the stroke off while the default
            // box is unfilled leaves the box stroked, so that it keeps one of the two.
            box.SetStroked(on || !box.IsFilled());
        },
        [&] { m_comp->SetStroked(on); }, QStringLiteral("Set Stroke"));
}

QVariant CComponent::strokeWidth() const
{
    return hasStroke().toBool() ? QVariant(double(m_comp->GetStrokeWidth())) : QVariant();
}

void CComponent::setStrokeWidth(const QVariant &value)
{
    if (!isNumberValue(value)) {
        return;
    }
    const double width = value.toDouble();
    // The new width also becomes that of the default box.
    runPattern(
        QStringLiteral("strokeWidth"), value,
        [&] { componentCoreDoc(*this)->mDefComponentBox.SetLineWidth(width); },
        [&] { m_comp->SetLineWidth(width); }, QStringLiteral("Set Line Width"));
}

QVariant CComponent::strokeStyle() const
{
    return hasStroke().toBool() ? QVariant(int(m_comp->GetLineStyle())) : QVariant();
}

void CComponent::setStrokeStyle(const QVariant &value)
{
    if (!isNumberValue(value)) {
        return;
    }
    const int style = intOf(value);
    runPattern(
        QStringLiteral("strokeStyle"), value,
        [&] { componentCoreDoc(*this)->mDefComponentBox.SetLineStyle(style); },
        [&] { m_comp->SetLineStyle(style); }, QStringLiteral("Change Line Style"));
}

QVariant CComponent::strokeColor() const
{
    return hasStroke().toBool() ? colorValue(m_comp->GetStrokeColor()) : QVariant();
}

void CComponent::setStrokeColor(const QVariant &value)
{
    // A colour given while the stroke is off is dropped, not remembered for later.
    if (!hasStroke().toBool()) {
        return;
    }
    const CDDColor color = colorFromValue(value);
    runPattern(
        QStringLiteral("strokeColor"), value,
        [&] {
            // As with the fill colour, the defaults for texts and for boxes both take the stroke
            // colour.
            CFTCoreDoc *core = componentCoreDoc(*this);
            core->mDefComponentText.SetStrokeColor(&color);
            core->mDefComponentBox.SetStrokeColor(&color);
        },
        [&] { m_comp->SetStrokeColor(&color); }, QStringLiteral("Set Color"));
}

// ---- Shadow ------------------------------------------------------------------------------------

QVariant CComponent::hasShadow() const
{
    return m_comp && m_comp->CanHaveShadow() ? QVariant(m_comp->HasShadow()) : QVariant();
}

void CComponent::setHasShadow(const QVariant &value)
{
    const bool on = value.toBool();
    // The empty argument stands where other setters update the defaults: changes to the shadow
    // keys touch this object and leave the default box alone.
    runPattern(QStringLiteral("hasShadow"), value, {}, [&] { m_comp->SetHasShadow(on); },
               QStringLiteral("Set Shadow"));
}

QVariant CComponent::shadowAngle() const
{
    // The object measures the angle in the opposite direction: a stored pi/2 is answered as 3
    // pi/2.
    return hasShadow().toBool() ? QVariant(FTNormalizeMathAngle(-m_comp->GetShadowOffsetAngle()))
                                : QVariant();
}

void CComponent::setShadowAngle(const QVariant &value)
{
    if (!isNumberValue(value)) {
        return;
    }
    // The pattern gets the normalized angle, in the form the getter answers, and the object gets
    // it negated: 3 pi/2 is stored as pi/2.
    const double angle = FTNormalizeMathAngle(value.toDouble());
    runPattern(QStringLiteral("shadowAngle"), angle, {},
               [&] { m_comp->SetShadowOffsetAngle(FTNormalizeMathAngle(-angle)); },
               QStringLiteral("Change Shadow"));
}

QVariant CComponent::shadowDistance() const
{
    return hasShadow().toBool() ? QVariant(m_comp->GetShadowOffsetDistance()) : QVariant();
}

void CComponent::setShadowDistance(const QVariant &value)
{
    if (!isNumberValue(value)) {
        return;
    }
    const double distance = value.toDouble();
    runPattern(QStringLiteral("shadowDistance"), value, {},
               [&] { m_comp->SetShadowOffsetDistance(distance); }, QStringLiteral("Change Shadow"));
}

QVariant CComponent::shadowBlur() const
{
    return hasShadow().toBool() ? QVariant(m_comp->GetShadowBlurRadius()) : QVariant();
}

void CComponent::setShadowBlur(const QVariant &value)
{
    if (!isNumberValue(value)) {
        return;
    }
    const double blur = value.toDouble();
    runPattern(QStringLiteral("shadowBlur"), value, {},
               [&] { m_comp->SetShadowBlurRadius(blur); }, QStringLiteral("Change Shadow"));
}

QVariant CComponent::shadowColor() const
{
    return hasShadow().toBool() ? colorValue(m_comp->GetShadowColor()) : QVariant();
}

void CComponent::setShadowColor(const QVariant &value)
{
    // Without a shadow there is no colour to change, so the shadow has to be switched on
    // beforehand.
    if (!hasShadow().toBool()) {
        return;
    }
    const CDDColor color = colorFromValue(value);
    runPattern(QStringLiteral("shadowColor"), value, {},
               [&] { m_comp->SetShadowColor(&color); }, QStringLiteral("Shadow Color"));
}

void CComponent::setDefaultShadow()
{
    // A freshly constructed shadow supplies the default values.
    const CDDShadow shadow;
    // Has to come first: setShadowColor ignores its value while the object has no shadow.
    setHasShadow(true);
    setShadowAngle(shadow.getAngle());
    setShadowDistance(shadow.getDistance());
    const CDDColor *color = shadow.getShadowColor();
    // A missing or empty colour is replaced by the grey one, so the setter is given a real colour
    // in either case.
    setShadowColor(color && !color->isEmpty() ? color->getData()
                                              : CDDShadow::grayColor().getData());
    setShadowBlur(shadow.getShadowBlurRadius());
    // Given last, because the setters above name their steps "Change Shadow" and "Shadow Color".
    nameStep(QStringLiteral("Set Shadow"));
}

// ---- Shape -------------------------------------------------------------------------------------

QVariant CComponent::smartShapeType() const
{
    // Answers the raw type of whatever object is wrapped, with no test that it is a smart shape.
    return m_comp ? QVariant(int(m_comp->getType())) : QVariant();
}

void CComponent::setSmartShapeType(const QVariant &value)
{
    if (!isNumberValue(value)) {
        return;
    }
    const compType type = compType(intOf(value));
    // Whether an object has a side count or a curve radius is asked of it anew at each read, and
    // the dependency table announces both keys with this one, so their values are read again after
    // a change of type.
    runPattern(QStringLiteral("smartShapeType"), value, {}, [&] { m_comp->setType(type); },
               QStringLiteral("Set Smart Shape Type"), true);
}

QVariant CComponent::smartShapeSideCount() const
{
    // Invalid for an object whose number of sides is fixed, even if it has sides.
    return m_comp && m_comp->canChangeSideCount() ? QVariant(m_comp->GetSideCount())
                                                  : QVariant();
}

void CComponent::setSmartShapeSideCount(const QVariant &value)
{
    if (!isNumberValue(value)) {
        return;
    }
    // Whole sides only: 5.7 is applied as 5.
    const double count = double(intOf(value));
    // The whole number is also what the pattern receives, so the announced value and the object's
    // count agree.
    runPattern(QStringLiteral("smartShapeSideCount"), count, {},
               [&] { m_comp->SetSideCount(count); }, QStringLiteral("Set Side Count"), true);
}

QVariant CComponent::smartShapeCurveRadius() const
{
    // Has a value only while the object can be curved, which may change with its type.
    return m_comp && m_comp->canCurved() ? QVariant(m_comp->GetCurveRadius()) : QVariant();
}

void CComponent::setSmartShapeCurveRadius(const QVariant &value)
{
    if (!isNumberValue(value)) {
        return;
    }
    const double radius = value.toDouble();
    runPattern(QStringLiteral("smartShapeCurveRadius"), value, {},
               [&] { m_comp->SetCurveRadius(radius); }, QStringLiteral("Set Curve Radius"), true);
}

} // namespace lw
