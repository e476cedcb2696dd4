#pragma once
// CFTCoreDoc: the model of one document: an ordered list of pages and one of master pages
// (each an ftSide with a background and a foreground list of design objects and its own layout
// guidelines), the geometry of one label, the description of the layout it was made from, the
// paper colour, the default styles of new objects and the fold lines. Lengths are points.
// Indices of pages and master pages are 0-based; an index out of range answers -1, null or a
// shared empty list and never raises. The per-label operations count labels from 1.
//
// Ownership: the document owns every side of both lists, and every design object and guideline
// it holds, on a side or on its deferred-release lists. An object or guideline taken off a side
// waits on a deferred-release list (so that an undo can put the same object back) until it is
// inserted again or the document is destroyed; neither list holds an entry twice. A side that
// the document hands out (getCopyPage, ftSide::clone) belongs to the caller with its objects.
// A page's master-page pointer always refers to a master page of the same document.
//
// Notices: changes that the document window shows (label size, a side's turn, the document
// type, guidelines) are bracketed by will-change and did-change notices for fixed keys sent to
// the main window's controller or document (FTModelHooks; nowhere without a main window), and
// size changes queue "FTDocViewBoundsMayBeChanged" as soon as possible.
//
// One thread at a time: the main thread, or the thread of a PDF export drawing the document.

#include "CDDColor.h"
#include "CDDString.h"
#include "CFTComponent.h"
#include "CFTDefComponentBox.h"
#include "CFTDefComponentText.h"
#include "CFTLayoutGuideline.h"
#include "FTModelTypes.h"

#include <QDateTime>

#include <array>
#include <optional>
#include <vector>

namespace lw {

class CDDArchive;
class CDDDrawer;

class CFTCoreDoc
{
public:
    using ComponentList = std::vector<CFTComponent *>;
    using GuidelineList = std::vector<CFTLayoutGuideline *>;

    // Margins of a new side: top, bottom, left, right.
    static constexpr double MARGIN_TOP = 25.0;
    static constexpr double MARGIN_BOTTOM = 25.0;
    static constexpr double MARGIN_LEFT = 15.0;
    static constexpr double MARGIN_RIGHT = 15.0;

    // A fold line of the label, from (x1, y1) to (x2, y2).
    struct _foldLine {
        double x1 = 0.0;
        double y1 = 0.0;
        double x2 = 0.0;
        double y2 = 0.0;
        friend bool operator==(const _foldLine &, const _foldLine &) = default;
    };

    // One page or master page. Bit 0 of the orientation clear means the side is turned by 90
    // degrees relative to the label (the state of a new side). A page's own margins are never
    // consulted: a page takes the margins of its master page. The master-page pointer is not
    // owned. A side that is not in a document owns what its lists hold and deletes it; the
    // document empties a side's lists (clean) before it destroys the side.
    class ftSide
    {
    public:
        explicit ftSide(ftSide *masterPage);
        ~ftSide();
        ftSide(const ftSide &) = delete;
        ftSide &operator=(const ftSide &) = delete;

        // A new side owned by the caller whose lists hold new copies of this side's objects and
        // guidelines (written into a scratch record and read back); orientation, note, comment
        // and master-page pointer are copied, the margins are not (25, 25, 15, 15). Objects the
        // reading factory cannot make are left out.
        ftSide *clone() const;
        // Hands every object (background list first) and every guideline to the document's
        // deferred-release lists and empties the lists; nothing for a null document.
        void clean(CFTCoreDoc *document);

        ComponentList &backComponents() { return m_background; }
        const ComponentList &backComponents() const { return m_background; }
        ComponentList &components() { return m_foreground; }
        const ComponentList &components() const { return m_foreground; }
        GuidelineList &layoutGuidelines() { return m_guidelines; }
        const GuidelineList &layoutGuidelines() const { return m_guidelines; }
        // The background (flag set) or foreground list.
        ComponentList &list(bool background) { return background ? m_background : m_foreground; }
        const ComponentList &list(bool background) const
        {
            return background ? m_background : m_foreground;
        }

