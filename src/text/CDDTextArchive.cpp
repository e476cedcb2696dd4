// CDDText in the document archive: the archive's rich-text rules (CDDArchive::SetRichText and
// GetRichText) applied to a text's contents and default text. Declared with CDDArchive.
#include "CDDArchive.h"
#include "CDDText.h"

namespace lw {

bool CDDArchive::SetData(const char *key, const CDDText &text) const
{
    SetRichText(key, text.getAttributedString(), text.defaultText());
    return true;
}

bool CDDArchive::GetData(const char *key, CDDText &text) const
{
    AttributedString contents;
    AttributedString::Attributes placeholder;
    switch (GetRichText(key, &contents, &placeholder)) {
    case RichText::Contents:
        text.setAttributedString(contents);
        return true;
    case RichText::Placeholder:
        // The style of an empty text: with empty contents only the default text takes it.
        text.SetFontAttr(placeholder, false);
        return true;
    case RichText::Missing:
        break;
    }
    return false;
}

} // namespace lw
