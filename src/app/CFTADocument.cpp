/*
 * Builds, saves and loads the application's documents on top of CFTCoreDoc. Construction goes
 * through init(), which leaves a type 0 document with two pages, and a given type is applied
 * afterwards. Serialize() runs the core pass first, because the application keys are interpreted
 * by the document type, page sizes and objects that must be in place by then. Loading also
 * converts the data of older archive versions. The remaining operations walk page by page over the
 * background and foreground lists of the ordinary pages, while the two setters with notices wrap
 * their change in a willChange/didChange pair.
 */
#include "CFTADocument.h"

#include "CDDArchive.h"
#include "CDDDrawer.h"
#include "CFTAAddressPanel.h"
#include "CFTABarcode.h"
#include "FTHelpers.h"
#include "FTValueLimits.h"
#include "FTModelHooks.h"
#include "FTModelNotifications.h"
#include "PostalBarDrawer.h"
#include "SizeGroups.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace lw {

namespace {

// One key serves both the roll mode and the quarter turn of a page, so an observer of it is told
// about either change and has to read the state itself.
const QString kDocumentContinuousKey = QStringLiteral("documentContinuous");

constexpr textCategory kPostalBarcodeCategoryDocument = 106;
constexpr int kUnitedStatesBarcode = 1;
constexpr int kBarcodeLocationOwnObject = 2;

void announceBoundsChange()
{
    postDocViewBoundsMayBeChanged(FTModelHooks::mainWindowController(),
                                  NotificationQueue::PostingStyle::ASAP);
}

// An absent key reads as 0.0, which is what lets writeApplicationKeys leave out window sizes and a
// print rotation that are not above zero.
double positiveOrZero(const CDDArchive &record, const char *key)
{
    double value = 0.0;
    return record.GetData(key, &value)
               ? FTValueLimits::clamped(value, -FTValueLimits::kMaxLayoutLength,
                                        FTValueLimits::kMaxLayoutLength, 0.0)
               : 0.0;
}

} // namespace

CFTADocument::CFTADocument()
{
    init();
}

CFTADocument::CFTADocument(documentType type, const CDDString &, const CDDString &) : CFTADocument()
{
    // Has to follow the delegated constructor, since init() resets the type to 0.
    setDocumentType(type);
}

CFTADocument::~CFTADocument()
{
    // The panels are looked for in the foreground list of page 0 alone. One that is not there has
    // no list to release it, so it is deleted directly; skipping that fallback would leak it.
    for (CFTComponent *panel : {m_recipientPanel, m_senderPanel}) {
        if (!panel) {
            continue;
        }
        // On page 0 it goes to the deferred-release list and dies with the document.
        if (!DeleteObject(panel, 0, false, false)) {
            delete panel;
        }
    }
    m_recipientPanel = m_senderPanel = nullptr;
}

void CFTADocument::init()
{
    setDocumentType(0);
    // Pages go from the last to the first, so the index passed is valid at each step: with two
    // pages, 1 and then 0.
    while (getSidesCount(false) > 0) {
        removePage(static_cast<int>(getSidesCount(false)) - 1);
    }
    addPage(2, 0, -1);
    addPage(2, 0, -1);
    // The references are dropped together with the pages, so that the destructor does not later
    // reach for blocks of pages removed here.
    m_recipientPanel = m_senderPanel = nullptr;
    m_continuous = 0;
    mHasWindow = false;
    mWindowWidth = mWindowHeight = mWindowBottomOffset = mWindowLeftOffset = 0.0;
    mWindowCornerRadius = kDefaultWindowCornerRadius;
    mPrintRotation = 0.0;
    mEllipse = false;
    mFIMBarcodeVisible = false;
}

// Queries ---------------------------------------------------------------------------------------

bool CFTADocument::isLabelRoll() const
{
    return getDocumentType() == 0 && mPageSizeName.getData() == QStringLiteral("Label Roll");
}

