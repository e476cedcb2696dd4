#pragma once
// CADocument: the application's document, one label sheet, label roll, envelope or postcard
// without its window. On top of CCDocument it makes a new document for a type with the user's
// default layout, country and sender; copies a layout's values into its core document as one
// undoable step; answers the layout-derived questions of printing and the canvas; keeps the
// current recipient and sender and pours them into the address objects (and typed text back
// into them); adds the persons and the print-list name to the document record; renders and
// caches page previews; counts Intelligent Mail serial numbers over a print run; and copies
// objects to and from document data and moves or resizes several objects as one undoable step.
//
// Contacts live in a library above this one, so the default sender and the stored form of a
// person come through PersonServices, installed by the contacts layer at start-up (without
// them a new document has no sender and the record holds no persons).
//
// Opening a document whose layout is unknown uses that layout for the document only; it joins
// the user's custom layouts when the document is saved or the user confirms it
// (confirmUnknownLayout), never silently while reading. Main thread only.

#include "CCDocument.h"
#include "CFTADocument.h"
#include "Person.h"
#include "PersonList.h"
#include "TextCategory.h"

#include <QByteArray>
#include <QImage>
#include <QPointF>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace lw {

class CAddressFormat;
class CATemplateFormat;

// A person whose texts the address blocks of a print copy are to get back before the next
// merge, and what of them that merge reads: whether each block's field of a kind would be empty
// or end with a comma, kept as merges ask. The person must not change while it is kept here.
struct MergePutBack {
    const Person *person = nullptr;
    struct Field {
        const CFTComponent *block;
        addressType type;
        bool preferred;
        textCategory category;
        bool empty;
        bool comma;
    };
    std::vector<Field> fields;
};

class CADocument : public CCDocument
{
public:
    // What the document asks of the contacts layer.
    struct PersonServices {
        // The user's default sender of new documents.
        std::function<std::optional<Person>()> defaultSender;
        // The stored form of a person in the document record, and back (nullopt: unreadable).
        std::function<PropertyList(const Person &)> toStoredData;
        std::function<std::optional<Person>(const PropertyList &)> fromStoredData;
    };
    static void setPersonServices(PersonServices services);
    static const PersonServices &personServices();

    // Keys of the document record.
    static const QString kPersonToKey;       // "Person To"
    static const QString kPersonFromKey;     // "Person From"
    static const QString kPersonListNameKey; // "Person List Name"
    static const QString kABPersonToKey;     // "ABPerson To" (read only)
    static const QString kABPersonFromKey;   // "ABPerson From" (read only)
    // The smallest width or height of a piece, in points.
    static constexpr double kMinimumSize = 30.0;

    // A document of the type the starting-document setting asks for.
    CADocument();
    // 0 labels, 1 envelope, 45 postcard.
    explicit CADocument(lw::documentType type);
    // A document about to be read from a file: the type's empty core document and the default
    // sender, without looking up the default layout, which reading replaces.
    struct ForReading {
    };
    CADocument(lw::documentType type, ForReading);
    ~CADocument() override;

    // The type `init` makes for a starting-document setting: 2 envelope, 3 postcard, else labels.
    static lw::documentType documentTypeForStartingDocument(int startingDocument);
    void initializeDocumentWithDocumentType(lw::documentType type);
    // The core document as the application's kind; null when it is none.
    CFTADocument *appDocument() const;

    // Layout and geometry (CADocument.cpp) ---------------------------------------------------

