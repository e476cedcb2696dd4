// The cursor table: one cursor object per type, made once, from its named picture and hot spot.

#include "CCCursorTable.h"
#include "ImageRegistry.h"

#include <QCursor>
#include <QPixmap>

#include <gtest/gtest.h>

using lw::CCCursorTable;

namespace {

TEST(CursorTable, TypesPicturesAndHotSpots)
{
    // Types 6, 7 and 265 are left out here and checked in a later test. Types 15 and 16 repeat the
    // pictures of 0 and 1.
    const struct {
        int type;
        const char *image;
        QPoint hotSpot;
    } cases[] = {
        {0, "resizeHCursor", {7, 7}},       {1, "resizeVCursor", {7, 7}},
        {2, "resizeD1Cursor", {7, 7}},      {3, "resizeD2Cursor", {7, 7}},
        {4, "boxCursor", {5, 6}},           {5, "sepCursor", {6, 6}},
        {8, "openhandCursor", {5, 6}},      {9, "closedhandCursor", {5, 6}},
        {10, "textContinueCursor", {0, 0}}, {11, "circleTextContinueCursor", {0, 0}},
        {12, "cloudCursor", {11, 4}},       {13, "banCursor", {4, 4}},
        {14, "circleCursor", {6, 6}},       {15, "resizeHCursor", {7, 7}},
        {16, "resizeVCursor", {7, 7}},      {257, "RotateN", {7, 7}},
        {260, "RotateSE", {7, 7}},          {264, "RotateNW", {7, 7}},
        {266, "cropToolCursor", {1, 1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(CCCursorTable::imageNameForType(c.type), QString::fromLatin1(c.image));
        const QCursor *cursor = CCCursorTable::cursorFromType(c.type);
        // An assertion that ends the test, because the next lines dereference the pointer.
        ASSERT_NE(cursor, nullptr);
        EXPECT_EQ(cursor->shape(), Qt::BitmapCursor);
        EXPECT_EQ(cursor->hotSpot(), c.hotSpot);
        EXPECT_FALSE(cursor->pixmap().isNull());
        // The picture is registered under its name for everyone else who asks.
        EXPECT_TRUE(lw::ImageRegistry::contains(QString::fromLatin1(c.image)));
        // Compares addresses, not looks: a second request must return the very same object.
        EXPECT_EQ(CCCursorTable::cursorFromType(c.type), cursor) << "made once";
    }
}

TEST(CursorTable, GuideLineCursorsAreObjectsOfTheirOwn)
{
    // The canvas tells a guide-line drag by the cursor object, so 15 and 16 must differ from
    // 0 and 1 although they show the same pictures.
    EXPECT_NE(CCCursorTable::cursorFromType(15), CCCursorTable::cursorFromType(0));
    EXPECT_NE(CCCursorTable::cursorFromType(16), CCCursorTable::cursorFromType(1));
    // QPixmap has no comparison of its own, so the pixels are compared as images.
    EXPECT_EQ(CCCursorTable::cursorFromType(15)->pixmap().toImage(),
              CCCursorTable::cursorFromType(0)->pixmap().toImage());
}

TEST(CursorTable, PlatformCursorsAndTypesWithoutACursor)
{
    // These two types give standard platform shapes instead of a bitmap made from a named picture.
    EXPECT_EQ(CCCursorTable::cursorFromType(6)->shape(), Qt::IBeamCursor);
    EXPECT_EQ(CCCursorTable::cursorFromType(7)->shape(), Qt::ArrowCursor);
    ASSERT_NE(CCCursorTable::cursorFromType(265), nullptr);
    // The numbers lie outside the known types, some right at their edges: 17 after 16, 256 before
    // 257 and 267 after 266. Callers must be ready for a null cursor.
    for (const int type : {17, 100, 256, 267, 1000, -1, -257}) {
        EXPECT_EQ(CCCursorTable::cursorFromType(type), nullptr) << type;
        EXPECT_TRUE(CCCursorTable::imageNameForType(type).isEmpty()) << type;
    }
}

TEST(CursorTable, ARegisteredPictureWinsOverTheDrawnOne)
{
    QImage custom(16, 16, QImage::Format_ARGB32);
    custom.fill(Qt::red);
    // The registry is looked at first, so the red square is returned instead of the drawn cloud.
    lw::ImageRegistry::setImage(QStringLiteral("cloudCursor"), custom);
    EXPECT_EQ(CCCursorTable::cursorImage(QStringLiteral("cloudCursor")), custom);
    // The registry is shared through static functions and outlives this test, so the entry has to
    // be taken out again or later lookups would find the red square. The name then still yields a
    // picture, while an unknown name yields a null image.
    lw::ImageRegistry::remove(QStringLiteral("cloudCursor"));
    EXPECT_FALSE(CCCursorTable::cursorImage(QStringLiteral("cloudCursor")).isNull());
    EXPECT_TRUE(CCCursorTable::cursorImage(QStringLiteral("noSuchCursor")).isNull());
}

} // namespace
