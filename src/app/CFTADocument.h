#pragma once
// CFTADocument: the application's core document. To the core document (pages, objects, layout
// description, archive) it adds what labels, label rolls, envelopes and postcards need here: the
// envelope window, the roll mode, the print rotation, the FIM mark of United States mail, the
// address sources of recipient and sender, and its own keys in the document record. Lengths in
// points. A new document has two empty pages (front and back) and document type 0.
//
// Ownership as for the core document. The two address-block references are never set by any
// operation; when set, the document destroys the block with itself.

#include "CFTCoreDoc.h"
#include "FTDocumentTypes.h"

namespace lw {

class CFTADocument : public CFTCoreDoc
{
public:
    using continuousType = int;

    // 3 mm in points.
    static constexpr double kDefaultWindowCornerRadius = 72.0 * 3.0 / 25.4;
    // Distance between the bars of the FIM mark.
    static constexpr double FIM_BARCODE_SPACE = 2.25;

    CFTADocument();
    // The two strings are not used.
    CFTADocument(documentType type, const CDDString &, const CDDString &);
    ~CFTADocument() override;

    // Type 0, two new pages without master page, the added fields at their initial values (the
    // address sources keep theirs).
    void init();

    // A label (type 0) whose page size is "Label Roll".
    bool isLabelRoll() const;
    // "FIM Barcode Visible" is set and some page (not a master page) holds an object whose postal
    // barcode is of the United States kind.
    bool isFIMBarcodeAllow() const override;
    void DrawBackground(CDDDrawer *drawer) override;

    continuousType GetContinuous() const { return m_continuous; }
    // A changed value is stored inside "documentContinuous" notices and queues
    // "FTDocViewBoundsMayBeChanged".
    void SetContinuous(continuousType continuous);
    using CFTCoreDoc::SetDocumentRotateOn90RelativeLabel;
    // Turns page `index` (not a master page) inside "documentContinuous" notices; nothing when
    // it already has that turn.
    virtual void SetDocumentRotateOn90RelativeLabel(bool turned, int index);

    // Every object of every page (master pages excluded) whose role equals `toFrom` gets the
    // address type.
    void setAddressType(addressType type, bool toFrom);
    // Takes the object out of the list of page `index` and hands it to the caller; false when
    // it was not there.
    bool EreaseObject(const CFTComponent *object, int index, bool background);
    void arrangeAddressPanel();
    // For small labels turns the first sender block of each list into a recipient block.
    void updateComponentsType(bool apply);

    int Serialize(const CDDArchive &archive) override;

    // Fields read and written directly by the windows, printing and the new-document assistant.
    int mAddressSourceTo = 1;
    int mAddressSourceFrom = 1;
    bool mHasWindow = false;
    double mWindowWidth = 0.0;
    double mWindowHeight = 0.0;
    double mWindowBottomOffset = 0.0;
    double mWindowLeftOffset = 0.0;
    double mWindowCornerRadius = kDefaultWindowCornerRadius;
    double mPrintRotation = 0.0;
    bool mEllipse = false;
    bool mFIMBarcodeVisible = false;

private:
    void writeApplicationKeys(const CDDArchive &archive) const;
    void readApplicationKeys(const CDDArchive &archive);
    void moveOldPostalBarcode();

    CFTComponent *m_recipientPanel = nullptr;
    CFTComponent *m_senderPanel = nullptr;
    continuousType m_continuous = 0;
};

} // namespace lw
