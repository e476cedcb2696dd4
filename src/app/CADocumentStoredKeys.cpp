// The document's own keys in its record, the repair after opening, record data for the
// pasteboard, page images and the preview cache.

#include "CADocument.h"

#include "CATemplateFormat.h"
#include "CDDArchive.h"
#include "CDDDrawer.h"
#include "Paths.h"
#include "VCardCodec.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QSaveFile>

#include <cmath>
#include <exception>

namespace lw {

namespace {

constexpr int kPreviewResolution = 72;
constexpr double kPreviewFitSize = 205.0;
// Larger images than this are never made for a preview or page image.
constexpr double kMaxImageSideDocumentStoredKeys = 20000.0;

// Reads a person from the vCard under the first key, and turns to the stored form under the second
// when the card is absent, is not data or cannot be read. The stored form needs the fromStoredData
// hook; without it, or without either value, the answer is nullopt.
std::optional<Person> personFromRecord(const PropertyList &root, const QString &vCardKey,
                                       const QString &storedKey)
{
    const PropertyList card = root.value(vCardKey);
    if (card.type() == PropertyList::Type::Data) {
        if (std::optional<Person> person = VCardCodec::readOne(card.toData())) {
            return person;
        }
    }
    const PropertyList stored = root.value(storedKey);
    const auto &fromStored = CADocument::personServices().fromStoredData;
    if (!stored.isNull() && fromStored) {
        return fromStored(stored);
    }
    return std::nullopt;
}

// The record of a document file or package; null when there is none that parses.
PropertyList storedRecordAt(const QString &path)
{
    QByteArray data;
    if (!CCDocument::readRecordAt(path, &data) || data.isEmpty()) {
        return {};
    }
    const std::optional<PropertyList> root = PropertyList::fromXml(data);
    return root && root->isDictionary() ? *root : PropertyList();
}

void writePreviewFile(const QString &path, const QImage &image)
{
    // The image is encoded in memory first, so a failed encoding never touches the cached file.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) {
        return;
    }
    QSaveFile file(path);
    // Failures only cost a render next time.
    if (file.open(QIODevice::WriteOnly) && file.write(png) == png.size() && file.flush()) {
        file.commit();
    } else {
        file.cancelWriting();
    }
}

} // namespace

// Record keys
// --------------------------------------------------------------------------------------

void CADocument::addPersonKeys(PropertyList &root) const
{
    // The hook may be unset. The persons are then left out of the record, while the list name is
    // still written.
    const auto &toStored = personServices().toStoredData;
    if (toStored && m_currentPersonTo) {
        root.insert(kPersonToKey, toStored(*m_currentPersonTo));
    }
    if (toStored && m_currentPersonFrom) {
        root.insert(kPersonFromKey, toStored(*m_currentPersonFrom));
    }
    if (!m_printListName.isEmpty()) {
        root.insert(kPersonListNameKey, PropertyList::string(m_printListName));
    }
}

void CADocument::beforeSaveDocumentDictionary(PropertyList &root)
{
    if (root.isDictionary()) {
        addPersonKeys(root);
    }
}

void CADocument::afterOpenDocumentDictionary(const PropertyList &root)
{
    // The steps up to the matching enable call repair the document and are not edits by the user,
    // so they must not appear as something to undo. An early return between the two calls would
    // leave undo switched off.
    undoManager().disableUndoRegistration();
    restoreLayout();

    const std::optional<Person> recipient = personFromRecord(root, kABPersonToKey, kPersonToKey);
    const std::optional<Person> sender = personFromRecord(root, kABPersonFromKey, kPersonFromKey);
    if (recipient) {
        setCurrentPerson(recipient, true, true, true);
    }
    if (sender) {
        setCurrentPerson(sender, false, false, false);
    }
    if (!recipient || !sender) {
        // Rebuild the missing person from what the address objects show.
        if (CFTCoreDoc *document = ftDocument()) {
            const int pages = int(document->getSidesCount(false));
            for (int page = 0; page < pages; ++page) {
                for (const bool background : {true, false}) {
                    const CFTComponent::ComponentList list =
                        document->GetComponents(page, background, false);
                    for (CFTComponent *object : list) {
                        updatePersonWithComponent(object);
                    }
                }
            }
        }
    }

    const PropertyList name = root.value(kPersonListNameKey);
    // A record without a list name, or with one that is not a string, clears the name held so far.
    m_printListName = name.type() == PropertyList::Type::String ? name.toString() : QString();
    if (ftDocument()) {
        ftDocument()->validateObjectsValue(false);
    }
    undoManager().enableUndoRegistration();
}