// The stored flag is tested first, which spares the walk over the objects when the mark is
// switched off. Each list is then searched twice: for barcodes lying on the page by themselves,
// and for barcodes that a responding object returns for the postal category. The first United
// States barcode ends the search.
bool CFTADocument::isFIMBarcodeAllow() const
{
    if (!mFIMBarcodeVisible) {
        return false;
    }
    for (unsigned page = 0; page < getSidesCount(false); ++page) {
        for (const bool background : {true, false}) {
            const ComponentList &list = GetComponents(static_cast<int>(page), background, false);
            // A barcode detached from its block is still the envelope's: the FIM stays.
            for (const CFTComponent *object : list) {
                // The cast yields null for a null entry as well as for an object of another class,
                // so neither needs a test of its own.
                const auto *free = dynamic_cast<const CFTABarcode *>(object);
                if (free && free->getBarcodeType() == kUnitedStatesBarcode) {
                    return true;
                }
            }
            for (CFTComponent *object : GetRespondingComponentsFromComponents(list, 1)) {
                const CFTComponent *member =
                    object->GetObjectForTextCategory(kPostalBarcodeCategoryDocument);
                if (member && member->getClassID() == kClassIDPostalBarcode) {
                    const auto *barcode = dynamic_cast<const CFTABarcode *>(member);
                    if (barcode && barcode->getBarcodeType() == kUnitedStatesBarcode) {
                        return true;
                    }
                }
            }
        }
    }
    return false;
}

void CFTADocument::DrawBackground(CDDDrawer *drawer)
{
    if (!drawer || !drawer->painter() || !isFIMBarcodeAllow()) {
        return;
    }
    const double width = getDocumentSizeX(0, false);
    // Places the mark from the right edge: 144 points plus nine steps of 2.25 + 2.25 points, 40.5
    // in total. A page 684 points wide gives x = 684 - 144 - 40.5 = 499.5. On a page narrower than
    // 184.5 points the difference is negative and x stays at 0.
    const double x = std::max(0.0, width - 144.0 - 9.0 * (2.25 + FIM_BARCODE_SPACE));
    PostalBarDrawer::DrawFIMBarcode(*drawer->painter(), x, 45.0, FIM_A);
}

// Changes ---------------------------------------------------------------------------------------

void CFTADocument::SetContinuous(continuousType continuous)
{
    // Setting the current value again ends here, so no notice goes out and no bounds update is
    // queued.
    if (continuous == m_continuous) {
        return;
    }
    FTKeyValueObserver *document = FTModelHooks::mainWindowDocument();
    FTModelHooks::willChange(document, kDocumentContinuousKey);
    // The assignment has to stay between the two notices, so that observers see the old value at
    // willChange and the new one at didChange. The bounds notice comes last because it concerns
    // the finished change.
    m_continuous = continuous;
    FTModelHooks::didChange(document, kDocumentContinuousKey);
    announceBoundsChange();
}

void CFTADocument::SetDocumentRotateOn90RelativeLabel(bool turned, int index)
{
    // The query and the base call below both pass false for the master page; they must agree, or
    // the comparison would be made against the turn of another page.
    if (turned == IsDocumnetRotatedOn90RelativeLabel(index, false)) {
        return;
    }
    FTKeyValueObserver *document = FTModelHooks::mainWindowDocument();
    FTModelHooks::willChange(document, kDocumentContinuousKey);
    CFTCoreDoc::SetDocumentRotateOn90RelativeLabel(turned, index, false);
    FTModelHooks::didChange(document, kDocumentContinuousKey);
    announceBoundsChange();
}

void CFTADocument::setAddressType(addressType type, bool toFrom)
{
    for (unsigned page = 0; page < getSidesCount(false); ++page) {
        for (const bool background : {true, false}) {
            for (CFTComponent *object : GetComponents(static_cast<int>(page), background, false)) {
                if (object && object->GetToFrom() == toFrom) {
                    object->SetAddressType(type);
                }
            }
        }
    }
}

bool CFTADocument::EreaseObject(const CFTComponent *object, int index, bool background)
{
    if (!object || !DeleteObject(const_cast<CFTComponent *>(object), index, background, false)) {
        // Null and an object missing from the list both end here, so autoretain is reached only
        // for an object that really was taken out. The const_cast is there because DeleteObject
        // takes a non-const pointer.
        return false;
    }
    autoretain(object);
    return true;
}

void CFTADocument::arrangeAddressPanel()
{
    for (CFTComponent *panel : {m_recipientPanel, m_senderPanel}) {
        if (panel) {
            panel->updateFormatRules();
        }
    }
}

