// The text element: a frame that follows its text (keeping the side its alignment names, also
// turned), side-handle drags and the kept width, capitalisation, the grey label, drawing and
// its shadow cache, the record, and the default text style it starts from.
#include "CDDArchive.h"
#include "CDDDrawer.h"
#include "CDDText.h"
#include "CFTDefComponentText.h"
#include "CFTText.h"
#include "ComponentTestSupport.h"
#include "TextStorage.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

using lw::AttributedString;
using lw::CDDArchive;
using lw::CDDColor;
using lw::CDDString;
using lw::CFTDefComponentText;
using lw::CFTText;

namespace {

// Two of these units, 0.03125, are allowed wherever a fitted size is compared with font metrics or
// with a summed width.
constexpr double kQt = 1.0 / 32.0; // Qt places glyphs in 1/64 units

QFont dejaVu(double size)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(size);
    return font;
}

// Height of one line as the element should measure it, taken from Qt's own metrics. The metrics
// are bound to a device of known resolution, so the result does not change with the screen the
// tests run on.
double lineHeight(double size)
{
    QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
    // 2835 dots per metre times 0.0254 is about 72 dots per inch, so one point is one pixel and
    // the metrics come out in points, the unit the frame sizes are compared in.
    device.setDotsPerMeterX(2835);
    device.setDotsPerMeterY(2835);
    const QFontMetricsF m(dejaVu(size), &device);
    return m.ascent() + m.descent() + m.leading();
}

using Style = lwtest::TextStyle;

// Centre of the frame. Origin and size describe the frame as if it were not turned, and the centre
// is the one point that a turn leaves in place, so turned cases are measured from it.
QPointF centreOf(const CFTText &t)
{
    return {t.GetOriginX() + t.GetSizeX() / 2.0, t.GetOriginY() + t.GetSizeY() / 2.0};
}

} // namespace

TEST(TextElementTest, ANewElementFitsItsEmptyLabel)
{
    Style s;
    CFTText text(100.0, 50.0, &s.style, false);
    EXPECT_TRUE(text.isEmpty());
    EXPECT_EQ(text.getClassID(), 3);
    EXPECT_EQ(text.GetMenuAllowMask(), 8);
    // Fitting is lazy. The refit is still pending here and is done when the geometry is read
    // below, so this check has to stand before the first GetSizeX, and its counterpart after it.
    EXPECT_TRUE(text.needsRefit());
    EXPECT_DOUBLE_EQ(text.GetSizeX(), 4.0) << "an empty label measures 3 + 1";
    EXPECT_NEAR(text.GetSizeY(), lineHeight(12.0), kQt);
    EXPECT_DOUBLE_EQ(text.GetOriginX(), 100.0);
    EXPECT_FALSE(text.needsRefit());
    EXPECT_TRUE(text.getLabel()->getTextColor()->sameAs(CFTText::labelColor()));
    EXPECT_EQ(text.GetFont(nullptr), dejaVu(12.0)) << "the style's font";
    EXPECT_EQ(text.lineNumber(), -1);

    text.SetString(CDDString(QStringLiteral("Hello")));
    // The empty label left the frame 4 wide, so a width above 20 shows that setting the string
    // asked for a new fit.
    const double width = text.GetSizeX();
    EXPECT_GT(width, 20.0);
    EXPECT_EQ(text.GetText()->getString().getData(), QStringLiteral("Hello"));
    EXPECT_EQ(text.GetFont(nullptr), dejaVu(12.0));
    // isTextEqual compares a storage with the element's own text. The label never received
    // "Hello", so its storage must not match.
    EXPECT_TRUE(text.isTextEqual(text.GetText()->textStorage()));
    EXPECT_FALSE(text.isTextEqual(text.getLabel()->textStorage()));
}

