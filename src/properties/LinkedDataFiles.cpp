/*
 * Loads the text files linked to file fields and barcodes into those objects, and answers
 * questions about such links. Loading runs in two passes: the first picks the options, reads the
 * file and validates barcode data for each object, and the second stores the results. A failed
 * check returns between them, with error text built here when barcode data is at fault. The
 * remaining functions resolve image paths from a list, wrap the objects of the first page and
 * report whether a set of objects depends on linked data.
 */
#include "LinkedDataFiles.h"

#include "CCDocument.h"
#include "CComponent.h"
#include "CFTCoreDoc.h"
#include "Strings.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace lw {

namespace {

// Serves both as the number named in the heading and as the limit on the lines below it.
constexpr int kListedErrors = 10;

bool isBarcodeFromFile(const CComponent *object)
{
    return object->isBarcodeFromFile().toBool();
}

// Gives null when the stored value holds no options pointer, so callers must test it before use.
FTOpenFileDataOptionsPtr ownOptions(const CComponent *object)
{
    const QVariant value =
        object->isFileField() ? object->fileFieldOptions() : object->barcodeDataArrayOptions();
    return value.canConvert<FTOpenFileDataOptionsPtr>() ? value.value<FTOpenFileDataOptionsPtr>()
                                                        : nullptr;
}

bool fileExists(const QString &path)
{
    return QFileInfo(path).isFile();
}

QString cc(const char *key)
{
    return Strings::cc(QString::fromUtf8(key));
}

} // namespace

QString barcodeTypeDisplayName(const QVariant &barcodeType)
{
    for (const QVariant &entry : CComponent::barcodeTypes()) {
        const QVariantMap map = entry.toMap();
        // The validity test matters because an entry without an "id" also yields an invalid
        // variant, and two invalid variants compare equal.
        if (barcodeType.isValid() && map.value(QStringLiteral("id")) == barcodeType) {
            return map.value(QStringLiteral("lname")).toString();
        }
    }
    return QString();
}

QString barcodeDataErrorSuggestion(const QString &barcodeTypeName, const QVariantList &errors)
{
    QString text = cc("Please check the data in the file and try again.\n\n");
    QString head = cc("%1$@: First %2$i errors:");
    // The text keeps its platform placeholders for the lookup, and they become Qt's numbered ones
    // only afterwards. The numbers let a translation change their order.
    head.replace(QLatin1String("%1$@"), QLatin1String("%1"))
        .replace(QLatin1String("%2$i"), QLatin1String("%2"));
    text += head.arg(barcodeTypeName).arg(kListedErrors);
    // With 25 errors ten lines are written, with three errors three.
    const qsizetype listed = std::min<qsizetype>(errors.size(), kListedErrors);
    for (qsizetype i = 0; i < listed; ++i) {
        const QVariantMap error = errors.at(i).toMap();
        QString line = cc("\n Line No.:%2i, error: %@");
        // "%2i" is a number two characters wide, "%@" the error text.
        line.replace(QLatin1String("%2i"), QLatin1String("%1"))
            .replace(QLatin1String("%@"), QLatin1String("%2"));
        // The width of 2 pads on the left: 7 becomes " 7", while 120 is written in full.
        text += line.arg(error.value(QStringLiteral("strN")).toLongLong(), 2)
                    .arg(error.value(QStringLiteral("error")).toString());
    }
    text += QLatin1String("\n\n");
    return text;
}

