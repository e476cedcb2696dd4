#pragma once
// NewBlockSize: the type size and width of a new address block, so that it fits the label it
// is placed on. A new block shows every line its format has (the name, the company, the street,
// the city line, the country) and its postal barcode: sized so that all of them and the widest
// bars the barcode's kind prints lie within the label's inside, every address merged into it
// later fits too. Main thread only.

#include <QRectF>

namespace lw {

class CFTAAddressPanel;

class NewBlockSize
{
public:
    NewBlockSize() = delete;

    // The smallest type size a new block is given, as the print run's fitting: below it
    // addresses are no longer read.
    static constexpr double kSmallestSize = 4.0;

    // Makes the block's type smaller, in half points, until it fits `inside` (never below
    // kSmallestSize), and widens it to leave room for its barcode's widest bars where the
    // inside allows. Lays the block out.
    static void fit(CFTAAddressPanel &block, const QRectF &inside);

    // The size the block takes with every line shown and its barcode's widest bars: its
    // laid-out frame, grown by what the bars need beyond the barcode's placeholder.
    static QSizeF neededSize(CFTAAddressPanel &block);
};

} // namespace lw
