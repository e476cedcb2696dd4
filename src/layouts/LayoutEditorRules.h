#pragma once
// Rules of the layout editor and chooser that need no widgets: the unit factors of the
// editor's fields, the automatic placement of a label grid on its paper, the corner-radius
// limit, unique names for new custom layouts and the size line under the chooser's preview.
// Lengths are points in floats, as in CATemplateFormat.

#include "CATemplateFormat.h"

#include <QSizeF>
#include <QString>

namespace lw {

// Points per display unit of a layout's unit: 2.8346457 for millimetres (0), 72 for inches
// (1 and any other value, as the editor's unit pop-up has only these two items).
float editorPointsPerUnit(int unit);
// Display units per point: 0.35277778 for millimetres, 0.013888889 for inches.
float editorUnitsPerPoint(int unit);

// The paper a layout's grid is placed on, in points: the page width and height for the
// paper "Other", else the size of the named paper (612 by 792 for an unknown name).
QSizeF layoutPaperSize(const CATemplateFormat &layout);

// The grid that fills a paper with labels of one size, centred, without gaps.
struct AutoPlacement {
    int columns = 1;
    int rows = 1;
    float topMargin = 0.0f;
    float leftMargin = 0.0f;
    float horizontalSpace = 0.0f;
    float verticalSpace = 0.0f;
};

// As many whole labels as fit across and down (at least one each; a label length of 0, a
// negative one or a non-number gives one), the rest of the paper split evenly into the
// margins (never below 0). Single precision throughout.
AutoPlacement autoPlacement(float paperWidth, float paperHeight, float labelWidth,
                            float labelHeight);

// Places `layout`'s labels on its paper (layoutPaperSize) by autoPlacement. A layout without
// columns and rows (the paper is the piece) is left alone; a count of 0 stays 0 while the
// other changes. Answers whether the layout was changed.
bool applyAutoPlacement(CATemplateFormat &layout);

// What a layout's grid takes of its paper: margins, labels and gaps across and down, in
// points, against layoutPaperSize. `fits` allows one point for the rounding of products'
// measures; a layout without columns or rows (the paper is the piece) always fits.
struct GridFit {
    bool fits = true;
    float neededWidth = 0.0f;
    float neededHeight = 0.0f;
    QSizeF paper;
};
GridFit gridFit(const CATemplateFormat &layout);

// The largest corner radius a label of this width and height takes: half the smaller side.
float cornerRadiusLimit(float width, float height);

// A new label width or height (points) as the editor applies it: the fold lines follow the
// change (lines along the changed side lengthen at their second end, the others move by half
// of it) and a corner radius beyond the new cornerRadiusLimit is lowered to it.
void applyLabelWidth(CATemplateFormat &layout, float width);
void applyLabelHeight(CATemplateFormat &layout, float height);

// The paper chosen in the editor: "Other" starts from the size of the paper chosen so far
// (unless the paper is "Other" already); a named paper sets the page width and height to 0.
void applyPaperChoice(CATemplateFormat &layout, const QString &paperId);

// `name` when no layout of `customLayouts` has exactly that identifier; otherwise the last
// blank-separated word, when its leading integer is not 0, is replaced by that integer plus
// one, else the word "1" is appended, until the name is free ("Label 9" gives "Label 10",
// "Sheet 12 Copy" gives "Sheet 12 Copy 1").
QString generateName(const QString &name, const LayoutList &customLayouts);

// The text under the chooser's preview for `layout` (none: "") in a chooser of `docType`
// (0 labels, 1 envelopes, 45 postcards; any other: the localized "Not Selected"), e.g.
// "Page Size: Letter" for a named paper or "Page Size: 8.50*11.00 in" for "Other".
QString layoutSizeLine(const CATemplateFormat *layout, int docType);

} // namespace lw
