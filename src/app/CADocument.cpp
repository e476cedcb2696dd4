/*
 * Wraps a core document with what the application needs: creating it for a document type, moving
 * layouts in and out of it, and answering questions of size, surface and window. A layout travels
 * as a CATemplateFormat: layoutFromDocument takes a snapshot of the core's fields,
 * applyLayoutValues writes one back, and setLayout joins the two so that a change can be undone.
 * Values that just the application's own core type holds are reached through appDocument, which
 * can be null, so the methods check it and fall back. The person services are shared by all
 * documents.
 */
#include "CADocument.h"

#include "CAEnvironment.h"
#include "CATemplateFormat.h"
#include "FTModelNotifications.h"
#include "Strings.h"

#include <QRectF>

#include <cmath>

namespace lw {

namespace {

CADocument::PersonServices &services()
{
    // Created at first use, so it doesn't depend on the order in which static objects of different
    // source files are initialised.
    static CADocument::PersonServices instance;
    return instance;
}

std::unique_ptr<CFTADocument> newCoreDocument(documentType type)
{
    const QString country = CAEnvironment::defaultCountry();
    return std::make_unique<CFTADocument>(type, CDDString(country), CDDString());
}

bool validateMinimum(double value, QString *error)
{
    // NaN and infinity are refused along with values below the minimum; a value equal to the
    // minimum passes.
    if (std::isfinite(value) && value >= CADocument::kMinimumSize) {
        return true;
    }
    if (error) {
        *error = QStringLiteral("The value must be at least %1.").arg(CADocument::kMinimumSize);
    }
    return false;
}

} // namespace

const QString CADocument::kPersonToKey = QStringLiteral("Person To");
const QString CADocument::kPersonFromKey = QStringLiteral("Person From");
const QString CADocument::kPersonListNameKey = QStringLiteral("Person List Name");
const QString CADocument::kABPersonToKey = QStringLiteral("ABPerson To");
const QString CADocument::kABPersonFromKey = QStringLiteral("ABPerson From");

void CADocument::setPersonServices(PersonServices services_)
{
    // Documents ask for the default sender while they are constructed, so services set later don't
    // change the sender a document has already taken.
    services() = std::move(services_);
}

const CADocument::PersonServices &CADocument::personServices()
{
    return services();
}

CADocument::CADocument()
{
    initializeDocumentWithDocumentType(
        documentTypeForStartingDocument(CAEnvironment::startingDocument()));
}

CADocument::CADocument(lw::documentType type)
{
    initializeDocumentWithDocumentType(type);
}

// Unlike the other constructors, this one applies no default layout, so the core keeps the values
// it was created with. The default sender is still taken.
CADocument::CADocument(lw::documentType type, ForReading)
{
    setftDocument(newCoreDocument(type));
    if (services().defaultSender) {
        m_currentPersonFrom = services().defaultSender();
    }
}

CADocument::~CADocument() = default;

documentType CADocument::documentTypeForStartingDocument(int startingDocument)
{
    // 2 starts an envelope and 3 a postcard; any other number, unknown ones included, starts a
    // label.
    switch (startingDocument) {
    case 2:
        return documentTypeEnvelope;
    case 3:
        return documentTypePostcard;
    default:
        return documentTypeLabel;
    }
}

void CADocument::initializeDocumentWithDocumentType(lw::documentType type)
{
    // The core has to be in place first, since setLayout returns at once without one.
    setftDocument(newCoreDocument(type));

    if (const std::shared_ptr<CATemplateFormat> layout = CAEnvironment::defaultLayout(type)) {
        // The default layout is held through a shared pointer, so the window is switched off in a
        // copy and the default itself stays as it was.
        CATemplateFormat copy(*layout);
        copy.setHasWindow(false); // a new document never starts with an envelope window
        // setLayout registers an undo step; without this pair a new document would open with a
        // layout change to undo.
        undoManager().disableUndoRegistration();
        setLayout(&copy);
        undoManager().enableUndoRegistration();
    }

    if (services().defaultSender) {
        m_currentPersonFrom = services().defaultSender();
    }
}

CFTADocument *CADocument::appDocument() const
{
    // Null when there is no core or when it is of another type.
    return dynamic_cast<CFTADocument *>(ftDocument());
}

std::unique_ptr<CFTCoreDoc> CADocument::makeCoreDocument() const
{
    return std::make_unique<CFTADocument>();
}

// Layout ----------------------------------------------------------------------------------------

std::shared_ptr<CATemplateFormat> CADocument::layoutFromDocument() const
{
    // Reads back what applyLayoutValues writes. A layout field added to one of the two must be
    // added to the other, or undoing a layout change won't restore it.
    const CFTADocument *document = appDocument();
    if (!document) {
        return CATemplateFormat::initFromFTDocument(ftDocument());
    }
    // A core of the application's type has extra values the general one lacks; they are narrowed
    // to float here and widened again when applied.
    ApplicationLayoutValues values;
    values.printRotation = float(document->mPrintRotation);
    values.ellipse = document->mEllipse;
    values.hasWindow = document->mHasWindow;
    values.winWidth = float(document->mWindowWidth);
    values.winHeight = float(document->mWindowHeight);
    values.winBottomOffset = float(document->mWindowBottomOffset);
    values.winLeftOffset = float(document->mWindowLeftOffset);
    values.winCornerRadius = float(document->mWindowCornerRadius);
    std::shared_ptr<CATemplateFormat> layout =
        CATemplateFormat::initFromFTDocument(document, values);
    if (layout) {
        layout->setContinuous(document->GetContinuous());
    }
    return layout;
}

void CADocument::setLayout(const CATemplateFormat *layout)
{
    if (!layout || !ftDocument()) {
        return;
    }
    // The snapshot must be taken before the new values overwrite the core. The undo step calls
    // setLayout again, which takes its own snapshot, and that makes redo work. The captured shared
    // pointer keeps the old layout alive as long as the step exists.
    if (const std::shared_ptr<CATemplateFormat> previous = layoutFromDocument()) {
        undoManager().registerUndo(this, [this, previous] { setLayout(previous.get()); });
    }
    applyLayoutValues(*layout);
    // Posted at once, so the notice of the new bounds goes out before the canvas is centred below;
    // updateDocView posts with ASAP instead.
    postDocViewBoundsMayBeChanged(windowController(), NotificationQueue::PostingStyle::Now);
    if (windowController() && m_centreCanvasOn) {
        // The sizes can be dereferenced because the core was checked on entry. A 200 by 100 page
        // is centred on (100, 50).
        m_centreCanvasOn(QPointF(*sizeX() / 2.0, *sizeY() / 2.0));
    }
    undoManager().setActionNameOnlyIfEmpty(Strings::vm(QStringLiteral("Change Layout")));
}

void CADocument::applyLayoutValues(const CATemplateFormat &layout)
{
    CFTCoreDoc *document = ftDocument();
    CFTADocument *application = appDocument();
    const int pages = int(document->getSidesCount(false));
    // Rotation is cleared on every page before size and orientation are set, so the layout's width
    // and height are written to unrotated pages.
    for (int page = 0; page < pages; ++page) {
        if (application) {
            application->SetDocumentRotateOn90RelativeLabel(false, page);
        } else {
            document->SetDocumentRotateOn90RelativeLabel(false, page, false);
        }
    }
    document->SetLabelSizeX(double(layout.getWidth()));
    document->SetLabelSizeY(double(layout.getHeight()));
    // Orientation is kept per page, so each side gets it; the label size above is set once for the
    // document.
    for (int page = 0; page < pages; ++page) {
        document->SetHorizontal(layout.isHorizontal(), page, false);
    }
    if (application) {
        application->SetContinuous(layout.continuous());
    }
    document->mManufacturer = CDDString(layout.Manufacturer());
    document->mDescription = CDDString(layout.Description());
    document->mCategory = CDDString(layout.Category());
    document->mPageSizeName = CDDString(layout.PageSize());
    document->mBackgroundFile = CDDString(layout.BackgroundFile());
    document->mRows = layout.getRows();
    document->mColumns = layout.getColumns();
    document->mCornerRadius = double(layout.getCornerRadius());
    document->mTopMargin = double(layout.getTopMargin());
    document->mLeftMargin = double(layout.getLeftMargin());
    document->mHSpace = double(layout.getHSpace());
    document->mVSpace = double(layout.getVSpace());
    document->mFoldLines = layout.getFoldLines();
    document->mPageWidth = double(layout.PageWidth());
    document->mPageHeight = double(layout.PageHeight());
    // Ellipse, print rotation and the envelope window exist just on the application's core; with
    // another core type these layout values are dropped.
    if (application) {
        application->mEllipse = layout.isEllipse();
        application->mPrintRotation = double(layout.PrintRotation());
        application->mHasWindow = layout.hasWindow();
        application->mWindowWidth = double(layout.getWinWidth());
        application->mWindowHeight = double(layout.getWinHeight());
        application->mWindowBottomOffset = double(layout.getWinBottomOffset());
        application->mWindowLeftOffset = double(layout.getWinLeftOffset());
        application->mWindowCornerRadius = double(layout.getWinCornerRadius());
    }
    document->mPredefinedLayout = layout.isPredef();
    document->mUnits = layout.Units();
    setLayoutID(CDDString(layout.ID()));
}

bool CADocument::isPredefLayout() const
{
    return ftDocument() && ftDocument()->mPredefinedLayout;
}

std::optional<double> CADocument::sizeX() const
{
    if (!ftDocument()) {
        return std::nullopt;
    }
    // Page 0 stands for the whole document; setPageSize writes the same value to every side, which
    // keeps that true.
    return ftDocument()->getDocumentSizeX(0, false);
}

std::optional<double> CADocument::sizeY() const
{
    if (!ftDocument()) {
        return std::nullopt;
    }
    return ftDocument()->getDocumentSizeY(0, false);
}

void CADocument::setSizeX(double value)
{
    setPageSize(value, true);
}

void CADocument::setSizeY(double value)
{
    setPageSize(value, false);
}

void CADocument::setPageSize(double value, bool width)
{
    const std::optional<double> current = width ? sizeX() : sizeY();
    // An unchanged size returns early and posts no update, and NaN or infinity never reaches the
    // core. The minimum is not tested here: validateSizeX and validateSizeY answer that
    // separately.
    if (!current || *current == value || !std::isfinite(value)) {
        return;
    }
    CFTCoreDoc *document = ftDocument();
    const int pages = int(document->getSidesCount(false));
    for (int page = 0; page < pages; ++page) {
        if (width) {
            document->setDocumentSizeX(value, page, false);
        } else {
            document->setDocumentSizeY(value, page, false);
        }
    }
    updateDocView();
}

bool CADocument::validateSizeX(double value, QString *error)
{
    return validateMinimum(value, error);
}

bool CADocument::validateSizeY(double value, QString *error)
{
    return validateMinimum(value, error);
}

int CADocument::documentContinuous() const
{
    const CFTADocument *document = appDocument();
    if (!document) {
        return 0;
    }
    const int mode = document->GetContinuous();
    // The mode is kept relative to the unrotated label. On a label turned by 90 degrees the two
    // directions trade places, so 1 is reported as 2 and 2 as 1; anything else becomes 0.
    if (!document->IsDocumnetRotatedOn90RelativeLabel(0, false)) {
        return mode;
    }
    return mode == 1 ? 2 : mode == 2 ? 1 : 0;
}

bool CADocument::oneCardOnePage() const
{
    const CFTADocument *document = appDocument();
    if (!document) {
        return false;
    }
    // An envelope always counts, a label just when it is on a roll, and other types, postcards
    // included, never do.
    switch (document->getDocumentType()) {
    case documentTypeEnvelope:
        return true;
    case documentTypeLabel:
        return document->isLabelRoll();
    default:
        return false;
    }
}

int CADocument::rowCount() const
{
    return ftDocument() ? ftDocument()->mRows : 0;
}

int CADocument::colCount() const
{
    return ftDocument() ? ftDocument()->mColumns : 0;
}

bool CADocument::canCalibratePrinter() const
{
    // Comparing optionals makes a document without a type answer false instead of failing.
    return documentType() == std::optional<int>(documentTypeLabel);
}

CDDBezierPath CADocument::documentSurfacePathForRect(const QRectF &rect) const
{
    const CFTCoreDoc *document = ftDocument();
    if (!document) {
        return {};
    }
    const CFTADocument *application = appDocument();
    // Passes zero diameters and a fixed horizontal orientation, so just the corner radius and the
    // application's ellipse flag shape the path. The static overload takes diameters, orientation
    // and ellipse flag from the core it is given.
    return CATemplateFormat::documentSurfacePathForRect(rect, float(document->mCornerRadius), 0.0f,
                                                        0.0f, true,
                                                        application && application->mEllipse);
}

CDDBezierPath CADocument::documentSurfacePathForRect(const QRectF &rect, double innerBleed) const
{
    return documentSurfacePathForRect(rect, ftDocument(), innerBleed);
}

CDDBezierPath CADocument::documentSurfacePathForRect(const QRectF &rect, const CFTCoreDoc *document,
                                                     double)
{
    if (!document) {
        return {};
    }
    return CATemplateFormat::documentSurfacePathForRect(
        rect, float(document->mCornerRadius), float(document->mOuterDiameter),
        float(document->mInnerDiameter), document->IsHorizontal(0, false), document->mIsEllipse);
}

std::optional<CDDBezierPath> CADocument::clipPath() const
{
    const CFTADocument *document = appDocument();
    // No value means that there is no window to clip to, which differs from an empty path.
    if (!document || !document->mHasWindow) {
        return std::nullopt;
    }
    const double width = document->mWindowWidth;
    const double height = document->mWindowHeight;
    const double bottom = document->mWindowBottomOffset;
    const double left = document->mWindowLeftOffset;
    const double pageWidth = document->getDocumentSizeX(0, false);
    // The offsets count from the left and bottom edges while y runs downward, so the bottom offset
    // is turned into a top. A 200 by 80 window with left 30 and bottom 40 on a 600 by 300 page
    // lies at (30, 180). On the same page upright, 300 by 600, it lies at (180, 370) and measures
    // 80 by 200, a quarter turn counterclockwise.
    const double pageHeight = document->getDocumentSizeY(0, false);
    // A portrait page carries the window turned with it.
    const QRectF window =
        document->IsHorizontal(0, false)
            ? QRectF(left, pageHeight - height - bottom, width, height)
            : QRectF(pageWidth - height - bottom, pageHeight - width - left, height, width);
    // The rectangle is already turned for the page, so the path is always asked for as horizontal.
    return CATemplateFormat::documentSurfacePathForRect(
        window, float(document->mWindowCornerRadius), 0.0f, 0.0f, true, false);
}

void CADocument::updateDocView() const
{
    postDocViewBoundsMayBeChanged(windowController(), NotificationQueue::PostingStyle::ASAP);
}

} // namespace lw