TEST(TextElementTest, TheAlignmentKeepsItsSideWhileTheTextGrows)
{
    struct Case {
        // Holds two things: the horizontal side, taken out with the mask 7 below, and an optional
        // anchor flag for the vertical side. With neither anchor flag the top edge is the one that
        // stays.
        int alignment;
        double angle;
    };
    const QList<Case> cases = {
        {lw::textAlignmentLeft, 0.0},
        {lw::textAlignmentRight, 0.0},
        {lw::textAlignmentCenter, 0.0},
        {lw::textAlignmentLeft | CFTText::kAnchorBottom, 0.0},
        {lw::textAlignmentLeft | CFTText::kAnchorMiddle, 0.0},
        {lw::textAlignmentRight, M_PI / 2.0},
        {lw::textAlignmentLeft | CFTText::kAnchorBottom, M_PI / 2.0},
    };
    for (const Case &k : cases) {
        Style s;
        CFTText text(100.0, 100.0, &s.style, false);
        text.SetAlignment(static_cast<lw::textAlignment>(k.alignment));
        text.SetString(CDDString(QStringLiteral("ab")));
        text.SetAngle(k.angle);
        // These reads come after the turn and fit the frame to "ab", so the growth that follows
        // starts from a settled, already turned frame. Reading them earlier would record a
        // different starting position for the turned cases.
        const double x0 = text.GetOriginX();
        const double y0 = text.GetOriginY();
        const double w0 = text.GetSizeX();
        const double h0 = text.GetSizeY();
        // Longer and on two lines, so the frame grows in both directions and one change tests the
        // horizontal and the vertical anchor together.
        text.SetString(CDDString(QStringLiteral("a much longer text\nin two lines")));
        const double w = text.GetSizeX();
        const double h = text.GetSizeY();
        // If the frame did not grow, every edge would stay where it was and the checks below would
        // pass without testing the anchor. Hence these two stop the test rather than just report.
        ASSERT_GT(w, w0 + 50.0);
        ASSERT_NEAR(h, 2.0 * h0, 0.1);
        if (k.angle == 0.0) {
            const double left = text.GetOriginX();
            const double top = text.GetOriginY();
            const int horizontal = k.alignment & 7;
            if (horizontal == lw::textAlignmentRight) {
                // For example, a frame at x 100 that grows from 20 to 100 wide must move its
                // origin to 20, because 100 + 20 and 20 + 100 both put the right edge at 120.
                EXPECT_NEAR(left + w, x0 + w0, 1e-4) << "the right edge stays";
            } else if (horizontal == lw::textAlignmentCenter) {
                EXPECT_NEAR(left + w / 2, x0 + w0 / 2, 1e-4) << "the centre stays";
            } else {
                EXPECT_NEAR(left, x0, 1e-4) << "the left edge stays";
            }
            if (k.alignment & CFTText::kAnchorBottom) {
                EXPECT_NEAR(top + h, y0 + h0, 1e-4) << "the bottom stays";
            } else if (k.alignment & CFTText::kAnchorMiddle) {
                EXPECT_NEAR(top + h / 2, y0 + h0 / 2, 1e-4) << "the middle stays";
            } else {
                EXPECT_NEAR(top, y0, 1e-4) << "the top stays";
            }
        } else {
            // Turned a quarter: the element's right edge is its bottom on the page, its bottom
            // edge is its left on the page.
            const QPointF c = centreOf(text);
            // A quarter turn takes the direction (1, 0) to (0, 1) and (0, -1) to (1, 0). Half the
            // width therefore runs down the page from the centre and half the height runs across
            // it, which is why w goes with y and h with x below.
            const QPointF c0(x0 + w0 / 2, y0 + h0 / 2);
            if ((k.alignment & 7) == lw::textAlignmentRight) {
                EXPECT_NEAR(c.y() + w / 2, c0.y() + w0 / 2, 1e-3) << "right edge (page bottom)";
                EXPECT_NEAR(c.x() + h / 2, c0.x() + h0 / 2, 1e-3) << "top edge (page right)";
            } else {
                EXPECT_NEAR(c.y() - w / 2, c0.y() - w0 / 2, 1e-3) << "left edge (page top)";
                EXPECT_NEAR(c.x() - h / 2, c0.x() - h0 / 2, 1e-3) << "bottom edge (page left)";
            }
        }
    }
}