DataArraysResult validateAndSetIfCanDataArrays(const QList<CComponent *> &objects,
                                               const FTOpenFileDataOptionsPtr &options)
{
    struct Plan {
        CComponent *object;
        FTOpenFileDataOptionsPtr options;
        QStringList values;
    };
    QList<Plan> plans;
    DataArraysResult result;

    // Everything is checked before anything is stored, so a refusal changes no object.
    for (CComponent *object : objects) {
        if (!object || !(object->isFileField() || isBarcodeFromFile(object))) {
            continue;
        }
        // Options given by the caller win over the object's own for every object in the list.
        const FTOpenFileDataOptionsPtr used = options ? options : ownOptions(object);
        if (!used) {
            // An object without options is skipped and does not make the whole call fail.
            continue;
        }
        const bool barcode = !object->isFileField();
        if (used->file().isEmpty()) {
            if (barcode && object->isBarcodeFromFileSavedInOldVersion().toBool()) {
                // Returns before ok is set and without a barcodeError, as the missing file below
                // does, so neither looks like a fault in the data.
                return result;
            }
            // Nothing to read: the options alone are stored when they were given.
            plans.append({object, used, {}});
            continue;
        }
        if (!fileExists(used->file())) {
            return result;
        }
        // A read that gives nothing counts as an empty list, which for a barcode still goes
        // through validation.
        const QStringList values = readDataFromFile(used.get()).value_or(QStringList());
        if (barcode) {
            // File fields take any text, so only barcodes are validated. The first barcode with
            // errors ends the call, and later objects are not examined.
            const QVariantList errors = object->validateBarcodeDataArray(values).toList();
            if (!errors.isEmpty()) {
                BarcodeDataFileError error;
                error.description = cc("Some errors occurred while reading the data from file");
                error.recoverySuggestion = barcodeDataErrorSuggestion(
                    barcodeTypeDisplayName(object->barcodeType()), errors);
                result.barcodeError = error;
                return result;
            }
        }
        plans.append({object, used, values});
    }

    for (const Plan &plan : plans) {
        const QVariant stored = QVariant::fromValue(plan.options);
        if (plan.object->isFileField()) {
            // When the caller gave no options, the plan holds the object's own, which need no
            // storing.
            if (options) {
                plan.object->setFileFieldOptions(stored);
            }
            // With an empty file name no values were read, so the data array already on the object
            // stays as it is.
            if (!plan.options->file().isEmpty()) {
                plan.object->setFileFieldDataArray(plan.values);
            }
        } else {
            if (options) {
                plan.object->setBarcodeDataArrayOptions(stored);
            }
            if (!plan.options->file().isEmpty()) {
                plan.object->setBarcodeDataArray(plan.values);
            }
        }
    }
    result.ok = true;
    return result;
}

QStringList imagePathsFromList(const QStringList &entries, const QString &baseFolder)
{
    QStringList paths;
    for (const QString &entry : entries) {
        if (entry.isEmpty()) {
            continue;
        }
        // With the base "/a/b" the entry "../c.png" becomes "/a/c.png"; an absolute entry is kept
        // unchanged. Empty entries are dropped, so positions in the result can differ from those
        // in the list.
        paths.append(entry.startsWith(QLatin1Char('/'))
                         ? entry
                         : QDir::cleanPath(baseFolder + QLatin1Char('/') + entry));
    }
    return paths;
}

QList<CComponent *> firstPageWrappers(CCDocument *document)
{
    CFTCoreDoc *core = document ? document->ftDocument() : nullptr;
    CFTCoreDoc::ftSide *page = core ? core->getPage(0, false) : nullptr;
    if (!page) {
        return {};
    }
    // Front components come first and back components after them, in one list for a single
    // conversion call.
    std::vector<CFTComponent *> all(page->components().begin(), page->components().end());
    all.insert(all.end(), page->backComponents().begin(), page->backComponents().end());
    QList<CComponent *> wrappers = cComponentsFromFTComps(all);
    for (CComponent *w : wrappers) {
        // The conversion receives only the components, so the document is set on each wrapper
        // here.
        w->setDocument(document);
    }
    return wrappers;
}

bool hasLinkedData(const QList<CComponent *> &objects)
{
    for (const CComponent *object : objects) {
        if (!object) {
            continue;
        }
        if (object->isFileField() || isBarcodeFromFile(object)) {
            // Such a barcode counts as linked even with no file name, matching the case that
            // validateAndSetIfCanDataArrays refuses.
            if (!object->isFileField() && object->isBarcodeFromFileSavedInOldVersion().toBool()) {
                return true;
            }
            const FTOpenFileDataOptionsPtr options = ownOptions(object);
            if (options && !options->file().isEmpty()) {
                return true;
            }
        }
    }
    return false;
}

} // namespace lw
