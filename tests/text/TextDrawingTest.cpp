// Drawing a CDDText through the drawing context, judged by pixel probes: the ink lies inside
// the frame where the alignment puts it, turns with the frame, is cut by the clip, leaves the
// inside of outlined glyphs empty, and background and frame outline land where they belong.
#include "CDDDrawer.h"
#include "CDDPen.h"
#include "CDDText.h"
#include "TextTestSupport.h"

#include <QImage>
#include <QPainter>

#include <array>

#include <gtest/gtest.h>

using lw::CDDColor;
using lw::CDDString;
using lw::CDDText;

namespace {

constexpr int kWidth = 500;
constexpr int kHeight = 300;

// The smallest rectangle holding every dark pixel (empty when none) inside `area`.
QRect inkBox(const QImage &image, QRect area = QRect(0, 0, kWidth, kHeight))
{
    // The start values lie beyond any pixel, so the first dark one replaces all four. `right`
    // stays -1 when there is none, which is how the last line recognises an empty result.
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    area &= image.rect();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            // qGray weighs the channels as (11r + 16g + 5b) / 32. Black gives 0, pure red 87 and
            // pure blue 39, all of them ink; pure yellow gives 215 and counts as background.
            if (qGray(image.pixel(x, y)) < 128) {
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
        }
    }
    // Both corners belong to the rectangle: its width is right - left + 1, and its bottom is the
    // last dark row, not the row after. Comparisons with a baseline therefore add 1.
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

struct FrameTextDrawing {
    double x, y, w, h;
};

// Draws the text into a white image at 1 pixel per point.
QImage render(const CDDText &text, FrameTextDrawing f, double angle = 0.0, bool clip = false,
              const CDDColor *fill = nullptr, const CDDColor *outline = nullptr,
              const lw::CDDPen *pen = nullptr)
{
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    lw::CDDDrawer drawer(&painter, false);
    text.draw(f.x, f.y, f.w, f.h, false, fill != nullptr, fill, lw::textAlignmentLeft, false,
              &drawer, angle, nullptr, outline, pen, false, false, clip);
    painter.end();
    return image;
}

// The same font goes into the text object and into the characters' attributes, so that metrics the
// tests take from `font` describe the glyphs drawn.
void setTextTextDrawing(CDDText &text, const QString &characters, const QFont &font)
{
    text.SetFont(font);
    const lw::AttributedString::Attributes attributes = lwtest::fontAttributes(font);
    text.setString(CDDString(characters), &attributes);
}

} // namespace

TEST(TextDrawingTest, InkSitsOnTheBaselineInsideTheFrame)
{
    const QFont font = lwtest::dejaVu(40);
    CDDText text;
    setTextTextDrawing(text, QStringLiteral("Hello"), font);
    // The frame is exactly as large as the text measures itself, so ink outside it would mean that
    // measuring and drawing disagree.
    const FrameTextDrawing f{30, 20, text.getContSizeX(), text.getContSizeY()};
    const QRect ink = inkBox(render(text, f));
    ASSERT_FALSE(ink.isNull());
    const QRectF frame(f.x, f.y, f.w, f.h);
    EXPECT_TRUE(frame.adjusted(-0.5, -0.5, 0.5, 0.5).contains(QRectF(ink))) << "inside";
    // No descenders: the ink ends on the baseline; capitals reach the cap height.
    const QFontMetricsF m = lwtest::metrics72(font);
    const double baseline = f.y + m.ascent();
    EXPECT_NEAR(ink.bottom() + 1, baseline, 1.5);
    EXPECT_NEAR(ink.top(), baseline - m.capHeight(), 1.5);
    // Left side bearing of "H" after the padding of 1.
    EXPECT_NEAR(ink.left(), f.x + 1.0 + m.leftBearing(u'H'), 1.5);
    EXPECT_NEAR(ink.width(), lwtest::width72(QStringLiteral("Hello"), font), 8.0);

    CDDText empty;
    empty.SetFont(font);
    EXPECT_TRUE(inkBox(render(empty, f)).isNull()) << "an empty text draws nothing";
}

