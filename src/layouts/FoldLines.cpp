#include "FoldLines.h"

#include "LayoutValues.h"

namespace lw {

namespace {

constexpr float kPointsPerMillimetre = 2.8346457f;

constexpr documentType kTrayInsert = 5;

bool cannotTurn(documentType type)
{
    switch (type) {
    case 7:  // slim case insert
    case 20: // box inside insert
    case 21: // box outside insert
    case 23: // DVD box inside insert
    case 24: // DVD box outside insert
    case 40: // disc envelope
        return true;
    default:
        return false;
    }
}

enum class Axis { X, Y };

// Shared body of the width and height changes; `along` is the axis that grew.
FoldLineList followSizeChange(documentType type, const FoldLineList &lines, double delta,
                              Axis along)
{
    FoldLineList out = lines;
    for (std::size_t i = 0; i < out.size(); ++i) {
        _foldLine &line = out[i];
        const bool grows = along == Axis::Y ? line.x1 == line.x2 : line.y1 == line.y2;
        double *first = along == Axis::Y ? &line.y1 : &line.x1;
        double *second = along == Axis::Y ? &line.y2 : &line.x2;
        if (grows) {
            *second += delta;
        } else if (type == kTrayInsert) {
            if (i == 1) {
                *first += delta;
                *second += delta;
            }
        } else {
            *first += delta / 2.0;
            *second += delta / 2.0;
        }
    }
    return out;
}

} // namespace

FoldLineList rotateFoldLines(documentType type, const FoldLineList &lines)
{
    if (cannotTurn(type)) {
        return {};
    }
    FoldLineList out;
    out.reserve(lines.size());
    for (const _foldLine &l : lines) {
        out.push_back({l.y1, l.x1, l.y2, l.x2});
    }
    return out;
}

FoldLineList calculateNewFoldLinesHeigth(documentType type, const FoldLineList &lines, double delta)
{
    return followSizeChange(type, lines, delta, Axis::Y);
}

FoldLineList calculateNewFoldLinesWidth(documentType type, const FoldLineList &lines, double delta)
{
    return followSizeChange(type, lines, delta, Axis::X);
}

FoldLineList CalculateFoldLinesCoordinatesFromOldFoldLines(double width, double height,
                                                           const PropertyList &entries)
{
    FoldLineList out;
    const auto append = [&](bool vertical, double at) {
        const _foldLine line =
            vertical ? _foldLine{at, 0.0, at, height} : _foldLine{0.0, at, width, at};
        if (line.x1 != 0.0 || line.y1 != 0.0) {
            out.push_back(line);
        }
    };

    for (const PropertyList &entry : entries.items()) {
        if (!entry.isDictionary()) {
            continue;
        }
        const float size = toFloat(plistNumber(entry.value(QStringLiteral("Size"))));
        const float position = toFloat(plistNumber(entry.value(QStringLiteral("Position"))));
        const bool vertical = qint64(plistNumber(entry.value(QStringLiteral("Type")))) == 1;
        const bool fraction = qint64(plistNumber(entry.value(QStringLiteral("Size Type")))) == 1;
        const double sizePt = toFloat(double(size) * double(kPointsPerMillimetre));
        const double positionPt = toFloat(double(position) * double(kPointsPerMillimetre));
        const double side = vertical ? width : height;

        if (fraction) {
            append(vertical, double(size) * side);
        } else if (position == -1.0f) {
            append(vertical, side / 2.0 - sizePt / 2.0);
            append(vertical, side / 2.0 + sizePt / 2.0);
        } else if (position == -2.0f) {
            append(vertical, sizePt);
            append(vertical, side - sizePt);
        } else {
            append(vertical, vertical ? positionPt : height - positionPt);
        }
    }
    return out;
}

} // namespace lw
