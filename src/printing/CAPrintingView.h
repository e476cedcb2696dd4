#pragma once
// CAPrintingView: the base of the print views (label sheets, label rolls, envelopes). It holds
// the documents to print, the persons to merge (a print list, or the document's own recipient),
// the label layout and a private print-mode copy of the first document. For a person it makes
// that person the copy's recipient inside an undo group, runs the per-record address filters
// on the side being rendered, renders the side through the page renderer into an image,
// positions the Intelligent Mail serial number for that piece, and undoes the group. The
// subclasses count pages, map printed pages to sides and place the images on the page.
//
// Memory stays flat in the number of persons: the document map renders on demand and keeps
// only the last few persons' images (kMaxMapEntries); a person rendered again gets the same
// images, serial number included, because a piece's serial is derived from its person index.
// A vector print run keeps no images at all: the person stays applied to the copy while its
// labels are drawn straight onto the page (a live image), and is undone when the next person
// or side is asked for, or when the run ends (releaseAppliedPerson).
//
// Units: points, y growing downward (origin top left of the paper). A "view" here is a plain
// class that paints on a QPainter: the print operation (CAPrintOperation) asks pageCount(),
// then for every page rectForPage(), locationOfPrintRect() and drawPage().
//
// Ownership: the documents of the list belong to the caller and must outlive the view (only
// the first is read, once, at construction); the view owns its copy, the persons' copies and
// the map. One thread uses the view; the workers that may prepare a print run's labels keep to
// print copies of their own (see prepareLabelsOnThreads).

#include "CAImageEx.h"
#include "CAPrintInfo.h"
#include "DocMapPreviewType.h"
#include "Person.h"
#include "PersonList.h"
#include "PropertyList.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>

class QPaintDevice;
class QPainter;

namespace lw {

class CADocument;
struct MergePutBack;
class CATemplateFormat;
class CDDDrawer;

class CAPrintingView
{
public:
    // The tag by which the preview finds its print view.
    static constexpr int kTag = 27;
    // Persons whose images the map keeps at one time.
    static constexpr int kMaxMapEntries = 4;
    // View modes.
    static constexpr int kModePrinting = 0;
    static constexpr int kModePreview = 1;
    static constexpr int kModeCalibration = 2;
    // Print sides: front, back, both in two passes, duplex.
    static constexpr int kSideFront = 0;
    static constexpr int kSideBack = 1;
    static constexpr int kSideBoth = -1;
    static constexpr int kSideDuplex = 2;

    // Filter keys (input and result).
    static const QString kSuppressCountryField;    // "SuppressCountryField"
    static const QString kCommaDelimited;          // "CommaDelimited"
    static const QString kFitAddressPanel;         // "FitAddressPanel"
    static const QString kDidSuppressCountryField; // "DidSuppressCountryField"
    static const QString kDidCommaDelimited;       // "DidCommaDelimited"
    static const QString kRequestProcessOriginal;  // "RequestProcessOriginal"

    // One person's rendered sides.
    struct DocumentMapEntry {
        std::optional<CAImageEx> previewFront;
        std::optional<CAImageEx> previewBack;
        const std::optional<CAImageEx> &image(int side) const
        {
            return side != 0 ? previewBack : previewFront;
        }
    };

    // The print sheet's form: documents (only the first is copied; an empty list gives a view
    // that draws no labels), persons to merge (empty: the document's own recipient), paper and
    // settings, vector output (else bitmaps at the mode's resolution) and print side. The
    // filters start from the settings "FTSuppressCountryField", "FTCommaDelimitedAddress" and
    // "FTAddressAutoResize"; the view starts in preview mode.
    CAPrintingView(const QList<CADocument *> &documents, const PersonList &persons,
                   const CAPrintInfo &printInfo, bool vectorPrinting, int printSide);
    // The calibration form: no documents, no persons, vector, front side, and the layout.
    CAPrintingView(std::shared_ptr<const CATemplateFormat> layout, const CAPrintInfo &printInfo);
    virtual ~CAPrintingView();
    CAPrintingView(const CAPrintingView &) = delete;
    CAPrintingView &operator=(const CAPrintingView &) = delete;

