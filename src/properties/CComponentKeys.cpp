#include "CComponentKeys.h"

namespace lw {

const QHash<QString, QStringList> &componentKeyDependencies()
{
    static const QHash<QString, QStringList> table = [] {
        QHash<QString, QStringList> t;
        const auto add = [&t](const QStringList &dependents, const QStringList &triggers) {
            for (const QString &d : dependents) {
                t[d] += triggers;
            }
        };
        add({"canChnageGeometry"}, {"editing"});
        add({"sizeX"}, {"barcodeScale", "barcodeData", "barcodeDataArray", "barcodeHaveChecksum"});
        add({"smartShapeSideCount", "smartShapeCurveRadius"}, {"smartShapeType"});
        add({"hasFill"}, {"imageTinted"});
        add({"fillingType"}, {"hasFill"});
        add({"fillColorColor"}, {"fillingType", "fillColorOpacity", "imageTintColor"});
        add({"fillColorOpacity"}, {"fillingType", "fillColorColor", "imageTintColor"});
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
        add({"textFontSize"}, {"textFont", "textIncreseFontSize", "textDecreseFontSize"});
        add({"textUppercase", "textLowercase", "textCapitalize"}, {"compCapitalization"});
        add({"textWrapType", "textWrapInset"}, {"textHasWrap"});
        return t;
    }();
    return table;
}

} // namespace lw
