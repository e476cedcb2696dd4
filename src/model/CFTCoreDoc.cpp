// Construction and destruction of the core document, its sides, pages and master pages, sizes
// and orientation, margins, plain properties and layout guidelines. The object lists live in
// CFTCoreDocObjects.cpp, the record in CFTCoreDocArchive.cpp.
#include "CFTCoreDoc.h"

#include "CDDArchive.h"
#include "CFTTextWrapSource.h"
#include "FTModelHooks.h"
#include "FTModelNotifications.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace lw {

namespace {

// Property names announced around a change. Observers match on the text, so a changed string must
// be changed on their side too.
const QString kCurrentPageSizeXKey = QStringLiteral("currentPageSizeX");
const QString kCurrentPageSizeYKey = QStringLiteral("currentPageSizeY");
const QString kCurrentPageOrientationKey = QStringLiteral("currentPageOrientation");
const QString kDocumentTypeKey = QStringLiteral("documentType");
const QString kLockAllGuidelinesKey = QStringLiteral("lockAllGuidelines");

// Lets the guideline getters return a reference even when there is no side. The one list is shared
// by those callers and lives until the program ends.
const CFTCoreDoc::GuidelineList &emptyGuidelines()
{
    static const CFTCoreDoc::GuidelineList empty;
    return empty;
}

bool inRange(int index, std::size_t count)
{
    // With a count of 3, indexes 0 to 2 pass while -1 and 3 fail; an empty list accepts no index.
    return index >= 0 && static_cast<std::size_t>(index) < count;
}

// Which stored margin (0 top, 1 bottom, 2 left, 3 right) is seen as `which` after q quarter
// turns.
int turnedMarginIndex(int which, int quarterTurns)
{
    // Rows are quarter turns and columns the wanted margin. After one turn the top is read from
    // stored index 2 (left) and the right from stored index 0 (top). `which` is not checked and
    // must be 0 to 3.
    static constexpr int table[4][4] = {
        {0, 1, 2, 3}, // q = 0: top, bottom, left, right as stored
        {2, 3, 1, 0}, // q = 1
        {1, 0, 3, 2}, // q = 2
        {3, 2, 0, 1}, // q = 3
    };
    // The remainder of a negative number is negative in C++, so 4 is added before the second
    // remainder: -1 becomes 3, and 5 becomes 1.
    const int q = ((quarterTurns % 4) + 4) % 4;
    return table[q][which];
}

void announceBoundsChange()
{
    postDocViewBoundsMayBeChanged(FTModelHooks::mainWindowController(),
                                  NotificationQueue::PostingStyle::ASAP);
}

// Writes `source` into a scratch record and reads it back into `target` as new objects.
void copyComponents(const CFTCoreDoc::ComponentList &source, CFTCoreDoc::ComponentList *target)
{
    if (source.empty()) {
        return;
    }
    // SerializeComponents takes a pointer to a list it may change, so it gets a copy and the const
    // source list stays as it is. The components themselves are not copied by this line.
    CFTCoreDoc::ComponentList list = source;
    const CDDArchive writer(true, kPackageTypeInline, CDDString());
    CFTCoreDoc::SerializeComponents(writer, &list);
    // The flag separates the writing archive (true) from the reading one (false). The same
    // SerializeComponents serves both directions, so a property it handles in both is carried into
    // clones as well.
    const CDDArchive reader(false, kPackageTypeInline, CDDString());
    reader.Attach(writer.Dettach());
    CFTCoreDoc::SerializeComponents(reader, target);
}

void copyGuidelines(const CFTCoreDoc::GuidelineList &source, CFTCoreDoc::GuidelineList *target)
{
    if (source.empty()) {
        return;
    }
    const CDDArchive writer(true, kPackageTypeInline, CDDString());
    // The child archive wants a list beside the guideline. This throwaway one keeps both the
    // source and the target out of the writing pass.
    CFTCoreDoc::GuidelineList scratch;
    writer.BeginArrayData();
    for (CFTLayoutGuideline *guideline : source) {
        // Null entries are not written, so the copy can be shorter than the source.
        if (guideline) {
            const CDDArchive child(&writer, guideline, &scratch);
            writer.SetData(key_LayoutGuidelines, child);
        }
    }
    writer.EndArrayData(key_LayoutGuidelines);

    const CDDArchive reader(false, kPackageTypeInline, CDDString());
    reader.Attach(writer.Dettach());
    CDDArchive array(&reader, nullptr);
    // Without an array under the key there is nothing to read, and the target is left untouched.
    if (!reader.GetData(key_LayoutGuidelines, array)) {
        return;
    }
    const int count = array.countObjectsInArray();
    for (int i = 0; i < count; ++i) {
        const CDDArchive element(&array, i);
        CFTLayoutGuideline::SerializeFromArchive(element, target);
    }
}

} // namespace