// Rebuilds a layout from the document itself when its ID is in neither the predefined nor the
// custom layouts, and keeps it in m_unknownLayout until confirmUnknownLayout adds it. A document
// with a known layout is left as it is.
void CADocument::restoreLayout()
{
    CFTCoreDoc *document = ftDocument();
    if (!document) {
        return;
    }
    const lw::documentType type = document->getDocumentType();
    if (!CATemplateFormat::customLayouts(type)) {
        return; // a type without layout stores
    }
    const QString identifier = document->GetID().getData();
    if (CATemplateFormat::findPredefLayout(type, document->mManufacturer.getData(), identifier) ||
        CATemplateFormat::findCustomLayout(type, identifier)) {
        return;
    }
    std::shared_ptr<CATemplateFormat> layout = layoutFromDocument();
    if (!layout) {
        return;
    }
    layout->setPredef(false);
    // The raw pointer has to be passed before the move below, which leaves the local pointer
    // empty. The member then keeps the layout alive.
    setLayout(layout.get());
    // Reading a document never changes the user's layouts: the layout joins them when the
    // document is saved or the user confirms it.
    m_unknownLayout = std::move(layout);
}

// Adds the layout waiting since restoreLayout to the custom ones. The pointer is cleared whether
// or not it was added, so a second call does nothing.
void CADocument::confirmUnknownLayout()
{
    if (!m_unknownLayout) {
        return;
    }
    const lw::documentType type = m_unknownLayout->getDocumentType();
    // The ID is looked up again because a layout with the same one may have been added since the
    // document was opened.
    if (!CATemplateFormat::findCustomLayout(type, m_unknownLayout->ID())) {
        CATemplateFormat::addCustomLayout(m_unknownLayout, type);
    }
    m_unknownLayout.reset();
}

// Autosaves do not count as the user's own save, so they leave the unknown layout waiting.
void CADocument::documentDidWrite(SaveOperation operation)
{
    // Only while the document still uses it: a layout changed since then is not added.
    if (operation != SaveOperation::Autosave &&
        operation != SaveOperation::AutosaveElsewhere && m_unknownLayout &&
        layoutID() == std::optional<CDDString>(CDDString(m_unknownLayout->ID()))) {
        confirmUnknownLayout();
    }
}

// A null list means the whole document, while a list gives an inline archive with just those
// objects as XML. An exception or a root that is not a dictionary gives empty data, so callers
// must check for that.
QByteArray CADocument::documentDataForComponents(const CFTComponent::ComponentList *objects)
{
    if (!objects) {
        return dataOfDocument();
    }
    try {
        const CDDArchive archive(true, kPackageTypeInline, CDDString());
        // The serialiser takes a pointer to a list it may change, so it gets a copy and the
        // caller's const list stays untouched.
        CFTComponent::ComponentList list = *objects;
        CFTCoreDoc::SerializeComponents(archive, &list);
        const PropertyList root = archive.Dettach();
        return root.isDictionary() ? root.toXml() : QByteArray();
    } catch (const std::exception &failure) {
        qWarning() << "Could not serialise the objects:" << failure.what();
        return {};
    }
}

// Images and previews
// ------------------------------------------------------------------------------

