// The shadow value: its offset kept both as x/y and as angle and distance, and which changes
// mark the cached shadow image out of date.
#include "CDDShadow.h"
#include "FTGeometry.h"

#include <gtest/gtest.h>

using lw::CDDColor;
using lw::CDDShadow;

TEST(ShadowTest, DefaultShadow)
{
    const CDDShadow s;
    EXPECT_NEAR(s.getAngle(), -lw::kFTPi / 4, 1e-12);
    EXPECT_DOUBLE_EQ(s.getDistance(), 2.0);
    EXPECT_NEAR(s.getShadowOffsetX(), 1.4142135, 1e-6);
    EXPECT_NEAR(s.getShadowOffsetY(), -1.4142135, 1e-6);
    EXPECT_DOUBLE_EQ(s.getShadowBlurRadius(), 1.0);
    EXPECT_TRUE(s.getShadowColor()->sameAs(CDDColor(0.5f, 0.5f, 0.5f, 1.0f)));
    EXPECT_FALSE(s.mIsCacheValid);
}

TEST(ShadowTest, AZeroOffsetKeepsTheDirection)
{
    CDDShadow s(3, 4, 2, nullptr);
    EXPECT_DOUBLE_EQ(s.getDistance(), 5);
    const double angle = s.getAngle();
    s.setShadowOffset(0, 0);
    EXPECT_EQ(s.getDistance(), 0);
    EXPECT_EQ(s.getAngle(), angle);
    s.setDistance(10);
    EXPECT_NEAR(s.getShadowOffsetX(), 6, 1e-5);
    EXPECT_NEAR(s.getShadowOffsetY(), 8, 1e-5);

    CDDShadow still(0, 0, 1, nullptr);
    still.setAngle(1.0);
    EXPECT_EQ(still.getAngle(), 1.0);
    EXPECT_EQ(still.getShadowOffsetX(), 0);
    EXPECT_EQ(still.getShadowOffsetY(), 0);
}

TEST(ShadowTest, BlurColourAndCopiesClearTheCacheMarkOffsetsDoNot)
{
    CDDShadow s;
    const CDDColor red(1, 0, 0, 1);
    struct Case {
        const char *what;
        void (*change)(CDDShadow &, const CDDColor &);
        bool clears;
    };
    const Case cases[] = {
        {"blur", [](CDDShadow &x, const CDDColor &) { x.setShadowBlurRadius(3); }, true},
        {"colour", [](CDDShadow &x, const CDDColor &c) { x.setShadowColor(&c); }, true},
        {"copy", [](CDDShadow &x, const CDDColor &) { x = CDDShadow(1, 1, 1, nullptr); }, true},
        {"offset", [](CDDShadow &x, const CDDColor &) { x.setShadowOffset(2, 2); }, false},
        {"angle", [](CDDShadow &x, const CDDColor &) { x.setAngle(0.3); }, false},
        {"distance", [](CDDShadow &x, const CDDColor &) { x.setDistance(4); }, false},
    };
    for (const Case &k : cases) {
        s.mIsCacheValid = true;
        k.change(s, red);
        EXPECT_EQ(s.mIsCacheValid, !k.clears) << k.what;
    }
    CDDShadow copy;
    copy.copy(&s);
    EXPECT_EQ(copy.getShadowOffsetX(), s.getShadowOffsetX());
    EXPECT_EQ(copy.getAngle(), s.getAngle());
    EXPECT_TRUE(copy.getShadowColor()->sameAs(*s.getShadowColor()));
}