// Sides ----------------------------------------------------------------------------------------

CFTCoreDoc::ftSide::ftSide(ftSide *masterPage) : m_masterPage(masterPage) {}

CFTCoreDoc::ftSide::~ftSide()
{
    // Whatever is still listed belongs to this side (a document empties its sides first); an
    // entry listed twice is deleted once.
    std::unordered_set<const void *> deleted;
    for (ComponentList *list : {&m_background, &m_foreground}) {
        for (CFTComponent *object : *list) {
            // insert() reports true only the first time a pointer is seen, so a repeated entry is
            // never touched after its deletion. The set holds untyped pointers so that the
            // guidelines below can share it.
            if (object && deleted.insert(object).second) {
                delete object;
            }
        }
    }
    for (CFTLayoutGuideline *guideline : m_guidelines) {
        if (guideline && deleted.insert(guideline).second) {
            delete guideline;
        }
    }
}

CFTCoreDoc::ftSide *CFTCoreDoc::ftSide::clone() const
{
    // The copy points to the same master page, but its components and guidelines are new objects.
    // The margins are not carried over here; duplicateMasterPage sets them afterwards. The caller
    // owns the result until it is put in a list.
    auto *copy = new ftSide(m_masterPage);
    copy->m_orientation = m_orientation;
    copy->m_note = m_note;
    copy->m_comment = m_comment;
    copyComponents(m_background, &copy->m_background);
    copyComponents(m_foreground, &copy->m_foreground);
    copyGuidelines(m_guidelines, &copy->m_guidelines);
    return copy;
}

void CFTCoreDoc::ftSide::clean(CFTCoreDoc *document)
{
    // Without a document there is nobody to hand the objects to, so the lists stay filled and the
    // destructor deletes their entries.
    if (!document) {
        return;
    }
    for (CFTComponent *object : m_background) {
        document->autorelease(object);
    }
    for (CFTComponent *object : m_foreground) {
        document->autorelease(object);
    }
    for (CFTLayoutGuideline *guideline : m_guidelines) {
        document->autorelease(guideline);
    }
    // Once the objects are handed over, the lists must be emptied, or the destructor would delete
    // objects the document now looks after.
    m_background.clear();
    m_foreground.clear();
    m_guidelines.clear();
}

double CFTCoreDoc::ftSide::getMarginTop(int quarterTurns) const
{
    // The argument counts quarter turns, not degrees. The four getters differ only in the column
    // they ask for: 0 top, 1 bottom, 2 left, 3 right.
    return m_margins[turnedMarginIndex(0, quarterTurns)];
}

double CFTCoreDoc::ftSide::getMarginBottom(int quarterTurns) const
{
    return m_margins[turnedMarginIndex(1, quarterTurns)];
}

double CFTCoreDoc::ftSide::getMarginLeft(int quarterTurns) const
{
    return m_margins[turnedMarginIndex(2, quarterTurns)];
}

double CFTCoreDoc::ftSide::getMarginRight(int quarterTurns) const
{
    return m_margins[turnedMarginIndex(3, quarterTurns)];
}

// Construction -----------------------------------------------------------------------------------

