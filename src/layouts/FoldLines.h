#pragma once
// Fold lines of folded pieces (cards, case inserts, some envelopes and labels) and the four
// functions that transform lists of them: turning by 90 degrees, following a change of the
// piece's width or height, and converting the older stored form (a size and a position per
// line) into end points. Coordinates are points (doubles) in the piece's own space. Every
// function answers a new list and leaves its argument alone; all are pure.

#include "CFTCoreDoc.h"
#include "FTModelTypes.h"
#include "PropertyList.h"

#include <vector>

namespace lw {

// One fold line, the core document's own type: its two end points. A line is vertical when
// x1 equals x2 and horizontal when y1 equals y2.
using _foldLine = CFTCoreDoc::_foldLine;
// The list type the core document keeps its fold lines in.
using FoldLineList = std::vector<_foldLine>;

// Each line with its axes exchanged; an empty list for the case and disc-envelope types that
// cannot be turned (7, 20, 21, 23, 24 and 40).
FoldLineList rotateFoldLines(documentType type, const FoldLineList &lines);

// After the piece's height grew by `delta` points: vertical lines lengthen at their second end;
// the others move by half the delta, or, for the tray insert (type 5), only the line at index 1
// moves, by the whole delta.
FoldLineList calculateNewFoldLinesHeigth(documentType type, const FoldLineList &lines,
                                         double delta);
// The same for a change of width, with the axes exchanged.
FoldLineList calculateNewFoldLinesWidth(documentType type, const FoldLineList &lines, double delta);

// The lines of the older stored form: `entries` is an array of dictionaries with "Size",
// "Type" (1 vertical), "Size Type" (1: "Size" is a fraction of the side) and "Position"
// (millimetres; -1 a pair centred on the piece, -2 a pair "Size" in from both edges), for a
// piece of `width` by `height` points. Lines that start at the origin are left out; entries
// that are not dictionaries are skipped.
FoldLineList CalculateFoldLinesCoordinatesFromOldFoldLines(double width, double height,
                                                           const PropertyList &entries);

} // namespace lw
