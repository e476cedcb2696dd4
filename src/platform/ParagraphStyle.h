#pragma once
// The paragraph attributes of attributed text ("NSParagraphStyle"): alignment, spacing, line
// heights, indents and tab stops, with the platform's values and defaults. Lengths are points.
// A plain value; copies are independent.
//
// Alignment uses the platform's numbering (0 left, 1 right, 2 centre, 3 justified, 4 natural);
// the program's own `textAlignment` numbering is converted by the text engine. A default-made
// style is the platform's default paragraph style: natural alignment, twelve left tab stops every
// 28 points, everything else 0.

#include <QList>
#include <QMetaType>
#include <QVariantMap>

namespace lw {

class ParagraphStyle
{
public:
    enum Alignment { Left = 0, Right = 1, Center = 2, Justified = 3, Natural = 4 };
    enum LineBreakMode {
        WordWrapping = 0,
        CharWrapping = 1,
        Clipping = 2,
        TruncatingHead = 3,
        TruncatingTail = 4,
        TruncatingMiddle = 5
    };

    struct TabStop {
        enum Type { LeftTab = 0, RightTab = 1, CenterTab = 2, DecimalTab = 3 };
        double location = 0;
        int type = LeftTab;
        // Tab options; the text engine marks list tab stops with "FTTextListTab" = true.
        QVariantMap options;

        bool operator==(const TabStop &o) const
        {
            return location == o.location && type == o.type && options == o.options;
        }
        bool operator!=(const TabStop &o) const { return !(*this == o); }
    };

    ParagraphStyle();

    // The platform's default tab stops: twelve left stops at 28, 56, … 336 points.
    static QList<TabStop> defaultTabStops();

    int alignment = Natural;
    double lineSpacing = 0;      // leading added between lines
    double paragraphSpacing = 0; // after the paragraph
    double paragraphSpacingBefore = 0;
    double lineHeightMultiple = 0; // 0 means the font's natural line height
    double minimumLineHeight = 0;
    double maximumLineHeight = 0; // 0 means no maximum
    double headIndent = 0;
    double firstLineHeadIndent = 0;
    double tailIndent = 0; // > 0 from the leading margin, <= 0 from the trailing one
    double defaultTabInterval = 0;
    int lineBreakMode = WordWrapping;
    QList<TabStop> tabStops;

    bool operator==(const ParagraphStyle &o) const;
    bool operator!=(const ParagraphStyle &o) const { return !(*this == o); }
};

} // namespace lw

Q_DECLARE_METATYPE(lw::ParagraphStyle)
