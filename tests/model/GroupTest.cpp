// Groups: the frame derived from the members, resizing, turning, mirroring and moving carried
// out on the members, degenerate member sets, proportional corner drags, snap values,
// responders, and the group's record.
#include "CDDArchive.h"
#include "CFTBoxField.h"
#include "CFTGroup.h"

#include "ComponentTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using lw::CDDArchive;
using lw::CFTBoxField;
using lw::CFTComponent;
using lw::CFTGroup;
using lw::FTRect;

namespace {

// Builds groups from plain boxes with simple coordinates, changes the group, and compares both its
// frame and its members with values worked out by hand. The tests keep plain pointers to the
// members so they can look at them while the group lives. Frames here are always given unturned,
// with the angle held apart and the turn made about the centre, so a turned group can report the
// same frame as before. The last tests take a group through its record and through a drag of one
// handle.
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kTolerance = 1e-6;

// Returns a new object that the caller must hand on; each one made here goes into a group.
CFTBoxField *box(double x, double y, double w, double h)
{
    return new CFTBoxField(x, y, w, h, nullptr);
}

// Stands in for a class that may be neither turned nor mirrored.
class FixedObject : public CFTComponent
{
public:
    // Overrides nothing, so the answers of the base class are what make a group with such a member
    // refuse to turn or mirror.
    FixedObject(double x, double y, double w, double h) : CFTComponent(x, y, w, h) {}
};

// The rectangle is evaluated once, so a call may be passed, and the loop makes the macro a single
// statement. The argument must not mention a variable named "actual", as the local one would hide
// it.
#define EXPECT_RECT(r, ex, ey, ew, eh)                                                             \
    do {                                                                                           \
        const FTRect actual = (r);                                                                 \
        EXPECT_NEAR(actual.origin.x, ex, kTolerance);                                              \
        EXPECT_NEAR(actual.origin.y, ey, kTolerance);                                              \
        EXPECT_NEAR(actual.size.width, ew, kTolerance);                                            \
        EXPECT_NEAR(actual.size.height, eh, kTolerance);                                           \
    } while (0)

// The frame before turning; for a turned component these are not its corners on the page.
FTRect frameOf(const CFTComponent *c)
{
    return lw::FTMakeRect(c->GetOriginX(), c->GetOriginY(), c->GetSizeX(), c->GetSizeY());
}

// Two unrotated members side by side: (0, 0, 50, 50) and (50, 0, 50, 50).
struct Pair {
    // Members are initialised in the order they are declared, so both boxes must stand before the
    // group that is built from them.
    CFTBoxField *left = box(0, 0, 50, 50);
    CFTBoxField *right = box(50, 0, 50, 50);
    std::unique_ptr<CFTGroup> group =
        std::make_unique<CFTGroup>(CFTComponent::ComponentList{left, right});
};

} // namespace

TEST(GroupTest, FrameFollowsTheMembers)
{
    CFTGroup one({box(10, 20, 30, 40)});
    EXPECT_RECT(one.bounds(), 10, 20, 30, 40);
    EXPECT_EQ(one.GetAngle(), 0.0);

    Pair pair;
    EXPECT_RECT(pair.group->bounds(), 0, 0, 100, 50);
    EXPECT_EQ(pair.group->getClassID(), 25);

    // A member turned by a quarter of pi: the frame is the axis-parallel box of its corners.
    CFTBoxField *turned = box(0, 0, 100, 100);
    turned->SetAngle(lw::kFTPi / 4);
    CFTGroup tilted({turned});
    // The corners lie 50 times the root of 2, about 70.71, from the centre (50, 50), so the frame
    // starts at about -20.71 and is about 141.42 wide. The group's own angle stays 0 although its
    // member is turned.
    const double half = 50.0 * std::sqrt(2.0);
    EXPECT_RECT(tilted.bounds(), 50 - half, 50 - half, 2 * half, 2 * half);
    EXPECT_EQ(tilted.GetAngle(), 0.0);
}

TEST(GroupTest, ResizeScalesMembersAboutTheTopLeftCorner)
{
    Pair pair;
    pair.group->SetSize(200, 50);
    EXPECT_RECT(frameOf(pair.left), 0, 0, 100, 50);
    // The width doubles, so distances from the left edge double too: the right member moves from
    // 50 to 100 and grows from 50 to 100.
    EXPECT_RECT(frameOf(pair.right), 100, 0, 100, 50);
    EXPECT_RECT(pair.group->bounds(), 0, 0, 200, 50);
}