CFTCoreDoc::CFTCoreDoc()
{
    // A new document starts with one page that has no master page.
    m_pages.push_back(new ftSide(nullptr));
    CFTTextWrapSource::documentCreated(this);
}

CFTCoreDoc::~CFTCoreDoc()
{
    // Text wrap is told while the sides and their objects still exist; the deletions start after
    // this call.
    CFTTextWrapSource::documentDestroyed(this);
    for (ftSide *side : m_pages) {
        disposeSide(side);
    }
    m_pages.clear();
    for (ftSide *side : m_masterPages) {
        disposeSide(side);
    }
    m_masterPages.clear();
    // The released lists go last, because disposing of the sides calls autorelease for their
    // objects, and whatever that adds here still has to be deleted.
    for (CFTComponent *object : m_releasedComponents) {
        delete object;
    }
    m_releasedComponents.clear();
    for (CFTLayoutGuideline *guideline : m_releasedGuidelines) {
        delete guideline;
    }
    m_releasedGuidelines.clear();
}

void CFTCoreDoc::disposeSide(ftSide *side)
{
    if (side) {
        // clean() must come before the delete: it empties the side's lists, so the destructor
        // finds nothing and the document decides when the objects go. A null side is ignored.
        side->clean(this);
        delete side;
    }
}

bool CFTCoreDoc::isMasterPage(const ftSide *side) const
{
    // Only addresses are compared, so a pointer from another document can be passed without being
    // dereferenced.
    return side &&
           std::find(m_masterPages.begin(), m_masterPages.end(), side) != m_masterPages.end();
}

CFTCoreDoc::ftSide *CFTCoreDoc::sideInList(int index, bool master) const
{
    // Strict lookup: an index outside the chosen list gives null, and the other list is not tried.
    const SideList &list = master ? m_masterPages : m_pages;
    return inRange(index, list.size()) ? list[static_cast<std::size_t>(index)] : nullptr;
}

CFTCoreDoc::ftSide *CFTCoreDoc::sideForIndex(int index, bool master) const
{
    // Unlike sideInList, a master index that is out of range falls back to the page with that
    // number. With one master page and four pages, index 2 with master set returns page 2.
    if (master && inRange(index, m_masterPages.size())) {
        return m_masterPages[static_cast<std::size_t>(index)];
    }
    return sideInList(index, false);
}

// Layout identifier, indents and skews
// -------------------------------------------------------------

CDDString CFTCoreDoc::GetID() const
{
    return m_identifier;
}

void CFTCoreDoc::SetID(const CDDString &identifier)
{
    m_identifier = identifier;
}

// The indents and skews are constant here: the getters return 0.0 and the setters ignore their
// argument.
double CFTCoreDoc::GetLeftIndent() const
{
    return 0.0;
}
void CFTCoreDoc::SetLeftIndent(double) {}
double CFTCoreDoc::GetLeftHeightIndent() const
{
    return 0.0;
}
void CFTCoreDoc::SetLeftHeightIndent(double) {}
double CFTCoreDoc::GetRightIndent() const
{
    return 0.0;
}
void CFTCoreDoc::SetRightIndent(double) {}
double CFTCoreDoc::GetRightHeightIndent() const
{
    return 0.0;
}
void CFTCoreDoc::SetRightHeightIndent(double) {}
double CFTCoreDoc::GetSkewHeight() const
{
    return 0.0;
}
void CFTCoreDoc::SetSkewHeight(double) {}
double CFTCoreDoc::GetSkewLength() const
{
    return 0.0;
}
void CFTCoreDoc::SetSkewLength(double) {}

// Sides and counts
// ---------------------------------------------------------------------------------

unsigned int CFTCoreDoc::getSidesCount(bool master) const
{
    return static_cast<unsigned int>(master ? m_masterPages.size() : m_pages.size());
}

CFTCoreDoc::ftSide *CFTCoreDoc::getPage(unsigned int index, bool master) const
{
    const SideList &list = master ? m_masterPages : m_pages;
    // The index is unsigned, so a negative value passed in turns into a very large one and ends in
    // null like other indexes past the end.
    return index < list.size() ? list[index] : nullptr;
}