        int getPageOrientation() const { return m_orientation; }
        void setPageOrientation(int orientation) { m_orientation = orientation; }
        const CDDString &getNote() const { return m_note; }
        void setNote(const CDDString &note) { m_note = note; }
        const CDDString &getComment() const { return m_comment; }
        void setComment(const CDDString &comment) { m_comment = comment; }
        ftSide *getMasterPage() const { return m_masterPage; }
        void setMasterPage(ftSide *masterPage) { m_masterPage = masterPage; }

        // The stored margins: top, bottom, left, right.
        const std::array<double, 4> &getMargins() const { return m_margins; }
        void setMargins(const std::array<double, 4> &margins) { m_margins = margins; }
        // The margin as seen after `quarterTurns` quarter turns (any integer, taken modulo 4).
        double getMarginTop(int quarterTurns) const;
        double getMarginBottom(int quarterTurns) const;
        double getMarginLeft(int quarterTurns) const;
        double getMarginRight(int quarterTurns) const;

    private:
        ComponentList m_background;
        ComponentList m_foreground;
        GuidelineList m_guidelines;
        int m_orientation = 0;
        CDDString m_note;
        CDDString m_comment;
        ftSide *m_masterPage = nullptr;
        std::array<double, 4> m_margins{MARGIN_TOP, MARGIN_BOTTOM, MARGIN_LEFT, MARGIN_RIGHT};
    };

    // One page without master page; label 252 by 144 points; no master pages.
    CFTCoreDoc();
    // Destroys every side, then every object and guideline on the deferred-release lists.
    virtual ~CFTCoreDoc();
    CFTCoreDoc(const CFTCoreDoc &) = delete;
    CFTCoreDoc &operator=(const CFTCoreDoc &) = delete;

    // Layout identifier --------------------------------------------------------------------------

    virtual CDDString GetID() const;
    virtual void SetID(const CDDString &identifier);

    // Indents and skews of shaped layouts; the base answers 0 and ignores the setters.
    virtual double GetLeftIndent() const;
    virtual void SetLeftIndent(double value);
    virtual double GetLeftHeightIndent() const;
    virtual void SetLeftHeightIndent(double value);
    virtual double GetRightIndent() const;
    virtual void SetRightIndent(double value);
    virtual double GetRightHeightIndent() const;
    virtual void SetRightHeightIndent(double value);
    virtual double GetSkewHeight() const;
    virtual void SetSkewHeight(double value);
    virtual double GetSkewLength() const;
    virtual void SetSkewLength(double value);

    // Sides, pages and master pages
    // ----------------------------------------------------------------

    unsigned int getSidesCount(bool master) const;
    ftSide *getPage(unsigned int index, bool master) const;
    bool doesPageHasMasterPage(int page) const;
    ftSide *getMasterPageForPage(unsigned int page) const;
    int getMasterPageIndexForPage(unsigned int page) const;
    // A negative or out-of-range master index assigns none. Answers the page, or null (nothing
    // changed) for a page index out of range.
    ftSide *setMasterPageForPage(int page, int masterIndex);

    // Mode 1 inserts a new page after page `index`, 2 appends, 3 inserts before page `index`;
    // answers the new page's position, -1 (nothing made) for another mode or a position outside
    // 0 to the page count. A master index that is not valid gives the page none.
    int addPage(int mode, int index, int masterIndex);
    // Inserts a clone of `side` (which stays the caller's) at `position` (the count appends);
    // with `dropMasterPage` the clone has none, else it keeps the side's master page when that
    // is one of this document's. -1 for a null side or a position outside 0 to the count.
    int insertPageAtIndex(const ftSide *side, int position, bool dropMasterPage);
    // Appends a clone of page `index`; -1 out of range.
    int duplicatePage(int index);
    // 0, or -1 out of range. The page's objects go to the deferred-release lists.
    int removePage(int index);
    int movePageToBePage(int from, int to);
    int movePageForward(int index);
    int movePageBackward(int index);
    // A clone of page `index` owned by the caller; null out of range.
    ftSide *getCopyPage(unsigned int index) const;

