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

// Why the picture would print as nothing; empty when it prints.
QString problemOf(CDDPicture &picture)
{
    if (picture.getData() || picture.getDataRef().isEmpty()) {
        return {};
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

// The picture an object shows: a picture object's own, a shape's picture fill.
CDDPicture *pictureOf(CFTComponent *object)
{
    if (auto *shape = dynamic_cast<CFTFilledBasicShape *>(object)) {
        auto *fill = shape->isImageFilled() ? dynamic_cast<CFTPicture *>(shape->picture()) : nullptr;
        return fill ? fill->getData() : nullptr;
    }
    auto *picture = dynamic_cast<CFTPicture *>(object);
    return picture ? picture->getData() : nullptr;
}

void check(const CFTCoreDoc::ComponentList &list, const QString &place, int &number,
           QStringList &lines)
{
    for (CFTComponent *object : list) {
        ++number;
        if (auto *group = dynamic_cast<CFTGroup *>(object)) {
            int member = 0;
            check(group->getComponents(), QStringLiteral("%1, object %2").arg(place).arg(number),
                  member, lines);
            continue;
        }
        if (auto *code = dynamic_cast<CFTBarCode *>(object)) {
            // A value too short for its symbology draws a red cross on screen and nothing on
            // paper.
            const Barcode *b = code->barcode();
            if (b && b->inputType() == Barcode::InputValue &&
                !b->dataIsReadyForDisplay(b->dataValue())) {
                lines.append(QStringLiteral("barcode (%1, object %2): the value \"%3\" is not "
                                            "complete")
                                 .arg(place)
                                 .arg(number)
                                 .arg(QString::fromLatin1(b->dataValue())));
            }
            continue;
        }
        CDDPicture *picture = pictureOf(object);
        const QString problem = picture ? problemOf(*picture) : QString();
        if (!problem.isEmpty()) {
            lines.append(QStringLiteral("picture (%1, object %2): %3").arg(place).arg(number).arg(problem));
        }
    }
}

void checkSide(const CFTCoreDoc &document, int index, bool master, QStringList &lines)
{
    const QString place = QStringLiteral("%1 %2")
                              .arg(master ? QStringLiteral("master page") : QStringLiteral("page"))
                              .arg(index + 1);
    int number = 0; // counted over the background list, then the foreground list
    for (bool background : {true, false}) {
        check(document.GetComponents(index, background, master), place, number, lines);
    }
}

} // namespace

QStringList MissingPictures::find(CFTCoreDoc &document, const QList<int> &pages)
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
        checkSide(document, master, true, lines);
    }
    for (int page = 0; page < count; ++page) {
        if (pages.isEmpty() || pages.contains(page)) {
            checkSide(document, page, false, lines);
        }
    }
    return lines;
}

} // namespace lw