bool CFTCoreDoc::doesPageHasMasterPage(int page) const
{
    const ftSide *side = sideInList(page, false);
    return side && side->getMasterPage();
}

CFTCoreDoc::ftSide *CFTCoreDoc::getMasterPageForPage(unsigned int page) const
{
    const ftSide *side = getPage(page, false);
    return side ? side->getMasterPage() : nullptr;
}

int CFTCoreDoc::getMasterPageIndexForPage(unsigned int page) const
{
    const ftSide *master = getMasterPageForPage(page);
    // -1 covers three cases: no such page, a page without a master page, and a master page that is
    // not in this document's list.
    if (!master) {
        return -1;
    }
    const auto it = std::find(m_masterPages.begin(), m_masterPages.end(), master);
    return it == m_masterPages.end() ? -1 : static_cast<int>(it - m_masterPages.begin());
}

CFTCoreDoc::ftSide *CFTCoreDoc::setMasterPageForPage(int page, int masterIndex)
{
    ftSide *side = sideInList(page, false);
    if (side) {
        // A master index out of range gives null here, so passing -1 detaches the page from its
        // master page. Null is returned only when the page itself does not exist.
        side->setMasterPage(sideInList(masterIndex, true));
    }
    return side;
}

// Pages
// ----------------------------------------------------------------------------------------------

int CFTCoreDoc::addPage(int mode, int index, int masterIndex)
{
    const int count = static_cast<int>(m_pages.size());
    int position;
    // Mode 1 inserts after `index`, mode 2 appends and mode 3 inserts before `index`. With three
    // pages and index 0 they give positions 1, 3 and 0. Other modes add nothing and return -1.
    switch (mode) {
    case 1:
        position = index + 1;
        break;
    case 2:
        position = count;
        break;
    case 3:
        position = index;
        break;
    default:
        return -1;
    }
    // A position equal to the count is allowed and means appending. In mode 1 an index of -1 gives
    // position 0, the front.
    if (position < 0 || position > count) {
        return -1;
    }
    // A master index out of range leaves the new page without a master page.
    m_pages.insert(m_pages.begin() + position, new ftSide(sideInList(masterIndex, true)));
    return position;
}

int CFTCoreDoc::insertPageAtIndex(const ftSide *side, int position, bool dropMasterPage)
{
    if (!side || position < 0 || position > static_cast<int>(m_pages.size())) {
        return -1;
    }
    // A clone is inserted, so the side passed in stays with its owner.
    ftSide *copy = side->clone();
    // A side of another document keeps no pointer into that document.
    if (dropMasterPage || !isMasterPage(copy->getMasterPage())) {
        copy->setMasterPage(nullptr);
    }
    m_pages.insert(m_pages.begin() + position, copy);
    return position;
}

int CFTCoreDoc::duplicatePage(int index)
{
    const ftSide *side = sideInList(index, false);
    if (!side) {
        return -1;
    }
    // The copy goes to the end, not beside its original, and keeps the same master page.
    // Duplicating page 0 of three pages returns 3.
    m_pages.push_back(side->clone());
    return static_cast<int>(m_pages.size()) - 1;
}

int CFTCoreDoc::removePage(int index)
{
    if (!inRange(index, m_pages.size())) {
        return -1;
    }
    ftSide *side = m_pages[static_cast<std::size_t>(index)];
    // Taken out of the list before it is deleted, so m_pages does not hold a dangling pointer
    // meanwhile. Later pages move down by one index.
    m_pages.erase(m_pages.begin() + index);
    disposeSide(side);
    return 0;
}

int CFTCoreDoc::movePageToBePage(int from, int to)
{
    if (!inRange(from, m_pages.size()) || !inRange(to, m_pages.size())) {
        return -1;
    }
    ftSide *side = m_pages[static_cast<std::size_t>(from)];
    m_pages.erase(m_pages.begin() + from);
    // `to` is the index the page has afterwards. Moving 0 to 2 in A, B, C, D first leaves B, C, D
    // and then gives B, C, A, D. The last index stays valid because it equals the shortened list's
    // end.
    m_pages.insert(m_pages.begin() + to, side);
    return 0;
}

