// The canvas's context menu sections chosen by the selection's menu masks, and the toolbar's
// item lists and tool table.
#include "CanvasMenuSections.h"
#include "CFTFilledBasicShape.h"
#include "CFTGroup.h"
#include "CFTPicture.h"
#include "CFTText.h"
#include "ToolbarItems.h"

#include <gtest/gtest.h>

using namespace lw;
using S = CanvasMenuSections;

// Checks the rules behind the context menu and the toolbar as plain tables, without showing a menu
// or a window. For the menu, a selection is first reduced to its responding objects, these to a
// bit mask, and the mask, with the object count and two flags, to an ordered list of sections. The
// first two tests cover the two halves of that path separately. The last one covers the item lists
// and the mapping from action names to tools.
TEST(CanvasMenuSections, SectionsFollowTheMaskExactly)
{
    // Masks add up over the selection: 12 is picture 4 plus text 8, and 24 is text 8 plus address
    // field 16. Mixing 4 and 8 leaves neither kind's section, while 24 keeps Text and drops
    // AddressText. The count is needed because two smart fields have the same mask, 128, as one.
    const struct {
        const char *what;
        bool guideline;
        int mask;
        int count;
        bool grouping;
        QList<S::Section> expected;
    } cases[] = {
        {"nothing selected", false, 0, 0, false, {S::Common}},
        {"a guideline, whatever is selected", true, 4, 1, true, {S::Guideline}},
        {"one picture", false, 4, 1, false, {S::Common, S::Picture}},
        {"a picture and a text", false, 12, 2, true, {S::Common, S::Grouping}},
        {"one text", false, 8, 1, false, {S::Common, S::Text}},
        {"an address field", false, 16, 1, false, {S::Common, S::Text, S::AddressText}},
        {"a text and an address field", false, 24, 2, true, {S::Common, S::Grouping, S::Text}},
        {"an address block", false, 32, 1, false, {S::Common, S::AddressBlock}},
        {"a shape", false, 64, 1, false, {S::Common}},
        {"one smart field", false, 128, 1, false, {S::Common, S::DateTime}},
        {"two smart fields", false, 128, 2, true, {S::Common, S::Grouping}},
        {"a barcode", false, 256, 1, false, {S::Common}},
        {"a file field", false, 512, 1, false, {S::Common, S::FileField}},
    };
    for (const auto &c : cases) {
        // List equality also fixes the order of the sections, not just which ones appear.
        EXPECT_EQ(S::sectionsFor(c.guideline, c.mask, c.count, c.grouping), c.expected) << c.what;
    }
}

TEST(CanvasMenuSections, MaskOfTheRespondingObjects)
{
    CFTPicture picture;
    CFTText text(0, 0, 50, 20, nullptr, false);
    CFTFilledBasicShape box(0, 0, 10, 10, nullptr);
    const struct {
        const char *what;
        std::vector<CFTComponent *> selection;
        int mask;
    } cases[] = {
        {"a picture", {&picture}, 4},
        {"a text", {&text}, 8},
        {"a picture and a text", {&picture, &text}, 12},
        {"a shape without picture", {&box}, 64},
        {"nothing", {}, 0},
    };
    for (const auto &c : cases) {
        // The mask is taken from the filtered objects, not from the raw selection; an empty
        // selection has to pass through both calls and give 0.
        const auto responding = S::respondingObjects(c.selection);
        EXPECT_EQ(S::maskOf(responding), c.mask) << c.what;
    }
}

TEST(ToolbarItems, ListsAndToolTable)
{
    const QStringList withText = ToolbarItems::defaultItemIdentifiers(true);
    EXPECT_EQ(withText.size(), 20);
    EXPECT_EQ(withText.first(), ToolbarItems::kCollapseClipart);
    // Zoom must directly follow the radio item. If both were absent this would still fail, since
    // indexOf() gives -1 and -1 + 1 is 0.
    EXPECT_EQ(withText.indexOf(ToolbarItems::kRadioMode) + 1,
              withText.indexOf(ToolbarItems::kZoomMode));
    for (bool shown : {true, false}) {
        EXPECT_EQ(ToolbarItems::defaultItemIdentifiers(shown).contains(ToolbarItems::kGlyphora),
                  shown);
        EXPECT_EQ(ToolbarItems::allowedItemIdentifiers(shown).contains(ToolbarItems::kGlyphora),
                  shown);
    }
    EXPECT_EQ(ToolbarItems::allowedItemIdentifiers(false).size(), 17);

    // The tool and the one shown can differ: 5, 7 and 8 all show 5, and the guideline tools 9 and
    // 10 show 0. The others show themselves.
    const struct {
        const char *action;
        int tool;
        int shown;
    } tools[] = {
        {"selectMode:", 0, 0},
        {"textMode:", 1, 1},
        {"fieldMode:", 2, 2},
        {"separatorMode:", 3, 3},
        {"textExtMode:", 5, 5},
        {"textExtNextMode:", 7, 5},
        {"textExtPrevMode:", 8, 5},
        {"guidelineHMode:", 9, 0},
        {"guidelineVMode:", 10, 0},
        {"rotateMode:", 13, 13},
        {"verticalTextExtMode:", 14, 14},
    };
    for (const auto &t : tools) {
        ASSERT_EQ(ToolbarItems::toolModeForAction(QString::fromLatin1(t.action)), t.tool)
            << t.action;
        EXPECT_EQ(ToolbarItems::shownToolMode(t.tool), t.shown) << t.action;
    }
    // A zoom command is an action but not a tool, so the lookup answers with an empty optional
    // rather than a default tool.
    EXPECT_FALSE(ToolbarItems::toolModeForAction(QStringLiteral("zoomIn:")).has_value());
}
