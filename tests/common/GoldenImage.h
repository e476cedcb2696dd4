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

} // namespace lwtest
