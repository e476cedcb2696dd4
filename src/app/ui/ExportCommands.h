#pragma once
// ExportCommands: File > Export ("saveDocumentTo:"): the Export dialog with its options
// (CCExportAccViewController), the file name through DocumentPrompts, then the export of the
// page on show (every page for PDF while "FTRenderCurrentPageOnly" is off) by DocumentExporter
// behind the progress window. A cancelled export leaves no file; a failed one is shown and
// leaves the file that was there. The dialogs go through the ModalPresenter.

#include "WindowCommandSet.h"

#include <memory>

namespace lw {

class CCExportAccViewController;
class CCPDFExportProgressController;

class ExportCommands : public WindowCommandSet
{
public:
    explicit ExportCommands(CCMainWindowController &window);
    ~ExportCommands() override;

    bool respondsToAction(const QString &selector) const override;
    bool validateAction(const QString &selector, QAction *action) override;
    void performAction(const QString &selector, QAction *action) override;

    // Opens the Export dialog (made on first use, kept for the window's life).
    void saveDocumentTo();
    CCExportAccViewController *accessory() const { return m_accessory.get(); }
    // Asks for the file and exports in the format chosen; false when cancelled or failed.
    bool exportWithChosenFormat();
    // The progress window of the export running now, else null.
    CCPDFExportProgressController *progressWindow() const { return m_progress; }

private:
    std::unique_ptr<CCExportAccViewController> m_accessory;
    CCPDFExportProgressController *m_progress = nullptr;
};

} // namespace lw