QImage CADocument::createImage(CFTCoreDoc *document, int side, int resolution, double fitSize)
{
    // The negated comparison also turns away a fitSize that is not a number, which a plain test
    // for zero or less would let through.
    if (!document || side < 0 || side >= int(document->getSidesCount(false)) || resolution <= 0 ||
        !(fitSize > 0.0)) {
        return {};
    }
    const double width = document->getDocumentSizeX(side, false);
    const double height = document->getDocumentSizeY(side, false);
    const double scale = resolution / 72.0;
    // The divisor that brings the longer side to fitSize pixels. For a page of 612 by 792 at
    // resolution 72 and fitSize 205, scale is 1 and fit is 792 / 205, about 3.86, so the paper
    // becomes about 158 by 205 pixels. The resolution cancels out in scale / fit, so it does not
    // change the size of the image.
    const double fit = std::max(width * scale, height * scale) / fitSize;
    // A zero, negative or non-numeric size has to stop here, before it is used as a divisor below.
    if (!(width > 0.0) || !(height > 0.0) || !(fit > 0.0) || !std::isfinite(fit)) {
        return {};
    }
    // The extra 4 pixels are a margin of 2 on each side, which leaves room for the soft edge. The
    // page of the example above gives an image of 162 by 209.
    const double imageWidth = width * scale / fit + 4.0;
    const double imageHeight = height * scale / fit + 4.0;
    if (imageWidth > kMaxImageSideDocumentStoredKeys || imageHeight > kMaxImageSideDocumentStoredKeys) {
        return {};
    }
    QImage image(qRound(imageWidth), qRound(imageHeight), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) {
        return {};
    }
    image.fill(Qt::transparent);

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // The shift comes before the scaling, so it is 2 image pixels whatever the page size. The
    // other way round the margin would shrink or grow with the page. From here on, drawing is in
    // document units.
    painter.translate(2.0, 2.0);
    painter.scale(scale / fit, scale / fit);

    // The ellipse and the window exist only on a CFTADocument. For another kind of document the
    // cast gives null and both are skipped.
    const CFTADocument *application = dynamic_cast<const CFTADocument *>(document);
    const bool ellipse = application && application->mEllipse;
    const float radius = float(document->mCornerRadius);

    // A soft edge around the paper.
    painter.save();
    QPainterPath shadow =
        CATemplateFormat::documentSurfacePathForRect(QRectF(2.0, 2.0, width - 4.0, height - 4.0),
                                                     radius, 0.0f, 0.0f, true, ellipse)
            .qpath();
    painter.setPen(QPen(QColor::fromRgbF(0.1, 0.1, 0.1, 0.35), 5.0 * fit / scale));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shadow);
    painter.restore();

    painter.save();
    QPainterPath paper = CATemplateFormat::documentSurfacePathForRect(
                             QRectF(0.0, 0.0, width, height), radius, 0.0f, 0.0f, true, ellipse)
                             .qpath();
    paper.setFillRule(Qt::OddEvenFill);
    painter.fillPath(paper, document->mPaperColor.getData());
    // Cuts off objects that reach beyond the paper, rounded corners and ellipse included. The clip
    // also holds for the window and lasts until restore().
    painter.setClipPath(paper);
    CDDDrawer drawer(&painter, true);
    // The drawer is told the same factor the painter uses, so the two must be changed together.
    drawer.mdScale = scale / fit;
    // The background is drawn first so that the foreground lies on top of it.
    for (const bool background : {true, false}) {
        const CFTComponent::ComponentList list = document->GetComponents(side, background, false);
        for (CFTComponent *object : list) {
            if (object) {
                object->Draw(&drawer, false, false, true);
            }
        }
    }
    if (application && application->mHasWindow) {
        // The bottom offset is measured from the lower edge, while the painter counts downwards
        // from the top. With a height of 300, a window height of 80 and a bottom offset of 40, the
        // rectangle starts at 180. It is filled last and half transparent, so the objects beneath
        // still show through.
        QPainterPath window =
            CATemplateFormat::documentSurfacePathForRect(
                QRectF(application->mWindowLeftOffset,
                       height - application->mWindowHeight - application->mWindowBottomOffset,
                       application->mWindowWidth, application->mWindowHeight),
                float(application->mWindowCornerRadius), 0.0f, 0.0f, true, false)
                .qpath();
        painter.fillPath(window, QColor::fromRgbF(230.0 / 255.0, 240.0 / 255.0, 1.0, 0.6));
    }
    painter.restore();
    // Painting has to be finished before the image is handed to the caller.
    painter.end();
    return image;
}

