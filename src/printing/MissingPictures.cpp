#include "MissingPictures.h"

#include "Barcode.h"
#include "CDDPicture.h"
#include "CDDPictureImage.h"
#include "CFTBarCode.h"
#include "CFTCoreDoc.h"
#include "CFTFilledBasicShape.h"
#include "CFTGroup.h"
#include "CFTPicture.h"

#include <QFileInfo>

#include <set>

namespace lw {

namespace {

// A reference the reader did not take: nothing inside the package is read for it.
QString refusedProblem(const QString &refused)
{
    return QStringLiteral("the file \"%1\" is not read: it names no plain file inside the "
                          "document")
        .arg(refused);
}

// Why the picture would print as nothing; empty when it prints. A picture that is to be
// filled (merged from the contacts, or replaceable) may have no file yet.
QString problemOf(CDDPicture &picture, const QString &refused, bool toBeFilled)
{
    if (picture.getData()) {
        return {};
    }
    if (!refused.isEmpty()) {
        return refusedProblem(refused);
    }
    if (picture.getDataRef().isEmpty()) {
        return toBeFilled ? QString()
                          : QStringLiteral("the picture names no file (its file name \"\" is empty)");
    }
    const QString ref = picture.getDataRef().getData();
    if (CDDPictureImagePtr image = CDDPicture::getDataFromRef(picture.getDataRef())) {
        picture.setData(image);
        return {};
    }
    const QString name = QFileInfo(ref).fileName();
    if (CDDPictureImage::lastEpsConversionTimedOut()) {
        return QStringLiteral("the PostScript of \"%1\" did not finish within %2 s")
            .arg(name)
            .arg(CDDPictureImage::epsTimeLimitMs() / 1000.0);
    }
    if (!QFileInfo::exists(ref)) {
        return QStringLiteral("the file \"%1\" is missing from the package").arg(name);
    }
    return QStringLiteral("the file \"%1\" cannot be read as a picture").arg(name);
}

// Why the picture's mask would print as nothing (the picture then prints unmasked); empty
// when it prints or the picture is not masked. The mask was loaded when the record was read.
QString maskProblemOf(const CFTPicture &picture)
{
    const CDDPicture *mask = picture.getMask();
    if (!picture.IsMasked() || !mask || mask->getData()) {
        return {};
    }
    if (!picture.refusedMaskRef().isEmpty()) {
        return refusedProblem(picture.refusedMaskRef());
    }
    const QString ref = mask->getDataRef().getData();
    if (ref.isEmpty()) {
        return {};
    }
    const QString name = QFileInfo(ref).fileName();
    if (!QFileInfo::exists(ref)) {
        return QStringLiteral("the file \"%1\" is missing from the package").arg(name);
    }
    return QStringLiteral("the file \"%1\" cannot be read as a picture").arg(name);
}

// The picture object an object shows: a picture object itself, a shape's picture fill.
CFTPicture *pictureOf(CFTComponent *object)
{
    if (auto *shape = dynamic_cast<CFTFilledBasicShape *>(object)) {
        return shape->isImageFilled() ? dynamic_cast<CFTPicture *>(shape->picture()) : nullptr;
    }
    return dynamic_cast<CFTPicture *>(object);
}

void check(const CFTCoreDoc::ComponentList &list, const QString &place, int &number,
           MissingPictures::Barcodes barcodes, QStringList &lines)
{
    for (CFTComponent *object : list) {
        ++number;
        if (auto *group = dynamic_cast<CFTGroup *>(object)) {
            int member = 0;
            check(group->getComponents(), QStringLiteral("%1, object %2").arg(place).arg(number),
                  member, barcodes, lines);
            continue;
        }
        if (auto *code = dynamic_cast<CFTBarCode *>(object)) {
            // A value too short for its symbology draws a red cross on screen and nothing on
            // paper.
            const Barcode *b = code->barcode();
            if (barcodes == MissingPictures::Barcodes::Told && b && b->inputType() == Barcode::InputValue &&
                !b->dataIsReadyForDisplay(b->dataValue())) {
                lines.append(QStringLiteral("barcode (%1, object %2): the value \"%3\" is not "
                                            "complete")
                                 .arg(place)
                                 .arg(number)
                                 .arg(QString::fromLatin1(b->dataValue())));
            }
            continue;
        }
        CFTPicture *picture = pictureOf(object);
        if (!picture) {
            continue;
        }
        const QString where = QStringLiteral("(%1, object %2)").arg(place).arg(number);
        CDDPicture *image = picture->getData();
        const bool toBeFilled = picture->getPictureSourceState() || picture->isReplaceable();
        const QString problem =
            image ? problemOf(*image, picture->refusedPictureRef(), toBeFilled) : QString();
        if (!problem.isEmpty()) {
            lines.append(QStringLiteral("picture %1: %2").arg(where, problem));
        }
        const QString maskProblem = maskProblemOf(*picture);
        if (!maskProblem.isEmpty()) {
            lines.append(QStringLiteral("picture mask %1: %2").arg(where, maskProblem));
        }
    }
}

void checkSide(const CFTCoreDoc &document, int index, bool master,
               MissingPictures::Barcodes barcodes, QStringList &lines)
{
    const QString place = QStringLiteral("%1 %2")
                              .arg(master ? QStringLiteral("master page") : QStringLiteral("page"))
                              .arg(index + 1);
    int number = 0; // counted over the background list, then the foreground list
    for (bool background : {true, false}) {
        check(document.GetComponents(index, background, master), place, number, barcodes, lines);
    }
}

} // namespace

QStringList MissingPictures::find(CFTCoreDoc &document, const QList<int> &pages,
                                  Barcodes barcodes)
{
    QStringList lines;
    std::set<int> masters;
    const int count = int(document.getSidesCount(false));
    for (int page = 0; page < count; ++page) {
        if (!pages.isEmpty() && !pages.contains(page)) {
            continue;
        }
        const int master = document.getMasterPageIndexForPage(unsigned(page));
        if (master >= 0) {
            masters.insert(master);
        }
    }
    for (const int master : masters) {
        checkSide(document, master, true, barcodes, lines);
    }
    for (int page = 0; page < count; ++page) {
        if (pages.isEmpty() || pages.contains(page)) {
            checkSide(document, page, false, barcodes, lines);
        }
    }
    return lines;
}

} // namespace lw
