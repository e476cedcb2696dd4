#pragma once
// AddressCombineRows: how single address fields combined into one address block are arranged
// in its format: fields whose whole-point vertical bands overlap share a row (a field without
// height joins the current row wherever it stands), rows follow each other from the top, and
// the fields of a row go left to right. Plain geometry, so it is tested without documents.

#include <QRectF>

#include <vector>

namespace lw {

// Rows of indices into `frames` (each a field's origin and size in points, y downward).
std::vector<std::vector<int>> addressCombineRows(const std::vector<QRectF> &frames);

} // namespace lw
