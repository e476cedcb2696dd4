#pragma once
// Conversions the object wrapper's families share: colours, numbers and pictures between
// key values and the design objects, the core document of a wrapper, the picture copy in the
// temporary folder, and the guard that keeps a wrapper alive while its setter runs.

#include "CDDColor.h"
#include "CDDPictureImage.h"

#include <QString>
#include <QVariant>

namespace lw {

class CComponent;
class CFTComponent;
class CFTCoreDoc;
class CFTPicture;

// The colour as a key value (QColor); nothing for a missing or empty colour.
QVariant colorValue(const CDDColor *color);
// A QColor value as a colour; anything else gives an empty colour.
CDDColor colorFromValue(const QVariant &value);
// A number (not a text, not a marker, not nothing).
bool isNumberValue(const QVariant &value);
// A number truncated to an int, as a platform's intValue does (5.7 gives 5).
int intOf(const QVariant &value);
// A CDDPictureImagePtr or a QImage value as a picture; null for anything else.
CDDPictureImagePtr pictureFromValue(const QVariant &value);
// The picture element that paints an image fill, and its image; null without one.
CFTPicture *fillPictureObjectOf(CFTComponent *component);
CDDPictureImagePtr fillPictureOf(CFTComponent *component);
// The wrapper's core document; null without a document.
CFTCoreDoc *componentCoreDoc(const CComponent &wrapper);
// Copies the file behind an image name into the run's temporary folder and answers the copy's
// name (the picture reference); empty when the name refers to no file. `preferMasks` looks for
// clip-art names in the masks folder first.
QString takePictureIntoTempFolder(const QString &imageName, bool preferMasks);

// Counts a running setter on the wrapper (see CComponent::m_busy).
class BusyScopeFor
{
public:
    explicit BusyScopeFor(CComponent &wrapper);
    ~BusyScopeFor();
    BusyScopeFor(const BusyScopeFor &) = delete;
    BusyScopeFor &operator=(const BusyScopeFor &) = delete;

private:
    CComponent &m_wrapper;
};

} // namespace lw
