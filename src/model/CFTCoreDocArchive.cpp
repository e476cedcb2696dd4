// The core document's records: plain object lists (clipboard, drag and drop, side copies) and
// the whole document.
#include "CFTCoreDoc.h"

#include "CDDArchive.h"
#include "FTDocumentTypes.h"
#include "FTValueLimits.h"
#include "Strings.h"

#include <cmath>
#include <optional>
#include <utility>

namespace lw {

namespace {

// One fold line across the middle, in layout records of older versions.
constexpr char kFoldLineKey[] = "FoldLine";

// The fallback is returned whenever GetData fails, whatever it left in `value`, so a caller can
// choose a fallback that means "not stored", such as -1 for a page without a master page.
int intValue(const CDDArchive &record, const char *key, int fallback)
{
    int value = fallback;
    return record.GetData(key, &value) ? value : fallback;
}

// A missing flag and a stored false read the same, so a writer may leave a false flag out.
bool boolValue(const CDDArchive &record, const char *key)
{
    bool value = false;
    return record.GetData(key, &value) && value;
}

// A missing, infinite or not-a-number value becomes 0.0, which keeps such values out of margins
// and fold lines. The size of a finite value is not limited here.
double doubleValue(const CDDArchive &record, const char *key)
{
    double value = 0.0;
    return record.GetData(key, &value) && std::isfinite(value) ? value : 0.0;
}

// An array of object records under the key, written even when the list is empty.
void writeComponentArray(const CDDArchive &record, const char *key,
                         const CFTCoreDoc::ComponentList &objects)
{
    // The child record takes a pointer to a list that may be changed, while `objects` is const, so
    // a copy of the list is passed. Only the pointers are copied; the objects are the document's
    // own.
    CFTCoreDoc::ComponentList context = objects;
    // The array is opened and closed for an empty list too, because readPages reports a page
    // record without this key as damaged.
    record.BeginArrayData();
    for (CFTComponent *object : objects) {
        if (object) {
            const CDDArchive child(&record, object, &context);
            record.SetData(key, child);
        }
    }
    record.EndArrayData(key);
}

// The list is emptied and refilled from the array under the key; records the reading factory
// cannot make are left out.
// Where the objects of a page's list stand when damage is told: the page ("page 2",
// "master page 1") and the number of the list's first object on it (objects are counted over
// the background list, then the foreground list, as stored).
struct ListPlace {
    QString page;
    // Counted from 1. With 3 stored background records the foreground list starts at 4.
    int firstNumber = 1;
    // Not owned. Null means that damage is passed over silently.
    QStringList *unread = nullptr;
};

void readComponentArray(const CDDArchive &record, const char *key, CFTCoreDoc::ComponentList *list,
                        const ListPlace *place = nullptr)
{
    // This drops the pointers without destroying the objects, so the list must belong to a side
    // that holds none yet, as a side just added by readMasterPages or readPages does.
    list->clear();
    // The raw value is kept beside the archive because it can tell a missing key from a value of
    // the wrong type, and later an element that is no record from one with a bad class.
    const PropertyList stored = record.value(key);
    // A value that is present but no array gives one message for the whole list. A missing key is
    // no damage at this level; readPages checks for it on pages.
    if (place && place->unread && !stored.isNull() && !stored.isArray()) {
        place->unread->append(QStringLiteral("%1: its list of objects cannot be read").arg(place->page));
        return;
    }
    CDDArchive array(&record, nullptr);
    if (!record.GetData(key, array)) {
        return;
    }
    const int count = array.countObjectsInArray();
    for (int i = 0; i < count; ++i) {
        const CDDArchive element(&array, i);
        const std::size_t before = list->size();
        CFTComponent::SerializeFromArchive(element, list, nullptr);
        // Success is judged by whether the list grew, not by the answer of the call. A failed
        // element is told and the loop goes on, so one damaged record costs only itself.
        if (list->size() > before || !place || !place->unread) {
            continue;
        }
        int classID = -1;
        // The order of the tests matters: a class number is only asked of an element that is a
        // record at all. The -1 above is never shown, since the number is only used when
        // GetClassID succeeds.
        const QString why = !stored.at(i).isDictionary() ? QStringLiteral("it is no object record")
                            : element.GetClassID(&classID)
                                ? QStringLiteral("no kind of object has the class number %1")
                                      .arg(classID)
                                : QStringLiteral("its record names no kind of object");
        // The number counts stored records, including unreadable ones: with `firstNumber` 4, the
        // element at i = 2 is told as object 6.
        place->unread->append(QStringLiteral("object (%1, object %2) cannot be read: %3")
                                  .arg(place->page)
                                  .arg(place->firstNumber + i)
                                  .arg(why));
    }
}

using Side = CFTCoreDoc::ftSide;

// Writing -------------------------------------------------------------------------------------

void writeLayoutDescription(const CFTCoreDoc &doc, const CDDArchive &root)
{
    const CDDArchive layout(&root, nullptr);
    layout.SetData(key_Manufacturer, doc.mManufacturer);
    layout.SetData(key_ID, doc.GetID());
    layout.SetData(key_Description, doc.mDescription);
    layout.SetData(key_Category, doc.mCategory);
    layout.SetData(key_PageSize, doc.mPageSizeName);
    layout.SetData(key_BackgroundFile, doc.mBackgroundFile);
    layout.SetData(key_Columns, doc.mColumns);
    layout.SetData(key_Rows, doc.mRows);
    const std::pair<const char *, double> positive[] = {
        {key_PageWidth, doc.mPageWidth},
        {key_PageHeight, doc.mPageHeight},
        {key_CornerRadius, doc.mCornerRadius},
        {key_TopMargin, doc.mTopMargin},
        {key_LeftMargin, doc.mLeftMargin},
        {key_HSpace, doc.mHSpace},
        {key_VSpace, doc.mVSpace},
        {key_InnerDiameterLarge, doc.mInnerDiameter},
        {key_OuterDiameter, doc.mOuterDiameter},
    };
    // Zero lengths are left out. The reader sets a field to 0.0 when its key is missing, so they
    // still come back as zero.
    for (const auto &[key, value] : positive) {
        if (value > 0.0) {
            layout.SetData(key, value);
        }
    }
    layout.SetData(key_IsEllipse, doc.mIsEllipse);

    // Fold lines lie two levels deep: this record goes under the root, and the array of lines
    // inside it. Without lines the inner array is absent, and readFoldLines must find both levels
    // before it reads any.
    const CDDArchive folds(&root, nullptr);
    if (!doc.mFoldLines.empty()) {
        folds.BeginArrayData();
        for (const CFTCoreDoc::_foldLine &line : doc.mFoldLines) {
            const CDDArchive element(&folds, nullptr);
            element.SetData(key_PredefFoldX1, line.x1);
            element.SetData(key_PredefFoldY1, line.y1);
            element.SetData(key_PredefFoldX2, line.x2);
            element.SetData(key_PredefFoldY2, line.y2);
            folds.SetData(key_FoldLineLeft, element);
        }
        folds.EndArrayData(key_FoldLineLeft);
    }
    root.SetData(key_FoldLinesArray, folds);

    // Stored only when set, since the reader takes a missing flag as false. It is put in before
    // the layout is stored, so it is there under whichever of the two keys the reader picks.
    if (doc.mAutoLayout) {
        layout.SetData(key_AutoLayout, true);
    }
    root.SetData(key_PredefinedLayout, layout);
    // "Predefined Layout" is always written, so a custom layout also goes under "Custom
    // Layout": its presence is what tells the reader that the layout was not predefined.
    if (!doc.mPredefinedLayout) {
        root.SetData(key_CustomLayout, layout);
    }
}

void writeSide(const CFTCoreDoc &doc, const CDDArchive &record, const Side *side, int index,
               bool master)
{
    // The link to the master page is stored as its position in the master list, because a pointer
    // means nothing in a record. Positions therefore have to survive reading, even when a master
    // page record is damaged.
    if (!master) {
        record.SetData(key_IndexMasterPage,
                       doc.getMasterPageIndexForPage(static_cast<unsigned>(index)));
        record.SetData(key_IgnoreMasterPage, false);
    }
    record.SetData(key_PageOrientation, side->getPageOrientation());
    // The turn is stored beside the orientation it comes from: an orientation of 0 has bit 0
    // clear, so the side counts as turned and true is written. The reader applies this flag after
    // the orientation.
    record.SetData(key_Horizontal, doc.IsDocumnetRotatedOn90RelativeLabel(index, master));
    if (master) {
        const std::array<double, 4> &margins = side->getMargins();
        record.SetData(key_TopPageMargin, margins[0]);
        record.SetData(key_BottomPageMargin, margins[1]);
        record.SetData(key_LeftPageMargin, margins[2]);
        record.SetData(key_RightPageMargin, margins[3]);
    }
    record.SetData(key_Note, side->getNote());
    record.SetData(key_Comment, side->getComment());
    writeComponentArray(record, key_Components, side->components());
    writeComponentArray(record, key_BackComponents, side->backComponents());
    // Unlike the object lists, an empty guideline list writes no array; the reader takes the
    // missing key as no guidelines.
    if (!side->layoutGuidelines().empty()) {
        // Serves only as the list the child record's constructor asks for; nothing is added to it
        // here.
        CFTCoreDoc::GuidelineList scratch;
        record.BeginArrayData();
        for (CFTLayoutGuideline *guideline : side->layoutGuidelines()) {
            if (guideline) {
                const CDDArchive child(&record, guideline, &scratch);
                record.SetData(key_LayoutGuidelines, child);
            }
        }
        record.EndArrayData(key_LayoutGuidelines);
    }
}

// Reading ---------------------------------------------------------------------------------------

void readLayoutDescription(CFTCoreDoc &doc, const CDDArchive &root, bool *foldLine)
{
    const bool predefined = root.contains(key_PredefinedLayout);
    const bool custom = root.contains(key_CustomLayout);
    // A custom layout wins: a record with both keys, as writeLayoutDescription makes for a custom
    // layout, reads as not predefined, and only one with the predefined key alone reads as
    // predefined.
    doc.mPredefinedLayout = predefined && !custom;

    CDDArchive layout(&root, nullptr);
    // The custom layout is tried first. If it is present but cannot be read, the predefined one is
    // used as a substitute, while `mPredefinedLayout` stays false. The branch is entered only when
    // neither gives a layout.
    if (!(custom && root.GetData(key_CustomLayout, layout)) &&
        !(predefined && root.GetData(key_PredefinedLayout, layout))) {
        // A document of an older version has no layout description.
        doc.SetID(CDDString(Strings::cc(QStringLiteral("No Name"))));
        doc.mDescription = CDDString(Strings::cc(QStringLiteral("Created by older version")));
        doc.mManufacturer = CDDString(Strings::cc(QStringLiteral("Custom Layout")));
        doc.mPredefinedLayout = false;
        doc.mAutoLayout = true;
        // The lengths, columns, rows and `foldLine` keep the values they had, so the caller must
        // have initialised `foldLine`.
        return;
    }

    // Each text starts from a new string, so a missing key does not leave the text of an earlier
    // layout in the document.
    const auto text = [&layout](const char *key) {
        CDDString value;
        layout.GetData(key, value);
        return value;
    };
    doc.mManufacturer = text(key_Manufacturer);
    doc.SetID(text(key_ID));
    doc.mDescription = text(key_Description);
    doc.mCategory = text(key_Category);
    doc.mPageSizeName = text(key_PageSize);
    doc.mBackgroundFile = text(key_BackgroundFile);

    const std::pair<const char *, double *> lengths[] = {
        {key_PageWidth, &doc.mPageWidth},
        {key_PageHeight, &doc.mPageHeight},
        {key_PrintableCardSizeX, &doc.mPrintableSizeX},
        {key_PrintableCardSizeY, &doc.mPrintableSizeY},
        {key_CornerRadius, &doc.mCornerRadius},
        {key_TopMargin, &doc.mTopMargin},
        {key_LeftMargin, &doc.mLeftMargin},
        {key_HSpace, &doc.mHSpace},
        {key_VSpace, &doc.mVSpace},
        {key_InnerDiameterLarge, &doc.mInnerDiameter},
        {key_OuterDiameter, &doc.mOuterDiameter},
    };
    // Every listed field is overwritten, so no length of an earlier layout remains. Negative
    // values are accepted down to the lower bound, because offsets and gaps share this table with
    // the sizes.
    for (const auto &[key, field] : lengths) {
        double value = 0.0;
        *field = layout.GetData(key, &value)
                     ? FTValueLimits::clamped(value, -FTValueLimits::kMaxLayoutLength,
                                              FTValueLimits::kMaxLayoutLength, 0.0)
                     : 0.0;
    }
    layout.GetData(key_Columns, &doc.mColumns);
    layout.GetData(key_Rows, &doc.mRows);

    const auto flag = [&layout](const char *key) {
        bool value = false;
        return layout.GetData(key, &value) && value;
    };
    *foldLine = flag(kFoldLineKey);
    doc.mIsEllipse = flag(key_IsEllipse);
    doc.mAutoLayout = flag(key_AutoLayout);
}

// Fills a side that was just added. With the default arguments nothing is reported; both readers
// pass the document's list and a page name for the messages.
void readSideContents(const CDDArchive &record, Side *side, const QString &page = {},
                      QStringList *unread = nullptr)
{
    CDDString note;
    CDDString comment;
    record.GetData(key_Note, note);
    record.GetData(key_Comment, comment);
    side->setNote(note);
    side->setComment(comment);
    const PropertyList back = record.value(key_BackComponents);
    const ListPlace backPlace{page, 1, unread};
    // Messages count the background objects first although the foreground list is read first, so
    // the background count is taken from the stored array. Three background records make the
    // foreground begin at 4, even if one of the three cannot be read.
    const ListPlace frontPlace{page, 1 + int(back.isArray() ? back.size() : 0), unread};
    readComponentArray(record, key_Components, &side->components(), &frontPlace);
    readComponentArray(record, key_BackComponents, &side->backComponents(), &backPlace);

    CDDArchive array(&record, nullptr);
    if (record.GetData(key_LayoutGuidelines, array)) {
        const int count = array.countObjectsInArray();
        // Guidelines are appended to the side's list without emptying it, another reason why the
        // side has to be new.
        for (int i = 0; i < count; ++i) {
            const CDDArchive element(&array, i);
            CFTLayoutGuideline::SerializeFromArchive(element, &side->layoutGuidelines());
        }
    }
}

void readMasterPages(CFTCoreDoc &doc, const CDDArchive &root)
{
    CDDArchive array(&root, nullptr);
    // Without the array the document's present master pages are left as they are; they are
    // replaced only when the record brings its own list.
    if (!root.GetData(key_DocumentMasterPages, array)) {
        return;
    }
    // Removal goes through the document, which also takes the master page away from pages that use
    // it, so that no page refers to a destroyed side. Going from the end leaves the other indices
    // unchanged.
    while (doc.getSidesCount(true) > 0) {
        doc.removeMasterPageAt(static_cast<int>(doc.getSidesCount(true)) - 1);
    }

    const int count = array.countObjectsInArray();
    for (int i = 0; i < count; ++i) {
        const CDDArchive record(&array, i);
        // No master page has index -1, so the new one is appended. The list was emptied above, so
        // its position equals `i`, which the calls below rely on.
        Side *side = doc.getPage(static_cast<unsigned>(doc.addMasterPageAt(-1)), true);
        side->setPageOrientation(intValue(record, key_PageOrientation, 0));
        // The turn is applied after the orientation. In the opposite order the stored orientation
        // would overwrite it.
        doc.SetDocumentRotateOn90RelativeLabel(boolValue(record, key_Horizontal), i, true);
        // These replace the default margins of the new master page. A margin missing from the
        // record becomes 0, not the default.
        side->setMargins(
            {doubleValue(record, key_TopPageMargin), doubleValue(record, key_BottomPageMargin),
             doubleValue(record, key_LeftPageMargin), doubleValue(record, key_RightPageMargin)});
        const QString page = QStringLiteral("master page %1").arg(i + 1);
        // A damaged element is reported but still gets its master page. Skipping it would shift
        // the later ones, and the indices stored in the pages would name the wrong master page.
        if (!root.value(key_DocumentMasterPages).at(i).isDictionary()) {
            doc.mUnreadParts.append(QStringLiteral("%1 cannot be read: it is no page record").arg(page));
        }
        readSideContents(record, side, page, &doc.mUnreadParts);
    }
}

void readPages(CFTCoreDoc &doc, const CDDArchive &root)
{
    // The document has no page at all from here until the loop below adds the first one, so
    // nothing in between may ask for a page. The objects of the old pages go to the
    // deferred-release lists.
    while (doc.getSidesCount(false) > 0) {
        doc.removePage(static_cast<int>(doc.getSidesCount(false)) - 1);
    }

    // The page records: "Document Contents", or the front and back of older versions.
    std::vector<std::optional<CDDArchive>> records;
    CDDArchive array(&root, nullptr);
    const PropertyList contents = root.value(key_DocumentContents);
    if (!contents.isNull() && !contents.isArray()) {
        doc.mUnreadParts.append(QStringLiteral("the list of pages cannot be read"));
    }
    if (root.GetData(key_DocumentContents, array)) {
        const int count = array.countObjectsInArray();
        for (int i = 0; i < count; ++i) {
            // An element that is no record is added as well, so that later pages keep their
            // numbers and it becomes an empty page.
            records.emplace_back(CDDArchive(&array, i));
            if (!contents.at(i).isDictionary()) {
                doc.mUnreadParts.append(
                    QStringLiteral("page %1 cannot be read: it is no page record").arg(i + 1));
            }
        }
    } else {
        const bool front = root.contains(key_FrontSide);
        const bool back = root.contains(key_BackSide);
        const int count = (front ? 1 : 0) + (back ? 1 : 0);
        for (int i = 0; i < count; ++i) {
            const char *key = i == 0 ? key_FrontSide : key_BackSide;
            CDDArchive record(&root, nullptr);
            if ((i == 0 ? front : back) && root.GetData(key, record)) {
                records.emplace_back(record);
            } else {
                // An empty entry still makes a page in the loop below, but nothing is read into
                // it.
                records.emplace_back(std::nullopt);
            }
        }
    }

    // No page at all: a record another program or damage left with nothing to show.
    if (records.empty() && (contents.isNull() || contents.isArray())) {
        // Told here because the empty page added at the end would otherwise hide it. A page list
        // of the wrong type is left out, as it has its own message already.
        doc.mUnreadParts.append(QStringLiteral("the document holds no pages"));
    }
    const int version = root.version();
    for (std::size_t n = 0; n < records.size(); ++n) {
        const int i = static_cast<int>(n);
        // Mode 2 appends and ignores the index; -1 means no master page for now. As the page list
        // started empty, the new page's position is `i`.
        Side *side = doc.getPage(static_cast<unsigned>(doc.addPage(2, 0, -1)), false);
        if (!records[n]) {
            continue;
        }
        const CDDArchive &record = *records[n];
        // Every page we write has its list of objects, empty or not; one without it is damaged.
        const bool pageRecord = !contents.isArray() || contents.at(i).isDictionary();
        // Elements that are no record were reported while collecting and are not told twice. The
        // front and back records of older versions are checked as well, since `contents` is then
        // no array.
        if (pageRecord && !record.contains(key_Components)) {
            doc.mUnreadParts.append(
                QStringLiteral("page %1 cannot be read: it holds no list of objects").arg(i + 1));
        }
        side->setPageOrientation(intValue(record, key_PageOrientation, 0));
        // Where the turn is stored depends on the version. In version 300 the first page takes it
        // from the root and the second from its own record. In version 200 the root flag is passed
        // to SetHorizontal for the first page, while the second still uses its own record as a
        // turn relative to the label.
        if (version > 372 || i > 0) {
            doc.SetDocumentRotateOn90RelativeLabel(boolValue(record, key_Horizontal), i, false);
        } else if (version >= 244) {
            doc.SetDocumentRotateOn90RelativeLabel(boolValue(root, key_Horizontal), i, false);
        } else {
            doc.SetHorizontal(boolValue(root, key_Horizontal), i, false);
        }
        const int masterIndex = intValue(record, key_IndexMasterPage, -1);
        // The index is checked against the master pages already read, so these have to be in place
        // first. An index outside the list leaves the page without one.
        if (masterIndex >= 0 && masterIndex < static_cast<int>(doc.getSidesCount(true))) {
            doc.setMasterPageForPage(i, masterIndex);
        }
        readSideContents(record, side, QStringLiteral("page %1").arg(i + 1), &doc.mUnreadParts);
    }
    // Every view and operation expects a first page.
    if (doc.getSidesCount(false) == 0) {
        doc.addPage(2, 0, -1);
    }
}

void readFoldLines(CFTCoreDoc &doc, const CDDArchive &root, bool foldLine)
{
    CDDArchive folds(&root, nullptr);
    CDDArchive array(&root, nullptr);
    // Both levels must be found: the record under the root and the array inside it.
    if (root.GetData(key_FoldLinesArray, folds) && folds.GetData(key_FoldLineLeft, array)) {
        const int count = array.countObjectsInArray();
        for (int i = 0; i < count; ++i) {
            const CDDArchive element(&array, i);
            const CFTCoreDoc::_foldLine line{
                doubleValue(element, key_PredefFoldX1), doubleValue(element, key_PredefFoldY1),
                doubleValue(element, key_PredefFoldX2), doubleValue(element, key_PredefFoldY2)};
            // A line with four zero coordinates has no length and is dropped. An element without
            // usable coordinates ends up here too, because doubleValue turns each of them into 0.
            if (line != CFTCoreDoc::_foldLine{}) {
                doc.mFoldLines.push_back(line);
            }
        }
    }
    // The single-fold flag of older layouts counts only when no explicit line exists. The fold
    // halves the longer side: a label of 252 by 144 gets a line from (126, 0) to (126, 144), one
    // of 144 by 252 a line from (0, 126) to (144, 126). A square label takes the second form.
    if (doc.mFoldLines.empty() && foldLine) {
        const double x = doc.GetLabelSizeX();
        const double y = doc.GetLabelSizeY();
        if (x > y) {
            doc.mFoldLines.push_back({x / 2.0, 0.0, x / 2.0, y});
        } else {
            doc.mFoldLines.push_back({0.0, y / 2.0, x, y / 2.0});
        }
    }
}

} // namespace

int CFTCoreDoc::SerializeComponents(const CDDArchive &archive, ComponentList *list)
{
    if (!list) {
        return 0;
    }
    if (archive.isStoring()) {
        // No key is written for an empty list, which is why reading accepts a missing key as
        // success.
        if (list->empty()) {
            return 1;
        }
        archive.BeginArrayData();
        for (CFTComponent *object : *list) {
            if (object) {
                const CDDArchive child(&archive, object, list);
                archive.SetData(key_Components, child);
            }
        }
        archive.EndArrayData(key_Components);
        return 1;
    }

    if (!archive.contains(key_Components)) {
        return 1;
    }
    CDDArchive array(&archive, nullptr);
    // A key that is present but holds no array is a failure, in contrast to a missing key.
    if (!archive.GetData(key_Components, array) || !array.array().isArray()) {
        return 0;
    }
    int result = 1;
    const int count = array.countObjectsInArray();
    for (int i = 0; i < count; ++i) {
        const CDDArchive element(&array, i);
        // One failure settles the answer, but the remaining elements are still read and appended
        // to what the list already holds.
        if (!CFTComponent::SerializeFromArchive(element, list, nullptr)) {
            result = 0;
        }
    }
    return result;
}

// The whole record ------------------------------------------------------------------------------

int CFTCoreDoc::Serialize(const CDDArchive &archive)
{
    if (archive.isStoring()) {
        const QString typeKey = documentSerializationKeyBydocumentType(getDocumentType());
        // A type without a key of its own writes nothing, and reading such a record leaves the
        // document's type unchanged.
        if (!typeKey.isNull()) {
            archive.SetData(key_DocumentType, typeKey);
        }
        archive.SetData(key_CardWidth, GetLabelSizeX());
        archive.SetData(key_CardHeight, GetLabelSizeY());
        archive.SetData(key_PaperColor, mPaperColor);
        archive.SetData(key_Units, mUnits);
        writeLayoutDescription(*this, archive);

        const CDDArchive box(&archive, &mDefComponentBox, nullptr);
        archive.SetData(key_DefaultSettings, box);
        const CDDArchive text(&archive, &mDefComponentText, nullptr);
        archive.SetData(key_DefaultSettingsText, text);

        for (const bool master : {true, false}) {
            std::vector<CDDArchive> records;
            const unsigned count = getSidesCount(master);
            // Reserving the full count keeps the records in place while they are filled, as the
            // vector never has to grow.
            records.reserve(count);
            for (unsigned i = 0; i < count; ++i) {
                records.emplace_back(&archive, nullptr);
                writeSide(*this, records.back(), getPage(i, master), static_cast<int>(i), master);
            }
            // The array is opened only after every side record is complete, so nothing but
            // finished records is added between the two calls.
            archive.BeginArrayData();
            for (const CDDArchive &record : records) {
                archive.SetData(master ? key_DocumentMasterPages : key_DocumentContents, record);
            }
            archive.EndArrayData(master ? key_DocumentMasterPages : key_DocumentContents);
        }
        return 1;
    }

    QString typeKey;
    if (archive.GetData(key_DocumentType, &typeKey)) {
        const documentType type = documentTypeBydocumentSerializationKey(typeKey);
        // An unknown key keeps the present type instead of replacing it with the unknown one.
        if (type != documentTypeUnknown) {
            setDocumentType(type);
        }
    }
    // Both results describe the latest reading only, so they are reset before the first check that
    // may add to them.
    mUnreadParts.clear();
    mLabelSizeUnread = false;
    // A size no label can have is told: it would print blank pages.
    const auto labelSize = [&](const char *key, const QString &what, auto apply) {
        double size = 0.0;
        // A missing size is not reported; the document keeps the one it has.
        if (!archive.GetData(key, &size)) {
            return;
        }
        // Kept as stored (a print copy of the document reads what the document holds); the
        // commands refuse a document that has it.
        apply(size);
        // A usable size is above 0 and at most kMaxLayoutLength. Zero, negative, infinite and
        // not-a-number values all set the flag. The setters ignore the last two, so the old size
        // then stays but the record is still reported.
        if (!(std::isfinite(size) && size > 0.0 && size <= FTValueLimits::kMaxLayoutLength)) {
            mLabelSizeUnread = true;
            mUnreadParts.append(QStringLiteral("the label %1 (\"%2\" %3) cannot be read: it is no "
                                               "size a label can have")
                                    .arg(what, QLatin1String(key), QString::number(size)));
        }
    };
    labelSize(key_CardWidth, QStringLiteral("width"), [this](double size) { SetLabelSizeX(size); });
    labelSize(key_CardHeight, QStringLiteral("height"), [this](double size) { SetLabelSizeY(size); });
    archive.GetData(key_PaperColor, mPaperColor);
    archive.GetData(key_Units, &mUnits);

    // Starts false because readLayoutDescription returns without setting it when there is no
    // layout description.
    bool foldLine = false;
    readLayoutDescription(*this, archive, &foldLine);

    CDDArchive box(&archive, nullptr);
    // Without a stored record the default styles stay as they are; the same holds for the text
    // style below.
    if (archive.GetData(key_DefaultSettings, box)) {
        mDefComponentBox.Serialize(box, nullptr);
    }
    CDDArchive text(&archive, nullptr);
    if (archive.GetData(key_DefaultSettingsText, text)) {
        mDefComponentText.Serialize(text, nullptr);
    }

    // The order matters: pages find their master page by its index in the list read here, and the
    // fold lines may be derived from the label size set above.
    readMasterPages(*this, archive);
    readPages(*this, archive);
    readFoldLines(*this, archive, foldLine);
    // The answer is 1 even for a damaged record. Callers learn of damage from `mUnreadParts` and
    // `mLabelSizeUnread`.
    return 1;
}

} // namespace lw
