#include "ParagraphStyle.h"

namespace lw {

ParagraphStyle::ParagraphStyle() : tabStops(defaultTabStops()) {}

QList<ParagraphStyle::TabStop> ParagraphStyle::defaultTabStops()
{
    // Every style starts from these; the list is shared until a style changes its own.
    static const QList<TabStop> stops = [] {
        QList<TabStop> made;
        made.reserve(12);
        for (int i = 1; i <= 12; ++i) {
            made.append(TabStop{28.0 * i, TabStop::LeftTab, {}});
        }
        return made;
    }();
    return stops;
}

bool ParagraphStyle::operator==(const ParagraphStyle &o) const
{
    return alignment == o.alignment && lineSpacing == o.lineSpacing &&
           paragraphSpacing == o.paragraphSpacing &&
           paragraphSpacingBefore == o.paragraphSpacingBefore &&
           lineHeightMultiple == o.lineHeightMultiple && minimumLineHeight == o.minimumLineHeight &&
           maximumLineHeight == o.maximumLineHeight && headIndent == o.headIndent &&
           firstLineHeadIndent == o.firstLineHeadIndent && tailIndent == o.tailIndent &&
           defaultTabInterval == o.defaultTabInterval && lineBreakMode == o.lineBreakMode &&
           tabStops == o.tabStops;
}

} // namespace lw
