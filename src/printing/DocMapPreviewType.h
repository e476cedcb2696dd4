#pragma once
// DocMapPreviewType: the key of a print view's preview image cache: the document (by identity,
// not owned), the person index, the document index, vector or bitmap, and the print side. Two
// keys are equal when all five are; the hash mixes the document index and the low 8 bits of
// the person index, so persons 256 apart share a hash (and stay unequal). A plain value.

#include <cstddef>

namespace lw {

class CADocument;

struct DocMapPreviewType {
    const CADocument *document = nullptr;
    unsigned int personIndex = 0;
    unsigned int documentIndex = 0;
    bool vectorImage = false;
    int printSide = 0;

    friend bool operator==(const DocMapPreviewType &, const DocMapPreviewType &) = default;
    // inthash((documentIndex << 16) | (personIndex & 0xFF)), bit 15 set for vector images.
    unsigned int hash() const;

    struct Hasher {
        std::size_t operator()(const DocMapPreviewType &key) const { return key.hash(); }
    };
};

} // namespace lw
