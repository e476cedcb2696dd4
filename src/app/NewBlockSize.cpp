#include "NewBlockSize.h"

#include "CFTAAddressPanel.h"
#include "CFTABarcode.h"
#include "TextCategory.h"

#include <algorithm>
#include <optional>

namespace lw {

namespace {

CFTABarcode *shownBarcode(CFTAAddressPanel &block)
{
    auto *postal = dynamic_cast<CFTABarcode *>(
        block.getAddressComponentWithTextCategory(textCategoryBarcode));
    return postal && postal->isEnabled() && !block.isBarcodeHidden() ? postal : nullptr;
}

double typeSize(const CFTAAddressPanel &block)
{
    bool mixed = false;
    const std::optional<QFont> font = block.GetFont(&mixed);
    return font ? font->pointSizeF() : 0.0;
}

// The width of the block's lines with its margins, the barcode left out.
double textWidth(CFTAAddressPanel &block)
{
    QRectF lines;
    for (int i = 0; i < block.memberCount(); ++i) {
        const CFTText *member = block.memberAt(i);
        if (member && member->GetTextCategory() != textCategoryBarcode) {
            lines |= QRectF(member->GetOriginX(), member->GetOriginY(), member->GetSizeX(),
                            member->GetSizeY());
        }
    }
    return lines.isEmpty() ? 0.0
                           : lines.width() + 2.0 * std::max(0.0, lines.left() - block.GetOriginX());
}

} // namespace

QSizeF NewBlockSize::neededSize(CFTAAddressPanel &block)
{
    block.ExpandByText();
    block.updateFormat();
    // The members' extent: the block's own frame keeps a width once given.
    QRectF lines;
    for (int i = 0; i < block.memberCount(); ++i) {
        if (const CFTText *member = block.memberAt(i)) {
            lines |= QRectF(member->GetOriginX(), member->GetOriginY(), member->GetSizeX(),
                            member->GetSizeY());
        }
    }
    const double insetX = lines.isEmpty() ? 0.0 : std::max(0.0, lines.left() - block.GetOriginX());
    const double insetY = lines.isEmpty() ? 0.0 : std::max(0.0, lines.top() - block.GetOriginY());
    QSizeF size(lines.width() + 2.0 * insetX, lines.height() + 2.0 * insetY);
    if (CFTABarcode *postal = shownBarcode(block)) {
        const QSizeF bars = postal->widestBars();
        // The bars take the placeholder's place.
        size.setWidth(std::max(size.width(), bars.width() + 2.0 * insetX));
        size.setHeight(size.height() + std::max(0.0, bars.height() - postal->GetSizeY()));
    }
    return size;
}

void NewBlockSize::fit(CFTAAddressPanel &block, const QRectF &inside)
{
    const auto textFits = [&block, &inside] {
        const QSizeF size = neededSize(block);
        // The bars cannot be made smaller: only the lines' width counts here.
        return textWidth(block) <= inside.width() && size.height() <= inside.height();
    };
    while (!textFits() && typeSize(block) - 0.5 >= kSmallestSize) {
        block.ChangeFontSize(-0.5);
    }
    // As wide as its lines, or its widest bars where the label allows, so that the block is
    // placed where they stay on the label.
    const QSizeF needed = neededSize(block);
    const double width = std::max(textWidth(block), std::min(needed.width(), inside.width()));
    block.SetSize(width, block.GetSizeY());
}

} // namespace lw