    // Copies the layout's values into the core document as one undo step "Change Layout";
    // null does nothing.
    void setLayout(const CATemplateFormat *layout);
    // The document's present layout values as a layout record, roll mode included.
    std::shared_ptr<CATemplateFormat> layoutFromDocument() const;
    // How the window shows a page point in the middle of its canvas; a layout change uses it
    // to bring the page back into view.
    void setCanvasCentring(std::function<void(const QPointF &)> centreOn)
    {
        m_centreCanvasOn = std::move(centreOn);
    }
    bool isPredefLayout() const;
    std::optional<double> sizeX() const;
    std::optional<double> sizeY() const;
    // Every page's width (height); no undo. Nothing for an equal value or without a document.
    void setSizeX(double value);
    void setSizeY(double value);
    // The value is at least kMinimumSize; otherwise false with the message in `error`.
    static bool validateSizeX(double value, QString *error = nullptr);
    static bool validateSizeY(double value, QString *error = nullptr);
    // The roll mode as seen on page 0: directions 1 and 2 exchanged for a turned page.
    int documentContinuous() const;
    bool oneCardOnePage() const;
    int rowCount() const;
    int colCount() const;
    bool hasCalHorizontal() const { return true; }
    bool hasCalVertical() const { return true; }
    bool hasCalScale() const { return rowCount() > 2; }
    // Printer calibration exists for label sheets only.
    bool canCalibratePrinter() const;
    // The outline of one label: the document's corner radius and layout ellipse flag.
    CDDBezierPath documentSurfacePathForRect(const QRectF &rect) const;
    // The outline with the core document's diameters and core-level ellipse flag.
    CDDBezierPath documentSurfacePathForRect(const QRectF &rect, double innerBleed) const override;
    static CDDBezierPath documentSurfacePathForRect(const QRectF &rect, const CFTCoreDoc *document,
                                                    double innerBleed);
    // The envelope window as a clip; none without a window.
    std::optional<CDDBezierPath> clipPath() const;
    void updateDocView() const;
    bool isPrintMode() const { return m_printMode; }
    void setPrintMode(bool printMode) { m_printMode = printMode; }

    // Current persons and merge (CADocumentPersons.cpp) ---------------------------------------

    // The recipient (true) or sender (false); null when none.
    const Person *currentPerson(bool toFrom) const;
    // Keeps a copy of the person (nullopt clears the role), reformats and refills on request;
    // answers the stored copy. Without `keepCommas` the refill keeps none of the commas the
    // blocks' present texts end with, as if they had been emptied first.
    const Person *setCurrentPerson(const std::optional<Person> &person, bool toFrom,
                                   bool updateStrings, bool updateFormat, bool keepCommas = true);
    // The person (nullopt: none) as the current one of the role, as one undo step
    // "CHANGE_PERSON": the role's objects take the format of the person's country and its
    // texts; undo gives back the former person, formats and texts.
    void changeCurrentPerson(const std::optional<Person> &person, bool toFrom);
    // The role a contact dropped or chosen applies to: the more numerous role among the
    // selected objects (recipients win a tie; objects of kind 12 do not count); with none,
    // recipient when the first side has recipient fields, else sender when it has sender
    // fields, else recipient.
    bool activeToFrom(const CFTComponent::ComponentList &selection) const;
    // With `putBack`, the address blocks take their texts as if its person's texts had been put
    // back into them first (updateTextDependentObjectsWithPerson): all such a refill leaves for
    // the next one is which fields end with a comma, and that follows from the two texts.
    void updateObjectsText(const CFTComponent::ComponentList &objects, const Person *person,
                           bool toFrom, bool keepCommas = true, MergePutBack *putBack = nullptr);
    void updateObjectsTextWithPerson(const Person *person, bool toFrom, bool keepCommas = true,
                                     MergePutBack *putBack = nullptr);
    // setCurrentPerson(person, toFrom, true, false) right after
    // updateTextDependentObjectsWithPerson(putBack.person, toFrom), without writing those texts.
    const Person *setCurrentPersonOverPutBack(const std::optional<Person> &person, bool toFrom,
                                              MergePutBack &putBack);
    void updateObjectsFormatWithPerson(const Person *person, bool toFrom);
    // The country whose format the object takes for the person: the block's fixed country,
    // else the person's country text found in the country list, else the default country.
    static QString formatCountryFor(const CFTComponent *object, const Person *person);
    // The country each address object of the role takes its format from for the person, in
    // document order: while these stay the same, merging the person again leaves every format
    // as it is.
    QStringList formatCountriesForPerson(const Person *person, bool toFrom) const;
    // CAEnvironment::getCountryCodeFromString, keeping the last answer (see the member).
    QString countryCodeFor(const QString &text) const;
    // Refills only the objects whose merge reads their present text (address blocks in print
    // mode); the others' texts are what a following merge overwrites regardless.
    void updateTextDependentObjectsWithPerson(const Person *person, bool toFrom);
    // Drops the trailing commas the address blocks of the role keep for the next merge in
    // print mode; they came from the delimiter rules of the formats the blocks hold now, so
    // under another country's format they would be stale ("10115 Berlin,").
    void dropKeptCommas(bool toFrom);
    // Writes what the address text shows into the current person of its role.
    void updatePersonWithAddressText(CFTComponent *text, bool updateOtherStrings);
    void updatePersonWithComponent(CFTComponent *object);
    // Gives the object the merge-field kind (135 counts as 17), replacing it by a field of the
    // kind's class when the class changes, as one undoable step. Answers the object that holds
    // the kind afterwards (the replacement, or the object itself).
    CFTComponent *setTextCategory(textCategory category, CFTComponent *object);
    bool hasAddressPannels(bool toFrom) const;
    bool hasAddressControls(bool toFrom) const;
    // The persons to merge, held packed (a contact file can give a hundred thousand).
    PersonList personList() const { return m_personList; }
    void setPersonList(const PersonList &persons) { m_personList = persons; }
    QString getPrintListName() const { return m_printListName; }
    void setPrintListName(const QString &name) { m_printListName = name; }
    void resetObjects() const;
    void clearObjects() const;
    void setValueObjects(int labelNumber) const;