TEST(GroupTest, NegativeWidthMirrorsAndMovesTheMembers)
{
    Pair pair;
    pair.group->SetSize(-100, 50);
    EXPECT_TRUE(pair.group->IsFlipX());
    // Mirrored about x = 50 and moved by -100: the left member ends up on the right.
    EXPECT_NEAR(pair.left->GetOriginX() + pair.left->GetSizeX() / 2, -25, kTolerance);
    // The right member's centre goes from 75 to 25 by mirroring and to -75 by the move; the left
    // one's goes from 25 to 75 and then to -25.
    EXPECT_NEAR(pair.right->GetOriginX() + pair.right->GetSizeX() / 2, -75, kTolerance);
    // The frame does not keep a negative width: the sign becomes the mirror flag and a shifted
    // origin.
    EXPECT_RECT(pair.group->bounds(), -100, 0, 100, 50);
}

TEST(GroupTest, TurningTurnsTheMembersAboutTheCentre)
{
    Pair pair;
    pair.group->SetAngle(kHalfPi);
    EXPECT_NEAR(pair.group->GetAngle(), kHalfPi, 1e-12);
    EXPECT_NEAR(pair.left->GetAngle(), kHalfPi, 1e-9);
    EXPECT_NEAR(pair.right->GetAngle(), kHalfPi, 1e-9);
    // Centres (25, 25) and (75, 25) turned about (50, 25).
    EXPECT_NEAR(pair.left->GetOriginX() + 25, 50, kTolerance);
    // Adding 25, half the unturned size, gives the centre. The left centre lies 25 to the left of
    // the pivot (50, 25); a quarter turn puts it 25 above, at (50, 0), and the right one below, at
    // (50, 50).
    EXPECT_NEAR(pair.left->GetOriginY() + 25, 0, kTolerance);
    EXPECT_NEAR(pair.right->GetOriginX() + 25, 50, kTolerance);
    EXPECT_NEAR(pair.right->GetOriginY() + 25, 50, kTolerance);
    EXPECT_RECT(pair.group->bounds(), 0, 0, 100, 50);

    // Resizing the turned group works in its own axes: the frame keeps the angle.
    pair.group->SetSize(200, 50);
    EXPECT_RECT(pair.group->bounds(), 0, 0, 200, 50);
    EXPECT_NEAR(pair.group->GetAngle(), kHalfPi, 1e-12);
    // The members are turned along with the group, so widening the group goes into their own
    // width, from 50 to 100, even though it runs vertically on the page.
    EXPECT_NEAR(pair.left->GetSizeX(), 100, kTolerance);
}

TEST(GroupTest, MovingMovesEveryMember)
{
    for (const double angle : {0.0, 0.7}) {
        Pair pair;
        pair.group->SetAngle(angle);
        // Taken after the turn, which itself shifts the members; otherwise the differences below
        // would include that shift.
        const FTRect left = frameOf(pair.left);
        const FTRect right = frameOf(pair.right);
        pair.group->SetOrigin(pair.group->GetOriginX() + 10, pair.group->GetOriginY() + 20);
        EXPECT_RECT(frameOf(pair.left), left.origin.x + 10, left.origin.y + 20, left.size.width,
                    left.size.height);
        EXPECT_RECT(frameOf(pair.right), right.origin.x + 10, right.origin.y + 20, right.size.width,
                    right.size.height);
    }
}

