#pragma once
// AddressPlacement: where address blocks belong on a label. A new block goes to the layout's
// address area (an envelope's sender corner, its window or reading area) or the middle of what
// the window shows; a block always keeps to the label, a margin from its edges, so that a
// merged label never loses its first lines past an edge. The window places new blocks with it
// and the print run's fitting moves blocks back inside with it. Plain functions of rectangles.

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace lw {

class AddressPlacement
{
public:
    AddressPlacement() = delete;

    // What a new block's place depends on.
    struct Setting {
        QSizeF label;                      // the label (or envelope) size
        bool envelope = false;
        bool recipient = true;
        std::optional<QRectF> window;      // an envelope's window
        std::optional<QPointF> neighbour;  // the origin of a block of the same role already there
        QRectF visible;                    // the part of the label the window shows
    };

    // The label less a margin of 6 % of its shorter side.
    static QRectF insideRect(const QSizeF &label);
    // The frame of a new block of `size`, placed as `setting` says and kept inside; a block
    // larger than the inside that the label holds is kept within the label, any other has its
    // width cut to the inside.
    static QRectF newBlockRect(const Setting &setting, const QSizeF &size);
    // Whether `rect` lies within the label (its edges on the label's edges count as inside).
    static bool withinLabel(const QRectF &rect, const QSizeF &label);
    // `rect` moved inside `inside`; one wider or taller than it keeps its left or top edge
    // there, so the first lines of an address stay.
    static QRectF keptInside(const QRectF &rect, const QRectF &inside);
};

} // namespace lw