int CFTCoreDoc::movePageForward(int index)
{
    // The size is made signed before 1 is subtracted. For an empty list this gives -1 and the call
    // is refused, where the unsigned size would wrap to a huge number.
    if (index < 0 || index >= static_cast<int>(m_pages.size()) - 1) {
        return -1;
    }
    std::swap(m_pages[static_cast<std::size_t>(index)],
              m_pages[static_cast<std::size_t>(index) + 1]);
    return 0;
}

int CFTCoreDoc::movePageBackward(int index)
{
    // The first page has nothing before it, so the lowest index that can move is 1.
    if (index < 1 || index >= static_cast<int>(m_pages.size())) {
        return -1;
    }
    std::swap(m_pages[static_cast<std::size_t>(index)],
              m_pages[static_cast<std::size_t>(index) - 1]);
    return 0;
}

CFTCoreDoc::ftSide *CFTCoreDoc::getCopyPage(unsigned int index) const
{
    const ftSide *side = getPage(index, false);
    // The clone is in no list of this document, so the caller has to delete it or pass it on.
    return side ? side->clone() : nullptr;
}

// Master pages
// -----------------------------------------------------------------------------------------

int CFTCoreDoc::addMasterPageAt(int index)
{
    auto *side = new ftSide(nullptr);
    side->setMargins(m_defaultMargins);
    // Appending is the default; only an index of an existing master page inserts before that page.
    int position = static_cast<int>(m_masterPages.size());
    if (inRange(index, m_masterPages.size())) {
        position = index;
    }
    m_masterPages.insert(m_masterPages.begin() + position, side);
    // The name comes from the position at insertion. Master pages pushed further back keep the
    // names they had.
    side->setNote(CDDString::getNameForMasterPage(position));
    return position;
}

int CFTCoreDoc::addMasterPageForPage(int page)
{
    auto *side = new ftSide(nullptr);
    m_masterPages.push_back(side);
    const int position = static_cast<int>(m_masterPages.size()) - 1;
    side->setNote(CDDString::getNameForMasterPage(position));
    // The master page is added even if the page index is invalid; in that case no page is linked
    // to it.
    if (ftSide *target = sideInList(page, false)) {
        target->setMasterPage(side);
    }
    return position;
}

int CFTCoreDoc::duplicateMasterPage(int index)
{
    const ftSide *source = sideInList(index, true);
    if (!source) {
        return -1;
    }
    ftSide *copy = source->clone();
    // clone() leaves the margins out, so they are copied separately; without this line the
    // duplicate would not take over the source's margins.
    copy->setMargins(source->getMargins());
    m_masterPages.push_back(copy);
    return static_cast<int>(m_masterPages.size()) - 1;
}

void CFTCoreDoc::removeMasterPageAt(int index)
{
    if (!inRange(index, m_masterPages.size())) {
        return;
    }
    ftSide *master = m_masterPages[static_cast<std::size_t>(index)];
    // Pages hold plain pointers to their master page, so they are cleared before it is deleted.
    // The entries are used without a null test, so m_pages must not contain null.
    for (ftSide *page : m_pages) {
        if (page->getMasterPage() == master) {
            page->setMasterPage(nullptr);
        }
    }
    m_masterPages.erase(m_masterPages.begin() + index);
    disposeSide(master);
}

// Sizes and orientation
// ---------------------------------------------------------------------------------

void CFTCoreDoc::willChangeMainWindowKey(const QString &key)
{
    // Each call needs a matching didChangeMainWindowKey with the same key, and the new value must
    // be stored between the two.
    FTModelHooks::willChange(FTModelHooks::mainWindowController(), key);
}

void CFTCoreDoc::didChangeMainWindowKey(const QString &key)
{
    FTModelHooks::didChange(FTModelHooks::mainWindowController(), key);
}

