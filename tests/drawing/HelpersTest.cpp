// Shared helper functions: boxing and lists, names and UUIDs (judged by Python's uuid), the
// integer hash (judged by a Python transcription of Wang's mix), rectangle arithmetic, sort
// orders, the component-list templates over a stand-in class, number and unit readers (judged
// by GNU units), paragraphs, alignment, shape names, files, images and the rotation cursor over
// the whole circle including every sector border.
#include "FTFileHelpers.h"
#include "FTHelpers.h"
#include "FTImageHelpers.h"
#include "FTLine.h"
#include "FTModelHelpers.h"
#include "FTRotateCursor.h"
#include "FTStringHelpers.h"
#include "FTTextAlignment.h"
#include "TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QMimeData>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <vector>

using namespace lw;

namespace {

// The literal is the double nearest to pi, so kPiHelpers / 2 and other multiples are a hair off
// the true angle. Checks on turned coordinates therefore use a tolerance, and the cursor test
// counts on the tested function absorbing that rounding at the sector borders.
constexpr double kPiHelpers = 3.141592653589793;

// A design object as the list helpers see it: a group answers its members for situation 1.
struct FakeComponentHelpers {
    // The four numbers are edges, not origin and size: left 10 and right 30 mean a width of 20.
    double left = 0, top = 0, right = 0, bottom = 0;
    // Members are not owned. They point at objects on the stack of the test, which must outlive
    // every call on the group.
    std::vector<FakeComponentHelpers *> members;
    // The three recording fields are mutable because GetDrawRect is const. lastIgnoreRotation
    // starts as true, the opposite of what the bounds test expects, so reading false there proves
    // that a call arrived.
    mutable int drawRectCalls = 0;
    mutable bool lastFlag = false;
    mutable bool lastIgnoreRotation = true;

    // A group hands its members back to the list template, which asks each of them in turn, so
    // nested groups unfold by mutual recursion. The recursion ends at objects without members; a
    // group that contained itself would never finish.
    std::vector<FakeComponentHelpers *> GetRespondingComponents(int situation)
    {
        if (!members.empty() && situation == 1) {
            return GetRespondingComponentsFromComponents(members, situation);
        }
        // An object without members, or a group asked for any situation other than 1, stands for
        // itself as a list of one.
        return {this};
    }
    // The arguments are recorded before the edges are written. The outputs are not checked for
    // null, so a caller has to pass four valid pointers.
    void GetDrawRect(double *l, double *t, double *r, double *b, bool flag,
                     bool ignoreRotation) const
    {
        ++drawRectCalls;
        lastFlag = flag;
        lastIgnoreRotation = ignoreRotation;
        *l = left;
        *t = top;
        *r = right;
        *b = bottom;
    }
};

// Each of the four numbers is checked separately and without stopping, so a failure shows every
// part that is off. The tolerance is absolute, not relative to the size of the rectangle.
void expectRectNear(const QRectF &actual, const QRectF &expected, const char *what,
                    double tolerance = 1e-9)
{
    EXPECT_NEAR(actual.x(), expected.x(), tolerance) << what;
    EXPECT_NEAR(actual.y(), expected.y(), tolerance) << what;
    EXPECT_NEAR(actual.width(), expected.width(), tolerance) << what;
    EXPECT_NEAR(actual.height(), expected.height(), tolerance) << what;
}

// The bounding box of a rectangle of `size` turned by `angle`.
QSizeF turnedBox(const QSizeF &size, double angle)
{
    // Only the size is kept, so the origin chosen here does not matter: 100 x 50 at a quarter turn
    // gives 50 x 100. The outlinedRect test uses this as the way back from its results.
    const QRectF box = outliningRect(QRectF(QPointF(0, 0), size), angle);
    return box.size();
}

} // namespace

// Boxing and lists --------------------------------------------------------------------------------

TEST(HelpersTest, NumKeepsTheType)
{
    // The suffix of each literal fixes its C++ type, and the boxed value must report exactly that
    // type. A conversion through a common number type would keep the value 7 but fail here.
    EXPECT_EQ(num(7).typeId(), QMetaType::Int);
    EXPECT_EQ(num(7u).typeId(), QMetaType::UInt);
    EXPECT_EQ(num(7ul).typeId(), QMetaType::ULong);
    EXPECT_EQ(num(7ll).typeId(), QMetaType::LongLong);
    EXPECT_EQ(num(7.5).typeId(), QMetaType::Double);
    EXPECT_EQ(num(true).typeId(), QMetaType::Bool);
    EXPECT_EQ(num(7ll).toLongLong(), 7);
    EXPECT_EQ(num(-1.25).toDouble(), -1.25);
}

TEST(HelpersTest, ArrLeavesOutMissingValues)
{
    int x = 0;
    int *none = nullptr;
    const QVariant a(1);
    const QVariant b(QStringLiteral("b"));
    // Invalid variants and null pointers both count as missing and are dropped without leaving a
    // gap, so b moves up to index 1.
    EXPECT_EQ(arr(a, QVariant(), b), (QVariantList{1, QStringLiteral("b")}));
    EXPECT_EQ(arr(QVariant(), nullptr, none), QVariantList());
    EXPECT_EQ(arr(), QVariantList());
    EXPECT_EQ(arr(QString(), 3).size(), 2) << "an empty string is a value";
    // A pointer that is not null is kept. Only the count is checked, because the type it is boxed
    // as is not part of this rule.
    EXPECT_EQ(arr(none, &x).size(), 1);
    EXPECT_EQ(arr(1, 2, 3, 4, 5, 6, 7, 8, 9, QVariant()).size(), 9);
}

TEST(HelpersTest, LogOrAnswersTheFirstPresent)
{
    int a = 1;
    int c = 3;
    int *none = nullptr;
    // The pointers themselves are compared, not the integers behind them, so the answer has to be
    // the same object that was passed in.
    EXPECT_EQ(logOr(none, none, &c), &c);
    EXPECT_EQ(logOr(&a, none, &c), &a);
    EXPECT_EQ(logOr(none, none), nullptr);
    EXPECT_EQ(logOr(none, nullptr, &c), &c);
    // For variants, being present means being valid. When none is valid the answer is an invalid
    // variant, the counterpart of the null pointer above.
    EXPECT_EQ(logOr(QVariant(), QVariant(5), QVariant(6)), QVariant(5));
    EXPECT_FALSE(logOr(QVariant(), QVariant()).isValid());
}

TEST(HelpersTest, ComposedValue)
{
    struct Case {
        const char *what;
        QVariantList values;
        QVariant result;
    };
    // The function reduces a list to the one value all entries share, or to an invalid variant if
    // they differ. Numbers compare across types, so 5 and 5.0 agree, while the text "5" and the
    // number 5 do not. NaN is unequal even to itself, so a list holding just NaN has no common
    // value.
    const Case cases[] = {
        {"one value", {5}, 5},
        {"the same value twice", {5, 5}, 5},
        {"equal numbers of two types", {5, 5.0}, 5},
        {"two values", {5, 6}, QVariant()},
        {"none", {}, QVariant()},
        {"NaN", {std::nan("")}, QVariant()},
        {"a string", {QStringLiteral("x")}, QStringLiteral("x")},
        {"a text and a number", {QStringLiteral("5"), 5}, QVariant()},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(composedValue(c.values), c.result) << c.what;
    }
}

