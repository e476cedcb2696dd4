#pragma once
// ToolbarItems: the document window's toolbar as data. The item identifiers, the default and
// allowed item lists (the text-art item only while its interface is shown), and the tool
// table: which tool mode each tool action sets and which cell of the tool-mode control shows
// it. Headless; app/ui's MainToolbar builds the widgets from it.

#include <QString>
#include <QStringList>

#include <optional>

namespace lw {

class ToolbarItems
{
public:
    static const QString kToolbarIdentifier;
    static const QString kCollapseClipart;
    static const QString kMediaMode;
    static const QString kRadioMode;
    static const QString kZoomMode;
    static const QString kInsertPicture;
    static const QString kInfo;
    static const QString kShowColors;
    static const QString kShowFonts;
    static const QString kBarcode;
    static const QString kAddressPanel; // "AddressPanelItemIdentifier"
    static const QString kAddressField; // "AddressFieldItemIdentifier"
    static const QString kGoogleMaps;
    static const QString kGlyphora;
    static const QString kPrintCards;
    static const QString kPagesPreview;
    // The standard items.
    static const QString kSeparator;
    static const QString kSpace;
    static const QString kFlexibleSpace;
    static const QString kCustomize;

    static QStringList defaultItemIdentifiers(bool showGlyphora);
    static QStringList allowedItemIdentifiers(bool showGlyphora);

    // The tool mode a tool action sets ("textMode:" → 1); none for another selector.
    static std::optional<int> toolModeForAction(const QString &selector);
    static QStringList toolActions();
    // The value the tool-mode control shows for a tool mode (7 and 8 as 5, 9 and 10 as 0).
    static int shownToolMode(int toolMode);
};

} // namespace lw
