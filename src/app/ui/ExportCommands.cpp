/*
 * Runs the export command in two stages: saveDocumentTo presents the format dialog as a sheet, and
 * accepting it calls exportWithChosenFormat, which asks for a path, gathers the stored options and
 * writes the file behind a progress window. A set m_progress marks a running export; meanwhile
 * validation refuses the command and both stages return at once. The accessory is made on first
 * use and kept, because the second stage reads the chosen format from it.
 */
#include "ExportCommands.h"

#include "CADocument.h"
#include "CAPrintInfo.h"
#include "CCEnvironment.h"
#include "CCExportAccViewController.h"
#include "CCMainWindowController.h"
#include "CCPDFExportProgressController.h"
#include "CCPDFWriteOperation.h"
#include "CFTCoreDoc.h"
#include "CFTCoreView.h"
#include "DocumentExporter.h"
#include "DocumentPrompts.h"
#include "DocumentWindow.h"
#include "ExportOptionsForm.h"
#include "ModalPresenter.h"
#include "Strings.h"
#include "UserDefaults.h"

#include <QDialog>
#include <QFileInfo>

namespace lw {

namespace {

const QString kSaveDocumentTo = QStringLiteral("saveDocumentTo:");
const QString kLastExportDirectory = QStringLiteral("FTLastExportDirectory");

// Resets the document's export flag however the export ends.
struct ExportFlag {
    explicit ExportFlag(CADocument *document) : document(document)
    {
        if (document) {
            document->setExport(true);
        }
    }
    ~ExportFlag()
    {
        if (document) {
            document->setExport(false);
        }
    }
    // Not owned. Null is allowed and makes both the constructor and the destructor do nothing.
    CADocument *document;
};

} // namespace

ExportCommands::ExportCommands(CCMainWindowController &window) : WindowCommandSet(window) {}

ExportCommands::~ExportCommands() = default;

bool ExportCommands::respondsToAction(const QString &selector) const
{
    return selector == kSaveDocumentTo;
}

bool ExportCommands::validateAction(const QString &selector, QAction *)
{
    return selector == kSaveDocumentTo && window().ftDocument() && !m_progress;
}

void ExportCommands::performAction(const QString &selector, QAction *)
{
    if (selector == kSaveDocumentTo) {
        saveDocumentTo();
    }
}

void ExportCommands::saveDocumentTo()
{
    if (!window().ftDocument() || m_progress) {
        return;
    }
    ExportOptionsForm::seedDefaults(UserDefaults::shared());
    if (!m_accessory) {
        m_accessory =
            std::make_unique<CCExportAccViewController>(window().window(), UserDefaults::shared());
    } else {
        m_accessory->preselectRecentFormat();
    }
    // The callback captures this, so the command set has to outlive the sheet.
    ModalPresenter::current().presentSheet(m_accessory->exportDialog(), [this](int result) {
        if (result == QDialog::Accepted) {
            exportWithChosenFormat();
        }
    });
}

bool ExportCommands::exportWithChosenFormat()
{
    CADocument *document = window().document();
    const CFTCoreDoc *core = window().ftDocument();
    if (!m_accessory || !document || !core || m_progress) {
        return false;
    }
    // In force from here on, the path dialog included; its destructor clears the flag on each
    // return below.
    const ExportFlag exporting(document);
    const DocumentExporter::Format format = m_accessory->selectedFormat();
    const QString extension = ExportOptionsForm::extension(format);
    QString path = DocumentPrompts::shared().askExportPath(
        window().window(), document->savePanelDirectory(),
        window().displayName() + QLatin1Char('.') + extension, ExportOptionsForm::title(format),
        extension);
    if (path.isEmpty()) {
        return false;
    }
    // Covers a path that comes back without a suffix: "/tmp/label" with "pdf" becomes
    // "/tmp/label.pdf". An existing suffix stays, so "label.v2" is not changed.
    if (QFileInfo(path).suffix().isEmpty()) {
        path += QLatin1Char('.') + extension;
    }

    const DocumentExporter::Options options = DocumentExporter::Options::fromDictionary(
        ExportOptionsForm::storedOptions(UserDefaults::shared(), format));
    const int side = window().ftView() ? int(window().ftView()->currentPage()) : 0;
    // For formats other than PDF the environment setting makes no difference: allPages stays
    // false.
    const bool allPages =
        format == DocumentExporter::Format::PDF && !CCEnvironment::renderCurrentPageOnly();
    CAPrintInfo printInfo;
    printInfo.dictionary.insert(CCPDFWriteOperation::kDocumentTitleKey, window().displayName());

    QString error;
    CCPDFExportProgressController progress(window().window());
    // Points at a local object, so it must be null again before this method returns. While set, it
    // keeps a second export from starting.
    m_progress = &progress;
    const bool done = progress.run([&](const CCPDFExportProgressController::Progress &step) {
        return DocumentExporter::exportToFile(*core, format, options, side, allPages, printInfo,
                                              path, &error, step);
    });
    const bool cancelled = progress.operationCanceled();
    m_progress = nullptr;
    if (done) {
        UserDefaults::shared().setString(kLastExportDirectory, QFileInfo(path).absolutePath());
        return true;
    }
    // A cancel is the user's own choice and shows no message; a failure shows the text the
    // exporter left in `error`.
    if (!cancelled) {
        DocumentPrompts::shared().showError(
            window().window(), Strings::cc(QStringLiteral("The document could not be exported.")),
            error);
    }
    return false;
}

} // namespace lw