TEST(HelpersTest, UniqueName)
{
    struct Case {
        QString base;
        QStringList names;
        QString result;
    };
    // The result continues after the highest number in use and does not fill gaps: "Layer" counts
    // as 0 and "Layer 3" as 3, so the next is "Layer 4" although 1 and 2 are free. The huge number
    // is held at INT_MAX, 2147483647, and adding one still gives 2147483648, so the sum must not
    // be made in a 32-bit int. An empty base comes back unchanged.
    const Case cases[] = {
        {"Layer", {"Layer 2", "Layer"}, "Layer 3"},
        {"Layer", {"Other"}, "Layer"},
        {"Layer", {}, "Layer"},
        {"Layer", {"Layer"}, "Layer 1"},
        {"Layer", {"Layer", "Layer 3"}, "Layer 4"},
        {"Layer", {"Layers"}, "Layer 1"}, // no digits count as 0
        {"Layer", {"Layer -2"}, "Layer"}, // a negative number keeps the base free
        {"Layer", {"Layer +7x"}, "Layer 8"},
        {"Layer", {"layer 5"}, "Layer"}, // case matters
        {"Layer", {"Layer 99999999999"}, "Layer 2147483648"},
        {"", {"", "x"}, ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(uniqueName(c.base, c.names), c.result) << c.names.join(u'|').toStdString();
    }
}

TEST(HelpersTest, UuidAsString)
{
    const QString a = uuidAsString();
    const QString b = uuidAsString();
    EXPECT_NE(a, b);
    // The pattern is anchored at both ends and allows lower-case digits only, so braces or
    // capitals around or in the text would fail.
    const QRegularExpression form(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));
    EXPECT_TRUE(form.match(a).hasMatch()) << a.toStdString();
    // GTEST_SKIP leaves the test function at once. The checks above have run by then, so a machine
    // without Python loses only the outside judgement.
    if (!lwtest::hasProgram(QStringLiteral("python3"))) {
        GTEST_SKIP() << "python3 not installed";
    }
    const auto r = lwtest::run(
        QStringLiteral("python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import sys, uuid; u = uuid.UUID(sys.argv[1]); "
                        "print(u.version, u.variant == uuid.RFC_4122, str(u) == sys.argv[1])"),
         a});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Python writes a UUID in lower case with hyphens, so the third True means our text already
    // has that form. The first two confirm version 4 and the RFC 4122 variant.
    EXPECT_EQ(r.out.trimmed(), QByteArray("4 True True"));
}

TEST(HelpersTest, DataForKey)
{
    // The list mixes in an entry that is no map and a map without an id, both of which the search
    // has to pass over. The id 3 occurs twice to show that the first match wins: "three", not
    // "again".
    const QVariantList list = {
        QVariantMap{{QStringLiteral("id"), 3}, {QStringLiteral("lname"), QStringLiteral("three")}},
        QStringLiteral("not a dictionary"),
        QVariantMap{{QStringLiteral("lname"), QStringLiteral("no id")}},
        QVariantMap{{QStringLiteral("id"), QStringLiteral("k")},
                    {QStringLiteral("lname"), QStringLiteral("kay")}},
        QVariantMap{{QStringLiteral("id"), 3}, {QStringLiteral("lname"), QStringLiteral("again")}},
    };
    struct Case {
        QVariant value;
        QVariant result;
    };
    // The last row guards a trap: a map without "id" yields an invalid variant for that key, which
    // would equal an invalid search value. Looking for nothing must still find nothing, not "no
    // id".
    const Case cases[] = {
        {3, QStringLiteral("three")},
        {3.0, QStringLiteral("three")}, // numbers compare by value
        {QStringLiteral("3"), QVariant()},
        {QStringLiteral("k"), QStringLiteral("kay")},
        {4, QVariant()},
        {QVariant(), QVariant()},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(dataForKey(list, c.value), c.result) << c.value.toString().toStdString();
    }
    EXPECT_FALSE(dataForKey({}, 3).isValid());
}

TEST(HelpersTest, IntHashMatchesWangsMix)
{
    // The keys cover both signs, both ends of the int range and an alternating bit pattern, so
    // that carries out of the top bit and right shifts of negative numbers are exercised.
    const std::vector<int> keys = {0, 1, -1, 2, 12345, -98765, INT_MAX, INT_MIN, 0x55555555};
    // Python integers have no fixed width, so s32 cuts every step back to 32 bits and restores the
    // sign: 0xffffffff becomes -1. With the sign restored, >> copies the sign bit downwards. Key 0
    // shows it: the first step gives -1, then -1 ^ (-1 >> 10) is 0, and the last two steps repeat
    // this, so the result is 0.
    QStringList args = {QStringLiteral("-c"), QStringLiteral(R"(import sys
def s32(v):
    v &= 0xffffffff
    return v - (1 << 32) if v & 0x80000000 else v
for a in sys.argv[1:]:
    k = int(a)
    k = s32(k + ~(k << 15))
    k = s32(k ^ (k >> 10))
    k = s32(k + (k << 3))
    k = s32(k ^ (k >> 6))
    k = s32(k + ~(k << 11))
    k = s32(k ^ (k >> 16))
    print(k))")};
    QStringList mine;
    // Arguments and own results are collected in the same order, and the script prints one line
    // per argument. The two lists can therefore be compared as one text joined by line feeds.
    for (int k : keys) {
        args.append(QString::number(k));
        mine.append(QString::number(inthash(k)));
    }
    EXPECT_NE(inthash(1), inthash(2));
    if (!lwtest::hasProgram(QStringLiteral("python3"))) {
        GTEST_SKIP() << "python3 not installed";
    }
    const auto r = lwtest::run(QStringLiteral("python3"), args);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(r.out).trimmed(), mine.join(u'\n'));
}

// Points and rectangles
// ------------------------------------------------------------------------------

TEST(HelpersTest, RotatePointInPlace)
{
    double x = 1.0;
    double y = 0.0;
    // A positive angle turns the x axis towards the y axis, so (1, 0) lands on (0, 1). The
    // tolerance is needed because the cosine of the rounded pi / 2 is not exactly zero.
    rotatePoint(&x, &y, kPiHelpers / 2, 0.0, 0.0);
    EXPECT_NEAR(x, 0.0, 1e-12);
    EXPECT_NEAR(y, 1.0, 1e-12);
    x = 3.0;
    y = 2.0;
    // Now the centre is not the origin: (3, 2) lies one unit to the right of (2, 2), and half a
    // turn puts it one unit to the left, at (1, 2).
    rotatePoint(&x, &y, kPiHelpers, 2.0, 2.0);
    EXPECT_NEAR(x, 1.0, 1e-12);
    EXPECT_NEAR(y, 2.0, 1e-12);
    // Both coordinates are inputs as well as outputs, so a missing one leaves nothing to compute.
    // The angle 1.0 about the origin would visibly move x if the second call went ahead.
    rotatePoint(nullptr, &y, 1.0, 0.0, 0.0);
    rotatePoint(&x, nullptr, 1.0, 0.0, 0.0);
    EXPECT_NEAR(x, 1.0, 1e-12) << "nothing happens with a null pointer";
}

