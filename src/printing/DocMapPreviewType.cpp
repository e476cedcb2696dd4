/*
 * Hashes three of the key's five fields, leaving equality to tell the rest apart.
 */
#include "DocMapPreviewType.h"

#include "FTHelpers.h"

namespace lw {

unsigned int DocMapPreviewType::hash() const
{
    const unsigned int mixed =
        unsigned(inthash(int((documentIndex << 16) | (personIndex & 0xFFu))));
    return vectorImage ? (mixed | 0x8000u) : mixed;
}

} // namespace lw
