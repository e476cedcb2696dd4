/*
 * Saves pictures as PNG files in the directory that CCEnvironment::generatorsPath() names. Both
 * commands obtain a QImage, from the selection or from the plug-in, and hand it to keep(), which
 * finds a free name and returns the path, or an empty string on failure. The reload notification
 * goes out only after at least one file was written.
 */
#include "GeneratorCommands.h"

#include "CCEnvironment.h"
#include "CCMainWindowController.h"
#include "CDDPictureImage.h"
#include "CFTCoreView.h"
#include "CFTPicture.h"
#include "ImageEffectsPlugIn.h"
#include "NotificationCenter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRectF>

namespace lw {

namespace {

const QString kGenerate = QStringLiteral("generatorsBrowserViewGenerateButton:");
const QString kAdd = QStringLiteral("generatorsBrowserViewGenerateAddButton:");
const QString kReload = QStringLiteral("GeneratorsNeedsReloadData Notification");

// Gives a null image for anything that is not a picture or has no valid bitmap. keep() turns a
// null image away, so callers can pass the result on unchecked.
QImage imageOf(CFTComponent *object)
{
    auto *picture = dynamic_cast<CFTPicture *>(object);
    const CDDPictureImagePtr image = picture ? picture->pictureImage() : nullptr;
    return image && image->isValid() ? image->bitmap() : QImage();
}

} // namespace

bool GeneratorCommands::respondsToAction(const QString &selector) const
{
    return selector == kGenerate || selector == kAdd;
}

bool GeneratorCommands::validateAction(const QString &selector, QAction *)
{
    const CFTCoreView *view = window().ftView();
    if (selector == kAdd) {
        // The empty test must come first, since front() on an empty selection is undefined.
        return view && !view->selection().empty() && !imageOf(view->selection().front()).isNull();
    }
    return selector == kGenerate;
}

void GeneratorCommands::performAction(const QString &selector, QAction *)
{
    if (selector == kAdd) {
        addSelectedPictures();
    } else if (selector == kGenerate) {
        generatePicture();
    }
}

QString GeneratorCommands::keep(const QImage &image, const QString &name)
{
    const QString depot = CCEnvironment::generatorsPath();
    if (image.isNull() || depot.isEmpty() || !QDir().mkpath(depot)) {
        return {};
    }
    // With "Picture.png" and "Picture 2.png" present, n = 1 and n = 2 are passed over and n = 3
    // writes "Picture 3.png". A failed open also moves on to the next number, so the upper bound
    // is what ends the loop in a directory that takes no files.
    for (int n = 1; n < 10000; ++n) {
        const QString path =
            QDir(depot).filePath(n == 1 ? name + QStringLiteral(".png")
                                        : QStringLiteral("%1 %2.png").arg(name).arg(n));
        // Made exclusively, so that a file appearing meanwhile is never overwritten.
        QFile file(path);
        if (QFileInfo::exists(path) || !file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            continue;
        }
        if (image.save(&file, "PNG")) {
            return path;
        }
        // A failed save may leave a partial file, which would hold the name and show up as a
        // broken picture.
        file.remove();
        return {};
    }
    return {};
}

QStringList GeneratorCommands::addSelectedPictures()
{
    QStringList written;
    if (const CFTCoreView *view = window().ftView()) {
        for (CFTComponent *object : view->selection()) {
            const QString path = keep(imageOf(object), QStringLiteral("Picture"));
            if (!path.isEmpty()) {
                written << path;
            }
        }
    }
    // Posted once after the loop, however many pictures were written.
    if (!written.isEmpty()) {
        NotificationCenter::shared().post(kReload);
    }
    return written;
}

QString GeneratorCommands::generatePicture()
{
    ICoreImageFilter *plugIn = CCImageEditorController::sharedImageEditor().createCIFPlugInInstance();
    if (!plugIn) {
        // beep() yields a callable that may be empty, so it is tested before it is called.
        if (CCImageEditorController::beep()) {
            CCImageEditorController::beep()();
        }
        return {};
    }
    // The generator starts from no source picture, only a 400 by 400 area. A false result ends the
    // command with nothing written and nothing posted.
    if (!plugIn->GLIFShowDialog(QImage(), QRectF(0.0, 0.0, 400.0, 400.0))) {
        return {};
    }
    const QString path = keep(plugIn->CIFOutputImage(), QStringLiteral("Generated"));
    if (!path.isEmpty()) {
        NotificationCenter::shared().post(kReload);
    }
    return path;
}

} // namespace lw
