/*
 * Chooses the paper size for a document from its type and layout. Labels go by whether the roll is
 * continuous, then by the manufacturer, then by the named sheet; envelopes and postcards depend on
 * whether they are fed one by one. Sizes pass through a finite check and single precision before
 * they are used.
 */
#include "PrintInfoSetup.h"

#include "CADocument.h"
#include "CAPageSizeFormats.h"
#include "CFTADocument.h"

#include <cmath>

namespace lw {

namespace {

const QString kKnownPaperFormat = QStringLiteral("KnownPaperFormat");

// An infinite or NaN size becomes 0, so that the "greater than 0" tests below treat it as not
// known.
double finiteOrZeroPrintInfoSetup(double value)
{
    return std::isfinite(value) ? value : 0.0;
}

// Passing through float drops the digits a float cannot hold, so the sizes equal those kept in
// single precision.
QSizeF singlePrecision(double width, double height)
{
    return {double(float(width)), double(float(height))};
}

// The paper of a sheet of any manufacturer without a rule of its own: the named paper, or the
// page size a layout on "Other" paper stores.
QSizeF sheetPaper(const CFTCoreDoc &core)
{
    const QString id = core.mPageSizeName.getData();
    const double width = finiteOrZeroPrintInfoSetup(core.mPageWidth);
    const double height = finiteOrZeroPrintInfoSetup(core.mPageHeight);
    // "Other" without usable sizes falls through to the lookup by name.
    if (id == QStringLiteral("Other") && width > 0.0 && height > 0.0) {
        return singlePrecision(width, height);
    }
    return CAPageSizeFormats::getSizeById(id);
}

QSizeF labelPaper(const CADocument &document, const CFTCoreDoc &core)
{
    const double labelWidth = finiteOrZeroPrintInfoSetup(core.GetLabelSizeX());
    const double labelHeight = finiteOrZeroPrintInfoSetup(core.GetLabelSizeY());
    const double pageWidth = finiteOrZeroPrintInfoSetup(core.mPageWidth);
    const double pageHeight = finiteOrZeroPrintInfoSetup(core.mPageHeight);
    const bool pageKnown = pageWidth > 0.0 && pageHeight > 0.0;
    const QString manufacturer = core.mManufacturer.getData();
    // Comes before the manufacturer rules: continuous media has no page, so its label is the paper
    // whoever makes it.
    if (document.documentContinuous() != 0) {
        return singlePrecision(labelWidth, labelHeight);
    }
    if (manufacturer == QStringLiteral("DYMO") || manufacturer == QStringLiteral("Primera")) {
        return pageKnown ? singlePrecision(pageWidth, pageHeight)
                         : singlePrecision(labelWidth, labelHeight);
    }
    if (manufacturer == QStringLiteral("Seiko") || manufacturer == QStringLiteral("Brother")) {
        // These two makers need a grid besides a page size; otherwise the paper is a single label.
        const bool usePage = core.mPageWidth != 0.0 && core.mPageHeight != 0.0 &&
                             core.mColumns != 0 && core.mRows != 0;
        return usePage ? singlePrecision(pageWidth, pageHeight)
                       : singlePrecision(labelWidth, labelHeight);
    }
    if (manufacturer == QStringLiteral("Zebra")) {
        // One point wider than the label or page: the printer's own print width.
        return pageKnown ? singlePrecision(pageWidth + 1.0, pageHeight)
                         : singlePrecision(labelWidth + 1.0, labelHeight);
    }
    return sheetPaper(core);
}

} // namespace

bool PrintInfoSetup::setupPrintInfo(const CADocument &document, CAPrintInfo &printInfo,
                                    bool envelopeFeed)
{
    const CFTADocument *core = document.appDocument();
    if (!core) {
        return false;
    }
    const QSizeF label =
        singlePrecision(finiteOrZeroPrintInfoSetup(core->GetLabelSizeX()), finiteOrZeroPrintInfoSetup(core->GetLabelSizeY()));
    switch (core->getDocumentType()) {
    case documentTypeLabel:
        printInfo.paperSize = labelPaper(document, *core);
        return true;
    case documentTypeEnvelope:
        // Without the envelope feed the paper size stays untouched, and "0" is recorded to say so.
        if (envelopeFeed) {
            printInfo.paperSize = label;
        }
        printInfo.dictionary.insert(kKnownPaperFormat,
                                    envelopeFeed ? QStringLiteral("1") : QStringLiteral("0"));
        return true;
    case documentTypePostcard:
        // Unlike an envelope, a postcard without the feed still gets a paper: the sheet its layout
        // names.
        printInfo.paperSize = envelopeFeed ? label : sheetPaper(*core);
        printInfo.dictionary.insert(kKnownPaperFormat,
                                    envelopeFeed ? QStringLiteral("1") : QStringLiteral("0"));
        return true;
    default:
        return false;
    }
}

} // namespace lw
