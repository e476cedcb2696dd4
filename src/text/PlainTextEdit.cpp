#include "PlainTextEdit.h"

#include <algorithm>

namespace lw {

AttributedString withPlainText(const AttributedString &styled, const QString &text)
{
    const QString &old = styled.text();
    if (old == text) {
        return styled;
    }
    const qsizetype shorter = std::min(old.size(), text.size());
    qsizetype prefix = 0;
    while (prefix < shorter && old.at(prefix) == text.at(prefix)) {
        ++prefix;
    }
    qsizetype suffix = 0;
    while (suffix < shorter - prefix &&
           old.at(old.size() - 1 - suffix) == text.at(text.size() - 1 - suffix)) {
        ++suffix;
    }
    AttributedString result = styled;
    result.replace({prefix, old.size() - prefix - suffix},
                   text.mid(prefix, text.size() - prefix - suffix));
    return result;
}

} // namespace lw
