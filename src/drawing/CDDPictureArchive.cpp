// Writing and reading pictures in archive records (CDDArchive's picture members): by name for
// clip art in templates, inline as keyed-archive data, or as package files (PDF stays PDF, EPS
// has become PDF on loading, bitmaps become TIFF).

#include "CDDArchive.h"
#include "CDDPicture.h"

#include "KeyedArchiveCodec.h"
#include "Paths.h"
#include "UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVariantMap>

namespace lw {

namespace {

const QString kLinkBackSuffix = QStringLiteral("LinkBack");
// Our keyed-archive form of an image: a dictionary holding its file data under the key of its
// representation.
const QString kPdfRepresentation = QStringLiteral("NSPDFRepresentation");
const QString kTiffRepresentation = QStringLiteral("NSTIFFRepresentation");

QByteArray linkBackKey(const char *key)
{
    return QStringLiteral("%1-%2").arg(QString::fromUtf8(key), kLinkBackSuffix).toUtf8();
}

QByteArray readFile(const QString &path)
{
    if (path.isEmpty())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > CDDPictureImage::kMaxFileBytes)
        return {};
    QByteArray bytes = file.readAll();
    return file.error() == QFileDevice::NoError ? bytes : QByteArray();
}

QString tempFileOf(const QString &name)
{
    const QString temp = CDDPicture::tempPath();
    return temp.isEmpty() ? QString() : Paths::safeChildPath(temp, QFileInfo(name).fileName());
}

// A fresh package file name with the extension, unique in the temporary folder.
QString freshPackageName(const QString &extension)
{
    const QString guid = CDDPicture::environment().tempFileGUID();
    const QString path =
        CDDPicture::nextTempFileGUID(guid + QLatin1Char('.') + extension, CDDPicture::tempPath());
    return QFileInfo(path).fileName();
}

QByteArray encodeImageArchive(const QByteArray &fileData, bool pdf)
{
    QVariantMap map;
    map.insert(pdf ? kPdfRepresentation : kTiffRepresentation, fileData);
    return KeyedArchiveCodec::encodeValue(map);
}

CDDPictureImagePtr decodeImageArchive(const QByteArray &data)
{
    const std::optional<QVariant> value = KeyedArchiveCodec::decodeValue(data);
    if (!value) // not an archive: perhaps plain image file data
        return CDDPictureImage::fromData(data);
    const QVariantMap map = value->toMap();
    for (const QString &key : {kPdfRepresentation, kTiffRepresentation}) {
        const QVariant rep = map.value(key);
        if (rep.typeId() == QMetaType::QByteArray)
            return CDDPictureImage::fromData(rep.toByteArray());
    }
    if (value->typeId() == QMetaType::QByteArray)
        return CDDPictureImage::fromData(value->toByteArray());
    return {};
}

void writeLinkBack(const CDDArchive &archive, const char *key, CDDPicture &picture)
{
    if (!picture.linkBackData().isValid())
        return;
    const QByteArray linkKey = linkBackKey(key);
    const QByteArray data = KeyedArchiveCodec::encodeValue(picture.linkBackData());
    if (archive.getPackageType() == kPackageTypeDocument) {
        QString base = picture.getDataRef().getData();
        if (base.isEmpty())
            base = CDDPicture::environment().tempFileGUID();
        const QString xmlName = QFileInfo(base).completeBaseName() + QStringLiteral(".xml");
        const QString name =
            QFileInfo(CDDPicture::nextTempFileGUID(xmlName, CDDPicture::tempPath())).fileName();
        if (archive.addPackageContent(name, data)) {
            archive.setValue(linkKey.constData(), PropertyList::string(name));
            return;
        }
    }
    archive.setValue(linkKey.constData(), PropertyList::data(data));
}

void readLinkBack(const CDDArchive &archive, const char *key, CDDPicture &picture)
{
    const PropertyList value = archive.value(linkBackKey(key).constData());
    QByteArray data;
    if (value.type() == PropertyList::Type::String) {
        data = readFile(archive.packageFilePath(value.toString()));
        if (data.isEmpty())
            return;
    } else if (value.type() == PropertyList::Type::Data) {
        data = value.toData();
    } else {
        return;
    }
    if (const std::optional<QVariant> decoded = KeyedArchiveCodec::decodeValue(data))
        picture.setLinkBackData(*decoded);
}

// The clip-art lookups of a stored name, in their order.
CDDPictureImagePtr loadByName(const QString &name)
{
    const CDDPictureEnvironment &env = CDDPicture::environment();
    const QString fullSize = CDDPicture::kPrefixFullSize + name;
    const QString pdfName = QFileInfo(name).completeBaseName() + QStringLiteral(".pdf");
    const QString fullSizePdf = CDDPicture::kPrefixFullSize + pdfName;
    for (const QString &registered : {fullSize, fullSizePdf}) {
        if (auto image = CDDPictureImage::named(registered); image && image->isValid())
            return image;
    }
    const auto fromDir = [](const QString &dir, const QString &file) -> CDDPictureImagePtr {
        const QString path = dir.isEmpty() ? QString() : Paths::safeChildPath(dir, file);
        return path.isEmpty() ? nullptr : CDDPictureImage::fromFile(path);
    };
    CDDPictureImagePtr image = fromDir(env.vignettaPath(), name);
    if (!image)
        image = fromDir(env.maskPath(), name);
    if (!image)
        image = CDDPictureImage::fromImage(env.loadFullSizedImage(name));
    const QString last = QFileInfo(name).fileName();
    QString clipArtDir = env.clipArtPath();
    if (clipArtDir.isEmpty() || !QFileInfo::exists(Paths::safeChildPath(clipArtDir, last)))
        clipArtDir = env.bundleClipArtPath();
    if (!image)
        image = fromDir(clipArtDir, last);
    if (image) {
        image->setName(fullSize);
        return image;
    }
    image = fromDir(clipArtDir, QFileInfo(last).completeBaseName() + QStringLiteral(".pdf"));
    if (image)
        image->setName(fullSizePdf);
    return image;
}

} // namespace