TEST(TextElementTest, ADraggedHandleKeepsTheWidthUntilTheTextOutgrowsIt)
{
    Style s;
    CFTText text(100.0, 100.0, &s.style, false);
    text.SetString(CDDString(QStringLiteral("medium text")));
    const double natural = text.GetSizeX();
    const double right = text.GetOriginX() + natural;

    // Drag the right handle 60 to the right.
    int handle = text.PickMyDot(right, text.GetOriginY() + 2.0, 3.0);
    // The pick was made on the right edge itself. In these tests 14 is the handle of the right
    // side and 6 that of the left, whichever way the element is turned.
    ASSERT_EQ(handle, 14);
    text.StartOperation(3, nullptr, 0, handle);
    text.MoveDot(handle, 60.0, 0.0, nullptr);
    EXPECT_NEAR(text.GetSizeX(), natural + 60.0, 1e-6);
    EXPECT_TRUE(text.keepsWidth());

    // Shorter text keeps the frame; wider text widens it and the width follows again.
    text.SetString(CDDString(QStringLiteral("short")));
    EXPECT_NEAR(text.GetSizeX(), natural + 60.0, 1e-6);
    text.SetString(CDDString(QStringLiteral("a text that is a great deal wider than the frame")));
    // The width is read before keepsWidth is checked, so that the frame has been fitted to the
    // long text by then.
    const double wide = text.GetSizeX();
    EXPECT_GT(wide, natural + 60.0);
    EXPECT_FALSE(text.keepsWidth());
    text.SetString(CDDString(QStringLiteral("short")));
    // "short" is narrower than "medium text". A frame that still kept its width would stay at the
    // wide size here, so falling below the natural width proves that the kept width is gone for
    // good.
    EXPECT_LT(text.GetSizeX(), natural);
}

TEST(TextElementTest, TheDraggedEdgeStopsAtTheText)
{
    Style s;
    CFTText text(100.0, 100.0, &s.style, false);
    text.SetString(CDDString(QStringLiteral("stop here")));
    const double natural = text.GetSizeX();
    int handle = 14;
    text.StartOperation(3, nullptr, 0, handle);
    // Gives the edge 40 of slack, which the moves below use up and overrun.
    text.MoveDot(handle, 40.0, 0.0, nullptr); // wider first
    ASSERT_NEAR(text.GetSizeX(), natural + 40.0, 1e-6);

    // Far to the left: the edge stops at the text's width.
    EXPECT_NEAR(text.TextMoveDotX(14, -100.0), -40.0, 1e-6);
    // TextMoveDotX returns the distance the edge really went, not the one asked for. Of the -100
    // only -40 were possible, and the other 60 are remembered as the pointer's lead over the edge.
    EXPECT_NEAR(text.GetSizeX(), natural, 1e-6);
    // Back by 30: the pointer is still 30 left of the limit; nothing moves.
    EXPECT_NEAR(text.CorrectVectorX(30.0), 0.0, 1e-9);
    // CorrectVectorX only tells how far a move would go and must not use up the remembered 60.
    // This move then lowers it to 30. Had the question counted too, nothing would be left and the
    // next 50 would move the edge by 50 instead of 20.
    EXPECT_NEAR(text.TextMoveDotX(14, 30.0), 0.0, 1e-9);
    // Another 50: the edge follows for the 20 past the limit.
    EXPECT_NEAR(text.TextMoveDotX(14, 50.0), 20.0, 1e-6);
    EXPECT_NEAR(text.GetSizeX(), natural + 20.0, 1e-6);

    // The left handle: its edge stops at the text's width from the right edge.
    const double rightEdge = text.GetOriginX() + text.GetSizeX();
    text.StartOperation(3, nullptr, 0, 6);
    // The frame is now natural + 20 wide, so of the 500 asked for the left edge can travel only
    // 20. The origin moves right by what the width loses, which keeps their sum, the right edge,
    // in place.
    EXPECT_NEAR(text.TextMoveDotX(6, 500.0), 20.0, 1e-6);
    EXPECT_NEAR(text.GetOriginX() + text.GetSizeX(), rightEdge, 1e-6);
}