    int tag() const { return kTag; }

    // Modes --------------------------------------------------------------------------------------

    // Stores the mode and its resolution and, outside preview, resets the bounds to the paper;
    // answers the resolution.
    float setPrintViewMode(int mode);
    // 100 for preview (1), 600 for every other value.
    static float resolutionForViewMode(int mode);
    int viewMode() const { return m_viewMode; }
    bool previewMode() const { return m_viewMode == kModePreview; }
    bool calibrationMode() const { return m_viewMode == kModeCalibration; }
    float resolution() const { return m_resolution; }

    // Document map ------------------------------------------------------------------------------

    // Starts a new map: forgets every image, resets the serial count and renders person 0's
    // front (the preview's first image).
    void updateDocumentMap();
    // The same before a print run; the Intelligent Mail serial is stored by
    // storeOneCodeSerialNumber() once the run has printed.
    void updateDocumentMapForPrinting();
    bool isReadyDocumentMap() const { return m_mapReady; }
    void clearDocumentMap();
    // The per-record step: the entry of person `personIndex` holding the image of `side`
    // (rendered now when missing); null without a document copy or when rendering failed.
    const DocumentMapEntry *getDocumentDictionary(int personIndex, int side);
    // Persons in the map now (at most kMaxMapEntries).
    int documentMapSize() const { return int(m_documentMap.size()); }
    // Sides rendered (merged) since the map was started (for tests and progress).
    int renderedImageCount() const { return m_renderedImages; }
    // Undoes the merge of a vector print run's current person, so the copy is the document
    // again; the print operation calls it when the run ends. Nothing when none is applied.
    void releaseAppliedPerson();
    // The persons' count, 1 without a print list.
    int peopleCount() const;
    // Lets the labels of a vector print run be prepared on worker threads for output on
    // `device` (read here, on its own thread): each worker merges persons into a print copy of
    // its own, lays the side out and records its drawing, which the print thread replays in
    // order. The output is the same as without workers. `threads` 0 keeps all on the print
    // thread; a negative value takes the setting of the environment ("LABELWRIGHT_PRINT_THREADS")
    // or else one worker per core this process may use, less the print thread's. Nothing for
    // runs that draw per-label counters, or with fewer than two persons. Call once the map is
    // ready; the run's end (releaseAppliedPerson) stops the workers.
    void prepareLabelsOnThreads(const QPaintDevice &device, int threads = -1);
    // Lets the labels of a vector print run into PDF page writers of their own (PdfPageWriters)
    // be drawn by those writers instead: each label asked for is left in the page's recording
    // (DrawingRecorder::defer) for the writer of the page, which merges the person into a
    // print copy of its own and draws the side straight into its PDF. Same conditions and
    // `threads` as prepareLabelsOnThreads; answers the number of writers to make (0: the run
    // is not split). endLabelsOnPageWriters(), once the writers are done, takes in what they
    // noted of the labels; false (errorString() set) when a writer could not draw one.
    int drawLabelsOnPageWriters(int threads = -1);
    bool endLabelsOnPageWriters();
    // Threads preparing or drawing labels now.
    int labelThreads() const;

    // Renders one side of the document: vector (a recorded drawing) or a bitmap at the
    // resolution. A null image when the side does not exist.
    CAImageEx imageForDocument(CADocument &document, bool vectorPrinting, float resolution,
                               int side) const;
    // A side's image through the preview cache: person and document index -1 render directly
    // with the view's own settings; otherwise a cached image is answered unless the side
    // carries an Intelligent Mail barcode (its serial changes with every rendering), and a new
    // image is kept only when `cache` is set. The document must not be null.
    CAImageEx cachedImageForDocument(CADocument &document, int personIndex, int documentIndex,
                                     bool vectorImage, bool cache, int side);
    void clearDocMapPreviewCache() { m_docMapPreview.clear(); }
    int docMapPreviewCacheSize() const { return int(m_docMapPreview.size()); }
    // The margin objects may extend beyond the label (see the source).
    double bleedForDocument(const CADocument &document) const;

