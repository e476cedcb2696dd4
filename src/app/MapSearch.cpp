/*
 * Turns selected address blocks into text for a map search. The selection is first narrowed to
 * address blocks; each can then be asked whether it is searchable and for its query. Both
 * questions walk the same category list, so they agree on which fields count.
 */
#include "MapSearch.h"

#include "CFTAAddressPanel.h"
#include "CFTText.h"
#include "TextCategory.h"

#include <array>

namespace lw {

namespace {

constexpr std::array<textCategory, 5> kSearchedCategories = {
    textCategoryStreet, textCategoryCity, textCategoryZIP, textCategoryState, textCategoryCountry};

} // namespace

QString MapSearch::queryText(const CFTAAddressPanel &block)
{
    QString text;
    for (const textCategory category : kSearchedCategories) {
        if (const CFTText *field = block.getAddressComponentWithTextCategory(category)) {
            // A missing field adds nothing, while an empty one still adds its blank.
            text += QLatin1Char(' ') + field->GetTextData();
        }
    }
    return text;
}

bool MapSearch::canSearch(const CFTAAddressPanel &block)
{
    for (const textCategory category : kSearchedCategories) {
        const CFTText *field = block.getAddressComponentWithTextCategory(category);
        // Tests the fields themselves, since queryText() of a block with only empty fields is
        // blanks, not an empty string.
        if (field && !field->GetTextData().isEmpty()) {
            return true;
        }
    }
    return false;
}

std::vector<const CFTAAddressPanel *>
MapSearch::addressBlocks(const std::vector<CFTComponent *> &objects)
{
    std::vector<const CFTAAddressPanel *> blocks;
    for (const CFTComponent *object : objects) {
        // The cast gives null for other kinds of object and for null entries, so both are skipped.
        // The pointers returned are borrowed from the input.
        if (const auto *block = dynamic_cast<const CFTAAddressPanel *>(object)) {
            blocks.push_back(block);
        }
    }
    return blocks;
}

} // namespace lw