    // Stored keys, previews and images (CADocumentStoredKeys.cpp) ------------------------------

    // The record (XML property list) of the objects, or of the whole document with its persons
    // when `objects` is null; empty when it cannot be serialised.
    QByteArray documentDataForComponents(const CFTComponent::ComponentList *objects);
    // A layout found unknown while opening, waiting to join the custom layouts; null when none.
    std::shared_ptr<CATemplateFormat> unknownLayout() const { return m_unknownLayout; }
    // Adds the waiting layout to the user's custom layouts now; a save does so while the
    // document still uses it.
    void confirmUnknownLayout();
    // The folder of the preview cache.
    static QString previewCacheFolder();
    // The cache file of page `side` of the document at `path` (keyed by its full path).
    static QString previewCacheFile(const QString &path, int side);
    // The previews of the document at `path`: front, then back when it has objects; served
    // from the cache while it is not older than the document.
    static QList<QImage> documentPreviews(const QString &path);
    // An image of page `side`, its larger side `fitSize` + 4 pixels at `resolution` 72.
    static QImage createImage(CFTCoreDoc *document, int side, int resolution, double fitSize);

    // Serial numbers and print presets (CADocumentSerials.cpp) ---------------------------------

    bool isHaveOneCodeBarcode() const;
    void incrementOneCodeBarcodeSerialNumber();
    void resetOneCodeBarcodeSerialNumber();
    int getOneCodeBarcodeSerialNumberOffset() const { return m_oneCodeSerialNumberOffset; }
    // Our own preset store ("PrintPresets.plist" in the application-support folder).
    static QString printPresetsFile();
    static QString currentPresetName();
    static int copiesCountForPreset(const QString &preset);
    // Creates the preset when missing; false when the store could not be written.
    static bool setCopiesCount(int copies, const QString &preset);
    static bool restorePreset();

    // Copying objects and document-wide edits (CADocumentEditing.cpp) --------------------------