    // Intelligent Mail ----------------------------------------------------------------------------

    // Serial numbers used by the pieces rendered since the map was started.
    int oneCodeSerialNumberOffset() const { return m_serialHighWater; }
    // When the settings ask to remember the last serial, stores the first serial the next job
    // uses (9 digits for a Mailer ID of fewer than 7 characters, else 6).
    void storeOneCodeSerialNumber() const;

    // Filters -------------------------------------------------------------------------------------

    // {"SuppressCountryField", "CommaDelimited"} from the settings.
    static QVariantMap sharedDocumentFilter();
    // The view's three filter flags.
    QVariantMap currentDocumentFilter() const;
    // Adjusts the document's address blocks on `side` for its current persons (see the
    // source); answers the results. Changes register undo on the document's undo manager.
    QVariantMap processFilter(const QVariantMap &filter, CADocument &document,
                              bool checkFilterOnly, int side = 0) const;
    // processFilter's keys as flags: a merge step reads and answers no dictionary.
    struct Filter {
        bool suppressCountry = false;
        std::optional<bool> commaDelimited; // none: the delimiter rules are left alone
        bool fitAddressPanel = false;
        bool alreadyDelimited = false;
    };
    struct FilterResult {
        bool didSuppressCountry = false;
        std::optional<bool> didCommaDelimited;
        bool requestProcessOriginal = false;
    };
    FilterResult applyFilter(const Filter &filter, CADocument &document, bool checkFilterOnly,
                             int side) const;

    // What a print run met on the labels it printed, for the run's closing warnings: persons
    // (0-based indexes) whose recipient address block ran past its label while fitting was
    // off, and persons whose Canada Post barcode could not be encoded (a postcode or civic
    // number the bars cannot carry) and was left out. updateDocumentMap() starts them afresh.
    const std::set<int> &personsRunningPastLabel() const { return m_runningPastLabel; }
    const std::set<int> &personsWithoutPostalBars() const { return m_withoutPostalBars; }
    // Persons printed without their postal barcode because they have no ZIP or postcode.
    const std::set<int> &personsWithoutZipForBars() const { return m_withoutZipForBars; }
    // Persons whose address block's postal bars ran past the label's edge: fitting does not
    // help bars wider than the label. (Stand-alone barcodes stand where the document has them
    // for every person: BarcodeEdgeCheck tells of them before a run.)
    const std::set<int> &personsWithBarsPastLabel() const { return m_barsPastLabel; }

    // The persons (0-based indexes, as the run would print them) whose labels would print an
    // address line or postal bars past the label's edge with the view's filters, or without
    // an address part they hold, measured on a copy of its own before a run: the print sheet
    // names them before printing.
    struct EdgeCrossings {
        std::set<int> lines; // address lines (only while fitting is off)
        std::set<int> bars;  // postal bars, of address blocks or stand-alone
        // Persons by the text category of an address part they hold that their country's
        // format has no place for (personsWithPartsWithoutPlace).
        std::map<int, std::set<int>> partsWithoutPlace;
        bool empty() const { return lines.empty() && bars.empty() && partsWithoutPlace.empty(); }
    };
    EdgeCrossings labelsCrossingEdges() const;
    // Persons (0-based) whose street, city, state or postcode the recipient block's format
    // (their country's) has no place for, by the part's text category: those labels print
    // without it.
    const std::map<int, std::set<int>> &personsWithPartsWithoutPlace() const
    {
        return m_partsWithoutPlace;
    }
    // How warnings name the person of an index: the first and last name, else the company,
    // else "No Name".
    QString personName(int personIndex) const;