bool CDDArchive::SetData(const char *key, CDDPicture &picture) const
{
    const CDDPictureEnvironment &env = CDDPicture::environment();
    const bool packageMode = getPackageType() == kPackageTypeDocument;
    if (const CDDPictureImagePtr image = picture.getData()) {
        QString name = image->name();
        if (name.startsWith(CDDPicture::kPrefixFullSize))
            name = name.mid(CDDPicture::kPrefixFullSize.size());
        if (env.saveAsTemplate() && !name.isEmpty() && !name.startsWith(CDDPicture::kPrefixFile) &&
            !name.startsWith(CDDPicture::kPrefixUrl)) {
            picture.setDataRef(name);
            SetData(key, name);
            writeLinkBack(*this, key, picture);
            return false;
        }
        const bool pdf = image->isPdf();
        // Read without storing a default: the setting exists only when the user made it.
        const bool plain =
            UserDefaults::shared().object(QStringLiteral("FTSavePlainTIFF")).toBool();
        const QByteArray encoded = pdf ? image->pdfData() : image->tiffData(plain);
        const QString extension =
            encoded.isEmpty() ? QString() : (pdf ? QStringLiteral("pdf") : QStringLiteral("tif"));
        bool stored = false;
        if (packageMode) {
            const QString ref = picture.getDataRef().getData();
            const QString candidate = QFileInfo(ref.isEmpty() ? name : ref).fileName();
            QString fileName;
            QByteArray bytes;
            if (!candidate.isEmpty())
                bytes = readFile(tempFileOf(candidate));
            if (!bytes.isEmpty()) {
                fileName = candidate;
            } else if (!extension.isEmpty()) {
                fileName = freshPackageName(extension);
                bytes = encoded;
            }
            if (!fileName.isEmpty() && !bytes.isEmpty() && addPackageContent(fileName, bytes)) {
                picture.setDataRef(fileName);
                stored = true;
            }
        }
        if (!stored && !encoded.isEmpty())
            setValue(key, PropertyList::data(encodeImageArchive(encoded, pdf)));
    } else if (!picture.getDataRef().isEmpty()) {
        // No image loaded: the bytes of the temporary copy, else of the file the reference
        // names in the package it came from, so the picture is not lost.
        const QString ref = picture.getDataRef().getData();
        const QString name = QFileInfo(ref).fileName();
        QByteArray bytes = readFile(tempFileOf(name));
        if (bytes.isEmpty() && QFileInfo(ref).isAbsolute())
            bytes = readFile(ref);
        if (!bytes.isEmpty() && addPackageContent(name, bytes)) {
            picture.setDataRef(name);
        } else {
            qWarning("error saving image data '%s' from prefetch data", qUtf8Printable(ref));
        }
    }
    writeLinkBack(*this, key, picture);
    return false;
}

bool CDDArchive::GetData(const char *key, CDDPicture &picture) const
{
    if (!contains(key)) {
        readLinkBack(*this, key, picture);
        return false;
    }
    const PropertyList value = this->value(key);
    if (value.type() == PropertyList::Type::String) {
        const QString name = value.toString();
        CDDPictureImagePtr image = name.isEmpty() ? nullptr : loadByName(name);
        if (!image || !image->isValid()) {
            qWarning("Picture %s not found", qUtf8Printable(name));
            return false;
        }
        if (qstrcmp(key, "Picture Mask") == 0 && !image->isPdf()) {
            QImage mask = image->bitmap();
            CDDPictureImage::convertMaskImage(mask);
            const QString registered = image->name();
            image = CDDPictureImage::fromImage(mask);
            image->setName(registered);
        }
        picture.setData(image);
    } else if (value.type() == PropertyList::Type::Data) {
        if (CDDPictureImagePtr image = decodeImageArchive(value.toData()))
            picture.setData(image);
    }
    readLinkBack(*this, key, picture);
    return true;
}

} // namespace lw
