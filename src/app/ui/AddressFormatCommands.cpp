/*
 * Lets the user edit custom address formats and apply one to the selected address blocks. A menu
 * action and the editor's apply handler both end in applyCustomFormat, which turns an index and
 * title into a format and hands it to setFormats with the selected blocks. setFormats is the one
 * place here that changes blocks, and it registers its own reverse as the undo step. The list of
 * custom formats belongs to the shared format controller, so it is fetched anew for each use and
 * has to be reloaded after the editor changes it.
 */
#include "AddressFormatCommands.h"

#include "CACustAddrFormatEditorController.h"
#include "CADocument.h"
#include "CADocumentController.h"
#include "CAEnvironment.h"
#include "CAddressFormat.h"
#include "CAddressFormatController.h"
#include "CCMainWindowController.h"
#include "CFTAAddressPanel.h"
#include "CFTCoreView.h"
#include "DocumentWindow.h"
#include "FTHelpers.h"
#include "MenuBuilders.h"
#include "MergeFieldVocabulary.h"
#include "Strings.h"
#include "UndoManager.h"
#include "UserDefaults.h"

#include <QAction>
#include <QDebug>
#include <QMenu>

namespace lw {

namespace {

const QString kEditor = QStringLiteral("customAddressFormatEditor:");
const QString kApplyCustom = QStringLiteral("changeAddressFormatWithCustomTemplateMarker:");
// The address commands' own item for a built-in template.
const QString kBuiltInTemplate = QStringLiteral("changeTemplateWithMenu:");

// Turns an exception from the shared controller into a logged warning and null, so callers test
// the pointer and give up quietly.
CAddressFormatController *formatController()
{
    try {
        return &CAddressFormatController::sharedAddressFormatController();
    } catch (const std::exception &failure) {
        qWarning() << "Address formats unavailable:" << failure.what();
        return nullptr;
    }
}

} // namespace

AddressFormatCommands::~AddressFormatCommands() = default;

bool AddressFormatCommands::respondsToAction(const QString &selector) const
{
    return selector == kEditor || selector == kApplyCustom;
}

bool AddressFormatCommands::validateAction(const QString &selector, QAction *)
{
    // Applying needs at least one selected address block, while the editor only needs an open
    // document.
    if (selector == kApplyCustom)
        return !selectedBlocks().empty();
    return window().document() != nullptr;
}

void AddressFormatCommands::performAction(const QString &selector, QAction *action)
{
    if (selector == kEditor) {
        openCustomAddressFormatEditor();
        return;
    }
    // Without an action the map is empty, and a missing or non-numeric index leaves ok false.
    // Testing ok keeps such a marker from being taken as index 0, which is a real format.
    const QVariantMap marker = action ? actionRepresentedObject(action).toMap() : QVariantMap{};
    bool ok = false;
    const int index = marker.value(QStringLiteral("index")).toInt(&ok);
    if (ok)
        applyCustomFormat(index, marker.value(QStringLiteral("title")).toString());
}

CACustAddrFormatEditorController *AddressFormatCommands::openCustomAddressFormatEditor()
{
    // The editor is built and wired up on the first call only; later calls show the same one
    // again.
    if (!m_editor) {
        CACustAddrFormatEditorController::Vocabulary vocabulary{
            [](textCategory c) { return MergeFieldVocabulary::getKeyFromTextCategory(c); },
            [](const QString &k) { return MergeFieldVocabulary::getTextCategoryFromKey(k); },
            [](textCategory c) { return MergeFieldVocabulary::getLabelFromTextCategory(c); }};
        // A child of the document window: it goes with it.
        m_editor = new CACustAddrFormatEditorController(std::move(vocabulary),
                                                        UserDefaults::shared(), window().window());
        // Runs when the editor asks for a default, so it uses the environment's template and
        // country of that moment.
        m_editor->setDefaultFormatProvider([]() -> std::unique_ptr<CAddressFormat> {
            CAddressFormatController *controller = formatController();
            if (!controller)
                return nullptr;
            return controller->formatWithTemplate(CAEnvironment::defaultTemplate(),
                                                  CAEnvironment::defaultCountry(), false, 1);
        });
        // The formats are reloaded first, so that the validation that follows already meets the
        // new list.
        m_editor->setFormatsChangedHandler([] {
            if (CAddressFormatController *controller = formatController())
                controller->reloadCustomFormats();
            CADocumentController::sharedDocumentController().validateDocumentsView();
        });
        m_editor->setApplyHandler(
            [this](int index, const QString &title) { applyCustomFormat(index, title); });
    }
    m_editor->showSheet();
    return m_editor;
}

std::vector<CFTAAddressPanel *> AddressFormatCommands::selectedBlocks() const
{
    std::vector<CFTAAddressPanel *> blocks;
    const CFTCoreView *view = window().ftView();
    if (!view)
        return blocks;
    // The selection is first narrowed to the components that respond for content, then the cast
    // drops whatever is not an address block.
    for (CFTComponent *object :
         GetRespondingComponentsFromComponents(view->selection(), ftSituationContent)) {
        if (auto *block = dynamic_cast<CFTAAddressPanel *>(object))
            blocks.push_back(block);
    }
    return blocks;
}

bool AddressFormatCommands::applyCustomFormat(int index, const QString &title)
{
    CAddressFormatController *controller = formatController();
    if (!controller)
        return false;
    // The index counts from zero: with three custom formats, 0 to 2 pass, while -1 and 3 are
    // refused. An entry that is not a dictionary is refused too, before anything changes.
    const QList<PropertyList> &custom = controller->customTemplates();
    if (index < 0 || index >= custom.size() || !custom.at(index).isDictionary())
        return false;
    const std::vector<CFTAAddressPanel *> blocks = selectedBlocks();
    if (blocks.empty())
        return false;
    const std::shared_ptr<CAddressFormat> format =
        controller->formatWithDesc(custom.at(index), title);
    Formats formats;
    for (CFTAAddressPanel *block : blocks)
        formats.emplace_back(block, format);
    setFormats(formats);
    // The name is set after setFormats has registered the undo step it describes.
    window().undoManager().setActionName(Strings::vm(QStringLiteral("CHANGE_TEMPLATE")));
    return true;
}

// Swaps formats and records the way back. If a block goes from format A to B, old holds a clone of
// A; undoing calls this method with A, which in turn records B. The old formats must be collected
// before the second loop, because setFormat replaces what getFormat reports.
void AddressFormatCommands::setFormats(const Formats &formats)
{
    Formats old;
    for (const auto &[block, format] : formats) {
        const CAddressFormat *current = block->getFormat();
        old.emplace_back(block, std::shared_ptr<CAddressFormat>(current ? current->clone()
                                                                        : nullptr));
    }
    window().undoManager().registerUndo(this, [this, old] { setFormats(old); });
    CADocument *document = window().document();
    for (const auto &[block, format] : formats) {
        if (!format)
            continue;
        block->setFormat(format.get(), 0);
        // Fields new to the block take the current contact's texts.
        if (document) {
            // The person is looked up by each block's own role, so sender and recipient blocks in
            // one selection are each filled from their own contact. With no current person the
            // texts are not updated.
            if (const Person *person = document->currentPerson(block->GetToFrom()))
                document->updateObjectsText({block}, person, block->GetToFrom());
        }
        window().invalidateObject(block);
    }
    if (document)
        document->updateDocView();
}

} // namespace lw