    // The date and time every label of a run shows: read once when the run's map is made
    // (updateDocumentMap), unless given here.
    void setRunClock(const std::optional<QDateTime> &clock) { m_givenClock = clock; }
    QDateTime runClock() const { return m_runClock; }

    // Settings ------------------------------------------------------------------------------------

    int printSide() const { return m_printSide; }
    void setPrintSide(int side) { m_printSide = side; }
    bool isPrintSideBoth() const { return m_printSide == kSideBoth; }
    void setAllowViewBothSides(bool allow) { m_allowViewBothSides = allow; }
    bool isBackSidePrinting() const { return m_backSidePrinting; }
    void setBackSidePrinting(bool back) { m_backSidePrinting = back; }
    int copies() const { return m_nCopies; }
    void setCopies(int copies) { m_nCopies = copies < 0 ? 0 : copies; }
    int curPage() const { return m_nCurPage; }
    void setCurPage(int page) { m_nCurPage = page; }
    int startFrom() const { return m_nStartFrom; }
    void setStartFrom(int start) { m_nStartFrom = start; }
    void setDrawCutMarkers(bool on) { m_drawCutMarkers = on; }
    void setDrawDotMarkers(bool on) { m_drawDotMarkers = on; }
    bool isVectorPrinting() const { return m_vectorPrinting; }
    void setVectorPrinting(bool on) { m_vectorPrinting = on; }
    void setSuppressCountryField(bool on) { m_suppressCountryField = on; }
    void setCommaDelimited(bool on) { m_commaDelimited = on; }
    void setFitAddressPanel(bool on) { m_fitAddressPanel = on; }
    void usePrintList(bool use) { m_usePrintList = use; }
    bool isUsePrintList() const { return m_usePrintList; }
    void setPersonList(const PersonList &persons);
    const PersonList &personList() const { return m_personList; }
    CAPrintInfo &printInfo() { return m_printInfo; }
    const CAPrintInfo &printInfo() const { return m_printInfo; }
    QRectF printRect() const { return m_printRect; }
    // The private print-mode copy; null without documents.
    CADocument *documentCopy() const { return m_copy.get(); }
    const CATemplateFormat *layout() const { return m_layout.get(); }

    // The last error of the job (a layout without labels, a label that could not be rendered);
    // empty when none. updateDocumentMap() clears it, unless the copy could not be made.
    QString errorString() const { return m_error; }

    // Print operation hooks -----------------------------------------------------------------

    // Pages of the job; 0 with errorString() set when the job cannot be laid out.
    virtual int pageCount() = 0;
    // The bounds of the printed page (the paper, possibly stretched by calibration).
    virtual QRectF rectForPage(int page);
    // Where the page's origin goes on the paper.
    virtual QPointF locationOfPrintRect(const QRectF &rect) const;
    // Draws printed page `page` (1-based) in the painter's user space (points, the bounds).
    virtual void drawPage(QPainter *painter, int page) = 0;
    // Alignment and turn of envelopes; nothing here.
    virtual void setAlignment(int alignment) {}
    virtual void setRotation(int rotation) {}

    // Per-printer calibration -----------------------------------------------------------------

