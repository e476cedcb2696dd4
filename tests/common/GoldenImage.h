#pragma once
// The golden-image check of the drawing tests.

#include <gtest/gtest.h>

#include <QImage>
#include <QString>

namespace lwtest {

// Compares `image` with the PNG at tests/data/<relative>: pixels whose channels differ by more
// than `channelTolerance` count as different, and at most `maxFraction` of them may. With the
// environment variable LW_REGENERATE_GOLDEN=1 the golden image is written instead (and the
// check passes). A failed comparison writes the image next to the temporary folder's copy.
::testing::AssertionResult matchesGolden(const QImage &image, const QString &relative,
                                         int channelTolerance, double maxFraction);

// Compares two drawings of the same thing made in different ways, in square blocks of `block`
// pixels, so that glyph edges moved by a pixel (hinted against exact outlines) do not count but a
// missing stroke or a moved word does: the number of blocks whose mean differs by more than
// `tolerance` in a colour channel; INT_MAX for images of different sizes.
int differingBlocks(const QImage &a, const QImage &b, int block, int tolerance = 40);

} // namespace lwtest