    // A new empty master page with the document's default margins, inserted before master page
    // `index` (appended when there is none) and named for its position; answers its position.
    int addMasterPageAt(int index);
    // Appends a new master page (margins 25, 25, 15, 15) named for its position and assigns it
    // to `page` when that is a page index; answers its position.
    int addMasterPageForPage(int page);
    // Appends a clone of master page `index` with its margins and name; -1 out of range.
    int duplicateMasterPage(int index);
    // Pages that used it lose their master page; nothing out of range.
    void removeMasterPageAt(int index);

    // Sizes and orientation (a side index with a master flag names master page i when the flag
    // is set and i is a master index, else page i) ---------------------------------------------

    double GetLabelSizeX() const { return m_labelSizeX; }
    double GetLabelSizeY() const { return m_labelSizeY; }
    // A changed finite value is stored inside "currentPageSizeX" ("currentPageSizeY") notices
    // and queues "FTDocViewBoundsMayBeChanged"; an equal or non-finite value does nothing.
    void SetLabelSizeX(const double &value);
    void SetLabelSizeY(const double &value);
    // True for a turned side; a page index at or beyond the page count answers true.
    bool IsDocumnetRotatedOn90RelativeLabel(int index, bool master) const;
    virtual void SetDocumentRotateOn90RelativeLabel(bool turned, int index, bool master);
    double getDocumentSizeX(int index, bool master) const;
    double getDocumentSizeY(int index, bool master) const;
    void setDocumentSizeX(double value, int index, bool master);
    void setDocumentSizeY(double value, int index, bool master);
    bool IsHorizontal(int index, bool master) const;
    void SetHorizontal(bool horizontal, int index, bool master);

    // The margins a side uses, seen under its orientation: a master page its own, a page its
    // master page's or else the document's default margins; beyond the pages the defaults.
    double getMarginTop(int index, bool master) const;
    double getMarginBottom(int index, bool master) const;
    double getMarginLeft(int index, bool master) const;
    double getMarginRight(int index, bool master) const;
    // Top, bottom, left, right: 25, 25, 15, 15.
    const std::array<double, 4> &getDefaultMargins() const { return m_defaultMargins; }

    // Plain properties
    // ------------------------------------------------------------------------------

    documentType getDocumentType() const { return m_documentType; }
    // Inside "documentType" notices to the main window's document.
    void setDocumentType(documentType type);
    virtual double getPrintableSizeX() const;
    virtual double getPrintableSizeY() const;
    // The base keeps neither: name and author stay empty unless a subclass stores them.
    virtual void setDocumentName(const CDDString &name);
    virtual CDDString getDocumentName() const;
    virtual void setDocumentAuthor(const CDDString &author);
    virtual CDDString getDocumentAuthor() const;
    // The paper colour, made opaque.
    void setColor(const CDDColor &color);
    virtual void DrawBackground(CDDDrawer *drawer);
    virtual bool isFIMBarcodeAllow() const;

    // Layout guidelines
    // -----------------------------------------------------------------------------

    const GuidelineList &GetLayoutGuidelines(int index, bool master) const;
    const GuidelineList &GetMasterLayoutGuidelinesByPage(int page) const;
    GuidelineList *GetLayoutGuidelinesPtr(int page) const;
    GuidelineList *GetMasterLayoutGuidelinesPtr(int masterIndex) const;
    virtual int layoutGuidelinesCount(bool master) const;
    virtual void lockLayoutGuidelines();
    virtual void unlockLayoutGuidelines();
    // The lock of the first guideline found (pages first, then master pages); false for none.
    virtual bool isLockLayoutGuidelines() const;
    // Appends a guideline not yet in the side's list inside "lockAllGuidelines" notices and
    // takes it off the deferred-release list; the document then owns it. Nothing when the side
    // does not exist (the caller keeps it) or the guideline is there already.
    void AddLayoutGuideline(CFTLayoutGuideline *guideline, int index, bool master, int = 0);
    // Moves the guideline from the side to the deferred-release list, always inside notices.
    void DeleteLayoutGuideline(const CFTLayoutGuideline *guideline, int index, bool master,
                               int = 0);

    // Object lists ------------------------------------------------------------------------------

