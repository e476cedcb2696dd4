/*
 * Searches a short list of folders for one plug-in file, loads it with QPluginLoader and hands out
 * its root object as an ICoreImageFilter. The path search feeds the loading function, and two
 * holders keep what it returns: a process-wide pointer and the editor controller's own member.
 * Both remember only a success, so a failed search is repeated at the next request. The controller
 * forwards an edit to the held object, which is then asked for the selection and the picture.
 */
#include "ImageEffectsPlugIn.h"

#include "Paths.h"
#include "UserDefaults.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>

#include <optional>

namespace lw {

namespace {

// An unset value means the program's own folders. Setting an empty list resets it, so a stored
// list is never empty.
std::optional<QStringList> &testFolders()
{
    static std::optional<QStringList> folders;
    return folders;
}

ICoreImageFilter *&sharedInstance()
{
    static ICoreImageFilter *instance = nullptr;
    return instance;
}

} // namespace

const QString ImageEffectsPlugIn::kFileName = QStringLiteral("CoreImageFilter.so");

QStringList ImageEffectsPlugIn::plugInFolders()
{
    if (testFolders()) {
        return *testFolders();
    }
    // The plug-ins shipped with the program, then the ones the user installed. A build tree's
    // test plug-ins are none of these.
    const QString binary = QCoreApplication::applicationDirPath();
    // The order matters: the first folder with a readable file wins, so a plug-in shipped with the
    // program goes before one of the same name in the user's data folder.
    return {QDir(binary).filePath(QStringLiteral("plugins")),
            QDir::cleanPath(binary + QStringLiteral("/../lib/labelwright/plugins")),
            QDir(Paths::dataDir()).filePath(QStringLiteral("plugins"))};
}

void ImageEffectsPlugIn::setPlugInFoldersForTesting(const QStringList &folders)
{
    if (folders.isEmpty()) {
        testFolders().reset();
    } else {
        testFolders() = folders;
    }
    // The held object came from the earlier folders, so the next request must search again. The
    // controller keeps a separate pointer, which its own reset() drops.
    sharedInstance() = nullptr;
}

QString ImageEffectsPlugIn::plugInCIFPath()
{
    // Limits the warning to one per run. The flag is set only when the setting is found, so a
    // setting that appears later is still reported.
    static bool told = false;
    if (!told && UserDefaults::shared().contains(QStringLiteral("CIFPlugInPath"))) {
        told = true;
        qWarning().noquote() << "The setting \"CIFPlugInPath\" is ignored: image-effects plug-ins"
                                " load only from the program's own plug-in folder.";
    }
    for (const QString &folder : plugInFolders()) {
        const QFileInfo file(QDir(folder).filePath(kFileName));
        if (file.isFile() && file.isReadable()) {
            return file.absoluteFilePath();
        }
    }
    return {};
}

ICoreImageFilter *ImageEffectsPlugIn::createCIFPlugInInstance()
{
    const QString path = plugInCIFPath();
    if (path.isEmpty()) {
        return nullptr;
    }
    // Destroying this local loader does not unload the library; that takes an explicit unload().
    // The root object therefore stays valid after the return, and both holders get the same object
    // when they load the same file.
    QPluginLoader loader(path);
    QObject *root = loader.instance();
    if (!root) {
        qWarning().noquote() << "Image-effects plug-in not loaded:" << loader.errorString();
        return nullptr;
    }
    // The cast goes by the interface identifier the plug-in declares. When it does not match, the
    // result is null, which is returned after the warning.
    auto *filter = qobject_cast<ICoreImageFilter *>(root);
    if (!filter) {
        qWarning().noquote() << "The image-effects plug-in" << path
                             << "does not offer the effects interface.";
    }
    return filter;
}

ICoreImageFilter *ImageEffectsPlugIn::sharedCIFInstance()
{
    if (!sharedInstance()) {
        sharedInstance() = createCIFPlugInInstance();
    }
    return sharedInstance();
}

// ---- CCImageEditorController

CCImageEditorController &CCImageEditorController::sharedImageEditor()
{
    static CCImageEditorController editor;
    return editor;
}

std::function<void()> &CCImageEditorController::beep()
{
    static std::function<void()> hook;
    return hook;
}

ICoreImageFilter *CCImageEditorController::createCIFPlugInInstance()
{
    if (!_CIFPlugInInstance) {
        _CIFPlugInInstance = ImageEffectsPlugIn::createCIFPlugInInstance();
    }
    return _CIFPlugInInstance;
}

bool CCImageEditorController::startEditor(const QImage &image, bool useSelection,
                                          const QRectF &rect, const QSizeF &sourceSize)
{
    ICoreImageFilter *plugIn = createCIFPlugInInstance();
    if (!plugIn) {
        qWarning().noquote() << "Failed to load Fotarni plug-in.";
        // Calling an empty std::function throws, and the hook stays empty until someone installs a
        // beep.
        if (beep()) {
            beep()();
        }
        return false;
    }
    // A plug-in that does not override this call gets the plain CIFShowDialog() through the
    // interface's default, without the source size.
    return plugIn->CIFShowDialogWithSourceSize(image, useSelection, rect, sourceSize);
}

QRectF CCImageEditorController::getSelectedRect()
{
    ICoreImageFilter *plugIn = createCIFPlugInInstance();
    return plugIn ? plugIn->CIFSelectionRect() : QRectF();
}

bool CCImageEditorController::isSelected()
{
    ICoreImageFilter *plugIn = createCIFPlugInInstance();
    return plugIn && plugIn->CIFIsSelected();
}

QImage CCImageEditorController::outputImage()
{
    // Reads the member directly, so unlike the two queries above it does not try to load a
    // plug-in.
    return _CIFPlugInInstance ? _CIFPlugInInstance->CIFOutputImage() : QImage();
}

} // namespace lw