TEST(HelpersTest, RectangleArithmetic)
{
    // The centre is the origin plus half the size: 10 + 15 and 20 + 20. The next line runs the
    // same numbers backwards, so the two functions are checked as inverses.
    EXPECT_EQ(centerRect(QRectF(10, 20, 30, 40)), QPointF(25, 40));
    EXPECT_EQ(makeRectByCenterAndSize(QPointF(25, 40), QSizeF(30, 40)), QRectF(10, 20, 30, 40));
    EXPECT_EQ(makeRectByOriginAndSize(QPointF(1, 2), QSizeF(3, 4)), QRectF(1, 2, 3, 4));
    EXPECT_EQ(multRect(QRectF(1, 2, 3, 4), 2.5), QRectF(2.5, 5, 7.5, 10));
    EXPECT_EQ(multPoint(QPointF(1, -2), 3), QPointF(3, -6));
    // The inset is taken off at both sides, so 10 x 6 with 2 loses 4 each way and becomes 6 x 2.
    // The result is not held at zero: 2 x 2 becomes -2 x -2, and callers have to expect negative
    // sizes.
    EXPECT_EQ(insetSize(QSizeF(10, 6), 2), QSizeF(6, 2));
    EXPECT_EQ(insetSize(QSizeF(2, 2), 2), QSizeF(-2, -2));
    // One side is set and the other follows by the same factor: 4 to 10 is 2.5, so 2 becomes 5.
    // Setting the height to 10 is a factor of 5, which gives 20 x 10.
    EXPECT_EQ(proportionalResizeWidthBy(QSizeF(4, 2), 10), QSizeF(10, 5));
    EXPECT_EQ(proportionalResizeHeightBy(QSizeF(4, 2), 10), QSizeF(20, 10));

    struct FitCase {
        QSizeF size;
        QSizeF box;
        QSizeF fit;
        QSizeF fitOut;
    };
    // Both functions scale evenly; fit takes the smaller of the two side ratios and fitOut the
    // larger. For 4 x 2 in 10 x 10 the ratios are 2.5 and 5, giving 10 x 5 inside the box and 20 x
    // 10 covering it. In the last row both ratios are 10, so the answers coincide. Small sizes are
    // enlarged as well.
    const FitCase fits[] = {
        {{4, 2}, {10, 10}, {10, 5}, {20, 10}},  {{2, 4}, {10, 10}, {5, 10}, {10, 20}},
        {{1, 1}, {10, 4}, {4, 4}, {10, 10}},    {{5, 5}, {10, 10}, {10, 10}, {10, 10}},
        {{3, 1}, {30, 10}, {30, 10}, {30, 10}},
    };
    for (const FitCase &c : fits) {
        EXPECT_EQ(fit(c.size, c.box), c.fit) << c.size.width() << "x" << c.size.height();
        EXPECT_EQ(fitOut(c.size, c.box), c.fitOut) << c.size.width() << "x" << c.size.height();
    }
}

TEST(HelpersTest, PixelAdjusting)
{
    struct PointCase {
        QPointF p;
        double scale;
        QPointF result;
    };
    // Points move to the middle of a device pixel, worked out in scaled units: at scale 2, 10.2
    // becomes 20.4, then 20.5, then 10.25. Negative coordinates go down to the whole number and
    // half a pixel further down: -3.7 becomes -4, then -4.5. Zero counts as positive.
    const PointCase points[] = {
        {{10.2, -3.7}, 1, {10.5, -4.5}},
        {{10.2, -3.7}, 2, {10.25, -4.25}},
        {{0, 0}, 1, {0.5, 0.5}},
        {{-0.1, 7}, 1, {-1.5, 7.5}},
    };
    for (const PointCase &c : points) {
        EXPECT_EQ(peAdjusting(c.p, c.scale), c.result) << c.p.x() << "," << c.p.y();
    }

    // Rectangles grow to whole pixels before the half-pixel shift: 0.3 to 1.5 becomes 0 to 2,
    // hence origin 0.5 and width 2. The shift is upwards even for a negative origin, unlike for
    // points: -1.5 to -0.5 becomes -2 to 0, which gives origin -1.5 and width 2.
    expectRectNear(peAdjusting(QRectF(0.3, 0.3, 1.2, 1.2), 1), QRectF(0.5, 0.5, 2, 2), "cover");
    expectRectNear(peAdjusting(QRectF(1, 1, 2, 2), 2), QRectF(1.25, 1.25, 2, 2), "scale 2");
    expectRectNear(peAdjusting(QRectF(-1.5, 0, 1, 1), 1), QRectF(-1.5, 0.5, 2, 1), "negative");
    // An empty rectangle is logged and gives a zero size.
    expectRectNear(peAdjusting(QRectF(3, 3, 0, 5), 1), QRectF(0.5, 0.5, 0, 0), "empty");
    // A negative width counts as empty; it is not flipped into the rectangle from 1 to 3.
    expectRectNear(peAdjusting(QRectF(3, 3, -2, 5), 1), QRectF(0.5, 0.5, 0, 0), "negative width");
}

TEST(HelpersTest, OutliningRect)
{
    const QRectF r(0, 0, 100, 50);
    // The rectangle turns about its centre, (50, 25), which stays put. A quarter turn swaps the
    // sides to 50 x 100, so the origin becomes 50 - 25 and 25 - 50.
    expectRectNear(outliningRect(r, kPiHelpers / 2), QRectF(25, -25, 50, 100), "quarter turn", 1e-9);
    EXPECT_EQ(outliningRect(r, kPiHelpers), r);
    EXPECT_EQ(outliningRect(r, 0.0), r);
    EXPECT_EQ(outliningRect(r, -3 * kPiHelpers), r);
    // At an eighth turn the box of a square is as wide as its diagonal, 10 times the root of 2 or
    // about 14.14. Half of that on each side of the centre (5, 5) puts the origin near -2.07.
    const double d = std::sqrt(2.0) * 10;
    expectRectNear(outliningRect(QRectF(0, 0, 10, 10), kPiHelpers / 4), QRectF(5 - d / 2, 5 - d / 2, d, d),
                   "eighth turn", 1e-9);
    expectRectNear(outliningRect(r, -kPiHelpers / 2), QRectF(25, -25, 50, 100), "negative", 1e-9);
}