QString CADocument::previewCacheFolder()
{
    return QDir(Paths::cacheDir()).filePath(QStringLiteral("Previews"));
}

// The name is the 40 hex digits of the path's hash followed by the side, such as "... Preview
// 0.png" for the front. A moved or renamed document gets a new key and therefore new previews. The
// path is made absolute first, so a relative and an absolute spelling lead to the same file.
QString CADocument::previewCacheFile(const QString &path, int side)
{
    // Keyed by the whole path: documents of the same name in different folders never share.
    const QByteArray key = QCryptographicHash::hash(QFileInfo(path).absoluteFilePath().toUtf8(),
                                                    QCryptographicHash::Sha1)
                               .toHex();
    return QDir(previewCacheFolder())
        .filePath(QStringLiteral("%1 Preview %2.png").arg(QString::fromLatin1(key)).arg(side));
}

// Answers up to two images, the front before the back, from the cache or freshly drawn. Sides
// without an image are left out, so a position in the list is not a side number: a document with
// objects only on the back gives a single image, that of side 1.
QList<QImage> CADocument::documentPreviews(const QString &path)
{
    QList<QImage> result;
    if (path.isEmpty()) {
        return result;
    }
    const QString files[2] = {previewCacheFile(path, 0), previewCacheFile(path, 1)};
    // The first cached side found stands for both when the dates are compared.
    const int existing = QFileInfo::exists(files[0]) ? 0 : QFileInfo::exists(files[1]) ? 1 : -1;
    const bool cached = existing >= 0;
    bool stale = true;
    if (cached) {
        const QDateTime previewDate = QFileInfo(files[existing]).lastModified();
        const QDateTime documentDate = QFileInfo(path).lastModified();
        // A date that cannot be read counts as stale, and equal dates count as fresh.
        stale = !(previewDate.isValid() && documentDate.isValid() && previewDate >= documentDate);
    }

    std::unique_ptr<CFTADocument> document;
    for (int side = 0; side < 2; ++side) {
        const QImage loaded(files[side]);
        // With nothing cached both sides are candidates for drawing. A cached image that loads is
        // used as it is while fresh, and drawn again once the document is newer.
        const bool render = (loaded.isNull() && !cached) || (!loaded.isNull() && cached && stale);
        if (!render) {
            if (!loaded.isNull()) {
                result.append(loaded);
            }
            continue;
        }
        // The document is read only when a side really has to be drawn, and then once for both
        // sides. With fresh previews it is never opened.
        if (!document) {
            document = std::make_unique<CFTADocument>();
            const PropertyList root = storedRecordAt(path);
            if (root.isDictionary()) {
                const CDDArchive archive(false, kPackageTypeDocument, CDDString(path));
                archive.Attach(root);
                try {
                    document->Serialize(archive);
                } catch (const std::exception &failure) {
                    qWarning() << "Could not read" << path << failure.what();
                    // An exception can leave the document half filled, so a new blank one takes
                    // its place.
                    document = std::make_unique<CFTADocument>();
                }
            }
            document->mPredefinedLayout = true;
        }
        // An empty side normally gives no image. When both are empty the front is drawn anyway, so
        // that a blank document, or one whose record could not be read, still shows its paper.
        const bool blankFront = side == 0 && document->isEmpty(0) && document->isEmpty(1);
        if (document->isEmpty(side) && !blankFront) {
            continue;
        }
        const QImage image = createImage(document.get(), side, kPreviewResolution, kPreviewFitSize);
        if (image.isNull()) {
            continue;
        }
        // Storing the image is optional: if the folder cannot be made, the image is still returned
        // and is drawn again next time.
        if (QDir().mkpath(previewCacheFolder())) {
            writePreviewFile(files[side], image);
        }
        result.append(image);
    }
    return result;
}

} // namespace lw