// Works on size groups up to 5 and leaves the document alone from group 6 on. The change is not
// idempotent: a list with two sender blocks has the first turned by one call and the second by the
// next.
void CFTADocument::updateComponentsType(bool apply)
{
    if (!apply || getSizeGroupType(static_cast<float>(GetLabelSizeX()),
                                   static_cast<float>(GetLabelSizeY()), getDocumentType()) > 5) {
        return;
    }
    for (unsigned page = 0; page < getSidesCount(false); ++page) {
        for (const bool background : {true, false}) {
            for (CFTComponent *object : GetComponents(static_cast<int>(page), background, false)) {
                if (object && object->getClassID() == kClassIDAddressPanel &&
                    !object->GetToFrom()) {
                    object->SetToFrom(true);
                    // Leaves the innermost loop only, so the limit of one block holds for each
                    // list and not for the document: two pages have four lists, and up to four
                    // blocks can change.
                    break;
                }
            }
        }
    }
}

// Archive ---------------------------------------------------------------------------------------

int CFTADocument::Serialize(const CDDArchive &archive)
{
    // Must come first in both directions. When storing, the layout written below starts from what
    // the record already holds; when loading, the keys below depend on the document type and fill
    // in page sizes and margins that are still zero.
    CFTCoreDoc::Serialize(archive);
    if (archive.isStoring()) {
        writeApplicationKeys(archive);
    } else {
        readApplicationKeys(archive);
    }
    return 1;
}

void CFTADocument::writeApplicationKeys(const CDDArchive &archive) const
{
    archive.SetData(key_AddressSourceTo, mAddressSourceTo);
    archive.SetData(key_AddressSourceFrom, mAddressSourceFrom);
    archive.SetData(key_FIMBarcodeVisible, mFIMBarcodeVisible);

    const CDDArchive layout(&archive, nullptr);
    // Starts from the layout description already in the record, so its entries are kept and the
    // keys below are added to them or replace them.
    layout.setDictionary(archive.value(key_PredefinedLayout));
    layout.SetData(key_Continuous, m_continuous);
    layout.SetData(key_IsEllipse, mEllipse);
    if (getDocumentType() == 1) {
        layout.SetData(key_Haswindow, mHasWindow);
        const std::pair<const char *, double> window[] = {
            {key_WindowWidth, mWindowWidth},
            {key_WindowHeight, mWindowHeight},
            {key_WindowBottomOffset, mWindowBottomOffset},
            {key_WindowLeftOffset, mWindowLeftOffset},
        };
        for (const auto &[key, value] : window) {
            // A size of zero or less is left out; on loading, the missing key gives 0.0 again.
            if (value > 0.0) {
                layout.SetData(key, value);
            }
        }
    }
    if (mPrintRotation > 0.0) {
        layout.SetData(key_PrintRotation, mPrintRotation);
    }
    // The finished layout goes under one of two keys. Loading asks for the custom key first, so a
    // custom layout wins over a predefined one in the same record.
    archive.SetData(mPredefinedLayout ? key_PredefinedLayout : key_CustomLayout, layout);
}