TEST(TextElementTest, HitsAndCursorStripsFollowTheTurn)
{
    Style s;
    CFTText text(100.0, 100.0, 80.0, 20.0, &s.style, false);
    text.SetString(CDDString(QStringLiteral("hit")));
    text.StartOperation(1, nullptr, 0, 0); // drawn with a tool: keeps its width
    // A width of 80 puts the side edges at x 100 and 180 and the middle at 140, the numbers the
    // picks below count on. The height is left as fitted.
    text.SetSize(80.0, text.GetSizeY());
    const double h = text.GetSizeY();
    bool selected = false;
    lw::actionType action = 0;
    EXPECT_EQ(text.PickMe(140.0, 100.0 + h / 2, selected, 0.0, action, 0), &text);
    EXPECT_EQ(action, 6);
    EXPECT_EQ(text.PickMe(100.0, 100.0 + h / 2, selected, 5.0, action, 0), nullptr)
        << "the edge itself is outside";
    // 101 and 179 lie 1 inside the two edges and so within the reach of 3, while 140 is 40 away
    // from both and gives 0, no handle. The reach counts across the edge only: y 99 is just 1
    // above the top and still misses.
    EXPECT_EQ(text.PickMyDot(101.0, 100.0 + h / 2, 3.0), 6);
    EXPECT_EQ(text.PickMyDot(179.0, 100.0 + h / 2, 3.0), 14);
    EXPECT_EQ(text.PickMyDot(140.0, 100.0 + h / 2, 3.0), 0);
    EXPECT_EQ(text.PickMyDot(100.0, 99.0, 3.0), 0) << "only between top and bottom";

    auto strips = text.getCursorRectsByType(0, 2.0, 0);
    ASSERT_EQ(strips.size(), 2);
    // The strip reaches 2 to either side of the left edge at x 100, so it starts at 98, is 4 wide
    // and runs the full height.
    EXPECT_EQ(strips[0], (lw::SRect{98.0, 100.0, 4.0, h}));
    EXPECT_TRUE(text.getCursorRectsByType(1, 2.0, 0).isEmpty());

    // A quarter turn: the left edge is now at the top on the page.
    text.SetAngle(M_PI / 2.0);
    // Half the width, 40, now runs up and down from the centre, so a point 39 above it is 1 inside
    // the left edge. Each strip is compared by its centre, which holds whichever way its width and
    // height are given.
    const QPointF c = centreOf(text);
    EXPECT_EQ(text.PickMyDot(c.x(), c.y() - 39.0, 3.0), 6);
    EXPECT_EQ(text.PickMyDot(c.x(), c.y() + 39.0, 3.0), 14);
    strips = text.getCursorRectsByType(0, 2.0, 0);
    ASSERT_EQ(strips.size(), 2);
    EXPECT_NEAR(strips[0].y + strips[0].height / 2, c.y() - 40.0, 1e-9);
    EXPECT_NEAR(strips[0].x + strips[0].width / 2, c.x(), 1e-9);
}

