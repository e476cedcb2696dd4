#pragma once
// withPlainText: an attributed text whose characters become `text` by the smallest change
// (the common start and end are kept with their attributes; the characters typed in between
// take the attributes of their neighbours). What an editor of plain characters writes back
// into a styled text.

#include "AttributedString.h"

namespace lw {

AttributedString withPlainText(const AttributedString &styled, const QString &text);

} // namespace lw