    // The pasteboard type of copied objects' document data.
    static const QString kProductDocumentType; // "ProductDocumentType"
    // Reads the objects of document data (from documentDataForComponents) into `list`,
    // appending; the new objects belong to the caller. False for data that is not a readable
    // record or when an object could not be read (the readable ones are still appended).
    static bool listObjectsWithData(const QByteArray &data, CFTComponent::ComponentList *list);
    // The document data of the objects last copied; empty when none.
    QByteArray cacheOfCompsForPasteBoard() const { return m_cacheOfCompsForPasteBoard; }
    void setCacheOfCompsForPasteBoard(const QByteArray &data)
    {
        m_cacheOfCompsForPasteBoard = data;
    }
    // Another owner took the pasteboard: the copied data is dropped.
    void pasteboardChangedOwner() { m_cacheOfCompsForPasteBoard.clear(); }
    // What the pasteboard asks for: kProductDocumentType answers the cached data,
    // "application/pdf" a PDF page of the copied objects' joint bounds; empty for other types
    // or without copied objects.
    QByteArray pasteboardDataForType(const QString &type) const;
    // The same for document data of objects held elsewhere (a clipboard that outlives the
    // document that copied).
    static QByteArray pasteboardDataForType(const QByteArray &objectsData, const QString &type);
    // The copied objects at 150 dots per inch, transparent or over white; null without any.
    QImage pasteboardImage(bool whiteBackground) const;
    // An image of objects read from document data: `dpi` dots per inch over their joint bounds.
    static QImage imageForComponents(const CFTComponent::ComponentList &objects, double dpi,
                                     bool whiteBackground);

    // Gives the objects' joint bounds (rotation included) the given position and size; a
    // missing value keeps the current one. With `fixAspectRatio` the size keeps its
    // proportions. With `withUndo` one undo step named "Move" (or "Change Size" when only the
    // size changes).
    void setX(std::optional<double> x, std::optional<double> y, std::optional<double> w,
              std::optional<double> h, bool fixAspectRatio,
              const CFTComponent::ComponentList &objects, bool withUndo);
    // Adds the offset to the origin of every object of every page and master page; no undo.
    void setOffsetForAllObjects(const QSizeF &offset);
    // Where the object lies: pages before master pages, on each the foreground before the
    // background, topmost first. Outputs may be null and are left alone when not found.
    bool componentLaysOnSide(const CFTComponent *object, int *side, bool *backLayer,
                             bool *master) const;

protected:
    void beforeSaveDocumentDictionary(PropertyList &root) override;
    void afterOpenDocumentDictionary(const PropertyList &root) override;
    std::unique_ptr<CFTCoreDoc> makeCoreDocument() const override;
    void documentDidWrite(SaveOperation operation) override;

private:
    std::function<void(const QPointF &)> m_centreCanvasOn;
    // Formats of the role's objects kept by an undo step (objects gone by then are skipped).
    using FormatSnapshot = std::vector<std::pair<CFTComponent *, std::shared_ptr<CAddressFormat>>>;
    void applyCurrentPerson(const std::optional<Person> &person, bool toFrom,
                            const FormatSnapshot *formats);
    FormatSnapshot roleFormats(bool toFrom) const;
    void addPersonKeys(PropertyList &root) const;
    void restoreLayout();
    void applyLayoutValues(const CATemplateFormat &layout);
    // The width (or height) of every page.
    void setPageSize(double value, bool width);
    // Undoable halves of setTextCategory.
    void replaceObject(CFTComponent *from, CFTComponent *to, int page, bool background);
    void changeTextCategory(CFTComponent *object, textCategory category);
    CFTComponent::ComponentList pageZeroObjects() const;

    std::optional<Person> m_currentPersonTo;
    std::optional<Person> m_currentPersonFrom;
    // The country code of the country text looked up last: merging person after person asks
    // for the same few texts, and the lookup folds the text and takes a shared lock.
    struct CountryCodeMemo {
        bool known = false;
        quint64 generation = 0; // the country names' (see MergeFieldVocabulary::generation)
        QString text;
        QString code;
    };
    mutable CountryCodeMemo m_countryCodeMemo;
    PersonList m_personList;
    QString m_printListName;
    bool m_printMode = false;
    int m_oneCodeSerialNumberOffset = 0;
    std::shared_ptr<CATemplateFormat> m_unknownLayout;
    QByteArray m_cacheOfCompsForPasteBoard;
};

} // namespace lw
