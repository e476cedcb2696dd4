/*
 * Extends the general document window with the application's command sets, its selection
 * notifications and two menu actions of its own. The constructor registers the sets first, then
 * connects the notification, and last picks the catalog pane and the side to show. For the two
 * actions, respondsToAction, perform and validationFor compare the same strings and pass
 * everything else to the base class, so a new action has to be added to each of them.
 */
#include "CAMainWindowController.h"

#include "AddressCommands.h"
#include "ArrangeCommands.h"
#include "CADocView.h"
#include "CADocument.h"
#include "CAEnvironment.h"
#include "CCatalogTabView.h"
#include "CatalogCommands.h"
#include "CCDocScrollView.h"
#include "CFTAView.h"
#include "CFTADocument.h"
#include "CanvasDropCommands.h"
#include "CCCollageGeneratorController.h"
#include "CCSearchInternetPanelController.h"
#include "CCiPhotoImportDialog.h"
#include "ClipboardCommands.h"
#include "AddressFormatCommands.h"
#include "CAAddressController.h"
#include "ContactImportCommands.h"
#include "DataFileCommands.h"
#include "DocumentWindow.h"
#include "ExportCommands.h"
#include "FormatCommands.h"
#include "GeneratorCommands.h"
#include "GuidelineCommands.h"
#include "ImageEffectsCommands.h"
#include "LayoutSheetCommands.h"
#include "MapBrowserCommands.h"
#include "MapSearchCommands.h"
#include "NotificationCenter.h"
#include "ObjectCommands.h"
#include "PageCommands.h"
#include "PageNavigatorCommands.h"
#include "Person.h"
#include "PictureCommands.h"
#include "PrintCommands.h"
#include "SpellingCommands.h"
#include "Strings.h"
#include "TextEditorCommands.h"
#include "ToolCommands.h"

#include <QDialog>

