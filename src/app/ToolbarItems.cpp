/*
 * Supplies the toolbar's identifiers, item lists and tool numbers from constant data, and keeps no
 * state between calls. Both item lists pass through one filter that drops the text-art item when
 * it is not to be shown. A tool action is looked up in a table to get its mode; a separate mapping
 * then gives the cell of the control for that mode, because several modes share a cell.
 */
#include "ToolbarItems.h"

#include <array>
#include <utility>

namespace lw {

// These strings are built during static initialization, so a static initializer in another source
// file must not count on them being ready.
const QString ToolbarItems::kToolbarIdentifier = QStringLiteral("Main Window Toolbar Identifier");
const QString ToolbarItems::kCollapseClipart = QStringLiteral("Collapse Clipart Item Identifier");
const QString ToolbarItems::kMediaMode = QStringLiteral("MediaMode Item Identifier");
const QString ToolbarItems::kRadioMode = QStringLiteral("RadioMode Item Identifier");
const QString ToolbarItems::kZoomMode = QStringLiteral("ZoomMode Item Identifier");
const QString ToolbarItems::kInsertPicture = QStringLiteral("Insert Picture Item Identifier");
const QString ToolbarItems::kInfo = QStringLiteral("Info Item Identifier");
const QString ToolbarItems::kShowColors = QStringLiteral("Show Colors Item Identifier");
const QString ToolbarItems::kShowFonts = QStringLiteral("Show Fonts Item Identifier");
const QString ToolbarItems::kBarcode = QStringLiteral("BarcodeItemIdentifier");
const QString ToolbarItems::kAddressPanel = QStringLiteral("AddressPanelItemIdentifier");
const QString ToolbarItems::kAddressField = QStringLiteral("AddressFieldItemIdentifier");
const QString ToolbarItems::kGoogleMaps = QStringLiteral("GoToGoogleMapsToolbarItemIdentifier");
const QString ToolbarItems::kGlyphora = QStringLiteral("Glyphora Item Identifier");
const QString ToolbarItems::kPrintCards = QStringLiteral("Print cards Item Identifier");
const QString ToolbarItems::kPagesPreview =
    QStringLiteral("Show Document Pages Preview Item Identifier");
// These four are the names AppKit gives its standard toolbar items.
const QString ToolbarItems::kSeparator = QStringLiteral("NSToolbarSeparatorItem");
const QString ToolbarItems::kSpace = QStringLiteral("NSToolbarSpaceItem");
const QString ToolbarItems::kFlexibleSpace = QStringLiteral("NSToolbarFlexibleSpaceItem");
const QString ToolbarItems::kCustomize = QStringLiteral("NSToolbarCustomizeToolbarItem");

namespace {

QStringList withoutGlyphora(QStringList list, bool showGlyphora)
{
    // In the default list this item stands between the maps item and a separator, so taking it out
    // does not leave two separators side by side.
    if (!showGlyphora) {
        list.removeAll(ToolbarItems::kGlyphora);
    }
    return list;
}

// The mode numbers have gaps, so an entry's position is not its mode. The array size has to match
// the number of entries: a larger one would add entries with a null name, which the loops below
// would read.
const std::array<std::pair<const char *, int>, 11> kToolActions{{
    {"selectMode:", 0},
    {"textMode:", 1},
    {"fieldMode:", 2},
    {"separatorMode:", 3},
    {"textExtMode:", 5},
    {"textExtNextMode:", 7},
    {"textExtPrevMode:", 8},
    {"guidelineHMode:", 9},
    {"guidelineVMode:", 10},
    {"rotateMode:", 13},
    {"verticalTextExtMode:", 14},
}};

} // namespace

QStringList ToolbarItems::defaultItemIdentifiers(bool showGlyphora)
{
    // The list order matters, and spaces and separators may repeat, unlike in the allowed list,
    // where each identifier stands once.
    return withoutGlyphora({kCollapseClipart, kSeparator, kMediaMode, kSpace, kRadioMode, kZoomMode,
                            kSpace, kAddressPanel, kAddressField, kBarcode, kSeparator, kInfo,
                            kShowColors, kShowFonts, kSeparator, kGoogleMaps, kGlyphora,
                            kSeparator, kPrintCards, kFlexibleSpace},
                           showGlyphora);
}

QStringList ToolbarItems::allowedItemIdentifiers(bool showGlyphora)
{
    return withoutGlyphora({kCollapseClipart, kMediaMode, kRadioMode, kZoomMode, kInsertPicture,
                            kInfo, kGlyphora, kPrintCards, kShowColors, kShowFonts, kCustomize,
                            kFlexibleSpace, kSpace, kSeparator, kBarcode, kGoogleMaps,
                            kAddressPanel, kAddressField},
                           showGlyphora);
}

std::optional<int> ToolbarItems::toolModeForAction(const QString &selector)
{
    // The match is exact, with the colon and case included.
    for (const auto &[action, mode] : kToolActions) {
        if (selector == QLatin1String(action)) {
            return mode;
        }
    }
    return std::nullopt;
}

QStringList ToolbarItems::toolActions()
{
    QStringList list;
    for (const auto &entry : kToolActions) {
        list << QString::fromLatin1(entry.first);
    }
    return list;
}

int ToolbarItems::shownToolMode(int toolMode)
{
    // "textExtNextMode:" sets mode 7, for example, and the control then shows 5, the cell of
    // "textExtMode:". A number without a case passes through unchanged, even one that no action
    // sets.
    switch (toolMode) {
    case 7:
    case 8:
        return 5;
    case 9:
    case 10:
        return 0;
    default:
        return toolMode;
    }
}

} // namespace lw