TEST(TextDrawingTest, AlignmentAndInsetPlaceTheInk)
{
    const QFont font = lwtest::dejaVu(30);
    struct Case {
        int alignment;
        double inset;
    };
    const QList<Case> cases = {{0, 0}, {1, 0}, {2, 0}, {2, 12}, {0, 12}};
    for (const Case &k : cases) {
        CDDText text;
        setTextTextDrawing(text, QStringLiteral("Wide"), font);
        text.SetAlignment(k.alignment);
        text.SetInsetOffset(k.inset);
        const double natural = text.getContSizeX();
        // The 200 spare points give the alignment room to act. The height grows by the inset at
        // top and bottom, so the line still fits between them.
        const FrameTextDrawing f{40, 40, natural + 200.0, text.getContSizeY() + 2 * k.inset};
        const QRect ink = inkBox(render(text, f));
        ASSERT_FALSE(ink.isNull());
        // Used text: padding 1 on both sides inside the inset.
        const double innerLeft = f.x + k.inset + 1.0;
        const double innerRight = f.x + f.w - k.inset - 1.0;
        // With N for the natural width, the frame's right side is at N + 240. For {2, 12}
        // innerRight is N + 227, and taking off the text width of N - 3 puts the ink at 230. For
        // {1, 0} the centred start works out as 141.5, and {0, 12} simply gives 53.
        const double textWidth = natural - 3.0;
        double expectedLeft = innerLeft;
        if (k.alignment == 2) {
            expectedLeft = innerRight - textWidth;
        } else if (k.alignment == 1) {
            expectedLeft = (innerLeft + innerRight - textWidth) / 2.0;
        }
        EXPECT_NEAR(ink.left(), expectedLeft, 3.0) << k.alignment << '/' << k.inset;
        EXPECT_NEAR(ink.top(),
                    f.y + k.inset + lwtest::metrics72(font).ascent() -
                        lwtest::metrics72(font).capHeight(),
                    1.5)
            << k.inset;
    }
}

TEST(TextDrawingTest, TheTextTurnsAboutTheFrameCentre)
{
    CDDText text;
    setTextTextDrawing(text, QStringLiteral("Turning"), lwtest::dejaVu(30));
    const FrameTextDrawing f{150, 120, text.getContSizeX(), text.getContSizeY()};
    const QRect flat = inkBox(render(text, f));
    const QRect turned = inkBox(render(text, f, M_PI / 2));
    ASSERT_FALSE(flat.isNull());
    ASSERT_FALSE(turned.isNull());
    // A quarter turn swaps the extents; the frame centre stays where it was.
    EXPECT_NEAR(turned.width(), flat.height(), 2.0);
    EXPECT_NEAR(turned.height(), flat.width(), 2.0);
    const QPointF centre(f.x + f.w / 2, f.y + f.h / 2);
    // Clockwise on screen (y down): the flat ink's offset from the centre turns with it.
    const QPointF flatOffset = QRectF(flat).center() - centre;
    const QPointF turnedOffset = QRectF(turned).center() - centre;
    // A quarter turn clockwise with y down takes (dx, dy) to (-dy, dx): an offset of (2, 3) lands
    // at (-3, 2). The swapped extents would also pass for a turn the other way; these signs tell
    // the two apart.
    EXPECT_NEAR(turnedOffset.x(), -flatOffset.y(), 2.0);
    EXPECT_NEAR(turnedOffset.y(), flatOffset.x(), 2.0);
}

