#pragma once
// The layout sheet's editors: the label editor (labels and postcards) and the envelope editor
// (envelopes) as LayoutEditorPane, the form the sheet switches to. The pane owns its editor
// controller; the controller's view goes to the sheet's window.

#include "LayoutEditorPane.h"

#include "FTModelTypes.h"

namespace lw {

// The editor of a document type: null for a type without one.
std::unique_ptr<LayoutEditorPane> makeLayoutEditorPane(documentType type);

} // namespace lw