    // Keys of an entry of the setting "FTCalibration" (printer name -> entry): offsets and
    // scale in millimetres, stored as text, and whether the scale applies.
    static const QString kCalibrationHorizontal;   // "FTCalibrationHorizontal"
    static const QString kCalibrationVertical;     // "FTCalibrationVertical"
    static const QString kCalibrationScale;        // "FTCalibrationScale"
    static const QString kCalibrationScaleEnabled; // "FTCalibrationScaleEnabled"
    static constexpr double kPointsPerMillimetre = 72.0 / 25.4;
    // The entry of the print info's printer; a null list on a calibration page (mode 2) or
    // without an entry.
    PropertyList calibrationSettings() const;
    // A stored calibration number (text or number), in the unit it was stored in; 0 when it is
    // missing, unreadable or not finite.
    static double calibrationNumber(const PropertyList &entry, const QString &key);

protected:
    void setError(const QString &error) { m_error = error; }
    // Draws a label image into `rect` (label coordinates), clipped to it; with `quarterTurn`
    // turned a quarter clockwise, covering the transposed area from the same top-left corner.
    static void drawLabelImage(QPainter *painter, const CAImageEx &image, const QRectF &rect,
                               bool quarterTurn);
    // The quarter-turn-free drawing context for per-label fields (scale 300 / 72).
    static std::unique_ptr<CDDDrawer> makeCounterDrawer(QPainter *painter);

    // Fields the subclasses read and write.
    std::shared_ptr<const CATemplateFormat> m_layout;
    QSizeF m_cardSize;
    bool m_drawCutMarkers = false;
    bool m_drawDotMarkers = false;
    int m_nCopies = 0;
    int m_nCurPage = 1;
    int m_nStartFrom = 1;
    QRectF m_printRect;
    QRectF m_bounds;
    int m_printSide = kSideFront;

private:
    class LabelPreparer;
    class PageWriterLabels;
    class DeferredLabel;
    // What a print copy holds from its last merge (each copy has its own).
    struct MergeState {
        // The countries of the address formats the copy holds from its last merge; unknown at
        // first and after a new map. Only the view's merges change the private copy's formats.
        std::optional<QStringList> mergedCountries;
        // The copy holds a merged person whose texts still have to be put back.
        bool personMerged = false;
        // The next merge keeps none of the blocks' trailing commas: it stands for emptying the
        // blocks first, which is what putting back a document without a recipient does.
        bool blocksCleared = false;
        // The document's recipient, whose texts the blocks are to get back before the next
        // merge; that merge does it in passing (see CADocument::setCurrentPersonOverPutBack).
        bool putBackPending = false;
        // What the merges have read of the recipient's texts (it never changes in a view).
        std::shared_ptr<MergePutBack> putBack;
    };
    // What the drawn side of a printed person showed (see personsRunningPastLabel).
    struct SideNotes {
        bool runsPastLabel = false;
        bool withoutPostalBars = false;
        bool withoutZipForBars = false;
        bool barsPastLabel = false;      // an address block's
        bool looseBarsPastLabel = false; // a stand-alone postal barcode's
        // The address parts (text categories) the person holds that the recipient block's
        // format has no place for.
        std::set<int> partsWithoutPlace;
    };
    // A side prepared on a worker.
    struct PreparedSide;
    // Reads a print-mode copy of a document's data, the sender and recipient set; null with
    // `error` set when the data cannot be read.
    static std::unique_ptr<CADocument> makePrintCopy(const QByteArray &data, int documentType,
                                                     const std::optional<Person> &sender,
                                                     const std::optional<Person> &recipient,
                                                     QString *error);
    // Merges `person` (that of `personIndex`) into `copy` for `side` and positions its serial
    // number; answers the serial count that piece reaches (0 without Intelligent Mail).
    int mergeForSide(CADocument &copy, MergeState &state, const std::optional<Person> &person,
                     int personIndex, int side) const;
    // The person merged for a person index: the list's entry, or the document's own recipient.
    std::optional<Person> personFor(int personIndex) const;
    // Makes the person the copy's recipient; nothing for none.
    static void applyPerson(const std::optional<Person> &person, CADocument &copy,
                            MergeState &state);
    // Puts the texts of state.putBack back into the copy's blocks now.
    static void finishPutBack(CADocument &copy, MergeState &state);
    // Undoes the copy's merge group (the filters), then gives the copy the document's recipient
    // back. When another person is merged right after, that merge puts back what it reads of
    // the recipient's texts (state.putBack): it overwrites all the others.
    void unmerge(CADocument &copy, MergeState &state, bool anotherFollows) const;
    // releaseAppliedPerson(), telling whether another person is merged right after.
    void releaseLivePerson(bool anotherFollows);
    // Undoes the copy's merge group and forgets the steps.
    static void undoMerge(CADocument &copy);
    // A vector print run draws its labels live (see above); preview and bitmaps keep images.
    bool drawsLive() const { return m_viewMode == kModePrinting && m_vectorPrinting; }
    // The rendered size of a side, bleed included; empty when the side cannot be rendered.
    QSizeF renderedSideSize(const CADocument &document, int side) const;
    // Draws a side of the document through the page renderer, in points from (0, 0).
    void drawSide(QPainter *painter, const CADocument &document, float resolution,
                  int side) const;
    // What the drawn side of a printed person showed.
    SideNotes drawnSideNotes(const CADocument &document, int side) const;
    // What a side with its person merged shows, drawn or not.
    SideNotes sideNotes(const CADocument &document, int side) const;
    void noteDrawnSide(const CADocument &document, int personIndex, int side);
    void noteSide(int personIndex, const SideNotes &notes);
    // Sets the serial number of the side's Intelligent Mail objects for the piece; answers the
    // serial count that piece reaches (0 when the side carries none).
    int positionSerialNumber(CADocument &copy, int personIndex, int side) const;
    // The side prepared on a worker, made this view's live entry; null when the workers could
    // not prepare it.
    const DocumentMapEntry *takePreparedSide(int personIndex, int side);
    // The side as a label the page writer draws (drawLabelsOnPageWriters), made this view's
    // live entry; null when the side cannot be rendered.
    const DocumentMapEntry *deferredSide(int personIndex, int side);
    void evictMapEntries(int keep);

