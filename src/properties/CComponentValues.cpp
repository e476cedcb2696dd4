/*
 * Turns loosely typed key values into the colours, numbers and pictures of the design objects, and
 * colours back into values. Input of the wrong type raises no error: it comes out as an empty
 * colour, zero or null, so a caller has to test the result. Image names take a separate path: a
 * prefix selects the source file, which is then copied under a temporary name. A small counter
 * guard marks a wrapper as busy for the length of a scope.
 */
#include "CComponentValues.h"

#include "CCDocument.h"
#include "CCEnvironment.h"
#include "CComponent.h"
#include "CFTComponent.h"
#include "CFTPicture.h"
#include "KeyValueCompare.h"
#include "KeyValueMarker.h"

#include <QFileInfo>
#include <QImage>

#include <cmath>

namespace lw {

QVariant colorValue(const CDDColor *color)
{
    if (!color || color->isEmpty()) {
        return {};
    }
    return color->getData();
}

CDDColor colorFromValue(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<QColor>()) {
        return CDDColor(value.value<QColor>());
    }
    return CDDColor::none();
}

bool isNumberValue(const QVariant &value)
{
    return value.isValid() && isNumericVariant(value) && !isKeyValueMarker(value);
}

int intOf(const QVariant &value)
{
    const double v = value.toDouble();
    // Truncation goes towards zero, so -5.7 gives -5. NaN and infinity give 0, because converting
    // them to int is undefined.
    return std::isfinite(v) ? int(std::trunc(v)) : 0;
}

CDDPictureImagePtr pictureFromValue(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<CDDPictureImagePtr>()) {
        return value.value<CDDPictureImagePtr>();
    }
    if (value.metaType() == QMetaType::fromType<QImage>()) {
        return CDDPictureImage::fromImage(value.value<QImage>());
    }
    return nullptr;
}

CFTPicture *fillPictureObjectOf(CFTComponent *component)
{
    // The cast gives null both for a missing filling picture and for one of another class.
    return component ? dynamic_cast<CFTPicture *>(component->GetFTFillingPicture()) : nullptr;
}

CDDPictureImagePtr fillPictureOf(CFTComponent *component)
{
    if (CFTPicture *picture = fillPictureObjectOf(component)) {
        return picture->pictureImage();
    }
    return nullptr;
}

CFTCoreDoc *componentCoreDoc(const CComponent &wrapper)
{
    CCDocument *doc = wrapper.document();
    return doc ? doc->ftDocument() : nullptr;
}

QString takePictureIntoTempFolder(const QString &imageName, bool preferMasks)
{
    if (imageName.isEmpty()) {
        return {};
    }
    QString path;
    QString preferred;
    if (imageName.startsWith(QLatin1String("PREFIX_FILE"))) {
        path = imageName.mid(11);
    } else if (imageName.startsWith(QLatin1String("PREFIX_URL"))) {
        path = imageName.mid(10);
    } else if (imageName.startsWith(QLatin1String("FULLSIZE_"))) {
        // The number passed to mid() is the length of the prefix just tested: "FULLSIZE_a.png"
        // leaves "a.png", looked up in the clip-art folder. Change prefix and number together.
        const QString name = imageName.mid(9);
        path = CCEnvironment::clipArtPath() + QLatin1Char('/') + name;
        if (preferMasks) {
            preferred = CCEnvironment::maskPath() + QLatin1Char('/') + name;
        }
    } else if (imageName.startsWith(QLatin1String("PREFIX_MASK"))) {
        path = imageName.mid(11);
    } else {
        path = imageName;
    }
    if (path.isEmpty()) {
        return {};
    }
    // Without a masks candidate both paths are the same, which also rules out the second copy
    // attempt below.
    if (preferred.isEmpty()) {
        preferred = path;
    }
    const QString fileName = QFileInfo(path).fileName();
    QString target;
    // A path that passes the GUID test keeps its file name; any other gets a new one from
    // nextTempFileGUID.
    if (CCEnvironment::isValidateTempFileGUID(path)) {
        CCEnvironment::removeFilePathFromTempPath(path);
        target = fileName;
    } else {
        target = QFileInfo(CCEnvironment::nextTempFileGUID(fileName, CCEnvironment::tempPath()))
                     .fileName();
    }
    if (target.isEmpty()) {
        return {};
    }
    // A failed copy leaves the reference naming a missing file; the picture keeps its image.
    if (!CCEnvironment::copyFilePathToTempFilePath(preferred, target) && preferred != path) {
        // Runs only when the copy from the masks folder failed; the clip-art file then takes its
        // place under the same target name.
        CCEnvironment::copyFilePathToTempFilePath(path, target);
    }
    return target;
}

BusyScopeFor::BusyScopeFor(CComponent &wrapper) : m_wrapper(wrapper)
{
    // A count rather than a flag, so nested setters on one wrapper keep it busy until the
    // outermost scope ends.
    ++m_wrapper.m_busy;
}

BusyScopeFor::~BusyScopeFor()
{
    --m_wrapper.m_busy;
}

} // namespace lw
