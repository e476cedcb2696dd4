/*
 * Builds the two lookup tables that say which keys must be announced along with a changed one. The
 * first is written out by hand, from dependent key to the keys that trigger it; the second is
 * derived from it by turning it round and following chains to their end. A new dependency is
 * therefore added in the first table alone. Each table is built on the first call and stays
 * constant afterwards, so the returned references remain valid.
 */
#include "CComponentKeys.h"

#include <QSet>

namespace lw {

const QHash<QString, QStringList> &componentKeyDependencies()
{
    static const QHash<QString, QStringList> table = [] {
        QHash<QString, QStringList> t;
        const auto add = [&t](const QStringList &dependents, const QStringList &triggers) {
            for (const QString &d : dependents) {
                // Appends rather than assigns, so a key may appear in several add calls:
                // "barcodeDataArrayFileName" ends up with both "barcodeInputType" and
                // "barcodeDataArrayOptions".
                t[d] += triggers;
            }
        };
        add({"canChnageGeometry"}, {"editing"});
        add({"sizeX"}, {"barcodeScale", "barcodeData", "barcodeDataArray", "barcodeHaveChecksum"});
        add({"smartShapeSideCount", "smartShapeCurveRadius"}, {"smartShapeType"});
        add({"hasFill"}, {"imageTinted"});
        add({"fillingType"}, {"hasFill"});
        // This line and the next make the colour and the opacity trigger each other, a cycle the
        // closure has to survive.
        add({"fillColorColor"}, {"fillingType", "fillColorOpacity", "imageTintColor"});
        add({"fillColorOpacity"}, {"fillingType", "fillColorColor", "imageTintColor"});
        // "hasImage" closes a longer loop: imageTinted, hasFill, fillingType, hasImage and back to
        // imageTinted.
        add({"fillImageImage", "fillImageStyle", "fillGradientSwapColors", "fillGradientFirstColor",
             "fillGradientSecondColor", "fillGradientOffset", "fillGradientAngle",
             "fillGradientRadialRadius", "fillGradientLinerWidth", "hasImage"},
            {"fillingType"});
        add({"strokeWidth", "strokeStyle", "strokeColor"}, {"hasStroke"});
        add({"shadowAngle", "shadowDistance", "shadowBlur", "shadowColor"}, {"hasShadow"});
        add({"imageTinted", "imageMasked", "imageOpacity", "imageTiled"}, {"hasImage"});
        add({"imageTintColor"}, {"imageTinted"});
        add({"imageMask"}, {"imageMasked"});
        add({"imageTile"}, {"imageTiled"});
        add({"imageMergedSourceType"}, {"imageMerged"});
        add({"barcodeInputType", "barcodeHaveChecksum", "barcodeCanChangeHaveChecksum",
             "barcodeCanChangeHaveBearerBar", "barcodeCanChangeHaveHumanReadableText",
             "barcodeConstrainStandard", "textFont"},
            {"barcodeType"});
        add({"barcodeData", "barcodeDataArray", "barcodeDataArrayFileName",
             "barcodeDataArrayFileColumn", "barcodeCounterStart", "barcodeCounterIncrement",
             "barcodeCounterQtyDigits"},
            {"barcodeInputType"});
        add({"barcodeDataArrayQty"}, {"barcodeDataArray"});
        add({"barcodeScale"}, {"barcodeConstrainStandard"});
        add({"fileFieldDataArrayQty"}, {"fileFieldDataArray"});
        add({"fileFieldFilename", "fileFieldColumn"}, {"fileFieldOptions"});
        add({"barcodeDataArrayFileName", "barcodeDataArrayFileColumn",
             "isBarcodeFromFileSavedInOldVersion"},
            {"barcodeDataArrayOptions"});
        add({"textFieldType", "textFieldAddressFieldType"}, {"textCategory"});
        add({"locationBarcode", "deattacheBarcode", "postalBarcodeType", "usaOneCodeBarcodeType"},
            {"visibleBarcode"});
        add({"textFontSize"}, {"textFont", "textIncreseFontSize", "textDecreseFontSize"});
        add({"textUppercase", "textLowercase", "textCapitalize"}, {"compCapitalization"});
        add({"textWrapType", "textWrapInset"}, {"textHasWrap"});
        return t;
    }();
    return table;
}

// A key that triggers nothing has no entry here, so a lookup must cope with a missing key.
const QHash<QString, QStringList> &componentDependentKeys()
{
    static const QHash<QString, QStringList> table = [] {
        const QHash<QString, QStringList> &direct = componentKeyDependencies();
        QSet<QString> triggers;
        for (const QStringList &list : direct) {
            for (const QString &t : list) {
                triggers.insert(t);
            }
        }
        QHash<QString, QStringList> closure;
        for (const QString &trigger : std::as_const(triggers)) {
            // Breadth first over "changes with"; the visited set ends cycles.
            QStringList result;
            // Starting with the trigger itself keeps it out of its own list: "fillColorColor"
            // yields "fillColorOpacity" alone, although that key leads back to it.
            QSet<QString> seen{trigger};
            QStringList pending{trigger};
            while (!pending.isEmpty()) {
                const QString current = pending.takeFirst();
                // Nearer dependents come before farther ones, but keys found from the same one
                // follow the hash's iteration order, which must not be relied on.
                for (auto it = direct.cbegin(); it != direct.cend(); ++it) {
                    if (it.value().contains(current) && !seen.contains(it.key())) {
                        seen.insert(it.key());
                        result.append(it.key());
                        pending.append(it.key());
                    }
                }
            }
            closure.insert(trigger, result);
        }
        return closure;
    }();
    return table;
}

} // namespace lw
