#include "CAMainWindowController.h"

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
#include "ClipboardCommands.h"
#include "ContactImportCommands.h"
#include "FormatCommands.h"
#include "GuidelineCommands.h"
#include "ObjectCommands.h"
#include "PageCommands.h"
#include "PageNavigatorCommands.h"
#include "PictureCommands.h"
#include "SpellingCommands.h"
#include "Strings.h"
#include "TextEditorCommands.h"
#include "ToolCommands.h"

namespace lw {

CAMainWindowController::CAMainWindowController(CADocument *document, QObject *parent)
    : CCMainWindowController(document, parent)
{
    addCommandSet(std::make_unique<ObjectCommands>(*this));
    addCommandSet(std::make_unique<ArrangeCommands>(*this));
    addCommandSet(std::make_unique<GuidelineCommands>(*this));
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
    addCommandSet(std::make_unique<ContactImportCommands>(*this));
    // The base ran its own creation steps; these are the application's.
    // The side catalog opens on the pane shown last.
    catalogTabView()->selectTabViewWithIdentifier(CAEnvironment::catalogDesignItemId());
    if (!document || !document->ftDocument()) {
        return;
    }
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
    if (auto *view = dynamic_cast<CFTAView *>(ftView())) {
        view->showGuidelineAreas();
        docView()->setNeedsDisplay();
    }
}

void CAMainWindowController::showFIMBarcode()
{
    if (CFTADocument *app = document() ? document()->appDocument() : nullptr) {
        app->mFIMBarcodeVisible = !app->mFIMBarcodeVisible;
        docView()->setNeedsDisplay();
    }
}

bool CAMainWindowController::respondsToAction(const QString &action) const
{
    return action == QLatin1String("showGuidelineAreas:") ||
           action == QLatin1String("showFIMBarcode:") ||
           CCMainWindowController::respondsToAction(action);
}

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
        result.title = Strings::cc(view && view->isShowGuidelineAreas()
                                       ? QStringLiteral("Hide Postal Guidelines")
                                       : QStringLiteral("Show Postal Guidelines"));
        return result;
    }
    if (action == QLatin1String("showFIMBarcode:")) {
        const CFTADocument *app = document() ? document()->appDocument() : nullptr;
        if (!app || app->getDocumentType() == 0) {
            return {false, std::nullopt, std::nullopt};
        }
        MainWindowMenuValidation::Result result =
            CCMainWindowController::validationFor(action, tag, title);
        result.title = Strings::cc(app->mFIMBarcodeVisible ? QStringLiteral("Hide FIM-A")
                                                            : QStringLiteral("Show FIM-A"));
        return result;
    }
    return CCMainWindowController::validationFor(action, tag, title);
}

} // namespace lw
