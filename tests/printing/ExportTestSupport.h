#pragma once
// A core document for the export tests: `pages` pages of 100 x 50 points, each with a red
// box filling its left half.

#include "CFTCoreDoc.h"

#include <memory>

namespace exporttest {

std::unique_ptr<lw::CFTCoreDoc> makeRedBoxDocument(int pages = 1, double width = 100.0,
                                                   double height = 50.0);

} // namespace exporttest