void CFTCoreDoc::SetLabelSizeX(const double &value)
{
    // Infinite, NaN and unchanged values stop here, so observers hear nothing about them. NaN
    // needs the explicit test because it compares unequal to everything.
    if (!std::isfinite(value) || value == m_labelSizeX) {
        return;
    }
    willChangeMainWindowKey(kCurrentPageSizeXKey);
    m_labelSizeX = value;
    didChangeMainWindowKey(kCurrentPageSizeXKey);
    // Sent after the size is stored and the key change is closed, so that listeners read the new
    // size.
    announceBoundsChange();
}

void CFTCoreDoc::SetLabelSizeY(const double &value)
{
    if (!std::isfinite(value) || value == m_labelSizeY) {
        return;
    }
    willChangeMainWindowKey(kCurrentPageSizeYKey);
    m_labelSizeY = value;
    didChangeMainWindowKey(kCurrentPageSizeYKey);
    announceBoundsChange();
}

bool CFTCoreDoc::IsDocumnetRotatedOn90RelativeLabel(int index, bool master) const
{
    const ftSide *side = sideForIndex(index, master);
    // Only the lowest bit counts: orientations 0 and 2 answer true, 1 and 3 false. A missing side
    // answers true, like orientation 0.
    return !side || (side->getPageOrientation() & 1) == 0;
}

void CFTCoreDoc::SetDocumentRotateOn90RelativeLabel(bool turned, int index, bool master)
{
    if (turned == IsDocumnetRotatedOn90RelativeLabel(index, master)) {
        return;
    }
    willChangeMainWindowKey(kCurrentPageOrientationKey);
    if (ftSide *side = sideForIndex(index, master)) {
        // Only 0 or 1 is written, so a half turn is not kept: a side at 3 that is set to turned
        // becomes 0, not 2.
        side->setPageOrientation(turned ? 0 : 1);
    }
    didChangeMainWindowKey(kCurrentPageOrientationKey);
    announceBoundsChange();
}

double CFTCoreDoc::getDocumentSizeX(int index, bool master) const
{
    // For a label of 100 by 50, a side with orientation 0 has X 50 and Y 100, while one with
    // orientation 1 has X 100 and Y 50.
    return IsDocumnetRotatedOn90RelativeLabel(index, master) ? m_labelSizeY : m_labelSizeX;
}

double CFTCoreDoc::getDocumentSizeY(int index, bool master) const
{
    return IsDocumnetRotatedOn90RelativeLabel(index, master) ? m_labelSizeX : m_labelSizeY;
}

void CFTCoreDoc::setDocumentSizeX(double value, int index, bool master)
{
    if (value == getDocumentSizeX(index, master)) {
        return;
    }
    // Undoes the swap made by getDocumentSizeX, so a turned side writes its X into the label's Y.
    // The label size belongs to the whole document, so the other sides change with it.
    if (IsDocumnetRotatedOn90RelativeLabel(index, master)) {
        SetLabelSizeY(value);
    } else {
        SetLabelSizeX(value);
    }
}

void CFTCoreDoc::setDocumentSizeY(double value, int index, bool master)
{
    if (value == getDocumentSizeY(index, master)) {
        return;
    }
    if (IsDocumnetRotatedOn90RelativeLabel(index, master)) {
        SetLabelSizeX(value);
    } else {
        SetLabelSizeY(value);
    }
}

bool CFTCoreDoc::IsHorizontal(int index, bool master) const
{
    // A square counts as not horizontal, because equal sizes fail the strict comparison.
    return getDocumentSizeX(index, master) > getDocumentSizeY(index, master);
}

void CFTCoreDoc::SetHorizontal(bool horizontal, int index, bool master)
{
    if (horizontal != IsHorizontal(index, master)) {
        // Orientation is changed by swapping the axes through the turn flag of this one side; the
        // label size stays the same.
        SetDocumentRotateOn90RelativeLabel(!IsDocumnetRotatedOn90RelativeLabel(index, master),
                                           index, master);
    }
}

// Margins
// ------------------------------------------------------------------------------------------------

