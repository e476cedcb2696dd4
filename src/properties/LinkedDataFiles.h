#pragma once
// LinkedDataFiles: the per-label values that data fields and barcodes read from text files,
// and the picture paths of a list file, decided without widgets. The document window's
// DataFileCommands shows panels and alerts around these rules.
//
// validateAndSetIfCanDataArrays checks every taking-part object first (its file exists; a
// barcode's values all pass its symbology) and only then stores options and values, so a
// failure changes no object at all. Each object's stores are undoable wrapper writes.

#include "FTOpenFileDataOptions.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

namespace lw {

class CComponent;
class CCDocument;

// The error shown when a barcode's data file holds values the barcode refuses.
struct BarcodeDataFileError {
    static constexpr const char *domain = "parse file for barcode";
    static constexpr int code = 1;
    QString description;        // "Some errors occurred while reading the data from file"
    QString recoverySuggestion; // the advice, then at most ten "Line No." lines
};

struct DataArraysResult {
    bool ok = false;
    std::optional<BarcodeDataFileError> barcodeError; // set when a barcode file was refused
};

// Objects that take part: data fields from a file and barcodes fed from a file. With
// `options` every one of them is checked against (and then given) those options; without,
// each uses its own and one without a file is passed over (a barcode from an older document
// without a file fails).
DataArraysResult validateAndSetIfCanDataArrays(const QList<CComponent *> &objects,
                                               const FTOpenFileDataOptionsPtr &options);

// The recovery suggestion for refused barcode values: `errors` are {"strN", "error"} maps
// (CComponent::validateBarcodeDataArray); only the first ten are listed.
QString barcodeDataErrorSuggestion(const QString &barcodeTypeName, const QVariantList &errors);
// The display name of a barcode type number ("lname" of CComponent::barcodeTypes()).
QString barcodeTypeDisplayName(const QVariant &barcodeType);

// The paths of a list file's entries: an entry starting with "/" stays as it is, any other is
// taken inside `baseFolder`; empty entries are dropped.
QStringList imagePathsFromList(const QStringList &entries, const QString &baseFolder);

// The wrappers of the document's first page, foreground list then background list.
QList<CComponent *> firstPageWrappers(CCDocument *document);
// Whether Update Linked Data has anything to read: one of the objects is a data field whose
// options name a file, or a barcode fed from a file that names one (or was saved by an older
// version without one).
bool hasLinkedData(const QList<CComponent *> &objects);

} // namespace lw
