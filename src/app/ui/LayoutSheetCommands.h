#pragma once
// LayoutSheetCommands: the window's "Change Layout" command (the key "openChangeLayoutDialog"
// of File > Change Layout and of the properties panel's button: reading it answers nothing,
// setting any value opens the sheet). The layout sheet (CASheetController) is made on first
// use and kept for the life of the window, so a later opening shows the former search text
// and selections.

#include "WindowCommandSet.h"

namespace lw {

class CASheetController;

class LayoutSheetCommands : public WindowCommandSet
{
public:
    using WindowCommandSet::WindowCommandSet;

    bool respondsToKey(const QString &key) const override;
    QVariant value(const QString &key) const override;
    bool setValue(const QString &key, const QVariant &value) override;

    // Makes the sheet on first use and opens it; false when the document has none.
    bool openChangeLayoutDialog();
    CASheetController *sheetController() const { return m_sheet; }

private:
    CASheetController *m_sheet = nullptr;
};

} // namespace lw