TEST(TextDrawingTest, TheClipShowsTheFirstPartlyVisibleLine)
{
    const QFont font = lwtest::dejaVu(30);
    CDDText text;
    setTextTextDrawing(text, QStringLiteral("First\nSecond"), font);
    const double line = lwtest::lineHeight72(font);
    // Room for one and a half lines: "First" fits whole, while the frame's bottom runs through
    // "Second".
    const FrameTextDrawing f{40, 30, text.getContSizeX(), 1.5 * line};
    const QRect plain = inkBox(render(text, f));
    const QRect clipped = inkBox(render(text, f, 0.0, true));
    ASSERT_FALSE(plain.isNull());
    ASSERT_FALSE(clipped.isNull());
    // Without the clip only the line that fits is drawn.
    EXPECT_LT(plain.bottom(), f.y + line);
    // With it the second line shows, cut at the frame's bottom.
    EXPECT_GT(clipped.bottom(), f.y + line + 2);
    EXPECT_LE(clipped.bottom(), f.y + f.h + 1);
    // Drawing gave the container the frame's size; measuring still sees the whole text.
    EXPECT_NEAR(text.getContSizeY(), 2 * line, 0.05);
}

TEST(TextDrawingTest, OutlinedGlyphsAreEmptyInside)
{
    // The sans face draws "I" as a plain bar without serifs, so the ink box is the stem and its
    // centre lies well inside. At 120 points the stem is wide enough for a hollow to show between
    // the outlines, which the ASSERT below makes sure of.
    const QFont font = lwtest::dejaVu(120, QStringLiteral("DejaVu Sans"));
    CDDText text;
    setTextTextDrawing(text, QStringLiteral("I"), font);
    const FrameTextDrawing f{100, 20, text.getContSizeX(), text.getContSizeY()};
    const QImage filled = render(text, f);
    const QRect stem = inkBox(filled);
    ASSERT_GT(stem.width(), 10);
    const QPoint middle = stem.center();
    EXPECT_LT(qGray(filled.pixel(middle)), 64) << "a filled stem";

    text.outline();
    const QImage outlined = render(text, f);
    EXPECT_GT(qGray(outlined.pixel(middle)), 230) << "only the outline is drawn";
    const QRect outline = inkBox(outlined);
    EXPECT_NEAR(outline.left(), stem.left(), 3.0);
    EXPECT_NEAR(outline.right(), stem.right(), 3.0);
}