void CFTADocument::readApplicationKeys(const CDDArchive &archive)
{
    archive.GetData(key_FIMBarcodeVisible, &mFIMBarcodeVisible);

    CDDArchive layout(&archive, nullptr);
    // With neither layout in the record the whole block is skipped, and the roll mode, window,
    // rotation and page sizes keep the values they had.
    if (archive.GetData(key_CustomLayout, layout) ||
        archive.GetData(key_PredefinedLayout, layout)) {
        int continuous = 0;
        // Assigned directly and not through SetContinuous, so loading sends no notices. A missing
        // key means 0.
        m_continuous = layout.GetData(key_Continuous, &continuous) ? continuous : 0;
        CDDString type;
        // A missing or empty type must not wipe out the category the document already has.
        if (layout.GetData(key_Type, type) && !type.getData().isEmpty()) {
            mCategory = type;
        }
        bool ellipse = false;
        mEllipse = layout.GetData(key_IsEllipse, &ellipse) && ellipse;
        if (getDocumentType() == 1) {
            layout.GetData(key_Haswindow, &mHasWindow);
            mWindowWidth = positiveOrZero(layout, key_WindowWidth);
            mWindowHeight = positiveOrZero(layout, key_WindowHeight);
            mWindowBottomOffset = positiveOrZero(layout, key_WindowBottomOffset);
            mWindowLeftOffset = positiveOrZero(layout, key_WindowLeftOffset);
        } else {
            // The window belongs to type 1 alone. Clearing it here keeps values from an earlier
            // state of the object from surviving a load of another type.
            mHasWindow = false;
            mWindowWidth = mWindowHeight = mWindowBottomOffset = mWindowLeftOffset = 0.0;
        }
        // A width that is already set wins; the layout's paper width comes next and the printable
        // size last. contains() is asked separately because positiveOrZero returns 0.0 for a
        // missing key too, which would hide the need for the last fallback.
        if (mPageWidth == 0.0) {
            mPageWidth = layout.contains(key_DYMOPaperwidth)
                             ? positiveOrZero(layout, key_DYMOPaperwidth)
                             : getPrintableSizeX();
        }
        if (mPageHeight == 0.0) {
            mPageHeight = layout.contains(key_DYMOPaperheight)
                              ? positiveOrZero(layout, key_DYMOPaperheight)
                              : getPrintableSizeY();
        }
        mPrintRotation = positiveOrZero(layout, key_PrintRotation);
        // Zero counts as not yet set here as well, so the layout's offset is a fallback and never
        // replaces a margin already present.
        if (mLeftMargin == 0.0) {
            mLeftMargin = positiveOrZero(layout, key_DYMOOffsetX);
        }
        if (mTopMargin == 0.0) {
            mTopMargin = positiveOrZero(layout, key_DYMOOffsetY);
        }
    }

    // Label printers' layouts of older versions stored the page and label sizes the other way
    // round.
    const QString manufacturer = mManufacturer.getData();
    // Has to run after the block above, which may just have filled in the page size. The zero
    // tests keep an unknown page size from becoming the label size. Version 433 is still swapped,
    // 434 is not.
    if ((manufacturer == QStringLiteral("Seiko") || manufacturer == QStringLiteral("Brother")) &&
        mPageWidth != 0.0 && mPageHeight != 0.0 && mColumns == 0 && mRows == 0 &&
        archive.version() <= 433) {
        // Both label sizes are saved before the setters overwrite them. A page of 100 by 200 with
        // a label of 50 by 80 becomes a page of 50 by 80 with a label of 100 by 200.
        const double labelX = GetLabelSizeX();
        const double labelY = GetLabelSizeY();
        SetLabelSizeX(mPageWidth);
        SetLabelSizeY(mPageHeight);
        mPageWidth = labelX;
        mPageHeight = labelY;
    }

    if (archive.version() <= 72) {
        // Precedes the setAddressType calls on purpose: once moved, the barcode is an object of
        // page 0 and is reached by their walk over the page lists.
        moveOldPostalBarcode();
        int source = 0;
        if (archive.GetData(key_AddressSourceTo, &source)) {
            mAddressSourceTo = source;
        }
        if (archive.GetData(key_AddressSourceFrom, &source)) {
            mAddressSourceFrom = source;
        }
        setAddressType(mAddressSourceTo, true);
        setAddressType(mAddressSourceFrom, false);
    }
}

void CFTADocument::moveOldPostalBarcode()
{
    // Very old documents kept a postal barcode placed on its own inside the address block.
    const ComponentList list = GetComponents(0, false, false);
    // Iterates over a copy, because AddObject below changes the page's own list during the loop.
    for (CFTComponent *object : list) {
        auto *panel = object && object->getClassID() == kClassIDAddressPanel
                          ? dynamic_cast<CFTAAddressPanel *>(object)
                          : nullptr;
        CFTText *member =
            panel ? panel->getAddressComponentWithTextCategory(kPostalBarcodeCategoryDocument) : nullptr;
        if (!member) {
            continue;
        }
        if (member->GetLocation() == kBarcodeLocationOwnObject) {
            // Taken out of the block before it is added to the page, so that it is never listed in
            // both. Switching the block's barcode off afterwards leaves the moved one as the
            // barcode in use.
            panel->eraseAddressComponent(member);
            AddObject(member, 0, false, false);
            panel->setBarcodeVisible(false);
        }
        // Ends at the first block that has a postal barcode, whether or not that barcode was
        // moved; later blocks are not examined.
        return;
    }
}

} // namespace lw