TEST(TextElementTest, CapitalisationChangesOnlyTheDrawnCopy)
{
    Style s;
    CFTText text(0.0, 0.0, &s.style, false);
    text.SetString(CDDString(QStringLiteral("straße und mehr")));
    struct Case {
        // 1 shows capitals and 4 a capital at the start of each word. 0, 2 and 9 show the text as
        // typed.
        int capitalization;
        QString shown;
    };
    const QList<Case> cases = {
        {0, QStringLiteral("straße und mehr")},
        // The upper-case form is one longer ("SS"); the extra character is dropped.
        {1, QStringLiteral("STRASSE UND MEH")},
        {2, QStringLiteral("straße und mehr")},
        {4, QStringLiteral("Straße Und Mehr")},
        {9, QStringLiteral("straße und mehr")},
    };
    // The drawn copy keeps the length of the text: "straße und mehr" has 15 characters, its
    // capitals would have 16, and the last one is cut. The text itself is read after every setting
    // to show that only the copy changes.
    for (const Case &k : cases) {
        text.setTextCapitalization(k.capitalization);
        EXPECT_EQ(text.getCapTextRef()->getString().getData(), k.shown) << k.capitalization;
        EXPECT_EQ(text.GetTextData(), QStringLiteral("straße und mehr"));
    }
    text.setTextCapitalization(1);
    // Read while the capitals are in force, since a read fits the frame to the setting of that
    // moment.
    const double upper = text.GetSizeX();
    text.setTextCapitalization(0);
    EXPECT_LT(text.GetSizeX(), upper) << "the copy is what is measured";
    // While editing the text itself is shown.
    text.setTextCapitalization(1);
    // The same object is expected here, not an equal one: the pointers are compared. Once editing
    // ends the converted copy must be a separate object again.
    text.startEditText(nullptr);
    EXPECT_EQ(text.getCapTextRef(), text.GetText());
    text.endEditText();
    EXPECT_NE(text.getCapTextRef(), text.GetText());
}

TEST(TextElementTest, TheDrawnCopyFollowsEditsMadeBehindTheSetters)
{
    Style s;
    CFTText text(0.0, 0.0, &s.style, false);
    text.SetString(CDDString(QStringLiteral("first")));
    text.setTextCapitalization(1);
    text.GetSizeX(); // fitted: the copy is now read without a refit pending
    ASSERT_EQ(text.getCapTextRef()->getString().getData(), QStringLiteral("FIRST"));

    // The text changed in place (as the field editor does), not through the setters.
    lw::TextStorage *storage = text.GetText()->textStorage();
    // No setter runs here, so a copy that was renewed only by the setters would still read
    // "FIRST".
    storage->replaceCharacters({0, storage->length()}, QStringLiteral("second"));
    EXPECT_EQ(text.getCapTextRef()->getString().getData(), QStringLiteral("SECOND"));

    // A change to the copy itself is undone at the next read.
    lw::TextStorage *copy = text.getCapTextRef()->textStorage();
    // This time the source text stays the same. Watching only the source for changes would miss
    // it, so the state of the copy has to be checked as well.
    copy->replaceCharacters({0, copy->length()}, QStringLiteral("stale"));
    EXPECT_EQ(text.getCapTextRef()->getString().getData(), QStringLiteral("SECOND"));

    // Inside an open batch the change is not yet counted; the copy still follows it.
    storage->beginEditing();
    // Read once with the batch open and once after it closes, because the change is counted only
    // at the close and neither moment may show the older "SECOND".
    storage->replaceCharacters({0, storage->length()}, QStringLiteral("third"));
    EXPECT_EQ(text.getCapTextRef()->getString().getData(), QStringLiteral("THIRD"));
    storage->endEditing();
    EXPECT_EQ(text.getCapTextRef()->getString().getData(), QStringLiteral("THIRD"));
}

namespace {

// Draws the element on white, either as on the canvas or as for output. The drawer's flag is the
// reverse of forOutput, and the two have to agree.
QImage draw(CFTText &text, bool forOutput)
{
    QImage image(300, 120, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    lw::CDDDrawer drawer(&painter, !forOutput);
    text.Draw(&drawer, false, false, forOutput);
    // Ended before the image is returned, because the painter still refers to the image until
    // then.
    painter.end();
    return image;
}

// Counts the pixels whose grey value is strictly below the threshold. On the white ground, 250
// finds nearly anything that was painted, and 110 finds only strokes darker than the label's grey.
int darkPixels(const QImage &image, int threshold)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            n += qGray(image.pixel(x, y)) < threshold ? 1 : 0;
        }
    }
    return n;
}

} // namespace