TEST(GroupTest, DegenerateMembersStillGiveAFrame)
{
    // Corners on one line (members without height) and in one point (members without size):
    // the frame holds them, and turning or moving the group ends nothing.
    struct Case {
        const char *what;
        std::vector<FTRect> members;
        FTRect frame;
    };
    const Case cases[] = {
        {"collinear",
         {lw::FTMakeRect(0, 10, 40, 0), lw::FTMakeRect(60, 10, 40, 0)},
         lw::FTMakeRect(0, 10, 100, 0)},
        {"one point",
         {lw::FTMakeRect(5, 5, 0, 0), lw::FTMakeRect(5, 5, 0, 0)},
         lw::FTMakeRect(5, 5, 0, 0)},
        {"vertical line", {lw::FTMakeRect(7, 0, 0, 30)}, lw::FTMakeRect(7, 0, 0, 30)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        CFTComponent::ComponentList members;
        for (const FTRect &r : c.members) {
            members.push_back(box(r.origin.x, r.origin.y, r.size.width, r.size.height));
        }
        CFTGroup group(members);
        EXPECT_RECT(group.bounds(), c.frame.origin.x, c.frame.origin.y, c.frame.size.width,
                    c.frame.size.height);
        // Angles are absolute, so the second call turns the members from a quarter turn to 0.3 and
        // does not add to it.
        group.SetAngle(kHalfPi);
        group.SetAngle(0.3);
        const FTRect turned = group.bounds();
        // With an extent of zero, dividing a new size by the old one gives a value that is not
        // finite, and it would spread into the frame. The same danger is tested below by doubling
        // and mirroring.
        EXPECT_TRUE(std::isfinite(turned.origin.x) && std::isfinite(turned.size.width));
        group.SetOrigin(turned.origin.x + 10, turned.origin.y);
        EXPECT_NEAR(group.GetOriginX(), turned.origin.x + 10, kTolerance);
        group.SetSize(group.GetSizeX() * 2, group.GetSizeY() * 2);
        group.setFlipX(true);
        EXPECT_TRUE(std::isfinite(group.GetSizeX()));
    }
}

TEST(GroupTest, CapabilitiesAreThoseOfEveryMember)
{
    // With no member to object, each question is answered with yes.
    CFTGroup empty({});
    EXPECT_TRUE(empty.canRotate());
    EXPECT_TRUE(empty.canFlipX());
    EXPECT_TRUE(empty.canFlipY());
    EXPECT_TRUE(empty.canHaveSize(10, 10));

    CFTGroup mixed({box(0, 0, 10, 10), new FixedObject(20, 0, 10, 10)});
    EXPECT_FALSE(mixed.canRotate());
    EXPECT_FALSE(mixed.canFlipX());
    // The frame is 30 by 10, so 60 by 20 doubles both members. The width of 0.001 below would
    // shrink each 10 wide member to about 0.0003.
    EXPECT_TRUE(mixed.canHaveSize(60, 20));
    // A scale that makes a member thinner than the geometry allows.
    EXPECT_FALSE(mixed.canHaveSize(0.001, 20));
}

TEST(GroupTest, CornerDragsKeepProportionsUnlessShiftIsHeld)
{
    Pair pair;
    // Started once, while the group is 100 by 50, so the proportion of 2 to 1 holds for all the
    // cases below.
    pair.group->StartOperation(3, nullptr, 0, 15);
    struct Case {
        int handle;
        int flags;
        double dx, dy;
        double wantX, wantY;
    };
    // At a corner the horizontal distance decides and the vertical one is replaced by half of it,
    // with the sign that suits the corner: handle 15 turns (20, 0) into (20, 10), and handle 5
    // turns (-20, 3) into (-20, -10). Handle 14 and the case with flag 0x20000 pass through
    // unchanged.
    const Case cases[] = {
        {15, 0, 20, 0, 20, 10}, {13, 0, 20, 0, 20, -10},  {15, 0x20000, 20, 0, 20, 0},
        {14, 0, 20, 0, 20, 0},  {5, 0, -20, 3, -20, -10}, {7, 0, -20, 0, -20, 10},
    };
    for (const Case &c : cases) {
        double dx = c.dx;
        double dy = c.dy;
        pair.group->ModifyVectorForConstrain(c.handle, &dx, &dy, c.flags);
        EXPECT_NEAR(dx, c.wantX, kTolerance) << c.handle;
        EXPECT_NEAR(dy, c.wantY, kTolerance) << c.handle;
    }
}

TEST(GroupTest, SnapValuesAreTheMembersDistinctValuesAscending)
{
    // Default settings: edges snap, centres do not.
    CFTGroup group({box(30, 0, 20, 10), box(10, 0, 20, 10), box(10, 5, 5, 5)});
    // The left and right edges are 30 and 50, 10 and 30, 10 and 15; the repeated 10 and 30 appear
    // once. Centres such as 40 and 12.5 are absent.
    EXPECT_EQ(group.getXSnapArrayFrom(), (QList<float>{10, 15, 30, 50}));
    EXPECT_EQ(group.getXSnapArrayTo().size(), 4);
}

TEST(GroupTest, RespondersAndPicking)
{
    CFTBoxField *a = box(0, 0, 10, 10);
    CFTBoxField *b = box(20, 0, 10, 10);
    CFTBoxField *c = box(40, 0, 10, 10);
    auto *inner = new CFTGroup({b, c});
    CFTGroup outer({a, inner});
    EXPECT_EQ(outer.GetRespondingComponents(0), CFTComponent::ComponentList{&outer});
    // Level 1 reaches the boxes inside the nested group and leaves that group itself out; level 0
    // gave the outer group alone, and level 2 finds nothing.
    EXPECT_EQ(outer.GetRespondingComponents(1), (CFTComponent::ComponentList{a, b, c}));
    EXPECT_TRUE(outer.GetRespondingComponents(2).empty());

    bool selected = false;
    lw::actionType action = 0;
    // The point hits a box of the nested group, yet the outermost group is what gets picked.
    EXPECT_EQ(outer.PickMe(40, 5, selected, 1.0, action, 0), &outer);
    EXPECT_EQ(outer.PickMe(35, 30, selected, 1.0, action, 0), nullptr);
    EXPECT_TRUE(outer.isIntersectRect(38, -5, 45, 20));
    // The arguments are two corners, not a corner and a size. From x = 12 to 18 the rectangle lies
    // inside the group's frame but in the gap between the boxes at 0 to 10 and 20 to 30, so it is
    // the members that decide.
    EXPECT_FALSE(outer.isIntersectRect(12, -5, 18, 20));
}

TEST(GroupTest, RecordRoundTripAndFailures)
{
    Pair pair;
    pair.group->SetAngle(0.5);
    const CDDArchive writer(true, lw::kPackageTypeInline, lw::CDDString());
    ASSERT_TRUE(pair.group->Serialize(writer, nullptr));
    const lw::PropertyList record = writer.Dettach();
    ASSERT_TRUE(record.value(QStringLiteral("Group's Compoments")).isArray());
    // The frame is not stored, since it can be derived again from the members and the angle.
    EXPECT_FALSE(record.contains(QStringLiteral("Bounds")));

    // Gives an empty pointer when the record cannot be read, which is what the failure cases below
    // look for.
    const auto read = [](const lw::PropertyList &r) {
        const CDDArchive reader(false, lw::kPackageTypeInline, lw::CDDString());
        reader.Attach(r);
        return std::unique_ptr<CFTComponent>(
            CFTComponent::SerializeFromArchive(reader, nullptr, nullptr));
    };
    const auto copy = read(record);
    ASSERT_TRUE(copy);
    auto *group = dynamic_cast<CFTGroup *>(copy.get());
    ASSERT_TRUE(group);
    ASSERT_EQ(group->getComponents().size(), 2u);
    EXPECT_NEAR(group->GetAngle(), 0.5, 1e-3);
    const FTRect original = pair.group->bounds();
    EXPECT_NEAR(group->GetOriginX(), original.origin.x, 1e-2);
    EXPECT_NEAR(group->GetSizeX(), original.size.width, 1e-2);

    // A member the factory cannot make, or a missing key, fails the whole group.
    lw::PropertyList broken = record;
    lw::PropertyList members = broken.value(QStringLiteral("Group's Compoments"));
    lw::PropertyList unknown = lw::PropertyList::dictionary();
    unknown.insert(QStringLiteral("Class ID"), lw::PropertyList::string(QStringLiteral("Nope")));
    members.append(unknown);
    // The extended member list is put back under its key. The members before the unknown one are
    // sound, so this also shows that no partly filled group is returned.
    broken.insert(QStringLiteral("Group's Compoments"), members);
    const lwtest::LogCapture quiet;
    EXPECT_FALSE(read(broken));
    for (const char *key : {"Angle", "FlipX", "FlipY", "Group's Compoments"}) {
        // Starts from the full record each time, so exactly one key is missing per case.
        lw::PropertyList missing = record;
        missing.remove(QString::fromLatin1(key));
        EXPECT_FALSE(read(missing)) << key;
    }
}

TEST(GroupTest, HandleDragOfATurnedGroupKeepsTheOppositeCornerInPlace)
{
    Pair pair;
    pair.group->SetAngle(0.6);
    // The corner opposite to handle 15, as it lies on the page after the turn.
    const lw::FTPoint fixed = lw::FTGetOperDotPoint(5, pair.group->bounds(), 0.6);
    // 20 points along the group's own x axis, given in page coordinates.
    int handle = 15;
    // The distance is about (16.51, 11.29) on the page, which in the group's own axes is 20 along
    // x and nothing along y, so only the width may grow, from 100 to 120.
    pair.group->MoveDot(handle, 20 * std::cos(0.6), 20 * std::sin(0.6), nullptr);
    EXPECT_NEAR(pair.group->GetSizeX(), 120, 1e-6);
    EXPECT_NEAR(pair.group->GetSizeY(), 50, 1e-6);
    // A wider frame has its centre elsewhere, and the turn is made about the centre, so the origin
    // has to be corrected for this corner to stay where it was.
    const lw::FTPoint after = lw::FTGetOperDotPoint(5, pair.group->bounds(), 0.6);
    EXPECT_NEAR(after.x, fixed.x, 1e-6);
    EXPECT_NEAR(after.y, fixed.y, 1e-6);
}