TEST(HelpersTest, OutlinedRectFitsTheNewBox)
{
    struct Case {
        QSizeF size;
        double angle;
        QSizeF newBounds;
    };
    // outlinedRect solves the reverse problem: which size and angle have the given box as their
    // bounding box. No expected size is listed; the result is turned again and its box compared
    // with the one asked for. The angles lie in different quarters, some negative or on a quarter
    // turn.
    const Case cases[] = {
        {{100, 50}, 0.3, {200, 90}},  {{100, 50}, 0.3, {80, 120}},    {{30, 80}, 1.2, {60, 60}},
        {{100, 50}, 2.0, {150, 150}}, {{100, 50}, -0.7, {90, 200}},   {{40, 40}, kPiHelpers / 4, {80, 40}},
        {{100, 50}, 0.0, {30, 70}},   {{100, 50}, kPiHelpers / 2, {30, 70}}, {{100, 50}, 5.0, {120, 60}},
    };
    for (const Case &c : cases) {
        QSizeF size;
        double angle = 0;
        outlinedRect(c.size, c.angle, c.newBounds, &size, &angle);
        const QSizeF box = turnedBox(size, angle);
        EXPECT_NEAR(box.width(), c.newBounds.width(), 1e-9) << c.angle;
        EXPECT_NEAR(box.height(), c.newBounds.height(), 1e-9) << c.angle;
        // Whole quarter turns are kept.
        EXPECT_EQ(std::floor(angle / (kPiHelpers / 2)), std::floor(c.angle / (kPiHelpers / 2))) << c.angle;
    }

    // In its own bounding box a rectangle keeps its size and angle.
    for (double a : {0.0, 0.3, 1.0, 2.0, 4.0, -0.5}) {
        QSizeF size;
        double angle = 0;
        outlinedRect(QSizeF(100, 50), a, turnedBox(QSizeF(100, 50), a), &size, &angle);
        EXPECT_NEAR(size.width(), 100, 1e-9) << a;
        EXPECT_NEAR(size.height(), 50, 1e-9) << a;
        // The angle comes back as it was given, not brought into one full turn: 4.0 stays above pi
        // and -0.5 stays negative.
        EXPECT_NEAR(angle, a, 1e-9) << a;
    }

    // The new box's signs carry over; null outputs leave everything alone.
    QSizeF size;
    double angle = 0;
    outlinedRect(QSizeF(100, 50), 0.0, QSizeF(-20, 10), &size, &angle);
    EXPECT_EQ(size, QSizeF(-20, 10));
    // The box now has a positive width, so a write to size in either call would turn -20 into 20
    // and show up in the check below.
    outlinedRect(QSizeF(100, 50), 0.0, QSizeF(20, 10), nullptr, &angle);
    outlinedRect(QSizeF(100, 50), 0.0, QSizeF(20, 10), &size, nullptr);
    EXPECT_EQ(size, QSizeF(-20, 10));
}

TEST(HelpersTest, NearestSquaresAndDistanceOrders)
{
    const QList<QRectF> squares = buildNearestSquares(QPointF(10, 20), 2);
    // These are the eight neighbours of a square centred on (10, 20) with side 2, column by column
    // from the left and downwards in y, with the middle one left out. The order matters below,
    // where squares are picked by index.
    const QList<QPointF> centres = {{8, 18},  {8, 20},  {8, 22},  {10, 18},
                                    {10, 22}, {12, 18}, {12, 20}, {12, 22}};
    ASSERT_EQ(squares.size(), 8);
    for (qsizetype i = 0; i < 8; ++i) {
        EXPECT_EQ(squares[i].size(), QSizeF(2, 2)) << i;
        EXPECT_EQ(centerRect(squares[i]), centres[i]) << i;
    }

    // From a point: the diagonal neighbours are farther than the straight ones.
    QList<QRectF> sorted = squares;
    const QPointF p(10, 20);
    // The order function answers -1, 0 or 1 while the sort wants a plain "comes before". Only a
    // negative answer may count; letting 0 through would make equal squares precede each other,
    // which the sort does not allow.
    std::stable_sort(sorted.begin(), sorted.end(), [&p](const QRectF &a, const QRectF &b) {
        return sortFunctionDistanceCenterRectFromPoint(a, b, p) < 0;
    });
    // The four straight neighbours are 2 away from the point and the diagonal ones about 2.83, so
    // the first four share a coordinate with it. Their order among themselves is left open because
    // they tie.
    for (qsizetype i = 0; i < 4; ++i) {
        const QPointF c = centerRect(sorted[i]);
        EXPECT_TRUE(c.x() == 10 || c.y() == 20) << i;
    }
    EXPECT_EQ(sortFunctionDistanceCenterRectFromPoint(squares[1], squares[3], p), 0);
    EXPECT_EQ(sortFunctionDistanceCenterRectFromPoint(squares[1], squares[0], p), -1);
    EXPECT_EQ(sortFunctionDistanceCenterRectFromPoint(squares[0], squares[1], p), 1);

    // From a line: the line y = x through the centre of square 0 and 7.
    const FTLine line(FTMakePoint(0, 0), FTMakePoint(1, 1));
    // The distances to the line y = x decide: (5, 5) lies on it, (5, 6) and (6, 5) are about 0.71
    // away on opposite sides, and (0, 9) about 6.36.
    const QRectF onLine = makeRectByCenterAndSize(QPointF(5, 5), QSizeF(2, 2));
    const QRectF near = makeRectByCenterAndSize(QPointF(5, 6), QSizeF(2, 2));
    const QRectF nearOtherSide = makeRectByCenterAndSize(QPointF(6, 5), QSizeF(2, 2));
    const QRectF far = makeRectByCenterAndSize(QPointF(0, 9), QSizeF(2, 2));
    EXPECT_EQ(sortFunctionDistanceCenterRectFromLine(onLine, near, &line), -1);
    EXPECT_EQ(sortFunctionDistanceCenterRectFromLine(far, near, &line), 1);
    EXPECT_EQ(sortFunctionDistanceCenterRectFromLine(near, QRectF(near), &line), 0);
    EXPECT_NE(sortFunctionDistanceCenterRectFromLine(nearOtherSide, far, &line), 0);
    // Without a line there is no distance to compare, so the two rectangles tie instead of the
    // null pointer being followed.
    EXPECT_EQ(sortFunctionDistanceCenterRectFromLine(onLine, far, nullptr), 0);
}

// Lists of design objects ------------------------------------------------------------------------