TEST(TextElementTest, AnEmptyElementShowsItsGreyLabelOnlyOnTheCanvas)
{
    Style s(30.0);
    CFTText text(20.0, 20.0, &s.style, false);
    text.setLabel(CDDString(QStringLiteral("Name")));
    const QImage canvas = draw(text, false);
    // Smoothed edges mix the grey with white and can only get lighter than 122, so a single pixel
    // below 110 would mean that something other than the label was drawn.
    EXPECT_EQ(darkPixels(canvas, 110), 0) << "grey (122), not black";
    EXPECT_GT(darkPixels(canvas, 250), 50) << "but drawn";
    EXPECT_EQ(darkPixels(draw(text, true), 250), 0) << "nothing on paper";

    text.SetString(CDDString(QStringLiteral("Ann")));
    EXPECT_GT(darkPixels(draw(text, true), 110), 50) << "the text prints in black";
}

TEST(TextElementTest, TextChangesMakeTheShadowImageStale)
{
    Style s(30.0);
    CFTText text(20.0, 20.0, &s.style, false);
    text.SetString(CDDString(QStringLiteral("Shade")));
    text.SetHasShadow(true);
    // Drawing is what fills the shadow cache, so it must come before each check that the cache is
    // valid.
    draw(text, false);
    ASSERT_TRUE(text.isShadowCacheValid());

    text.setBold(true);
    EXPECT_FALSE(text.isShadowCacheValid());
    draw(text, false);
    ASSERT_TRUE(text.isShadowCacheValid());

    // An edit of the storage itself (as in-place editing makes it) is seen at the next drawing.
    text.GetText()->textStorage()->replaceCharacters({0, 1}, QStringLiteral("s"));
    QImage image(300, 120, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    lw::CDDDrawer drawer(&painter, true);
    // The setter above dropped the cache at once, but an edit of the storage is noticed only while
    // drawing. The counter is therefore read before and after: exactly one more rendering means
    // the stale image was replaced.
    const int before = text.GetShadow()->cacheRenderCount();
    text.Draw(&drawer, false, false, false);
    EXPECT_EQ(text.GetShadow()->cacheRenderCount(), before + 1);
}

TEST(TextElementTest, JustifiedTextFillsItsFrame)
{
    Style s;
    lwtest::RecordingWrapper wrapper;
    // Declared after the wrapper and so destroyed before it, which keeps the wrapper alive for as
    // long as the scope uses it.
    lwtest::ScopedWrapper scope(wrapper);
    CFTText text(0.0, 0.0, &s.style, false);
    text.SetString(CDDString(QStringLiteral("spread")));
    const double natural = text.GetSizeX();
    int handle = 14;
    text.StartOperation(3, nullptr, 0, handle);
    text.MoveDot(handle, 40.0, 0.0, nullptr);
    text.SetAlignment(lw::textAlignmentJustified);
    text.setNeedAutoExpand(true);
    // This read does the fitting that spreads the letters, so it has to come before the spacing
    // and the measured width are checked.
    EXPECT_NEAR(text.GetSizeX(), natural + 40.0, 1e-6);
    // Six letters have five gaps, and 40 over five gaps is about 8 each. Counting a gap after the
    // last letter too would give about 6.7 and fail here.
    EXPECT_GT(text.GetText()->GetSpacingCharacter(), 7.0f);
    EXPECT_NEAR(text.getCapTextRef()->getContSizeX(), natural + 40.0, 0.1 + kQt);
    EXPECT_TRUE(wrapper.log.contains(QStringLiteral("will textBetweenCharecter")));
    EXPECT_TRUE(wrapper.log.contains(QStringLiteral("did textBetweenCharecter")));
}

TEST(TextElementTest, TheRecordRoundTrips)
{
    Style s(14.0);
    CFTText text(10.0, 20.0, &s.style, false);
    text.SetString(CDDString(QStringLiteral("Round trip")));
    text.setLabel(CDDString(QStringLiteral("Label")));
    text.SetAlignment(lw::textAlignmentCenter);
    text.SetFilled(true);
    const CDDColor yellow(1, 1, 0, 1);
    text.SetFillColor(&yellow);
    text.setTextCapitalization(4);
    // Fits the frame first, so that the record holds settled geometry.
    text.GetSizeX();

    CDDArchive first(true, lw::kPackageTypeInline, CDDString());
    EXPECT_TRUE(text.Serialize(first, nullptr));
    // The keys are checked by their literal names. A key renamed in the writer and the reader
    // alike would still pass the round trip below, but older records could no longer be read.
    for (const char *key :
         {"Text Storage 2", "Fill Background", "Background Color", "Horizontal Alignment", "Label",
          "Object Representation", "Dont AutoResize", "Line Number"}) {
        EXPECT_TRUE(first.contains(key)) << key;
    }
    CDDArchive in(false, lw::kPackageTypeInline, CDDString());
    ASSERT_TRUE(in.fromXml(first.toXml()));
    // Made without a style, so the font, label and colours checked below can only come from the
    // record or from the element's defaults.
    CFTText read(nullptr, false);
    EXPECT_TRUE(read.Serialize(in, nullptr));
    EXPECT_EQ(read.GetTextData(), QStringLiteral("Round trip"));
    EXPECT_EQ(read.getLabel()->getString().getData(), QStringLiteral("Label"));
    EXPECT_EQ(read.GetAlignment(), lw::textAlignmentCenter);
    EXPECT_TRUE(read.IsFilled());
    EXPECT_TRUE(read.GetFillColor()->sameAs(yellow));
    EXPECT_EQ(read.textCapitalization(), 4);
    EXPECT_TRUE(read.needsRefit());

    CDDArchive second(true, lw::kPackageTypeInline, CDDString());
    // None of the checks above reads the size, so the frame is written as it was loaded. The
    // comparison is of whole XML strings and also catches changes in the order or the format of
    // values.
    read.Serialize(second, nullptr);
    EXPECT_EQ(second.toXml(), first.toXml());

    // A record without "Label" gets the placeholder in the text's style, in grey.
    CDDArchive older(true, lw::kPackageTypeInline, CDDString());
    text.Serialize(older, nullptr);
    older.removeValue("Label");
    CDDArchive olderIn(false, lw::kPackageTypeInline, CDDString());
    ASSERT_TRUE(olderIn.fromXml(older.toXml()));
    CFTText placeholder(nullptr, false);
    placeholder.Serialize(olderIn, nullptr);
    EXPECT_EQ(placeholder.getLabel()->getString().getData(), QStringLiteral("Text"));
    EXPECT_TRUE(placeholder.getLabel()->getTextColor()->sameAs(CFTText::labelColor()));
    // 14 is the size of the text in the record. The element was given no style, so the placeholder
    // can have it only from that text.
    EXPECT_EQ(placeholder.getLabel()->GetFont(nullptr)->pointSizeF(), 14.0);
}

TEST(TextElementTest, StyleChangesReachTextAndLabel)
{
    Style s;
    CFTText text(0.0, 0.0, &s.style, false);
    text.SetString(CDDString(QStringLiteral("style")));
    text.setLabel(CDDString(QStringLiteral("label")));
    text.SetFontSize(20.0);
    EXPECT_EQ(text.GetFont(nullptr)->pointSizeF(), 20.0);
    EXPECT_EQ(text.getLabel()->GetFont(nullptr)->pointSizeF(), 20.0);
    // Starts from the present attributes and adds the colour, so that the font stays in the set
    // that is handed back.
    QVariantMap attributes = text.GetFontAttr(nullptr);
    attributes.insert(lw::TextAttribute::ForegroundColor, QColor(Qt::red));
    text.SetFontAttr(attributes);
    EXPECT_TRUE(text.GetTextColor()->sameAs(CDDColor(1, 0, 0, 1)));
    EXPECT_TRUE(text.getLabel()->getTextColor()->sameAs(CFTText::labelColor()));

    CFTText copy(0.0, 0.0, nullptr, false);
    const CDDColor green(0, 0.5f, 0, 1);
    copy.SetString(CDDString(QStringLiteral("copy")));
    copy.SetTextColor(&green);
    // Copy takes over the font but neither the colour nor the characters. Both are set before the
    // call, as otherwise there would be nothing of its own to keep.
    copy.Copy(&text);
    EXPECT_EQ(copy.GetFont(nullptr)->pointSizeF(), 20.0);
    EXPECT_TRUE(copy.GetTextColor()->sameAs(green)) << "the copy keeps its own colour";
    EXPECT_EQ(copy.GetTextData(), QStringLiteral("copy"));
}

TEST(TextElementTest, ARestyledElementShowsItsTextLikeANewOne)
{
    // A merge gives one element value after value; a text that needs no converted copy shows
    // itself, and going to a copy and back must leave nothing behind: at each step the text
    // shown measures and draws as a new element's does, and the element's own text stays as
    // given. (The frame itself depends on the frames before it: it grows about its anchor; a
    // justified text's spacing, too, stays with the text.)
    struct Step {
        QString characters;
        int capitalization;
        lw::textAlignment alignment;
    };
    // The fourth and the last step are the ways back: the step before each showed a converted
    // copy, and now the text must show itself again with no trace of it.
    const QList<Step> steps = {
        {QStringLiteral("Springfield"), 0, lw::textAlignmentLeft},
        {QStringLiteral("Springfield IL"), 0, lw::textAlignmentLeft},
        {QStringLiteral("Springfield IL"), 1, lw::textAlignmentLeft},
        {QStringLiteral("Springfield IL"), 0, lw::textAlignmentCenter},
        {QStringLiteral("62701"), 0, lw::textAlignmentRight},
        {QStringLiteral("straße"), 4, lw::textAlignmentLeft},
        {QStringLiteral("straße"), 0, lw::textAlignmentLeft},
    };
    Style s(20.0);
    const auto apply = [](CFTText &text, const Step &step) {
        text.SetString(CDDString(step.characters));
        text.setTextCapitalization(step.capitalization);
        text.SetAlignment(step.alignment);
        text.GetSizeX(); // fitted, as before drawing
    };
    // Draws the text alone, at a fixed place and in a given frame. Both texts of a step get the
    // same frame, so any difference between the images comes from the texts.
    const auto shown = [](const lw::CDDText &text, const QSizeF &frame) {
        QImage image(300, 120, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        lw::CDDDrawer drawer(&painter, false);
        text.draw(5.0, 5.0, frame.width(), frame.height(), false, false, nullptr,
                  lw::textAlignmentLeft, false, &drawer, 0.0, nullptr, nullptr, nullptr, false,
                  false, false);
        painter.end();
        return image;
    };
    // Lives through all the steps and so carries whatever earlier ones left behind, while its
    // counterpart is made anew in each step.
    CFTText reused(10.0, 10.0, &s.style, false);
    for (const Step &step : steps) {
        SCOPED_TRACE(testing::Message() << step.characters.toStdString() << " capitalisation "
                                        << step.capitalization << " alignment "
                                        << step.alignment);
        apply(reused, step);
        CFTText fresh(10.0, 10.0, &s.style, false);
        apply(fresh, step);
        const lw::CDDText &got = *reused.getCapTextRef();
        const lw::CDDText &expected = *fresh.getCapTextRef();
        EXPECT_EQ(got.getString().getData(), expected.getString().getData());
        // Taken from the new element, because the reused frame has grown about its anchors and may
        // differ without the text being wrong.
        const QSizeF frame(fresh.GetSizeX(), fresh.GetSizeY());
        EXPECT_EQ(shown(got, frame), shown(expected, frame));
        EXPECT_EQ(got.getContSize(), expected.getContSize());
        EXPECT_EQ(reused.GetTextData(), step.characters);
    }
}
