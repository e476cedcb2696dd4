#pragma once
// LayoutEditorPane: what the layout sheet needs of a layout editor (the label or envelope
// editor) to show it in place of the chooser: its view, the layout to edit, the edited layout,
// and two callbacks its OK and Cancel buttons call. The sheet owns the pane.

#include "CATemplateFormat.h"

#include <functional>
#include <memory>

class QWidget;

namespace lw {

class LayoutEditorPane
{
public:
    virtual ~LayoutEditorPane() = default;

    // The editor's view; the sheet puts it into its window, which owns it from then on.
    virtual QWidget *view() = 0;
    // Starts editing `layout` (a copy the editor may change); `createNew` travels back to
    // the sheet with OK.
    virtual void setFormat(std::shared_ptr<CATemplateFormat> layout, bool createNew) = 0;
    // The layout as edited.
    virtual std::shared_ptr<CATemplateFormat> getFormat() const = 0;

    // Set by the sheet: OK with the createNew flag given to setFormat, and Cancel.
    std::function<void(bool createNew)> onOK;
    std::function<void()> onCancel;
};

} // namespace lw
