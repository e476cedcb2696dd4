// Size groups: the group numbers and names of known pieces, including the cases where the
// search reaches into a smaller class or runs off either end of a table.
#include "SizeGroups.h"
#include "FTDocumentTypes.h"

#include <gtest/gtest.h>

namespace {

using namespace lw;

struct GroupCase {
    float longer;
    float shorter;
    documentType type;
    int group;
    const char *name;
};

TEST(SizeGroups, KnownPiecesGetTheirGroups)
{
    const GroupCase cases[] = {
        {189.0f, 72.0f, documentTypeLabel, 12, "Mailing2"},          // 1 x 2-5/8 in
        {126.0f, 36.0f, documentTypeLabel, 2, "Return2"},            // 1/2 x 1-3/4 in
        {288.0f, 144.0f, documentTypeLabel, 22, "Shipping2"},        // 2 x 4 in
        {432.0f, 288.0f, documentTypeLabel, 29, "Shipping9"},        // 4 x 6 in
        {252.0f, 81.0f, documentTypeLabel, 13, "Mailing3"},          // 1-1/8 x 3-1/2 in
        {102.047f, 93.543f, documentTypeLabel, 11, "Mailing1"},      // 36 x 33 mm: smaller class
        {68.031f, 34.016f, documentTypeLabel, 2, "Return2"},         // 24 x 12 mm: search runs out
        {14.173f, 14.173f, documentTypeLabel, 1, "Return1"},         // 5 x 5 mm
        {3401.6f, 3401.6f, documentTypeLabel, 30, "Shipping10"},     // 1200 mm: beyond every bound
        {684.0f, 297.0f, documentTypeEnvelope, 59, "Envelope9"},     // #10
        {623.622f, 311.811f, documentTypeEnvelope, 58, "Envelope8"}, // DL
        {459.213f, 323.15f, documentTypeEnvelope, 57, "Envelope7"},  // C6
        {432.0f, 288.0f, documentTypePostcard, 81, "Postcard1"},
        {1000.0f, 20.0f, documentTypePostcard, 81, "Postcard1"},
        {189.0f, 72.0f, 7, 12, "Mailing2"}, // other kinds of pieces use the label table
    };
    for (const GroupCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(getSizeGroupType(c.longer, c.shorter, c.type), c.group);
        EXPECT_EQ(getSizeGroupNameForSize(c.longer, c.shorter, c.type),
                  QString::fromLatin1(c.name));
    }
}

// The 0.1 mm that lets a side equal to a bound count for that bound's class is added to the
// second side only: a 1-inch side passed first stays below the 25.4 mm class.
TEST(SizeGroups, TheBoundAllowanceGoesToTheSecondSide)
{
    EXPECT_EQ(getSizeGroupType(189.0f, 72.0f, documentTypeLabel), 12);
    EXPECT_EQ(getSizeGroupType(72.0f, 189.0f, documentTypeLabel), 5);
    EXPECT_EQ(getSizeGroupType(297.0f, 684.0f, documentTypeEnvelope), 59);
}

TEST(SizeGroups, DegenerateSizesAnswerTheFirstEntry)
{
    EXPECT_EQ(getSizeGroupType(0.0f, 0.0f, documentTypeLabel), 1);
    EXPECT_EQ(getSizeGroupType(100.0f, 0.0f, documentTypeEnvelope), 51);
}

} // namespace