TEST(TextDrawingTest, BackgroundAndFrameOutline)
{
    CDDText text;
    setTextTextDrawing(text, QStringLiteral("ab"), lwtest::dejaVu(20));
    const FrameTextDrawing f{50, 50, 200, 100};
    const CDDColor yellow(1, 1, 0, 1);
    const CDDColor blue(0, 0, 1, 1);
    const lw::CDDPen pen(4.0, 0);
    const QImage image = render(text, f, 0.0, false, &yellow, &blue, &pen);
    // The frame covers x 50 to 250 and y 50 to 150. (150, 120) is inside and clear of the small
    // "ab" at the top left, (150, 50) and (50, 100) lie right on the top and left edges, under the
    // middle of the stroke, and (20, 20) is well outside.
    EXPECT_EQ(image.pixel(150, 120), qRgb(255, 255, 0)) << "filled background";
    EXPECT_EQ(image.pixel(150, 50), qRgb(0, 0, 255)) << "the top edge is stroked";
    EXPECT_EQ(image.pixel(50, 100), qRgb(0, 0, 255)) << "the left edge is stroked";
    EXPECT_EQ(image.pixel(20, 20), qRgb(255, 255, 255)) << "nothing outside";

    // A background without the fill flag is not painted.
    QImage unfilled(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    unfilled.fill(Qt::white);
    {
        // The inner block ends the painter before the pixel is read.
        QPainter painter(&unfilled);
        lw::CDDDrawer drawer(&painter, false);
        text.draw(f.x, f.y, f.w, f.h, false, false, &yellow, lw::textAlignmentLeft, false, &drawer,
                  0.0, nullptr, nullptr, nullptr, false, false, false);
    }
    EXPECT_EQ(unfilled.pixel(150, 120), qRgb(255, 255, 255));
    // Without a painter nothing happens.
    lw::CDDDrawer none(false);
    // The fill flag and a colour are both given, so there would be something to paint; the call
    // just has to return.
    text.draw(f.x, f.y, f.w, f.h, false, true, &yellow, lw::textAlignmentLeft, false, &none, 0.0,
              nullptr, nullptr, nullptr, false, false, false);
}

TEST(TextDrawingTest, DrawingLeavesThePainterAsItFound)
{
    // Coloured, underlined and struck-out runs make the text lines change the pen.
    const QFont font = lwtest::dejaVu(20);
    CDDText text;
    text.SetFont(font);
    lw::AttributedString string(QStringLiteral("Red under\nBlue struck"),
                                lwtest::fontAttributes(font));
    // The newline is character 9, so "Red" is {0, 3}, "under" {4, 5}, "Blue" {10, 4} and "struck"
    // {15, 6}. Each line thus has a coloured run and a decorated one.
    string.addAttribute({0, 3}, lw::TextAttribute::ForegroundColor, QColor(Qt::red));
    string.addAttribute({4, 5}, lw::TextAttribute::Underline, 1);
    string.addAttribute({10, 4}, lw::TextAttribute::ForegroundColor, QColor(Qt::blue));
    string.addAttribute({15, 6}, lw::TextAttribute::Strikethrough, 1);
    string.addAttribute({15, 6}, lw::TextAttribute::BackgroundColor, QColor(Qt::yellow));
    text.setAttributedString(string);
    const FrameTextDrawing f{20, 20, text.getContSizeX(), text.getContSizeY()};

    struct Case {
        double angle;
        bool clip;
    };
    // Turning needs a transform and clipping needs a clip region, so each gets a case besides the
    // plain one, as both would be easy to leave behind on the painter.
    for (const Case c : {Case{0.0, false}, Case{0.0, true}, Case{0.3, false}}) {
        SCOPED_TRACE(testing::Message() << "angle " << c.angle << " clip " << c.clip);
        QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        // The properties compared below get values unlike a new painter's defaults, so a draw that
        // reset the state instead of restoring it would be caught.
        QPen pen(QColor(10, 200, 30), 3.0, Qt::DashLine);
        painter.setPen(pen);
        painter.setBrush(QColor(200, 0, 200));
        painter.setFont(lwtest::dejaVu(7));
        painter.translate(5, 7);
        painter.setClipRect(QRectF(0, 0, 400, 250));
        painter.setOpacity(0.75);
        const QTransform transform = painter.transform();
        // clipRegion answers in logical coordinates, so after the draw it matches only if the
        // transform has been restored as well.
        const QRegion clip = painter.clipRegion();
        lw::CDDDrawer drawer(&painter, false);
        text.draw(f.x, f.y, f.w, f.h, false, false, nullptr, lw::textAlignmentLeft, false,
                  &drawer, c.angle, nullptr, nullptr, nullptr, false, false, c.clip);
        EXPECT_EQ(painter.pen(), pen);
        EXPECT_EQ(painter.brush(), QBrush(QColor(200, 0, 200)));
        EXPECT_EQ(painter.font(), lwtest::dejaVu(7));
        EXPECT_EQ(painter.transform(), transform);
        EXPECT_EQ(painter.clipRegion(), clip);
        EXPECT_EQ(painter.opacity(), 0.75);
        painter.end();
        // Keeps the case from passing merely because nothing was drawn. At opacity 0.75 blue over
        // white is about (64, 64, 255), a gray of 93, which is still ink under inkBox's limit of
        // 128.
        EXPECT_FALSE(inkBox(image).isNull()) << "the text was drawn";
    }
}

TEST(TextDrawingTest, ARestyledTextDrawsLikeANewOneInItsOwnColours)
{
    // A merge restyles the same text again and again, and a text of one style is drawn without
    // per-run formats: each step must draw as a new text does, in the text's colours and never
    // in the pen the painter happened to hold.
    struct Step {
        QString characters;
        QColor colour; // invalid: none given (black)
        int underline;
        double kern;
        int blueHead; // characters at the start drawn blue instead
    };
    // The steps are ordered so that a leftover from the one before would show: the underline must
    // go when the kern comes, and the kern when the blue head comes. The fifth repeats the first
    // after all of these. The last two move to other characters, first without a colour, then in
    // blue.
    const QList<Step> steps = {
        {QStringLiteral("Springfield"), Qt::red, 0, 0.0, 0},
        {QStringLiteral("Springfield"), Qt::red, 1, 0.0, 0},
        {QStringLiteral("Springfield"), Qt::red, 0, 3.0, 0},
        {QStringLiteral("Springfield"), Qt::red, 0, 0.0, 6},
        {QStringLiteral("Springfield"), Qt::red, 0, 0.0, 0},
        {QStringLiteral("62701"), QColor(), 0, 0.0, 0},
        {QStringLiteral("62701"), Qt::blue, 0, 0.0, 0},
    };
    const QFont font = lwtest::dejaVu(30);
    const auto styled = [&font](const Step &step) {
        lw::AttributedString string(step.characters, lwtest::fontAttributes(font));
        const lw::AttributedString::Range all{0, step.characters.size()};
        if (step.colour.isValid()) {
            string.addAttribute(all, lw::TextAttribute::ForegroundColor, step.colour);
        }
        if (step.underline) {
            string.addAttribute(all, lw::TextAttribute::Underline, step.underline);
        }
        if (step.kern != 0.0) {
            string.addAttribute(all, lw::TextAttribute::Kern, step.kern);
        }
        // Added after the colour for the whole range, so that it overrides it: a blueHead of 6
        // leaves "Spring" blue and "field" red.
        if (step.blueHead > 0) {
            string.addAttribute({0, step.blueHead}, lw::TextAttribute::ForegroundColor,
                                QColor(Qt::blue));
        }
        return string;
    };
    const auto draw = [](const CDDText &text) {
        QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        // No step uses green, so a green pixel can come just from this pen.
        painter.setPen(QPen(QColor(0, 200, 0), 3.0));
        lw::CDDDrawer drawer(&painter, false);
        text.draw(10, 10, 480, 100, false, false, nullptr, lw::textAlignmentLeft, false, &drawer,
                  0.0, nullptr, nullptr, nullptr, false, false, false);
        painter.end();
        return image;
    };
    // How many pixels are mostly of each primary (red, green, blue) or dark.
    const auto inks = [](const QImage &image) {
        std::array<int, 4> counts{};
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                const int r = qRed(p), g = qGreen(p), b = qBlue(p);
                // Each comparison adds 0 or 1. The limit for green is 150 because the pen's green
                // is 200, not 255. Half-covered edge pixels, such as (255, 128, 128) for red on
                // white, fall into no class.
                counts[0] += r > 200 && g < 60 && b < 60;
                counts[1] += g > 150 && r < 60 && b < 60;
                counts[2] += b > 200 && r < 60 && g < 60;
                counts[3] += r < 60 && g < 60 && b < 60;
            }
        }
        return counts;
    };
    // `reused` goes through all the steps and carries its state along, while `fresh` starts anew
    // each time with an equal string.
    CDDText reused;
    QImage previous;
    for (const Step &step : steps) {
        SCOPED_TRACE(testing::Message() << step.characters.toStdString() << " underline "
                                        << step.underline << " kern " << step.kern << " blue "
                                        << step.blueHead);
        reused.setAttributedString(styled(step));
        CDDText fresh;
        fresh.setAttributedString(styled(step));
        const QImage got = draw(reused);
        EXPECT_EQ(got, draw(fresh));
        EXPECT_NE(got, previous) << "the change shows";
        previous = got;
        const std::array<int, 4> counts = inks(got);
        EXPECT_EQ(counts[1], 0) << "nothing in the painter's pen";
        // In the fourth step, red with a blueHead of 6, both red and blue must be found and no
        // dark pixel. Dark pixels are expected just for the "62701" without a colour.
        EXPECT_EQ(counts[0] > 0, step.colour == QColor(Qt::red));
        EXPECT_EQ(counts[2] > 0, step.colour == QColor(Qt::blue) || step.blueHead > 0);
        EXPECT_EQ(counts[3] > 0, !step.colour.isValid());
    }
}