    QList<CADocument *> m_documentList;
    std::unique_ptr<CADocument> m_copy;
    std::optional<Person> m_documentPerson;
    std::map<int, DocumentMapEntry> m_documentMap;
    // The live entry of a vector print run and the person and side applied for it.
    DocumentMapEntry m_liveEntry;
    int m_livePerson = -1;
    int m_liveSide = -1;
    MergeState m_merge;
    // What the workers' copies are read from: the first document's data and persons.
    QByteArray m_copyData;
    int m_copyType = 0;
    std::optional<Person> m_senderPerson;
    std::unique_ptr<LabelPreparer> m_preparer;
    std::unique_ptr<PageWriterLabels> m_writerLabels;
    QList<int> m_mapOrder; // least recently rendered first
    std::unordered_map<DocMapPreviewType, CAImageEx, DocMapPreviewType::Hasher> m_docMapPreview;
    bool m_mapReady = false;
    PersonList m_personList;
    bool m_vectorPrinting = true;
    bool m_suppressCountryField = false;
    bool m_commaDelimited = false;
    bool m_fitAddressPanel = false;
    int m_viewMode = kModePreview;
    float m_resolution = 100.0f;
    bool m_usePrintList = false;
    bool m_allowViewBothSides = false;
    bool m_backSidePrinting = false;
    CAPrintInfo m_printInfo;
    // Intelligent Mail: sides per person that carry a barcode, and whether the front does.
    int m_oneCodeSidesPerPerson = 0;
    bool m_frontHasOneCode = false;
    int m_serialHighWater = 0;
    int m_renderedImages = 0;
    std::set<int> m_runningPastLabel;
    std::set<int> m_withoutPostalBars;
    std::set<int> m_withoutZipForBars;
    std::set<int> m_barsPastLabel;
    std::map<int, std::set<int>> m_partsWithoutPlace; // text category -> persons
    std::optional<QDateTime> m_givenClock;
    QDateTime m_runClock;
    QString m_copyError; // the copy could not be made: every job fails with it
    QString m_error;
};

} // namespace lw
