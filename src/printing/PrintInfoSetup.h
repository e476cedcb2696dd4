#pragma once
// PrintInfoSetup: the paper a document prints on, taken from its layout, so that an A4 or A5
// sheet prints on its own paper and a label roll on its label. Writes the print info's paper
// size (points, single precision as the layout keeps them) and, for envelopes and postcards,
// "KnownPaperFormat". Main thread only.

#include "CAPrintInfo.h"

namespace lw {

class CADocument;

class PrintInfoSetup
{
public:
    PrintInfoSetup() = delete;

    // Sets the paper from the document's type and layout. `envelopeFeed`: envelopes and
    // postcards go through the printer's envelope feed, one piece per sheet of its own size;
    // without it an envelope keeps the print info's paper. False (nothing changed) without a
    // core document or for a type that does not print.
    static bool setupPrintInfo(const CADocument &document, CAPrintInfo &printInfo,
                               bool envelopeFeed);
};

} // namespace lw