double CFTCoreDoc::sideMargin(int index, bool master, int which) const
{
    // The defaults with no turn remain if neither a master page nor a page is found for the index.
    const std::array<double, 4> *margins = &m_defaultMargins;
    int quarterTurns = 0;
    if (const ftSide *masterPage = master ? sideInList(index, true) : nullptr) {
        margins = &masterPage->getMargins();
        quarterTurns = masterPage->getPageOrientation();
    } else if (const ftSide *page = sideInList(index, false)) {
        // A page takes its margins from its master page but turns them by its own orientation.
        // Without a master page, the document's defaults are turned instead.
        if (const ftSide *pageMaster = page->getMasterPage()) {
            margins = &pageMaster->getMargins();
        }
        quarterTurns = page->getPageOrientation();
    }
    // With stored margins 10, 20, 30, 40 (top, bottom, left, right) and one quarter turn, asking
    // for the top reads index 2 and gives 30.
    return (*margins)[static_cast<std::size_t>(turnedMarginIndex(which, quarterTurns))];
}

double CFTCoreDoc::getMarginTop(int index, bool master) const
{
    return sideMargin(index, master, 0);
}

double CFTCoreDoc::getMarginBottom(int index, bool master) const
{
    return sideMargin(index, master, 1);
}

double CFTCoreDoc::getMarginLeft(int index, bool master) const
{
    return sideMargin(index, master, 2);
}

double CFTCoreDoc::getMarginRight(int index, bool master) const
{
    return sideMargin(index, master, 3);
}

// Plain properties
// -------------------------------------------------------------------------------------------

void CFTCoreDoc::setDocumentType(documentType type)
{
    // Fetched once, so that both announcements go to the same object. This key is reported on the
    // document, not on the window controller used for the size keys.
    FTKeyValueObserver *document = FTModelHooks::mainWindowDocument();
    FTModelHooks::willChange(document, kDocumentTypeKey);
    m_documentType = type;
    FTModelHooks::didChange(document, kDocumentTypeKey);
}

double CFTCoreDoc::getPrintableSizeX() const
{
    return mPrintableSizeX;
}

double CFTCoreDoc::getPrintableSizeY() const
{
    return mPrintableSizeY;
}

void CFTCoreDoc::setDocumentName(const CDDString &) {}

CDDString CFTCoreDoc::getDocumentName() const
{
    return m_documentName;
}

void CFTCoreDoc::setDocumentAuthor(const CDDString &) {}

CDDString CFTCoreDoc::getDocumentAuthor() const
{
    return m_documentAuthor;
}

void CFTCoreDoc::setColor(const CDDColor &color)
{
    mPaperColor = color;
    // The paper stays opaque: a colour given with opacity 0.4 is stored with 1.0. This has to
    // follow the assignment, which would otherwise bring the old opacity back.
    mPaperColor.setOpacity(1.0f);
}

void CFTCoreDoc::DrawBackground(CDDDrawer *) {}

bool CFTCoreDoc::isFIMBarcodeAllow() const
{
    return false;
}

// Layout guidelines
// --------------------------------------------------------------------------------------------

const CFTCoreDoc::GuidelineList &CFTCoreDoc::GetLayoutGuidelines(int index, bool master) const
{
    const ftSide *side = sideForIndex(index, master);
    // This is the side's own list, not a copy, so it changes with the side and must not be used
    // after the side is removed. The lookup includes the fallback from master page to page.
    return side ? side->layoutGuidelines() : emptyGuidelines();
}

const CFTCoreDoc::GuidelineList &CFTCoreDoc::GetMasterLayoutGuidelinesByPage(int page) const
{
    const ftSide *side = sideInList(page, false);
    const ftSide *master = side ? side->getMasterPage() : nullptr;
    return master ? master->layoutGuidelines() : emptyGuidelines();
}

CFTCoreDoc::GuidelineList *CFTCoreDoc::GetLayoutGuidelinesPtr(int page) const
{
    ftSide *side = sideInList(page, false);
    // Changes made through this pointer are not announced, unlike those made by
    // AddLayoutGuideline. Null means there is no such page.
    return side ? &side->layoutGuidelines() : nullptr;
}

