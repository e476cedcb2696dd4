/*
 * Walks the components of the requested sides, background before foreground, and writes a sentence
 * for each unturned barcode whose box leaves the label. Boxes and label are compared in points
 * with the label's corner at 0,0, and turned into inches for the message. The document is measured
 * as it stands, so its recipient has to be merged before the call.
 */
#include "BarcodeEdgeCheck.h"

#include "CADocument.h"
#include "CFTABarcode.h"
#include "CFTBarCode.h"
#include "FTHelpers.h"

namespace lw {

namespace {

// Half a point of overhang is drawing noise, not a cut.
constexpr double kTolerance = 0.5;

// The box a postal barcode's bars cover; empty when it draws no bars.
QRectF barsRect(CFTABarcode &postal)
{
    // No bars gives an empty rectangle, which cutBarcodes skips instead of reporting.
    return postal.printedBarsRect().value_or(QRectF());
}

QString sideName(int side)
{
    return side == 0 ? QStringLiteral("front") : QStringLiteral("back");
}

QString inches(double points)
{
    // There are 72 points to the inch, so 192 points read "2.67".
    return QString::number(points / 72.0, 'f', 2);
}

} // namespace

QStringList BarcodeEdgeCheck::cutBarcodes(CADocument &document, const QList<int> &sides)
{
    QStringList cuts;
    CFTCoreDoc *core = document.ftDocument();
    if (!core) {
        return cuts;
    }
    const QRectF label(0, 0, core->GetLabelSizeX(), core->GetLabelSizeY());
    // On a label 189 points wide, a box from -0.5 to 189.5 still counts as inside.
    const QRectF inside = label.adjusted(-kTolerance, -kTolerance, kTolerance, kTolerance);
    for (const int side : sides) {
        // A side the document lacks is skipped, so a caller may ask for the back of a one-sided
        // one.
        if (side < 0 || side >= int(core->getSidesCount(false))) {
            continue;
        }
        for (const bool background : {true, false}) {
            for (CFTComponent *object : core->GetComponents(side, background, false)) {
                QRectF rect;
                QString what;
                if (object->GetAngle() != 0.0) {
                    continue;
                }
                // An address block's bars are measured label by label, its filters applied
                // (CAPrintingView::personsWithBarsPastLabel).
                if (object->getClassID() == kClassIDPostalBarcode) {
                    auto *postal = dynamic_cast<CFTABarcode *>(object);
                    // The class number alone does not prove the type, so a failed cast skips the
                    // object.
                    if (!postal) {
                        continue;
                    }
                    rect = barsRect(*postal);
                    what = postal->isUSAOneCodeBarcodeType()
                               ? QStringLiteral("An Intelligent Mail barcode")
                               : QStringLiteral("A postal barcode");
                } else if (object->getClassID() == kClassIDBarCode) {
                    rect = object->GetNSBoundRect();
                    what = QStringLiteral("A barcode");
                } else {
                    continue;
                }
                if (rect.isEmpty() || inside.contains(rect)) {
                    continue;
                }
                // All six texts go into one arg call, so a percent sign and digit within an
                // inserted text is not replaced in turn.
                cuts.append(QStringLiteral("%1 on the %2 runs past the label's edge and will not "
                                           "scan: it is %3 in wide at %4 in from the left, the "
                                           "label %5 x %6 in")
                                .arg(what, sideName(side), inches(rect.width()),
                                     inches(rect.left()), inches(label.width()),
                                     inches(label.height())));
            }
        }
    }
    return cuts;
}

} // namespace lw
