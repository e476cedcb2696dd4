/*
 * Ties each photo library source to one user-defaults key and lets the rest follow from it: an
 * empty key marks a source without a place, for which place() answers an empty string,
 * problemWith() a complaint, and setPlace() returns at once. Checking and keeping are separate
 * steps. setPlace() stores the path it is given without testing it, so problemWith() has to be
 * asked first.
 */
#include "PhotoLibraryPlaces.h"

#include "CCAperture.h"
#include "CCPhotos.h"
#include "CCiPhoto.h"
#include "NotificationCenter.h"
#include "PictureSources.h"
#include "Strings.h"
#include "UserDefaults.h"

#include <QFileInfo>

namespace lw::PhotoLibraryPlaces {

namespace ps = PictureSources;

QString settingKey(const QString &source)
{
    if (source == ps::kPhotos) {
        return QStringLiteral("PhotosLibraryHelperPath");
    }
    if (source == ps::kiPhoto) {
        return QStringLiteral("iPhotoLibraryPath");
    }
    if (source == ps::kAperture) {
        return QStringLiteral("ApertureLibraryPath");
    }
    return {};
}

QString libraryName(const QString &source)
{
    if (source == ps::kPhotos) {
        return QStringLiteral("Photos");
    }
    // Any source other than Photos and Aperture ends up as "iPhoto", so this cannot tell whether a
    // source is known; settingKey() can.
    return source == ps::kAperture ? QStringLiteral("Aperture") : QStringLiteral("iPhoto");
}

bool isFolder(const QString &source)
{
    return source != ps::kPhotos;
}

QString place(const QString &source)
{
    const QString key = settingKey(source);
    return key.isEmpty() ? QString() : UserDefaults::shared().object(key).toString();
}

QString problemWith(const QString &source, const QString &path)
{
    if (settingKey(source).isEmpty() || path.isEmpty()) {
        return Strings::cc(QStringLiteral("Nothing was chosen."));
    }
    const QFileInfo info(expandTildeInPath(path));
    // A path ending in a slash has an empty file name, so the message then quotes the path as
    // given.
    const QString name = info.fileName().isEmpty() ? path : info.fileName();
    if (!isFolder(source)) {
        return info.isFile() && info.isExecutable()
                   ? QString()
                   : Strings::cc(QStringLiteral("\"%1\" is not a program.")).arg(name);
    }
    // Read now, as the pane will: a folder without a library, or one whose database holds no
    // album, would give an empty source.
    const int albums = !info.isDir()                ? 0
                       : source == ps::kAperture ? CCAperture(path).albumsCount()
                                                 : CCiPhoto(path).albumsCount();
    return albums > 0 ? QString()
                      : Strings::cc(QStringLiteral("\"%1\" holds no %2 library with albums."))
                            .arg(name, libraryName(source));
}

void setPlace(const QString &source, const QString &path)
{
    const QString key = settingKey(source);
    if (key.isEmpty()) {
        return;
    }
    UserDefaults &defaults = UserDefaults::shared();
    defaults.setString(key, path);
    defaults.save();
    // The path is already stored when the reader is dropped and the change is posted, so an
    // observer that asks place() gets the new one.
    if (source == ps::kPhotos) {
        CCPhotos::deleteSharedInstance();
    } else if (source == ps::kiPhoto) {
        CCiPhoto::deleteSharedInstance();
    } else {
        CCAperture::deleteSharedInstance();
    }
    NotificationCenter::shared().post(kPlaceDidChange, nullptr, source);
}

} // namespace lw::PhotoLibraryPlaces