CFTCoreDoc::GuidelineList *CFTCoreDoc::GetMasterLayoutGuidelinesPtr(int masterIndex) const
{
    ftSide *side = sideInList(masterIndex, true);
    return side ? &side->layoutGuidelines() : nullptr;
}

int CFTCoreDoc::layoutGuidelinesCount(bool master) const
{
    std::size_t count = 0;
    for (const ftSide *side : master ? m_masterPages : m_pages) {
        // Counts list entries, null ones included.
        count += side->layoutGuidelines().size();
    }
    return static_cast<int>(count);
}

void CFTCoreDoc::lockLayoutGuidelines()
{
    // Covers pages and master pages together, because isLockLayoutGuidelines judges the whole
    // document by a single guideline.
    for (const SideList *list : {&m_pages, &m_masterPages}) {
        for (ftSide *side : *list) {
            for (CFTLayoutGuideline *guideline : side->layoutGuidelines()) {
                if (guideline) {
                    guideline->setLock(true);
                }
            }
        }
    }
}

void CFTCoreDoc::unlockLayoutGuidelines()
{
    for (const SideList *list : {&m_pages, &m_masterPages}) {
        for (ftSide *side : *list) {
            for (CFTLayoutGuideline *guideline : side->layoutGuidelines()) {
                if (guideline) {
                    guideline->setLock(false);
                }
            }
        }
    }
}

bool CFTCoreDoc::isLockLayoutGuidelines() const
{
    for (const SideList *list : {&m_pages, &m_masterPages}) {
        for (const ftSide *side : *list) {
            const GuidelineList &guidelines = side->layoutGuidelines();
            // The first guideline of the first side that has one answers for all, pages before
            // master pages. This relies on the guidelines being locked and unlocked together. A
            // document without guidelines counts as unlocked.
            if (!guidelines.empty()) {
                return guidelines.front() && guidelines.front()->isLocked();
            }
        }
    }
    return false;
}

void CFTCoreDoc::AddLayoutGuideline(CFTLayoutGuideline *guideline, int index, bool master, int)
{
    ftSide *side = sideForIndex(index, master);
    if (!side || !guideline) {
        return;
    }
    GuidelineList &list = side->layoutGuidelines();
    // A guideline already in the list is refused before any announcement, so observers are not
    // told of a change that did not happen.
    if (std::find(list.begin(), list.end(), guideline) != list.end()) {
        return;
    }
    willChangeMainWindowKey(kLockAllGuidelinesKey);
    list.push_back(guideline);
    // Counterpart of the autorelease in DeleteLayoutGuideline; adding and removing must keep the
    // two calls paired.
    autoretain(guideline);
    didChangeMainWindowKey(kLockAllGuidelinesKey);
}

void CFTCoreDoc::DeleteLayoutGuideline(const CFTLayoutGuideline *guideline, int index, bool master,
                                       int)
{
    willChangeMainWindowKey(kLockAllGuidelinesKey);
    if (ftSide *side = sideForIndex(index, master); side && guideline) {
        GuidelineList &list = side->layoutGuidelines();
        const auto it = std::find(list.begin(), list.end(), guideline);
        if (it != list.end()) {
            // The pointer is saved before erase() makes the iterator invalid. It also gives
            // autorelease a non-const pointer, which the const parameter cannot.
            CFTLayoutGuideline *found = *it;
            list.erase(it);
            autorelease(found);
        }
    }
    // Runs on each path, found or not, so that the willChange call above is always closed.
    didChangeMainWindowKey(kLockAllGuidelinesKey);
}

// Text wrap
// -------------------------------------------------------------------------------------------------------

std::vector<CDDWrappingPath *> CFTCoreDoc::GetPathsForTextWrap(const CDDDrawer *, const QRectF &,
                                                               bool, textWrap) const
{
    // The base document contributes no wrapping paths, whatever the area or wrap mode.
    return {};
}

} // namespace lw
