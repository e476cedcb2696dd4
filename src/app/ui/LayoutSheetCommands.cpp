/*
 * Opens the layout sheet when its key is set. The sheet is created at the first request and the
 * same object is reopened afterwards, so its state carries over between openings.
 */
#include "LayoutSheetCommands.h"

#include "CASheetController.h"
#include "CCMainWindowController.h"
#include "DocumentWindow.h"

namespace lw {

namespace {

const QString kOpenChangeLayoutDialog = QStringLiteral("openChangeLayoutDialog");

} // namespace

bool LayoutSheetCommands::respondsToKey(const QString &key) const
{
    return key == kOpenChangeLayoutDialog;
}

QVariant LayoutSheetCommands::value(const QString &) const
{
    return {};
}

bool LayoutSheetCommands::setValue(const QString &key, const QVariant &)
{
    if (key != kOpenChangeLayoutDialog) {
        return false;
    }
    openChangeLayoutDialog();
    return true;
}

bool LayoutSheetCommands::openChangeLayoutDialog()
{
    if (!m_sheet) {
        // The dialog is a child of the document window and goes with it.
        m_sheet = CASheetController::create(window().document(), window().window());
    }
    // Creation can yield null. The field then stays null, so the next request tries again rather
    // than remembering the failure.
    if (!m_sheet) {
        return false;
    }
    m_sheet->open();
    return true;
}

} // namespace lw