TEST(HelpersTest, RespondingComponents)
{
    FakeComponentHelpers a, b, c, d;
    FakeComponentHelpers inner;
    // The nesting is two levels deep, so opening only the outer group would return the inner one
    // instead of c and d.
    inner.members = {&c, &d};
    FakeComponentHelpers group;
    group.members = {&b, &inner};

    using List = std::vector<FakeComponentHelpers *>;
    struct Case {
        const char *what;
        List list;
        int situation;
        List result;
    };
    // Opened groups are replaced by their members at the same place in the list, depth first, and
    // do not appear themselves. In situation 0 the group stays a single entry.
    const Case cases[] = {
        {"empty", {}, 1, {}},
        {"groups opened, recursively", {&a, &group}, 1, {&a, &b, &c, &d}},
        {"groups as they are", {&a, &group}, 0, {&a, &group}},
        {"null entries skipped", {nullptr, &a, nullptr}, 1, {&a}},
    };
    for (const Case &cs : cases) {
        EXPECT_EQ(GetRespondingComponentsFromComponents(cs.list, cs.situation), cs.result)
            << cs.what;
    }
}

TEST(HelpersTest, BoundsOfComponents)
{
    // The arguments are edges in the order left, top, right, bottom, matching the outputs of
    // GetDrawRect.
    const auto box = [](double l, double t, double r, double b) {
        FakeComponentHelpers c;
        c.left = l;
        c.top = t;
        c.right = r;
        c.bottom = b;
        return c;
    };
    FakeComponentHelpers a = box(10, 20, 30, 40);
    FakeComponentHelpers b = box(-5, 25, 15, 60);
    double minX = 0, minY = 0, maxX = 0, maxY = 0;

    GetBoundForComponents(&minX, &minY, &maxX, &maxY, std::vector<FakeComponentHelpers *>{}, true);
    // With no objects the starting values come back unchanged. The minimum is then larger than the
    // maximum, which is how a caller can tell an empty result from a real box.
    EXPECT_EQ(minX, 1000000.0);
    EXPECT_EQ(minY, 1000000.0);
    EXPECT_EQ(maxX, -1000000.0);
    EXPECT_EQ(maxY, -1000000.0);

    GetBoundForComponents(&minX, &minY, &maxX, &maxY, std::vector<FakeComponentHelpers *>{&a, nullptr, &b},
                          true);
    // Each edge is taken on its own: the left is the smaller of 10 and -5, the top the smaller of
    // 20 and 25, the right the larger of 30 and 15, the bottom the larger of 40 and 60. The null
    // entry between the objects is passed over.
    EXPECT_EQ(minX, -5);
    EXPECT_EQ(minY, 20);
    EXPECT_EQ(maxX, 30);
    EXPECT_EQ(maxY, 60);
    EXPECT_FALSE(a.lastFlag) << "the objects are asked with the flag inverted";
    EXPECT_FALSE(a.lastIgnoreRotation) << "the turned bounding box";

    GetBoundForComponents(&minX, &minY, &maxX, &maxY, std::vector<FakeComponentHelpers *>{&a}, false);
    EXPECT_TRUE(a.lastFlag);

    // A null output: nothing is computed or written.
    a.drawRectCalls = 0;
    // The 7 is a marker: the object's left edge is 10, so any write would be noticed. The call
    // counter was reset for the same reason.
    minX = 7;
    GetBoundForComponents(&minX, &minY, &maxX, static_cast<double *>(nullptr),
                          std::vector<FakeComponentHelpers *>{&a}, true);
    EXPECT_EQ(minX, 7);
    EXPECT_EQ(a.drawRectCalls, 0);
}

// Numbers and strings
// ------------------------------------------------------------------------------

TEST(HelpersTest, LeadingIntegersAndFloats)
{
    struct IntCase {
        QString text;
        int value;
    };
    // Leading blanks and one sign are accepted, then digits up to the first other character, so
    // "12.9" gives 12. A sign apart from its digits reads as 0, as does text without a number.
    // Values beyond the int range stop at its ends instead of wrapping round.
    const IntCase ints[] = {
        {"42abc", 42},
        {"  -7", -7},
        {"+5", 5},
        {"abc", 0},
        {"", 0},
        {"12.9", 12},
        {"99999999999", INT_MAX},
        {"-99999999999", INT_MIN},
        {"\u0663", 0}, // an Arabic-Indic digit is no digit here
        {"- 3", 0},
    };
    for (const IntCase &c : ints) {
        EXPECT_EQ(GetIntFromCFString(c.text), c.value) << c.text.toStdString();
    }
    // Only the first 255 characters are read.
    EXPECT_EQ(GetIntFromCFString(QString(254, u' ') + QStringLiteral("12")), 1);

    struct FloatCase {
        QString text;
        float value;
    };
    // Only plain decimal notation counts: "inf" and "nan" give 0, and "0x10" stops after its first
    // 0. An exponent without digits is ignored, so "1e" is 1, and a comma ends the number. Too
    // small a value becomes 0, while too large a one becomes infinity, unlike the integers.
    const FloatCase floats[] = {
        {"3.25cm", 3.25f}, {" -0.5", -0.5f}, {"1e3", 1000.0f}, {".5", 0.5f},     {"5.", 5.0f},
        {"1e", 1.0f},      {"abc", 0.0f},    {"", 0.0f},       {"inf", 0.0f},    {"nan", 0.0f},
        {"0x10", 0.0f},    {"1,5", 1.0f},    {"-", 0.0f},      {"1e-400", 0.0f},
    };
    for (const FloatCase &c : floats) {
        EXPECT_EQ(GetFloatFromCFString(c.text), c.value) << c.text.toStdString();
    }
    EXPECT_TRUE(std::isinf(GetFloatFromCFString(QStringLiteral("1e400"))));
}