namespace lw {

CAMainWindowController::CAMainWindowController(CADocument *document, QObject *parent)
    : CCMainWindowController(document, parent)
{
    // Each set is built with this controller and handed over as a unique_ptr, so ownership leaves
    // the constructor.
    addCommandSet(std::make_unique<ObjectCommands>(*this));
    addCommandSet(std::make_unique<ArrangeCommands>(*this));
    addCommandSet(std::make_unique<GuidelineCommands>(*this));
    // The end of this constructor fetches this set to turn to the back, so it has to be registered
    // by then.
    addCommandSet(std::make_unique<PageCommands>(*this));
    addCommandSet(std::make_unique<PictureCommands>(*this));
    addCommandSet(std::make_unique<ClipboardCommands>(*this));
    addCommandSet(std::make_unique<CanvasDropCommands>(*this));
    addCommandSet(std::make_unique<CatalogCommands>(*this));
    addCommandSet(std::make_unique<TextEditorCommands>(*this));
    addCommandSet(std::make_unique<ToolCommands>(*this));
    addCommandSet(std::make_unique<FormatCommands>(*this));
    addCommandSet(std::make_unique<SpellingCommands>(*this));
    addCommandSet(std::make_unique<PageNavigatorCommands>(*this));
    addCommandSet(std::make_unique<ExportCommands>(*this));
    addCommandSet(std::make_unique<MapSearchCommands>(*this));
    addCommandSet(std::make_unique<MapBrowserCommands>(*this));
    addCommandSet(std::make_unique<SearchInternetCommands>(*this));
    addCommandSet(std::make_unique<CollageGeneratorCommands>(*this));
    addCommandSet(std::make_unique<ImageEffectsCommands>(*this));
    addCommandSet(std::make_unique<GeneratorCommands>(*this));
    addCommandSet(std::make_unique<PhotoImportCommands>(*this));
    addCommandSet(std::make_unique<LayoutSheetCommands>(*this));
    addCommandSet(std::make_unique<PrintCommands>(*this));
    addCommandSet(std::make_unique<ContactImportCommands>(*this));
    addCommandSet(std::make_unique<AddressFormatCommands>(*this));
    addCommandSet(std::make_unique<AddressPanelCommands>(*this));
    addCommandSet(std::make_unique<DataFileCommands>(*this));
    addCommandSet(std::make_unique<AddressCommands>(*this));
    // Panels following the main window's selection hear when it changes windows; while a
    // sheet of the window is up, its activation announces nothing.
    connect(this, &CCMainWindowController::mainWindowChanged, this,
            [this](CCMainWindowController *, bool isMain) {
                const QString name = QStringLiteral("Change Selection Notification");
                if (!isMain) {
                    // Losing main status is announced with a null object, even while a sheet is
                    // up; only gaining it depends on hasSheet.
                    NotificationCenter::shared().post(name, nullptr);
                } else if (!hasSheet()) {
                    NotificationCenter::shared().post(name, docView());
                }
            });
    // The base ran its own creation steps; these are the application's.
    // The side catalog opens on the pane shown last.
    catalogTabView()->selectTabViewWithIdentifier(CAEnvironment::catalogDesignItemId());
    // What follows reads the document's type and sides, so a window without them stops here, with
    // its commands and catalog already set up.
    if (!document || !document->ftDocument()) {
        return;
    }
    // Type 0 loses the front/back control. Another type opens on side 1 only if side 0 is empty
    // and side 1 is not; with both empty or both filled the side is left alone.
    if (document->ftDocument()->getDocumentType() == 0) {
        scrollView()->removeFrontBack();
    } else if (document->ftDocument()->isEmpty(0) && !document->ftDocument()->isEmpty(1)) {
        // Through the page commands, so that the canvas shows the back too, not only the control.
        commandSet<PageCommands>()->setCurrentSide(1);
    }
}

CAMainWindowController::~CAMainWindowController() = default;

void CAMainWindowController::showGuidelineAreas()
{
    // The view may be of another class or missing; the cast then gives null and the action does
    // nothing.
    if (auto *view = dynamic_cast<CFTAView *>(ftView())) {
        view->showGuidelineAreas();
        docView()->setNeedsDisplay();
    }
}

void CAMainWindowController::showFIMBarcode()
{
    if (CFTADocument *app = document() ? document()->appDocument() : nullptr) {
        // The flag lives in the document, not the window, and validationFor reads the same one for
        // the menu title, so the two stay in step.
        app->mFIMBarcodeVisible = !app->mFIMBarcodeVisible;
        docView()->setNeedsDisplay();
    }
}

// The search covers nested children, so a dialog owned by a panel inside the window counts too.
// Both window-modal and application-modal dialogs pass isModal; a visible modeless panel or a
// hidden sheet does not.
bool CAMainWindowController::hasSheet() const
{
    for (const QDialog *dialog : window()->findChildren<QDialog *>()) {
        if (dialog->isVisible() && dialog->isModal()) {
            return true;
        }
    }
    return false;
}

// Takes both people out of the document and puts the same ones back, so that setCurrentPerson runs
// afresh for each, then has the view follow.
void CAMainWindowController::updateComponents()
{
    CADocument *doc = document();
    if (!doc) {
        return;
    }
    // Copies are needed because the pointers come from the document, and the clearing calls below
    // may change what they point to. A person who is not set stays nullopt and is simply cleared
    // again.
    std::optional<Person> recipient, sender;
    if (const Person *to = doc->currentPerson(true)) {
        recipient = *to;
    }
    if (const Person *from = doc->currentPerson(false)) {
        sender = *from;
    }
    // The second argument chooses the recipient (true) or the sender (false), as in currentPerson.
    // Both are cleared before either is put back.
    doc->setCurrentPerson(std::nullopt, true, true, true);
    doc->setCurrentPerson(std::nullopt, false, true, true);
    doc->setCurrentPerson(recipient, true, true, true);
    doc->setCurrentPerson(sender, false, true, true);
    docView()->selectionChanged();
    docView()->setNeedsDisplay();
}

// Has to name exactly the actions perform handles itself; one missing here could be taken for
// unsupported although perform knows it.
bool CAMainWindowController::respondsToAction(const QString &action) const
{
    return action == QLatin1String("showGuidelineAreas:") ||
           action == QLatin1String("showFIMBarcode:") ||
           CCMainWindowController::respondsToAction(action);
}

// True reports the action as handled, even when there was no suitable view or document to act on.
bool CAMainWindowController::perform(const QString &action, QAction *sender)
{
    if (action == QLatin1String("showGuidelineAreas:")) {
        showGuidelineAreas();
        return true;
    }
    if (action == QLatin1String("showFIMBarcode:")) {
        showFIMBarcode();
        return true;
    }
    return CCMainWindowController::perform(action, sender);
}

MainWindowMenuValidation::Result CAMainWindowController::validationFor(const QString &action,
                                                                        int tag,
                                                                        const QString &title) const
{
    if (action == QLatin1String("showGuidelineAreas:")) {
        MainWindowMenuValidation::Result result;
        const auto *view = dynamic_cast<const CFTAView *>(ftView());
        // The title offers the opposite of the present state; without a suitable view it reads as
        // Show.
        result.title = Strings::cc(view && view->isShowGuidelineAreas()
                                       ? QStringLiteral("Hide Postal Guidelines")
                                       : QStringLiteral("Show Postal Guidelines"));
        return result;
    }
    if (action == QLatin1String("showFIMBarcode:")) {
        const CFTADocument *app = document() ? document()->appDocument() : nullptr;
        // Without a document, or with type 0, the answer is a plain refusal that brings no title
        // and skips the base class.
        if (!app || app->getDocumentType() == 0) {
            return {false, std::nullopt, std::nullopt};
        }
        // The base class decides the rest of the result; only the title is replaced, following the
        // document's flag.
        MainWindowMenuValidation::Result result =
            CCMainWindowController::validationFor(action, tag, title);
        result.title = Strings::cc(app->mFIMBarcodeVisible ? QStringLiteral("Hide FIM-A")
                                                            : QStringLiteral("Show FIM-A"));
        return result;
    }
    return CCMainWindowController::validationFor(action, tag, title);
}

} // namespace lw