    // The background (flag set) or foreground list of a side; a shared empty list when there is
    // no such side.
    const ComponentList &GetComponents(int index, bool background, bool master, int = 0) const;
    // The same list for changing; null when there is no such side.
    ComponentList *GetComponentsPtr(int index, bool background, bool master, int = 0) const;
    ComponentList *GetMasterPageComponentsPtrForPage(int page, bool background) const;
    ComponentList GetMasterPageComponentsForPage(int page, bool background) const;
    // Both lists of page `side` are empty; a missing page counts as empty.
    bool isEmpty(int side) const;

    // Inserts the object before `reference` when that is in the list, else on top, unless the
    // list holds it already, and takes it off the deferred-release list (the document owns it
    // from then on); then gives it its document values (every object gets them again when the
    // placeholder flag differs from the last renewal's). False, and nothing done, when the side
    // does not exist: the object then stays the caller's.
    bool AddObject(CFTComponent *object, int index, bool background, bool master, int = 0,
                   const CFTComponent *reference = nullptr);
    // Moves the object from the list to the deferred-release list; false when not there.
    bool DeleteObject(CFTComponent *object, int index, bool background, bool master, int = 0);
    // Puts the pointer on the deferred-release list (once); the document will destroy it.
    void autorelease(CFTComponent *object);
    void autorelease(CFTLayoutGuideline *guideline);
    // Takes the pointer off the deferred-release list; whoever holds it then owns it.
    void autoretain(const CFTComponent *object);
    void autoretain(const CFTLayoutGuideline *guideline);
    bool isAutoreleased(const CFTComponent *object) const;
    bool isAutoreleased(const CFTLayoutGuideline *guideline) const;
    const ComponentList &autoreleasedComponents() const { return m_releasedComponents; }
    const GuidelineList &autoreleasedGuidelines() const { return m_releasedGuidelines; }

    // Z-order: nothing when the side does not exist or the list does not hold the object.
    void SendToFront(int side, bool background, CFTComponent *object, bool master);
    void SendToBack(int side, bool background, CFTComponent *object, bool master);
    void StepToFront(int side, bool background, CFTComponent *object, bool master);
    void StepToBack(int side, bool background, CFTComponent *object, bool master);
    // The object one step above the given one (its last place counts); null when it is on top
    // or not in the list.
    CFTComponent *higherCompInZOrder(const CFTComponent *object, int side, bool background,
                                     bool master) const;
    // Of the given objects, the one highest in the list; null when none is there.
    CFTComponent *mostTopInZOrder(const ComponentList &objects, int side, bool background,
                                  bool master) const;

    // Drawing
    // ---------------------------------------------------------------------------------------

    // Draws every object of the list for output, lowest first.
    virtual void DrawComponents(const ComponentList &list, CDDDrawer *drawer, bool unused);
    // Draws the objects of page `page` whose value changes from label to label.
    void DrawCounterComponents(int page, CDDDrawer *drawer) const;

    // Per-label values (master pages first, background lists first, groups by their members) --

    void resetObjects() const;
    void clearObjects() const;
    // Gives every such object the value of label `labelNumber` (counted from 1).
    void setValueObjects(int labelNumber) const;
    // Whether any page holds such an object (the calls above then do nothing).
    bool hasIteratedObjects() const;
    // Gives every smart field its document value: dates, page numbers (side index + 1 and the
    // page count), author and name; `placeholders` asks for placeholder names.
    void validateObjectsValue(bool placeholders) const;
    // Whether any page holds a smart field (without one the call above changes nothing).
    bool hasDocumentValueObjects() const;
    // The same for both lists of page `page`'s master page with that page's number.
    void validateMasterPageObjectsValueForPage(int page) const;
    // The values of the smart fields drawn on page `page`: its own lists and its master page's,
    // with that page's number. A page is drawn at the cost of its own objects.
    void validateObjectsValueForPage(int page, bool placeholders) const;
    // The date and time the smart fields show: a print run gives its copies the one it read
    // when it started, so that every label of the run shows the same, across midnight too.
    // None: the clock, read at each call above.
    void setRunClock(const std::optional<QDateTime> &clock) { m_runClock = clock; }
    const std::optional<QDateTime> &runClock() const { return m_runClock; }

    // Text wrap
    // ---------------------------------------------------------------------------------------

