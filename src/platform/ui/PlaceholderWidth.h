#pragma once
// keepPlaceholderReadable: a search field as narrow as its row allows still shows its whole
// placeholder ("Search", not "Sea…"): its minimum width is the placeholder's at the field's
// font, and follows the font when the desktop's changes.

class QLineEdit;

namespace lw {

void keepPlaceholderReadable(QLineEdit *field);

} // namespace lw
