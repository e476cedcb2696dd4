/*
 * Builds a small document whose drawing is known in advance, so that tests can check the page
 * count, size and colours of an export against it.
 */
#include "ExportTestSupport.h"

#include "CDDColor.h"
#include "CFTFilledBasicShape.h"

namespace exporttest {

std::unique_ptr<lw::CFTCoreDoc> makeRedBoxDocument(int pages, double width, double height)
{
    auto document = std::make_unique<lw::CFTCoreDoc>();
    document->SetLabelSizeX(width);
    document->SetLabelSizeY(height);
    // Counts the sides instead of looping `pages` times, because a new document may already have
    // one.
    while (int(document->getSidesCount(false)) < pages) {
        document->addPage(2, -1, -1);
    }
    const lw::CDDColor red(1.0f, 0.0f, 0.0f, 1.0f);
    for (int page = 0; page < pages; ++page) {
        document->setDocumentSizeX(width, page, false);
        document->setDocumentSizeY(height, page, false);
        auto *box = new lw::CFTFilledBasicShape(0.0, 0.0, width / 2.0, height, nullptr);
        box->setType(1);
        box->SetFilled(true);
        box->SetFillColor(&red);
        document->AddObject(box, page, false, false);
    }
    return document;
}

} // namespace exporttest