    // The document's own outlines that text must flow around; none in the base.
    virtual std::vector<CDDWrappingPath *> GetPathsForTextWrap(const CDDDrawer *drawer,
                                                               const QRectF &rect, bool flag,
                                                               textWrap kind) const;

    // Archive
    // ---------------------------------------------------------------------------------------

    // Writes the whole document into the record, or reads it, by the archive's storing flag.
    virtual int Serialize(const CDDArchive &archive);
    // Writes the list as the array "Components" (nothing for an empty list), or reads that
    // array, appending one new object per element; answers 1, or 0 when an element could not
    // be read (the others still are).
    static int SerializeComponents(const CDDArchive &archive, ComponentList *list);

    // Layout description and label geometry, read and written directly by the application
    // document, the layout models and the print views --------------------------------------------

    CDDColor mPaperColor{1.0f, 1.0f, 1.0f, 1.0f};
    bool mPredefinedLayout = false;
    int mUnits = 0; // of the layout: 0 millimetres, 1 inches
    CDDString mManufacturer;
    CDDString mCategory;
    CDDString mPageSizeName; // "Label Roll" marks a label roll
    CDDString mDescription;
    CDDString mBackgroundFile;
    double mPageWidth = 0.0;
    double mPageHeight = 0.0;
    int mColumns = 2;
    int mRows = 4;
    double mCornerRadius = 0.0;
    double mInnerDiameter = 0.0;
    double mOuterDiameter = 0.0;
    double mTopMargin = 0.0;
    double mLeftMargin = 0.0;
    double mHSpace = 0.0;
    double mVSpace = 0.0;
    bool mAutoLayout = false;
    bool mIsEllipse = false;
    std::vector<_foldLine> mFoldLines;
    // What the last reading of a document record could not read, one line each naming its
    // page and place ("object (page 2, object 3): ..."); empty for a whole record.
    QStringList mUnreadParts;
    // The last record's label width or height was no size a label can have (also told in
    // mUnreadParts): whatever is printed from it is no print of the document, and the commands
    // refuse it.
    bool mLabelSizeUnread = false;
    // Filled only by reading a document record; 0 before.
    double mPrintableSizeX = 0.0;
    double mPrintableSizeY = 0.0;
    // Styles given to new shapes and new text objects.
    CFTDefComponentBox mDefComponentBox;
    CFTDefComponentText mDefComponentText;

protected:
    // Posts will-change / did-change for `key` to the main window's controller.
    static void willChangeMainWindowKey(const QString &key);
    static void didChangeMainWindowKey(const QString &key);

    // The side the (index, master) pair names, as the guideline and orientation operations
    // choose it: a valid master page with the flag, else a valid page; null otherwise.
    ftSide *sideForIndex(int index, bool master) const;
    // The side of the chosen list only (master list with the flag, page list without).
    ftSide *sideInList(int index, bool master) const;
    // Destroys a side after handing its contents to the deferred-release lists.
    void disposeSide(ftSide *side);

private:
    using SideList = std::vector<ftSide *>;

    bool isMasterPage(const ftSide *side) const;
    // The margin `which` (0 top, 1 bottom, 2 left, 3 right) a side sees.
    double sideMargin(int index, bool master, int which) const;
    // Calls `apply` on every responding object whose value changes from label to label.
    template <typename Apply> void forEachIteratedObject(Apply apply) const;

    SideList m_pages;
    SideList m_masterPages;
    ComponentList m_releasedComponents;
    GuidelineList m_releasedGuidelines;
    documentType m_documentType = 0;
    double m_labelSizeX = 252.0;
    double m_labelSizeY = 144.0;
    CDDString m_documentName;
    CDDString m_documentAuthor;
    std::array<double, 4> m_defaultMargins{MARGIN_TOP, MARGIN_BOTTOM, MARGIN_LEFT, MARGIN_RIGHT};
    CDDString m_identifier;
    // The placeholder flag of the last renewal of every object's document values; none before.
    mutable std::optional<bool> m_valuesPlaceholders;
    std::optional<QDateTime> m_runClock;
    QDateTime clockNow() const;
};

} // namespace lw
