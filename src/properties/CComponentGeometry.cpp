// Geometry keys of the object wrapper: position and size (through the document, which
// registers and names its own step), rotation, flips and their toggles.

#include "CComponent.h"

#include "CADocument.h"
#include "CCEnvironment.h"
#include "CComponentValues.h"
#include "FTGeometry.h"
#include "PlatformException.h"

#include <optional>

namespace lw {

namespace {

// The keep-proportions flag of the environment, read at each call; off without one.
bool fixAspectRatioNow()
{
    // The flag is read between moveOrResize's will and did announcements, so a PlatformException
    // must not leave here: it would skip the setX call and the did half of the pairs.
    try {
        return CCEnvironment::sharedEnvironment().fixAspectRatio();
    } catch (const PlatformException &) {
        return false;
    }
}

} // namespace

// False while the object is being edited, invalid without an object. The dependency table ties
// this key to "editing" under this exact spelling, so both have to change together.
QVariant CComponent::canChnageGeometry() const
{
    return m_comp ? QVariant(!m_comp->isEditing()) : QVariant();
}

// The same query gates rotateAngle(): where this answers false, the angle has no value.
QVariant CComponent::canRotate() const
{
    return m_comp ? QVariant(m_comp->canRotate()) : QVariant();
}

// An invalid variant means there is no object to ask; moveByDx relies on that to skip an axis.
QVariant CComponent::originX() const
{
    return m_comp ? QVariant(m_comp->GetOriginX()) : QVariant();
}

QVariant CComponent::originY() const
{
    return m_comp ? QVariant(m_comp->GetOriginY()) : QVariant();
}

QVariant CComponent::sizeX() const
{
    return m_comp ? QVariant(m_comp->GetSizeX()) : QVariant();
}

QVariant CComponent::sizeY() const
{
    return m_comp ? QVariant(m_comp->GetSizeY()) : QVariant();
}

namespace {

// Shared body of the four position and size setters. Without an object, a CADocument or a numeric
// value it returns before anything is announced.
void moveOrResize(CComponent &wrapper, const QString &key, const QVariant &value)
{
    CFTComponent *object = wrapper.ftComponent();
    auto *doc = dynamic_cast<CADocument *>(wrapper.document());
    if (!object || !doc || !isNumberValue(value)) {
        return;
    }
    const double v = value.toDouble();
    // One of the four gets a value; the empty ones tell the document which quantities were not
    // asked for.
    std::optional<double> x, y, w, h;
    if (key == QLatin1String("originX")) {
        x = v;
    } else if (key == QLatin1String("originY")) {
        y = v;
    } else if (key == QLatin1String("sizeX")) {
        w = v;
    } else {
        // No test for "sizeY" here: whatever is not one of the three keys above is taken as the
        // height, so callers must pass one of the four names.
        h = v;
    }
    // Declared ahead of the announcements, so the scope ends after the last didChange.
    BusyScopeFor busy(wrapper);
    // All four keys are announced although one was set, because with proportions kept a new width
    // can bring a new height. The did loop runs in reverse so that the pairs nest.
    for (const char *k : {"originX", "originY", "sizeX", "sizeY"}) {
        wrapper.willChangeValueForKey(QLatin1String(k));
    }
    doc->setX(x, y, w, h, fixAspectRatioNow(), {object}, true);
    for (const char *k : {"sizeY", "sizeX", "originY", "originX"}) {
        wrapper.didChangeValueForKey(QLatin1String(k));
    }
}

} // namespace

void CComponent::setOriginX(const QVariant &value)
{
    moveOrResize(*this, QStringLiteral("originX"), value);
}

void CComponent::setOriginY(const QVariant &value)
{
    moveOrResize(*this, QStringLiteral("originY"), value);
}

void CComponent::setSizeX(const QVariant &value)
{
    moveOrResize(*this, QStringLiteral("sizeX"), value);
}

void CComponent::setSizeY(const QVariant &value)
{
    moveOrResize(*this, QStringLiteral("sizeY"), value);
}

QVariant CComponent::sizeDependsOnContents() const
{
    return m_comp ? QVariant(m_comp->sizeDependsOnContents()) : QVariant();
}

QVariant CComponent::rotateAngle() const
{
    // The object keeps its angle in its own range; the key answers it in [0, 2 pi), the range
    // the setter compares in.
    return m_comp && m_comp->canRotate() ? QVariant(FTNormalizeMathAngle(m_comp->GetAngle()))
                                         : QVariant();
}

void CComponent::setRotateAngle(const QVariant &value)
{
    if (!isNumberValue(value)) {
        return;
    }
    // Normalized before use, so the pattern gets the number in the range rotateAngle() answers in:
    // -pi/2 becomes 3 pi/2. The object is given the same number.
    const double angle = FTNormalizeMathAngle(value.toDouble());
    runPattern(QStringLiteral("rotateAngle"), angle, {}, [&] { m_comp->SetAngle(angle); },
               QStringLiteral("Rotate"), true);
}

QVariant CComponent::flipX() const
{
    return m_comp && m_comp->canFlipX() ? QVariant(m_comp->IsFlipX()) : QVariant();
}

void CComponent::setFlipX(const QVariant &value)
{
    const bool on = value.toBool();
    runPattern(QStringLiteral("flipX"), value, {}, [&] { m_comp->setFlipX(on); },
               QStringLiteral("Flip"), true);
}

QVariant CComponent::flipY() const
{
    return m_comp && m_comp->canFlipY() ? QVariant(m_comp->IsFlipY()) : QVariant();
}

void CComponent::setFlipY(const QVariant &value)
{
    const bool on = value.toBool();
    runPattern(QStringLiteral("flipY"), value, {}, [&] { m_comp->setFlipY(on); },
               QStringLiteral("Flip"), true);
}

// Not the flip state: true just says that the toggle applies to this object. The state is read
// from flipX().
QVariant CComponent::toggleFlipX() const
{
    return flipX().isValid() ? QVariant(true) : QVariant();
}

// The argument is ignored. The opposite of the current state goes through setFlipX, so a toggle is
// recorded like a direct change of "flipX".
void CComponent::setToggleFlipX(const QVariant &)
{
    const QVariant current = flipX();
    if (current.isValid()) {
        setFlipX(!current.toBool());
    }
}

QVariant CComponent::toggleFlipY() const
{
    return flipY().isValid() ? QVariant(true) : QVariant();
}

void CComponent::setToggleFlipY(const QVariant &)
{
    const QVariant current = flipY();
    if (current.isValid()) {
        setFlipY(!current.toBool());
    }
}

// Moves by two separate setter calls, one for each axis, so the document is asked twice. From (10,
// 20), a move by (5, -3) sets x to 15 and then y to 17.
void CComponent::moveByDx(double dx, double dy)
{
    const QVariant x = originX();
    if (x.isValid()) {
        setOriginX(x.toDouble() + dx);
    }
    // Read after the x change, so the offset is added to the y the object has by then.
    const QVariant y = originY();
    if (y.isValid()) {
        setOriginY(y.toDouble() + dy);
    }
}

} // namespace lw