TEST(HelpersTest, LengthsWithUnits)
{
    struct Case {
        QString text;
        float points;
        cardUnits unit;
    };
    // A bare number is in millimetres and is multiplied by 72 / 25.4, so 25.4 gives 72 points;
    // inches are multiplied by 72. The letter is looked for anywhere in the text, apart from the
    // number: "mini 3" reports inches although its number reads as 0. A minus sign inside the text
    // ends the number, so "1-2" is 1 mm.
    const Case cases[] = {
        {"1in", 72.0f, cardUnitsInches},
        {"8.5 in", 612.0f, cardUnitsInches},
        {"1.5 inches", 108.0f, cardUnitsInches},
        {"25.4", 72.0f, cardUnitsMillimeters},
        {"210", 595.2756f, cardUnitsMillimeters},
        {"1 IN", 2.8346457f, cardUnitsMillimeters}, // only a small i means inches
        {"5 mm", 14.173229f, cardUnitsMillimeters},
        {"-3", -8.503937f, cardUnitsMillimeters},
        {"1-2", 2.8346457f, cardUnitsMillimeters},
        {" 5", 0.0f, cardUnitsMillimeters}, // a leading blank ends the number at once
        {"abc", 0.0f, cardUnitsMillimeters},
        {"mini 3", 0.0f, cardUnitsInches},
        {"", 0.0f, cardUnitsMillimeters},
    };
    for (const Case &c : cases) {
        // The unit starts as one that no row expects, so a call that failed to set it would be
        // noticed.
        cardUnits unit = cardUnitsPoints;
        const float points = GetFloatFromCFStringWithUnits(c.text, &unit);
        // The tolerance grows with the value, to about the precision of a float. Where 0 is
        // expected it is 0 too, so those rows must match exactly.
        EXPECT_NEAR(points, c.points, std::fabs(c.points) * 2e-7) << c.text.toStdString();
        EXPECT_EQ(unit, c.unit) << c.text.toStdString();
    }
    // The unit output can be left out when only the length is wanted.
    EXPECT_EQ(GetFloatFromCFStringWithUnits(QStringLiteral("2in")), 144.0f);

    // GNU units judges the millimetre factor.
    if (!lwtest::hasProgram(QStringLiteral("units"))) {
        GTEST_SKIP() << "units not installed";
    }
    const auto r =
        lwtest::run(QStringLiteral("units"),
                    {QStringLiteral("-t"), QStringLiteral("210 mm"), QStringLiteral("point")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Near 595 neighbouring floats are about 0.00006 apart, so 1e-4 leaves room for the float
    // result beside the double read from the program.
    EXPECT_NEAR(GetFloatFromCFStringWithUnits(QStringLiteral("210")), r.out.trimmed().toDouble(),
                1e-4);
}

TEST(HelpersTest, StringConversions)
{
    // A null string goes in and an empty but not null one comes out, so callers may rely on
    // getting a real string.
    EXPECT_FALSE(CreateNSStringFromCFString(QString()).isNull());
    EXPECT_EQ(CreateNSStringFromCFString(QStringLiteral("ab")), QStringLiteral("ab"));

    // Only the line feed is replaced, by one blank each. The carriage return of a "\r\n" pair
    // stays in the text.
    EXPECT_EQ(stringByRemovingNewLineCharacters(QStringLiteral("a\nb\r\nc\n")),
              QStringLiteral("a b\r c "));
    EXPECT_TRUE(stringByRemovingNewLineCharacters(QString()).isNull());
    EXPECT_FALSE(stringByRemovingNewLineCharacters(QStringLiteral("")).isNull());

    struct Case {
        QString text;
        int lines;
    };
    // A separator at the very end does not open another paragraph, so "a\nb\n" has 2, and even
    // empty text counts as 1. "\r\n" is one separator, but "\n\r" is two: "a\n\r" holds "a" and an
    // empty paragraph.
    const Case cases[] = {
        {QString(), 1},  {"", 1},       {"a", 1},    {"a\nb", 2},     {"a\nb\n", 2},
        {"a\n\nb", 3},   {"a\r\nb", 2}, {"a\rb", 2}, {"a\u2029b", 2}, {"a\u2028b", 2},
        {"a\u0085b", 2}, {"\n", 1},     {"\n\n", 2}, {"a\r\n", 1},    {"a\n\r", 2},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(NumberOfParagraphsInString(c.text), c.lines) << c.text.toStdString();
    }
}

TEST(HelpersTest, PrefixLists)
{
    struct Case {
        int category;
        qsizetype count;
        QString first;
    };
    const Case cases[] = {
        {5, 2, "Address:"}, {7, 12, "Tel:"},    {8, 5, "Fax:"},
        {9, 4, "Mobile:"},  {10, 6, "E-mail:"}, {11, 7, "Web:"},
    };
    for (const Case &c : cases) {
        const QStringList list = prefixListByCategory(c.category);
        // This has to stop the test on a mismatch, because first() must not be called on an empty
        // list.
        ASSERT_EQ(list.size(), c.count) << c.category;
        EXPECT_EQ(list.first(), c.first) << c.category;
    }
    EXPECT_TRUE(prefixListByCategory(7).contains(QStringLiteral("☎")));
    // The gap at 6, between two categories that do have lists, is checked along with numbers
    // outside the range.
    for (int other : {-1, 0, 6, 12, 104}) {
        EXPECT_TRUE(prefixListByCategory(other).isEmpty()) << other;
    }
}

TEST(HelpersTest, TextAlignment)
{
    struct Case {
        int model;
        Qt::Alignment qt;
        int back;
    };
    // Left and right carry AlignAbsolute so that Qt does not mirror them in right-to-left layouts.
    // Natural alignment does not survive the way back: AlignLeading is the same flag as AlignLeft
    // in Qt, so 3 returns as 0, and so do unknown numbers.
    const Case cases[] = {
        {0, Qt::AlignLeft | Qt::AlignAbsolute, 0},
        {1, Qt::AlignHCenter, 1},
        {2, Qt::AlignRight | Qt::AlignAbsolute, 2},
        {4, Qt::AlignJustify, 4},
        {3, Qt::AlignLeading, 0}, // natural
        {-1, Qt::AlignLeading, 0},
        {255, Qt::AlignLeading, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(getNSTextAlignment(c.model), c.qt) << c.model;
        EXPECT_EQ(getTextAlignment(getNSTextAlignment(c.model)), c.back) << c.model;
    }
    // The way back looks only at the horizontal part: AlignAbsolute is not required, vertical
    // flags are ignored, and no horizontal flag at all means left.
    EXPECT_EQ(getTextAlignment(Qt::AlignRight), 2);
    EXPECT_EQ(getTextAlignment(Qt::AlignHCenter | Qt::AlignVCenter), 1);
    EXPECT_EQ(getTextAlignment(Qt::AlignCenter), 1);
    EXPECT_EQ(getTextAlignment(Qt::AlignTop), 0);
    EXPECT_EQ(getTextAlignment(Qt::Alignment()), 0);
}

// Model facts
// --------------------------------------------------------------------------------------

TEST(HelpersTest, ShapeTypeByFileName)
{
    struct Case {
        QString path;
        int type;
    };
    // The folder and the last extension are removed and the rest is looked up as a whole name.
    // "Circle.pdf.bak" leaves "Circle.pdf", which is no shape name. Anything not found falls back
    // to 1, the same number as the rectangle, so a caller cannot tell the two apart.
    const Case cases[] = {
        {"/res/Shapes/Circle Sector.pdf", 45},
        {"Circle Sector.eps", 45},
        {"Circle Sector", 45},
        {"/res/Shapes/5-Point Star.pdf", 30},
        {"/res/Shapes/Two-way Arrow.pdf/", 26},
        {"Rectangular Triangle Left.pdf", 8},
        {"Right Diagonal Line.pdf", 39},
        {"Rounded Rectangle.pdf", 22},
        {"Rectangle.pdf", 1},
        {"circle.pdf", 1}, // names match exactly
        {"Circle.pdf.bak", 1},
        {"Unknown.pdf", 1},
        {"", 1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(componentTypeByFileName(c.path), c.type) << c.path.toStdString();
    }
}

TEST(HelpersTest, DesignElementRotationAndArchiveVersions)
{
    struct Case {
        double width;
        double height;
        int type;
        bool rotate;
    };
    // The type decides which proportions call for a turn: 7, 18, 20, 21 and 40 turn at 100 x 200,
    // while 23 and 24 turn at 200 x 100. A square of type 7 is not turned, so the comparison is
    // strict. Types 0 and 1 stay as they are here.
    const Case cases[] = {
        {100, 200, 7, true},  {200, 100, 7, false},  {100, 100, 7, false}, {100, 200, 18, true},
        {100, 200, 20, true}, {100, 200, 21, true},  {100, 200, 40, true}, {200, 100, 23, true},
        {200, 100, 24, true}, {100, 200, 23, false}, {100, 200, 1, false}, {200, 100, 0, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(designElementPathNeedRotation(c.width, c.height, c.type), c.rotate) << c.type;
    }
    // The border lies between 358, the last old version, and 359.
    EXPECT_TRUE(oldVersionCounterFileFilde(358));
    EXPECT_TRUE(oldVersionCounterFileFilde(0));
    EXPECT_FALSE(oldVersionCounterFileFilde(359));
    EXPECT_FALSE(oldVersionCounterFileFilde(500));
}

// Files
// ------------------------------------------------------------------------------------------------

TEST(HelpersTest, FileExtensionOrder)
{
    struct Case {
        QString a;
        QString b;
        int order;
    };
    // Extensions are ranked in groups, not by the alphabet, and case is ignored: hpi comes before
    // jpg and jpg before pdf, while png and tif share a rank and answer 0.
    const Case cases[] = {
        {"jpg", "pdf", -1}, {"pdf", "jpg", 1}, {"PDF", "pdf", 0},  {"tif", "jpg", 1},
        {"hpi", "jpg", -1}, {"png", "tif", 0}, {"JPG", "pdf", -1}, {"", "hpi", 1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(compareFileExtensions(c.a, c.b), c.order)
            << c.a.toStdString() << c.b.toStdString();
    }

    // A consistent order: antisymmetric and transitive over every triple.
    const QStringList exts = {"pdf", "PDF", "jpg", "hpi", "tif", "png", "", "Jpg"};
    // Sorting with an order that contradicts itself is undefined in C++, so all 512 triples are
    // tried. Swapping the arguments must flip the sign, which also forces 0 when an extension
    // meets itself.
    for (const QString &a : exts) {
        for (const QString &b : exts) {
            EXPECT_EQ(compareFileExtensions(a, b), -compareFileExtensions(b, a));
            for (const QString &c : exts) {
                if (compareFileExtensions(a, b) <= 0 && compareFileExtensions(b, c) <= 0) {
                    EXPECT_LE(compareFileExtensions(a, c), 0)
                        << a.toStdString() << " " << b.toStdString() << " " << c.toStdString();
                }
            }
        }
    }
}

TEST(HelpersTest, FileDescriptorAndGroupOrder)
{
    const auto item = [](const char *name, const char *hint) {
        return QVariantMap{{QStringLiteral("name"), QString::fromUtf8(name)},
                           {QStringLiteral("hint"), QString::fromUtf8(hint)}};
    };
    struct Case {
        QVariantMap a;
        QVariantMap b;
        int order;
    };
    // The hint decides only when the extensions tie, and its case is ignored. "Bee" against "ant"
    // shows this: by character codes the capital B would come first, but the expected answer is 1.
    const Case cases[] = {
        {item("dog.jpg", "z"), item("cat.pdf", "a"), -1}, // the extension first
        {item("dog.pdf", "Bee"), item("cat.PDF", "ant"), 1},
        {item("x.tif", "same"), item("y.png", "SAME"), 0},
        {item("folder/a.hpi", "b"), item("a.jpg", "a"), -1},
        {item("noext", "a"), item("other", "b"), -1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(compareFileDescriptors(c.a, c.b), c.order)
            << c.a.value(QStringLiteral("name")).toString().toStdString();
    }
    EXPECT_EQ(compareABGroups(QStringLiteral("family"), QStringLiteral("Friends")), -1);
    EXPECT_EQ(compareABGroups(QStringLiteral("Work"), QStringLiteral("work")), 0);
    EXPECT_EQ(compareABGroups(QStringLiteral("Work"), QStringLiteral("Clients")), 1);
}

TEST(HelpersTest, ResolveSymLink)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The temporary folder may itself lie behind a symbolic link. The expected paths are built
    // from its resolved form, or they would differ from the answers for a reason that has nothing
    // to do with the test.
    const QString real = QDir(dir.path()).canonicalPath();
    QFile file(real + QStringLiteral("/target.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // The folder has to exist, because "sub/.." can only be resolved through a real one.
    ASSERT_TRUE(QDir(real).mkdir(QStringLiteral("sub")));
    ASSERT_TRUE(QFile::link(real + QStringLiteral("/target.txt"), real + QStringLiteral("/link")));

    EXPECT_EQ(resolveSymLink(real + QStringLiteral("/link")), real + QStringLiteral("/target.txt"));
    EXPECT_EQ(resolveSymLink(real + QStringLiteral("/sub/../target.txt")),
              real + QStringLiteral("/target.txt"));
    // Even the ".." is left in place: a path that cannot be resolved is not tidied up either.
    const QString missing = real + QStringLiteral("/missing/../x");
    EXPECT_EQ(resolveSymLink(missing), missing) << "unresolvable paths come back unchanged";
    EXPECT_EQ(resolveSymLink(QString()), QString());
}

// Images
// -------------------------------------------------------------------------------------------

TEST(HelpersTest, ImageFromClipboardData)
{
    // The two images differ in size, so the size of the result tells which of the offered data was
    // decoded.
    QImage red(4, 3, QImage::Format_ARGB32);
    red.fill(Qt::red);
    QImage blue(5, 5, QImage::Format_ARGB32);
    blue.fill(Qt::blue);
    const auto encoded = [](const QImage &image, const char *format) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, format);
        return bytes;
    };

    // No clipboard data and clipboard data without an image both give a null image, which callers
    // have to check for.
    EXPECT_TRUE(createImageWithPasteboard(nullptr).isNull());
    QMimeData empty;
    EXPECT_TRUE(createImageWithPasteboard(&empty).isNull());

    // TIFF first, whatever else is offered.
    if (QImageWriter::supportedImageFormats().contains("tiff")) {
        QMimeData both;
        both.setData(QStringLiteral("image/tiff"), encoded(red, "TIFF"));
        both.setData(QStringLiteral("image/png"), encoded(blue, "PNG"));
        EXPECT_EQ(createImageWithPasteboard(&both).size(), QSize(4, 3));
    }

    QMimeData png;
    png.setData(QStringLiteral("image/png"), encoded(blue, "PNG"));
    EXPECT_EQ(createImageWithPasteboard(&png).size(), QSize(5, 5));

    // Unreadable TIFF data: Qt's own reading of the data is the last resort.
    QMimeData broken;
    broken.setData(QStringLiteral("image/tiff"), QByteArray("not an image"));
    EXPECT_TRUE(createImageWithPasteboard(&broken).isNull());
    // The broken TIFF bytes stay in place and the image is added beside them. The red size in the
    // answer shows that failing to decode does not end the search.
    broken.setImageData(red);
    EXPECT_EQ(createImageWithPasteboard(&broken).size(), QSize(4, 3));
}

TEST(HelpersTest, LineStyleImages)
{
    struct Case {
        int style;
        std::vector<int> darkStarts; // first pixels of the first dashes
    };
    // The starts show the length of one dash and gap together: 3 pixels for style 23 and 6 for
    // style 1. A solid line has a single start at 0, and the unknown style 99 gives the same.
    const Case cases[] = {
        {0, {0}},
        {23, {0, 3, 6}},
        {1, {0, 6, 12}},
        {99, {0}},
    };
    for (const Case &c : cases) {
        const QImage image = getImageWithLineStyle(c.style);
        ASSERT_EQ(image.size(), QSize(96, 16));
        // The line may touch row 7 only; every other pixel has to be fully transparent. The check
        // stops at the first bad pixel instead of reporting hundreds.
        for (int y = 0; y < 16; ++y) {
            if (y == 7) {
                continue;
            }
            for (int x = 0; x < 96; ++x) {
                ASSERT_EQ(qAlpha(image.pixel(x, y)), 0) << c.style << " " << x << "," << y;
            }
        }
        std::vector<int> starts;
        for (int x = 0; x < 96 && starts.size() < 3; ++x) {
            // A dash starts at a nearly opaque black pixel whose left neighbour is not opaque;
            // column 0 has no neighbour and can start one by itself. Alpha has to exceed 200, so
            // faint edge pixels count as gap. Three starts are enough, hence the early end of the
            // loop.
            const bool dark = qAlpha(image.pixel(x, 7)) > 200 && qRed(image.pixel(x, 7)) == 0;
            const bool before = x > 0 && qAlpha(image.pixel(x - 1, 7)) > 200;
            if (dark && !before) {
                starts.push_back(x);
            }
        }
        EXPECT_EQ(starts, c.darkStarts) << c.style;
    }
}

// Rotation cursor --------------------------------------------------------------------------------

TEST(HelpersTest, RotationCursorAroundTheCircle)
{
    // The index is the sector, counted in steps of 45 degrees from angle 0. The numbers wrap
    // within the table: sector 5 is 264 and sector 6, at 270 degrees, is 257.
    const int mass[8] = {259, 260, 261, 262, 263, 264, 257, 258};
    // Every multiple of 22.5 degrees, computed several ways and over several turns: the sector
    // centres, and the borders, which belong to the sector of the larger angle.
    for (int k = -32; k <= 32; ++k) {
        // Odd k are borders, and k + 1 is then even, so the halving is exact and picks the upper
        // sector: k = 1 gives sector 1. The double remainder brings negative values into 0 to 7: k
        // = -3 gives -1, then 7, which is cursor 258.
        const int sector = (((k + 1) / 2) % 8 + 8) % 8;
        const int expected = (k % 2 == 0) ? mass[((k / 2) % 8 + 8) % 8] : mass[sector];
        // The three formulas can differ in the last bits for the same angle. A border must not
        // fall to either side depending on how the caller computed it.
        for (double angle : {k * kPiHelpers / 8, k * 22.5 * kPiHelpers / 180, (k * 22.5) / 180 * kPiHelpers}) {
            int cursor = 0;
            EXPECT_NO_THROW(cursor = lookRotateCursorByAngle(angle)) << k;
            EXPECT_EQ(cursor, expected) << "k = " << k << ", angle " << angle;
        }
    }
    // Just inside each border.
    for (int i = 0; i < 8; ++i) {
        // The function may forgive rounding errors at a border, but less than 1e-9: just below is
        // still sector i, just above the next one. After sector 7 the count returns to 0.
        const double border = (2 * i + 1) * kPiHelpers / 8;
        EXPECT_EQ(lookRotateCursorByAngle(border - 1e-9), mass[i]) << i;
        EXPECT_EQ(lookRotateCursorByAngle(border + 1e-9), mass[(i + 1) % 8]) << i;
    }
    // The documented directions.
    EXPECT_EQ(lookRotateCursorByAngle(0), 259);
    EXPECT_EQ(lookRotateCursorByAngle(kPiHelpers / 2), 261);
    EXPECT_EQ(lookRotateCursorByAngle(7 * kPiHelpers / 4), 258);
    EXPECT_EQ(lookRotateCursorByAngle(-kPiHelpers / 4), 258);
    EXPECT_EQ(lookRotateCursorByAngle(-0.0), 259);
    // No direction at all.
    EXPECT_EQ(lookRotateCursorByAngle(std::nan("")), 259);
    EXPECT_EQ(lookRotateCursorByAngle(std::numeric_limits<double>::infinity()), 259);
    // A fine sweep never ends the program and always lands in a sector.
    for (int i = -3600; i <= 3600; ++i) {
        int cursor = 0;
        EXPECT_NO_THROW(cursor = lookRotateCursorByAngle(i * kPiHelpers / 1800));
        EXPECT_GE(cursor, 257);
        EXPECT_LE(cursor, 264);
    }
}


TEST(HelpersTest, HyperlinkFromStringLooksLikeALinkAndCarriesTheUrl)
{
    struct Case {
        const char *what;
        QUrl url;
        QVariant link;
    };
    // The link is stored as text in encoded form, so the blank in the address becomes %20. An
    // empty or an invalid URL, here one with an unclosed bracket, leaves the link out while the
    // text keeps its colour and underline.
    const Case cases[] = {
        {"web address", QUrl(QStringLiteral("https://example.org/a b?q=1")),
         QStringLiteral("https://example.org/a%20b?q=1")},
        {"mail address", QUrl(QStringLiteral("mailto:ann@example.org")),
         QStringLiteral("mailto:ann@example.org")},
        {"empty URL", QUrl(), QVariant()},
        {"invalid URL", QUrl(QStringLiteral("http://[::1")), QVariant()},
    };
    for (const Case &c : cases) {
        const AttributedString link = hyperlinkFromString(QStringLiteral("Our site"), c.url);
        EXPECT_EQ(link.text(), QStringLiteral("Our site")) << c.what;
        // A single run means that the attributes at position 0 hold for the whole text. The test
        // stops here otherwise, as the checks below would say nothing about the rest.
        ASSERT_EQ(link.runs().size(), 1) << c.what << ": one run over the whole text";
        const AttributedString::Attributes a = link.attributesAt(0);
        EXPECT_EQ(a.value(TextAttribute::ForegroundColor).value<QColor>(), QColor(0, 0, 255))
            << c.what;
        EXPECT_EQ(a.value(TextAttribute::Underline).toInt(), 1) << c.what;
        // Where no link is expected, reading the absent attribute yields an invalid variant, which
        // equals the one in the table.
        EXPECT_EQ(a.value(TextAttribute::Link), c.link) << c.what;
    }
    // Attributes need characters to sit on, so empty text stays empty even with a valid URL.
    EXPECT_TRUE(hyperlinkFromString(QString(), QUrl(QStringLiteral("https://x.org"))).isEmpty());
}
